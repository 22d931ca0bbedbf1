#!/usr/bin/env python3
"""Runs bench_raster once and prints, for each figure, how many times faster
the raster library is than each peer measured in the same run (peer time /
vgfx time: above 1 means ahead). With --benchmark_repetitions each time is the
median of the repetitions. Usage: ratios.py path/to/bench_raster [args]"""
import json
import statistics
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = subprocess.run(sys.argv[1:] + ["--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    runs, medians = {}, {}
    for b in json.loads(out)["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b["real_time"]
        else:
            runs.setdefault(name, []).append(b["real_time"])
    for name, ts in runs.items():
        medians.setdefault(name, statistics.median(ts))
    times = {}
    for name, t in medians.items():
        case, who = name.rsplit("/", 1)
        times.setdefault(case, {})[who] = t
    for case, by in times.items():
        ours = by.get("vgfx")
        if ours is None:
            continue
        peers = "  ".join(f"vs {who} {t / ours:5.2f}x ({t:.0f})" for who, t in by.items() if who != "vgfx")
        print(f"{case:34s} vgfx {ours:10.0f} ns  {peers}")


if __name__ == "__main__":
    main()
