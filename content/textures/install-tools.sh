#!/usr/bin/env bash
# Installs the Debian packages the texture and sprite pipeline needs (content
# tools only; building the game needs none of them, its outputs are committed).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/../ensure-packages.sh" python3 python3-numpy python3-scipy python3-pil fonts-dejavu-core
