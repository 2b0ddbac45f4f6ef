#include "ui/Icons.h"

#include <png.h>

#include <QImage>
#include <QPixmap>

#include "resources/Resources.h"

namespace ui {

namespace {

// The embedded PNG decoded with libpng, which Qt itself loads: asking Qt to decode it would
// look through every image format plugin at start and load several of them.
QImage decodePng(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    // Blue, green, red, alpha in memory: a 32-bit ARGB word on little-endian machines.
    image.format =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage out(static_cast<int>(image.width), static_cast<int>(image.height),
               QImage::Format_ARGB32);
    if (out.isNull() ||
        !png_image_finish_read(&image, nullptr, out.bits(),
                               static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out;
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
