#!/usr/bin/env bash
# Checks the built models: every file through tinygltf (the engine's loader),
# then the game-facing rules in check.py (names, clips, budgets, manifest).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
mkdir -p "$here/.build"
bin="$here/.build/gltf_check"
if [ ! -x "$bin" ] || [ "$here/check/gltf_check.cpp" -nt "$bin" ]; then
  g++ -std=c++20 -O1 -w -I/usr/include/stb -o "$bin" "$here/check/gltf_check.cpp"
fi
find "$root/assets/models" -name '*.glb' -print0 | sort -z | xargs -0 "$bin"
/usr/bin/python3 "$here/check.py"
/usr/bin/python3 -m unittest discover -s "$here/tests"
