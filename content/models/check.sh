#!/usr/bin/env bash
# Checks the built models: every file through tinygltf (the engine's loader),
# every glTF file under assets/ through the Khronos validator (no errors, no
# warnings), then the game-facing rules in check.py (names, clips, budgets,
# manifest).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
mkdir -p "$here/.build"
bin="$here/.build/gltf_check"
if [ ! -x "$bin" ] || [ "$here/check/gltf_check.cpp" -nt "$bin" ]; then
  g++ -std=c++20 -O1 -w -I/usr/include/stb -o "$bin" "$here/check/gltf_check.cpp"
fi
find "$root/assets/models" -name '*.glb' -print0 | sort -z | xargs -0 "$bin"
"$here/check/validator/install.sh"
find "$root/assets" \( -name '*.glb' -o -name '*.gltf' \) -print0 | sort -z |
  xargs -0 node "$here/check/validator/validate.mjs"
/usr/bin/python3 "$here/check.py"
/usr/bin/python3 -m unittest discover -s "$here/tests"
