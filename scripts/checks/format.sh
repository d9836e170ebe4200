#!/usr/bin/env bash
# Every C++ source follows the committed .clang-format.
set -euo pipefail
cd "$(dirname "$0")/../.."
bad=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+\.(cpp|h)' | sort -u || true)
if [ -n "$bad" ]; then
  echo "These files are not formatted (run: clang-format -i <file>):"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
