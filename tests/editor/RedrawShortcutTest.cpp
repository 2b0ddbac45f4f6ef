// The editor paints a redraw's cells directly instead of through the links. Two editors, one
// with the direct painting and one going cell by cell through the links, are driven through
// the same random steps — resolutions applied or only typed, pictures, canvas scribbles,
// colours, mouse positions — and must show the same after every redraw: canvas, picture,
// current colour, the locator's column and row, the canvas drawing state, the preview, and the
// colour a later redraw repeats outside the picture.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <cstdint>
#include <random>
#include <string>

#include "core/Delivery.h"
#include "editor/EditorWindow.h"
#include "tests/support/MouseEvents.h"
#include "ui/Form.h"

namespace {

struct Editor {
    Editor() : editor(owner) {
        owner.setOuterGeometry(20, 105, 591, 449);
        owner.show();
        core::Value v;
        editor.openIn.fire(v);
    }
    ui::Form owner;
    editor::EditorWindow editor;
};

void setField(ui::DigitEdit& field, const std::string& text) {
    auto* line = static_cast<QLineEdit*>(field.widget());
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, QString::fromStdString(text));
}

// Everything of the two editors a user or a later step can tell apart.
void expectSame(editor::EditorWindow& a, editor::EditorWindow& b, const std::string& step) {
    const gfx::Bitmap& ca = a.canvas().bitmap();
    const gfx::Bitmap& cb = b.canvas().bitmap();
    ASSERT_EQ(ca, cb) << step << ": canvas";
    EXPECT_EQ(ca.penColor(), cb.penColor()) << step;
    EXPECT_EQ(ca.penWidth(), cb.penWidth()) << step;
    EXPECT_EQ(ca.brushColor(), cb.brushColor()) << step;
    ASSERT_EQ(a.picturePanel().bitmap(), b.picturePanel().bitmap()) << step << ": picture";
    const core::Value colourA = a.colourPicker().currentColour();
    const core::Value colourB = b.colourPicker().currentColour();
    EXPECT_EQ(colourA, colourB) << step << ": current colour";
    EXPECT_EQ(colourA.kind(), colourB.kind()) << step;
    EXPECT_EQ(a.colourPicker().preview().colour(), b.colourPicker().preview().colour()) << step;
    const core::Value columnA = a.cellLocator().column(), columnB = b.cellLocator().column();
    const core::Value rowA = a.cellLocator().row(), rowB = b.cellLocator().row();
    EXPECT_TRUE(columnA == columnB && columnA.kind() == columnB.kind()) << step << ": column";
    EXPECT_TRUE(rowA == rowB && rowA.kind() == rowB.kind()) << step << ": row";
    EXPECT_EQ(a.statusBar().text(), b.statusBar().text()) << step;
}

TEST(RedrawShortcut, LeavesEverythingAsTheLinksDo) {
    core::DeliveryScope delivery(false);
    Editor direct, linked;
    core::setDelivery(true);
    linked.editor.imageRedraw().setShortcut(nullptr);
    const auto paintDirectly = direct.editor.imageRedraw().shortcut();
    ASSERT_TRUE(paintDirectly);
    int shortcuts = 0;
    direct.editor.imageRedraw().setShortcut(
        [&](std::int32_t columns, std::int32_t rows, gfx::Color& lastPixel) {
            const bool painted = paintDirectly(columns, rows, lastPixel);
            shortcuts += painted ? 1 : 0;
            return painted;
        });

    std::mt19937 random(20261218);
    auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    auto fieldText = [&](int most) {
        const int kind = pick(0, 19);
        if (kind == 0)
            return std::string();
        if (kind == 1)
            return std::string("0");
        return std::to_string(kind < 12 ? pick(1, 12) : pick(1, most));
    };

    int redraws = 0;
    for (int step = 0; step < 500; ++step) {
        const int action = pick(0, 7);
        std::string what = "step " + std::to_string(step) + " action " + std::to_string(action);
        const std::string x = fieldText(256), y = fieldText(220);
        const unsigned seed = random();
        const int mx = pick(-20, 540), my = pick(-20, 460);
        const int colourKind = pick(0, 2);
        const core::Value colour =
            colourKind == 0   ? core::Value()
            : colourKind == 1 ? core::Value::integer(gfx::systemColor(gfx::SysColor::InfoText))
                              : core::Value::integer(pick(0, 0xFFFFFF));
        for (Editor* e : {&direct, &linked}) {
            editor::EditorWindow& ed = e->editor;
            std::mt19937 same(seed);
            switch (action) {
                case 0:  // a resolution applied
                    setField(ed.xField(), x);
                    setField(ed.yField(), y);
                    ed.applyButton().click();
                    break;
                case 1:  // fields typed but not applied: the redraw follows them
                    setField(ed.xField(), x);
                    setField(ed.yField(), y);
                    break;
                case 2: {  // a picture of random words, fourth bytes included
                    gfx::Bitmap& p = ed.picturePanel().bitmap();
                    for (int r = 0; r < p.height(); ++r)
                        for (int c = 0; c < p.width(); ++c)
                            p.row(r)[c] = same();
                    break;
                }
                case 3: {  // squares and a wider pen left on the canvas
                    gfx::Bitmap& cv = ed.canvas().bitmap();
                    cv.setPen(static_cast<gfx::Color>(same() & 0xFFFFFF),
                              1 + static_cast<int>(same() % 3));
                    cv.setBrush(static_cast<gfx::Color>(same() & 0xFFFFFF));
                    cv.rectangle(static_cast<int>(same() % 515), static_cast<int>(same() % 440),
                                 static_cast<int>(same() % 515), static_cast<int>(same() % 440));
                    break;
                }
                case 4: {
                    core::Value v = colour;
                    ed.colourPicker().setColour(v);
                    break;
                }
                case 5:
                    testing_support::moveTo(ed.canvas().widget(), mx, my);
                    break;
                default: {  // a redraw, as a loaded picture ends
                    core::Value nothing;
                    ed.drawPictureIn.fire(nothing);
                    break;
                }
            }
        }
        if (action >= 6)
            ++redraws;
        expectSame(direct.editor, linked.editor, what);
        if (HasFatalFailure())
            return;
    }
    // The steps must have exercised the direct painting, not only the links.
    EXPECT_GT(redraws, 100);
    EXPECT_GT(shortcuts, redraws / 2);
    core::setDelivery(false);
}

}  // namespace
