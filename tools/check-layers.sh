#!/bin/sh
# Checks the include rules of the layer table in docs/ARCHITECTURE.md over the whole tree: a file includes
# headers of its own folder and of the layers its layer may use, never one above it; no header
# climbs out of its folder with ".."; no Qt header below ui/, and ui/internal/ (the headers
# that show Qt types) only inside ui/. Prints every breach and fails if
# there is one. The build enforces the same arrows through the include roots of the libraries;
# this check also covers the tests and says which arrow a breach takes.
#
# Usage: tools/check-layers.sh [TREE]  checks the repository's tracked files, or every file of
# TREE (a folder laid out like the repository, as the check's own test builds one).
set -eu
if [ $# -gt 0 ]; then
    cd "$1"
    files=$(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inl' \) | sed 's|^\./||' | sort)
else
    cd "$(dirname "$0")/.."
    files=$(git ls-files '*.h' '*.cpp' '*.inl')
fi
files=$(echo "$files" | grep -v '^tests/data/' || true)

# The layer of a file or include: its folder; the controls/ subfolder of canvas/ and colour/,
# the parts that host controls of their own, is a layer of its own above ui/.
layer_of() {
    case $1 in
    */controls/*) echo "${1%%/*}-controls" ;;
    *) echo "${1%%/*}" ;;
    esac
}

# What a layer may include besides itself: the arrows of the layer table.
uses() {
    case $1 in
    core | gfx | resources) echo "" ;;
    formats) echo "gfx core" ;;
    ui) echo "gfx core resources" ;;
    canvas | colour) echo "gfx core" ;;
    canvas-controls) echo "canvas ui gfx core" ;;
    colour-controls) echo "colour ui gfx core" ;;
    editor) echo "canvas-controls colour-controls canvas colour formats ui gfx core resources" ;;
    app) echo "editor ui core" ;;
    fuzz) echo "formats gfx core testing" ;;
    testing) echo "formats gfx core" ;;
    *) echo "-" ;;
    esac
}

# Layers that must build without Qt.
qt_free="core gfx formats resources canvas colour testing fuzz"

failed=0

for file in $files; do
    folder=${file%%/*}
    # tests/<layer>/ keeps the rules of <layer>, and may use the shared test support and the
    # crafted files of testing/.
    layer=$folder
    extra=""
    case $file in
    tests/*/*)
        sub=${file#tests/}
        layer=$(layer_of "$sub")
        extra="tests/${sub%%/*} tests/support testing"
        ;;
    tests/*) layer=tests ;;
    *) layer=$(layer_of "$file") ;;
    esac
    allowed=$(uses "$layer")
    [ "$allowed" = "-" ] && continue

    # Each breach is told on stderr and counted as one line on stdout.
    breaches=$(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
        number=${line%%:*}
        target=$(echo "$line" | sed -n 's/.*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p')
        where="$file:$number"
        case $target in
        *..*)
            echo "$where: includes \"$target\", climbing out of its folder" >&2
            echo x
            continue
            ;;
        esac
        case $line in
        *'<Q'*)
            for q in $qt_free; do
                if [ "$layer" = "$q" ]; then
                    echo "$where: $q must build without Qt but includes <$target>" >&2
                    echo x
                fi
            done
            continue
            ;;
        *'<'*) continue ;;
        esac
        # A name without a folder is a header beside the file.
        case $target in */*) ;; *) continue ;; esac
        # ui/internal/ shows Qt types; only ui/ and its tests may see them.
        case $target in
        ui/internal/*)
            case $layer in
            ui) ;;
            *)
                echo "$where: $layer may not include \"$target\" (inside ui/ only)" >&2
                echo x
                ;;
            esac
            continue
            ;;
        esac
        to=$(layer_of "$target")
        case " $layer $allowed $extra " in
        *" $to "*) ;;
        *" ${target%/*} "*) ;;
        *)
            echo "$where: $layer may not include \"$target\" ($layer uses: ${allowed:-nothing})" >&2
            echo x
            ;;
        esac
    done)
    [ -z "$breaches" ] || failed=1
done

if [ "$failed" -ne 0 ]; then
    echo "check-layers: includes break the layer table in docs/ARCHITECTURE.md" >&2
    exit 1
fi
echo "check-layers: every include follows the layer table"
