#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Answers the current cell as a point Value for the line tool.
class PointPacker : public core::Module {
public:
    PointPacker();

    core::DataLink row;     // data input 0 `Row`
    core::DataLink column;  // data input 1 `Column`

    // Data output 0 `Point`: row x 65536 + (column mod 65536).
    core::Value point() const;
};

}  // namespace canvas
