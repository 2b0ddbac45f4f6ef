#!/bin/sh
# The Windows packages of a Windows build folder (default build-windows): a portable zip with
# vepron.exe and the licence texts, and an installer made with NSIS. Prints the two files.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-windows}" && pwd)
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
prefix=$(cached VEPRON_WINDOWS_PREFIX)
version=$(cached CMAKE_PROJECT_VERSION)
name=vepron-$version-win64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage"

x86_64-w64-mingw32-strip -o "$stage/vepron.exe" "$build/app/vepron.exe"
# Static through and through: every DLL the program imports is one of Windows's own, which wine
# keeps in the system folder of its prefix, or one of its API sets ("api-ms-win-...", names the
# system resolves to its own DLLs).
system32=$build/wine/drive_c/windows/system32
for dll in $(x86_64-w64-mingw32-objdump -p "$stage/vepron.exe" | awk '/DLL Name:/ { print tolower($3) }'); do
    if [ ! -e "$system32/$dll" ] && [ "${dll#api-ms-win-}" = "$dll" ]; then
        echo "windows-package: vepron.exe needs $dll, which is no DLL of the system" >&2
        exit 1
    fi
done

cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$prefix"/licences/*.txt "$stage/"
# Debian's record of libjpeg-turbo's licences holds the IJG's terms in full.
cp /usr/share/doc/libjpeg62-turbo/copyright "$stage/libjpeg-turbo-copyright.txt"
cp "$root/data/windows/RELINKING.txt" "$stage/RELINKING.txt"
(cd "$build/package" && zip -q -r "$build/$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUT="$build/vepron-$version-setup.exe" \
    "$root/data/windows/vepron.nsi" >&2
echo "$build/$name.zip"
echo "$build/vepron-$version-setup.exe"
