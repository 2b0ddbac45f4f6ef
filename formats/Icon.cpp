/*
 * Reads and writes Windows icon files and converts between icons and screen pictures. Writing
 * works out the Layout of every image before the first byte goes out, then emits the header, the
 * directory and, per image, an info header, a colour part and a mask part. Reading goes through
 * the directory, picks one entry by width and hands its colour and mask parts to the BMP reader as
 * two separate in-memory bitmaps. These steps depend on the stream position the previous one left,
 * so their order is fixed. Both directions share the convention that a set mask bit, or a white
 * mask pixel, means transparent.
 */
#include "formats/Icon.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "formats/Bmp.h"
#include "gfx/Bytes.h"

namespace formats {

namespace {

using gfx::Bitmap;
using gfx::Dib;

constexpr std::size_t kFileHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoSize = 40;

// A short write counts as a failure; the bytes that did go out are not taken back here.
bool writeAll(Stream& stream, std::span<const std::uint8_t> bytes) {
    return stream.write(bytes) == bytes.size();
}

// Mask pixels: white (or nearer white than black) is transparent.
bool isTransparent(std::uint32_t word) {
    // The three channels add up to at most 765, so 383 is the first sum above half. Grey 128 gives
    // 384 and is transparent, grey 127 gives 381 and is not. The top byte of the word plays no
    // part.
    return (word & 0xFF) + ((word >> 8) & 0xFF) + ((word >> 16) & 0xFF) >= 383;
}

// How one image is stored: its depth and the sizes of its parts.
struct Layout {
    int width = 0;
    int height = 0;
    int bits = 0;
    int colours = 0;  // table entries
    // Four bytes for each table entry; 0 for direct-colour images, which have no table.
    std::uint64_t tableBytes = 0;
    std::uint64_t xorBytes = 0;
    std::uint64_t andBytes = 0;

    // The size the directory entry states, which is also the step from one image's offset to the
    // next. It must match exactly what SaveIcons2StreamEx writes for the image.
    std::uint64_t resourceBytes() const { return kInfoSize + tableBytes + xorBytes + andBytes; }
};

// The depth is the picture's own where the format has it: direct-colour pictures keep 16, 24 or
// 32 bits; palette pictures go to the first of 1, 4, 8 bits that holds their table.
int imageBits(const Dib* colour) {
    // Without a colour picture the image is stored as 1 bit per pixel.
    const int b = colour != nullptr ? colour->bitCount() : 1;
    if (b >= 15)
        return b;
    // Depths 1 and 2 have 2 and 4 entries and both end up at 1 bit, 4 has 16 entries and stays at
    // 4 bits, 8 stays at 8. For the 2-bit case paletteFor() maps the two colours that no longer
    // fit.
    if ((1 << b) < 16)
        return 1;
    if ((1 << b) < 256)
        return 4;
    return 8;
}

// The size comes from the mask because the colour picture may be null; the caller has checked that
// the two agree. A 16 x 16 image at 4 bits takes 40 header bytes, 16 * 4 = 64 for the table, 8 *
// 16 = 128 for colour rows and 4 * 16 = 64 for mask rows, whose 2 bytes of pixels are padded to 4:
// 296 in all.
Layout layoutOf(const Dib* colour, const Dib& mask) {
    Layout l;
    l.width = mask.width();
    l.height = mask.height();
    l.bits = imageBits(colour);
    l.colours = l.bits <= 8 ? 1 << l.bits : 0;
    l.tableBytes = static_cast<std::uint64_t>(l.colours) * 4;
    l.xorBytes = gfx::rowStride(l.width, l.bits) * l.height;
    l.andBytes = gfx::rowStride(l.width, 1) * l.height;
    return l;
}

// Must pass before layoutOf() is used: imageBits() returns any depth from 15 up as it is, and
// colourPart() has code for 16, 24 and 32 bits only. A null colour picture is fine, as it is
// written as a plain 1-bit image.
bool depthWritable(const Dib* colour) {
    if (colour == nullptr)
        return true;
    switch (colour->bitCount()) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// The colour table written for a palette image and, per source index, the index written.
struct Palette {
    std::array<std::uint32_t, 256> table{};
    std::array<std::uint8_t, 256> index{};
};

// Needs a `bits` that came from imageBits(), so that the written table is never longer than the
// source's. Table words are cut to their low 24 bits, which leaves the fourth byte of each stored
// entry 0.
Palette paletteFor(const Dib* colour, int bits) {
    Palette p;
    if (colour == nullptr) {
        // Entry 0 stays black and entry 1 becomes white. The index array is not needed here, since
        // colourPart() leaves all pixels at 0.
        p.table[1] = 0xFFFFFF;
        return p;
    }
    const int entries = 1 << bits;
    for (int i = 0; i < entries; ++i)
        p.table[i] = colour->table()[i] & 0xFFFFFF;
    const int sourceEntries = 1 << colour->bitCount();
    // Indexes that exist in both tables stay as they are, so pictures of 1, 4 and 8 bits keep
    // their pixel values. Only a 2-bit source has indexes, 2 and 3, that go on to the search
    // below.
    for (int i = 0; i < sourceEntries; ++i) {
        if (i < entries) {
            p.index[i] = static_cast<std::uint8_t>(i);
            continue;
        }
        // A 2-bit picture written at 1 bit: the nearer of the two kept colours.
        const std::uint32_t c = colour->table()[i];
        int best = 0, bestDistance = INT32_MAX;
        for (int k = 0; k < entries; ++k) {
            int d = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int diff = static_cast<int>((c >> shift) & 0xFF) -
                                 static_cast<int>((p.table[k] >> shift) & 0xFF);
                // The sum of squared channel differences is at most 3 * 255 * 255 = 195075, well
                // inside an int. With black and white kept, 0x404040 is 12288 from black and
                // 109443 from white, so it becomes index 0.
                d += diff * diff;
            }
            // The strict comparison keeps the lower index when two colours are equally near.
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        p.index[i] = static_cast<std::uint8_t>(best);
    }
    return p;
}

// The image's colour table and XOR rows, bottom row first.
std::vector<std::uint8_t> colourPart(const Dib* colour, const Bitmap& maskScreen, const Layout& l) {
    // The zero fill matters: it supplies the row padding, and the packed indexes are added to
    // bytes that start out as 0.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(l.tableBytes + l.xorBytes), 0);
    const std::size_t stride = static_cast<std::size_t>(gfx::rowStride(l.width, l.bits));
    std::uint8_t* rows = out.data() + l.tableBytes;
    if (l.bits <= 8) {
        const Palette p = paletteFor(colour, l.bits);
        for (int i = 0; i < l.colours; ++i)
            gfx::storeLe32(out.data() + i * 4, p.table[i]);
        // With no colour picture the XOR rows stay 0, so opaque pixels show black and transparent
        // ones leave the background as it is.
        if (colour == nullptr)
            return out;
        for (int y = 0; y < l.height; ++y) {
            const std::uint8_t* src = colour->rowFromTop(y);
            // The source is walked from the top while the file wants the bottom row first, so row
            // 0 lands in the last stored row, height - 1.
            std::uint8_t* dst = rows + static_cast<std::size_t>(l.height - 1 - y) * stride;
            for (int x = 0; x < l.width; ++x)
                gfx::addPackedIndex(dst, x, l.bits,
                                    p.index[gfx::packedIndex(src, x, colour->bitCount())]);
        }
        return out;
    }
    // Going through a screen picture gives one word format for each direct-colour depth, with red
    // in bits 16 to 23 and blue in the low byte.
    const Bitmap screen = colour->toBitmap();
    for (int y = 0; y < l.height; ++y) {
        const std::uint32_t* src = screen.row(y);
        const std::uint32_t* mask = maskScreen.row(y);
        std::uint8_t* dst = rows + static_cast<std::size_t>(l.height - 1 - y) * stride;
        for (int x = 0; x < l.width; ++x) {
            const std::uint32_t w = src[x];
            const unsigned r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
            if (l.bits == 16) {
                // Five bits per channel with the top bit 0. Red 255, green 128, blue 8 become 31,
                // 16 and 1, which pack to 0x7E01.
                gfx::storeLe16(dst + x * 2, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            } else {
                std::uint8_t* p = dst + x * (l.bits / 8);
                p[0] = static_cast<std::uint8_t>(b);
                p[1] = static_cast<std::uint8_t>(g);
                p[2] = static_cast<std::uint8_t>(r);
                // Readers that go by alpha then show what readers of the mask show.
                if (l.bits == 32)
                    p[3] = isTransparent(mask[x]) ? 0 : 255;
            }
        }
    }
    return out;
}

// Makes the 1-bit AND rows, bottom row first. The buffer starts as zeros, which mean opaque, so
// only transparent pixels need to be written.
std::vector<std::uint8_t> maskPart(const Bitmap& maskScreen, const Layout& l) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(l.andBytes), 0);
    const std::size_t stride = static_cast<std::size_t>(gfx::rowStride(l.width, 1));
    for (int y = 0; y < l.height; ++y) {
        const std::uint32_t* src = maskScreen.row(y);
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(l.height - 1 - y) * stride;
        for (int x = 0; x < l.width; ++x)
            if (isTransparent(src[x]))
                gfx::addPackedIndex(dst, x, 1, 1);
    }
    return out;
}

}  // namespace

// The mask decides the icon's size, since the colour picture may be empty. The width is read from
// the member after the move, because the parameter has been moved from by then.
void Icon::setPicture(gfx::Dib colour, gfx::Dib mask) {
    colour_ = std::move(colour);
    mask_ = std::move(mask);
    size_ = mask_.width();
}

// The size is left alone: ReadIconFromStream() takes it as the size to look for on the next read.
void Icon::clear() {
    colour_.reset();
    mask_.reset();
}

// Takes pairs of colour picture and mask; the colour may be null, the mask may not. Wrong
// arguments throw IconWriterError, while a depth that cannot be written or a failed write returns
// false. The whole list is checked before the first byte is written, but a write that fails later
// leaves the earlier bytes behind, and the caller has to deal with them.
bool SaveIcons2StreamEx(const std::vector<const gfx::Dib*>& pictures, Stream& stream) {
    if (pictures.empty() || pictures.size() % 2 != 0)
        throw IconWriterError("Incorrect parameters count in call to SaveIcons2StreamEx");
    const std::size_t count = pictures.size() / 2;
    std::vector<Layout> layouts;
    for (std::size_t i = 0; i < count; ++i) {
        const Dib* colour = pictures[2 * i];
        const Dib* mask = pictures[2 * i + 1];
        if (mask == nullptr || mask->empty())
            throw IconWriterError(
                "Mask bitmap not provided for saving icons in SaveIcons2StreamEx");
        if (colour != nullptr &&
            (colour->width() != mask->width() || colour->height() != mask->height()))
            throw IconWriterError(
                "Mask bitmap size must much color bitmap size in SaveIcons2StreamEx");
        if (!depthWritable(colour))
            return false;
        layouts.push_back(layoutOf(colour, *mask));
    }

    std::array<std::uint8_t, kFileHeaderSize> header{};
    // Type 1 marks an icon file; the reserved word before it stays 0.
    gfx::storeLe16(header.data() + 2, 1);
    gfx::storeLe16(header.data() + 4, static_cast<unsigned>(count));
    if (!writeAll(stream, header))
        return false;

    // The first image starts behind the header and all the entries: for two images at 6 + 2 * 16 =
    // 38. Offsets count from the start of the icon, not of the stream, and the reader adds its own
    // start position to them.
    std::uint64_t offset = kFileHeaderSize + kEntrySize * count;
    for (const Layout& l : layouts) {
        std::array<std::uint8_t, kEntrySize> entry{};
        entry[0] = static_cast<std::uint8_t>(l.width);
        entry[1] = static_cast<std::uint8_t>(l.height);
        // The byte cannot hold 256, so 8-bit images have 0 here, as do those without a table. A
        // count of 1 is never written, since readColourPart() can take it to mean that there is no
        // colour part.
        entry[2] = static_cast<std::uint8_t>(l.bits == 1 ? 2 : l.bits == 4 ? 16 : 0);
        entry[3] = l.bits == 8 ? 1 : 0;
        gfx::storeLe16(entry.data() + 6, l.bits > 8 ? l.bits : 0);
        gfx::storeLe32(entry.data() + 8, static_cast<std::uint32_t>(l.resourceBytes()));
        gfx::storeLe32(entry.data() + 12, static_cast<std::uint32_t>(offset));
        offset += l.resourceBytes();
        if (!writeAll(stream, entry))
            return false;
    }

    for (std::size_t i = 0; i < count; ++i) {
        const Layout& l = layouts[i];
        std::array<std::uint8_t, kInfoSize> info{};
        gfx::storeLe32(info.data(), kInfoSize);
        gfx::storeLe32(info.data() + 4, static_cast<std::uint32_t>(l.width));
        // The stored height counts the colour and mask rows together, so a 32-pixel image says 64.
        // readImageHeader() sets it back to one picture's height.
        gfx::storeLe32(info.data() + 8, static_cast<std::uint32_t>(2 * l.height));
        gfx::storeLe16(info.data() + 12, 1);
        gfx::storeLe16(info.data() + 14, static_cast<unsigned>(l.bits));
        gfx::storeLe32(info.data() + 20,
                       static_cast<std::uint32_t>(l.xorBytes + l.andBytes + kInfoSize));
        if (!writeAll(stream, info))
            return false;
        // The mask's screen picture is made once and used twice: for the alpha bytes of 32-bit
        // colour rows and for the mask rows.
        const Bitmap maskScreen = pictures[2 * i + 1]->toBitmap();
        if (!writeAll(stream, colourPart(pictures[2 * i], maskScreen, l)))
            return false;
        if (!writeAll(stream, maskPart(maskScreen, l)))
            return false;
    }
    return true;
}

namespace {

// No empty icon and no two of the same Size.
bool writable(std::span<const Icon> icons) {
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (icons[i].empty())
            return false;
        // Of two entries with the same width readDirectory() never picks the second, so it could
        // not be read back.
        for (std::size_t k = 0; k < i; ++k)
            if (icons[k].size() == icons[i].size())
                return false;
    }
    return !icons.empty();
}

}  // namespace

// The pointers collected here refer to the caller's icons and are used only during this call. When
// SaveIcons2StreamEx() returns false, the stream position goes back to where it was.
bool WriteIconsToStream(std::span<const Icon> icons, Stream& stream) {
    if (!writable(icons))
        return false;
    const std::uint64_t start = stream.position();
    std::vector<const Dib*> pictures;
    for (const Icon& icon : icons) {
        // An icon without a colour picture is passed as null, which selects the 1-bit image with
        // black pixels.
        pictures.push_back(icon.colour().empty() ? nullptr : &icon.colour());
        pictures.push_back(&icon.mask());
    }
    if (!SaveIcons2StreamEx(pictures, stream)) {
        stream.seek(start);
        return false;
    }
    return true;
}

WriteResult WriteIconsToFile(std::span<const Icon> icons, const std::string& path) {
    // Nothing to write leaves no file behind, new or old.
    if (!writable(icons))
        return {false, "There is no picture to save in " + path};
    // The whole icon is made in memory first, so that no failure of ours can come between
    // the first byte on disk and the last.
    MemoryStream memory;
    if (!WriteIconsToStream(icons, memory))
        return {false, std::string("Cannot write ") + path + ": " + std::strerror(ENOMEM), ENOMEM};
    return replaceFile(path, memory.bytes());
}

namespace {

// Anything less than `n` bytes is a failure; the callers turn it into ShortHeader or ShortData.
bool readBlock(Stream& stream, std::uint8_t* out, std::size_t n) {
    return stream.read(std::span<std::uint8_t>(out, n)) == n;
}

// A directory entry of an icon file.
struct IconEntry {
    int width = 0;
    // Kept only for readColourPart(), which tells from the two whether a colour part is there.
    unsigned colourCount = 0, reserved = 0;
    // Counts from the start of the icon, which need not be the start of the stream.
    std::uint32_t offset = 0;
};

// The directory: the entry whose width is closest to `requested` (the first of equals) and the
// bytes the whole file spans, directory and images.
struct IconDirectory {
    IconEntry chosen;
    std::uint64_t fileBytes = 0;
};

// Entries this far from the asked size or farther are not chosen at all.
constexpr int kFarthestDistance = 1000;

// Reads the header and all entries in one pass, leaving the stream behind the directory. An entry
// that fails its checks refuses the whole file, even if another one would have been chosen.
ReadError readDirectory(Stream& stream, int requested, IconDirectory& out) {
    std::array<std::uint8_t, kFileHeaderSize> header{};
    if (!readBlock(stream, header.data(), header.size()))
        return ReadError::ShortHeader;
    ByteReader h(header);
    const unsigned reserved = h.u16(), type = h.u16(), count = h.u16();
    // Type 1 is an icon and type 2 a cursor; both have the same directory layout apart from the
    // four bytes skipped below.
    if (reserved != 0 || (type != 1 && type != 2) || count < 1)
        return ReadError::BadIconHeader;

    out.fileBytes = kFileHeaderSize;
    std::optional<int> closest;  // distance of the chosen entry's width from `requested`
    for (unsigned i = 0; i < count; ++i) {
        std::array<std::uint8_t, kEntrySize> bytes{};
        if (!readBlock(stream, bytes.data(), bytes.size()))
            return ReadError::ShortHeader;
        ByteReader e(bytes);
        IconEntry entry;
        entry.width = e.u8();
        const int height = e.u8();
        entry.colourCount = e.u8();
        entry.reserved = e.u8();
        e.skip(4);
        const std::uint32_t resourceBytes = e.u32();
        entry.offset = e.u32();
        // A 256-pixel image (width byte 0) or any other shape makes the whole file unreadable.
        if (entry.width == 0)
            return ReadError::IconEntry256;
        // The height may be given as one picture's or as colour and mask together, so 32 x 32 and
        // 32 x 64 both pass.
        if (height != entry.width && height != 2 * entry.width)
            return ReadError::BadIconEntry;
        // Summed over all entries, not just the chosen one, so that the stream can be left behind
        // the whole icon.
        out.fileBytes += resourceBytes + kEntrySize;
        const int distance = std::abs(entry.width - requested);
        // The strict comparison keeps the earlier entry on a tie: asked for 32, a file with 16 and
        // then 48 gives 16, as both are 16 away.
        if (distance < kFarthestDistance && (!closest || distance < *closest)) {
            closest = distance;
            out.chosen = entry;
        }
    }
    // Widths are 1 to 255 here, so nothing is chosen when the request is far above them: asked for
    // 1300, even 255 is 1045 away.
    return closest ? ReadError::None : ReadError::BadIconEntry;
}

// The chosen image's info header, its height set to one picture's (the stored one counts the
// colour and mask parts together); bitCount is the colour part's.
ReadError readImageHeader(Stream& stream, int side, std::array<std::uint8_t, kInfoSize>& info,
                          unsigned& bitCount) {
    if (!readBlock(stream, info.data(), info.size()))
        return ReadError::ShortHeader;
    // Has to come before the fields are read, because a PNG image has no info header and its bytes
    // would be taken for a width and a height.
    constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), info.begin()))
        return ReadError::IconPngImage;
    ByteReader ih(info);
    ih.skip(4);
    const std::int32_t biWidth = ih.i32(), biHeight = ih.i32();
    ih.skip(2);
    bitCount = ih.u16();
    // The width must agree with the directory entry. As `side` is at least 1, a negative height,
    // which would mean rows stored from the top, is refused too.
    if (biWidth != side || (biHeight != 2 * side && biHeight != side))
        return ReadError::BadIconImage;
    gfx::storeLe32(info.data() + 8, static_cast<std::uint32_t>(side));
    return ReadError::None;
}

// One part of the image through the BMP reader, as a bitmap without a file header: `prefix`
// (its info header and any table entries the file does not hold) and `bodyBytes` from the file.
ReadResult readPart(Stream& stream, std::span<const std::uint8_t> prefix, std::uint64_t bodyBytes,
                    Dib& out) {
    // Checked before the allocation, so that a size computed from a damaged header cannot ask for
    // more memory than the stream has data for.
    if (stream.remaining() < bodyBytes)
        return ReadResult{ReadError::ShortData};
    std::vector<std::uint8_t> block;
    try {
        block.assign(prefix.begin(), prefix.end());
        block.resize(prefix.size() + static_cast<std::size_t>(bodyBytes));
    } catch (const std::bad_alloc&) {
        return ReadResult{ReadError::NoMemory};
    }
    if (!readBlock(stream, block.data() + prefix.size(), static_cast<std::size_t>(bodyBytes)))
        return ReadResult{ReadError::ShortData};
    MemoryStream part(std::move(block));
    const ReadResult r = ReadBmpFromStream(out, part);
    if (!r)
        return r;
    // A bitmap that reads without an error but holds no pixels is refused as well, so success
    // means that `out` has a picture.
    return out.empty() ? ReadResult{ReadError::BadIconImage} : ReadResult{};
}

// The colour part: table and XOR rows. An entry with a colour count of 1 and a reserved byte
// other than 1 has none to read.
ReadResult readColourPart(Stream& stream, const IconEntry& entry, int side,
                          std::span<const std::uint8_t> info, unsigned bitCount, Dib& out) {
    // Success with `out` still empty. Nothing is consumed, so the mask rows are then read from
    // directly behind the info header.
    if (entry.colourCount == 1 && entry.reserved != 1)
        return {};
    // A full table is expected for the depth. A 32-pixel image at 4 bits takes 16 * 4 = 64 bytes
    // of table and 16 * 32 = 512 of rows.
    const std::uint64_t paletteBytes = bitCount <= 8 ? (std::uint64_t{1} << bitCount) * 4 : 0;
    const std::uint64_t xorBytes =
        gfx::rowStride(static_cast<std::uint64_t>(side), bitCount) * side;
    return readPart(stream, info, paletteBytes + xorBytes, out);
}

// The mask is always uncompressed 1-bit rows after a black and a white table entry.
ReadResult readMaskPart(Stream& stream, int side, std::span<const std::uint8_t> info, Dib& out) {
    // The file holds no table for the mask, so one is supplied: the info header plus two entries,
    // of which the first stays 0 for black. Depth and compression are overwritten because the
    // header describes the colour part. The stream must stand right behind the colour rows.
    std::array<std::uint8_t, kInfoSize + 8> maskPrefix{};
    std::copy(info.begin(), info.end(), maskPrefix.begin());
    gfx::storeLe16(maskPrefix.data() + 14, 1);
    gfx::storeLe32(maskPrefix.data() + 16, 0);
    gfx::storeLe32(maskPrefix.data() + kInfoSize + 4, 0x00FFFFFF);
    return readPart(stream, maskPrefix, gfx::rowStride(static_cast<std::uint64_t>(side), 1) * side,
                    out);
}

}  // namespace

ReadResult ReadIconFromStream(Icon& icon, Stream& stream) {
    // The wanted size has to be taken before setSize() below replaces it with the size found.
    const int requested = icon.size() != 0 ? icon.size() : Icon::kDefaultSize;
    icon.clear();
    const std::uint64_t start = stream.position();
    // Each failure from here on leaves the icon without pictures and the stream where it started.
    auto fail = [&](ReadResult result) {
        icon.clear();
        stream.seek(start);
        return result;
    };

    IconDirectory directory;
    if (const ReadError e = readDirectory(stream, requested, directory); e != ReadError::None)
        return fail({e});

    stream.seek(start + directory.chosen.offset);
    const int side = directory.chosen.width;
    icon.setSize(side);
    std::array<std::uint8_t, kInfoSize> info{};
    unsigned bitCount = 0;
    if (const ReadError e = readImageHeader(stream, side, info, bitCount); e != ReadError::None)
        return fail({e});

    Dib colour;
    if (const ReadResult r = readColourPart(stream, directory.chosen, side, info, bitCount, colour);
        !r)
        return fail(r);
    Dib mask;
    if (const ReadResult r = readMaskPart(stream, side, info, mask); !r)
        return fail(r);

    // The icon gets its pictures only once both parts have been read, so it never holds a colour
    // part without its mask.
    icon.setPicture(std::move(colour), std::move(mask));
    // Moves past all images, whichever one was read, so that data following the icon can be read
    // next.
    stream.seek(start + directory.fileBytes);
    return {};
}

ReadResult ReadIconFromFile(Icon& icon, const std::string& path) {
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok()) {
        icon.clear();
        return {ReadError::CannotOpen};
    }
    return ReadIconFromStream(icon, file);
}

// Makes a 32-bit colour picture and a 1-bit mask from one picture and a transparent colour. An
// empty picture, or a Dib that cannot be made, gives an empty icon.
Icon IconFromPicture(const gfx::Bitmap& picture, gfx::Color transparent) {
    Icon icon;
    if (picture.empty())
        return icon;
    const std::uint32_t t = gfx::toPixel(gfx::resolve(transparent));
    Dib colour = Dib::fromBitmap(picture);
    gfx::InfoHeader h;
    h.width = picture.width();
    h.height = picture.height();
    h.bitCount = 1;
    Dib mask;
    if (colour.empty() || !mask.create(h))
        return icon;
    mask.table()[1] = 0xFFFFFF;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint32_t* src = picture.row(y);
        std::uint8_t* c = colour.rowFromTop(y);
        std::uint8_t* m = mask.rowFromTop(y);
        for (int x = 0; x < picture.width(); ++x) {
            if ((src[x] & 0xFFFFFF) != t)
                continue;
            // Transparent pixels must be black in the colour part: they are combined with the
            // background by XOR, and only 0 leaves it unchanged. The pixel's fourth byte is not
            // touched.
            std::fill_n(c + x * 4, 3, 0);
            gfx::addPackedIndex(m, x, 1, 1);
        }
    }
    icon.setPicture(std::move(colour), std::move(mask));
    return icon;
}

gfx::Bitmap IconToBitmap(const Icon& icon, gfx::Color background) {
    if (icon.empty() || icon.size() <= 0)
        return Bitmap();
    const int size = icon.size();
    Bitmap out(size, size, background);
    const Bitmap mask = icon.mask().toBitmap();
    const Bitmap colour = icon.colour().toBitmap();
    if (mask.empty())
        return out;
    const Dib& dib = icon.colour();
    // A 32-bit picture counts as having alpha as soon as one fourth byte is not 0. If all are 0
    // the mask decides, as blending would make the whole picture invisible.
    bool alpha = false;
    if (!colour.empty() && dib.bitCount() == 32)
        for (int y = 0; y < dib.height() && !alpha; ++y) {
            const std::uint8_t* row = dib.rowFromTop(y);
            for (int x = 0; x < dib.width() && !alpha; ++x)
                alpha = row[x * 4 + 3] != 0;
        }
    const std::uint32_t bg = gfx::toPixel(gfx::resolve(background));
    // Drawn at Size x Size: a picture of another size is stretched to it.
    for (int y = 0; y < size; ++y) {
        // Picks the nearest source row by rounding down: for 32 rows drawn from 16, y = 31 gives
        // 15. As y is below `size`, the result stays below the source height, and the 64-bit
        // product cannot overflow.
        const int my = static_cast<int>(static_cast<std::int64_t>(y) * mask.height() / size);
        const int cy =
            colour.empty()
                ? 0
                : static_cast<int>(static_cast<std::int64_t>(y) * colour.height() / size);
        std::uint32_t* dst = out.row(y);
        for (int x = 0; x < size; ++x) {
            const int mx = static_cast<int>(static_cast<std::int64_t>(x) * mask.width() / size);
            const std::uint32_t c =
                colour.empty()
                    ? 0
                    : colour.row(cy)[static_cast<std::int64_t>(x) * colour.width() / size];
            if (alpha) {
                const int cx =
                    static_cast<int>(static_cast<std::int64_t>(x) * colour.width() / size);
                const unsigned a = dib.rowFromTop(cy)[cx * 4 + 3];
                std::uint32_t blended = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const unsigned fc = (c >> shift) & 0xFF, bc = (bg >> shift) & 0xFF;
                    // Adding 127 rounds to the nearest value. Foreground 200 over background 100
                    // with alpha 51 gives (10200 + 20400 + 127) / 255 = 120; alpha 0 gives the
                    // background exactly and 255 the foreground.
                    blended |= ((fc * a + bc * (255 - a) + 127) / 255) << shift;
                }
                dst[x] = blended;
                continue;
            }
            const std::uint32_t keep = isTransparent(mask.row(my)[mx]) ? 0xFFFFFFu : 0u;
            // The classic AND and XOR drawing. Opaque pixels clear the background and show c;
            // transparent ones keep it, and a colour other than black there flips its bits: white
            // over 0x336699 gives 0xCC9966.
            dst[x] = (bg & keep) ^ c;
        }
    }
    return out;
}

}  // namespace formats
