#!/usr/bin/env bash
# Every C and C++ file of the tree is laid out as .clang-format says, so a
# change whose lines are not formatted fails here, naming the file and line.
# Hand-laid tables are fenced with "clang-format off/on".
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null || { echo "format: clang-format is not installed"; exit 1; }
files=$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
if ! out=$(echo "$files" | xargs clang-format --dry-run --Werror 2>&1); then
  echo "$out" | grep -E '^[^ ].*(warning|error):' | head -40
  echo "format: lines not laid out as .clang-format says (run clang-format -i on the files above)"
  exit 1
fi
echo "format: $(echo "$files" | wc -l) files formatted"
