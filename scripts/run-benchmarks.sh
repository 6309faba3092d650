#!/usr/bin/env bash
# Runs every benchmark program found in the given folder, one after another.
set -euo pipefail
dir=${1:?benchmark folder}
status=0
for b in "$dir"/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" || status=1
done
exit $status
