#!/usr/bin/env bash
# Every glTF file under assets/ passes the Khronos validator with no errors and no warnings.
# The validator comes from npm: without Node.js or without a reachable registry this check is
# skipped (and says so), so CI never fails for lack of network; a file that fails always fails it.
set -euo pipefail
cd "$(dirname "$0")/../.."
validator=content/models/check/validator
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "gltf-validate: SKIPPED: Node.js/npm are not installed"
  exit 0
fi
export npm_config_fetch_retries=1 npm_config_fetch_timeout=20000
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! timeout 180 "$validator/install.sh" >"$log" 2>&1; then
  echo "gltf-validate: SKIPPED: the validator could not be installed from npm (no network?):"
  head -n 4 "$log" | sed "s/^/  /"
  exit 0
fi
find assets \( -name '*.glb' -o -name '*.gltf' \) -print0 | sort -z | xargs -0 node "$validator/validate.mjs"
