#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWidget>
#include <random>
#include <vector>

#include "core/Delivery.h"
#include "resources/Resources.h"
#include "tests/support/MouseEvents.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/ImageControl.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"
#include "ui/Panel.h"
#include "ui/ScrollBar.h"
#include "ui/StatusBar.h"
#include "ui/internal/Icons.h"
#include "ui/internal/Tips.h"

namespace {

class Controls : public ::testing::Test {
protected:
    Controls() : delivery_(true) {
        form_.setOuterGeometry(10, 10, 400, 300);
        form_.show();
    }
    core::DeliveryScope delivery_;
    ui::Form form_;
};

std::vector<int> integers(const std::vector<core::Value>& values) {
    std::vector<int> out;
    for (const auto& v : values)
        out.push_back(v.toInteger());
    return out;
}

TEST(FontHeight, FollowsThePointsToPixelsRule) {
    EXPECT_EQ(ui::fontPixelHeight(8, 96), 11);    // (768 + 36) div 72
    EXPECT_EQ(ui::fontPixelHeight(12, 96), 16);   // (1152 + 36) div 72
    EXPECT_EQ(ui::fontPixelHeight(8, 120), 13);   // (960 + 36) div 72
    EXPECT_EQ(ui::fontPixelHeight(12, 144), 24);  // (1728 + 36) div 72
}

TEST_F(Controls, DigitEditPutsBackRejectedChangesWithTheCaret) {
    ui::DigitEdit edit(form_, 256);
    edit.setBounds(0, 0, 65, 20);
    edit.setText("32");
    auto* line = static_cast<QLineEdit*>(edit.widget());
    line->setFocus();
    line->setCursorPosition(1);

    QTest::keyClicks(line, "a");
    EXPECT_EQ(edit.text(), "32");
    EXPECT_EQ(edit.caret(), 1);

    QTest::keyClicks(line, "5");  // 352 is past the limit
    EXPECT_EQ(edit.text(), "32");
    EXPECT_EQ(edit.caret(), 1);

    line->setCursorPosition(2);
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, "0");
    EXPECT_EQ(edit.text(), "30");
    EXPECT_EQ(edit.read().kind(), core::Kind::Integer);
    EXPECT_EQ(edit.read().toInteger(), 30);

    line->selectAll();
    line->insert("12a");  // as a paste does
    EXPECT_EQ(edit.text(), "30");

    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.read().isNull());
}

TEST(DigitEditRule, AcceptsDigitsUpToTheLimit) {
    struct Case {
        const char* text;
        int limit;
        bool ok;
    } cases[] = {{"", 256, true},
                 {"0", 256, true},
                 {"256", 256, true},
                 {"257", 256, false},
                 {"0256", 256, true},
                 {"12a", 256, false},
                 {" 5", 256, false},
                 {"-1", 256, false},
                 {"220", 220, true},
                 {"221", 220, false},
                 {"99999999999999999999", 256, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::DigitEdit::acceptable(c.text, c.limit), c.ok) << c.text;
}

TEST_F(Controls, ButtonFiresACopyOfItsStoredValue) {
    ui::Button button(form_);
    button.setStoredValue(core::Value::integer(0));
    std::vector<core::Value> got;
    button.clicked.connect([&](core::Value& v) {
        got.push_back(v);
        v = core::Value::integer(99);  // a target may change its copy
    });
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    button.click();
    EXPECT_EQ(integers(got), (std::vector<int>{0, 0}));
    EXPECT_EQ(got[0].kind(), core::Kind::Integer);
}

TEST_F(Controls, PaintBoxKeepsItsBitmapAtItsSizeAndReportsTheMouse) {
    ui::PaintBox box(form_);
    box.setBounds(5, 15, 100, 80);
    EXPECT_EQ(box.bitmap().width(), 100);
    EXPECT_EQ(box.bitmap().height(), 80);
    box.bitmap().setPixel(3, 4, gfx::rgb(1, 2, 3));
    box.setSize(120, 60);
    EXPECT_EQ(box.bitmap().width(), 120);
    EXPECT_EQ(box.bitmap().height(), 60);
    EXPECT_EQ(box.bitmap().pixel(3, 4), gfx::rgb(1, 2, 3));
    EXPECT_EQ(box.bitmap().pixel(110, 10), gfx::kWhite);

    std::vector<std::string> events;
    box.mouseDown.connect([&](core::Value& v) { events.push_back("down " + v.toText()); });
    box.mouseMove.connect([&](core::Value&) { events.push_back("move"); });
    box.mouseUp.connect([&](core::Value& v) { events.push_back("up " + v.toText()); });
    using namespace testing_support;
    moveTo(box.widget(), 10, 20);
    EXPECT_EQ(box.mouseX(), 10);
    EXPECT_EQ(box.mouseY(), 20);
    click(box.widget(), 11, 21, Qt::RightButton);
    click(box.widget(), 11, 21, Qt::MiddleButton);
    moveTo(box.widget(), 60, 200);  // beyond the control: not a move over it
    EXPECT_EQ(box.mouseX(), 11);
    EXPECT_EQ(events, (std::vector<std::string>{"move", "down 1", "up 1", "down 2", "up 2"}));
}

// A hidden box that is only sized and cleared makes its pixels when they are first looked at or
// drawn on; whatever happened before, they must be what a bitmap sized, recoloured and cleared
// at once holds, changed area included.
TEST_F(Controls, PaintBoxMadeLateHoldsWhatItWouldHaveHeldAtOnce) {
    const int sides[] = {0, 1, 7, 30};
    const gfx::Color colours[] = {gfx::kWhite, gfx::rgb(200, 10, 10),
                                  gfx::systemColor(gfx::SysColor::ButtonFace)};
    std::mt19937 random(13);
    auto pick = [&random](auto& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(random)];
    };
    {
        // Grown in another colour than it was made in: two colours.
        ui::PaintBox box(form_);
        box.setBounds(2, 3, 7, 7);
        box.setBackground(gfx::rgb(200, 10, 10));
        box.setBounds(2, 3, 30, 7);
        EXPECT_EQ(box.bitmap().pixel(6, 6), gfx::kWhite);
        EXPECT_EQ(box.bitmap().pixel(7, 6), gfx::rgb(200, 10, 10));
    }
    for (int round = 0; round < 2000; ++round) {
        ui::PaintBox box(form_);
        gfx::Bitmap expected;
        for (int step = 0; step < 8; ++step) {
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
                case 0: {
                    const int w = pick(sides), h = pick(sides);
                    box.setBounds(2, 3, w, h);
                    expected.resize(w, h);
                    break;
                }
                case 1: {
                    const gfx::Color c = pick(colours);
                    box.setBackground(c);
                    expected.setBackground(c);
                    break;
                }
                case 2:
                    box.clear();
                    expected.clear();
                    break;
                case 3:
                    box.bitmap().setPixel(0, 0, gfx::rgb(1, 2, round));
                    expected.setPixel(0, 0, gfx::rgb(1, 2, round));
                    break;
                default:
                    break;  // only look, below
            }
            if (step == 7 || random() % 4 == 0) {
                const gfx::Bitmap::Area a = box.bitmap().changed(), b = expected.changed();
                ASSERT_EQ(box.bitmap(), expected) << "round " << round << ", step " << step;
                ASSERT_EQ(std::tie(a.left, a.top, a.right, a.bottom),
                          std::tie(b.left, b.top, b.right, b.bottom))
                    << "round " << round << ", step " << step;
            }
        }
    }
}

// Records the areas a widget is asked to paint.
class PaintRegions : public QObject {
public:
    explicit PaintRegions(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    // Handles events until no paint is pending; the regions painted meanwhile.
    std::vector<QRegion> settle() {
        regions.clear();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return regions;
    }
    std::vector<QRegion> regions;

private:
    QWidget* widget_;
};

// What the window shows where the box is, read back from the screen.
gfx::Bitmap shownBy(ui::Form& form, ui::PaintBox& box) {
    const QPoint at = box.widget()->mapTo(form.widget(), QPoint(0, 0));
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(form.widget()->winId(), at.x(), at.y(),
                                           box.widget()->width(), box.widget()->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    gfx::Bitmap shown(screen.width(), screen.height());
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            shown.setPixel(x, y,
                           gfx::rgb(qRed(screen.pixel(x, y)), qGreen(screen.pixel(x, y)),
                                    qBlue(screen.pixel(x, y))));
    return shown;
}

// A refresh repaints the part of the bitmap that changed since the last one, not the whole
// control, and the screen then shows the whole bitmap as it is; past a few separate changes
// before a paint, one paint of the whole control serves them all.
TEST_F(Controls, PaintBoxRepaintsWhatChangedAndShowsTheBitmap) {
    ui::PaintBox box(form_);
    box.setBounds(5, 15, 120, 90);
    box.widget()->show();  // the form is already showing
    PaintRegions paints(box.widget());
    paints.settle();
    ASSERT_EQ(shownBy(form_, box), box.bitmap());

    box.bitmap().setPen(gfx::rgb(1, 2, 3));
    box.bitmap().setBrush(gfx::rgb(200, 10, 10));
    box.bitmap().rectangle(32, 13, 49, 27);
    box.refresh();
    std::vector<QRegion> painted = paints.settle();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], QRegion(32, 13, 17, 14));
    EXPECT_EQ(shownBy(form_, box), box.bitmap());

    // A change with no refresh of its own is shown by the next refresh.
    box.bitmap().setPixel(100, 80, gfx::rgb(0, 90, 0));
    box.bitmap().setPixel(3, 4, gfx::rgb(0, 0, 90));
    box.refresh();
    painted = paints.settle();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].boundingRect(), QRect(3, 4, 98, 77));
    EXPECT_EQ(shownBy(form_, box), box.bitmap());

    for (int i = 0; i < 20; ++i) {
        box.bitmap().setPixel(5 * i, i, gfx::rgb(i, 0, 0));
        box.refresh();
    }
    painted = paints.settle();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], QRegion(box.widget()->rect()));
    EXPECT_EQ(shownBy(form_, box), box.bitmap());

    box.refresh();  // nothing changed since
    EXPECT_TRUE(paints.settle().empty());
}

TEST_F(Controls, PaintBoxReleaseOutsideStillEndsThePress) {
    ui::PaintBox box(form_);
    box.setBounds(0, 0, 50, 50);
    int ups = 0;
    box.mouseUp.connect([&](core::Value&) { ++ups; });
    testing_support::press(box.widget(), 5, 5);
    testing_support::release(box.widget(), 200, 200);
    EXPECT_EQ(ups, 1);
}

TEST_F(Controls, NothingIsFiredWhileDeliveryIsOff) {
    ui::Button button(form_);
    int clicks = 0;
    button.clicked.connect([&](core::Value&) { ++clicks; });
    {
        core::DeliveryScope off(false);
        button.click();
    }
    EXPECT_EQ(clicks, 0);
    button.click();
    EXPECT_EQ(clicks, 1);
}

// The track shows its colour whether it was set before the bar was first shown (as the
// editor's bars are, built hidden) or while it is showing.
// The program icon holds the embedded pictures at 16, 32 and 48 pixels, pixel for pixel as
// Qt's own PNG reader gives them as pixmaps, transparency included.
TEST(ProgramIcon, HoldsTheEmbeddedPicturesAsDecoded) {
    const QIcon icon = ui::programIcon();
    const std::vector<std::pair<const char*, int>> sizes = {
        {"LUMO16", 16}, {"LUMO32", 32}, {"LUMO48", 48}};
    ASSERT_EQ(icon.availableSizes().size(), sizes.size());
    for (const auto& [name, side] : sizes) {
        const auto bytes = resources::find(name);
        QPixmap decoded;
        ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "PNG"));
        const QImage expected = decoded.toImage();
        const QImage shown = icon.pixmap(side, side).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32))
            << name;
    }
}

TEST_F(Controls, ScrollBarTrackShowsItsColour) {
    ui::Form hidden;
    hidden.setOuterGeometry(10, 10, 300, 100);
    ui::ScrollBar early(hidden);
    early.setBounds(12, 20, 175, 10);
    early.setTrackColour(gfx::rgb(255, 0, 0));
    hidden.show();
    ui::ScrollBar late(form_);
    late.setBounds(12, 150, 175, 10);
    late.widget()->show();
    late.setTrackColour(gfx::rgb(0, 0, 255));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Far right of the track, clear of the thumb at position 0 and of the arrows.
    const QImage e = early.widget()->grab().toImage();
    const QImage l = late.widget()->grab().toImage();
    EXPECT_EQ(e.pixelColor(150, 5), QColor(255, 0, 0));
    EXPECT_EQ(l.pixelColor(150, 5), QColor(0, 0, 255));
}

TEST_F(Controls, ScrollBarReportsEveryStepAndTheEndButNotSilentMoves) {
    ui::ScrollBar bar(form_);
    bar.setBounds(12, 150, 175, 10);
    std::vector<core::Value> reports;
    bar.scrolled.connect([&](core::Value& v) { reports.push_back(v); });

    bar.setPositionSilently(100);
    EXPECT_EQ(bar.position(), 100);
    EXPECT_TRUE(reports.empty());

    // Right arrow: one step, then the end of the scroll when the mouse is let go.
    auto* qbar = static_cast<QScrollBar*>(bar.widget());
    const QPoint rightArrow(qbar->width() - 3, qbar->height() / 2);
    QTest::mouseClick(qbar, Qt::LeftButton, {}, rightArrow);
    EXPECT_EQ(bar.position(), 101);
    EXPECT_EQ(integers(reports), (std::vector<int>{101, 101}));

    reports.clear();
    qbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(integers(reports), (std::vector<int>{133}));
    bar.setPositionSilently(400);
    EXPECT_EQ(bar.position(), 255);
}

// The keys step the bar as its arrows and track do, each step reported, then the end of the
// scroll once when the key is let go; the tip follows the position.
TEST_F(Controls, ReturnEnterAndSpacePressAFocusedButtonOnce) {
    ui::Button button(form_);
    button.setBounds(10, 10, 80, 20);
    button.setVisible(true);
    int clicks = 0;
    button.clicked.connect([&](core::Value&) { ++clicks; });
    form_.activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.widget()));
    button.widget()->setFocus();
    ASSERT_TRUE(button.widget()->hasFocus());

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1}, {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Space, Qt::NoModifier, 1},  {Qt::Key_Return, Qt::ControlModifier, 0},
        {Qt::Key_Enter, Qt::AltModifier, 0}, {Qt::Key_A, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        QTest::keyClick(button.widget(), c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks) << "key " << c.key << " modifiers " << c.modifiers;
    }
    // A held Return presses once, not once per repeat.
    clicks = 0;
    QTest::keyPress(button.widget(), Qt::Key_Return);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(button.widget(), &repeat);
    QTest::keyRelease(button.widget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, TipsShowWhereAllowedTakeNoInputAndGoWithThePointer) {
    ui::Label label(form_);
    label.setBounds(10, 40, 100, 40);
    label.setVisible(true);
    label.setToolTip("Метка");
    // Only over the left half.
    label.setToolTipShownWhere([](int x, int) { return x < 50; });
    QWidget* w = label.widget();
    auto ask = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &help);
    };

    ask({70, 10});
    EXPECT_EQ(ui::shownTip(), nullptr);
    ask({20, 10});
    QWidget* tip = ui::shownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(tip)->text(), QString("Метка"));
    EXPECT_TRUE(tip->windowFlags() & Qt::WindowTransparentForInput);
    ui::retellTip(w, "Метка: 2");
    EXPECT_EQ(static_cast<QLabel*>(tip)->text(), QString("Метка: 2"));
    // A move onto the half without a tip takes it away, as leaving the control does.
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 10), w->mapToGlobal(QPointF(80, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    EXPECT_EQ(ui::shownTip(), nullptr);
    ask({20, 10});
    ASSERT_NE(ui::shownTip(), nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(ui::shownTip(), nullptr);
    // Retelling a tip that is not showing shows nothing.
    ui::retellTip(w, "Метка: 3");
    EXPECT_EQ(ui::shownTip(), nullptr);
}

TEST_F(Controls, ScrollBarTakesTheFocusAndStepsWithTheKeys) {
    ui::ScrollBar bar(form_);
    bar.setBounds(12, 150, 175, 10);
    bar.setValueName("Красный");
    bar.setVisible(true);
    std::vector<core::Value> reports;
    bar.scrolled.connect([&](core::Value& v) { reports.push_back(v); });
    auto* qbar = static_cast<QScrollBar*>(bar.widget());
    EXPECT_EQ(bar.accessibleName(), "Красный");
    EXPECT_EQ(bar.toolTip(), "Красный: 0");

    form_.activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.widget()));
    QTest::mouseClick(qbar, Qt::LeftButton, {}, QPoint(qbar->width() / 2, qbar->height() / 2));
    EXPECT_TRUE(qbar->hasFocus());

    struct Case {
        int from;
        Qt::Key key;
        int to;
        std::vector<int> reported;
    } cases[] = {
        {100, Qt::Key_Right, 101, {101, 101}},    {100, Qt::Key_Left, 99, {99, 99}},
        {100, Qt::Key_PageDown, 132, {132, 132}}, {100, Qt::Key_PageUp, 68, {68, 68}},
        {255, Qt::Key_Right, 255, {255}},         {20, Qt::Key_PageUp, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        bar.setPositionSilently(c.from);
        reports.clear();
        QTest::keyClick(qbar, c.key);
        EXPECT_EQ(bar.position(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(integers(reports), c.reported) << c.from << " key " << c.key;
        EXPECT_EQ(bar.toolTip(), "Красный: " + std::to_string(c.to));
    }
    // A key that does not scroll, such as the Tab that brought the focus, reports nothing.
    reports.clear();
    QTest::keyRelease(qbar, Qt::Key_Tab);
    QTest::keyClick(qbar, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(reports.empty());
}

// Qt delivers a double-click as press, release, double-click, release: two presses, one
// double-click.
TEST_F(Controls, PanelCountsEachPressOfADoubleClickOnce) {
    ui::Panel panel(form_);
    panel.setBounds(10, 10, 60, 15);
    panel.setVisible(true);
    std::vector<core::Value> presses;
    int doubleClicks = 0;
    panel.mouseDown.connect([&](core::Value& v) { presses.push_back(v); });
    panel.doubleClicked.connect([&](core::Value&) { ++doubleClicks; });
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        QWidget* w = panel.widget();
        testing_support::click(w, 5, 5, b);
        testing_support::sendMouse(w, QEvent::MouseButtonDblClick, QPoint(5, 5), b, b);
        testing_support::release(w, 5, 5, b);
    }
    EXPECT_EQ(integers(presses), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(Controls, LabelFitsItsText) {
    ui::Label label(form_);
    label.setBounds(540, 163, 11, 17);
    label.setText("X");
    EXPECT_GT(label.width(), 0);
    EXPECT_LE(label.width(), 20);
    label.setText("Установить");
    EXPECT_GT(label.width(), 20);
    // Shown as it is: the marks are text, wider than the one letter they would mark up.
    label.setText("X");
    const int letter = label.width();
    label.setText("<i>X</i>");
    EXPECT_GT(label.width(), letter * 3);
}

TEST_F(Controls, StatusBarSitsOnTheBottomEdgeAcrossTheForm) {
    ui::StatusBar status(form_);
    status.setText("(6 3)");
    EXPECT_EQ(status.text(), "(6 3)");
    EXPECT_EQ(status.left(), 0);
    EXPECT_EQ(status.width(), form_.clientWidth());
    EXPECT_EQ(status.top() + status.height(), form_.clientHeight());
    form_.widget()->resize(500, 350);
    EXPECT_EQ(status.width(), 500);
    EXPECT_EQ(status.top() + status.height(), 350);
}

// What a plain label in a status bar shows, in a window of its own placed as the form is: the
// picture the status field has to match.
struct LabelOnABar {
    QWidget window;
    QStatusBar* bar = nullptr;
    QLabel* label = nullptr;

    LabelOnABar(ui::StatusBar& status, QSize size) {
        window.resize(size);
        bar = new QStatusBar(&window);
        bar->setSizeGripEnabled(true);
        bar->setFont(status.widget()->font());
        label = new QLabel(bar);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        bar->addWidget(label, 1);
        bar->setGeometry(status.widget()->geometry());
        window.show();
    }
};

// What the screen shows where `widget` lies in `form`.
QImage shownOnScreen(QWidget& widget, QWidget& form) {
    const QPoint at = widget.mapTo(&form, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(form.winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The bar shows each text exactly as a plain label in a status bar shows it, including where a
// longer text was before, while asking for less than the whole field to be repainted.
TEST_F(Controls, StatusBarShowsItsTextAsALabelWouldAndRepaintsLittle) {
    ui::StatusBar status(form_);
    status.useControlFont();
    status.widget()->show();
    LabelOnABar reference(status, form_.widget()->size());
    QStatusBar* bar = reference.bar;
    QLabel* label = reference.label;
    QWidget* field = status.widget()->findChild<QLabel*>();
    ASSERT_NE(field, nullptr);
    PaintRegions paints(field);
    paints.settle();

    for (const char* text :
         {"(0 0)", "(255 219)", "(-1 3)", "", "(12 7)", "(1234567 -32768)", "(3 4)", "(3 4)"}) {
        status.setText(text);
        label->setText(text);
        const std::vector<QRegion> painted = paints.settle();
        EXPECT_EQ(status.text(), text);
        EXPECT_EQ(field->accessibleName().toStdString(), text);
#ifndef _WIN32
        // Under wine the offscreen platform finds no face of the control font and draws a
        // fallback about twice as wide, whose text alone spans half the field.
        for (const QRegion& r : painted)
            EXPECT_LT(r.boundingRect().width(), field->width() / 2) << text;
#endif
        const QImage shown = shownOnScreen(*status.widget(), *form_.widget());
        const QImage expected = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected) << "showing \"" << text << "\"";
    }
}

// The field paints its own background where the form and the bar beneath it are one colour;
// after the colour changes, and where the bar is not one colour, it still shows what a label
// on the bar shows.
TEST_F(Controls, StatusBarFollowsWhatLiesBeneathItsText) {
    ui::StatusBar status(form_);
    status.useControlFont();
    status.widget()->show();
    LabelOnABar reference(status, form_.widget()->size());
    QStatusBar* bar = reference.bar;
    QLabel* label = reference.label;
    auto showBoth = [&](const char* text) {
        status.setText(text);
        label->setText(text);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage shown = shownOnScreen(*status.widget(), *form_.widget());
        return shown == bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(showBoth("(1 2)"));
    EXPECT_TRUE(showBoth("(3 4)"));

    QPalette red = form_.widget()->palette();
    red.setColor(QPalette::Window, QColor(180, 30, 30));
    form_.widget()->setPalette(red);
    reference.window.setPalette(red);
    EXPECT_TRUE(showBoth("(5 6)"));
    EXPECT_TRUE(showBoth("(7 8)"));

    const QString gradient = QStringLiteral(
        "QStatusBar { background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #203040, "
        "stop: 1 #c0d0e0); }");
    status.widget()->setStyleSheet(gradient);
    bar->setStyleSheet(gradient);
    EXPECT_TRUE(showBoth("(9 10)"));
    EXPECT_TRUE(showBoth("(11 12)"));
}

TEST_F(Controls, ImageControlCopiesOnlyBitmapValues) {
    ui::ImageControl image(form_);
    image.setBounds(665, 160, 42, 37);
    gfx::Bitmap glyph(32, 32, gfx::rgb(9, 9, 9));
    glyph.clear();
    core::Value v = core::Value::bitmap(&glyph);
    image.loadPictureOperation()(v);
    glyph.fill(gfx::kBlack);  // the control holds its own copy
    EXPECT_EQ(image.picture().width(), 32);
    EXPECT_EQ(image.picture().pixel(5, 5), gfx::rgb(9, 9, 9));
    core::Value notAPicture = core::Value::integer(5);
    image.loadPictureOperation()(notAPicture);
    EXPECT_EQ(image.picture().pixel(5, 5), gfx::rgb(9, 9, 9));
    EXPECT_EQ(image.width(), 42);
    EXPECT_EQ(image.height(), 37);
}

// A picture given to be made when needed is made once, at the control's first paint or the
// first look at it; a picture loaded meanwhile replaces it.
TEST_F(Controls, ImageControlMakesALatePictureWhenFirstNeeded) {
    int made = 0;
    auto make = [&made] {
        ++made;
        return gfx::Bitmap(6, 5, gfx::rgb(0, 0, 200));
    };
    ui::ImageControl looked(form_);
    looked.loadPictureWhenNeeded(make);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(looked.picture(), gfx::Bitmap(6, 5, gfx::rgb(0, 0, 200)));
    EXPECT_EQ(looked.picture().width(), 6);
    EXPECT_EQ(made, 1);

    ui::ImageControl shown(form_);
    shown.setBounds(20, 30, 6, 5);
    shown.loadPictureWhenNeeded(make);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(made, 1);  // hidden: not painted
    shown.widget()->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(made, 2);
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(form_.widget()->winId(), 20, 30, 6, 5)
                              .toImage();
    EXPECT_EQ(QColor(screen.pixel(3, 2)), QColor(0, 0, 200));

    ui::ImageControl replaced(form_);
    replaced.loadPictureWhenNeeded(make);
    replaced.loadPicture(gfx::Bitmap(2, 2, gfx::kBlack));
    EXPECT_EQ(replaced.picture(), gfx::Bitmap(2, 2, gfx::kBlack));
    EXPECT_EQ(made, 2);
}

TEST_F(Controls, FormsAreAskedBeforeTheyClose) {
    ui::Form owned(&form_);
    owned.show();
    bool asked = false;
    owned.setCloseHandler([&] {
        asked = true;
        owned.hide();
        return false;
    });
    owned.close();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(owned.visible());
    ASSERT_EQ(form_.ownedForms().size(), 1u);
    EXPECT_EQ(form_.ownedForms()[0], &owned);
}

TEST_F(Controls, DialogSeamsAnswerInsteadOfModalLoops) {
    std::vector<std::string> seen;
    ui::setMessageObserver(
        [&](ui::MessageKind kind, const std::string& title, const std::string& text) {
            seen.push_back((kind == ui::MessageKind::Error ? "error " : "plain ") + title + ": " +
                           text);
        });
    ui::showMessage(ui::MessageKind::Error, "Вепрон", "No memory", &form_);
    ui::setMessageObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"error Вепрон: No memory"}));

    ui::FileDialogSettings asked;
    ui::setFileDialogAnswerer([&](const ui::FileDialogSettings& s) -> std::optional<std::string> {
        asked = s;
        return std::nullopt;
    });
    ui::FileDialogSettings settings;
    settings.title = "Open Dialog";
    settings.presetName = "*.ico";
    EXPECT_FALSE(ui::runFileDialog(settings, &form_).has_value());
    ui::setFileDialogAnswerer(nullptr);
    EXPECT_EQ(asked.title, "Open Dialog");
    EXPECT_EQ(asked.presetName, "*.ico");

    // The colour dialog opens at the resolved colour: a system colour is shown as it looks.
    std::vector<gfx::Color> opened;
    ui::setColourDialogAnswerer([&](gfx::Color initial) -> std::optional<gfx::Color> {
        opened.push_back(initial);
        return gfx::rgb(0x3A, 0x6E, 0xA5);
    });
    const auto chosen =
        ui::runColourDialog(gfx::systemColor(gfx::SysColor::Window), "Точный цвет", &form_);
    ui::setColourDialogAnswerer(nullptr);
    EXPECT_EQ(chosen, std::optional<gfx::Color>(gfx::rgb(0x3A, 0x6E, 0xA5)));
    EXPECT_EQ(opened,
              (std::vector<gfx::Color>{gfx::resolve(gfx::systemColor(gfx::SysColor::Window))}));
}

}  // namespace

namespace {

// Black pixels of each column of `image` between columns `from` and `to` (exclusive).
std::vector<int> blackPerColumn(const QImage& image, int from, int to) {
    std::vector<int> out;
    for (int x = from; x < to; ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixelColor(x, y) == QColor(Qt::black);
        if (n > 0)
            out.push_back(n);
    }
    return out;
}

}  // namespace

TEST_F(Controls, PanelBevelsLieOnTheOutermostPixels) {
    const QColor face(212, 208, 200);
    for (int border : {0, 1}) {
        ui::Panel panel(form_);
        panel.setBounds(0, 0, 20, 10);
        panel.setColour(gfx::rgb(212, 208, 200));
        panel.setBorder(border);
        const QImage image = panel.widget()->grab().toImage();
        const int right = 19 - border, bottom = 9 - border;
        EXPECT_EQ(image.pixelColor(border, border), QColor(Qt::white)) << border;
        EXPECT_EQ(image.pixelColor(right, bottom), QColor(Qt::black)) << border;
        EXPECT_EQ(image.pixelColor(right, 5), QColor(Qt::black)) << border;
        EXPECT_EQ(image.pixelColor(10, bottom), QColor(Qt::black)) << border;
        EXPECT_EQ(image.pixelColor(right - 1, bottom - 1), face) << border;
        if (border) {
            EXPECT_EQ(image.pixelColor(19, 9), face);
        }
    }
}

TEST_F(Controls, ScrollBarArrowsAreTrianglesPointingOutwards) {
    ui::ScrollBar bar(form_);
    bar.setBounds(0, 0, 175, 10);
    bar.setTrackColour(gfx::rgb(255, 0, 0));
    const QImage image = bar.widget()->grab().toImage();
    // Each arrow button is 10 pixels wide; the tip is the column with one black pixel.
    EXPECT_EQ(blackPerColumn(image, 0, 10), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(blackPerColumn(image, 165, 175), (std::vector<int>{5, 3, 1}));
}

TEST(SystemColours, TheGridColourIsThePalettesOnlyWhereItShowsOnWhite) {
    const QPalette saved = QApplication::palette();
    const struct {
        QColor tooltipText;
        gfx::Color expected;
    } cases[] = {
        {QColor(255, 255, 255), gfx::kBlack},      // a dark theme's white text
        {QColor(220, 220, 220), gfx::kBlack},      // light grey: hardly seen on white
        {QColor(0, 0, 128), gfx::rgb(0, 0, 128)},  // navy: taken as it is
        {QColor(118, 118, 118), gfx::rgb(118, 118, 118)},
    };
    for (const auto& c : cases) {
        QPalette p = saved;
        p.setColor(QPalette::ToolTipText, c.tooltipText);
        QApplication::setPalette(p);
        ui::Application::refreshSystemColours();
        EXPECT_EQ(gfx::sysColorValue(static_cast<int>(gfx::SysColor::InfoText)), c.expected)
            << c.tooltipText.name().toStdString();
    }
    QApplication::setPalette(saved);
    ui::Application::refreshSystemColours();
}

TEST(Translations, QtsOwnTextsAreRussian) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Отмена");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(),
              "&Имя файла:");
}
