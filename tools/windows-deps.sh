#!/bin/sh
# Installs what the 64-bit Windows build needs on Debian 12 and prints the folder that holds the
# cross-built static libraries (libjpeg-turbo, libpng, GoogleTest, Qt) on its last line.
#
# Debian ships none of them for mingw, so they are built from Debian's own source packages, of the
# versions the Linux build uses, into a cache outside the clone:
# ${VEPRON_WINDOWS_CACHE:-$XDG_CACHE_HOME/vepron-windows}/<recipe>, where <recipe> is a hash of
# this script, the toolchain file, the compiler and the source versions. A later run with the same
# recipe finds the folder complete and builds nothing. The system's apt lists are never touched:
# the sources come through a deb-src list of our own (APT_CONFIG).
#
# VEPRON_WINDOWS_JOBS sets the parallel compile steps (default: the cores, at most 8).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
log() { echo "windows-deps: $*" >&2; }

# Packages first: the Linux ones (the host Qt tools, the translations, GoogleTest's source and the
# -dev packages whose versions pick the sources), then the cross toolchain, wine and NSIS.
"$root/tools/deps.sh" >&2
packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev \
nasm wine wine64 fonts-wine nsis zip unzip binutils-mingw-w64-x86-64 qt6-base-dev-tools \
qt6-translations-l10n googletest dpkg-dev"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing >&2
fi

version() { dpkg-query -W -f='${source:Version}' "$1"; }
jpeg_version=$(version libjpeg62-turbo-dev)
png_version=$(version libpng-dev)
qt_version=$(version qt6-base-dev-tools)
gtest_version=$(version googletest)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
recipe=$( (cat "$0" "$root/cmake/mingw-w64-x86_64.cmake"
    echo "$jpeg_version $png_version $qt_version $gtest_version $compiler") | sha256sum | cut -c1-16)
cache=${VEPRON_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vepron-windows}
prefix=$cache/$recipe
if [ -f "$prefix/complete" ]; then
    log "cached: $prefix"
    echo "$prefix"
    exit 0
fi

jobs=${VEPRON_WINDOWS_JOBS:-$(nproc)}
[ "$jobs" -le 8 ] || jobs=8
work=$cache/work-$recipe
rm -rf "$prefix" "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/parts" "$work/src"

# The deb-src list names the mirror the system already uses for Debian, release suite only: the
# security suite has no sources there.
. /etc/os-release
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$VERSION_CODENAME" '
    /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) { print uri; exit } }')
if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk -v suite="$VERSION_CODENAME" '
        $1 == "deb" { n = 2; if ($2 ~ /^\[/) while ($n !~ /\]$/) n++; if ($2 ~ /^\[/) n++; if ($(n + 1) == suite) { print $n; exit } }')
fi
[ -n "$mirror" ] || { log "no Debian mirror for $VERSION_CODENAME in the apt sources"; exit 1; }
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $VERSION_CODENAME main" \
    >"$work/apt/sources.list"
cat >"$work/apt/apt.conf" <<EOF
Dir::Etc::sourcelist "$work/apt/sources.list";
Dir::Etc::sourceparts "$work/apt/parts";
Dir::State::lists "$work/apt/lists";
Dir::Cache "$work/apt";
Dir::Cache::archives "$work/apt/archives";
Acquire::Languages "none";
APT::Get::Only-Source "true";
EOF
export APT_CONFIG="$work/apt/apt.conf"
log "fetching sources: libjpeg-turbo $jpeg_version, libpng1.6 $png_version, qt6-base $qt_version"
apt-get update -q >&2
# The release suite may hold an older revision than the installed one (a security update): then
# its own version is taken.
fetch() {
    (cd "$work/src" && { apt-get source -q --download-only "$1=$2" >&2 2>/dev/null ||
        apt-get source -q --download-only "$1" >&2; })
    fetched="$fetched $(cd "$work/src" && ls "$1"_*.dsc)"
}
fetched=""
fetch libjpeg-turbo "$jpeg_version"
fetch libpng1.6 "$png_version"
fetch qt6-base "$qt_version"
for dsc in "$work"/src/*.dsc; do
    (cd "$work/src" && dpkg-source -q --no-check -x "$dsc" >&2)
done
unset APT_CONFIG

toolchain="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64.cmake -DVEPRON_WINDOWS_PREFIX=$prefix"
common="-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$prefix $toolchain"
build() { # name source-dir cmake-options...
    name=$1 dir=$2
    shift 2
    log "building $name"
    # shellcheck disable=SC2086
    cmake -S "$dir" -B "$work/build-$name" $common "$@" >"$work/$name.log" 2>&1 &&
        nice -n 15 cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
        { tail -40 "$work/$name.log" >&2; log "$name failed, log: $work/$name.log"; exit 1; }
}
source_dir() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -1; }

build jpeg "$(source_dir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm
build png "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build gtest /usr/src/googletest -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON
# Qt: Core, Gui, Widgets and Test, static, with the host tools of the same version from
# qt6-base-dev-tools. Tablet events are off (Debian's source drops wintab); Direct 2D stays on, as
# the windows platform plugin takes its DirectWrite font database from it; FreeType serves the
# offscreen platform the tests use; the ICO plugin lets tests read icons back through Qt.
build qt "$(source_dir qt6-base)" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF \
    -DFEATURE_ico=ON -DFEATURE_system_zlib=ON -DFEATURE_system_png=ON -DFEATURE_system_jpeg=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_testlib_selfcover=OFF

# Licence texts for the package, beside the libraries they cover.
mkdir -p "$prefix/licences"
cp "$(source_dir libjpeg-turbo)/LICENSE.md" "$prefix/licences/libjpeg-turbo.txt"
cp "$(source_dir libpng1.6)/LICENSE" "$prefix/licences/libpng.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licences/zlib.txt"
cp "$(source_dir qt6-base)/LICENSES/LGPL-3.0-only.txt" "$prefix/licences/qt-lgpl-3.0.txt"
cp "$(source_dir qt6-base)/LICENSES/GPL-3.0-only.txt" "$prefix/licences/qt-gpl-3.0.txt"
echo "sources:$fetched googletest $gtest_version; $compiler" >"$prefix/versions"
touch "$prefix/complete"
rm -rf "$work"
log "built: $prefix"
echo "$prefix"
