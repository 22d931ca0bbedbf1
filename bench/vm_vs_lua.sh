#!/bin/sh
# Runs bench_vm and the same four loops in Lua 5.4 and in LuaJIT with its JIT
# off, one after the other in this run, and prints per loop our ns per
# iteration, theirs, and our time / their time.
# Usage: bench/vm_vs_lua.sh [build dir]   (default build/; configured and
# built in Release when it holds no bench_vm yet)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}

if [ ! -x "$build/bin/bench_vm" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j4 --target bench_vm >/dev/null
fi
for tool in lua5.4 luajit; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install lua5.4 luajit)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The median of three runs; CSV rows are "name_median",...,ns_per_iter (in
# seconds) last.
"$build/bin/bench_vm" --benchmark_format=csv --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
  awk -F, '$1 ~ /_median"$/ { gsub(/"|_median/, "", $1); printf "%s %.3f\n", $1, $NF * 1e9 }' > "$tmp/qz"
lua5.4 "$here/vm/loops.lua" > "$tmp/lua"
luajit -joff "$here/vm/loops.lua" > "$tmp/luajit"

printf '%-12s %10s %10s %8s %12s %8s\n' loop "QZ ns" "lua5.4 ns" ratio "luajit-joff" ratio
for loop in IntSum FloatMulAdd Branchy CallReturn; do
  ours=$(awk -v l="$loop" '$1 == l { print $2 }' "$tmp/qz")
  lua=$(awk -v l="$loop" '$1 == l { print $2 }' "$tmp/lua")
  jit=$(awk -v l="$loop" '$1 == l { print $2 }' "$tmp/luajit")
  awk -v l="$loop" -v o="$ours" -v a="$lua" -v j="$jit" \
    'BEGIN { printf "%-12s %10.2f %10.2f %8.2f %12.2f %8.2f\n", l, o, a, o / a, j, o / j }'
done
