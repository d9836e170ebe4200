#!/usr/bin/env bash
# The game finds its data from any working folder: run from the build tree (data linked beside the
# executable) and installed into a temporary prefix (bin/ and share/tidebite/), each started
# from /tmp. Fails unless each run exits 0 with an empty errors list in its report.
# Usage: scripts/checks-built/install-layout.sh <build-dir>
set -euo pipefail
build=$(cd "${1:?usage: install-layout.sh <build-dir>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset TIDEBITE_DATA_DIR

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The generator programs and scripts stay in the checkout.
if find "$work/prefix/share/tidebite/content" -name '*.py' -o -name '*.sh' | grep -q .; then
  echo "install-layout: content programs or scripts were installed" >&2
  exit 1
fi

run() {  # run <name> <executable>
  local name=$1 exe=$2 dir="$work/$1"
  mkdir -p "$dir/save"
  (cd /tmp && "$exe" --headless --play-level -2 --frames 120 --save-dir "$dir/save" --report "$dir/r.json") \
    >"$dir/log" 2>&1 || { echo "install-layout: $name run failed" >&2; cat "$dir/log" >&2; exit 1; }
  python3 - "$name" "$dir/r.json" <<'PY'
import json, sys
name, path = sys.argv[1], sys.argv[2]
errors = json.load(open(path)).get("errors")
if errors != []:
    sys.exit(f"install-layout: {name} run reported errors: {errors}")
PY
  echo "install-layout: $name run from /tmp is clean"
}

run build-tree "$build/tidebite"
run installed "$work/prefix/bin/tidebite"
