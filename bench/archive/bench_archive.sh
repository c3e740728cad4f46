#!/bin/sh
# Starts a local archive server, runs bench_archive against it and stops it.
#   usage: sh bench/archive/bench_archive.sh [BUILD] [PICTURES] [BYTES]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
dir=$(mktemp -d /tmp/vimbrola-bench-archive.XXXXXX)
trap 'sh "$root/scripts/archive-server.sh" stop "$dir"; rm -rf "$dir"' EXIT
sh "$root/scripts/archive-server.sh" start "$dir"
. "$dir/env"
VIMBROLA_ARCHIVE_SERVER_DIR=$dir "$build/bench/archive/bench_archive" "${2:-100}" "${3:-50000}"
