/*
 * Starts a real launcher window for each test and checks its layout, what assistive technology
 * sees of it, and how its button and its closing act on the icon editor. The tests work through
 * the window's own controls: a click must open the editor or reset its picture, and closing the
 * form must hide it. Whether events are delivered is state outside the window, so the fixture
 * switches it off again after each test.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "app/MainWindow.h"
#include "core/Delivery.h"

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { window_.start(); }
    // This body runs before window_ is destroyed, so delivery is already off while the window is
    // torn down, and it does not stay on for the next test.
    ~MainWindowTest() override { core::setDelivery(false); }
    app::MainWindow window_;
};

TEST_F(MainWindowTest, StartsWithTheLauncherShownAndTheEditorHidden) {
    EXPECT_TRUE(core::deliveryOn());
    ui::Form& form = window_.form();
    EXPECT_EQ(form.caption(), "Вепрон");
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(form.widget()->pos(), QPoint(20, 105));
    EXPECT_FALSE(window_.editorWindow().form().visible());

    EXPECT_EQ(window_.editorButton().text(), "Редактор иконок");
    EXPECT_EQ(window_.editorButton().left(), 24);
    EXPECT_EQ(window_.editorButton().top(), 385);
    EXPECT_EQ(window_.editorButton().width(), 110);
    EXPECT_EQ(window_.editorButton().height(), 30);
    // The button ends at 385 + 30 = 415, which the client area must reach or the button would be
    // cut off.
    EXPECT_LE(window_.editorButton().top() + window_.editorButton().height(), form.clientHeight());

    ui::Panel& panel = window_.decorPanel().panel();
    EXPECT_EQ(panel.left(), 22);
    EXPECT_EQ(panel.top(), 20);
    EXPECT_EQ(panel.width(), 540);
    EXPECT_EQ(panel.height(), 349);
    EXPECT_EQ(panel.caption(), "Label");
    const gfx::Bitmap& box = window_.decorPanel().paintBox().bitmap();
    EXPECT_EQ(box.width(), 373);
    EXPECT_EQ(box.height(), 303);
    EXPECT_EQ(box.pixel(0, 0), gfx::kWhite);
    EXPECT_FALSE(form.widget()->windowIcon().isNull());
}

// The one control of the launcher is named for assistive technology and has a tip; the
// decorative panel is only decoration and says nothing.
TEST_F(MainWindowTest, TheButtonIsNamedAndExplained) {
    EXPECT_EQ(window_.editorButton().accessibleName(), "Редактор иконок");
    EXPECT_EQ(window_.editorButton().toolTip(), "Открыть редактор иконок с новой картинкой");
    EXPECT_TRUE(window_.decorPanel().panel().toolTip().empty());
}

// A screen reader meets a frame holding the button alone: the decoration is not in its tree.
TEST_F(MainWindowTest, TheLauncherIsAFrameWithTheButtonAlone) {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window_.form().widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    ASSERT_EQ(frame->childCount(), 1);
    EXPECT_EQ(frame->child(0)->object(), window_.editorButton().widget());
    EXPECT_EQ(frame->indexOfChild(frame->child(0)), 0);
    QAccessibleInterface* decor =
        QAccessible::queryAccessibleInterface(window_.decorPanel().panel().widget());
    EXPECT_EQ(frame->indexOfChild(decor), -1);
}

TEST_F(MainWindowTest, TheButtonOpensOneEditorAndResetsItsPicture) {
    window_.editorButton().click();
    editor::EditorWindow& editor = window_.editorWindow();
    EXPECT_TRUE(editor.form().visible());
    gfx::Bitmap& picture = editor.picturePanel().bitmap();
    EXPECT_EQ(picture.width(), 32);
    picture.setPixel(0, 0, gfx::kBlack);
    // The picture reference was taken before this click and is read after it, so the reset has to
    // happen inside the same bitmap. The black pixel turning white proves the reset, and the
    // single owned form proves that no second editor was made.
    window_.editorButton().click();
    EXPECT_EQ(picture.pixel(0, 0), gfx::kWhite);
    EXPECT_EQ(window_.form().ownedForms().size(), 1u);
}

TEST_F(MainWindowTest, ClosingTheMainWindowHidesTheEditorAndStopsDelivery) {
    window_.editorButton().click();
    ASSERT_TRUE(window_.editorWindow().form().visible());
    window_.form().close();
    EXPECT_FALSE(window_.editorWindow().form().visible());
    EXPECT_FALSE(core::deliveryOn());
    // Nothing reacts any more.
    window_.editorButton().click();
    EXPECT_FALSE(window_.editorWindow().form().visible());
}

}  // namespace
