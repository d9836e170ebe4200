#!/usr/bin/env bash
# Rebuilds assets/textures (except models/) and assets/sprites from the scripts
# in this folder, checks them and redraws the preview sheets in preview/.
# The skins and people variants are painted on layouts the models publish, so
# content/models/build.sh runs first (content/build-all.sh keeps that order).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/install-tools.sh"
# Debian's python3 carries the numpy/scipy/PIL packages installed above.
PY=/usr/bin/python3
cd "$here"
"$PY" test_check.py   # the checker itself still catches what it should
"$PY" build.py
"$PY" sprites.py
"$PY" app_icons.py   # the desktop icons, from the app icon just drawn
"$PY" check.py --sheet preview/textures_sheet.png
"$PY" skin_preview.py
# With a built game (TIDEBITE_BIN=build-dev/tidebite), also photograph the
# interface kit drawn by the engine with these sprites.
if [ -n "${TIDEBITE_BIN:-}" ]; then
  (cd "$here/../.." && SDL_VIDEODRIVER=offscreen "$TIDEBITE_BIN" --headless --scene ui-showcase --frames 5 \
     --screenshot "$here/preview/ui_showcase.png")
fi
