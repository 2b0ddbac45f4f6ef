#!/bin/sh
# Builds the fuzz targets in build-fuzz and runs each for the given number of seconds (default
# 60) on a copy of its seed corpus - the test pictures of its kind and the crafted hostile
# files - printing libFuzzer's final statistics. Further arguments name the targets to run
# (default: all). New inputs the fuzzer finds go to build-fuzz/corpus-<target>; crashes,
# timeouts and inputs past the memory limit to build-fuzz/crash-<target>-*.
#
# Each input gets 2 s and may allocate at most 64 MiB at once, the process at most 640 MiB:
# the load path's goal is 0.5 s and 64 MiB over the idle editor in a release build, and the
# sanitizers and coverage here make it several times slower and larger.
#
# The readers and their fuzzers need no Qt, so the build is configured as if Qt were not installed.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
only="$*"
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVEPRON_FUZZ=ON -DVEPRON_TESTS=OFF -DVEPRON_QT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
cmake --build build-fuzz -j5 --target fuzz_bmp fuzz_ico fuzz_pcx fuzz_jpeg fuzz_png \
    vepron_hostile_files
hostile=build-fuzz/hostile
rm -rf "$hostile"
mkdir -p "$hostile"
build-fuzz/testing/vepron_hostile_files "$hostile"

# target, then the seed files' name patterns under tests/data and the hostile files
run() {
    target=$1
    shift
    case " ${only:-$target} " in *" $target "*) ;; *) return 0 ;; esac
    corpus=build-fuzz/corpus-$target
    mkdir -p "$corpus"
    for pattern in "$@"; do
        find tests/data "$hostile" -type f -iname "$pattern" -exec cp {} "$corpus/" \;
    done
    [ -d "tests/data/fuzz-regressions/$target" ] && cp tests/data/fuzz-regressions/$target/* "$corpus/"
    status=0
    ASAN_OPTIONS=quarantine_size_mb=16:malloc_context_size=8 \
    build-fuzz/fuzz/$target "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=2 -rss_limit_mb=640 -malloc_limit_mb=64 -max_len=65536 \
        -entropic_scale_per_exec_time=1 \
        -artifact_prefix="build-fuzz/crash-$target-" \
        >"build-fuzz/$target.log" 2>&1 || status=$?
    echo "== $target"
    grep -E "^(stat::|Done|==|SUMMARY|artifact)|INITED|cov:.*DONE" "build-fuzz/$target.log" || true
    # A crash, leak, timeout or memory bomb fails the run.
    [ "$status" -eq 0 ] || { tail -40 "build-fuzz/$target.log"; exit "$status"; }
}

run fuzz_bmp '*.bmp' '*.dib'
run fuzz_ico '*.ico' '*.cur'
run fuzz_pcx '*.pcx'
run fuzz_jpeg '*.jpg' '*.jpeg'
run fuzz_png '*.png'
