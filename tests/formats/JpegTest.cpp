#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "formats/Jpeg.h"
#include "formats/Stream.h"
#include "testing/JpegEncode.h"
#include "tests/formats/Reference.h"
#include "tests/formats/TestSupport.h"

namespace formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fileBytes(const std::string& relative) {
    Bytes bytes;
    EXPECT_TRUE(readWholeFile(test::dataFile(relative), bytes)) << relative;
    return bytes;
}

// Offsets of the 0xFF bytes of every marker `code`. Entropy-coded data stuffs its 0xFF bytes,
// so only table contents could give a false hit; the files used here have none.
std::vector<std::size_t> markers(const Bytes& b, std::uint8_t code) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == code)
            at.push_back(i);
    }
    return at;
}

struct JpegCase {
    const char* file;
    int bits;
};

TEST(JpegTest, DecodesLikeLibjpegBasedReferences) {
    // 8-bit cases are greyscale: libjpeg's 236-level quantisation, compared with the
    // reference made by the same quantisation. Four-component files are converted to RGB.
    // Damaged files go on past libjpeg's warnings; a truncated progressive file shows every
    // row as far as the scans that arrived refine it, as libjpeg gives it.
    const JpegCase cases[] = {
        {"libjpeg-turbo/testorig.jpg", 24},
        {"libjpeg-turbo/testimgint.jpg", 24},
        {"pillow/jpeg/app13-multiple.jpg", 24},
        {"pillow/jpeg/app13.jpg", 24},
        {"pillow/jpeg/broken_exif_dpi.jpg", 24},
        {"pillow/jpeg/empty_gps_ifd.jpg", 24},
        {"pillow/jpeg/exif-200dpcm.jpg", 24},
        {"pillow/jpeg/flower.jpg", 24},
        {"pillow/jpeg/hopper.jpg", 24},
        {"pillow/jpeg/hopper_16bit_qtables.jpg", 24},
        {"pillow/jpeg/hopper_bad_exif.jpg", 8},
        {"pillow/jpeg/hopper_gray.jpg", 8},
        {"pillow/jpeg/icc-after-SOF.jpg", 8},
        {"pillow/jpeg/jpeg_ff00_header.jpg", 24},
        {"pillow/jpeg/orientation_rectangle.jpg", 24},
        {"pillow/jpeg/rgb.jpg", 24},
        {"pillow/jpeg/truncated_jpeg.jpg", 24},
        {"image-rs/jpeg/exif-xmp-metadata.jpg", 24},
        {"image-rs/jpeg/iptc.jpg", 24},
        {"image-rs/jpeg/progressive_cat.jpg", 24},
        {"image-rs/jpeg/progressive_test.jpg", 24},
        {"generated/jpeg/cjpeg_422_61x41.jpg", 24},
        {"generated/jpeg/cjpeg_arithmetic_progressive_61x41.jpg", 24},
        {"generated/jpeg/cjpeg_baseline_420_320x240.jpg", 24},
        {"generated/jpeg/cjpeg_grey_progressive_320x240.jpg", 8},
        {"generated/jpeg/cjpeg_progressive_320x240.jpg", 24},
        {"generated/jpeg/cjpeg_restart1_optimize_120x120.jpg", 24},
        {"generated/jpeg/im_cmyk_70x46.jpg", 24},                // YCCK
        {"generated/jpeg/im_cmyk_progressive_120x120.jpg", 24},  // YCCK, progressive
        {"generated/jpeg/im_grey_61x41.jpg", 8},
        {"generated/jpeg/im_progressive_70x46.jpg", 24},
        {"generated/jpeg/im_rgb_444_37x23.jpg", 24},
        {"generated/jpeg/jpegtran_progressive_from_cjpeg_422.jpg", 24},
        {"generated/jpeg/pil_L_37x23.jpg", 8},
        {"generated/jpeg/pil_cmyk_70x46.jpg", 24},  // Adobe CMYK
        {"generated/jpeg/pil_rgb_progressive_444_61x41.jpg", 24},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Decoded<gfx::Dib> dib = readJpegFile(test::dataFile(c.file));
        ASSERT_TRUE(dib.ok());
        EXPECT_EQ(dib.picture.bitCount(), c.bits);
        const std::string ref =
            std::string(c.file) + (c.bits == 8 ? ".ref-grey236.png" : ".ref.png");
        EXPECT_EQ(test::differenceFrom(dib.picture.toBitmap(), ref), "");
        if (c.bits == 8) {
            EXPECT_GE(dib.picture.header().clrUsed, 2u);
            EXPECT_LE(dib.picture.header().clrUsed, 236u);
            for (std::uint32_t i = 0; i < dib.picture.header().clrUsed; ++i) {
                const std::uint32_t e = dib.picture.table()[i];
                ASSERT_EQ(e, (e & 0xFF) * 0x010101u) << "entry " << i << " is not grey";
            }
        }
    }
}

TEST(JpegTest, RowPaddingIsZero) {
    // libjpeg writes only the pixels of a row; the bytes after them up to the stride are ours
    // (debug builds start the picture from a pattern, so a byte left unwritten shows).
    for (const char* file :
         {"generated/jpeg/im_rgb_444_37x23.jpg", "generated/jpeg/pil_L_37x23.jpg",
          "generated/jpeg/im_cmyk_70x46.jpg"}) {
        SCOPED_TRACE(file);
        const Decoded<gfx::Dib> dib = readJpegFile(test::dataFile(file));
        ASSERT_TRUE(dib.ok());
        const std::size_t used =
            static_cast<std::size_t>(dib.picture.width()) * dib.picture.bitCount() / 8;
        ASSERT_LT(used, dib.picture.stride());
        for (int y = 0; y < dib.picture.height(); ++y) {
            const std::uint8_t* row = dib.picture.rowFromTop(y);
            ASSERT_TRUE(std::all_of(row + used, row + dib.picture.stride(),
                                    [](std::uint8_t b) { return b == 0; }))
                << "row " << y;
        }
    }
}

TEST(JpegTest, ATruncatedOneScanFileKeepsTheRowsItHoldsAndTheRestIsBlack) {
    const std::string file = "generated/jpeg/trunc_half_cjpeg_baseline_420_320x240.jpg";
    const Decoded<gfx::Dib> dib = readJpegFile(test::dataFile(file));
    ASSERT_TRUE(dib.ok());
    ASSERT_EQ(dib.picture.width(), 320);
    ASSERT_EQ(dib.picture.height(), 240);
    auto blackRow = [&](int y) {
        const std::uint8_t* row = dib.picture.rowFromTop(y);
        return std::all_of(row, row + dib.picture.stride(), [](std::uint8_t b) { return b == 0; });
    };
    int firstBlack = dib.picture.height();
    while (firstBlack > 0 && blackRow(firstBlack - 1))
        --firstBlack;
    // Half the file holds about half the rows.
    EXPECT_GT(firstBlack, 64);
    EXPECT_LT(firstBlack, 160);
    // Above the cut, the picture is the reference's; the reference goes on below with
    // libjpeg's invented rows.
    test::Rgba want;
    ASSERT_TRUE(test::readPng(test::dataDir() / (file + ".ref.png"), want));
    const gfx::Bitmap got = dib.picture.toBitmap();
    for (int y = 0; y < firstBlack; ++y) {
        for (int x = 0; x < want.width; ++x) {
            const std::uint8_t* p = want.at(x, y);
            ASSERT_EQ(got.pixel(x, y), gfx::rgb(p[0], p[1], p[2])) << x << ", " << y;
        }
    }

    // Every row above the cut block row is kept: the data ends inside block row
    // firstBlack / 16 (4:2:0, 16 rows a block row), not inside an earlier one.
    EXPECT_EQ(firstBlack % 16, 0);
    const auto whole =
        readJpegFile(test::dataFile("generated/jpeg/cjpeg_baseline_420_320x240.jpg"));
    ASSERT_TRUE(whole.ok());
    const gfx::Bitmap wholePicture = whole.picture.toBitmap();
    bool cutRowDiffers = false;
    for (int y = firstBlack; y < firstBlack + 16 && y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            const std::uint8_t* p = want.at(x, y);
            cutRowDiffers |= wholePicture.pixel(x, y) != gfx::rgb(p[0], p[1], p[2]);
        }
    }
    EXPECT_TRUE(cutRowDiffers) << "the first black block row was whole in the file";
    const Bytes bytes = fileBytes(file);
    for (std::size_t cut = bytes.size() - 40; cut < bytes.size(); cut += 8) {
        const auto shorter = decodeJpeg({bytes.data(), cut});
        ASSERT_TRUE(shorter.ok());
        int rows = 0;
        while (rows < shorter.picture.height() &&
               std::any_of(shorter.picture.rowFromTop(rows),
                           shorter.picture.rowFromTop(rows) + shorter.picture.stride(),
                           [](std::uint8_t b) { return b != 0; }))
            ++rows;
        EXPECT_LE(rows, firstBlack) << cut;
        EXPECT_GE(rows, firstBlack - 16) << cut;
    }

    // A file whose data ends before its first row is whole gives no picture, not a black one.
    EXPECT_EQ(readJpegFile(test::dataFile("generated/jpeg/trunc_after_sos_im_rgb_q90.jpg")).error(),
              ReadError::ShortData);
}

TEST(JpegTest, GivesNoPictureWithoutAReadableHeader) {
    const std::string text = "This is a text file, not a picture.\n";
    Bytes hugeFrame = fileBytes("generated/jpeg/im_rgb_444_37x23.jpg");
    const std::size_t sof = markers(hugeFrame, 0xC0).at(0);
    // Height and width fields of the frame header: 65500 x 65500 from a 1 KiB file.
    for (std::size_t i : {sof + 5, sof + 7}) {
        hugeFrame[i] = 0xFF;
        hugeFrame[i + 1] = 0xDC;
    }
    const struct {
        const char* name;
        Bytes bytes;
        ReadError why;
    } cases[] = {
        {"empty", {}, ReadError::ShortHeader},
        {"text", Bytes(text.begin(), text.end()), ReadError::Unreadable},
        {"cut inside the header", fileBytes("generated/jpeg/trunc_in_header_cjpeg_444.jpg"),
         ReadError::ShortData},
        {"12-bit samples", fileBytes("libjpeg-turbo/monkey12.jpg"), ReadError::Unreadable},
        {"a frame too large for the file", hugeFrame, ReadError::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded<gfx::Dib> got = decodeJpeg(c.bytes);
        EXPECT_FALSE(got.ok());
        EXPECT_EQ(got.error(), c.why);
        EXPECT_TRUE(got.picture.empty());
        MemoryStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(readJpegToScreen(stream).error(), c.why) << "to the screen";
    }
    EXPECT_EQ(readJpegFile(test::dataFile("no-such-file.jpg")).error(), ReadError::CannotOpen);
}

TEST(JpegTest, AnErrorBeforeTheFirstRowGivesNoPicture) {
    // The second scan of a progressive file asks for an impossible band: libjpeg stops with
    // an error before any row is out, which is a refusal, not a black picture.
    Bytes bytes = fileBytes("generated/jpeg/cjpeg_progressive_320x240.jpg");
    const std::vector<std::size_t> scans = markers(bytes, 0xDA);
    ASSERT_GE(scans.size(), 2u);
    const std::size_t sos = scans[1];
    const std::size_t components = bytes[sos + 4];
    const std::size_t ss = sos + 5 + 2 * components;
    bytes[ss] = 0;
    bytes[ss + 1] = 63;
    EXPECT_EQ(decodeJpeg(bytes).error(), ReadError::Unreadable);
    EXPECT_EQ(decodeJpeg(bytes, Window{32, 32}).error(), ReadError::Unreadable);
}

TEST(JpegTest, AnErrorAfterTheLastRowKeepsEveryRow) {
    // A second frame header after the scan makes libjpeg fail while finishing.
    const Bytes good = fileBytes("generated/jpeg/cjpeg_baseline_420_320x240.jpg");
    const std::size_t sof = markers(good, 0xC0).at(0);
    const std::size_t length = (good[sof + 2] << 8) | good[sof + 3];
    Bytes bad(good.begin(), good.end() - 2);
    bad.insert(bad.end(), good.begin() + sof, good.begin() + sof + 2 + length);
    bad.insert(bad.end(), {0xFF, 0xD9});
    const Decoded<gfx::Dib> want = decodeJpeg(good);
    const Decoded<gfx::Dib> got = decodeJpeg(bad);
    ASSERT_TRUE(want.ok());
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got.picture.pixels() == want.picture.pixels());
}

TEST(JpegTest, BoundsThePictureAndLibjpegsMemoryByTheFileSize) {
    EXPECT_EQ(jpegPictureLimit(901), 901u * 1024);
    EXPECT_EQ(jpegPictureLimit(512ull << 10), 512ull << 20);
    EXPECT_EQ(jpegPictureLimit(1ull << 40), gfx::Dib::kMaxPixelBytes);
    EXPECT_EQ(jpegMemoryLimit(901), (1u << 20) + 901u * 1024);
    EXPECT_EQ(jpegMemoryLimit(1ull << 40), 48u << 20);
}

// A photo-like picture: smooth gradients and some noise.
Bytes photo(int width, int height, hostile::JpegOptions how) {
    return hostile::encodeJpeg(
        width, height,
        [width](int y, JSAMPLE* row) {
            for (int x = 0; x < width; ++x) {
                const unsigned noise = (static_cast<unsigned>(x) * 2654435761u ^ y * 40503u) >> 28;
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<JSAMPLE>(x / 7 + y / 5 * (c + 1) + c * 80 + noise);
            }
        },
        how);
}

// The load path: the stream source, straight to the screen picture.
Decoded<gfx::Bitmap> loadPath(const Bytes& bytes, Window window) {
    MemoryStream stream(bytes.data(), bytes.size());
    return readJpegToScreen(stream, window);
}

TEST(JpegTest, AProgressiveFileGivesTheCornerOfItsBaselineTwin) {
    // One picture written both ways: the corner of the progressive file is the baseline
    // file's, pixel for pixel, through every window, and the whole decode's corner too.
    const struct {
        const char* name;
        int width, height;
        hostile::JpegOptions how;
    } cases[] = {
        {"4:2:0", 1203, 805, {}},
        {"4:4:4", 999, 601, {.fullChroma = true}},
        {"grey", 1100, 333, {.grey = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostile::JpegOptions progressive = c.how;
        progressive.progressive = true;
        const Bytes p = photo(c.width, c.height, progressive);
        const Bytes b = photo(c.width, c.height, c.how);
        const auto whole = decodeJpeg(p);
        ASSERT_TRUE(whole.ok());
        for (const Window w : {Window{256, 220}, Window{37, 19}, Window{1, 1}, Window{300, 9}}) {
            const auto fromProgressive = loadPath(p, w);
            const auto fromBaseline = loadPath(b, w);
            ASSERT_TRUE(fromProgressive.ok()) << w.width << " x " << w.height;
            ASSERT_TRUE(fromBaseline.ok()) << w.width << " x " << w.height;
            EXPECT_TRUE(fromProgressive.picture == fromBaseline.picture)
                << w.width << " x " << w.height;
            EXPECT_TRUE(fromProgressive.picture == whole.picture.toBitmap(w.width, w.height))
                << w.width << " x " << w.height;
        }
    }
}

TEST(JpegTest, AProgressiveFileTooLargeToHoldWholeLoadsThroughAWindow) {
    // 4096 x 4096 at 4:4:4: libjpeg's whole coefficient buffers would take 96 MiB, twice the
    // memory limit; the window keeps a few MiB of them.
    const int side = 4096;
    const Bytes bytes = hostile::encodeJpeg(
        side, side,
        [](int y, JSAMPLE* row) {
            for (int x = 0; x < side; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<JSAMPLE>((x + y) / 64 + c * 60);
        },
        {.progressive = true, .fullChroma = true});
    EXPECT_EQ(decodeJpeg(bytes).error(), ReadError::TooLarge);
    const auto corner = loadPath(bytes, {256, 220});
    ASSERT_TRUE(corner.ok());
    ASSERT_EQ(corner.picture.width(), 256);
    ASSERT_EQ(corner.picture.height(), 220);
    // The same corner as the same picture in one scan.
    const Bytes baseline = hostile::encodeJpeg(
        side, 230,
        [](int y, JSAMPLE* row) {
            for (int x = 0; x < side; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<JSAMPLE>((x + y) / 64 + c * 60);
        },
        {.fullChroma = true});
    const auto want = loadPath(baseline, {256, 220});
    ASSERT_TRUE(want.ok());
    int differing = 0;
    for (int y = 0; y < 200; ++y)  // above the baseline file's own last block rows
        for (int x = 0; x < 256; ++x)
            differing += corner.picture.pixel(x, y) != want.picture.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(JpegTest, AFileMoreCostlyThanTheWorkBudgetIsRefused) {
    // Scans that code every coefficient, repeated: each byte costs libjpeg its decoding, so
    // the budget counts the bytes, the refining ones dearer. A small one loads as the whole
    // decode gives it.
    const struct {
        const char* name;
        int side, repeats;
        bool refining;
        ReadError want;
    } cases[] = {
        {"one pass, small", 128, 2, false, ReadError::None},
        {"refining, small", 128, 2, true, ReadError::None},
        {"one pass, 30 MB", 512, 40, false, ReadError::TooMuchWork},
        {"refining, 13 MB", 512, 120, true, ReadError::TooMuchWork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = hostile::denseScanJpeg(c.side, c.repeats, c.refining);
        const auto got = loadPath(bytes, {32, 32});
        EXPECT_EQ(got.error(), c.want);
        if (c.want == ReadError::None) {
            const auto whole = decodeJpeg(bytes);
            ASSERT_TRUE(whole.ok());
            EXPECT_TRUE(got.picture == whole.picture.toBitmap(32, 32));
        }
    }
    // Found by the fuzzer: scans refining a plain 2048 x 2048 picture, whose blocks cost their
    // walk through the band, not their few bytes.
    EXPECT_EQ(
        loadPath(fileBytes("fuzz-regressions/fuzz_jpeg/refining-scans-2048.jpg-data"), {256, 220})
            .error(),
        ReadError::TooMuchWork);
}

// Rows from the top holding something other than black.
int rowsWithData(const gfx::Bitmap& picture) {
    int rows = 0;
    while (rows < picture.height() &&
           std::any_of(picture.row(rows), picture.row(rows) + picture.width(),
                       [](std::uint32_t p) { return p != 0; }))
        ++rows;
    return rows;
}

TEST(JpegTest, DataEndingAtAnEndOfImageMarkerEndTheRows) {
    // A cut file with an end-of-image marker after the cut is a cut file: the rows from the
    // block row it cuts are black, as when the file just ends; cut before its first block row
    // is whole, it is refused. A tiny file claiming a huge frame holds no row at all.
    const Bytes whole = photo(640, 480, {});
    const std::size_t sos = markers(whole, 0xDA).at(0);
    const std::size_t data = sos + 2 + ((whole[sos + 2] << 8) | whole[sos + 3]);
    const auto full = decodeJpegToScreen(whole);
    ASSERT_TRUE(full.ok());
    const Bytes eoi = {0xFF, 0xD9};
    auto cut = [&](std::size_t at, const Bytes& tail) {
        Bytes b(whole.begin(), whole.begin() + static_cast<long>(at));
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    for (const std::size_t at : {data + 10, data + (whole.size() - data) / 3,
                                 data + (whole.size() - data) * 4 / 5, whole.size() - 40}) {
        SCOPED_TRACE(at);
        if (at == data + 10) {
            // (The whole decode of so small a file is refused for its size first.)
            EXPECT_EQ(loadPath(cut(at, eoi), {256, 220}).error(), ReadError::ShortData);
            EXPECT_EQ(loadPath(cut(at, {}), {256, 220}).error(), ReadError::ShortData);
            continue;
        }
        const auto withMarker = decodeJpegToScreen(cut(at, eoi));
        const auto withoutMarker = decodeJpegToScreen(cut(at, {}));
        ASSERT_EQ(withMarker.error(), withoutMarker.error());
        EXPECT_TRUE(withMarker.picture == withoutMarker.picture);
        ASSERT_TRUE(withMarker.ok());
        const int rows = rowsWithData(withMarker.picture);
        EXPECT_EQ(rows % 16, 0);
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, 480);
        // The last kept block row's bottom pixels are upsampled with the cut row's colours.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; x += 7)
                if (y < rows - 16 || y >= rows) {
                    ASSERT_EQ(withMarker.picture.pixel(x, y),
                              y < rows ? full.picture.pixel(x, y) : 0u)
                        << x << ", " << y;
                }
    }
    Bytes huge = photo(64, 48, {});
    const std::size_t sof = markers(huge, 0xC0).at(0);
    for (const std::size_t i : {sof + 5, sof + 7}) {
        huge[i] = 9000 >> 8;
        huge[i + 1] = 9000 & 0xFF;
    }
    EXPECT_EQ(loadPath(huge, {256, 220}).error(), ReadError::ShortData);

    // A progressive file: cut in its first scan, only the rows that scan reached hold data;
    // cut later, every row is kept as the scans that arrived refine it.
    const Bytes progressive = photo(640, 480, {.progressive = true});
    const std::vector<std::size_t> scans = markers(progressive, 0xDA);
    ASSERT_GE(scans.size(), 3u);
    const auto inFirst = decodeJpegToScreen(Bytes(
        progressive.begin(), progressive.begin() + static_cast<long>((scans[0] + scans[1]) / 2)));
    ASSERT_TRUE(inFirst.ok());
    EXPECT_GT(rowsWithData(inFirst.picture), 0);
    EXPECT_LT(rowsWithData(inFirst.picture), 480);
    Bytes later(progressive.begin(), progressive.begin() + static_cast<long>(scans[2] + 40));
    later.insert(later.end(), eoi.begin(), eoi.end());
    const auto inLater = decodeJpegToScreen(later);
    ASSERT_TRUE(inLater.ok());
    EXPECT_EQ(rowsWithData(inLater.picture), 480);
    Bytes atStart(progressive.begin(), progressive.begin() + static_cast<long>(scans[0] + 20));
    atStart.insert(atStart.end(), eoi.begin(), eoi.end());
    EXPECT_EQ(loadPath(atStart, {256, 220}).error(), ReadError::ShortData);
}

TEST(JpegTest, ThePictureLimitIsTheSameOnTheScreenPathAndTheOther) {
    // A window whose 24-bit picture is within the file's picture limit and whose 32-bit one
    // would not be: both paths load it. A plain picture with only its DC coefficients, in
    // MCUs of 32 x 16 pixels, costs about a bit a block, so its file is small enough.
    static const jpeg_scan_info dcOnly[] = {{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
    const Bytes bytes = hostile::encodeJpeg(
        2048, 2048, [](int, JSAMPLE* row) { std::fill_n(row, 3 * 2048, JSAMPLE{90}); },
        {.progressive = true, .lumaAcross = 4, .lumaDown = 2, .scans = dcOnly, .scanCount = 1});
    const std::uint64_t limit = jpegPictureLimit(bytes.size());
    int side = 1;
    while (gfx::rowStride(static_cast<std::uint64_t>(side + 1), 24) * (side + 1) <= limit)
        ++side;
    ASSERT_LT(side, 2048);
    ASSERT_GT(std::uint64_t{4} * side * side, limit);
    const Window w{side, side};
    const auto dib = decodeJpeg(bytes, w);
    const auto screen = loadPath(bytes, w);
    ASSERT_TRUE(dib.ok());
    ASSERT_TRUE(screen.ok());
    EXPECT_TRUE(screen.picture == dib.picture.toBitmap());
}

}  // namespace
}  // namespace formats

namespace {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The screen picture decoded straight from libjpeg for colour images is word for word the
// device-independent decode turned into a screen picture: for every JPEG of the corpus, whole
// and through windows (narrower and wider than a cropped decode), and cut short at several
// points, from memory and from a stream.
TEST(JpegToScreen, EqualsTheDecodeTurnedIntoAScreenPicture) {
    const std::vector<formats::Window> windows = {{}, {32, 32}, {256, 220}, {7, 5}, {3000, 2}};
    int compared = 0;
    for (const std::string& name : formats::test::dataFiles({".jpg", ".jpeg"})) {
        const std::vector<std::uint8_t> whole = fileBytes(formats::test::dataDir() / name);
        for (const std::size_t cut : {whole.size(), whole.size() * 9 / 10, whole.size() / 2}) {
            const std::span<const std::uint8_t> bytes(whole.data(), cut);
            for (const formats::Window& w : windows) {
                const auto dib = formats::decodeJpeg(bytes, w);
                const auto screen = formats::decodeJpegToScreen(bytes, w);
                ASSERT_EQ(dib.error(), screen.error()) << name << " cut at " << cut;
                formats::MemoryStream stream(bytes.data(), bytes.size());
                const auto streamed = formats::readJpegToScreen(stream, w);
                ASSERT_EQ(dib.error(), streamed.error()) << name << " cut at " << cut;
                if (!dib)
                    continue;
                const gfx::Bitmap expected = dib.picture.toBitmap(w.width, w.height);
                EXPECT_TRUE(screen.picture == expected)
                    << name << " cut at " << cut << ", window " << w.width << " x " << w.height;
                EXPECT_TRUE(streamed.picture == expected)
                    << name << " cut at " << cut << " (stream)";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 300);
}

// A picture too large for the cache is written past it: rows that start off a 16-byte line
// and end in part of one, whole and cut short, still give the same words.
TEST(JpegToScreen, LargePicturesGiveTheSameWords) {
    std::uint32_t noise = 1;
    const std::vector<std::uint8_t> whole =
        hostile::encodeJpeg(1031, 1023, [&](int y, JSAMPLE* row) {
            for (int x = 0; x < 1031; ++x) {
                noise = noise * 1664525u + 1013904223u;
                row[3 * x] = static_cast<JSAMPLE>(x + (noise >> 29));
                row[3 * x + 1] = static_cast<JSAMPLE>(y);
                row[3 * x + 2] = static_cast<JSAMPLE>((x ^ y) + (noise >> 30));
            }
        });
    for (const std::size_t cut : {whole.size(), whole.size() / 2}) {
        const std::span<const std::uint8_t> bytes(whole.data(), cut);
        const auto dib = formats::decodeJpeg(bytes);
        const auto screen = formats::decodeJpegToScreen(bytes);
        ASSERT_TRUE(dib.ok()) << "cut at " << cut;
        ASSERT_TRUE(screen.ok()) << "cut at " << cut;
        EXPECT_TRUE(screen.picture == dib.picture.toBitmap()) << "cut at " << cut;
    }
}
