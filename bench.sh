#!/usr/bin/env bash
# Builds an optimised tree and runs every benchmark; each prints its reference beside it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] && "$b" "$@"
done
