#include "colour/SpectrumImage.h"

#include <array>

#include <algorithm>

namespace colour {

namespace {

constexpr int kHueBands = 60;
constexpr int kSaturationBands = 30;
constexpr int kBandOrigin = 3;
// The saturation bands share 187 rows, not the 190 of the hue bands.
constexpr int kSaturationSpan = 187;

const gfx::Color kFrame = gfx::rgb(212, 208, 200);
const gfx::Color kFrameLine = gfx::rgb(128, 128, 128);

// The largest band b in 0..bands-1 whose start kBandOrigin + floor(span * b / bands) is <= pos.
int bandAt(int pos, int span, int bands) {
    int b = 0;
    while (b + 1 < bands && kBandOrigin + span * (b + 1) / bands <= pos)
        ++b;
    return b;
}

int hlsChannel(int h, int m1, int m2) {
    if (h < 0)
        h += 240;
    if (h > 240)
        h -= 240;
    if (h < 40)
        return m1 + ((m2 - m1) * h + 20) / 40;
    if (h < 120)
        return m2;
    if (h < 160)
        return m1 + ((m2 - m1) * (160 - h) + 20) / 40;
    return m1;
}

int toByte(int v) {
    return (v * 255 + 120) / 240;
}

bool isBlackMark(int x, int y) {
    return (x == 189 && y >= 178 && y <= 182) || (x >= 181 && x <= 185 && y >= 186 && y <= 188);
}

// Picture index shown at control pixel c of `control` pixels: the pixel the control pixel's
// top-left corner falls in, floor(c * picture / control); clamped.
int pictureIndex(int c, int control, int picture) {
    const long long scaled = static_cast<long long>(c) * picture;
    // Floor, not truncation, so that positions left of the control clamp to 0.
    long long p = scaled >= 0 ? scaled / control : -((-scaled + control - 1) / control);
    return static_cast<int>(std::clamp<long long>(p, 0, picture - 1));
}

std::optional<int> controlIndex(int p, int control, int picture) {
    if (p < 0 || p >= picture)
        return std::nullopt;
    // The first control pixel that reaches p: c * picture >= control * p.
    const long long c = (static_cast<long long>(control) * p + picture - 1) / picture;
    if (c >= control || pictureIndex(static_cast<int>(c), control, picture) != p)
        return std::nullopt;
    return static_cast<int>(c);
}

}  // namespace

gfx::Color hlsToColor(int hue, int lightness, int saturation) {
    const int m2 = (lightness * (240 + saturation) + 120) / 240;
    const int m1 = 2 * lightness - m2;
    return gfx::rgb(toByte(hlsChannel(hue + 80, m1, m2)), toByte(hlsChannel(hue, m1, m2)),
                    toByte(hlsChannel(hue - 80, m1, m2)));
}

gfx::Bitmap spectrumImage() {
    // Bands are looked up once per column and row and each band's colour computed once: the
    // picture is made while the editor window is built, so it counts towards start-up.
    std::array<int, kSpectrumSize> hueBand{}, saturationBand{};
    for (int i = 0; i < kSpectrumSize; ++i) {
        hueBand[static_cast<std::size_t>(i)] = bandAt(i, kSpectrumSize, kHueBands);
        saturationBand[static_cast<std::size_t>(i)] = bandAt(i, kSaturationSpan, kSaturationBands);
    }
    std::array<std::array<gfx::Color, kHueBands>, kSaturationBands> bandColour{};
    for (int j = 0; j < kSaturationBands; ++j)
        for (int k = 0; k < kHueBands; ++k)
            bandColour[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
                hlsToColor(4 * k, 120, 240 - 8 * j);

    gfx::Bitmap picture(kSpectrumSize, kSpectrumSize, kFrame);
    for (int y = 0; y < kSpectrumSize; ++y) {
        const auto& rowColours =
            bandColour[static_cast<std::size_t>(saturationBand[static_cast<std::size_t>(y)])];
        std::uint32_t* row = picture.row(y);
        for (int x = 0; x < kSpectrumSize; ++x) {
            gfx::Color c;
            if (x <= 1 || y <= 1) {
                c = kFrame;
            } else if (x == 2 || y == 2) {
                c = kFrameLine;
            } else if (isBlackMark(x, y)) {
                c = gfx::kBlack;
            } else {
                c = rowColours[static_cast<std::size_t>(hueBand[static_cast<std::size_t>(x)])];
            }
            // Every colour here is a plain one: no system colour to resolve.
            row[x] = gfx::toPixel(c);
        }
    }
    return picture;
}

PicturePoint spectrumPixelAt(int controlX, int controlY, int controlW, int controlH) {
    if (controlW <= 0 || controlH <= 0)
        return {-1, -1};
    return {pictureIndex(controlX, controlW, kSpectrumSize),
            pictureIndex(controlY, controlH, kSpectrumSize)};
}

std::optional<PicturePoint> controlPointShowing(int px, int py, int controlW, int controlH) {
    if (controlW <= 0 || controlH <= 0)
        return std::nullopt;
    const auto cx = controlIndex(px, controlW, kSpectrumSize);
    const auto cy = controlIndex(py, controlH, kSpectrumSize);
    if (!cx || !cy)
        return std::nullopt;
    return PicturePoint{*cx, *cy};
}

}  // namespace colour
