#!/bin/sh
# Installs what is missing, builds everything and runs every test headless;
# then the same suite built with the address and undefined-behaviour
# sanitizers, the fuzz targets on their seed corpora, and the Debian package.
set -eu
cd "$(dirname "$0")"
sh scripts/install-deps.sh
# Let ccache share objects between checkouts in different folders.
here=$(pwd)
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
# The compiler's own dependency lists are the cache's key: a miss costs no
# extra preprocessor run (about 8 % of a cold build's compile time).
export CCACHE_DEPEND=true
export QT_QPA_PLATFORM=offscreen

# Each stage says how long it took when it ends, and how busy the
# processors were meanwhile (all processes, the background builds too), so
# a newcomer sees where the time goes and whether a stage computes or waits.
cpu_ticks() {
    # busy and all ticks of all processors since boot
    [ -r /proc/stat ] || { echo "0 0"; return; }
    awk '/^cpu /{ busy = $2 + $3 + $4 + $7 + $8; print busy, busy + $5 + $6 + $9; exit }' /proc/stat
}
stage_started=$(date +%s)
stage_ticks=$(cpu_ticks)
stage_done() {
    now=$(date +%s)
    ticks=$(cpu_ticks)
    busy=$(echo "$stage_ticks $ticks" | awk '{ d = $4 - $2; if (d > 0) printf " (processors %d %% busy)", 100 * ($3 - $1) / d }')
    echo "=== $1: $((now - stage_started)) s$busy"
    stage_started=$now
    stage_ticks=$ticks
}
stage_done "installing what was missing"

# Most of the suite's time is spent waiting for simulated units to answer
# (their latencies, reply time-outs and silences), not computing: ctest runs
# several tests per core.
jobs="-j ${TEST_JOBS:-8}"

# While a suite waits, the later builds compile beside it at idle priority:
# the sanitizer build, then the fuzz build. They only get the processor time
# the tests leave over, so the tests' timing is as without them. Each stage
# waits for its build to be through and then builds once more in the
# foreground, which finishes what is left or shows its errors.
if command -v chrt >/dev/null 2>&1 && chrt --idle 0 true 2>/dev/null; then
    idle="chrt --idle 0"
else
    idle="nice -n 19"
fi
until_exists() {
    while [ ! -e "$1" ]; do sleep 1; done
}

# 1. The normal build and the whole suite. The build type is the package's
# (optimised, with debugging symbols): stage 4 packages these same programs
# instead of building them a third time. The sanitizer build keeps the Debug
# checks (Q_ASSERT and the like).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
stage_done "1. build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWITH_ASAN=ON -DVIMBROLA_BENCH=OFF >/dev/null
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVIMBROLA_FUZZ=ON -DVIMBROLA_TESTS=OFF -DVIMBROLA_BENCH=OFF >/dev/null
rm -f build-asan/beside.done build-fuzz/beside.done
# Set before the sanitizer build, whose build steps may run its programs.
export ASAN_OPTIONS=detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions="$here/tests/lsan.supp"
# In a process group of its own, so that a failing stage stops it whole.
setsid sh -c "
    $idle cmake --build build-asan >build-asan/beside.log 2>&1
    : >build-asan/beside.done
    $idle cmake --build build-fuzz --target fuzzers >build-fuzz/beside.log 2>&1
    : >build-fuzz/beside.done
" &
beside=$!
trap 'kill -TERM -- -"$beside" 2>/dev/null || true' EXIT
# shellcheck disable=SC2086
(cd build && ctest --output-on-failure --timeout 600 $jobs)
stage_done "1. suite (the sanitizer build compiling beside it)"

# 2. The whole suite again under AddressSanitizer and UBSan (benchmarks left
# out: they are run by hand), with stack use after return detected: work
# queued behind a busy unit must own its data. Any sanitizer report fails
# its test.
until_exists build-asan/beside.done
cmake --build build-asan
stage_done "2. sanitizer build, what was left of it"
# shellcheck disable=SC2086
(cd build-asan && ctest --output-on-failure --timeout 900 $jobs)
stage_done "2. sanitizer suite (the fuzz build compiling beside it)"

# 3. The libFuzzer targets (clang), each fuzzed for a short fixed time from
# its seed corpus in fuzz/corpus, one target per core at a time; any crash
# or sanitizer report fails.
until_exists build-fuzz/beside.done
cmake --build build-fuzz --target fuzzers
stage_done "3. fuzz build, what was left of it"
sh scripts/fuzz-run.sh build-fuzz "${FUZZ_SECONDS:-20}"
stage_done "3. fuzz runs"

# 4. The Debian package, made from the programs built in stage 1 and checked:
# its files, lintian, and vimbrola-cli --version from the unpacked package.
sh scripts/check-package.sh build
stage_done "4. package build and checks"
