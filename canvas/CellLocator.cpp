#include "canvas/CellLocator.h"

#include "canvas/Whole.h"

namespace canvas {

CellLocator::CellLocator() {
    ports_.addEventInput("SetColumn", core::bind(*this, &CellLocator::setColumn));
    ports_.addEventInput("SetRow", core::bind(*this, &CellLocator::setRow));
    ports_.addEventInput("Locate", core::bind(*this, &CellLocator::locate));
    ports_.addEventOutput("Located", located);
    ports_.addDataInput("MouseX", mouseX);
    ports_.addDataInput("MouseY", mouseY);
    ports_.addDataInput("CellHeight", cellHeight);
    ports_.addDataInput("CellWidth", cellWidth);
    // Plain lambdas rather than method bindings: the redraw reads these for every cell, and a
    // lambda holding only `this` is called without a method pointer or a heap indirection.
    ports_.addDataOutput("CellWidth", [this] { return cellWidthOutput(); });
    // Several readers in the editor each get an entry of their own.
    for (int i = 0; i < 3; ++i)
        ports_.addDataOutput("Column", [this] { return column_; });
    for (int i = 0; i < 2; ++i)
        ports_.addDataOutput("Row", [this] { return row_; });
}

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
