#include "canvas/CellLocator.h"

#include "canvas/Arithmetic.h"

namespace canvas {

void CellLocator::setColumn(core::Value& v) {
    column_ = v;
    core::Value incoming = v;
    updateRow(incoming);
}

void CellLocator::setRow(core::Value& v) {
    row_ = v;
}

void CellLocator::locate(core::Value& v) {
    core::Value incoming = v;
    // Storing a column always brings the row along; a failed column leaves both alone.
    if (divideOperands(mouseX, cellWidth, incoming, column_))
        updateRow(incoming);
    located.fire(v);
}

void CellLocator::updateRow(core::Value& incoming) {
    divideOperands(mouseY, cellHeight, incoming, row_);
}

}  // namespace canvas
