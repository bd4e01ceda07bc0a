#!/usr/bin/env bash
# Installs what is missing, builds an optimised editor and starts it. Arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOMRA_TESTS=OFF -DVOMRA_BENCHMARKS=OFF
cmake --build "$build" --target vomra
editor="$build/src/app/vomra"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display is set; starting the editor on a virtual X server (xvfb-run), where it is not visible."
    exec xvfb-run -a "$editor" "$@"
fi
exec "$editor" "$@"
