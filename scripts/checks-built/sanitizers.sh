#!/usr/bin/env bash
# Builds the asan preset (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer) and runs every
# test under it, then the tests that use worker threads under ThreadSanitizer (tsan preset).
# The presets set the sanitizer options and the suppressions of the graphics driver's own leaks.
# Usage: sanitizers.sh [build-dir]   (the ci build folder; unused: the presets have their own folders)
# TIDEBITE_SANITIZERS=asan or =tsan runs only one of the two; =off skips both.
set -euo pipefail
cd "$(dirname "$0")/../.."
which="${TIDEBITE_SANITIZERS:-asan tsan}"
[ "$which" = off ] && { echo "sanitizer run skipped (TIDEBITE_SANITIZERS=off)"; exit 0; }

# Leave cores to the other jobs of a shared machine; CI gives the whole machine.
jobs=$(nproc)
[ "${CI:-}" = true ] || jobs=$((jobs > 6 ? 6 : jobs))
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for preset in $which; do
  echo "== sanitizers: $preset"
  start=$SECONDS
  cmake --preset "$preset" "${launcher[@]}" > /dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  echo "== sanitizers: $preset clean in $((SECONDS - start)) s"
done
