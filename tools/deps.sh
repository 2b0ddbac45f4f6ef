#!/bin/sh
# Installs the Debian 12 packages Vepron builds, tests and benchmarks with. Idempotent: packages
# already present are left alone.
set -eu
packages="cmake ninja-build g++ clang-14 libclang-rt-14-dev clang-format-14 \
qt6-base-dev libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libpng-dev \
imagemagick python3-pil icoutils libgdk-pixbuf2.0-bin dpkg-dev file \
appstream desktop-file-utils \
fusefat dosfstools e2fsprogs \
libxcb1-dev qt6-translations-l10n xvfb openbox xdotool x11-utils qt6ct"
# Debian's package checks, and the MIME tools the desktop's file managers use.
packages="$packages lintian libglib2.0-bin shared-mime-info xdg-utils"
# The screen reader's side of the desktop tests: AT-SPI over a D-Bus session of their own.
packages="$packages at-spi2-core python3-pyatspi dbus-daemon"
# The second window manager of the desktop suite, and setxkbmap for its keyboard layouts.
packages="$packages metacity x11-xkb-utils"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
