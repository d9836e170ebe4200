#!/usr/bin/env bash
# An hour of game time under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer: the
# built-in player hunting in free mode, and the shark pool replaying its input timeline, side by side.
# Each run's resident memory is sampled every SAMPLE_EVERY (10) s of wall time; the report's
# "objects" section holds the live object count for every minute of game time. Figures go to
# RESULTS.md by hand.
# Usage: run.sh [out-dir] [seconds]    (default: build/campaign-sanitizers, 3600)
# Needs the asan build: cmake --preset asan && cmake --build --preset asan --target tidebite
# (TIDEBITE_EXE=build/ci/tidebite measures an unsanitized build the same way.)
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
out="${1:-$root/build/campaign-sanitizers}"
seconds="${2:-3600}"
exe="${TIDEBITE_EXE:-$root/build/asan/tidebite}"
[ -x "$exe" ] || { echo "no asan build at $exe"; exit 2; }
mkdir -p "$out"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# halt_on_error: the first report ends the run with a nonzero status instead of scrolling past.
# ASan holds freed memory in a quarantine (256 MB by default) that fills up over minutes and reads as
# growth; a smaller one still catches a use after a recent free and lets real growth show.
quarantine="${QUARANTINE_MB:-32}"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=$quarantine:log_path=$out/asan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$out/ubsan"

# run NAME ARGS...: one run in the background, its memory sampled until it ends.
run() {
  local name="$1"
  shift
  (
    cd "$root"
    start=$SECONDS
    "$exe" --headless --seconds "$seconds" --report "$out/$name.json" --save-dir "$out/$name-save" "$@" \
      > "$out/$name.log" 2>&1 &
    pid=$!
    echo "wall_s rss_kib" > "$out/$name.rss"
    while kill -0 "$pid" 2> /dev/null; do
      rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2> /dev/null || true)
      [ -n "$rss" ] && echo "$((SECONDS - start)) $rss" >> "$out/$name.rss"
      sleep "${SAMPLE_EVERY:-10}"
    done
    wait "$pid" && rc=0 || rc=$?
    echo "$name: exit $rc after $((SECONDS - start)) s" | tee "$out/$name.exit"
  ) &
}

run autoplay --play-level -2 --autoplay --seed 1
run shark-pool --scene shark-pool --input content/input/shark_pool_strand.txt
wait
ls "$out"/asan.* "$out"/ubsan.* 2> /dev/null && echo "sanitizer reports above" || echo "no sanitizer report"
