#pragma once

#include <string>

#include "gfx/Bitmap.h"
#include "tests/formats/TestSupport.h"

namespace formats::test {

inline std::string dataFile(const std::string& relative) {
    return (dataDir() / relative).string();
}

// Empty when `got` has the reference picture's size and colours (alpha ignored), else what
// differs, for the failure message.
inline std::string differenceFrom(const gfx::Bitmap& got, const std::string& reference) {
    Rgba want;
    if (!readPng(dataDir() / reference, want))
        return "cannot read " + reference;
    if (got.width() != want.width || got.height() != want.height) {
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) +
               ", reference " + std::to_string(want.width) + "x" + std::to_string(want.height);
    }
    const Difference d = compare(got, colours(want));
    if (d.pixels == 0)
        return {};
    return std::to_string(d.pixels) + " pixels differ, by up to " + std::to_string(d.maxChannel) +
           ", first at " + d.where;
}

}  // namespace formats::test
