#!/bin/sh
# Runs the same benchmarks of two Google Benchmark programs in rounds
# interleaved on one CPU and prints per benchmark the best figure of each
# (its ns_per_op or ns_per_iter counter where it has one, else its real time),
# second / first of those, and the median of the rounds' own second / first.
# Usage: bench/interleave.sh <first label> <first program> <second label> <second program> [filter]
# QZ_BENCH_CPU (default 2) and QZ_BENCH_ROUNDS (default 5) choose the CPU and rounds.
set -eu
first_label=$1
first=$2
second_label=$3
second=$4
filter=${5:-.}
cpu=${QZ_BENCH_CPU:-2}
rounds=${QZ_BENCH_ROUNDS:-5}
pin=""
command -v taskset >/dev/null && pin="taskset -c $cpu"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for round in $(seq "$rounds"); do
  $pin "$first" --benchmark_filter="$filter" --benchmark_format=json > "$tmp/first.$round" 2>/dev/null
  $pin "$second" --benchmark_filter="$filter" --benchmark_format=json > "$tmp/second.$round" 2>/dev/null
done

python3 - "$tmp" "$rounds" "$first_label" "$second_label" <<'PY'
import json, statistics, sys
folder, rounds, labels = sys.argv[1], int(sys.argv[2]), sys.argv[3:5]
sides = ("first", "second")
best = {side: {} for side in sides}
each = {side: {} for side in sides}  # per round, for the rounds' own ratios
order = []
for side in sides:
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{folder}/{side}.{r}"))["benchmarks"]:
            name = b["name"].removesuffix("/manual_time")
            if "ns_per_op" in b:
                value = b["ns_per_op"]
            elif "ns_per_iter" in b:
                value = b["ns_per_iter"] * 1e9
            else:
                value = b["real_time"]
            if name not in order:
                order.append(name)
            best[side][name] = min(value, best[side].get(name, value))
            each[side].setdefault(name, {})[r] = value
width = max(len(n) for n in order)
ratio = f"{labels[1]}/{labels[0]}"
column = max(len(ratio), 7)
print(f"{'benchmark':{width}} {labels[0]:>12} {labels[1]:>12} {ratio:>{column}} {'median':>7}")
for name in order:
    if name in best["first"] and name in best["second"]:
        a, b = best["first"][name], best["second"][name]
        firsts, seconds = each["first"][name], each["second"][name]
        ratios = [seconds[r] / firsts[r] for r in firsts if r in seconds and firsts[r] > 0]
        median = statistics.median(ratios) if ratios else float("nan")
        print(f"{name:{width}} {a:12.3f} {b:12.3f} {b / a if a > 0 else float('nan'):{column}.2f} {median:7.2f}")
PY
