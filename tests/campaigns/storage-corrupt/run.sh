#!/usr/bin/env bash
# Corrupt-store campaign: every key of the game's key table set to garbage of each kind, alone and all
# at once; the game must start, play a free level with defaults, name what it replaced, and exit 0.
#   tests/campaigns/storage-corrupt/run.sh [build-dir (build/ci)] [--quick] [--jobs N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/ci}
shift || true
exec python3 "$here/sweep.py" --build "$build" "$@"
