#include "formats/LoadPicture.h"

#include <filesystem>
#include <system_error>

#include "formats/Bmp.h"
#include "formats/Icon.h"
#include "formats/Jpeg.h"
#include "formats/Pcx.h"
#include "gfx/Dib.h"

namespace formats {

namespace {

bool isFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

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

LoadedPicture LoadPictureFile(const std::string& path, LoadLimit limit) {
    if (path.empty() || !isFile(path))
        return {};
    const std::string ext = pictureExtension(path);
    if (ext == ".bmp") {
        gfx::Dib dib;
        const ReadResult r = ReadBmpFromFile(dib, path);
        return r ? loaded(dib.toBitmap(limit.width, limit.height)) : refused(r);
    }
    if (ext == ".ico") {
        Icon icon;
        icon.setSize(32);
        const ReadResult r = ReadIconFromFile(icon, path);
        return r ? loaded(IconToBitmap(icon, gfx::kWhite)) : refused(r);
    }
    if (ext == ".pcx") {
        PcxDecoder decoder;
        if (!decoder.readFromFile(path) || !decoder.picture())
            return refused(ReadResult{ReadError::Unreadable});
        return loaded(decoder.picture()->toBitmap(limit.width, limit.height));
    }
    if (ext == ".jpg" || ext == ".jpeg") {
        const auto dib = readJpegFile(path);
        if (!dib)
            return refused(ReadResult{ReadError::Unreadable});
        return loaded(dib->toBitmap(limit.width, limit.height));
    }
    return {};
}

}  // namespace formats
