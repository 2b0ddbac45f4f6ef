/*
 * Checks how the editor saves icons, loads pictures, takes dropped files and reports failures. The
 * Files fixture answers the file dialogs from answer_ and gathers error texts in errors_, so a
 * test sets a name, clicks the button and then looks at the picture, the canvas, the messages or
 * the bytes on disk. Saved icons are taken apart by byte offset and also read with Qt, while
 * loaded pictures are compared with reference images stored beside the test data. Files are
 * written in a temporary folder, and a drop needs a turn of the event loop before its result can
 * be seen.
 */
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include "tests/support/TempDir.h"
#include "tests/support/Unreadable.h"

#include "editor/LoadReasons.h"
#include "testing/HostileFiles.h"
#include "tests/editor/EditorFixture.h"
#include "ui/Dialogs.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they index into it.
std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened before the shift because 128 or more shifted by 24 does not fit in a
    // signed int. The bytes A8 10 00 00 give 168 + 16 * 256 = 4264. Indexing is unchecked, so four
    // bytes must follow from at.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The bytes are promoted to int for the shift, hence the cast back.
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

fs::path testData(const char* relative) {
    return fs::path(VEPRON_TEST_DATA) / relative;
}

// A reference decode from the corpus, composited over white where it is transparent.
gfx::Color referencePixel(const QImage& ref, int x, int y) {
    const QColor c = ref.pixelColor(x, y);
    const double a = c.alphaF();
    // Adding 0.5 before the cut to int rounds to nearest. With alpha 51 of 255, a value of 100
    // becomes 20 + 204 = 224; with alpha 0 any value becomes 255, the white of an empty cell.
    auto over = [a](int v) { return static_cast<int>(v * a + 255 * (1 - a) + 0.5); };
    return gfx::rgb(over(c.red()), over(c.green()), over(c.blue()));
}

class Files : public EditorTest {
protected:
    // Both hooks refer to this object and are installed after the base class has built and opened
    // the editor, so only what a test does is recorded.
    Files() {
        ui::setFileDialogAnswerer([this](const ui::FileDialogSettings& s) {
            asked_.push_back(s);
            return answer_;
        });
        ui::setMessageObserver(
            [this](ui::MessageKind kind, const std::string&, const std::string& text) {
                // Other kinds of message are let through unrecorded, so a test that expects
                // errors_ to be empty speaks of errors alone.
                if (kind == ui::MessageKind::Error)
                    errors_.push_back(text);
            });
    }
    ~Files() override {
        // The editor belongs to the base class and is destroyed after this class's members, so the
        // hooks must go now, before the lists they write to.
        ui::setFileDialogAnswerer(nullptr);
        ui::setMessageObserver(nullptr);
    }

    // Returns the path whether or not a file was written; a test of a refused save has to check
    // for the file itself.
    fs::path save(const std::string& name) {
        answer_ = (dir_ / name).string();
        editor_.saveButton().click();
        return dir_ / name;
    }
    void load(const fs::path& path) {
        answer_ = path.string();
        editor_.loadButton().click();
    }
    // What the window system delivers when a file manager drops these on the editor; answers
    // whether the editor took the drag. The drop is over when this returns; what it loads is
    // loaded at the next turn of the event loop (dropped()).
    bool drop(const QList<QUrl>& urls) {
        // Both events point at this local object. sendEvent returns after the event is handled, so
        // the data outlives its use.
        QMimeData data;
        data.setUrls(urls);
        QWidget* w = editor_.form().widget();
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &enter);
        // A drag refused on entry gets no drop event, as with a real drag.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &dropped);
        return dropped.isAccepted();
    }
    // Runs the pending events, among them the load that an accepted drop has put off.
    static void dropped() { QApplication::processEvents(); }
    static QUrl urlOf(const fs::path& p) {
        return QUrl::fromLocalFile(QString::fromStdString(p.string()));
    }
    // The new name matters more than the copy: its extension decides which reader is used,
    // whatever the contents are.
    fs::path copyIn(const fs::path& from, const std::string& name) {
        fs::copy_file(from, dir_ / name, fs::copy_options::overwrite_existing);
        return dir_ / name;
    }
    // Goes by the default grid's cell size, so it paints the named cell only in a 32 x 32 picture.
    void paintCell(int c, int r) {
        moveToCell(c, r);
        press();
        release();
    }
    // Gives the picture a colour that is not white, so that a pixel a load has missed cannot pass
    // for a loaded white one.
    void fillPicture(gfx::Color c) {
        for (int y = 0; y < picture().height(); ++y)
            for (int x = 0; x < picture().width(); ++x)
                picture().setPixel(x, y, c);
    }

    testing_support::TempDir folder_;
    // Initialised from folder_, which therefore has to be declared first.
    const fs::path dir_ = folder_.path();
    // Empty at first, which makes a dialog answer as if cancelled until save or load sets a name.
    std::optional<std::string> answer_;
    std::vector<ui::FileDialogSettings> asked_;
    std::vector<std::string> errors_;
};

// Colour (alpha) and mask of pixel (x, y) of the one 32-bit image of a saved icon.
struct IconPixel {
    gfx::Color colour;
    int alpha;
    // Taken from the mask bit alone, so that a test can check it separately from the alpha byte.
    bool transparent;
};

IconPixel iconPixel(const std::vector<std::uint8_t>& b, int w, int h, int x, int y) {
    // The image header starts at byte 22, after the 6-byte file header and one 16-byte entry, and
    // the pixels follow its 40 bytes.
    const std::size_t image = 22 + 40;
    // Rows are stored bottom up, so y = 31 of a 32 x 32 icon is the first row in the file. Pixel
    // (6, 3) lies at 62 + 28 * 128 + 24 = 3670.
    const std::size_t row = image + static_cast<std::size_t>(h - 1 - y) * w * 4 + x * 4;
    // Mask rows hold one bit for a pixel and are padded to 4 bytes: a width of 32 takes 4 bytes
    // and a width of 40 takes 8.
    const std::size_t maskStride = ((w + 31) / 32) * 4;
    const std::size_t mask = image + static_cast<std::size_t>(w) * h * 4 +
                             static_cast<std::size_t>(h - 1 - y) * maskStride;
    // The leftmost pixel is the highest bit of its byte, so x = 6 tests 0x02.
    const bool bit = b[mask + x / 8] & (0x80 >> (x % 8));
    // Colours are stored blue, green, red, alpha, so the indices run backwards for rgb().
    return {gfx::rgb(b[row + 2], b[row + 1], b[row]), b[row + 3], bit};
}

TEST_F(Files, TheSaveDialogIsAskedForWithItsSettingsAndCancelWritesNothing) {
    answer_ = std::nullopt;
    editor_.saveButton().click();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].mode, ui::FileDialogSettings::Mode::Save);
    EXPECT_EQ(asked_[0].title, "Save Dialog");
    EXPECT_EQ(asked_[0].folder, ".");
    EXPECT_EQ(asked_[0].filterName, "All");
    EXPECT_EQ(asked_[0].presetName, "*.ico");
    EXPECT_TRUE(asked_[0].confirmReplace);
    EXPECT_TRUE(asked_[0].folderMustExist);
    // The folder is new for each test, so any file left by a cancelled save would show here.
    EXPECT_TRUE(fs::is_empty(dir_));

    editor_.loadButton().click();
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].mode, ui::FileDialogSettings::Mode::Open);
    EXPECT_EQ(asked_[1].title, "Open Dialog");
    EXPECT_EQ(asked_[1].presetName, "*.ico");
    // Opening has nothing to replace, unlike the save dialog above.
    EXPECT_FALSE(asked_[1].confirmReplace);
}

TEST_F(Files, SavingTheDefaultPictureWritesThe32BitIcon) {
    core::Value c = core::Value::integer(gfx::rgb(200, 10, 30));
    editor_.colourPicker().setColour(c);
    paintCell(6, 3);
    // One step away from white: only exact white may turn transparent. The place, bottom left,
    // would also show rows written in the wrong order.
    picture().setPixel(0, 31, gfx::rgb(254, 255, 255));
    const auto b = bytesOf(save("a.ico"));
    // 22 bytes of headers, 40 of image header, 32 * 32 * 4 = 4096 of colour and 32 * 4 = 128 of
    // mask make 4286. The fixed offsets below rely on this check.
    ASSERT_EQ(b.size(), 4286u);
    EXPECT_EQ(le16(b, 0), 0);
    EXPECT_EQ(le16(b, 2), 1);
    EXPECT_EQ(le16(b, 4), 1);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(le16(b, 10), 0);
    EXPECT_EQ(le16(b, 12), 32);
    // The image's own size, 4286 less the 22 bytes in front of it, followed by the offset at which
    // it starts.
    EXPECT_EQ(le32(b, 14), 4264u);
    EXPECT_EQ(le32(b, 18), 22u);
    EXPECT_EQ(le32(b, 22), 40u);
    EXPECT_EQ(le32(b, 26), 32u);
    // The image header's height counts the colour rows and the mask rows together, so a 32-row
    // icon says 64.
    EXPECT_EQ(le32(b, 30), 64u);
    EXPECT_EQ(le16(b, 36), 32);

    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const IconPixel p = iconPixel(b, 32, 32, x, y);
            const gfx::Color want = picture().pixel(x, y);
            if (want == gfx::kWhite) {
                ASSERT_TRUE(p.transparent) << x << ", " << y;
                // Behind a set mask bit the colour has to be black, since the mask may be combined
                // with the colour by XOR and white would then show.
                ASSERT_EQ(p.colour, gfx::kBlack);
                ASSERT_EQ(p.alpha, 0);
            } else {
                ASSERT_FALSE(p.transparent) << x << ", " << y;
                ASSERT_EQ(p.colour, want);
                ASSERT_EQ(p.alpha, 255);
            }
        }
    EXPECT_EQ(iconPixel(b, 32, 32, 6, 3).colour, gfx::rgb(200, 10, 30));
    EXPECT_EQ(iconPixel(b, 32, 32, 0, 31).colour, gfx::rgb(254, 255, 255));

    // Qt's own icon reader sees the same picture and transparency.
    QImage qt;
    // The format is named so that Qt reads the file as an icon and not by guessing from its
    // contents.
    ASSERT_TRUE(qt.load(QString::fromStdString((dir_ / "a.ico").string()), "ICO"));
    ASSERT_EQ(qt.width(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor q = qt.pixelColor(x, y);
            if (picture().pixel(x, y) == gfx::kWhite)
                ASSERT_EQ(q.alpha(), 0) << x << ", " << y;
            else
                ASSERT_EQ(gfx::rgb(q.red(), q.green(), q.blue()), picture().pixel(x, y));
        }

    // And it loads back into the editor pixel for pixel.
    const gfx::Bitmap saved = picture();
    // Empties the picture first, so that a load which did nothing could not pass. Transparent
    // pixels have to come back as white for the comparison to hold.
    editor_.clearButton().click();
    load(dir_ / "a.ico");
    EXPECT_EQ(picture(), saved);
}

TEST_F(Files, SavesFollowThePictureSizeAndReplaceWholeFiles) {
    const fs::path path = save("b.ico");
    ASSERT_EQ(fs::file_size(path), 4286u);
    save("b2.ico");
    // The same picture saved twice gives the same bytes, so nothing such as a time or a name goes
    // into the file.
    EXPECT_EQ(bytesOf(path), bytesOf(dir_ / "b2.ico"));

    setFields("16", "16");
    applyResolution();
    save("b.ico");
    // 22 + 40 + 16 * 16 * 4 + 16 * 4 = 1150. A longer size would mean that the tail of the earlier
    // 4286-byte file was left behind.
    EXPECT_EQ(fs::file_size(path), 1150u);

    setFields("40", "20");
    applyResolution();
    const auto b = bytesOf(save("c.ico"));
    EXPECT_EQ(b[6], 40);
    EXPECT_EQ(b[7], 20);
    EXPECT_EQ(le32(b, 26), 40u);
    // Twice the 20 rows, which happens to equal the width; the height byte at 7 holds the plain
    // 20.
    EXPECT_EQ(le32(b, 30), 40u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Files, AnAllWhitePictureIsAllTransparent) {
    const auto b = bytesOf(save("white.ico"));
    ASSERT_EQ(b.size(), 4286u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const IconPixel p = iconPixel(b, 32, 32, x, y);
            ASSERT_TRUE(p.transparent);
            ASSERT_EQ(p.colour, gfx::kBlack);
        }
}

TEST_F(Files, AFailedSaveSaysInRussianWhichFileAndWhyAndKeepsTheOldFile) {
    // What is in the way of the file stays as it was.
    fs::create_directories(dir_ / "taken.ico" / "inside");
#ifndef _WIN32
    // Opening a FIFO for writing normally waits for a reader, so a save that simply opened this
    // name would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.ico").c_str(), 0644), 0);
    // A device node of /dev/full's kind, made here so that nothing of the machine's is at risk.
    const bool device = ::mknod((dir_ / "full.ico").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    // A link that names itself, so following it never arrives at a file.
    fs::create_symlink("loop.ico", dir_ / "loop.ico");
#else
    // Windows has no FIFOs or device nodes in folders, and links need a privilege; its devices
    // have reserved names.
    const bool device = true;
#endif
    // Saved while it can still be written, then locked, so there are old contents to compare with.
    const fs::path readOnly = save("read-only.ico");
    fs::permissions(readOnly,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<std::uint8_t> before = bytesOf(readOnly);
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {dir_ / "no-such-folder" / "x.ico", "такой папки нет"},
        {dir_ / "taken.ico", "под этим именем уже есть папка"},
#ifndef _WIN32
        {dir_ / "fifo.ico", "под этим именем уже есть именованный канал (FIFO), а не файл"},
        {dir_ / "full.ico", "под этим именем уже есть устройство, а не файл"},
        {dir_ / "loop.ico", "символические ссылки на этот файл замыкаются в круг"},
#else
        {"NUL", "под этим именем уже есть устройство, а не файл"},
#endif
        {readOnly, "файл защищён от записи (только для чтения)"},
    };
    for (const auto& c : cases) {
        if (c.target.filename() == "full.ico" && !device)
            continue;  // mknod needs root
        errors_.clear();
        answer_ = c.target.string();
        editor_.saveButton().click();
        // A failed save reports once, not a second time from a later step.
        ASSERT_EQ(errors_.size(), 1u) << c.target;
        // The file is named once, the reason follows in words.
        EXPECT_EQ(errors_[0], "Файл «" + c.target.string() + "» не записан: " + c.reason + ".");
    }
    // The missing folder must not be created on the way to the error.
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.ico" / "inside"));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.ico"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop.ico"));
#endif
    EXPECT_EQ(bytesOf(readOnly), before);
    // Windows removes no read-only file, the test's folder included.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(Files, AnEmptyPictureWritesNoFileAndKeepsAnOldOne) {
    const fs::path old = save("old.ico");
    const std::vector<std::uint8_t> before = bytesOf(old);
    ASSERT_EQ(before.size(), 4286u);
    // Both a typed 0 and an empty field lead to a picture of width 0.
    for (const char* x : {"0", ""}) {
        errors_.clear();
        setFields(x, "32");
        applyResolution();
        ASSERT_EQ(picture().width(), 0);
        EXPECT_FALSE(fs::exists(save("new.ico"))) << "X \"" << x << "\"";
        save("old.ico");
        EXPECT_EQ(bytesOf(old), before);
        // One message from each of the two saves; the first is about the new file, the second
        // about the existing one.
        ASSERT_EQ(errors_.size(), 2u);
        EXPECT_EQ(errors_[0], "Файл «" + (dir_ / "new.ico").string() +
                                  "» не записан: в картинке нет ни одной точки, X или Y равно 0.");
    }
}

TEST_F(Files, ALargerBmpFillsThePictureFromItsTopLeftCorner) {
    fillPicture(gfx::rgb(1, 2, 3));
    // 320 x 240 into 32 x 32: the picture keeps its size and takes the file's top left corner
    // unscaled, rather than shrinking the image to fit.
    load(testData("generated/bmp/pil_modeRGB_320x240.bmp"));
    QImage ref(
        QString::fromStdString(testData("generated/bmp/pil_modeRGB_320x240.bmp.ref.png").string()));
    ASSERT_FALSE(ref.isNull());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(picture().pixel(x, y), referencePixel(ref, x, y)) << x << ", " << y;
            // The middle of the cell avoids the grid lines and shows that the canvas was redrawn
            // after the load. Pixel (5, 2) is looked up at (88, 32).
            ASSERT_EQ(canvasBitmap().pixel(x * 16 + 8, y * 13 + 6), picture().pixel(x, y));
        }
}

TEST_F(Files, ASmallerPictureChangesOnlyItsOwnArea) {
    setFields("64", "64");
    applyResolution();
    fillPicture(gfx::rgb(1, 2, 3));
    const char* file = "generated/bmp/im_bmp3_24bit_37x23.bmp";
    load(testData(file));
    QImage ref(QString::fromStdString(testData(file).string() + ".ref.png"));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const gfx::Color want =
                x < 37 && y < 23 ? referencePixel(ref, x, y) : gfx::rgb(1, 2, 3);
            ASSERT_EQ(picture().pixel(x, y), want) << x << ", " << y;
        }
}

TEST_F(Files, EachKindOfFileLoadsByItsExtension) {
    struct Case {
        const char* file;
        // Name given to the copy, with extensions in upper and mixed case to show that case does
        // not matter.
        const char* as;
    } cases[] = {
        {"generated/ico/icotool_b8_wiz_16-32.ico", "wiz.ico"},
        {"kryptan-pcx/gmarbles.pcx", "marbles.PCX"},
        {"libjpeg-turbo/testorig.jpg", "Photo.JPEG"},
        {"libjpeg-turbo/testorig.jpg", "photo.jpg"},
        {"png/im_rgba_soft_32x32.png", "soft.PNG"},
        {"png/syn_palette4_trns_48x48.png", "palette.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.as);
        fillPicture(gfx::rgb(1, 2, 3));
        load(copyIn(testData(c.file), c.as));
        // Found by the original file's name, not the copy's. The comparison reads 32 x 32 pixels,
        // so a reference has to be at least that large.
        QImage ref(QString::fromStdString(testData(c.file).string() + ".ref.png"));
        ASSERT_FALSE(ref.isNull());
        // Counted instead of asserted, so a bad file gives one failure, labelled by the trace, and
        // the remaining files are still tried.
        int differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                differ += picture().pixel(x, y) != referencePixel(ref, x, y);
        EXPECT_EQ(differ, 0);
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Files, UnknownNamesAndExtensionsDoNothingAtAll) {
    paintCell(2, 2);
    const gfx::Bitmap before = picture();
    // Mark the canvas: a redraw would repaint the cell from the picture.
    editor_.canvas().bitmap().setPixel(2 * 16 + 8, 2 * 13 + 6, gfx::rgb(9, 9, 9));
    for (const fs::path& p :
         {copyIn(testData("libjpeg-turbo/testorig.jpg"), "photo.jpe"), dir_ / "missing.bmp",
          copyIn(testData("kryptan-pcx/tiny.pcx"), "noext"), dir_}) {
        load(p);
        EXPECT_EQ(picture(), before) << p;
        // The mark survives, so not even a redraw took place. Compare the next test, where the
        // extension is known and the contents are refused.
        EXPECT_EQ(canvasBitmap().pixel(2 * 16 + 8, 2 * 13 + 6), gfx::rgb(9, 9, 9)) << p;
    }
    // Files of a kind that is not read say so; missing names and folders say nothing.
    const std::string kinds = "читаются .bmp, .ico, .pcx, .png, .jpg и .jpeg.";
    // The list is never emptied between the four loads, so it also proves that the missing file
    // and the folder added nothing.
    EXPECT_EQ(errors_, (std::vector<std::string>{
                           "Файл «" + (dir_ / "photo.jpe").string() +
                               "» не загружен: файлы «.jpe» не читаются; " + kinds,
                           "Файл «" + (dir_ / "noext").string() +
                               "» не загружен: по имени не видно, что это за файл; " + kinds}));
}

TEST_F(Files, ARefusedFileKeepsThePictureButRedrawsTheGrid) {
    paintCell(2, 2);
    const gfx::Bitmap before = picture();
    editor_.canvas().bitmap().setPixel(2 * 16 + 8, 2 * 13 + 6, gfx::rgb(9, 9, 9));
    {
        // The inner block closes the stream, which writes the text out before the file is loaded.
        std::ofstream text(dir_ / "x.jpg");
        text << "not a picture\n";
    }
    load(dir_ / "x.jpg");
    EXPECT_EQ(picture(), before);
    // The mark is gone: the canvas was drawn again from the unchanged picture.
    EXPECT_EQ(canvasBitmap().pixel(2 * 16 + 8, 2 * 13 + 6), picture().pixel(2, 2));
    EXPECT_EQ(errors_, (std::vector<std::string>{"Файл «" + (dir_ / "x.jpg").string() +
                                                 "» не загружен: файл повреждён или это не "
                                                 "картинка JPEG."}));
}

// Each refusal says why in the error box, with the reason its reader gave, and the picture
// stays as it was.
TEST_F(Files, ARefusedFileSaysWhy) {
    // Finds a file's bytes by name. An unknown name fails the test at once, instead of letting an
    // empty file stand in for the wanted one unnoticed.
    auto hostileFile = [](const std::string& name) {
        for (const hostile::File& f : hostile::files())
            if (f.name == name)
                return f.bytes;
        ADD_FAILURE() << "no hostile file " << name;
        return std::vector<std::uint8_t>{};
    };
    auto writeIn = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return dir_ / name;
    };
    std::vector<std::uint8_t> shortPcx = bytesOf(testData("kryptan-pcx/tiny.pcx"));
    // Shorter than the 128-byte header a PCX file begins with, so the data ends before any pixel.
    shortPcx.resize(60);
    const std::string cut = "файл обрывается раньше, чем кончается картинка";
    {
        std::ofstream text(dir_ / "text.pcx");
        text << "not a picture\n";
    }
    const struct Case {
        fs::path file;
        // The middle part of the message; the file name before it and the full stop after it are
        // added in the loop.
        std::string reason;
    } cases[] = {
        {copyIn(testData("generated/ico/im_256-48-32-16.ico"), "big.ico"),
         "в иконке есть изображение 256 × 256 точек, а такие иконки не читаются"},
        {copyIn(testData("generated/ico/icotool_raw32_png.ico"), "png.ico"),
         "изображение в иконке записано как PNG, а такие иконки не читаются"},
        {copyIn(testData("generated/ico/icotool_nonsquare_70x46_b24.ico"), "wide.ico"),
         "в иконке есть изображение такого размера, какой не читается"},
        {dir_ / "text.pcx", "файл повреждён или это не картинка PCX"},
        {copyIn(testData("libjpeg-turbo/monkey12.jpg"), "12bit.jpg"),
         "файл повреждён или это не картинка JPEG"},
        {writeIn("short.pcx", shortPcx), cut},
        {copyIn(testData("kryptan-pcx/CGA_RGBI.PCX"), "cga.pcx"),
         "картинка записана в виде, какой не читается"},
        {writeIn("empty.jpg", {}), cut},
        {copyIn(testData("generated/jpeg/trunc_in_header_cjpeg_444.jpg"), "header.jpg"), cut},
        {copyIn(testData("generated/jpeg/trunc_after_sos_im_rgb_q90.jpg"), "sos.jpg"), cut},
        {writeIn("scans.jpg", hostileFile("jpeg-scans-300.jpg")),
         "картинка записана слишком большим числом проходов"},
        {writeIn("huge.jpg", hostileFile("jpeg-baseline-65535-squared.jpg")),
         "картинка в нём слишком велика"},
        {writeIn("dense.jpg", hostileFile("jpeg-dense-scans.jpg")),
         "на чтение картинки ушло бы слишком много времени"},
        {writeIn("huge.png", hostileFile("png-65535-squared.png")),
         "картинка в нём слишком велика"},
    };
    // With a painted cell, a refused file that blanked the picture would be noticed.
    paintCell(3, 3);
    const gfx::Bitmap before = picture();
    for (const Case& c : cases) {
        // Emptied for each file, so the comparison below demands exactly one message from this
        // load.
        errors_.clear();
        load(c.file);
        EXPECT_EQ(errors_, (std::vector<std::string>{"Файл «" + c.file.string() +
                                                     "» не загружен: " + c.reason + "."}));
        EXPECT_EQ(picture(), before) << c.file;
    }
}

// A reader other than BMP that runs out of memory has a text of its own: "No memory" is the
// BMP reader's, and only a BMP refusal shows it.
TEST(LoadReasons, OnlyABmpRefusalShowsTheBmpTexts) {
    using formats::ReadError;
    // Builds the result of a refused load with just the error filled in; the path supplies the
    // file name and the extension that picks the wording.
    auto textFor = [](const std::string& path, ReadError error) {
        formats::LoadedPicture file;
        file.outcome = formats::LoadedPicture::Outcome::Refused;
        file.reason.error = error;
        return editor::refusalText(path, file);
    };
    const std::string memory = "для картинки не хватило памяти";
    const struct {
        const char* path;
        ReadError error;
        std::string text;
    } cases[] = {
        {"a.bmp", ReadError::NoMemory, "No memory"},
        {"a.bmp", ReadError::UnsupportedFormat, "Unsupported bitmap format"},
        {"a.bmp", ReadError::WidthNotPositive, "Bitmap width must be > 0"},
        {"a.bmp", ReadError::HeightNotPositive, "Bitmap height must be > 0"},
        {"a.pcx", ReadError::OutOfMemory, "Файл «a.pcx» не загружен: " + memory + "."},
        {"a.jpg", ReadError::OutOfMemory, "Файл «a.jpg» не загружен: " + memory + "."},
        {"a.png", ReadError::OutOfMemory, "Файл «a.png» не загружен: " + memory + "."},
        {"a.pcx", ReadError::TooLarge, "Файл «a.pcx» не загружен: картинка в нём слишком велика."},
        {"a.jpeg", ReadError::Unreadable,
         "Файл «a.jpeg» не загружен: файл повреждён или это не картинка JPEG."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textFor(c.path, c.error), c.text) << c.path;
}

TEST_F(Files, ABmpOfWidthZeroShowsItsMessageAndTheEditorGoesOn) {
    // A valid 2 x 2 24-bit BMP whose width field says 0.
    std::vector<std::uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                     0,   0,   0,  0, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0};
    // The 54 header bytes are followed by two rows of 2 * 3 = 6 bytes, each padded to 8, which
    // makes 70. That matches the size in the header, so the width at byte 18 is the one thing
    // wrong.
    bmp.resize(70, 0);
    {
        std::ofstream out(dir_ / "zero.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bmp.data()),
                  static_cast<std::streamsize>(bmp.size()));
    }
    load(dir_ / "zero.bmp");
    EXPECT_EQ(errors_, (std::vector<std::string>{"Bitmap width must be > 0"}));
    EXPECT_EQ(picture().width(), 32);
    // The refused load must leave the editor working: the default grid still maps the click to
    // cell (1, 1).
    paintCell(1, 1);
    EXPECT_EQ(picture().pixel(1, 1), gfx::kBlack);
}

// A file dropped on the editor loads as the same file chosen in "Загрузка"'s dialog.
TEST_F(Files, AFileDroppedOnTheEditorLoadsAsTheLoadButtonWould) {
    const fs::path file = copyIn(testData("generated/ico/icotool_b8_wiz_16-32.ico"), "wiz.ico");
    load(file);
    const gfx::Bitmap loaded = picture();
    const gfx::Bitmap canvas = canvasBitmap();
    // Blanks the picture again, so that the drop has to load it and cannot pass on what the button
    // loaded.
    applyResolution();
    ASSERT_NE(picture(), loaded);

    const std::size_t dialogs = asked_.size();
    // A folder dropped first is passed over for the file after it.
    EXPECT_TRUE(drop({urlOf(dir_), urlOf(file), QUrl::fromLocalFile("/nonexistent/second.bmp")}));
    dropped();
    EXPECT_EQ(asked_.size(), dialogs);  // no dialog
    EXPECT_EQ(picture(), loaded);
    // The canvas has to match as well, so a drop redraws just as the button does.
    EXPECT_TRUE(canvasBitmap() == canvas);

    // Only local files are taken: a drag of anything else is refused as it enters.
    applyResolution();
    const gfx::Bitmap blank = picture();
    // A web address, an empty list and a folder alone: the folder that was passed over above is
    // not enough to accept a drag by itself.
    for (const QList<QUrl>& urls : {QList<QUrl>{QUrl("https://example.org/wiz.ico")}, QList<QUrl>{},
                                    QList<QUrl>{urlOf(dir_)}}) {
        EXPECT_FALSE(drop(urls)) << urls.size();
        // Runs the event loop even after a refusal, so that a load wrongly put off would still
        // show in the picture.
        dropped();
    }
    EXPECT_EQ(picture(), blank);
    EXPECT_TRUE(errors_.empty());
}

// The drop is answered and over before a refused file's error box opens, so the file manager's
// drag never waits on the user; a name that is no file says why, as on the command line.
TEST_F(Files, ADroppedFileIsReadAfterTheDropAndARefusalSaysWhy) {
    {
        std::ofstream text(dir_ / "x.jpg");
        text << "not a picture\n";
    }
    fs::create_directories(dir_ / "sub");
#ifndef _WIN32  // FIFOs are POSIX
    const std::string fifo = (dir_ / "pipe.png").string();
    // Nothing ever writes to this FIFO, so an editor that opened it in the ordinary way could wait
    // without end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {
        {dir_ / "x.jpg", "файл повреждён или это не картинка JPEG"},
        {dir_ / "gone.png", "такого файла нет"},
#ifndef _WIN32
        {fifo, "это канал, а не файл"},
#endif
    };
    for (const auto& c : cases) {
        errors_.clear();
        // The drag is accepted even for a name that does not exist; the reason comes later as a
        // message, not as a refused drag.
        ASSERT_TRUE(drop({urlOf(c.file)})) << c.file;
        // Still empty here because the load waits for the event loop, which has not run since the
        // drop.
        EXPECT_TRUE(errors_.empty()) << c.file;
        dropped();
        // A dropped name is the URL's, with "/" between folders on Windows too.
        EXPECT_EQ(errors_, (std::vector<std::string>{"Файл «" + c.file.generic_string() +
                                                     "» не загружен: " + c.reason + "."}));
    }
}

// A file that is there but may not be read says so, by the dialog and by a drop alike; only
// a name whose extension is not read gets the list of the kinds that are.
TEST_F(Files, AFileThatMayNotBeReadSaysSo) {
    // The contents do not fit either extension, but they are never reached: the first name fails
    // on opening, the second on its extension.
    const fs::path secret = copyIn(testData("kryptan-pcx/tiny.pcx"), "secret.png");
    const fs::path other = copyIn(testData("kryptan-pcx/tiny.pcx"), "secret.txt");
    paintCell(1, 1);
    const gfx::Bitmap before = picture();
    {
        // The files are locked for this block, so all three loads belong inside it, including the
        // turn of the event loop that carries out the drop.
        const testing_support::Unreadable locked{secret, other};
        load(secret);
        ASSERT_TRUE(drop({urlOf(secret)}));
        dropped();
        load(other);
    }
    const std::string cannot =
        "Файл «" + secret.string() + "» не загружен: файл не открывается для чтения.";
    // The dropped name has forward slashes, so this text differs from the one above on Windows and
    // equals it elsewhere.
    const std::string cannotDropped =
        "Файл «" + secret.generic_string() + "» не загружен: файл не открывается для чтения.";
    // In the order of the loads: dialog, drop, dialog. The .txt file is refused for its extension
    // although it cannot be opened either, so the name is judged first.
    EXPECT_EQ(errors_, (std::vector<std::string>{
                           cannot, cannotDropped,
                           "Файл «" + other.string() +
                               "» не загружен: файлы «.txt» не читаются; читаются .bmp, .ico, "
                               ".pcx, .png, .jpg и .jpeg."}));
    EXPECT_EQ(picture(), before);
}

}  // namespace
