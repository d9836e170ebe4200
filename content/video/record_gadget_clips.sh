#!/usr/bin/env bash
# record_gadget_clips.sh [BUILD_DIR]: records the main menu's gadget previews from the game itself.
#
# For each gadget the built-in player plays mission 1 with it from a fixed seed. A first, quick
# headless run finds when the gadget first acts (the "Gadget: ... at game time T" log line); a
# second run draws from a second before that to two after it and writes the frames, 320x180 at
# 15 frames a second, into assets/video/gadget_<name>/ with the clip.json the clip player reads.
# The frames are quantised with pngquant to keep the clips small.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/ci}"
game="$build/tidebite"
[ -x "$game" ] || { echo "record_gadget_clips: no game at $game (build it first)" >&2; exit 1; }
"$root/content/ensure-packages.sh" pngquant

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seed=1
before=1.0
after=2.0

record() {
  local gadget=$1 name=$2
  local log="$work/$name.log" out="$root/assets/video/gadget_$name"
  "$game" --headless --play-level 0 --gadget "$gadget" --autoplay --seed "$seed" --seconds 60 \
    --save-dir "$work/$name-find" >"$log" 2>&1
  local at
  at="$(sed -n 's/.*Gadget: .* at game time \([0-9.]*\).*/\1/p' "$log" | head -n 1)"
  if [ -z "$at" ]; then
    echo "record_gadget_clips: the $name never acted in the run; its log ends:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  local from to
  from="$(awk -v t="$at" -v b="$before" 'BEGIN { f = t - b; if (f < 0) f = 0; printf "%.3f", f }')"
  to="$(awk -v f="$from" -v b="$before" -v a="$after" 'BEGIN { printf "%.3f", f + b + a }')"
  rm -rf "$out"
  "$game" --headless --play-level 0 --gadget "$gadget" --autoplay --seed "$seed" --seconds "$to" \
    --save-dir "$work/$name-record" --capture "$out" --capture-from "$from" --capture-to "$to" \
    --capture-fps 15 --capture-size 320x180 >"$log.record" 2>&1
  pngquant --force --ext .png --speed 1 48 "$out"/frame_*.png
  printf '{"fps": 15}\n' >"$out/clip.json"
  echo "record_gadget_clips: $name acted at $at s; $(ls "$out"/frame_*.png | wc -l) frames from $from s"
}

# The four at once: each run draws on one core.
pids=()
record 1 booster & pids+=($!)
record 2 pogo & pids+=($!)
record 3 rocket_launcher & pids+=($!)
record 4 oxygen_tank & pids+=($!)
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
du -sh "$root"/assets/video/gadget_*
exit $status
