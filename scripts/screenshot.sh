#!/usr/bin/env bash
# Makes docs/screenshot.png: the optimised editor with a sample set named on its command line,
# photographed on a virtual X server. VOMRA_BUILD picks the build folder (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
build=${VOMRA_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOMRA_TESTS=OFF -DVOMRA_BENCHMARKS=OFF
cmake --build "$build" --target vomra

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 scripts/make-sample-set.py src/res/kelbrix.bmp "$work/bounce.spr"
# Settings of its own, with the main window placed right of the information panel.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/Vomra 1.0 Beta"
printf '[Pos]\nLeft=92\nTop=0\nRight=884\nBottom=520\n' >"$XDG_CONFIG_HOME/Vomra 1.0 Beta/Vomra 1.0 Beta.conf"
xvfb-run -a -s "-screen 0 884x520x24" bash -c '
    "$1" "$2" &
    editor=$!
    sleep 3
    import -window root "$3"
    kill "$editor"
' photograph "$PWD/$build/src/app/vomra" "$work/bounce.spr" "$PWD/docs/screenshot.png"
echo "Wrote docs/screenshot.png"
