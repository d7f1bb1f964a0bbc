#!/usr/bin/env bash
# The Release game under the memory checker: a quick match through the
# menus to the player's aim, with no error reported (reads of uninitialised
# or freed memory, invalid frees).
#
# The program replaces the global allocation operators: its source-located
# operator new takes its blocks from malloc through the memory tracker, and
# every operator delete gives them back to free. The checker by default puts
# its own operators in place of the program's, and then reports each tracked
# block freed by its delete as a mismatch, though the program pairs malloc
# with free. With somalloc=nouserintercepts it leaves the program's operators
# alone and checks the malloc and free they call.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KV_BUILD_DIR:-build/release}
if ! command -v valgrind >/dev/null; then
  echo "valgrind not installed: memory check skipped"
  exit 0
fi
cmake --build "$build" -j "$(nproc)" --target korvane kv_data >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
timeout 180 valgrind --error-exitcode=1 --soname-synonyms=somalloc=nouserintercepts \
  "$build/korvane" --backend=headless --data "$build/data" --write "$work" --frames 1500 \
  --script tools/screenshots/quick-match.script >"$work/out.txt" 2>"$work/err.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "memory check of a quick match: code $status"
  grep -v '^==[0-9]*== *$' "$work/err.txt" | head -80
  exit 1
fi
grep -q "table.bar" "$work/out.txt" || { echo "memory check: the run did not reach the match"; exit 1; }
echo "memory check of a quick match: $(grep -o 'ERROR SUMMARY: [0-9]* errors' "$work/err.txt")"
