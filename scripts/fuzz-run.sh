#!/bin/sh
# Runs every libFuzzer target of a fuzz build (see fuzz/CMakeLists.txt) on
# its seed corpus in fuzz/corpus/<target>.
#   sh scripts/fuzz-run.sh BUILD_DIR SECONDS
# SECONDS > 0 fuzzes each target that long; 0 only replays the corpus.
# New inputs go to a scratch folder, never into the repository; a crash
# leaves its input there and fails the run.
set -eu
build=$1
seconds=${2:-0}
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vimbrola-fuzz.XXXXXX")
failed=""
for seeds in "$root"/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    exe="$build/fuzz/$target"
    [ -x "$exe" ] || { echo "$target: not built" >&2; failed="$failed $target"; continue; }
    mkdir -p "$scratch/$target"
    if [ "$seconds" -gt 0 ]; then
        set -- -max_total_time="$seconds" "$scratch/$target" "$seeds"
    else
        set -- -runs=0 "$seeds"
    fi
    if "$exe" -artifact_prefix="$scratch/$target/" -print_final_stats=1 "$@" >"$scratch/$target.log" 2>&1; then
        echo "$target: $(grep -E '^stat::number_of_executed_units' "$scratch/$target.log" | awk '{print $2}') runs," \
             "$(grep -E '^stat::new_units_added' "$scratch/$target.log" | awk '{print $2}') new inputs"
    else
        echo "$target: FAILED, see $scratch/$target.log" >&2
        tail -n 30 "$scratch/$target.log" >&2
        failed="$failed $target"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz targets failed:$failed (inputs and logs in $scratch)" >&2
    exit 1
fi
rm -rf "$scratch"
