#!/usr/bin/env bash
# Builds an optimised tree and runs every benchmark; each prints its reference beside it. The
# run ends with one table of the tracked ratios against their targets.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
results="$PWD/$build/results"  # absolute: the editor benchmarks change their working folder
rm -rf "$results"
mkdir -p "$results"
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] && "$b" --benchmark_out="$results/$(basename "$b").json" \
        --benchmark_out_format=json "$@"
done
echo
python3 bench/ratios.py "$results"
