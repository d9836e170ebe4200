#!/usr/bin/env bash
# The renderer needs nothing beyond OpenGL ES 3.0 and GLSL ES 3.00: the showcase and the beach are
# drawn twice on Mesa, once as it comes and once forced down to ES 3.0, and the two PNGs must match.
# A shader or call that needs more fails to compile or draw in the forced run, which the run's
# report, its log or the picture then shows.
# Usage: scripts/checks-built/gles30-screenshots.sh <build-dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: gles30-screenshots.sh <build-dir>}" && pwd)
game="$build/tidebite"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "gles30-screenshots: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# name, then the run's flags
shots=(
  "showcase|--scene showcase --frames 30"
  "beach|--play-level 0 --frames 120"
)

for entry in "${shots[@]}"; do
  name=${entry%%|*}
  read -r -a flags <<<"${entry#*|}"
  for profile in default es30; do
    out="$work/$name-$profile"
    env_args=()
    [ "$profile" = es30 ] && env_args=(MESA_GLES_VERSION_OVERRIDE=3.0 MESA_GLSL_VERSION_OVERRIDE=300)
    env "${env_args[@]}" "$game" --headless "${flags[@]}" --save-dir "$out.save" \
      --screenshot "$out.png" --report "$out.json" >"$out.log" 2>&1 ||
      { cat "$out.log" >&2; fail "$name ($profile) did not run"; }
    if [ "$profile" = es30 ]; then
      grep -q "OpenGL ES 3.0 .*GLSL ES 3.00" "$out.log" || { cat "$out.log" >&2; fail "$name: the forced run got no ES 3.0 context"; }
    fi
    python3 - "$out.json" <<'PY' || { cat "$out.log" >&2; fail "$name ($profile) logged errors"; }
import json, sys
errors = json.load(open(sys.argv[1]))["errors"]
for e in errors: print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
  done
  python3 "$root/scripts/tools/png_compare.py" "$work/$name-default.png" "$work/$name-es30.png" ||
    fail "$name: the ES 3.0 picture differs from the default one"
done
echo "gles30-screenshots: ${#shots[@]} scenes match under ES 3.0"
