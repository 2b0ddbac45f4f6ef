#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/ReadResult.h"
#include "formats/ReplaceFile.h"
#include "formats/Stream.h"
#include "gfx/Bitmap.h"
#include "gfx/Dib.h"

namespace formats {

// An icon: Size and a picture made of a colour Dib and a 1-bit mask of the same size (mask bit
// 1 = transparent, where the colour picture holds black). A new Icon has Size 32 and no picture.
class Icon {
public:
    static constexpr int kDefaultSize = 32;

    int size() const { return size_; }
    void setSize(int size) { size_ = size; }
    bool empty() const { return mask_.empty(); }

    // Replaces the picture; Size becomes the mask's width. `colour` may be empty (a mask-only
    // icon); a non-empty colour must have the mask's size.
    void setPicture(gfx::Dib colour, gfx::Dib mask);
    // Drops the picture; Size is kept.
    void clear();

    const gfx::Dib& colour() const { return colour_; }
    const gfx::Dib& mask() const { return mask_; }

private:
    int size_ = kDefaultSize;
    gfx::Dib colour_;
    gfx::Dib mask_;
};

// A caller's programming error in SaveIcons2StreamEx; never a fault of user input.
class IconWriterError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Writes the images, given as pairs (colour, mask) in `pictures`, as one icon file. A null
// colour makes a mask-only image, written as black at 1 bit. False as soon as the stream takes
// fewer bytes than offered. Throws IconWriterError for an empty or odd list, a missing mask, or
// a mask whose size differs from its colour picture's.
bool SaveIcons2StreamEx(const std::vector<const gfx::Dib*>& pictures, Stream& stream);

// Writes the icons as one file. Writes nothing (false) if an icon is empty or two have the same
// Size; after a short write the stream is put back where it was (the bytes stay).
bool WriteIconsToStream(std::span<const Icon> icons, Stream& stream);

// Writes the icons to `path` through replaceFile, made whole in memory first. When there is
// nothing to write (an empty icon, equal Sizes) no file is created or changed; the result then
// says that nothing was saved.
WriteResult WriteIconsToFile(std::span<const Icon> icons, const std::string& path);

// Reads the image whose width is closest to icon.size() (32 if 0; the earlier on a tie). On
// failure the icon is empty and the stream is back where it was; the four BMP checks met in the
// colour or mask part are passed on in the result.
ReadResult ReadIconFromStream(Icon& icon, Stream& stream);
ReadResult ReadIconFromFile(Icon& icon, const std::string& path);

// The icon of a picture: where the picture is exactly `transparent`, the mask is 1 and the
// colour black. An empty picture gives an empty icon.
Icon IconFromPicture(const gfx::Bitmap& picture, gfx::Color transparent);

// The icon drawn at Size x Size over `background`: AND with the mask, then XOR with the colour;
// a 32-bit colour picture with any non-zero fourth byte is blended by it instead. Empty for an
// empty icon.
gfx::Bitmap IconToBitmap(const Icon& icon, gfx::Color background);

}  // namespace formats
