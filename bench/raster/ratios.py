#!/usr/bin/env python3
"""Runs a benchmark program once and prints, for each figure, how many times
faster ours is than each peer measured in the same run (peer time / our time:
above 1 means ahead). Ours is the run named "vgfx" or "qz" (bench_draw).
Cases that time their peers in the same rounds (bench_raster's) carry the
ratios as counters "vs_<peer>", our time over the peer's, the median over
rounds; those are printed as they are (below 1 means ahead). With
--benchmark_repetitions each figure is the median of the repetitions.
Usage: ratios.py path/to/bench_raster [args]"""
import json
import statistics
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = subprocess.run(sys.argv[1:] + ["--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    runs, medians, paired = {}, {}, {}
    for b in json.loads(out)["benchmarks"]:
        name = b.get("run_name", b["name"])
        vs = {k[3:]: v for k, v in b.items() if k.startswith("vs_")}
        if vs:
            if b.get("run_type") != "aggregate" or b.get("aggregate_name") == "median":
                paired.setdefault(name.removesuffix("/manual_time"), []).append((b["real_time"], vs))
            continue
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
    for case, rows in paired.items():
        t, vs = rows[-1]
        peers = "  ".join(f"{who} {r:5.2f}" for who, r in sorted(vs.items()))
        print(f"{case:34s} ours {t:10.0f} ns  ours/peer: {peers}")
    for case, by in times.items():
        me = next((who for who in ("vgfx", "qz") if who in by), None)
        if me is None:
            continue
        ours = by[me]
        peers = "  ".join(f"vs {who} {t / ours:5.2f}x ({t:.0f})" for who, t in by.items() if who != me)
        print(f"{case:34s} {me} {ours:10.0f} ns  {peers}")


if __name__ == "__main__":
    main()
