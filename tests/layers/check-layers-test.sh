#!/bin/sh
# The layer check against one include at a time, each in a tree of its own: the includes the
# layer table allows pass, every other one fails with the arrow it takes.
set -eu
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
n=0
# file | include line | what the check says, or "ok"
while IFS='|' read -r file include expected; do
    [ -n "$file" ] || continue
    n=$((n + 1))
    tree="$work/$n"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$include" >"$tree/$file"
    status=0
    out=$("$check" "$tree" 2>&1) || status=$?
    if [ "$expected" = ok ]; then
        [ "$status" -eq 0 ] || { echo "FAIL: $file with $include was refused: $out"; failures=$((failures + 1)); }
    else
        if [ "$status" -eq 0 ]; then
            echo "FAIL: $file with $include passed"
            failures=$((failures + 1))
        else
            case $out in
            *"$file:1: $expected"*) ;;
            *) echo "FAIL: $file with $include said: $out"; failures=$((failures + 1)) ;;
            esac
        fi
    fi
done <<'CASES'
canvas/PixelStore.cpp|#include "editor/EditorWindow.h"|canvas may not include "editor/EditorWindow.h"
gfx/Color.cpp|#include "core/Value.h"|gfx may not include "core/Value.h"
core/Value.cpp|#include "gfx/Color.h"|core may not include "gfx/Color.h"
formats/Pcx.cpp|#include "canvas/CellSize.h"|formats may not include "canvas/CellSize.h"
formats/Pcx.cpp|#include "gfx/Dib.h"|ok
formats/Pcx.cpp|#include <QWidget>|formats must build without Qt
colour/ColourStore.cpp|  #  include <QColor>|colour must build without Qt
canvas/CellLocator.cpp|#include "ui/Lamp.h"|canvas may not include "ui/Lamp.h"
canvas/controls/LineLamp.cpp|#include "ui/Lamp.h"|ok
colour/controls/ColourPicker.h|#include "ui/Panel.h"|ok
colour/controls/ColourPicker.h|#include "colour/ColourPickerLogic.h"|ok
canvas/controls/LineLamp.cpp|#include "editor/EditorWindow.h"|canvas-controls may not include "editor/EditorWindow.h"
canvas/PixelStore.cpp|#include "canvas/controls/PicturePanel.h"|canvas may not include "canvas/controls/PicturePanel.h"
colour/Swatch.cpp|#include "canvas/controls/LineLamp.h"|colour may not include "canvas/controls/LineLamp.h"
editor/EditorWindow.h|#include "colour/controls/ColourPicker.h"|ok
ui/Control.cpp|#include <QWidget>|ok
ui/Panel.cpp|#include "ui/internal/QtBridge.h"|ok
tests/ui/ControlsTest.cpp|#include "ui/internal/Mouse.h"|ok
editor/EditorWindow.cpp|#include "ui/internal/QtBridge.h"|editor may not include "ui/internal/QtBridge.h" (inside ui/ only)
colour/controls/ColourPicker.cpp|#include "ui/internal/Font.h"|colour-controls may not include "ui/internal/Font.h" (inside ui/ only)
ui/Form.cpp|#include "editor/EditorWindow.h"|ui may not include "editor/EditorWindow.h"
editor/EditorWindow.cpp|#include "canvas/CellLocator.h"|ok
app/main.cpp|#include "formats/Bmp.h"|app may not include "formats/Bmp.h"
core/Value.cpp|#include "../gfx/Color.h"|includes "../gfx/Color.h", climbing out of its folder
canvas/Arithmetic.cpp|#include "Arithmetic.h"|ok
tests/canvas/WiringTest.cpp|#include "editor/EditorWindow.h"|canvas may not include "editor/EditorWindow.h"
tests/canvas/WiringTest.cpp|#include "tests/canvas/Fakes.h"|ok
tests/gfx/LineTest.cpp|#include <QImage>|gfx must build without Qt
tests/editor/PaintingTest.cpp|#include "tests/support/MouseEvents.h"|ok
fuzz/FuzzBmp.cpp|#include "ui/Form.h"|fuzz may not include "ui/Form.h"
CASES

[ "$failures" -eq 0 ] || exit 1
echo "check-layers: all $n cases as expected"
