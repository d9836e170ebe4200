#!/usr/bin/env bash
# Installs the Debian packages the model pipeline needs (content tools only;
# building the game needs none of them, its outputs are committed).
# g++ and libtinygltf-dev build the loader check, which reads every model with
# the same library the engine uses.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/../ensure-packages.sh" python3 python3-numpy g++ libtinygltf-dev nlohmann-json3-dev libstb-dev
