#!/bin/sh
# Starts the program on a virtual X display with simulated units and writes
# a PNG of each tab, and of the window in the middle of its longer runs,
# into a folder, as an operator would see them.
#
#   scripts/screenshots.sh [OUTDIR]
#
# Environment: SCALE (QT_SCALE_FACTOR, default 1), MODEL (simulated unit,
# default zk4500s), VIMBROLA (the program, default build/app/vimbrola).
#
# The pictures, each run with a fresh program folder and settings:
#   unit disk copy-select information live configuration update test
#       every tab, the Disk tab with the picture saved from the Unit tab
#   unit-copy unit-copy-stopped
#       the Unit tab while Copy Sel. saves 300 pictures from a slow unit,
#       then after STOP
#   test-all
#       the Test tab in test mode after Test ALL
#   update-programming update-programmed
#       the Update tab while a ZK4500s programs a newer firmware file, then
#       when it is done
#   two-units two-units-picker
#       a ZK4500s and a QV3 attached: the unit picker, then its open list
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
scale=${SCALE:-1}
model=${MODEL:-zk4500s}
bin=${VIMBROLA:-$root/build/app/vimbrola}

# Xvfb, xdotool, ImageMagick's import and Python (which writes the firmware
# files), from Debian's packages when missing.
missing=""
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick xauth:xauth python3:python3-minimal; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
[ -x "$bin" ] || { echo "no program at $bin: build first" >&2; exit 1; }

mkdir -p "$out"
work=$(mktemp -d)
display=":$((90 + $$ % 100))"
app=""
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 1920x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale"

# A firmware image for a ZK4500s: deterministic bytes naming their version
# ("FWVER=" and four digits near the start), with checksums of four
# hexadecimal digits each, as a real image has them.
firmware() {  # FILE VERSION LENGTH
    python3 - "$1" "$2" "$3" <<'EOF'
import random, sys
path, version, length = sys.argv[1], sys.argv[2], int(sys.argv[3])
def sums(b):
    whole = low = high = 0
    for i in range(0, len(b), 2):
        b0, b1 = b[i], (b[i + 1] if i + 1 < len(b) else 0)
        whole += b0 + 256 * b1
        if i < 49152:
            low += b0 + 256 * b1
        else:
            high += 256 * b0 + b1
    return [s & 0xFFFF for s in (whole, low, high)]
seed = 1
while True:
    rng = random.Random(seed)
    b = bytearray(rng.getrandbits(8) for _ in range(length))
    tag = b"FWVER=" + version.encode()
    b[16:16 + len(tag)] = tag
    if all(s >= 0x1000 for s in sums(b)):
        break
    seed += 1
open(path, "wb").write(b)
EOF
}

# A program folder and settings of its own for each start, so that every
# picture shows a fresh start, with a boot file and a configuration file to
# list and firmware files for the Update tab: one newer than what the
# simulated ZK4500s runs (0220), one older.
run=0
start() {  # program arguments
    run=$((run + 1))
    folder="$work/folder$run"
    mkdir -p "$folder" "$work/config$run"
    : > "$folder/usb_boot_01.bin"
    : > "$folder/Fleet.ZK4"
    firmware "$folder/ZK4500_2_21.bin" 0221 262144
    firmware "$folder/ZK4500_2_10.bin" 0210 65536
    XDG_CONFIG_HOME="$work/config$run" "$bin" --folder "$folder" "$@" >"$work/log$run" 2>&1 &
    app=$!
    # The language dialog comes first: its default button takes English.
    dialog=$(xdotool search --sync --name '^Vimbrola$' | head -n 1)
    sleep 1
    xdotool mousemove --window "$dialog" 5 5 key Return
    main=$(xdotool search --sync --name 'ZK4500S|QV3|USB' | head -n 1)
    sleep 2
    # Window places are given in twips of the window's client area, which
    # is 10935 twips wide at its first size, whatever the font and scale.
    eval "$(xdotool getwindowgeometry --shell "$main")"
}
stop() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
}

shot() {  # WINDOW NAME [SECONDS]
    # The pointer off the window, so that no tooltip covers it.
    xdotool mousemove 1900 1390
    sleep "${3:-2.5}"
    import -window "$1" "$out/$2.png"
    echo "$out/$2.png"
}
px() { echo $(($1 * WIDTH / 10935)); }
click() { xdotool mousemove --window "$main" "$(px "$1")" "$(px "$2")" click 1; sleep "${3:-2.5}"; }
# The mouse wheel over the tab bar steps to the next tab, wherever the
# keyboard focus is.
next_tab() { xdotool mousemove --window "$main" "$(px 150)" "$(px 150)" click 5; }
tab() {  # N: steps from the Unit tab
    for _ in $(seq "$1"); do next_tab; sleep 2.5; done
}

# 1. Every tab. The Unit tab clicked again reads the picture directory; then
# the first picture of the list is fetched and shown with its data.
start --simulate "$model"
click 150 150
click 640 2050
for name in unit disk information live configuration update test; do
    if [ "$name" = disk ]; then
        click 640 2850  # the first saved picture
    fi
    shot "$main" "$name"
    if [ "$name" = disk ]; then
        click 2950 6180  # "Copy Select"
        dialog=$(xdotool search --sync --name 'Select Range' | head -n 1)
        shot "$dialog" copy-select
        xdotool mousemove --window "$dialog" 5 5 key Escape
        sleep 1
    fi
    [ "$name" = test ] || next_tab
done
echo "main window at scale $scale: ${WIDTH}x${HEIGHT}"
stop

# 2. Copy Sel. from a unit that answers slowly and holds 300 pictures: "All"
# selects every row, "Copy Sel." saves them; STOP stands where Copy Sel.
# stood.
start --simulate "$model" --sim-latency 40 --sim-pictures 300
click 150 150 6
click 565 5467       # "All"
click 1870 5950 6    # "Copy Sel."
shot "$main" unit-copy
click 1870 5950 4    # STOP
shot "$main" unit-copy-stopped
stop

# 3. Test mode, typed on the command line of the Test tab, shows the
# engineering controls; then Test ALL runs the tests that need no operator.
start --simulate "$model"
tab 6
click 3127 5947      # the command line
xdotool key ctrl+a type --delay 20 'Rig Setup Go'
xdotool key Return
sleep 1
click 2212 3202 25   # "Test ALL"
shot "$main" test-all
stop

# 4. A ZK4500s numbered from 36000000 on takes firmware 0220 and later:
# "Load Selected" programs the newest file while the unit reports its
# progress slowly enough to be seen.
start --simulate zk4500s --sim-serial 36012345 --sim-flash-step-ms 120
tab 5
sleep 2
click 1117 5047 2    # "Load Selected"
shot "$main" update-programming 0.5
sleep 15
shot "$main" update-programmed
stop

# 5. Two units attached: the picker beside the USB status box names them;
# its list opened shows both.
start --simulate zk4500s,qv3
click 150 150
shot "$main" two-units
xdotool mousemove --window "$main" "$(($(px 9240) - 30))" "$(px 215)" click 1
sleep 1.5
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/two-units-picker.png"
echo "$out/two-units-picker.png"
xdotool key Escape
stop
