#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Answers the current cell as a point Value for the line tool.
class PointPacker : public core::Module {
public:
    core::DataInput row{this, 0, "Row"};
    core::DataInput column{this, 1, "Column"};

    // Row x 65536 + (column mod 65536).
    core::Value point() const;
    core::DataOutput pointOut{this, 0, "Point", &PointPacker::point};
};

}  // namespace canvas
