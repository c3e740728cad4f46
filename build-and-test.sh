#!/bin/sh
# Installs what is missing, builds everything and runs every test headless.
set -eu
cd "$(dirname "$0")"
sh scripts/install-deps.sh
# Let ccache share objects between checkouts in different folders.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2
