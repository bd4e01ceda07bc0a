#!/usr/bin/env bash
# Fuzzes the file readers: builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs every target at once for SECONDS seconds
# (default 60) from its committed seeds in fuzz/corpus/<target>/, with the words of
# fuzz/<target>.dict where there is one. New inputs gather in build/fuzz/corpus/<target>/, a
# failing input lands in build/fuzz/artifacts/. Exits non-zero when any target fails.
#   ./fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh
seconds=${1:-60}
shift || true
targets=("$@")
(( ${#targets[@]} )) || targets=(fuzz_spr_read fuzz_dib_load fuzz_image_import fuzz_palette_file
                                 fuzz_set_meta fuzz_atlas fuzz_png_read fuzz_bmp_read
                                 fuzz_block_entry fuzz_sequences)

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOMRA_FUZZ=ON -DVOMRA_SANITIZE=ON -DVOMRA_TESTS=OFF -DVOMRA_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/artifacts" "$build/logs"
declare -A pids
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target"
    dictionary=()
    [[ -f "fuzz/$target.dict" ]] && dictionary=(-dict="fuzz/$target.dict")
    # The first folder takes what the run finds; the committed seeds are only read.
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        "${dictionary[@]}" "$build/corpus/$target" "fuzz/corpus/$target" \
        >"$build/logs/$target.log" 2>&1 &
    pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log")
        echo "$target: passed, ${runs:-?} inputs in ${seconds} s"
    else
        failed=1
        echo "$target: FAILED (log: $build/logs/$target.log)"
        tail -n 40 "$build/logs/$target.log"
    fi
done
exit "$failed"
