#pragma once

#include <algorithm>
#include <climits>

namespace formats {

// The top-left part of a picture that its reader has to produce: the load path copies a file
// into the edited picture at its corner, so nothing right of or below that picture's size is
// ever seen. A reader given a window decodes no more of the file than the window needs; the
// pixels it gives are those of a full decode. The default window takes the whole picture.
struct Window {
    int width = INT_MAX;
    int height = INT_MAX;

    bool whole() const { return width == INT_MAX && height == INT_MAX; }
    // At least one pixel each way, so that a reader still checks an empty window's file.
    int clipWidth(long long w) const {
        return static_cast<int>(std::min<long long>(w, std::max(width, 1)));
    }
    int clipHeight(long long h) const {
        return static_cast<int>(std::min<long long>(h, std::max(height, 1)));
    }
};

}  // namespace formats
