#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# their own build folder, beside the one given, and runs each for a short while from its seed corpus
# in fuzz/corpus/. Fails when any target crashes, hangs, runs out of memory or trips a sanitizer; the
# input that did it is kept in <fuzz build>/artifacts/. Installs nothing: scripts/install-deps.sh
# brings clang and its libFuzzer runtime.
#   FUZZ_SECONDS  time per target (default 15)    FUZZ_JOBS  targets run at once (default nproc/2, 1..4)
#   FUZZ_SEED     libFuzzer seed (default 1)
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
build="$(dirname "$1")/fuzz"
seconds=${FUZZ_SECONDS:-15}
# A fixed seed keeps the CI gate reproducible: the same commit explores the same inputs. Longer
# campaigns with fresh seeds are run by hand (FUZZ_SEED=0 picks one from the clock).
seed=${FUZZ_SEED:-1}
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
(( jobs < 1 )) && jobs=1
(( jobs > 4 )) && jobs=4

if ! command -v clang++-14 >/dev/null || ! clang++-14 -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzz-smoke: clang++-14 with its libFuzzer runtime is missing; run scripts/install-deps.sh" >&2
  exit 1
fi
command -v ccache >/dev/null && export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

artifacts="$build/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
targets=$(cd fuzz/corpus && ls)

run_one() {
  local t=$1
  mkdir -p "$work/$t"
  # New inputs go to a scratch corpus; the committed seeds are only read. stderr of the target is
  # closed (the loaders log every bad input), libFuzzer's own report still comes through.
  if "$build/fuzz/fuzz_$t" -seed="$seed" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -close_fd_mask=2 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1; then
    echo "fuzz-smoke: $t ok ($(grep -o 'number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$') inputs)"
  else
    echo "fuzz-smoke: $t FAILED"
    tail -n 60 "$work/$t.log"
    return 1
  fi
}
export -f run_one
export build work seconds seed artifacts
echo "$targets" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
