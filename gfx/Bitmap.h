#pragma once

#include <cstdint>
#include <vector>

#include "gfx/Bytes.h"
#include "gfx/Color.h"
#include "gfx/PixelStorage.h"

namespace gfx {

// A picture in the screen's format: width x height 32-bit words 0x00RRGGBB, rows top-down with
// no padding (the layout of a 32-bit DIB section and of QImage::Format_RGB32). The drawing
// operations follow the Windows graphics rules exactly and clip to the picture:
//  - a 1-pixel line paints its start pixel and not its end pixel;
//  - rectangle(l, t, r, b) covers l..r-1 x t..b-1: a 1-pixel outline in the pen colour on its
//    outermost pixels, the brush inside.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color background = kWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Colour used by clear() and for the pixels that appear when the picture grows.
    Color background() const { return background_; }
    void setBackground(Color c) { background_ = c; }

    // The most pixels a picture holds (1 GiB of them): far beyond anything shown or read, and
    // small enough that no byte count or index computed from the sizes can overflow.
    static constexpr auto kMaxPixels = static_cast<std::int64_t>(kMaxPicturePixels);

    // Keeps the pixels inside both sizes (anchored top-left); new pixels get the background.
    // Sizes of 0 or less give an empty picture, and so does a size that cannot be held: more
    // than kMaxPixels pixels, or more than memory gives.
    void resize(int width, int height);
    void clear() { fill(background_); }
    // A picture whose pixels are left undefined (a pattern in debug builds), for a reader that
    // writes every one of them right after; empty for a size that cannot be held.
    static Bitmap unfilled(int width, int height) {
        return Bitmap(width, height, kBlack, Unfilled{});
    }
    void fill(Color c);

    // The pixel as 0x00BBGGRR; outside the picture -1 (no colour).
    Color pixel(int x, int y) const;
    // Outside the picture nothing changes; a system colour is resolved first.
    void setPixel(int x, int y, Color c);

    // Handing out a row or the pixels for writing counts as changing them (see changed()).
    std::uint32_t* row(int y) {
        touch(0, y, width_, y + 1);
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::uint32_t* bits() {
        touch(0, 0, width_, height_);
        return pixels_.data();
    }
    const std::uint32_t* bits() const { return pixels_.data(); }

    // A rectangle: left and top inclusive, right and bottom exclusive.
    struct Area {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
        friend bool operator==(const Area&, const Area&) = default;
    };
    // The smallest rectangle holding every pixel changed since the last takeChanged(), so that
    // a view repaints only that part. A new, resized, copied or moved picture counts as changed
    // all over.
    Area changed() const {
        const Area& a = changed_.area;
        if (a.empty())
            return {};
        return {a.left < 0 ? 0 : a.left, a.top < 0 ? 0 : a.top, a.right > width_ ? width_ : a.right,
                a.bottom > height_ ? height_ : a.bottom};
    }
    Area takeChanged() {
        const Area a = changed();
        changed_.area = {};
        return a;
    }

    // Drawing state: a solid pen, a solid brush and the current position. The pen's width is
    // kept as state only: lines are one pixel wide, which is all the program draws.
    void setPen(Color c, int width = 1);
    Color penColor() const { return penColor_; }
    int penWidth() const { return penWidth_; }
    void setBrush(Color c);
    Color brushColor() const { return brushColor_; }

    void moveTo(int x, int y);
    // Draws from the current position to (x, y), end pixel excluded, and moves there.
    void lineTo(int x, int y);
    void rectangle(int left, int top, int right, int bottom);
    // Copies `source` with its top-left at (x, y), every pixel replaced, clipped.
    void draw(const Bitmap& source, int x, int y);

    friend bool operator==(const Bitmap& a, const Bitmap& b);

private:
    friend class Dib;
    struct Unfilled {};
    // Pixels left undefined, for a conversion that writes every one of them right after.
    Bitmap(int width, int height, Color background, Unfilled);
    // The sizes a picture can hold: 0 x 0 for any other.
    static bool fits(int width, int height);
    // Adds an area, already clipped to the picture, to changed().
    void touch(int left, int top, int right, int bottom) {
        if (right <= left || bottom <= top)
            return;
        Area& a = changed_.area;
        if (a.empty()) {
            a = {left, top, right, bottom};
            return;
        }
        a.left = left < a.left ? left : a.left;
        a.top = top < a.top ? top : a.top;
        a.right = right > a.right ? right : a.right;
        a.bottom = bottom > a.bottom ? bottom : a.bottom;
    }
    // Whatever a copy or a move brings is new to whoever shows the picture it lands in.
    struct ChangedArea {
        static constexpr Area kAll{0, 0, 1 << 30, 1 << 30};
        Area area;
        ChangedArea() = default;
        ChangedArea(const ChangedArea&) : area(kAll) {}
        ChangedArea(ChangedArea&&) noexcept : area(kAll) {}
        ChangedArea& operator=(const ChangedArea&) {
            area = kAll;
            return *this;
        }
        ChangedArea& operator=(ChangedArea&&) noexcept {
            area = kAll;
            return *this;
        }
    };

    int width_ = 0;
    int height_ = 0;
    Color background_ = kWhite;
    PixelVector<std::uint32_t> pixels_;
    Color penColor_ = kBlack;
    int penWidth_ = 1;
    Color brushColor_ = kWhite;
    int penX_ = 0;
    int penY_ = 0;
    ChangedArea changed_;
};

// The pixels of a 1-pixel line from (x0, y0) to (x1, y1), end excluded, in drawing order.
// Pure, so the rule is testable without a picture.
template <typename Plot>
void rasterLine(int x0, int y0, int x1, int y1, Plot&& plot);

}  // namespace gfx

#include "gfx/Line.inl"
