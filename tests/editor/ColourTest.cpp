#include <QScrollBar>

#include "colour/SpectrumImage.h"
#include "tests/editor/EditorFixture.h"
#include "ui/Dialogs.h"

namespace {

class Colours : public EditorTest {
protected:
    colour::ColourPicker& picker() { return editor_.colourPicker(); }
    int current() { return picker().currentColour().toInteger(); }
    std::vector<int> bars() {
        return {picker().redBar().position(), picker().greenBar().position(),
                picker().blueBar().position()};
    }
    // What Qt delivers for a double-click: press, release, double-click, release.
    static void doubleClick(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
        testing_support::click(w, 5, 5, b);
        testing_support::sendMouse(w, QEvent::MouseButtonDblClick, QPoint(5, 5), b, b);
        testing_support::release(w, 5, 5, b);
    }
    // Presses the spectrum control where picture pixel (px, py) is shown.
    void pressSpectrumShowing(int px, int py, Qt::MouseButton b = Qt::LeftButton) {
        const auto at = colour::controlPointShowing(px, py, 180, 110);
        ASSERT_TRUE(at.has_value()) << px << ", " << py;
        testing_support::click(picker().spectrum().widget(), at->x, at->y, b);
    }
};

TEST_F(Colours, StartUnsetWithTheBarsAtZero) {
    EXPECT_TRUE(picker().currentColour().isNull());
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(picker().preview().colour(), gfx::kBlack);
    EXPECT_EQ(bars(), (std::vector<int>{0, 0, 0}));
}

TEST_F(Colours, ThePreviewShowsTheIntegerWithSystemColoursResolved) {
    const auto previewOf = [&](core::Value v) {
        picker().setColour(v);
        return picker().preview().colour();
    };
    EXPECT_EQ(previewOf(core::Value::integer(gfx::rgb(1, 2, 3))), gfx::rgb(1, 2, 3));
    EXPECT_EQ(previewOf(core::Value()), 0);
    EXPECT_EQ(previewOf(core::Value::integer(gfx::rgb(1, 2, 3))), gfx::rgb(1, 2, 3));
    EXPECT_EQ(previewOf(core::Value::text("not a colour")), 0);
    EXPECT_EQ(previewOf(core::Value::text("65280")), 65280);
    // A system colour shows as what it stands for in the running theme.
    const gfx::Color buttonFace = gfx::sysColorValue(static_cast<int>(gfx::SysColor::ButtonFace));
    ASSERT_FALSE(gfx::isSystemColor(buttonFace));
    EXPECT_EQ(previewOf(core::Value::integer(gfx::systemColor(gfx::SysColor::ButtonFace))),
              buttonFace);
}

TEST_F(Colours, TheSpectrumPicksTheColourUnderTheMouse) {
    struct Case {
        int px, py;
        gfx::Color want;
    } cases[] = {{0, 0, 13160660},
                 {1, 1, 13160660},
                 {2, 5, gfx::rgb(128, 128, 128)},
                 {3, 3, 255},
                 {100, 50, gfx::rgb(30, 225, 225)}};
    for (const auto& c : cases) {
        pressSpectrumShowing(c.px, c.py, Qt::RightButton);
        EXPECT_EQ(current(), c.want) << c.px << ", " << c.py;
        EXPECT_EQ(bars(), (std::vector<int>{gfx::redOf(c.want), gfx::greenOf(c.want),
                                            gfx::blueOf(c.want)}));
        EXPECT_EQ(picker().preview().colour(), c.want);
    }
}

TEST_F(Colours, TheWhiteSwatchAnswersAnyButton) {
    testing_support::click(picker().whiteSwatch().widget(), 3, 3, Qt::RightButton);
    EXPECT_EQ(current(), 16777215);
    EXPECT_EQ(bars(), (std::vector<int>{255, 255, 255}));
    testing_support::click(picker().blackSwatch().widget(), 3, 3, Qt::MiddleButton);
    EXPECT_EQ(current(), 0);
    EXPECT_FALSE(picker().currentColour().isNull());
}

TEST_F(Colours, SetColourLeavesTheBarsUntilOneMoves) {
    picker().redBar().setPositionSilently(10);
    picker().greenBar().setPositionSilently(52);
    picker().blueBar().setPositionSilently(30);
    core::Value brown = core::Value::integer(gfx::rgb(86, 52, 18));
    picker().setColour(brown);
    EXPECT_EQ(current(), gfx::rgb(86, 52, 18));
    EXPECT_EQ(picker().preview().colour(), gfx::rgb(86, 52, 18));
    EXPECT_EQ(bars(), (std::vector<int>{10, 52, 30}));

    // One step of the green bar stores the colour of the three bars.
    auto* green = static_cast<QScrollBar*>(picker().greenBar().widget());
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(green->width() - 3, green->height() / 2));
    EXPECT_EQ(current(), gfx::rgb(10, 53, 30));
    EXPECT_EQ(picker().preview().colour(), gfx::rgb(10, 53, 30));
}

TEST_F(Colours, DraggingABarUpdatesThePreviewAsItGoes) {
    auto* red = static_cast<QScrollBar*>(picker().redBar().widget());
    std::vector<int> seen;
    for (int v : {10, 40, 90}) {
        red->setSliderDown(true);
        red->setSliderPosition(v);  // what dragging the thumb does
        seen.push_back(current());
    }
    red->setSliderDown(false);
    EXPECT_EQ(seen, (std::vector<int>{10, 40, 90}));
    EXPECT_EQ(picker().preview().colour(), gfx::rgb(90, 0, 0));
}

// A double-click on the preview asks Qt's colour dialog, opened at the current colour; the
// answer is taken as a swatch's colour is: stored, and the bars moved to it, so that a later
// touch on a bar starts from the chosen colour.
TEST_F(Colours, ADoubleClickOnThePreviewSetsAnExactColour) {
    std::vector<gfx::Color> opened;
    std::optional<gfx::Color> answer = gfx::rgb(0x3A, 0x6E, 0xA5);
    ui::setColourDialogAnswerer([&](gfx::Color initial) {
        opened.push_back(initial);
        return answer;
    });
    auto* preview = picker().preview().widget();
    picker().greenBar().setPositionSilently(7);
    core::Value brown = core::Value::integer(gfx::rgb(86, 52, 18));
    picker().setColour(brown);

    doubleClick(preview);
    EXPECT_EQ(opened, (std::vector<gfx::Color>{gfx::rgb(86, 52, 18)}));
    EXPECT_EQ(current(), 0xA56E3A);
    EXPECT_EQ(picker().preview().colour(), gfx::rgb(0x3A, 0x6E, 0xA5));
    EXPECT_EQ(bars(), (std::vector<int>{0x3A, 0x6E, 0xA5}));

    // One step of the red bar's right arrow changes red alone.
    auto* red = static_cast<QScrollBar*>(picker().redBar().widget());
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(red->width() - 3, red->height() / 2));
    EXPECT_EQ(current(), gfx::rgb(0x3B, 0x6E, 0xA5));
    red->setValue(0x3A);
    ASSERT_EQ(current(), 0xA56E3A);

    // Cancelled, or with another button: the colour stays.
    answer.reset();
    doubleClick(preview);
    doubleClick(preview, Qt::RightButton);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(current(), 0xA56E3A);

    // A double-click on a swatch is its presses, and opens nothing.
    doubleClick(picker().whiteSwatch().widget());
    ui::setColourDialogAnswerer(nullptr);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(current(), 16777215);
    EXPECT_EQ(bars(), (std::vector<int>{255, 255, 255}));
}

// With the focus on a bar the keys move it as its arrows and track do, and the colour of the
// bars replaces the current one; the tip shows the new value.
TEST_F(Colours, TheBarsAnswerTheKeyboard) {
    auto* green = picker().greenBar().widget();
    editor_.form().activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.form().widget()));
    green->setFocus();
    ASSERT_TRUE(green->hasFocus());
    QTest::keyClick(green, Qt::Key_PageDown);
    QTest::keyClick(green, Qt::Key_PageDown);
    QTest::keyClick(green, Qt::Key_Left);
    EXPECT_EQ(current(), gfx::rgb(0, 63, 0));
    EXPECT_EQ(picker().preview().colour(), gfx::rgb(0, 63, 0));
    EXPECT_EQ(picker().greenBar().toolTip(), "Зелёный: 63");
}

}  // namespace
