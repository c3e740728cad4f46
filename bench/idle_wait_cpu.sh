#!/bin/sh
# CPU time of a command whose reply takes two seconds: the wait must sleep in
# the event loop, not spin. Prints wall, user and system seconds.
# usage: bench/idle_wait_cpu.sh BUILD_DIR
set -eu
build=${1:-build}
folder=$(mktemp -d)
for i in 1 2 3; do
    /usr/bin/time -f "wall %e s  user %U s  sys %S s" \
        "$build/cli/vimbrola-cli" --folder "$folder" --simulate zk4500s --sim-latency 2000 send C:20 >/dev/null
done
rm -rf "$folder"
