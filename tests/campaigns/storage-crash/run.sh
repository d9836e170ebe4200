#!/usr/bin/env bash
# Crash campaign: a child process writing through the real settings store is killed with SIGKILL at a
# random moment, again and again on one store; every reopening must find it intact, with at most the
# last second of writes lost.
#   tests/campaigns/storage-crash/run.sh [build-dir (build/ci)] [trials (1000)] [seed (1)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/ci}
trials=${2:-1000}
seed=${3:-1}
tool="$build/tests/engine/storage/storage_crash_campaign"
[ -x "$tool" ] || cmake --build "$build" --target storage_crash_campaign
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$work/store" "$trials" "$seed"
