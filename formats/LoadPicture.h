#pragma once

#include <climits>
#include <string>

#include "formats/ReadResult.h"
#include "formats/Window.h"
#include "gfx/Bitmap.h"

namespace formats {

// What loading a picture file came to.
struct LoadedPicture {
    enum class Outcome {
        // No file of that name (a folder does not count), or an extension not in the list:
        // nothing is passed on.
        Ignored,
        // A file of a known kind that its reader refused: an empty picture is passed on.
        Refused,
        Loaded,
    };
    Outcome outcome = Outcome::Ignored;
    gfx::Bitmap picture;
    // Why a reader refused; its message() is the text the user is shown, if any.
    ReadResult reason;
};

// The extension of `name`: from its last "." (one in a folder name counts too) to the end,
// the dot included, with A-Z lowered; empty without a dot.
std::string pictureExtension(const std::string& name);

// The part of a loaded picture its caller can use: the picture is copied into another one at
// its top-left corner, so nothing right of or below that one's size is ever seen.
using LoadLimit = Window;

// Reads a ".bmp", ".ico" (the image closest to 32 pixels, transparent pixels white), ".pcx",
// ".jpg", ".jpeg" or ".png" (alpha over white) file into a screen-format picture, choosing the
// reader by the extension.
// Only the top-left part within `limit` is decoded and turned into the screen picture; a file
// read into a limit of no columns or rows is Loaded with an empty picture. A name
// that is not a regular file (missing, a folder, a FIFO, a device, a socket) is Ignored, and
// opening it never blocks; a file that is there but cannot be opened (no permission) is
// Refused as CannotOpen.
LoadedPicture LoadPictureFile(const std::string& path, LoadLimit limit = {});

}  // namespace formats
