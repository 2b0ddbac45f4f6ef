#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Writes the current colour into the edited picture at the current cell after a cell has been
// painted, then asks for the repaints. Positions outside the picture are not stored.
class PixelStore : public core::Module {
public:
    void store(core::Value& v);
    core::EventInput storeIn{this, 0, "Store", &PixelStore::store};

    // The value that arrived at `Store`, always fired.
    core::EventOutput stored{this, 0, "Stored"};

    core::DataInput picture{this, 0, "Picture"};
    core::DataInput column{this, 1, "Column"};
    core::DataInput row{this, 2, "Row"};
    core::DataInput colour{this, 3, "Colour"};
};

}  // namespace canvas
