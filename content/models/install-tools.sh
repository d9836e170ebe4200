#!/usr/bin/env bash
# Installs the tools the model pipeline needs: Debian packages and the pinned
# glTF validator from npm (content tools only; building the game needs none of
# them, its outputs are committed).
# g++ and libtinygltf-dev build the loader check, which reads every model with
# the same library the engine uses.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/../ensure-packages.sh" python3 python3-numpy g++ libtinygltf-dev nlohmann-json3-dev libstb-dev
# The Khronos glTF validator (npm, pinned in check/validator/package-lock.json) checks every file
# against the glTF 2.0 rules. Debian's nodejs is enough; any newer Node.js already here is kept.
command -v npm >/dev/null 2>&1 || "$here/../ensure-packages.sh" nodejs npm
"$here/check/validator/install.sh"
