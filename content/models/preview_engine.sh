#!/usr/bin/env bash
# The contact sheet drawn by the game's own renderer (offscreen, Mesa's
# software GL): builds check/engine_sheet against an engine build directory
# (argument, default build-models) and writes preview/contact_sheet_engine.png.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$("$here/check/build_engine_sheet.sh" "$@" | tail -1)"
SDL_VIDEODRIVER=offscreen /usr/bin/python3 "$here/preview.py" --engine "$bin" \
  --out "$here/preview/contact_sheet_engine.png"
