#!/bin/sh
# Runs the same benchmarks of an LP64 and an ILP32 bench_draw in rounds
# interleaved on one CPU and prints per benchmark the best real time of each,
# ILP32 / LP64 of those and the median of the rounds' own ratios (1.5 or less
# is the aim for the image scales; by default both, plain and FX, are run).
# Usage: bench/draw/abi_ratio.sh <LP64 bench_draw> <ILP32 bench_draw> [filter]
# The ILP32 program comes from a build of its own, without the SDL2 peers:
#   cmake -S . -B build-i386-bench --toolchain cmake/i386.cmake -DCMAKE_BUILD_TYPE=Release \
#     -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
#   cmake --build build-i386-bench --target bench_draw
# QZ_BENCH_CPU and QZ_BENCH_ROUNDS as in bench/interleave.sh.
set -eu
exec "$(dirname "$0")/../interleave.sh" LP64 "$1" ILP32 "$2" "${3:-^scale}"
