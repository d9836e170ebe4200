#!/usr/bin/env bash
# Includes point down the layers only: app/ -> game/ -> engine/. Inside the game nothing from
# game/foundation/ reaches up into another game folder, and the play layer (shark, world, level)
# includes nothing from menu, online or settings. The scene builders (game/scenes/) are wired in by the
# executable alone, so only app/, the builders themselves, tests/ and the fuzz targets (fuzz/) include
# them.
# Quoted includes are read from the repository root, or from the including file's folder when that is
# where the file is (so "../level/x.h" counts as game/level/x.h).
#
#   include-direction.sh [FOLDER]   checks FOLDER instead of this repository (used by its own test)
set -euo pipefail
root=${1:-"$(dirname "$0")/../.."}
cd "$root"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  list() { git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' '*.inl'; }
else
  list() { find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) -printf '%P\0'; }
fi

# grep finds nothing in a tree without includes; that is a pass, not an error.
{ list | xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' || true; } | awk '
function exists(path,   line, r) {
  r = (getline line < path)
  if (r >= 0) close(path)
  return r >= 0
}
function normal(path,   n, parts, out, k, i) {
  n = split(path, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == ".." && k > 0) { k--; continue }
    out[++k] = parts[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
function under(path, folder) { return index(path, folder) == 1 }
function report(rule) {
  printf "%s:%s: #include \"%s\": %s\n", file, line, target, rule
  bad++
}
{
  # file:line:text (paths in this repository hold no colon)
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  target = text; sub(/^[^"<]*["<]/, "", target); sub(/[">].*$/, "", target)
  dir = file; if (!sub(/\/[^\/]*$/, "", dir)) dir = "."
  path = target
  if (text ~ /#[[:space:]]*include[[:space:]]*"/ && !exists(target) && exists(dir "/" target))
    path = normal(dir "/" target)

  if (under(file, "engine/") && under(path, "game/")) report("the engine must not include the game (engine -> game)")
  if (under(file, "engine/") && under(path, "app/")) report("the engine must not include the executable (engine -> app)")
  if (under(file, "game/") && under(path, "app/")) report("the game must not include the executable (game -> app)")
  if (under(file, "game/foundation/") && under(path, "game/") && !under(path, "game/foundation/"))
    report("game/foundation is the bottom of the game: it includes no other game folder")
  if ((under(file, "game/shark/") || under(file, "game/world/") || under(file, "game/level/")) &&
      (under(path, "game/menu/") || under(path, "game/online/") || under(path, "game/settings/")) &&
      path != "game/menu/credits.h")
    report("the play layer reaches menu, online and settings only through stored settings and small interfaces")
  if (under(path, "game/scenes/") && !under(file, "app/") && !under(file, "game/scenes/") && !under(file, "tests/") &&
      !under(file, "fuzz/"))
    report("only app/ (and tests/, fuzz/) include the scene builders in game/scenes")
}
END {
  if (bad) {
    printf "%d include(s) point the wrong way; see docs/architecture.md for the layers.\n", bad
    exit 1
  }
}'
