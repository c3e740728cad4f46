#!/bin/sh
# Installs what is missing, builds everything and runs every test headless;
# then the same suite built with the address and undefined-behaviour
# sanitizers, the fuzz targets on their seed corpora, and the Debian package.
set -eu
cd "$(dirname "$0")"
sh scripts/install-deps.sh
# Let ccache share objects between checkouts in different folders.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=true
export QT_QPA_PLATFORM=offscreen

# Each stage says how long it took when it ends, so a newcomer sees where
# the time goes.
stage_started=$(date +%s)
stage_done() {
    now=$(date +%s)
    echo "=== $1: $((now - stage_started)) s"
    stage_started=$now
}
stage_done "installing what was missing"

# Most of the suite's time is spent waiting for simulated units to answer
# (their latencies, reply time-outs and silences), not computing: ctest runs
# several tests per core.
jobs="-j ${TEST_JOBS:-6}"

# 1. The normal build and the whole suite. The build type is the package's
# (optimised, with debugging symbols): stage 4 packages these same programs
# instead of building them a third time. The sanitizer build keeps the Debug
# checks (Q_ASSERT and the like).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
# shellcheck disable=SC2086
(cd build && ctest --output-on-failure --timeout 600 $jobs)
stage_done "build and suite"

# 2. The whole suite again under AddressSanitizer and UBSan (benchmarks left
# out: they are run by hand), with stack use after return detected: work
# queued behind a busy unit must own its data. Any sanitizer report fails
# its test.
export ASAN_OPTIONS=detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWITH_ASAN=ON -DVIMBROLA_BENCH=OFF >/dev/null
cmake --build build-asan
# shellcheck disable=SC2086
(cd build-asan && ctest --output-on-failure --timeout 900 $jobs)
stage_done "sanitizer build and suite"

# 3. The libFuzzer targets (clang), each fuzzed for a short fixed time from
# its seed corpus in fuzz/corpus; any crash or sanitizer report fails.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVIMBROLA_FUZZ=ON -DVIMBROLA_TESTS=OFF -DVIMBROLA_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzzers
sh scripts/fuzz-run.sh build-fuzz "${FUZZ_SECONDS:-20}"
stage_done "fuzz build and runs"

# 4. The Debian package, made from the programs built in stage 1 and checked:
# its files, lintian, and vimbrola-cli --version from the unpacked package.
sh scripts/check-package.sh build
stage_done "package build and checks"
