#!/usr/bin/env python3
"""Runs bench_gfx once and prints, for each sprite case, how each exported
path compares with its peers measured in the same run: the library's own work
per call on the software path (software time / vgfx time - 1, the share it adds
to the raster blit; with and without the screen locked by the host) and each path against SDL2 (sdl2 time / path time: above 1
means ahead). Usage: ratios.py path/to/bench_gfx [args]"""
import json
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = subprocess.run(sys.argv[1:] + ["--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        case, who = b.get("run_name", b["name"]).rsplit("/", 1)
        times.setdefault(case, {})[who] = b["real_time"]
    for case, by in times.items():
        sdl = by.get("sdl2")
        line = f"{case:32s}"
        for path in ("software", "software-locked"):
            if path in by and "vgfx" in by:
                line += f"  {path} adds {100 * (by[path] / by['vgfx'] - 1):5.1f}%"
        for path in ("bltfast", "blt", "software", "software-locked", "vgfx"):
            if path in by and sdl:
                line += f"  {path} {sdl / by[path]:5.2f}x sdl2"
        print(line)


if __name__ == "__main__":
    main()
