#include "ui/internal/Icons.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPixmap>

#include "resources/Resources.h"

namespace ui {

namespace {

// The embedded PNG decoded with libpng, which Qt itself loads: asking Qt to decode it would
// look through every image format plugin at start and load several of them. Samples are taken
// as stored, with no gamma or colour conversion, as Qt's reader takes them.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void readFromSource(png_structp png, png_bytep out, png_size_t n) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (n > source->bytes.size() - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
}

// Each step that may jump back through png_error holds nothing with a destructor: what lives
// across a jump is owned by the caller.
bool readHeader(png_structp png, png_infop info, Source& source) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Blue, green, red, alpha in memory: a 32-bit ARGB word on little-endian machines.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        png_set_bgr(png);
    else
        png_set_swap_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

QImage decodePng(std::span<const std::uint8_t> bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct(png);
    Source source{bytes};
    QImage image;
    if (info != nullptr && readHeader(png, info, source)) {
        image = QImage(static_cast<int>(png_get_image_width(png, info)),
                       static_cast<int>(png_get_image_height(png, info)), QImage::Format_ARGB32);
        if (!image.isNull()) {
            std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
            for (int y = 0; y < image.height(); ++y)
                rows[static_cast<std::size_t>(y)] = image.scanLine(y);
            if (!readImage(png, rows.data()))
                image = QImage();
        }
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return image;
}

}  // namespace

QIcon programIcon() {
    // Decoded once; every form shows the same icon.
    static const QIcon icon = [] {
        QIcon icon;
        for (const char* name : {"LUMO16", "LUMO32", "LUMO48"}) {
            const QImage image = decodePng(resources::find(name));
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }();
    return icon;
}

}  // namespace ui
