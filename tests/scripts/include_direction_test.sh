#!/usr/bin/env bash
# The include-direction check on a small tree: each wrong-way include is reported with its file, line
# and rule, every allowed one passes, and a clean tree passes.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/checks/include-direction.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# file|include line   (one include per file, so the expected report is file:1)
wrong=(
  'engine/core/a.h|#include "game/level/x.h"'
  'engine/render/b.cpp|#include <app/options.h>'
  'game/level/c.cpp|#include "app/options.h"'
  'game/foundation/d.cpp|#include "game/shark/s.h"'
  'game/foundation/e.cpp|#include "../shark/s.h"'
  'game/level/f.cpp|  #  include "game/scenes/beach.h"'
  'bench/g.cpp|#include "game/scenes/beach.h"'
  'game/world/q.cpp|#include "game/settings/options.h"'
)
allowed=(
  'engine/core/h.cpp|#include "engine/core/b.h"'
  'game/foundation/i.cpp|#include "game/foundation/j.h"'
  'game/foundation/k.cpp|#include "engine/core/b.h"'
  'game/level/l.cpp|#include "game/shark/s.h"'
  'game/scenes/m.cpp|#include "game/scenes/beach.h"'
  'app/n.cpp|#include "game/scenes/beach.h"'
  'tests/app/o.cpp|#include "game/scenes/beach.h"'
  'fuzz/s.cpp|#include "game/scenes/beach.h"'
  'build/ci/p.cpp|#include "app/options.h"'
  'game/scenes/r.cpp|#include "game/settings/options.h"'
)
make_file() {
  mkdir -p "$tree/$(dirname "$1")"
  printf '%s\n' "$2" > "$tree/$1"
}
for target in game/settings/options.h game/level/x.h app/options.h game/shark/s.h game/scenes/beach.h engine/core/b.h game/foundation/j.h; do
  make_file "$target" ""
done
for entry in "${allowed[@]}"; do make_file "${entry%%|*}" "${entry#*|}"; done
bash "$check" "$tree" || { echo "FAIL: a tree of allowed includes was refused"; exit 1; }

for entry in "${wrong[@]}"; do make_file "${entry%%|*}" "${entry#*|}"; done
if out=$(bash "$check" "$tree"); then
  echo "FAIL: wrong-way includes passed"
  exit 1
fi
status=0
for entry in "${wrong[@]}"; do
  file=${entry%%|*}
  if ! grep -q "^$file:1: .*: " <<< "$out"; then
    echo "FAIL: $file:1 was not reported"
    status=1
  fi
done
reported=$(grep -c '^[^ ]*:[0-9]*: ' <<< "$out" || true)
if [ "$reported" -ne "${#wrong[@]}" ]; then
  echo "FAIL: $reported reports for ${#wrong[@]} wrong includes"
  status=1
fi
[ $status -eq 0 ] || printf 'the check said:\n%s\n' "$out"
exit $status
