/*
 * Connects the canvas modules to one another and to what lies outside them. Mouse events enter
 * through two fan-outs: a press locates the cell, saves for undo and flips the latch; a move
 * locates the cell, lets the latch repeat the stroke and then reaches the tools. Strokes and
 * redraws both end in the painter, whose event goes on to the pixel store and from there to the
 * canvas and the picture panel.
 */
#include "canvas/Wiring.h"

namespace canvas {

void join(const Modules& m, const Surroundings& outside) {
    // One source for each cell dimension, shared by the grid, the locator and the painter's box so
    // that they agree on the cell size.
    const core::Source& cellWidth = m.cellSize.cellWidthOut;
    const core::Source& cellHeight = m.cellSize.cellHeightOut;

    m.cellSize.computed.connect(m.gridSteps.input());
    m.cellSize.canvasWidth.connect(outside.canvasWidth);
    m.cellSize.canvasHeight.connect(outside.canvasHeight);
    m.cellSize.columns.connect(outside.columns);
    m.cellSize.rows.connect(outside.rows);

    m.gridSteps.output(1).connect(m.verticals.drawIn);
    m.gridSteps.output(2).connect(m.horizontals.drawIn);

    m.verticals.lineDrawn.connect(outside.canvasRefresh);
    m.verticals.target.connect(outside.canvasBitmap);
    // Vertical lines are spaced along the width and run down the height, so a 400 by 300 canvas
    // gives limit 400 and length 300; the horizontal lines swap the two.
    m.verticals.limit.connect(outside.canvasWidth);
    m.verticals.length.connect(outside.canvasHeight);
    m.verticals.step.connect(cellWidth);

    m.horizontals.lineDrawn.connect(outside.canvasRefresh);
    m.horizontals.target.connect(outside.canvasBitmap);
    m.horizontals.limit.connect(outside.canvasHeight);
    m.horizontals.length.connect(outside.canvasWidth);
    m.horizontals.step.connect(cellHeight);

    m.locator.located.connect(outside.located);
    m.locator.mouseX.connect(outside.mouseX);
    m.locator.mouseY.connect(outside.mouseY);
    m.locator.cellHeight.connect(cellHeight);
    m.locator.cellWidth.connect(cellWidth);

    // The pixel store is started by the painter and reads the same column, row and colour, so both
    // act on the same cell.
    m.painter.painted.connect(m.pixelStore.storeIn);
    m.painter.target.connect(outside.canvasBitmap);
    m.painter.fillColour.connect(outside.currentColour);
    m.painter.column.connect(m.locator.columnOut2);
    m.painter.cellWidth.connect(m.locator.cellWidthOut);
    m.painter.row.connect(m.locator.rowOut5);
    m.painter.cellHeight.connect(cellHeight);
    m.painter.boxWidth.connect(cellWidth);
    m.painter.boxHeight.connect(cellHeight);

    m.pixelStore.stored.connect(m.pixelStoredSteps.input());
    m.pixelStore.picture.connect(outside.picture);
    m.pixelStore.column.connect(m.locator.columnOut2);
    m.pixelStore.row.connect(m.locator.rowOut5);
    m.pixelStore.colour.connect(outside.currentColour);

    m.pixelStoredSteps.output(1).connect(outside.canvasRefresh);
    m.pixelStoredSteps.output(2).connect(outside.refreshPicture);

    // Redraw works through the same current colour and locator that the painter and the pixel
    // store read, not through a private set of its own.
    m.redraw.colourChange.connect(outside.setColour);
    m.redraw.paintCell.connect(m.painter.paintIn);
    m.redraw.setColumn.connect(m.locator.setColumnIn);
    m.redraw.setRow.connect(m.locator.setRowIn);
    m.redraw.columns.connect(outside.columns);
    m.redraw.rows.connect(outside.rows);
    m.redraw.picture.connect(outside.picture);
    m.redraw.currentColour.connect(outside.currentColour);

    m.pointPacker.row.connect(m.locator.rowOut5);
    m.pointPacker.column.connect(m.locator.columnOut1);

    m.tools.toolGlyph.connect(outside.showToolGlyph);
    m.tools.paintCell.connect(m.painter.paintIn);
    m.tools.pictureChanged.connect(m.redraw.redrawIn);
    // A line saves through saveIn whatever the tool value is; a press goes through pressIn, which
    // checks it.
    m.tools.beforeLine.connect(m.undo.saveIn);
    m.tools.lampToggle.connect(outside.toggleLamp);
    m.tools.picture.connect(outside.picture);
    m.tools.point.connect(m.pointPacker.pointOut);
    m.tools.lineColour.connect(outside.currentColour);

    m.undo.panelRefresh.connect(outside.refreshPicture);
    m.undo.gridRedraw.connect(m.redraw.redrawIn);
    m.undo.picture.connect(outside.picture);
    m.undo.tool.connect(m.tools.toolOut);

    // A press first locates its own cell: after a redraw or a dialog closing over the canvas the
    // last move's cell is far from the mouse.
    m.pressSteps.output(1).connect(m.locator.locateIn);
    // The save has to come before the latch flips: flipping it on starts a stroke, and the backup
    // would already hold the first painted cell.
    m.pressSteps.output(2).connect(m.undo.pressIn);
    m.pressSteps.output(3).connect(m.pressLatch.toggleIn);
    m.moveSteps.output(1).connect(m.locator.locateIn);
    // Locating comes before this, so the repeated stroke lands in the cell now under the mouse.
    m.moveSteps.output(2).connect(m.pressLatch.resendIn);
    m.moveSteps.output(3).connect(m.tools.mouseMoveIn);
    m.pressLatch.on.connect(m.tools.strokeIn);
}

}  // namespace canvas
