#!/usr/bin/env bash
# Checks the exported names both ways. libQZ_VM.so exports only names of its
# version script; every name of the script is either defined or listed as
# still to be built (and a listed name is not defined; the list goes once
# every name is built, and a missing list lists nothing); every QZ_API
# declaration of include/ is exported by the library that defines it
# (qz_vgfx.h: libQZ_VGFX.so, qz_platform.h: libQZ_PLATFORM.so, the others:
# libQZ_VM.so); and the README states how many names are built.
# Usage: check-exports.sh VM_LIB VGFX_LIB PLATFORM_LIB MAP TO_BUILD INCLUDE_DIR README
set -euo pipefail
export LC_ALL=C
vm_lib=$1 vgfx_lib=$2 platform_lib=$3 map=$4 to_build=$5 include_dir=$6 readme=$7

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
listed=$([ ! -f "$to_build" ] || sed -e 's/[[:space:]]//g' -e '/^$/d' "$to_build")
listed_sorted=$(printf '%s\n' "$listed" | sed '/^$/d' | sort -u)
vm_names=$(defined "$vm_lib")

[ "$listed" = "$listed_sorted" ] || fail "$(basename "$to_build") is not sorted or has a name twice" \
  $(diff <(printf '%s\n' "$listed") <(printf '%s\n' "$listed_sorted") | sed -n 's/^[<>] //p' | sort -u)
fail "exported but not in $(basename "$map")" $(only_in_first "$vm_names" "$map_names")
fail "listed in $(basename "$to_build") but not in $(basename "$map")" $(only_in_first "$listed_sorted" "$map_names")
fail "listed in $(basename "$to_build") but built: delete them from the list" \
  $(comm -12 <(printf '%s\n' "$listed_sorted") <(printf '%s\n' "$vm_names"))
fail "in $(basename "$map") but neither built nor listed in $(basename "$to_build")" \
  $(only_in_first "$(only_in_first "$map_names" "$vm_names")" "$listed_sorted")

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
echo "$built of $total names built, $((total - built)) listed as still to build; exports, map, list and headers agree"
