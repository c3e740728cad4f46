#!/bin/sh
# Installs the Debian packages Vimbrola needs to build, run and test, when
# they are missing. Runs apt-get as root, or through sudo.
set -eu
packages="cmake ninja-build g++ pkg-config ccache
qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins libgl1-mesa-dev
libusb-1.0-0-dev
libcurl4-openssl-dev
ceph-mon ceph-osd radosgw ceph-common curl python3 s3cmd
umockdev libumockdev-dev libglib2.0-dev
poppler-utils time
clang libclang-rt-14-dev
dpkg-dev file lintian desktop-file-utils"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
