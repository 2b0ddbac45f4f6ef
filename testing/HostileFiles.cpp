#include "testing/HostileFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "testing/JpegEncode.h"

namespace hostile {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// File header, 40-byte info header and a grey table for palette pictures; the data follows.
Bytes bmpHeaders(std::int32_t width, std::int32_t height, int bits, int compression,
                 std::uint32_t bfSize) {
    const std::uint32_t table = bits <= 8 ? (4u << bits) : 0;
    Bytes b = {'B', 'M'};
    put32(b, bfSize);
    put32(b, 0);
    put32(b, 14 + 40 + table);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bits));
    put32(b, static_cast<std::uint32_t>(compression));
    for (int i = 0; i < 5; ++i)
        put32(b, 0);
    for (std::uint32_t i = 0; i < table / 4; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 255 / ((table / 4) - 1));
        b.insert(b.end(), {v, v, v, 0});
    }
    return b;
}

// A 24-bit picture with its pixels, for cutting.
Bytes bmpPicture(int width, int height) {
    const std::uint32_t stride = ((width * 24 + 31) / 32) * 4;
    Bytes b = bmpHeaders(width, height, 24, 0, 14 + 40 + stride * height);
    for (int y = 0; y < height; ++y) {
        for (std::uint32_t i = 0; i < stride; ++i)
            b.push_back(static_cast<std::uint8_t>(i * 7 + y * 13));
    }
    return b;
}

Bytes pcxHeader(int width, int height, int bits, int planes, int bytesPerLine) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<std::uint8_t>(bits);
    const auto set16 = [&](std::size_t at, int v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    set16(8, width - 1);
    set16(10, height - 1);
    b[65] = static_cast<std::uint8_t>(planes);
    set16(66, bytesPerLine);
    return b;
}

using Jpeg = JpegOptions;

Bytes photo(int width, int height, Jpeg how = {}) {
    return encodeJpeg(
        width, height,
        [width](int y, JSAMPLE* row) {
            for (int x = 0; x < width; ++x) {
                row[3 * x] = static_cast<JSAMPLE>(x * 3 + y);
                row[3 * x + 1] = static_cast<JSAMPLE>((x ^ y) * 5);
                row[3 * x + 2] = static_cast<JSAMPLE>(y * 2 - x);
            }
        },
        how);
}

Bytes blank(int width, int height, Jpeg how = {}) {
    return encodeJpeg(
        width, height, [width](int, JSAMPLE* row) { std::memset(row, 128, width * 3); }, how);
}

// Offsets of the markers 0xFF `code`; entropy-coded data stuffs its 0xFF bytes, so the hits
// are markers.
std::vector<std::size_t> markers(const Bytes& b, std::uint8_t code) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code)
            at.push_back(i);
    return at;
}

// The frame header says width x height.
Bytes withFrame(Bytes b, int width, int height) {
    for (std::uint8_t sof : {0xC0, 0xC2}) {
        for (std::size_t at : markers(b, sof)) {
            b[at + 5] = static_cast<std::uint8_t>(height >> 8);
            b[at + 6] = static_cast<std::uint8_t>(height);
            b[at + 7] = static_cast<std::uint8_t>(width >> 8);
            b[at + 8] = static_cast<std::uint8_t>(width);
        }
    }
    return b;
}

// The last scan repeated until the file has `scans` scans: libjpeg warns about the repeated
// refinement and goes on, so only a limit stops it.
Bytes withScans(const Bytes& b, int scans) {
    const auto sos = markers(b, 0xDA);
    const std::size_t eoi = markers(b, 0xD9).back();
    const Bytes last(b.begin() + static_cast<long>(sos.back()), b.begin() + static_cast<long>(eoi));
    Bytes out(b.begin(), b.begin() + static_cast<long>(eoi));
    for (int i = static_cast<int>(sos.size()); i < scans; ++i)
        out.insert(out.end(), last.begin(), last.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// PNG: big-endian fields, chunks with their CRC.
void putBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void pngChunk(Bytes& out, const char* kind, const Bytes& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBig32(out,
             static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An RGBA picture (colour type 6) of 8 bits per sample whose data holds `rows` rows of
// `fill`, with `ancillary` extra chunks before the data.
Bytes png(std::uint32_t width, std::uint32_t height, bool interlaced, std::uint32_t rows,
          std::uint8_t fill = 0, const std::vector<std::pair<const char*, Bytes>>& ancillary = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBig32(ihdr, width);
    putBig32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    pngChunk(out, "IHDR", ihdr);
    for (const auto& [kind, data] : ancillary)
        pngChunk(out, kind, data);
    const std::size_t row = 1 + std::size_t{width} * 4;
    Bytes raw(row * rows, fill);
    for (std::size_t y = 0; y < rows; ++y)
        raw[y * row] = 0;  // filter: none
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes idat(size);
    compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    idat.resize(size);
    pngChunk(out, "IDAT", idat);
    pngChunk(out, "IEND", {});
    return out;
}

Bytes icon(int entries) {
    // One 32 x 32 32-bit image, listed `entries` times.
    const std::uint32_t image = 40 + 32 * 32 * 4 + 32 * 4;
    Bytes b;
    put16(b, 0);
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(entries));
    const std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries);
    for (int i = 0; i < entries; ++i) {
        b.insert(b.end(), {32, 32, 0, 0});
        put16(b, 0);
        put16(b, 32);
        put32(b, image);
        put32(b, offset);
    }
    put32(b, 40);
    put32(b, 32);
    put32(b, 64);
    put16(b, 1);
    put16(b, 32);
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    for (int i = 0; i < 32 * 32; ++i)
        put32(b, 0x00336699u + static_cast<std::uint32_t>(i));
    b.insert(b.end(), 32 * 4, 0);
    return b;
}

}  // namespace

bool write(const File& file, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
    if (file.length > file.bytes.size()) {
        // Seeking past the end leaves a hole, which reads as zeros.
        const std::uint64_t at = file.length - file.tail.size();
        ok = ok && at >= file.bytes.size() && fseeko(out, static_cast<off_t>(at), SEEK_SET) == 0 &&
             std::fwrite(file.tail.data(), 1, file.tail.size(), out) == file.tail.size();
    }
    return std::fclose(out) == 0 && ok;
}

const char* describe(Expect expect) {
    switch (expect) {
        case Expect::Loaded:
            return "loaded";
        case Expect::Refused:
            return "refused";
        case Expect::LoadedOrRefused:
            return "loaded or refused";
    }
    return "";
}

std::vector<File> files() {
    std::vector<File> out;
    const auto add = [&](std::string name, Bytes bytes, Expect expect) {
        out.push_back({std::move(name), std::move(bytes), expect});
    };

    // BMP: frames far larger than the file. Pixel buffers past 32 bits are refused, the
    // others read as far as the file goes, zeros beyond.
    add("bmp-24bit-2g-pixels.bmp", bmpHeaders(65536, 32768, 24, 0, 1), Expect::Refused);
    add("bmp-1bit-2g-pixels.bmp", bmpHeaders(65536, 32768, 1, 0, 1), Expect::Loaded);
    add("bmp-8bit-65535-squared.bmp", bmpHeaders(65535, 65535, 8, 0, 1), Expect::Loaded);
    add("bmp-8bit-65535-squared-top-down.bmp", bmpHeaders(65535, -65535, 8, 0, 1), Expect::Loaded);
    add("bmp-8bit-65535-squared-no-length.bmp", bmpHeaders(65535, 65535, 8, 0, 0), Expect::Refused);
    {
        // RLE8: a megabyte of 255-pixel runs over a 65535 x 65535 frame, then deltas.
        Bytes b = bmpHeaders(65535, 65535, 8, 1, 0);
        for (int i = 0; i < 1 << 19; ++i)
            b.insert(b.end(), {255, static_cast<std::uint8_t>(i)});
        add("bmp-rle8-run-bomb.bmp", b, Expect::Loaded);
        Bytes d = bmpHeaders(65535, 65535, 4, 2, 0);
        for (int i = 0; i < 1 << 18; ++i)
            d.insert(d.end(), {0, 2, 255, 255});
        add("bmp-rle4-delta-bomb.bmp", d, Expect::Loaded);
        Bytes e = bmpHeaders(65535, 65535, 8, 1, 0);
        for (int i = 0; i < 1 << 19; ++i)
            e.insert(e.end(), {0, 0});
        add("bmp-rle8-end-of-line-bomb.bmp", e, Expect::Loaded);
        // 805 MB of end-of-line codes, one a row up to the top of a picture a pixel wide, whose
        // top rows are the window's: every code walked is a row gone through.
        constexpr std::uint64_t kCodeBytes = 805u << 20;
        File tall{"bmp-rle8-805mb-of-end-of-line.bmp",
                  bmpHeaders(1, static_cast<std::int32_t>(kCodeBytes / 2 + 1), 8, 1, 0),
                  Expect::Loaded};
        tall.tail = {1, 200, 0, 1};  // a pixel in the top row, and the end of the picture
        tall.length = tall.bytes.size() + kCodeBytes + tall.tail.size();
        out.push_back(std::move(tall));
    }
    {
        const Bytes whole = bmpPicture(300, 200);
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{14},
                                std::size_t{30}, std::size_t{53}}) {
            add("bmp-cut-" + std::to_string(cut) + ".bmp",
                Bytes(whole.begin(), whole.begin() + cut), Expect::Refused);
        }
        for (int k = 0; k < 16; ++k) {
            const std::size_t cut = 54 + (whole.size() - 54) * k / 16;
            add("bmp-cut-" + std::to_string(cut) + ".bmp",
                Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), Expect::Loaded);
        }
    }

    // PCX: huge frames and run-length bombs; the window's rows are decoded, no more.
    add("pcx-24bit-65535-squared.pcx", pcxHeader(65535, 65535, 8, 3, 65535), Expect::Loaded);
    add("pcx-8bit-2g-pixels.pcx", pcxHeader(65535, 32768, 8, 1, 65535), Expect::Loaded);
    {
        Bytes b = pcxHeader(65535, 65535, 8, 3, 65535);
        b.resize(b.size() + (2u << 20), 0xFF);  // 63-byte runs of 0xFF
        add("pcx-run-bomb.pcx", b, Expect::Loaded);
        Bytes p = pcxHeader(65535, 65535, 1, 4, 65535);
        p.resize(p.size() + (1u << 20), 0xC0);  // runs of length 0
        add("pcx-empty-run-bomb.pcx", p, Expect::Loaded);
        Bytes whole = pcxHeader(300, 200, 8, 3, 300);
        for (int i = 0; i < 300 * 200 * 3; ++i)
            whole.push_back(static_cast<std::uint8_t>(i % 191));
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{127}})
            add("pcx-cut-" + std::to_string(cut) + ".pcx",
                Bytes(whole.begin(), whole.begin() + cut), Expect::Refused);
        for (int k = 0; k < 16; ++k) {
            const std::size_t cut = 128 + (whole.size() - 128) * k / 16;
            add("pcx-cut-" + std::to_string(cut) + ".pcx",
                Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), Expect::Loaded);
        }
    }

    // JPEG: frames claiming far more than the file holds.
    const Bytes small = photo(64, 48);
    add("jpeg-baseline-65535-squared.jpg", withFrame(small, 65535, 65535), Expect::Refused);
    add("jpeg-baseline-2g-pixels.jpg", withFrame(small, 65535, 32768), Expect::Refused);
    const Bytes smallProgressive = photo(64, 48, {.progressive = true});
    add("jpeg-progressive-65535-squared.jpg", withFrame(smallProgressive, 65535, 65535),
        Expect::Refused);
    add("jpeg-progressive-4096-squared.jpg", withFrame(smallProgressive, 4096, 4096),
        Expect::Refused);
    add("jpeg-grey-65535-squared.jpg", withFrame(photo(64, 48, {.grey = true}), 65535, 65535),
        Expect::Refused);
    // Scan bombs: the last scan of a small progressive file repeated.
    add("jpeg-scans-250.jpg", withScans(smallProgressive, 250), Expect::Loaded);
    for (int scans : {300, 1000, 10000, 100000})
        add("jpeg-scans-" + std::to_string(scans) + ".jpg", withScans(smallProgressive, scans),
            Expect::Refused);
    // Few scans, each over a large picture: the work, not the count, stops it.
    add("jpeg-scan-work-bomb.jpg", withScans(blank(2048, 2048, {.progressive = true}), 200),
        Expect::Refused);
    // Scans that code every coefficient, whose decoding costs what their bytes say.
    add("jpeg-dense-scans.jpg", denseScanJpeg(512, 40, false), Expect::Refused);
    add("jpeg-dense-refining-scans.jpg", denseScanJpeg(512, 120, true), Expect::Refused);
    {
        const Bytes whole = photo(640, 480);
        const std::size_t sos = markers(whole, 0xDA).at(0);
        const std::size_t data = sos + 2 + ((whole[sos + 2] << 8) | whole[sos + 3]);
        for (std::size_t cut : {std::size_t{0}, std::size_t{2}, std::size_t{100}, sos, data})
            add("jpeg-cut-" + std::to_string(cut) + ".jpg",
                Bytes(whole.begin(), whole.begin() + cut), Expect::Refused);
        // 30 block rows of 16; past the second the first is whole.
        const std::size_t rowBytes = (whole.size() - data) / 30;
        for (int k = 1; k < 16; ++k) {
            const std::size_t cut = data + (whole.size() - data) * k / 16;
            add("jpeg-cut-" + std::to_string(cut) + ".jpg",
                Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)),
                cut > data + 3 * rowBytes ? Expect::Loaded : Expect::LoadedOrRefused);
        }
        // Cut inside the first block row, or a frame far larger than the data, each ending in
        // an end-of-image marker: no row of the file's own, so no picture.
        Bytes marked(whole.begin(), whole.begin() + 700);
        marked.insert(marked.end(), {0xFF, 0xD9});
        add("jpeg-cut-700-marked.jpg", marked, Expect::Refused);
        add("jpeg-9000-squared-marked.jpg", withFrame(photo(64, 48), 9000, 9000), Expect::Refused);
        const Bytes progressive = photo(640, 480, {.progressive = true});
        for (int k = 1; k < 8; ++k) {
            const std::size_t cut = progressive.size() * k / 8;
            add("jpeg-progressive-cut-" + std::to_string(cut) + ".jpg",
                Bytes(progressive.begin(), progressive.begin() + static_cast<long>(cut)),
                Expect::LoadedOrRefused);
        }
    }

    // PNG: frames far larger than the file, and far larger than the work a load may take;
    // the window's rows are decoded, no more.
    add("png-16384-squared.png", png(16384, 16384, false, 220, 0x80), Expect::Loaded);
    add("png-65535-squared.png", png(65535, 65535, false, 1), Expect::Refused);
    add("png-2g-pixels-wide.png", png(1u << 31, 1, false, 0), Expect::Refused);
    add("png-interlaced-16384-squared.png", png(16384, 16384, true, 1), Expect::Refused);
    add("png-1m-wide.png", png(1u << 20, 256, false, 1), Expect::Refused);
    add("png-interlaced-4096-squared-cut.png", png(4096, 4096, true, 16), Expect::Loaded);
    {
        // Two thousand text chunks and a compressed-text bomb before the data: skipped unread.
        std::vector<std::pair<const char*, Bytes>> texts(2000, {"tEXt", Bytes(1000, 'a')});
        Bytes zeros(64u << 20, 0);
        uLongf size = compressBound(static_cast<uLong>(zeros.size()));
        Bytes z = {'k', 0, 0};
        Bytes deflated(size);
        compress2(deflated.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9);
        deflated.resize(size);
        z.insert(z.end(), deflated.begin(), deflated.end());
        texts.push_back({"zTXt", z});
        add("png-text-chunks.png", png(300, 200, false, 200, 0xFF, texts), Expect::Loaded);
        const Bytes whole = png(300, 200, false, 200, 0xFF);
        for (std::size_t cut : {std::size_t{0}, std::size_t{8}, std::size_t{20}, std::size_t{33}})
            add("png-cut-" + std::to_string(cut) + ".png",
                Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), Expect::Refused);
        for (int k = 1; k < 8; ++k) {
            const std::size_t cut = 41 + (whole.size() - 41) * k / 8;
            add("png-cut-" + std::to_string(cut) + ".png",
                Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)),
                Expect::LoadedOrRefused);
        }
    }

    // Icons with many entries, all of one image.
    add("ico-1000-entries.ico", icon(1000), Expect::Loaded);
    add("ico-65535-entries.ico", icon(65535), Expect::Loaded);
    {
        Bytes b = icon(1000);
        b.resize(6 + 16 * 1000 + 20);
        add("ico-1000-entries-cut.ico", b, Expect::Refused);
    }
    return out;
}

}  // namespace hostile
