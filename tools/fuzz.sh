#!/bin/sh
# Builds the fuzz targets (Clang, libFuzzer, ASan + UBSan) and runs each for SECONDS (default
# 600), seeded from the test pictures. Usage: tools/fuzz.sh [SECONDS] [TARGET...]
# Crashes are left in build-fuzz/crashes/TARGET/; copy each into tests/data/fuzz-regressions/
# and add it to the reader's table test.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_pcx fuzz_jpeg"}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DVEPRON_SANITIZE=ON -DVEPRON_FUZZ=ON -DVEPRON_TESTS=OFF >/dev/null
cmake --build build-fuzz --target $targets

seeds_for() {
    case $1 in
        fuzz_pcx) find tests/data -iname '*.pcx' ;;
        fuzz_jpeg) find tests/data -iname '*.jpg' -o -iname '*.jpeg' ;;
    esac
    [ -d "tests/data/fuzz-regressions/$1" ] && find "tests/data/fuzz-regressions/$1" -type f
    return 0
}

for t in $targets; do
    corpus=build-fuzz/corpus/$t
    crashes=build-fuzz/crashes/$t
    mkdir -p "$corpus" "$crashes"
    seeds_for "$t" | while read -r f; do cp "$f" "$corpus/"; done
    ASAN_OPTIONS=halt_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "build-fuzz/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus"
done
