#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and plays it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/tidebite "$@"
