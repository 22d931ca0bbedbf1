#!/bin/sh
# Runs the same benchmarks of an LP64 and an ILP32 bench_draw in rounds
# interleaved on one CPU and prints per benchmark the best real time of each
# and ILP32 / LP64 (1.5 or less is the aim for the FX image scale).
# Usage: bench/draw/abi_ratio.sh <LP64 bench_draw> <ILP32 bench_draw> [filter]
# The ILP32 program comes from a build of its own, without the SDL2 peers:
#   cmake -S . -B build-i386-bench --toolchain cmake/i386.cmake -DCMAKE_BUILD_TYPE=Release \
#     -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
#   cmake --build build-i386-bench --target bench_draw
# QZ_BENCH_CPU (default 2) and QZ_BENCH_ROUNDS (default 5) choose the CPU and rounds.
set -eu
lp64=$1
ilp32=$2
filter=${3:-scale-fx}
cpu=${QZ_BENCH_CPU:-2}
rounds=${QZ_BENCH_ROUNDS:-5}
pin=""
command -v taskset >/dev/null && pin="taskset -c $cpu"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for round in $(seq "$rounds"); do
  $pin "$lp64" --benchmark_filter="$filter" --benchmark_format=json > "$tmp/lp64.$round" 2>/dev/null
  $pin "$ilp32" --benchmark_filter="$filter" --benchmark_format=json > "$tmp/ilp32.$round" 2>/dev/null
done

python3 - "$tmp" "$rounds" <<'PY'
import json, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
best = {"lp64": {}, "ilp32": {}}
order = []
for side in best:
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{folder}/{side}.{r}"))["benchmarks"]:
            name, value = b["name"], b["real_time"]
            if name not in order:
                order.append(name)
            best[side][name] = min(value, best[side].get(name, value))
width = max(len(n) for n in order)
print(f"{'benchmark':{width}} {'LP64':>12} {'ILP32':>12} {'ILP32/LP64':>10}")
for name in order:
    if name in best["lp64"] and name in best["ilp32"]:
        a, b = best["lp64"][name], best["ilp32"][name]
        print(f"{name:{width}} {a:12.0f} {b:12.0f} {b / a if a > 0 else float('nan'):10.2f}")
PY
