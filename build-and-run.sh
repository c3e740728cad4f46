#!/bin/sh
# Installs what is missing, builds, and starts the Vimbrola workstation with
# the arguments given, for example: ./build-and-run.sh --simulate zk4500s
set -eu
cd "$(dirname "$0")"
sh scripts/install-deps.sh
# The same folder and build type as ./build-and-test.sh: neither undoes the
# other's build, and each builds only what the other has not.
here=$(pwd)
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
export CCACHE_DEPEND=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vimbrola vimbrola-cli
exec ./build/app/vimbrola "$@"
