#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Writes the current colour into the edited picture at the current cell after a cell has been
// painted, then asks for the repaints. Positions outside the picture are not stored.
class PixelStore : public core::Module {
public:
    PixelStore();

    // Event input 0 `Store`.
    void store(core::Value& v);

    // Event output 0 `Stored`: the value that arrived at `Store`, always fired.
    core::EventLink stored;

    core::DataLink picture;  // data input 0 `Picture`
    core::DataLink column;   // data input 1 `Column`
    core::DataLink row;      // data input 2 `Row`
    core::DataLink colour;   // data input 3 `Colour`
};

}  // namespace canvas
