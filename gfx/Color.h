#pragma once

#include <cstdint>

namespace gfx {

// 0x00BBGGRR, red in the low byte. A negative value names a system colour whose index is the
// low byte; it is resolved to RGB when a pen or brush is made, a pixel is set or it is split.
using Color = std::int32_t;

constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) {
    return c & 0xFF;
}
constexpr int greenOf(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(Color c) {
    return (c >> 16) & 0xFF;
}

constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);

// The system colour indices this program names.
enum class SysColor : int {
    Window = 5,
    ButtonFace = 15,
    InfoText = 23,
};

// A reference to system colour `index` (top byte 0xFF, index in the low byte).
constexpr Color systemColor(int index) {
    return static_cast<Color>(0xFF000000u | (index & 0xFF));
}
constexpr Color systemColor(SysColor s) {
    return systemColor(static_cast<int>(s));
}
constexpr bool isSystemColor(Color c) {
    return c < 0;
}

// The current RGB value of system colour `index` (0..30; others give black).
Color sysColorValue(int index);
// Replaces one entry of the table; ui/ refreshes the table from the platform palette at start.
void setSysColorValue(int index, Color rgbValue);
// Puts the classic default values back.
void resetSysColors();

// A plain colour unchanged; a system colour reference as its current RGB value.
Color resolve(Color c);

// Between a Color (0x00BBGGRR) and a screen pixel word (0x00RRGGBB, the 32-bit DIB layout).
constexpr std::uint32_t toPixel(Color c) {
    const auto u = static_cast<std::uint32_t>(c);
    return ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}
constexpr Color fromPixel(std::uint32_t p) {
    return static_cast<Color>(((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu));
}

}  // namespace gfx
