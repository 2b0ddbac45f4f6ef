#pragma once

#include <vector>

namespace ui {

// Which picture pixel each screen pixel shows when a picture drawn on a grid is shown at a
// screen scale of `ratio` screen pixels per picture pixel, along one axis. Grid lines lie at
// the multiples of `step`; each of them gets the same number of screen pixels, floor(ratio)
// (at least 1), and each cell starts at the screen pixel nearest to where the scale puts it,
// so the grid stays even at any scale: the cells' insides take what is left, differing by at
// most one pixel. With no grid (step below 2) or a ratio below 1 every screen pixel shows the
// pixel it falls in. At whole ratios both rules give each picture pixel exactly `ratio` screen
// pixels.
std::vector<int> screenToPicture(int pictureSize, int screenSize, double ratio, int step);

}  // namespace ui
