#pragma once

#include "canvas/CellLocator.h"
#include "canvas/CellPainter.h"
#include "canvas/CellSize.h"
#include "canvas/DrawingTools.h"
#include "canvas/GridLines.h"
#include "canvas/ImageRedraw.h"
#include "canvas/PixelStore.h"
#include "canvas/PointPacker.h"
#include "canvas/PressLatch.h"
#include "canvas/UndoStore.h"
#include "canvas/Wiring.h"
#include "canvas/controls/LineLamp.h"
#include "canvas/controls/PicturePanel.h"
#include "colour/controls/ColourPicker.h"
#include "core/Nodes.h"
#include "core/Ports.h"
#include "editor/FileNodes.h"
#include "editor/PictureCopier.h"
#include "editor/TextFormatter.h"
#include "gfx/Bitmap.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/ImageControl.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"
#include "ui/StatusBar.h"

namespace editor {

// The icon editor window: its controls, the modules it hosts and the command sequences that
// join them. Built hidden with the main window; the main window's button opens it.
class EditorWindow : public core::Module {
public:
    // The largest resolution the fields accept: every cell stays at least 2 x 2 pixels on the
    // 515 x 440 canvas, and 256 is the largest icon.
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxRows = 220;

    explicit EditorWindow(ui::Form& owner);

    // The form's start step; the editor stays hidden until opened.
    void start() {}

    void open(core::Value& v) { openSteps_.fire(v); }
    // Loads a file named outside the dialog (the command line, a drop) as "Загрузка" loads a
    // chosen one; a name of no file, a folder, a FIFO or a device says why in the error box.
    void loadFile(const std::string& path);
    void drawPicture(core::Value& v) { copier_.copy(v); }
    core::Value picture() const { return picturePanel_.picture(); }
    core::EventInput openIn{this, 0, "Open", &EditorWindow::open};
    core::EventInput drawPictureIn{this, 1, "DrawPicture", &EditorWindow::drawPicture};
    core::DataOutput pictureOut{this, 0, "Picture", &EditorWindow::picture};

    // For tests and tools that look at the window as the user sees it.
    ui::Form& form() { return form_; }
    canvas::PicturePanel& picturePanel() { return picturePanel_; }
    ui::PaintBox& canvas() { return canvas_; }
    ui::DigitEdit& xField() { return xField_; }
    ui::DigitEdit& yField() { return yField_; }
    ui::Button& applyButton() { return applyButton_; }
    ui::Label& xLabel() { return xLabel_; }
    ui::StatusBar& statusBar() { return status_; }
    canvas::CellSize& cellSize() { return cellSize_; }
    canvas::CellLocator& cellLocator() { return locator_; }
    canvas::LineLamp& lineLamp() { return lamp_; }
    colour::ColourPicker& colourPicker() { return colourPicker_; }
    ui::Button& clearButton() { return clear_; }
    ui::Button& saveButton() { return save_; }
    ui::Button& loadButton() { return load_; }
    ui::ImageControl& toolImage() { return toolImage_; }
    canvas::DrawingTools& drawingTools() { return tools_; }
    canvas::ImageRedraw& imageRedraw() { return redraw_; }
    ui::Button& undoButton() { return undoButton_; }

private:
    void show(core::Value& v);
    void followResolution();
    bool closing();
    void buildControls();
    // Accessible names and Russian tips for every control.
    void describeControls();
    // The tool's glyph on the tool image, and its name for assistive technology.
    void showToolGlyph(core::Value& glyph);
    void joinCommands();
    void joinCanvasInput();
    void joinModules();
    void joinFiles();
    void showError(core::Value& message);

    ui::Form form_;
    ui::Form* reactivate_ = nullptr;

    // The tool glyphs, loaded before the controls that show them.
    gfx::Bitmap pencilGlyph_;
    gfx::Bitmap lineGlyph_;

    // Controls and hosted modules in the order of creation; destruction runs in reverse.
    canvas::PicturePanel picturePanel_;
    ui::PaintBox canvas_;
    ui::DigitEdit yField_;
    ui::DigitEdit xField_;
    ui::Button applyButton_;
    ui::Label xLabel_;
    ui::Label yLabel_;
    canvas::VerticalGridLines verticals_;
    canvas::HorizontalGridLines horizontals_;
    ui::StatusBar status_;
    canvas::CellLocator locator_;
    canvas::LineLamp lamp_;
    canvas::CellPainter painter_;
    colour::ColourPicker colourPicker_;
    ui::Button clear_;
    ui::Button save_;
    ui::Button load_;
    canvas::ImageRedraw redraw_;
    ui::ImageControl toolImage_;
    canvas::DrawingTools tools_;
    ui::Button undoButton_;
    canvas::UndoStore undo_;

    // The window's own nodes.
    core::FanOut openSteps_{3};
    core::FanOut applyResolution_{5};
    core::ValueSource xReader_;
    core::ValueSource yReader_;
    core::FanOut canvasReset_{2};
    canvas::CellSize cellSize_;
    core::FanOut gridSteps_{2};
    core::FanOut clearSteps_{2};
    core::FanOut pressSteps_{3};
    core::FanOut moveSteps_{3};
    canvas::PressLatch pressLatch_;
    TextFormatter statusFormatter_{"(%1 %2)"};
    canvas::PixelStore pixelStore_;
    core::FanOut pixelStoredSteps_{2};
    canvas::PointPacker pointPacker_;
    FileDialogNode saveDialog_;
    core::FanOut saveSteps_{2};
    core::ValueSource pictureFetcher_;
    IconMaker iconMaker_{gfx::kWhite};
    FileDialogNode openDialog_;
    PictureFileReader fileReader_;
    PictureCopier copier_;
};

}  // namespace editor
