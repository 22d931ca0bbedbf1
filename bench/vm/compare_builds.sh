#!/bin/sh
# Runs the same benchmarks of two bench_vm programs (one built before a change
# and one after, say) in rounds interleaved on one CPU, and prints per
# benchmark the best ns figure of each (its ns_per_iter or ns_per_op counter),
# after / before of those, and the median of the rounds' own after / before.
# Usage: bench/vm/compare_builds.sh <before bench_vm> <after bench_vm> [filter]
# QZ_BENCH_CPU and QZ_BENCH_ROUNDS as in bench/interleave.sh.
set -eu
exec "$(dirname "$0")/../interleave.sh" before "$1" after "$2" "${3:-.}"
