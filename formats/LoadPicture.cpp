#include "formats/LoadPicture.h"

#include <algorithm>
#include <cerrno>

#include "formats/Bmp.h"
#include "formats/Icon.h"
#include "formats/Jpeg.h"
#include "formats/Pcx.h"
#include "formats/Png.h"
#include "gfx/Dib.h"

namespace formats {

namespace {

LoadedPicture loaded(gfx::Bitmap picture) {
    LoadedPicture out;
    out.outcome =
        picture.empty() ? LoadedPicture::Outcome::Refused : LoadedPicture::Outcome::Loaded;
    out.picture = std::move(picture);
    return out;
}

LoadedPicture refused(ReadResult reason) {
    LoadedPicture out;
    out.outcome = LoadedPicture::Outcome::Refused;
    out.reason = reason;
    return out;
}

// Open failures that mean there is no file of that name to read, as opposed to one that is
// there and cannot be read.
bool noFileThere(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
        case ENODEV:
        case ENXIO:
        case ELOOP:
        case ENAMETOOLONG:
            return true;
        default:
            return false;
    }
}

LoadedPicture loaded(Decoded<gfx::Bitmap> decoded) {
    if (!decoded)
        return refused(decoded.result);
    return loaded(std::move(decoded.picture));
}

}  // namespace

std::string pictureExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

namespace {

LoadedPicture loadKnown(FileStream& file, const std::string& ext, LoadLimit limit) {
    if (ext == ".bmp")
        return loaded(ReadBmpToScreen(file, limit));
    if (ext == ".ico") {
        Icon icon;
        icon.setSize(32);
        const ReadResult r = ReadIconFromStream(icon, file);
        return r ? loaded(IconToBitmap(icon, gfx::kWhite)) : refused(r);
    }
    if (ext == ".pcx")
        return loaded(PcxDecoder::readToScreen(file, limit));
    if (ext == ".png")
        return loaded(decodePng(file, limit));
    return loaded(readJpegToScreen(file, limit));
}

}  // namespace

LoadedPicture LoadPictureFile(const std::string& path, LoadLimit limit) {
    const std::string ext = pictureExtension(path);
    const bool known = ext == ".bmp" || ext == ".ico" || ext == ".pcx" || ext == ".jpg" ||
                       ext == ".jpeg" || ext == ".png";
    if (path.empty() || !known)
        return {};
    // Only a regular file is read; anything else named like a picture is as good as missing.
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok())
        return noFileThere(errno) ? LoadedPicture{} : refused(ReadResult{ReadError::CannotOpen});
    if (limit.width > 0 && limit.height > 0)
        return loadKnown(file, ext, limit);
    // A picture of no columns or rows takes nothing from the file, which is still read (a
    // corner of one pixel) so that a damaged one is refused as it would be into any picture.
    LoadedPicture out = loadKnown(file, ext, {std::max(limit.width, 1), std::max(limit.height, 1)});
    if (out.outcome == LoadedPicture::Outcome::Loaded)
        out.picture = gfx::Bitmap();
    return out;
}

}  // namespace formats
