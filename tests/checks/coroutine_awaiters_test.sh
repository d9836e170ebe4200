#!/usr/bin/env bash
# The awaiter check reports exactly the lines of its fixture that end in EXPECT-FLAGGED.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cases="$here/coroutine_awaiters_cases.txt"
expected=$(grep -n 'EXPECT-FLAGGED$' "$cases" | cut -d: -f1)
reported=$(bash "$here/../../scripts/checks/coroutine-awaiters.sh" "$cases" | grep -oE '^[^:]+:[0-9]+:' | cut -d: -f2)
if [ "$expected" != "$reported" ]; then
  echo "expected lines:" $expected
  echo "reported lines:" $reported
  exit 1
fi
bash "$here/../../scripts/checks/coroutine-awaiters.sh" "$cases" > /dev/null && { echo "the check passed a file with temporaries"; exit 1; }
exit 0
