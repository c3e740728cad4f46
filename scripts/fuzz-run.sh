#!/bin/sh
# Runs every libFuzzer target of a fuzz build (see fuzz/CMakeLists.txt) on
# its seed corpus in fuzz/corpus/<target>.
#   sh scripts/fuzz-run.sh BUILD_DIR SECONDS
# SECONDS > 0 fuzzes each target that long; 0 only replays the corpus.
# New inputs go to a scratch folder, never into the repository; a crash
# leaves its input there and fails the run. FUZZ_JOBS targets run at once
# (one per core by default): each runs on one core for its fixed time.
set -eu
build=$1
seconds=${2:-0}
jobs=${FUZZ_JOBS:-$(nproc)}
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vimbrola-fuzz.XXXXXX")

# One target; its verdict goes to $scratch/<target>.verdict.
run_target() {
    target=$1
    seeds=$2
    exe="$build/fuzz/$target"
    if [ ! -x "$exe" ]; then
        echo "$target: not built" >"$scratch/$target.verdict"
        return
    fi
    mkdir -p "$scratch/$target"
    if [ "$seconds" -gt 0 ]; then
        set -- -max_total_time="$seconds" "$scratch/$target" "$seeds"
    else
        set -- -runs=0 "$seeds"
    fi
    if "$exe" -artifact_prefix="$scratch/$target/" -print_final_stats=1 "$@" >"$scratch/$target.log" 2>&1; then
        runs=$(grep -E '^stat::number_of_executed_units' "$scratch/$target.log" | awk '{print $2}')
        new=$(grep -E '^stat::new_units_added' "$scratch/$target.log" | awk '{print $2}')
        if [ "$seconds" -gt 0 ]; then
            echo "ok $target: $runs runs ($((runs / seconds)) per second), $new new inputs" >"$scratch/$target.verdict"
        else
            echo "ok $target: $runs inputs replayed" >"$scratch/$target.verdict"
        fi
    else
        echo "$target: FAILED, see $scratch/$target.log" >"$scratch/$target.verdict"
    fi
}

running=0
for seeds in "$root"/fuzz/corpus/*/; do
    run_target "$(basename "$seeds")" "$seeds" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait

failed=""
for seeds in "$root"/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    verdict=$(cat "$scratch/$target.verdict")
    case "$verdict" in
    "ok "*) echo "${verdict#ok }" ;;
    *)
        echo "$verdict" >&2
        [ -f "$scratch/$target.log" ] && tail -n 30 "$scratch/$target.log" >&2
        failed="$failed $target"
        ;;
    esac
done
if [ -n "$failed" ]; then
    echo "fuzz targets failed:$failed (inputs and logs in $scratch)" >&2
    exit 1
fi
rm -rf "$scratch"
