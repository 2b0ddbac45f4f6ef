#!/bin/sh
# Builds the fuzz targets in build-fuzz and runs each for the given number of seconds (default
# 60) on a copy of its seed corpus, printing libFuzzer's final statistics. Further arguments
# name the targets to run (default: all). New inputs the fuzzer
# finds go to build-fuzz/corpus-<target>; crashes to build-fuzz/crash-<target>-*. The readers and
# their fuzzers need no Qt, so the build is configured as if Qt were not installed.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
only="$*"
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVEPRON_FUZZ=ON -DVEPRON_TESTS=OFF -DVEPRON_QT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
cmake --build build-fuzz --target fuzz_bmp fuzz_ico fuzz_pcx fuzz_jpeg

# target, then the seed files' name patterns under tests/data
run() {
    target=$1
    shift
    case " ${only:-$target} " in *" $target "*) ;; *) return 0 ;; esac
    corpus=build-fuzz/corpus-$target
    mkdir -p "$corpus"
    for pattern in "$@"; do
        find tests/data -type f -iname "$pattern" -exec cp {} "$corpus/" \;
    done
    [ -d "tests/data/fuzz-regressions/$target" ] && cp tests/data/fuzz-regressions/$target/* "$corpus/"
    status=0
    build-fuzz/fuzz/$target "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
        -rss_limit_mb=4096 -artifact_prefix="build-fuzz/crash-$target-" \
        >"build-fuzz/$target.log" 2>&1 || status=$?
    echo "== $target"
    grep -E "^(stat::|Done|==|SUMMARY|artifact)" "build-fuzz/$target.log" || true
    # A crash, leak or timeout fails the run.
    [ "$status" -eq 0 ] || { tail -40 "build-fuzz/$target.log"; exit "$status"; }
}

run fuzz_bmp '*.bmp' '*.dib'
run fuzz_ico '*.ico' '*.cur'
run fuzz_pcx '*.pcx'
run fuzz_jpeg '*.jpg' '*.jpeg'
