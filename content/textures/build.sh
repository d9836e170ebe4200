#!/usr/bin/env bash
# Rebuilds assets/textures (except models/) and assets/sprites from the scripts
# in this folder, checks them and redraws the preview sheets in preview/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/install-tools.sh"
# Debian's python3 carries the numpy/scipy/PIL packages installed above.
PY=/usr/bin/python3
cd "$here"
"$PY" test_check.py   # the checker itself still catches what it should
"$PY" surfaces.py
"$PY" sprites.py
"$PY" check.py --sheet preview/textures_sheet.png
