// Renders the launcher and the editor offscreen and saves each window as a PNG: the launcher as
// it starts, then the editor opened by a click on the launcher's button, with a small house
// painted through mouse events on the canvas and colours picked on the spectrum and the black
// swatch, as a user would. Usage: vepron_screenshots [FOLDER] (default "docs").

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "colour/SpectrumImage.h"
#include "core/Delivery.h"
#include "gfx/Color.h"
#include "ui/Application.h"

namespace {

constexpr int kSize = 16;  // columns and rows of the picture
// The canvas is 515 x 440, so each of the 16 x 16 cells is 32 x 27 pixels.
constexpr int kCellWidth = 515 / kSize;
constexpr int kCellHeight = 440 / kSize;

// The house, one letter per cell; '.' stays white. The roof's two edges are drawn with the
// line tool first, everything else with the pencil.
constexpr std::array<const char*, kSize> kPicture = {
    "................",  //
    ".............YY.",  //
    "............YYYY",  //
    "......R.....YYYY",  //
    ".....RRR.....YY.",  //
    "....RRRRR.......",  //
    "...RRRRRRR......",  //
    "..RRRRRRRRR.....",  //
    "...OOOOOOO......",  //
    "...OBBOOOO......",  //
    "...OBBOOKO......",  //
    "...OOOOOKO......",  //
    "...OOOOOKO......",  //
    "GGGGGGGGGGGGGGGG",  //
    "GGGGGGGGGGGGGGGG",  //
    "GGGGGGGGGGGGGGGG",  //
};

struct Paint {
    char letter;
    gfx::Color wanted;  // picked as the nearest colour the spectrum shows
};
constexpr Paint kPaints[] = {
    {'Y', gfx::rgb(255, 220, 0)},  {'R', gfx::rgb(200, 30, 30)}, {'O', gfx::rgb(210, 150, 80)},
    {'B', gfx::rgb(60, 140, 255)}, {'G', gfx::rgb(40, 180, 40)},
};

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class Painter {
public:
    explicit Painter(editor::EditorWindow& editor)
        : editor_(editor), canvas_(editor.canvas().widget()) {}

    // Presses the spectrum where it shows the pixel closest to `wanted`.
    void pick(gfx::Color wanted) {
        const gfx::Bitmap spectrum = colour::spectrumImage();
        QWidget* control = editor_.colourPicker().spectrum().widget();
        long best = -1;
        QPoint at;
        for (int y = 0; y < spectrum.height(); ++y)
            for (int x = 0; x < spectrum.width(); ++x) {
                const auto shown =
                    colour::controlPointShowing(x, y, control->width(), control->height());
                if (!shown)
                    continue;
                const gfx::Color c = spectrum.pixel(x, y);
                const long dr = gfx::redOf(c) - gfx::redOf(wanted);
                const long dg = gfx::greenOf(c) - gfx::greenOf(wanted);
                const long db = gfx::blueOf(c) - gfx::blueOf(wanted);
                const long d = dr * dr + dg * dg + db * db;
                if (best < 0 || d < best) {
                    best = d;
                    at = QPoint(shown->x, shown->y);
                }
            }
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
    }

    void pickBlack() {
        QTest::mouseClick(editor_.colourPicker().blackSwatch().widget(), Qt::LeftButton, {},
                          QPoint(5, 5));
    }

    // One pencil stroke over the cells of row `row` from `first` to `last`.
    void stroke(int row, int first, int last) {
        move(first, row, Qt::NoButton);
        sendMouse(canvas_, QEvent::MouseButtonPress, centre(first, row), Qt::LeftButton,
                  Qt::LeftButton);
        for (int c = first + 1; c <= last; ++c)
            move(c, row, Qt::LeftButton);
        sendMouse(canvas_, QEvent::MouseButtonRelease, centre(last, row), Qt::LeftButton,
                  Qt::NoButton);
    }

    // A line from cell (c0, r0) to cell (c1, r1) with the line tool: two clicks.
    void line(int c0, int r0, int c1, int r1) {
        click(c0, r0);
        click(c1, r1);
    }

    void toggleTool() {
        QTest::mousePress(editor_.toolImage().widget(), Qt::LeftButton, {}, QPoint(20, 18));
        QTest::mouseRelease(editor_.toolImage().widget(), Qt::LeftButton, {}, QPoint(20, 18));
    }

private:
    static QPoint centre(int c, int r) {
        return QPoint(c * kCellWidth + kCellWidth / 2, r * kCellHeight + kCellHeight / 2);
    }
    void move(int c, int r, Qt::MouseButtons held) {
        sendMouse(canvas_, QEvent::MouseMove, centre(c, r), Qt::NoButton, held);
    }
    void click(int c, int r) {
        move(c, r, Qt::NoButton);
        sendMouse(canvas_, QEvent::MouseButtonPress, centre(c, r), Qt::LeftButton, Qt::LeftButton);
        sendMouse(canvas_, QEvent::MouseButtonRelease, centre(c, r), Qt::LeftButton, Qt::NoButton);
    }

    editor::EditorWindow& editor_;
    QWidget* canvas_;
};

void typeInto(QWidget* field, const char* text) {
    auto* line = static_cast<QLineEdit*>(field);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}

void paintHouse(editor::EditorWindow& editor) {
    const std::string size = std::to_string(kSize);
    typeInto(editor.xField().widget(), size.c_str());
    typeInto(editor.yField().widget(), size.c_str());
    QTest::mouseClick(editor.applyButton().widget(), Qt::LeftButton);

    Painter painter(editor);
    // The roof's edges: the line tool leaves out each line's end cell, so the apex is painted
    // by the second edge, which starts there.
    painter.pick(gfx::rgb(200, 30, 30));
    painter.toggleTool();
    painter.line(2, 7, 6, 3);
    painter.line(6, 3, 11, 8);
    painter.toggleTool();

    for (const Paint& paint : kPaints) {
        painter.pick(paint.wanted);
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize;) {
                if (kPicture[r][c] != paint.letter) {
                    ++c;
                    continue;
                }
                int last = c;
                while (last + 1 < kSize && kPicture[r][last + 1] == paint.letter)
                    ++last;
                painter.stroke(r, c, last);
                c = last + 1;
            }
    }
    painter.pickBlack();
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (kPicture[r][c] == 'K')
                painter.stroke(r, c, c);
}

bool save(QWidget* window, const std::filesystem::path& file) {
    ui::Application::processEvents();
    if (!window->grab().save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        return false;
    }
    std::printf("wrote %s\n", file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path folder = argc > 1 ? argv[1] : "docs";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    ui::Application application(argc, argv);
    core::setDelivery(false);
    app::MainWindow window;
    window.start();
    ui::Application::processEvents();
    if (!save(window.form().widget(), folder / "launcher.png"))
        return 1;

    QTest::mouseClick(window.editorButton().widget(), Qt::LeftButton);
    editor::EditorWindow& editor = window.editorWindow();
    if (!editor.form().widget()->isVisible()) {
        std::fprintf(stderr, "the launcher's button did not open the editor\n");
        return 1;
    }
    paintHouse(editor);
    return save(editor.form().widget(), folder / "editor.png") ? 0 : 1;
}
