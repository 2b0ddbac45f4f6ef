#pragma once

#include "canvas/CellLocator.h"
#include "canvas/CellPainter.h"
#include "canvas/CellSize.h"
#include "canvas/DrawingTools.h"
#include "canvas/GridLines.h"
#include "canvas/ImageRedraw.h"
#include "canvas/PixelStore.h"
#include "canvas/PointPacker.h"
#include "canvas/PressLatch.h"
#include "canvas/UndoStore.h"
#include "core/Link.h"
#include "core/Nodes.h"

namespace canvas {

// The canvas modules and the host's nodes between them. The host owns them all, in its own
// order of creation; the fan-outs need the output counts noted.
struct Modules {
    CellSize& cellSize;
    core::FanOut& gridSteps;  // 2 outputs
    VerticalGridLines& verticals;
    HorizontalGridLines& horizontals;
    CellLocator& locator;
    CellPainter& painter;
    PixelStore& pixelStore;
    core::FanOut& pixelStoredSteps;  // 2
    ImageRedraw& redraw;
    PointPacker& pointPacker;
    DrawingTools& tools;
    UndoStore& undo;
    PressLatch& pressLatch;
    core::FanOut& pressSteps;  // 3
    core::FanOut& moveSteps;   // 3
};

// What the canvas modules are joined to outside canvas/: the canvas control and the X and Y
// fields, the picture panel, the colour picker, the tool image, the line lamp and the status
// formatter.
struct Surroundings {
    core::Source canvasBitmap;
    core::Source canvasWidth;
    core::Source canvasHeight;
    core::Source mouseX;
    core::Source mouseY;
    core::Operation canvasRefresh;
    core::Source columns;  // the X field
    core::Source rows;     // the Y field
    core::Source picture;  // the picture panel's `Picture`
    core::Operation refreshPicture;
    core::Source currentColour;  // the colour picker's `CurrentColour`
    core::Operation setColour;
    core::Operation showToolGlyph;  // the tool image loads the picture it is given
    core::Operation toggleLamp;
    core::Operation located;  // the status formatter
};

// Joins every link of the canvas modules and of the nodes between them, module by module. The
// editor window and the canvas tests both wire the canvas through this one function.
void join(const Modules& m, const Surroundings& outside);

}  // namespace canvas
