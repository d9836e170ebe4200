#!/usr/bin/env bash
# Rebuilds everything under assets/ from the generators in content/:
# the models, the sounds and music, the textures and sprites. Each part
# installs its own tools (Debian packages) and checks its own output. The
# models go first: the skin textures are painted on the layouts they publish.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
missing=()
for part in models audio textures; do
  script="$here/$part/build.sh"
  if [ ! -x "$script" ]; then
    missing+=("$part")
    continue
  fi
  echo "== $part"
  "$script"
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "build-all: no build.sh for: ${missing[*]} (those assets were not rebuilt)" >&2
  exit 1
fi
echo "build-all: assets/ rebuilt"
