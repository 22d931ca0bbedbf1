#!/bin/sh
# Runs bench_vm's four loops (the programs bench/vm/*.qz) and the same loops
# in Lua 5.4 and in LuaJIT with its JIT off (bench/vm/loops.lua), in rounds
# interleaved on one CPU, and prints per loop the best ns per iteration of
# each and our time / their time.
# Usage: bench/vm_vs_lua.sh [build dir]   (default build/; configured and
# built in Release when it holds no bench_vm yet)
# QZ_BENCH_CPU (default 2) is the CPU the runs are pinned to, when taskset is
# there; QZ_BENCH_ROUNDS (default 5) the number of rounds.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
cpu=${QZ_BENCH_CPU:-2}
rounds=${QZ_BENCH_ROUNDS:-5}

if [ ! -x "$build/bin/bench_vm" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j4 --target bench_vm >/dev/null
fi
for tool in lua5.4 luajit; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install lua5.4 luajit)" >&2; exit 1; }
done
pin=""
command -v taskset >/dev/null && pin="taskset -c $cpu"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Every line is "<peer> <loop> <ns per iteration>"; the best of the rounds counts.
for _ in $(seq "$rounds"); do
  $pin "$build/bin/bench_vm" --benchmark_filter='^(IntSum|FloatMulAdd|Branchy|CallReturn)$' \
      --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 { gsub(/"/, "", $1); printf "qz %s %.3f\n", $1, $NF * 1e9 }' >> "$tmp/runs"
  $pin lua5.4 "$here/vm/loops.lua" | sed 's/^/lua /' >> "$tmp/runs"
  $pin luajit -joff "$here/vm/loops.lua" | sed 's/^/jit /' >> "$tmp/runs"
done

printf '%-12s %10s %10s %8s %12s %8s\n' loop "QZ ns" "lua5.4 ns" ratio "luajit-joff" ratio
for loop in IntSum FloatMulAdd Branchy CallReturn; do
  awk -v l="$loop" '$2 == l { k = $1; if (!(k in best) || $3 < best[k]) best[k] = $3 }
    END { printf "%-12s %10.2f %10.2f %8.2f %12.2f %8.2f\n", l, best["qz"], best["lua"],
          best["qz"] / best["lua"], best["jit"], best["qz"] / best["jit"] }' "$tmp/runs"
done
