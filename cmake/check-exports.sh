#!/usr/bin/env bash
# Checks the exported names both ways. libQZ_VM.so exports exactly the names of
# its version script; every QZ_API declaration of include/ is exported by the
# library that defines it (qz_vgfx.h: libQZ_VGFX.so, qz_platform.h:
# libQZ_PLATFORM.so, the others: libQZ_VM.so); and the README states how many
# names are built.
# Usage: check-exports.sh VM_LIB VGFX_LIB PLATFORM_LIB MAP INCLUDE_DIR README
set -euo pipefail
export LC_ALL=C
vm_lib=$1 vgfx_lib=$2 platform_lib=$3 map=$4 include_dir=$5 readme=$6

failed=0
fail() { # fail TITLE NAMES...
  local title=$1; shift
  [ $# -eq 0 ] && return 0
  echo "$title:"; printf '  %s\n' "$@"
  failed=1
}
defined() { nm -D --defined-only "$1" | awk '$2 ~ /^[TWiVDBR]$/ {print $3}' | sort -u; }
only_in_first() { comm -23 <(printf '%s\n' "$1" | sed '/^$/d') <(printf '%s\n' "$2" | sed '/^$/d'); }

map_names=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$map" | sort -u)
vm_names=$(defined "$vm_lib")

fail "exported but not in $(basename "$map")" $(only_in_first "$vm_names" "$map_names")
fail "in $(basename "$map") but not built" $(only_in_first "$map_names" "$vm_names")

# QZ_API declarations, each header against the library that defines its functions.
for header in "$include_dir"/*.h; do
  case $(basename "$header") in
    qz_vgfx.h) lib=$vgfx_lib ;;
    qz_platform.h) lib=$platform_lib ;;
    *) lib=$vm_lib ;;
  esac
  declared=$(grep -v '^[[:space:]]*#' "$header" |
             sed -n 's/.*\bQZ_API\b[^(]*\b\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*(.*/\1/p' | sort -u)
  fail "declared with QZ_API in $(basename "$header") but not exported by $(basename "$lib")" \
    $(only_in_first "$declared" "$(defined "$lib")")
done

total=$(printf '%s\n' "$map_names" | grep -c .)
built=$(comm -12 <(printf '%s\n' "$map_names") <(printf '%s\n' "$vm_names") | grep -c . || true)
line="Exported names built: $built of $total."
grep -qxF "$line" "$readme" || fail "$(basename "$readme") does not say how many names are built; its line should read" "$line"

[ $failed -eq 0 ] || exit 1
echo "$built of $total names built; exports, map and headers agree"
