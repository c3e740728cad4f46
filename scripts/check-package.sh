#!/bin/sh
# Builds the Debian package from an optimised build (default build/, the
# test command's and the run command's folder, whose programs are reused) and
# checks it: the files it holds, its control fields, lintian,
# its maintainer scripts where udev is missing, and vimbrola-cli --version
# run from the package unpacked into a scratch root. Any failure ends the
# script with a line starting "check-package: FAIL".
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}

fail() {
    echo "check-package: FAIL: $*" >&2
    exit 1
}

# A folder made for the package alone skips the tests and benchmarks; a
# folder that has them keeps them (only its build type is set).
if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBROLA_TESTS=OFF -DVIMBROLA_BENCH=OFF >/dev/null
fi
# Only the packaged programs and documents are (re)built here.
cmake --build "$dir" --target vimbrola vimbrola-cli vimbrola_package_docs
rm -f "$dir"/vimbrola_*.deb
(cd "$dir" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
deb="$dir/vimbrola_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "$deb was not made (made: $(ls "$dir"/*.deb 2>/dev/null || echo nothing))"
echo "check-package: $deb"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vimbrola-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# 1. The files, at the paths the install rules give them.
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/files"
for f in \
    ./usr/bin/vimbrola \
    ./usr/bin/vimbrola-cli \
    ./usr/share/applications/vimbrola.desktop \
    ./usr/share/icons/hicolor/scalable/apps/vimbrola.svg \
    ./usr/lib/udev/rules.d/60-vimbrola.rules \
    ./usr/share/doc/vimbrola/copyright \
    ./usr/share/doc/vimbrola/changelog.gz \
    ./usr/share/man/man1/vimbrola.1.gz \
    ./usr/share/man/man1/vimbrola-cli.1.gz; do
    grep -qxF "$f" "$scratch/files" || fail "$f is missing from the package"
done

# 2. Control fields: the version, the libraries found by dpkg-shlibdeps,
# the maintainer scripts.
[ "$(dpkg-deb -f "$deb" Package)" = vimbrola ] || fail "package name is not vimbrola"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description field"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqt6gui6 libusb-1.0-0; do
    echo "$depends" | grep -qwF "$lib" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst postrm; do
    [ -x "$scratch/control/$script" ] || fail "no executable $script"
done

# 3. Lintian: errors fail, warnings are shown. The programs are linked with
# full hardening and stripped as Debian strips: its informational tags for
# those fail too.
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 \
    || { cat "$scratch/lintian"; fail "lintian reports errors"; }
cat "$scratch/lintian"
for tag in hardening-no-bindnow hardening-no-relro binary-has-unneeded-section; do
    if grep -q "$tag" "$scratch/lintian"; then
        fail "lintian: $tag"
    fi
done

# 4. The maintainer scripts must not fail where udev is missing (a chroot,
# an image being built): run them with nothing on PATH.
mkdir "$scratch/empty"
for step in "postinst configure" "postrm remove" "postrm purge"; do
    # shellcheck disable=SC2086
    env PATH="$scratch/empty" /bin/sh "$scratch/control/"$step || fail "$step fails without udevadm"
done

# 5. The programs run from the unpacked package, on the system's libraries.
dpkg -x "$deb" "$scratch/root"
# The desktop entry as the menus read it: no errors and no hints (one main
# category).
if command -v desktop-file-validate >/dev/null 2>&1; then
    hints=$(desktop-file-validate "$scratch/root/usr/share/applications/vimbrola.desktop" 2>&1) \
        || fail "desktop-file-validate: $hints"
    [ -z "$hints" ] || fail "desktop-file-validate: $hints"
fi
out=$(QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/vimbrola-cli" --version) || fail "vimbrola-cli --version exits non-zero"
[ "$out" = "vimbrola-cli $version" ] || fail "vimbrola-cli --version prints \"$out\", not \"vimbrola-cli $version\""
"$scratch/root/usr/bin/vimbrola-cli" --help | grep -q "^usage: vimbrola-cli" || fail "vimbrola-cli --help"
# The window program answers these without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/vimbrola" --help | grep -q "^usage: vimbrola" \
    || fail "vimbrola --help"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/vimbrola" --version) \
    || fail "vimbrola --version exits non-zero"
[ "$out" = "vimbrola $version" ] || fail "vimbrola --version prints \"$out\", not \"vimbrola $version\""

echo "check-package: $deb passed"
