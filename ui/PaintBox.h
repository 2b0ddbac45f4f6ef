#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "core/Link.h"
#include "gfx/Bitmap.h"
#include "ui/Control.h"

namespace ui {

// A drawing surface with an off-screen bitmap always exactly the control's size. Drawing goes
// into the bitmap; refresh() shows it. The control is never erased before a repaint.
class PaintBox : public Control {
public:
    explicit PaintBox(Control& parent);

    gfx::Bitmap& bitmap() {
        make();
        return bitmap_;
    }
    const gfx::Bitmap& bitmap() const {
        make();
        return bitmap_;
    }
    // The colour of a cleared bitmap and of the pixels that appear when the control grows.
    void setBackground(gfx::Color c);
    void setBounds(int left, int top, int width, int height) override;
    void setSize(int width, int height);
    void setCrosshairCursor();
    // The grid the bitmap is drawn on (column and row steps; below 2 none), read when it is
    // shown at a fractional screen scale so that its lines stay even.
    void setGridSteps(std::function<std::pair<int, int>()> steps) { gridSteps_ = std::move(steps); }
    std::pair<int, int> gridSteps() const { return gridSteps_ ? gridSteps_() : std::pair{0, 0}; }

    // The cells of a grid drawn on the control, for the keyboard's cell cursor.
    struct Cells {
        int columns = 0;
        int rows = 0;
        int width = 0;
        int height = 0;
    };
    // Lets the keyboard work the control as the mouse does, over the cells that `cells` gives
    // (none while it gives no columns or rows): the control joins the Tab chain; the arrows,
    // Home, End, Page Up and Page Down move a cell cursor, each step a mouse move to the middle
    // of the cursor's cell; Space is a left press there, held until the key is let go, and Enter
    // a left click. The cursor starts at the cell of the last press and is marked (never drawn
    // into the bitmap) while the control has the focus and the last input was a key.
    void setCellCursor(std::function<Cells()> cells);
    // Fired with the cursor's cell and that cell's colour on the screen when either changes.
    std::function<void(int column, int row, gfx::Color colour)> cursorChanged;
    // The cursor's cell (column, row), kept inside the grid.
    std::pair<int, int> cursorCell() const;
    bool cursorMarked() const;

    // Fills the bitmap with its background; the screen follows at the next repaint.
    void clear();
    // Schedules a repaint from the bitmap of what changed in it since the last refresh.
    void refresh();

    // Where the mouse pointer is now in the control's coordinates, if it is over the control.
    std::optional<std::pair<int, int>> pointer() const;
    // Position of the last mouse event over the control, as signed 16-bit numbers.
    std::int16_t mouseX() const { return mouseX_; }
    std::int16_t mouseY() const { return mouseY_; }

    // Button numbers: 0 left, 1 right, 2 middle; other buttons are neither pressed nor released.
    // A press over the control keeps the mouse until the release, so mouseUp follows every
    // mouseDown wherever the button is let go; a press beyond the control's edges is none.
    core::EventLink mouseDown;
    // Carries the single held button (or -1); fired for moves over the control.
    core::EventLink mouseMove;
    core::EventLink mouseUp;
    // Fired each time the control is about to paint.
    core::EventLink painting;

    // Used by the widget behind the control.
    void syncSize();
    // A paint of the given area is starting; `whole` when it covers the control.
    void painted(bool whole);
    // The one colour of a bitmap not made yet (see make()); none once it is made.
    std::optional<gfx::Color> unmadeFill() const {
        return unmade_ ? std::optional(unmadeFill_) : std::nullopt;
    }
    void setMouse(int x, int y);

private:
    // A bitmap with no pixels yet that is only sized and cleared (the canvas of the editor,
    // built hidden at start) is made when something first looks at it or draws on it: until
    // then it is known to be all one colour, and start-up does not pay for its memory.
    void make() const;
    mutable gfx::Bitmap bitmap_;
    mutable bool unmade_ = false;
    int unmadeWidth_ = 0;
    int unmadeHeight_ = 0;
    gfx::Color unmadeFill_ = gfx::kWhite;
    // Shown whole while unmade: what changed until then is on the screen once it is made.
    mutable bool shownWhole_ = false;
    std::function<std::pair<int, int>()> gridSteps_;
    // Areas asked for since the last paint. A redraw refreshes once per cell: after a few areas
    // the whole control is asked for, and further refreshes until the paint cost a flag test.
    int areasPending_ = 0;
    bool wholePending_ = false;
    std::int16_t mouseX_ = 0;
    std::int16_t mouseY_ = 0;
};

}  // namespace ui
