#pragma once

#include <optional>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace colour {

// The spectrum picture is square.
constexpr int kSpectrumSize = 190;

// The 190 x 190 spectrum: a two-pixel light grey frame and a one-pixel dark grey line at the
// top and left, then 60 hue bands across and 30 saturation bands down at lightness 120, with
// 20 black pixels near the lower right corner.
gfx::Bitmap spectrumImage();

// HLS on a 0..240 scale to a Color, every division truncating.
gfx::Color hlsToColor(int hue, int lightness, int saturation);

struct PicturePoint {
    int x = 0;
    int y = 0;
    bool operator==(const PicturePoint&) const = default;
};

// The picture pixel shown under control pixel (controlX, controlY) when the whole picture is
// stretched to fill a controlW x controlH control: the pixel its top-left corner falls in,
// floor(c * picture / control), clamped to the picture. A control with no area shows
// nothing and answers (-1, -1), which a reader treats as outside the picture.
PicturePoint spectrumPixelAt(int controlX, int controlY, int controlW, int controlH);

// A control pixel at which picture pixel (px, py) is shown, or nothing when squeezing the
// picture skips its row or column (or it lies outside the picture).
std::optional<PicturePoint> controlPointShowing(int px, int py, int controlW, int controlH);

}  // namespace colour
