#!/usr/bin/env bash
# A short run of the settings crash campaign: a writer killed at random moments never leaves a store
# that fails to open, and loses at most the last second (the full run is tests/campaigns/storage-crash).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:?usage: storage-crash.sh <build-dir>}" && pwd)
bash tests/campaigns/storage-crash/run.sh "$build" 40 1
