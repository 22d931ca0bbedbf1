#!/usr/bin/env bash
# Checks that a shared library exports only names of a linker version script.
# Usage: check-exports.sh LIBRARY VERSION_SCRIPT
set -euo pipefail
lib=$1 map=$2
allowed=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$map" | sort -u)
have=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWiVDBR]$/ {print $3}' | sort -u)
extra=$(comm -13 <(printf '%s\n' "$allowed") <(printf '%s\n' "$have"))
if [ -n "$extra" ]; then
  echo "exported but not in $map:"; printf '  %s\n' $extra; exit 1
fi
echo "$(printf '%s\n' "$have" | grep -c .) names exported, all listed in $(basename "$map")"
