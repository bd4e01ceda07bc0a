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
# Start-up is measured under X: a virtual screen of its own with a window manager, when Xvfb is
# there and no screen is given. Without one, bench_startup runs offscreen and says so.
if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
    screen=99
    while [[ -e /tmp/.X11-unix/X$screen || -e /tmp/.X$screen-lock ]]; do screen=$((screen + 1)); done
    Xvfb ":$screen" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    started=($!)
    trap 'kill "${started[@]}" 2>/dev/null' EXIT
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$screen ]] && break; sleep 0.1; done
    export DISPLAY=":$screen"
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        started+=($!)
    fi
fi
rm -rf "$results"
mkdir -p "$results"
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] && "$b" --benchmark_out="$results/$(basename "$b").json" \
        --benchmark_out_format=json "$@"
done
echo
python3 bench/ratios.py "$results"
