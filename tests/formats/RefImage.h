#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Dib.h"

namespace formats::test {

// A reference decode read from a PNG: 8-bit RGBA, rows top-down.
struct RefImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t alpha(int x, int y) const { return rgba[4 * (y * width + x) + 3]; }
    // 0x00BBGGRR, like gfx::Color.
    gfx::Color color(int x, int y) const {
        const std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * width + x)];
        return gfx::rgb(p[0], p[1], p[2]);
    }
};

std::optional<RefImage> loadRefPng(const std::string& path);

// The folder holding the copied test pictures.
std::string dataPath(const std::string& relative);

// Empty when every pixel's RGB matches, else the first difference and the count, for a
// readable failure message. Sizes must agree.
std::string compareRgb(const gfx::Bitmap& got, const RefImage& want);

}  // namespace formats::test
