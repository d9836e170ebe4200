#!/usr/bin/env bash
# Builds check/engine_sheet against an engine build directory (default:
# build-models at the top of the repository), building the engine libraries
# it needs first. Prints the path of the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${1:-$root/build-models}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target engine_render engine_anim engine_core >/dev/null
out="$here/../.build/engine_sheet"
mkdir -p "$(dirname "$out")"
g++ -std=c++20 -O1 -I"$root" "$here/engine_sheet.cpp" \
  "$build/engine/render/libengine_render.a" "$build/engine/anim/libengine_anim.a" \
  "$build/engine/core/libengine_core.a" \
  -lfmt -lGLESv2 -lEGL -lSDL2 -lfreetype -ltbb -lstb -lpthread -o "$out"
echo "$out"
