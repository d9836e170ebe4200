#!/usr/bin/env bash
# The corrupt-store sweep, one run per kind of garbage with every stored key holding it: the game
# plays with its defaults and exits 0 (the full sweep is tests/campaigns/storage-corrupt).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:?usage: storage-corrupt.sh <build-dir>}" && pwd)
bash tests/campaigns/storage-corrupt/run.sh "$build" --quick --jobs 4
