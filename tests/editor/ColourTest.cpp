#include <QScrollBar>

#include "colour/SpectrumImage.h"
#include "tests/editor/EditorFixture.h"

namespace {

class Colours : public EditorTest {
protected:
    colour::ColourPicker& picker() { return editor_.colourPicker(); }
    int current() { return picker().currentColour().toInteger(); }
    std::vector<int> bars() {
        return {picker().redBar().position(), picker().greenBar().position(),
                picker().blueBar().position()};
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

}  // namespace
