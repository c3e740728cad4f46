#!/bin/sh
# Starts the program on a virtual X display with a simulated unit and writes
# a PNG of each tab into a folder, as an operator would see them.
#
#   scripts/screenshots.sh [OUTDIR]
#
# Environment: SCALE (QT_SCALE_FACTOR, default 1), MODEL (simulated unit,
# default zk4500s), VIMBROLA (the program, default build/app/vimbrola).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
scale=${SCALE:-1}
model=${MODEL:-zk4500s}
bin=${VIMBROLA:-$root/build/app/vimbrola}

# Xvfb, xdotool and ImageMagick's import, from Debian's packages when missing.
missing=""
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick xauth:xauth; do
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

# A program folder and settings of its own, so that the pictures show a
# fresh start, with a boot file and a configuration file to list.
mkdir -p "$work/folder" "$work/config"
: > "$work/folder/usb_boot_01.bin"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale"
"$bin" --simulate "$model" --folder "$work/folder" >"$work/log" 2>&1 &
app=$!

# The language dialog comes first: its default button takes English.
dialog=$(xdotool search --sync --name '^Vimbrola$' | head -n 1)
sleep 1
xdotool mousemove --window "$dialog" 5 5 key Return
main=$(xdotool search --sync --name 'ZK4500S|QV3|USB' | head -n 1)
sleep 2

shot() {
    # The pointer off the window, so that no tooltip covers it.
    xdotool mousemove 1900 1390
    sleep 2.5
    import -window "$1" "$out/$2.png"
    echo "$out/$2.png"
}

# Window places are given in twips of the window's client area, which is
# 10935 twips wide at its first size, whatever the font and scale.
eval "$(xdotool getwindowgeometry --shell "$main")"
px() { echo $(($1 * WIDTH / 10935)); }
click() { xdotool mousemove --window "$main" "$(px "$1")" "$(px "$2")" click 1; sleep 2.5; }

# The Unit tab clicked again reads the picture directory; then the first
# picture of the list is fetched and shown with its data.
click 150 150
click 640 2050
# The mouse wheel over the tab bar steps to the next tab, wherever the
# keyboard focus is.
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
    xdotool mousemove --window "$main" "$(px 150)" "$(px 150)" click 5
done
echo "main window at scale $scale: ${WIDTH}x${HEIGHT}"
