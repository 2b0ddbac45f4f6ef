// Icons written here, read back by programs that share no code with this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "TestSupport.h"
#include "formats/Icon.h"

namespace formats {
namespace {

using gfx::Bitmap;

// `command -v` succeeds when the shell can find the program; its output is thrown away. The name
// goes into the command unquoted, so pass a plain program name.
bool haveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// On POSIX this is a wait status and not the bare exit code, so callers should do no more than
// compare it with 0.
int run(const std::string& command) {
    return std::system(command.c_str());
}

// Single quotes keep the shell from splitting or expanding the path. The path itself must hold no
// single quote.
std::string quoted(const std::filesystem::path& p) {
    // Appended rather than "'" + ...: GCC 12 warns falsely (-Wrestrict) on that form at -O3.
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
}

// Some white (transparent) pixels, one nearly white, the rest coloured.
Bitmap picture(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       (x * 3 + y) % 7 == 0 ? gfx::kWhite : gfx::rgb(x * 6, 255 - y * 9, x ^ y));
    // Replaces a coloured pixel, since 1 * 3 + 0 is no multiple of 7. One step away from white in
    // green, it must come back opaque.
    b.setPixel(1, 0, gfx::rgb(255, 254, 255));
    return b;
}

// Compares what a reader made of the icon with the picture: white is transparent, everything
// else opaque and of its own colour.
void expectSame(const Bitmap& picture, const test::Rgba& read, const std::string& reader) {
    SCOPED_TRACE(reader);
    // The size checks return from this helper before the loop, which would otherwise index outside
    // the smaller picture. The calling test itself carries on.
    ASSERT_EQ(read.width, picture.width());
    ASSERT_EQ(read.height, picture.height());
    int wrong = 0;
    for (int y = 0; y < read.height; ++y)
        for (int x = 0; x < read.width; ++x) {
            const std::uint8_t* p = read.at(x, y);
            const gfx::Color c = picture.pixel(x, y);
            const bool ok =
                c == gfx::kWhite ? p[3] == 0 : p[3] == 255 && gfx::rgb(p[0], p[1], p[2]) == c;
            // `wrong` goes up for each bad pixel, but just the first three are described, so a
            // wholly wrong picture does not flood the log.
            if (!ok && wrong++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << ": read " << int(p[0]) << " "
                              << int(p[1]) << " " << int(p[2]) << " alpha " << int(p[3]);
        }
    EXPECT_EQ(wrong, 0);
}

// The parameter is the width and height of the picture. SetUp writes a new icon file for each
// test, and a test then has one outside program turn it into a PNG to compare with picture_.
class IconReaders : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
#ifdef _WIN32
        // Skipping in SetUp also keeps the test body from running.
        GTEST_SKIP() << "the other readers are Linux programs run through a POSIX shell";
#endif
        const auto [w, h] = GetParam();
        picture_ = picture(w, h);
        const Icon icon = IconFromPicture(picture_, gfx::kWhite);
        ico_ = dir_.path() / "saved.ico";
        MemoryStream s;
        ASSERT_TRUE(SaveIcons2StreamEx({&icon.colour(), &icon.mask()}, s));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before another program opens the file.
        std::ofstream(ico_, std::ios::binary)
            .write(reinterpret_cast<const char*>(s.bytes().data()),
                   static_cast<std::streamsize>(s.size()));
    }

    test::TempDir dir_;
    Bitmap picture_;
    std::filesystem::path ico_;
};

TEST_P(IconReaders, ImageMagick) {
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const auto png = dir_.path() / "im.png";
    // The PNG32: prefix makes ImageMagick write 8-bit RGBA even if the picture would fit a smaller
    // PNG type.
    ASSERT_EQ(run("convert " + quoted(ico_) + " PNG32:" + quoted(png)), 0);
    test::Rgba read;
    ASSERT_TRUE(test::readPng(png, read));
    expectSame(picture_, read, "ImageMagick");
}

TEST_P(IconReaders, Pillow) {
    if (!std::filesystem::exists("/usr/bin/python3") ||
        run("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
        GTEST_SKIP() << "Pillow is not installed";
    const auto png = dir_.path() / "pillow.png";
    // The script stands in single quotes for the shell, so its own strings must use double quotes.
    // The paths arrive as arguments and are not pasted into the Python code.
    ASSERT_EQ(run("/usr/bin/python3 -c 'import sys; from PIL import Image; "
                  "Image.open(sys.argv[1]).convert(\"RGBA\").save(sys.argv[2])' " +
                  quoted(ico_) + " " + quoted(png)),
              0);
    test::Rgba read;
    ASSERT_TRUE(test::readPng(png, read));
    expectSame(picture_, read, "Pillow");
}

TEST_P(IconReaders, Icotool) {
    if (!haveTool("icotool"))
        GTEST_SKIP() << "icoutils' icotool is not installed";
    const auto out = dir_.path() / "icotool";
    // The extracted file gets its name from icotool, so it goes into an empty folder of its own
    // and is found by listing that folder. One image in the icon must give exactly one PNG.
    std::filesystem::create_directory(out);
    ASSERT_EQ(run("icotool -x -o " + quoted(out) + " " + quoted(ico_)), 0);
    std::vector<std::filesystem::path> pngs;
    for (const auto& e : std::filesystem::directory_iterator(out))
        pngs.push_back(e.path());
    ASSERT_EQ(pngs.size(), 1u);
    test::Rgba read;
    ASSERT_TRUE(test::readPng(pngs[0], read));
    expectSame(picture_, read, "icotool");
}

// GdkPixbuf's icon loader, through the thumbnailer at the icon's own size (so nothing is scaled).
TEST_P(IconReaders, GdkPixbuf) {
    if (!haveTool("gdk-pixbuf-thumbnailer"))
        GTEST_SKIP() << "GdkPixbuf's thumbnailer is not installed";
    const auto png = dir_.path() / "gdk.png";
    // The longer side, so 40 for the 40 x 20 icon.
    const int size = std::max(picture_.width(), picture_.height());
    ASSERT_EQ(run("gdk-pixbuf-thumbnailer -s " + std::to_string(size) + " " + quoted(ico_) + " " +
                  quoted(png)),
              0);
    test::Rgba read;
    ASSERT_TRUE(test::readPng(png, read));
    expectSame(picture_, read, "GdkPixbuf");
}

// 20 pixels make mask rows of 20 bits, which need padding. The reader of this project refuses a 40
// x 20 entry, so these programs are the check on what is written for that shape.
INSTANTIATE_TEST_SUITE_P(Sizes, IconReaders,
                         testing::Values(std::pair{32, 32}, std::pair{16, 16}, std::pair{20, 20},
                                         std::pair{40, 20}),
                         [](const auto& info) {
                             // Gives names such as 40x20. GoogleTest wants them unique and made of
                             // letters, digits and underscores.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace formats
