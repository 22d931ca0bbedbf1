#!/bin/sh
# Runs the same benchmarks of two bench_vm programs (one built before a change
# and one after, say) in rounds interleaved on one CPU, and prints per
# benchmark the best ns figure of each (its ns_per_iter or ns_per_op counter)
# and after / before.
# Usage: bench/vm/compare_builds.sh <before bench_vm> <after bench_vm> [filter]
# QZ_BENCH_CPU (default 2) and QZ_BENCH_ROUNDS (default 5) as in
# bench/vm_vs_lua.sh.
set -eu
before=$1
after=$2
filter=${3:-.}
cpu=${QZ_BENCH_CPU:-2}
rounds=${QZ_BENCH_ROUNDS:-5}
pin=""
command -v taskset >/dev/null && pin="taskset -c $cpu"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for round in $(seq "$rounds"); do
  $pin "$before" --benchmark_filter="$filter" --benchmark_format=json > "$tmp/before.$round" 2>/dev/null
  $pin "$after" --benchmark_filter="$filter" --benchmark_format=json > "$tmp/after.$round" 2>/dev/null
done

python3 - "$tmp" "$rounds" <<'PY'
import json, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
best = {"before": {}, "after": {}}
order = []
for side in best:
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{folder}/{side}.{r}"))["benchmarks"]:
            name = b["name"].removesuffix("/manual_time")
            value = b.get("ns_per_op", b.get("ns_per_iter"))
            if value is None:
                continue
            value *= 1e9 if "ns_per_iter" in b else 1
            if name not in order:
                order.append(name)
            best[side][name] = min(value, best[side].get(name, value))
width = max(len(n) for n in order)
print(f"{'benchmark':{width}} {'before ns':>10} {'after ns':>10} {'ratio':>7}")
for name in order:
    if name in best["before"] and name in best["after"]:
        b, a = best["before"][name], best["after"][name]
        print(f"{name:{width}} {b:10.3f} {a:10.3f} {a / b if b > 0 else float('nan'):7.2f}")
PY
