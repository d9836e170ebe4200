#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings as errors), runs the source checks and every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Source checks: each script in scripts/checks/ fails on what it guards against.
for check in scripts/checks/*.sh; do
  echo "== check: $(basename "$check" .sh)"
  bash "$check"
done
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
# Render tests draw with Mesa's software GL through SDL's offscreen driver: no display needed.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --preset ci -j "$jobs"
# Checks that need the built game (install layout, sanitizer smoke runs...) live in scripts/checks-built/.
for check in scripts/checks-built/*.sh; do
  [ -e "$check" ] || continue
  echo "== built check: $(basename "$check" .sh)"
  bash "$check" build/ci
done
