#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Bitmap.h"
#include "tests/support/TempDir.h"

namespace formats::test {

// The folder of copied corpus files and other fixed inputs.
std::filesystem::path dataDir();

// Every file below the data folder whose extension is one of `extensions`, as a path relative
// to that folder; a table test checks that its rows name exactly these.
std::set<std::string> dataFiles(std::initializer_list<std::string_view> extensions);

using testing_support::TempDir;

// An 8-bit RGBA picture, rows top-down.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* at(int x, int y) const {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Decodes a PNG file with libpng's simplified interface; false when it cannot.
bool readPng(const std::filesystem::path& path, Rgba& out);

// The picture composited over `background`, rounded as (c * a + b * (255 - a) + 127) / 255.
gfx::Bitmap compositeOver(const Rgba& picture, gfx::Color background);

// The colours of the picture, its alpha ignored.
gfx::Bitmap colours(const Rgba& picture);

// Largest channel difference between two pictures of equal size, and the number of pixels that
// differ; the first differing position is reported in `where`.
struct Difference {
    int maxChannel = 0;
    int pixels = 0;
    std::string where;
};
Difference compare(const gfx::Bitmap& a, const gfx::Bitmap& b);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// The saved icon at `path` (its largest image) drawn over white, or an empty picture.
gfx::Bitmap savedIcon(const std::filesystem::path& path);

// The names in a folder, as UTF-8.
std::set<std::string> fileNames(const std::filesystem::path& folder);

}  // namespace formats::test
