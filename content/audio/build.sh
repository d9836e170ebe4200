#!/usr/bin/env bash
# Rebuilds assets/sounds and assets/music from the scripts in this folder, then
# checks every file and redraws the spectrogram sheet in preview/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$here/install-tools.sh"
# Debian's python3 carries the numpy/scipy/PIL packages installed above.
PY=/usr/bin/python3
cd "$root"
"$PY" "$here/test_check.py"   # the checker itself still catches what it should
"$PY" "$here/build.py"
"$PY" "$here/check.py" --sheet "$here/preview/spectrograms.png"
