/*
 * Puts an editor window on screen for a test and turns cell and field actions into synthetic
 * events sent to its widgets. moveTo sets the canvas's mouse position, which press and release
 * read back, so a move has to come first. setFields types into X and Y, and the picture follows
 * once applyResolution clicks the button.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "core/Delivery.h"
#include "editor/EditorWindow.h"
#include "tests/support/MouseEvents.h"
#include "ui/Form.h"

// The editor window hosted by a stand-in main window, opened as the main window's button opens
// it, driven with synthetic mouse and key events.
class EditorTest : public ::testing::Test {
protected:
    // Delivery is switched on after the members are built and before the window is opened, so the
    // opening event fires with it on.
    EditorTest() : delivery_(false), editor_(owner_) {
        core::setDelivery(true);
        owner_.setOuterGeometry(20, 105, 591, 449);
        owner_.show();
        open();
    }
    ~EditorTest() override { core::setDelivery(false); }

    void open() {
        core::Value v;
        editor_.openIn.fire(v);
    }

    QWidget* canvasWidget() { return editor_.canvas().widget(); }
    const gfx::Bitmap& canvasBitmap() { return editor_.canvas().bitmap(); }
    gfx::Bitmap& picture() { return editor_.picturePanel().bitmap(); }

    void moveTo(int x, int y, Qt::MouseButtons held = Qt::NoButton) {
        testing_support::moveTo(canvasWidget(), x, y, held);
    }
    void press(Qt::MouseButton b = Qt::LeftButton) {
        testing_support::press(canvasWidget(), editor_.canvas().mouseX(), editor_.canvas().mouseY(),
                               b);
    }
    void release(Qt::MouseButton b = Qt::LeftButton) {
        testing_support::release(canvasWidget(), editor_.canvas().mouseX(),
                                 editor_.canvas().mouseY(), b);
    }
    // Moves to the centre of cell (c, r) of the default 16 x 13 grid.
    void moveToCell(int c, int r, Qt::MouseButtons held = Qt::NoButton) {
        // Cell (6, 3) gives (104, 45). The factors hold for a 32 x 32 picture: 515 div 32 is 16
        // and 440 div 32 is 13.
        moveTo(c * 16 + 8, r * 13 + 6, held);
    }

    void setFields(const char* x, const char* y) {
        setField(editor_.xField(), x);
        setField(editor_.yField(), y);
    }
    static void setField(ui::DigitEdit& field, const char* text) {
        auto* line = static_cast<QLineEdit*>(field.widget());
        // Typed key by key so that the field's own checks run; an empty text leaves the field
        // empty.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    void applyResolution() { editor_.applyButton().click(); }

    static gfx::Color gridColour() {
        return gfx::resolve(gfx::systemColor(gfx::SysColor::InfoText));
    }

    // Declared first so that it outlives both windows; editor_ is built on owner_ and has to
    // follow it.
    core::DeliveryScope delivery_;
    ui::Form owner_;
    editor::EditorWindow editor_;
};
