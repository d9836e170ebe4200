#!/usr/bin/env bash
# Rebuilds assets/models (and assets/textures/models) from the scripts in this
# folder, writes assets/models/manifest.json, checks every file with the
# engine's glTF loader and redraws preview/contact_sheet.png.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$here/install-tools.sh"
# Debian's python3 carries the numpy installed above.
PY=/usr/bin/python3
cd "$root"
rm -rf "$root/assets/models" "$root/assets/textures/models"
for script in shark people beach gadgets accessories creatures scenery; do
  "$PY" "$here/$script.py"
done
"$PY" "$here/manifest.py"
"$here/check.sh"
"$PY" "$here/preview.py"
