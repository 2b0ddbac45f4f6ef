/*
 * Gives the format tests their reference pictures and ways to measure results against them. A PNG
 * is decoded to RGBA bytes, which become a bitmap either blended over a background or with alpha
 * ignored, and compare then reports how far two bitmaps differ. Other helpers list sample files,
 * read raw bytes and load a saved icon as a bitmap. Nothing is kept between calls, and read
 * failures come back as false or an empty result, so the caller has to check.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Utf8Path.h"
#include "formats/Icon.h"

namespace formats::test {

std::filesystem::path dataDir() {
    return VEPRON_TEST_DATA;
}

// Extensions are matched exactly, with their dot and in the same case: ".ico" does not find
// "A.ICO". Names are relative to the data folder and use forward slashes on every platform.
std::set<std::string> dataFiles(std::initializer_list<std::string_view> extensions) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir())) {
        const std::string ext = entry.path().extension().string();
        for (std::string_view wanted : extensions)
            if (ext == wanted)
                files.insert(std::filesystem::relative(entry.path(), dataDir()).generic_string());
    }
    return files;
}

// Use out only after true: if the pixels fail to decode, its bytes are already resized while width
// and height keep their old values.
bool readPng(const std::filesystem::path& path, Rgba& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str()))
        return false;
    // The format has to be set before the buffer is sized, since PNG_IMAGE_SIZE works from it:
    // RGBA takes 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    out.bytes.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

gfx::Bitmap compositeOver(const Rgba& picture, gfx::Color background) {
    gfx::Bitmap out(picture.width, picture.height, background);
    const int bg[3] = {gfx::redOf(background), gfx::greenOf(background), gfx::blueOf(background)};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            int c[3];
            // Adding 127 before dividing rounds to the nearest value: 150 at alpha 100 over 0 is
            // 15000 / 255 = 58.8, giving 59. Alpha 255 keeps the picture's value and alpha 0 the
            // background's.
            for (int i = 0; i < 3; ++i)
                c[i] = (p[i] * p[3] + bg[i] * (255 - p[3]) + 127) / 255;
            out.setPixel(x, y, gfx::rgb(c[0], c[1], c[2]));
        }
    return out;
}

// Alpha is ignored, so a fully transparent pixel shows whatever colour is stored under it.
gfx::Bitmap colours(const Rgba& picture) {
    gfx::Bitmap out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            out.setPixel(x, y, gfx::rgb(p[0], p[1], p[2]));
        }
    return out;
}

// The loops follow the size of a alone, so both bitmaps must have the same size, which the caller
// checks first.
Difference compare(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const gfx::Color p = a.pixel(x, y), q = b.pixel(x, y);
            const int m = std::max({std::abs(gfx::redOf(p) - gfx::redOf(q)),
                                    std::abs(gfx::greenOf(p) - gfx::greenOf(q)),
                                    std::abs(gfx::blueOf(p) - gfx::blueOf(q))});
            if (m == 0)
                continue;
            // The old count is tested, so only the first differing pixel, going row by row from
            // the top, is described.
            if (d.pixels++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %06X vs %06X", x, y,
                              static_cast<unsigned>(p), static_cast<unsigned>(q));
                d.where = text;
            }
            d.maxChannel = std::max(d.maxChannel, m);
        }
    return d;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Transparency is flattened onto white, so expected pictures must be made over white too. An
// unreadable file gives a default bitmap, left for the caller's comparison to catch.
gfx::Bitmap savedIcon(const std::filesystem::path& path) {
    Icon icon;
    icon.setSize(256);
    if (!ReadIconFromFile(icon, core::utf8String(path)))
        return {};
    return IconToBitmap(icon, gfx::kWhite);
}

// Lists subfolders too but does not enter them. Names are UTF-8, so they compare directly with
// literals in the tests.
std::set<std::string> fileNames(const std::filesystem::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out.insert(core::utf8String(entry.path().filename()));
    return out;
}

}  // namespace formats::test
