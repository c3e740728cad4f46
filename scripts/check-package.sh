#!/bin/sh
# Builds the Debian package from a Release build in its own folder (default
# build-deb/) and checks it: the files it holds, its control fields, lintian,
# its maintainer scripts where udev is missing, and vimbrola-cli --version
# run from the package unpacked into a scratch root. Any failure ends the
# script with a line starting "check-package: FAIL".
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-deb}

fail() {
    echo "check-package: FAIL: $*" >&2
    exit 1
}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIMBROLA_TESTS=OFF -DVIMBROLA_BENCH=OFF >/dev/null
cmake --build "$dir"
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

# 3. Lintian: errors fail, warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

# 4. The maintainer scripts must not fail where udev is missing (a chroot,
# an image being built): run them with nothing on PATH.
mkdir "$scratch/empty"
for step in "postinst configure" "postrm remove" "postrm purge"; do
    # shellcheck disable=SC2086
    env PATH="$scratch/empty" /bin/sh "$scratch/control/"$step || fail "$step fails without udevadm"
done

# 5. The programs run from the unpacked package, on the system's libraries.
dpkg -x "$deb" "$scratch/root"
out=$(QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/vimbrola-cli" --version) || fail "vimbrola-cli --version exits non-zero"
[ "$out" = "vimbrola-cli $version" ] || fail "vimbrola-cli --version prints \"$out\", not \"vimbrola-cli $version\""
"$scratch/root/usr/bin/vimbrola-cli" --help | grep -q "^usage: vimbrola-cli" || fail "vimbrola-cli --help"
"$scratch/root/usr/bin/vimbrola" --help | grep -q "^usage: vimbrola" || fail "vimbrola --help"

echo "check-package: $deb passed"
