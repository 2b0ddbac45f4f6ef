#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <fstream>

#include "formats/Bmp.h"
#include "formats/Jpeg.h"
#include "formats/LoadPicture.h"
#include "formats/Pcx.h"
#include "testing/HostileFiles.h"
#include "tests/formats/Reference.h"

namespace formats {
namespace {

using Outcome = LoadedPicture::Outcome;

// The ways the load path reads a file with a window, and in full.
enum class Reader { Bmp, Pcx, Jpeg };

std::optional<gfx::Bitmap> readWith(Reader reader, const std::string& path, Window window) {
    switch (reader) {
        case Reader::Bmp: {
            gfx::Dib dib;
            if (!ReadBmpFromFile(dib, path, window))
                return std::nullopt;
            return dib.toBitmap();
        }
        case Reader::Pcx: {
            PcxDecoder decoder;
            if (!decoder.readFromFile(path, window))
                return std::nullopt;
            return decoder.picture()->toBitmap();
        }
        case Reader::Jpeg: {
            const auto dib = readJpegFile(path, window);
            if (!dib)
                return std::nullopt;
            return dib.picture.toBitmap();
        }
    }
    return std::nullopt;
}

// Windows of one pixel, of odd sizes within and across block and byte boundaries, of the
// editor's largest picture and of whole rows and columns.
const Window kWindows[] = {{1, 1},   {3, 2},   {7, 5},     {9, 17},  {33, 15}, {37, 23},
                           {64, 64}, {100, 7}, {256, 220}, {1, 220}, {256, 1}, {300, 300}};

// Every file of the corpus, read with each window, gives the full decode's top-left pixels;
// a file the full reader reads is read with every window, and a refusal of any other cause
// than the full picture's size is a refusal with every window too.
TEST(Window, GivesTheFullDecodesPixelsForEveryCorpusFile) {
    const struct {
        Reader reader;
        std::initializer_list<std::string_view> extensions;
    } kinds[] = {
        {Reader::Bmp, {".bmp", ".dib"}},
        {Reader::Pcx, {".pcx"}},
        {Reader::Jpeg, {".jpg", ".jpeg"}},
    };
    int compared = 0;
    for (const auto& kind : kinds) {
        for (const std::string& file : test::dataFiles(kind.extensions)) {
            const std::string path = test::dataFile(file);
            const std::optional<gfx::Bitmap> full = readWith(kind.reader, path, {});
            for (const Window& w : kWindows) {
                SCOPED_TRACE(testing::Message()
                             << file << " window " << w.width << "x" << w.height);
                const std::optional<gfx::Bitmap> part = readWith(kind.reader, path, w);
                if (!full) {
                    // Only a picture too large to hold whole may be read in part.
                    if (part && kind.reader == Reader::Bmp) {
                        gfx::Dib dib;
                        EXPECT_EQ(ReadBmpFromFile(dib, path).error, ReadError::TooLarge);
                    } else {
                        EXPECT_FALSE(part.has_value());
                    }
                    continue;
                }
                ASSERT_TRUE(part.has_value());
                ASSERT_EQ(part->empty(), full->empty());
                if (full->empty())
                    continue;
                ASSERT_EQ(part->width(), std::min(full->width(), w.width));
                ASSERT_EQ(part->height(), std::min(full->height(), w.height));
                for (int y = 0; y < part->height(); ++y)
                    for (int x = 0; x < part->width(); ++x)
                        ASSERT_EQ(part->pixel(x, y), full->pixel(x, y)) << x << ", " << y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// Baseline files wider than any window with every sampling the encoders give, and greyscale,
// whose dithering runs along whole rows: the cropped decode is the full decode's corner.
TEST(Window, CropsJpegRowsWithoutChangingThePixelsAtTheEdge) {
    for (const char* file :
         {"generated/jpeg/cjpeg_baseline_420_320x240.jpg", "generated/jpeg/cjpeg_422_61x41.jpg",
          "generated/jpeg/im_rgb_444_37x23.jpg",
          "generated/jpeg/cjpeg_grey_progressive_320x240.jpg", "generated/jpeg/im_cmyk_70x46.jpg",
          "generated/jpeg/cjpeg_restart1_optimize_120x120.jpg", "pillow/jpeg/hopper_gray.jpg"}) {
        const std::string path = test::dataFile(file);
        const auto full = readWith(Reader::Jpeg, path, {});
        ASSERT_TRUE(full.has_value()) << file;
        for (int width = 1; width < full->width(); width += 3) {
            const auto part = readWith(Reader::Jpeg, path, {width, 20});
            ASSERT_TRUE(part.has_value());
            for (int y = 0; y < part->height(); ++y)
                for (int x = 0; x < part->width(); ++x)
                    ASSERT_EQ(part->pixel(x, y), full->pixel(x, y))
                        << file << " width " << width << " at " << x << ", " << y;
        }
    }
}

// A bottom-up BMP shows its last stored rows at the top; the window reads them from the end
// of the file, and one cut short shows zeros where the file has no bytes.
TEST(Window, ReadsBottomUpAndTruncatedBmpRowsFromWhereTheyAre) {
    test::TempDir dir;
    const std::string path = (dir.path() / "cut.bmp").string();
    const std::string whole = test::dataFile("generated/bmp/pil_modeRGB_320x240.bmp");
    std::vector<std::uint8_t> bytes = test::readBytes(whole);
    // No shift can fill the buffer: more is missing than lies before the pixels.
    bytes.resize(bytes.size() / 3);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const auto full = readWith(Reader::Bmp, path, {});
    const auto part = readWith(Reader::Bmp, path, {256, 220});
    ASSERT_TRUE(full.has_value());
    ASSERT_TRUE(part.has_value());
    const auto original = readWith(Reader::Bmp, whole, {});
    ASSERT_TRUE(original.has_value());
    // Bottom-up: the file holds the lowest third of the rows.
    EXPECT_EQ(full->pixel(0, 0), gfx::kBlack);
    EXPECT_EQ(full->pixel(5, 239), original->pixel(5, 239));
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(part->pixel(x, y), full->pixel(x, y)) << x << ", " << y;
}

// Found by the fuzzer: bit counts far past 32 give a few pixels a buffer of megabytes of
// zeros past the end of the file. A window holds at most 1 MiB of it (the editor's largest
// picture at 32 bits is 220 KiB) and the full read at most 16 MiB more than the file.
TEST(Window, HugeBitCountsHoldLittle) {
    const struct {
        const char* file;
        int width, height, bits;
        bool inWindow;
    } cases[] = {
        {"fuzz-regressions/fuzz_bmp/bits4384-wide.bmp-data", 256, 6, 4384, true},
        {"fuzz-regressions/fuzz_bmp/bits8192-tall.bmp-data", 6, 220, 8192, false},
        {"fuzz-regressions/fuzz_bmp/bits13881-os2.bmp-data", 37, 220, 13881, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = test::dataFile(c.file);
        gfx::Dib part;
        const ReadResult r = ReadBmpFromFile(part, path, {256, 220});
        if (c.inWindow) {
            ASSERT_TRUE(r);
            EXPECT_EQ(part.width(), c.width);
            EXPECT_EQ(part.height(), c.height);
            EXPECT_EQ(part.bitCount(), c.bits);
            EXPECT_TRUE(part.toBitmap().empty());  // no screen picture of such a depth
        } else {
            EXPECT_EQ(r.error, ReadError::TooLarge);
        }
        gfx::Dib full;
        EXPECT_EQ(ReadBmpFromFile(full, path).error, ReadError::TooLarge);
    }
}

// A huge bit count in a file large enough to back its rows (sparse, so the test costs nothing):
// the window would still hold hundreds of megabytes, and is refused before anything is held.
TEST(Window, AWindowOfAHugeBitCountIsRefusedWhateverTheFileSize) {
    test::TempDir dir;
    const auto path = dir.path() / "wide.bmp";
    std::vector<std::uint8_t> header(54, 0);
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 1u << 30, 4);  // bfSize
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 256, 4);
    put(22, 220, 4);
    put(26, 1, 2);
    put(28, 65535, 2);  // bits per pixel: 2 MiB a row
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), 54);
    }
    std::filesystem::resize_file(path, 1u << 30);
    const LoadedPicture got = LoadPictureFile(path.string(), {256, 220});
    EXPECT_EQ(got.outcome, Outcome::Refused);
    EXPECT_EQ(got.reason.error, ReadError::TooLarge);
}

// Found by the fuzzer on the load path: each file loads into the editor's pictures as it reads
// whole - refused for the same reason, refused where the whole read gives no screen picture,
// or with the whole picture's corner.
TEST(Window, TheLoadPathEndsAsTheWholeReadDoes) {
    const struct {
        const char* file;
        ReadError whole;
    } cases[] = {
        // A bit count no picture has, a window of it larger than any window may hold, and a
        // colour table the file does not hold: refused for the table.
        {"fuzz-regressions/fuzz_bmp/short-table-huge-bits.bmp-data", ReadError::ShortTable},
        // Read whole at a bit count no screen picture has.
        {"fuzz-regressions/fuzz_bmp/bits29281-core.bmp-data", ReadError::None},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        gfx::Dib dib;
        ASSERT_EQ(ReadBmpFromFile(dib, test::dataFile(c.file)).error, c.whole);
        const gfx::Bitmap whole = dib.toBitmap();
        const auto path = dir.path() / "found.bmp";
        std::filesystem::copy_file(test::dataFile(c.file), path,
                                   std::filesystem::copy_options::overwrite_existing);
        for (const Window w : {Window{256, 220}, Window{32, 32}, Window{1, 1}, Window{0, 20}}) {
            SCOPED_TRACE(testing::Message() << "window " << w.width << "x" << w.height);
            const LoadedPicture got = LoadPictureFile(path.string(), w);
            if (c.whole != ReadError::None || whole.empty()) {
                EXPECT_EQ(got.outcome, Outcome::Refused);
                if (c.whole != ReadError::None) {
                    EXPECT_EQ(got.reason.error, c.whole);
                }
                continue;
            }
            ASSERT_EQ(got.outcome, Outcome::Loaded);
            ASSERT_EQ(got.picture.width(), std::min(w.width, whole.width()));
            ASSERT_EQ(got.picture.height(), std::min(w.height, whole.height()));
            for (int y = 0; y < got.picture.height(); ++y)
                for (int x = 0; x < got.picture.width(); ++x)
                    ASSERT_EQ(got.picture.pixel(x, y), whole.pixel(x, y)) << x << ", " << y;
        }
    }
}

// Each crafted file ends as its row says when loaded into the editor's largest picture. How
// long each takes and how much memory is measured by bench/hostile.sh, not here.
TEST(Window, HostileFilesEndAsTheRulesSay) {
    test::TempDir dir;
    for (const hostile::File& f : hostile::files()) {
        SCOPED_TRACE(testing::Message() << f.name << " should be " << hostile::describe(f.expect));
        const auto path = dir.path() / f.name;
        ASSERT_TRUE(hostile::write(f, path.string()));
        const LoadedPicture got = LoadPictureFile(path.string(), {256, 220});
        ASSERT_NE(got.outcome, Outcome::Ignored);
        if (f.expect == hostile::Expect::Loaded) {
            EXPECT_EQ(got.outcome, Outcome::Loaded);
            EXPECT_LE(got.picture.width(), 256);
            EXPECT_LE(got.picture.height(), 220);
        } else if (f.expect == hostile::Expect::Refused) {
            EXPECT_EQ(got.outcome, Outcome::Refused);
            EXPECT_TRUE(got.picture.empty());
        }
        if (got.outcome == Outcome::Refused) {
            EXPECT_NE(got.reason.error, ReadError::None) << "a refusal says why";
        }
        std::filesystem::remove(path);
    }
}

// A FIFO, a device or a socket named like a picture is as good as missing, and opening it
// does not wait for a writer.
TEST(Window, NamesThatAreNotRegularFilesAreIgnoredWithoutBlocking) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets and /dev are POSIX kinds of file (FileStream's test of "
                    "devices covers Windows's)";
#else
    test::TempDir dir;
    const auto fifo = dir.path() / "x.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto socketPath = dir.path() / "s.jpg";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const auto link = dir.path() / "zero.pcx";
    std::filesystem::create_symlink("/dev/zero", link);
    for (const auto& path : {fifo, socketPath, link}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(LoadPictureFile(path.string(), {256, 220}).outcome, Outcome::Ignored);
        gfx::Dib dib;
        EXPECT_EQ(ReadBmpFromFile(dib, path.string()).error, ReadError::CannotOpen);
    }
    ::close(sock);
#endif
}

}  // namespace
}  // namespace formats
