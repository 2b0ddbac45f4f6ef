#include "editor/EditorWindow.h"

#include "canvas/DirectCells.h"
#include "editor/Glyphs.h"

namespace editor {

namespace {

constexpr const char* kFont = "MS Sans Serif";

core::Source bitmapOf(ui::PaintBox& box) {
    return [&box] { return core::Value::bitmap(&box.bitmap()); };
}

core::Source widthOf(ui::PaintBox& box) {
    return [&box] { return core::Value::integer(box.bitmap().width()); };
}

core::Source heightOf(ui::PaintBox& box) {
    return [&box] { return core::Value::integer(box.bitmap().height()); };
}

core::Operation refreshOf(ui::PaintBox& box) {
    return [&box](core::Value&) { box.refresh(); };
}

void placeButton(ui::Button& b, int left, int top, int width, int height, const char* text,
                 gfx::Color colour, bool flat) {
    b.setBounds(left, top, width, height);
    b.setText(text);
    b.setColour(colour);
    b.setFont(kFont, 8);
    b.setFlat(flat);
}

void placeField(ui::DigitEdit& field, int top) {
    field.setBounds(570, top, 65, 20);
    field.setColour(gfx::systemColor(gfx::SysColor::Window));
    field.setFont(kFont, 8);
    // The initial text is set as it stands, not validated.
    field.setText("32");
}

void placeLabel(ui::Label& label, int top, const char* text) {
    label.setBounds(540, top, 11, 17);
    label.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    label.setFont(kFont, 8);
    label.setText(text);
}

ui::FileDialogSettings fileDialog(ui::FileDialogSettings::Mode mode, const char* title) {
    ui::FileDialogSettings s;
    s.mode = mode;
    s.title = title;
    // The folder "." and the one "All" filter entry are the settings' defaults.
    s.presetName = "*.ico";
    const bool save = mode == ui::FileDialogSettings::Mode::Save;
    s.confirmReplace = save;
    s.folderMustExist = save;
    return s;
}

}  // namespace

EditorWindow::EditorWindow(ui::Form& owner)
    : form_(&owner),
      pencilGlyph_(loadGlyph("BITMAP2")),
      lineGlyph_(loadGlyph("BITMAP3")),
      pictures_(form_),
      canvas_(form_),
      yField_(form_, kMaxRows),
      xField_(form_, kMaxColumns),
      apply_(form_),
      xLabel_(form_),
      yLabel_(form_),
      status_(form_),
      lamp_(form_),
      colours_(form_),
      clear_(form_),
      save_(form_),
      load_(form_),
      toolImage_(form_),
      tools_(pencilGlyph_, lineGlyph_),
      undoButton_(form_),
      // The dialogs belong to the editor: the window manager stacks them over it, and the
      // focus comes back to it when they close.
      saveDialog_(fileDialog(ui::FileDialogSettings::Mode::Save, "Save Dialog"), &form_),
      openDialog_(fileDialog(ui::FileDialogSettings::Mode::Open, "Open Dialog"), &form_) {
    buildControls();
    ports_.addEventInput("Open", core::bind(*this, &EditorWindow::open));
    ports_.addEventInput("DrawPicture", core::bind(*this, &EditorWindow::drawPicture));
    ports_.addDataOutput("Picture", core::source(*this, &EditorWindow::picture));
    joinCommands();
    joinCanvasInput();
    joinModules();
    joinFiles();
}

void EditorWindow::buildControls() {
    form_.setOuterGeometry(35, 105, 735, 513);
    form_.setCaption("Редактор иконок");
    form_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    form_.useProgramIcon();
    form_.setCloseHandler([this] { return closing(); });

    canvas_.setBounds(5, 15, 515, 440);
    canvas_.setBackground(gfx::kWhite);
    canvas_.clear();
    canvas_.setCrosshairCursor();
    // The grid is drawn at the cell size, which the canvas reads to keep it even on screen.
    canvas_.setGridSteps([this] {
        return std::pair{cellSize_.cellWidth().toInteger(), cellSize_.cellHeight().toInteger()};
    });

    placeField(yField_, 190);
    placeField(xField_, 160);
    placeButton(apply_, 533, 220, 135, 20, "Установить разрешение",
                gfx::systemColor(gfx::SysColor::ButtonFace), false);
    placeLabel(xLabel_, 163, "X");
    placeLabel(yLabel_, 192, "Y");

    status_.setFont(kFont, 8);

    const gfx::Color face = gfx::systemColor(gfx::SysColor::ButtonFace);
    placeButton(clear_, 10, 460, 60, 20, "Очистить", face, true);
    placeButton(save_, 176, 461, 70, 20, "Запись", face, true);
    placeButton(load_, 91, 461, 70, 20, "Загрузка", face, true);

    toolImage_.setBounds(665, 160, 42, 37);
    toolImage_.setBackground(gfx::kWhite);
    toolImage_.loadPicture(loadGlyph("BITMAP1"));

    placeButton(undoButton_, 655, 465, 60, 20, "Undo", gfx::systemColor(gfx::SysColor::Window),
                true);
    undoButton_.setStoredValue(core::Value::integer(0));

    // Set after the controls' own fonts, which it then leaves alone: set first, it would lay out
    // every text control in its bold face, loading that face at start for nothing.
    form_.setFont(kFont, 12, true);

    // Every control must show whole above the status bar.
    form_.fitClientToControls(status_.barHeight() + 2);

    form_.addShortcut("Ctrl+Z", [this] { undoButton_.click(); });
    form_.addShortcut("Ctrl+S", [this] { save_.click(); });
    form_.addShortcut("Ctrl+O", [this] { load_.click(); });
}

void EditorWindow::joinCommands() {
    openSteps_.output(1).connect(core::bind(*this, &EditorWindow::show));
    openSteps_.output(3).connect(applyResolution_.input());

    applyResolution_.output(1).connect(core::bind(pictures_, &canvas::PicturePanel::clearPicture));
    applyResolution_.output(2).connect(
        core::bind(pictures_, &canvas::PicturePanel::refreshPicture));
    applyResolution_.output(3).connect(xReader_.input());
    applyResolution_.output(4).connect(yReader_.input());
    applyResolution_.output(5).connect(canvasReset_.input());

    xReader_.data.connect(xField_.source());
    xReader_.output.connect(core::bind(pictures_, &canvas::PicturePanel::setPictureWidth));
    yReader_.data.connect(yField_.source());
    yReader_.output.connect(core::bind(pictures_, &canvas::PicturePanel::setPictureHeight));

    canvasReset_.output(1).connect([this](core::Value&) { canvas_.clear(); });
    canvasReset_.output(2).connect(core::bind(cellSize_, &canvas::CellSize::compute));

    cellSize_.canvasWidth.connect(widthOf(canvas_));
    cellSize_.canvasHeight.connect(heightOf(canvas_));
    cellSize_.columns.connect(xField_.source());
    cellSize_.rows.connect(yField_.source());
    cellSize_.computed.connect(gridSteps_.input());

    gridSteps_.output(1).connect(core::bind(verticals_, &canvas::GridLines::draw));
    gridSteps_.output(2).connect(core::bind(horizontals_, &canvas::GridLines::draw));

    clearSteps_.output(1).connect([this](core::Value&) { canvas_.clear(); });
    clearSteps_.output(2).connect(applyResolution_.input());

    apply_.clicked.connect(applyResolution_.input());
    clear_.clicked.connect(clearSteps_.input());
    undoButton_.clicked.connect(core::bind(undo_, &canvas::UndoStore::undo));
    toolImage_.mouseDown.connect(core::bind(tools_, &canvas::DrawingTools::toggleTool));

    copier_.target.connect(core::source(pictures_, &canvas::PicturePanel::picture));
    copier_.copied.connect(core::bind(redraw_, &canvas::ImageRedraw::redraw));
}

void EditorWindow::joinCanvasInput() {
    canvas_.mouseDown.connect(pressSteps_.input());
    canvas_.mouseMove.connect(moveSteps_.input());
    canvas_.mouseUp.connect(core::bind(pressLatch_, &canvas::PressLatch::clear));

    // A press first locates its own cell: after a redraw or a dialog closing over the canvas
    // the last move's cell is far from the mouse.
    pressSteps_.output(1).connect(core::bind(locator_, &canvas::CellLocator::locate));
    pressSteps_.output(2).connect(core::bind(undo_, &canvas::UndoStore::press));
    pressSteps_.output(3).connect(core::bind(pressLatch_, &canvas::PressLatch::toggle));
    moveSteps_.output(1).connect(core::bind(locator_, &canvas::CellLocator::locate));
    moveSteps_.output(2).connect(core::bind(pressLatch_, &canvas::PressLatch::resend));
    moveSteps_.output(3).connect(core::bind(tools_, &canvas::DrawingTools::mouseMove));
    pressLatch_.on.connect(core::bind(tools_, &canvas::DrawingTools::stroke));

    statusFormatter_.link1.connect(core::source(locator_, &canvas::CellLocator::column));
    statusFormatter_.link2.connect(core::source(locator_, &canvas::CellLocator::row));
    statusFormatter_.output.connect(status_.setTextOperation());

    pixelStoredSteps_.output(1).connect(refreshOf(canvas_));
    pixelStoredSteps_.output(2).connect(
        core::bind(pictures_, &canvas::PicturePanel::refreshPicture));

    pointPacker_.row.connect(core::source(locator_, &canvas::CellLocator::row));
    pointPacker_.column.connect(core::source(locator_, &canvas::CellLocator::column));
}

// The connection tables of the hosted modules, module by module.
void EditorWindow::joinModules() {
    const core::Source picture = core::source(pictures_, &canvas::PicturePanel::picture);
    const core::Source currentColour = core::source(colours_, &colour::ColourPicker::currentColour);
    const core::Source cellWidth = core::source(cellSize_, &canvas::CellSize::cellWidth);
    const core::Source cellHeight = core::source(cellSize_, &canvas::CellSize::cellHeight);
    const core::Source column = core::source(locator_, &canvas::CellLocator::column);
    const core::Source row = core::source(locator_, &canvas::CellLocator::row);

    verticals_.lineDrawn.connect(refreshOf(canvas_));
    verticals_.target.connect(bitmapOf(canvas_));
    verticals_.limit.connect(widthOf(canvas_));
    verticals_.length.connect(heightOf(canvas_));
    verticals_.step.connect(cellWidth);
    horizontals_.lineDrawn.connect(refreshOf(canvas_));
    horizontals_.target.connect(bitmapOf(canvas_));
    horizontals_.limit.connect(heightOf(canvas_));
    horizontals_.length.connect(widthOf(canvas_));
    horizontals_.step.connect(cellHeight);

    locator_.located.connect(statusFormatter_.input());
    locator_.mouseX.connect([this] { return core::Value::integer(canvas_.mouseX()); });
    locator_.mouseY.connect([this] { return core::Value::integer(canvas_.mouseY()); });
    locator_.cellHeight.connect(cellHeight);
    locator_.cellWidth.connect(cellWidth);

    painter_.painted.connect(core::bind(pixelStore_, &canvas::PixelStore::store));
    painter_.target.connect(bitmapOf(canvas_));
    painter_.fillColour.connect(currentColour);
    painter_.column.connect(column);
    painter_.cellWidth.connect(core::source(locator_, &canvas::CellLocator::cellWidthOutput));
    painter_.row.connect(row);
    painter_.cellHeight.connect(cellHeight);
    painter_.boxWidth.connect(cellWidth);
    painter_.boxHeight.connect(cellHeight);

    pixelStore_.picture.connect(picture);
    pixelStore_.column.connect(column);
    pixelStore_.row.connect(row);
    pixelStore_.colour.connect(currentColour);
    pixelStore_.stored.connect(pixelStoredSteps_.input());

    redraw_.colourChange.connect(core::bind(colours_, &colour::ColourPicker::setColour));
    redraw_.paintCell.connect(core::bind(painter_, &canvas::CellPainter::paint));
    redraw_.setColumn.connect(core::bind(locator_, &canvas::CellLocator::setColumn));
    redraw_.setRow.connect(core::bind(locator_, &canvas::CellLocator::setRow));
    redraw_.columns.connect(xField_.source());
    redraw_.rows.connect(yField_.source());
    redraw_.picture.connect(picture);
    redraw_.currentColour.connect(currentColour);
    // The links above paint each cell from exactly these, so the cells can be painted directly.
    redraw_.setShortcut([this](std::int32_t columns, std::int32_t rows, gfx::Color& lastPixel) {
        return canvas::paintCellsDirectly(&canvas_.bitmap(), &pictures_.bitmap(),
                                          cellSize_.cellWidth(), cellSize_.cellHeight(), columns,
                                          rows, lastPixel);
    });

    tools_.toolGlyph.connect(toolImage_.loadPictureOperation());
    tools_.paintCell.connect(core::bind(painter_, &canvas::CellPainter::paint));
    tools_.pictureChanged.connect(core::bind(redraw_, &canvas::ImageRedraw::redraw));
    tools_.beforeLine.connect(core::bind(undo_, &canvas::UndoStore::save));
    tools_.lampToggle.connect(core::bind(lamp_, &canvas::LineLamp::toggleLamp));
    tools_.picture.connect(picture);
    tools_.point.connect(core::source(pointPacker_, &canvas::PointPacker::point));
    tools_.lineColour.connect(currentColour);

    undo_.panelRefresh.connect(core::bind(pictures_, &canvas::PicturePanel::refreshPicture));
    undo_.gridRedraw.connect(core::bind(redraw_, &canvas::ImageRedraw::redraw));
    undo_.picture.connect(picture);
    undo_.tool.connect(core::source(tools_, &canvas::DrawingTools::tool));
}

// "Запись": dialog, then the icon of the edited picture into the chosen file. "Загрузка": dialog,
// reader, then the picture copied into the edited picture and the grid redrawn.
void EditorWindow::joinFiles() {
    save_.clicked.connect(saveDialog_.input());
    saveDialog_.chosen.connect(saveSteps_.input());
    saveSteps_.output(1).connect(pictureFetcher_.input());
    saveSteps_.output(2).connect(core::bind(iconMaker_, &IconMaker::saveIcon));
    pictureFetcher_.data.connect(core::source(pictures_, &canvas::PicturePanel::picture));
    pictureFetcher_.output.connect(core::bind(iconMaker_, &IconMaker::makeIcon));
    iconMaker_.saveFailed.connect(core::bind(*this, &EditorWindow::showError));

    load_.clicked.connect(openDialog_.input());
    openDialog_.chosen.connect(fileReader_.input());
    fileReader_.target.connect(core::source(pictures_, &canvas::PicturePanel::picture));
    fileReader_.refused.connect(core::bind(*this, &EditorWindow::showError));
    fileReader_.loaded.connect(copier_.input());
}

void EditorWindow::showError(core::Value& message) {
    ui::showMessage(ui::MessageKind::Error, "Вепрон", message.toText(), &form_);
}

void EditorWindow::show(core::Value&) {
    if (!form_.visible()) {
        ui::Form* active = ui::Form::activeForm();
        reactivate_ = active != &form_ ? active : nullptr;
    }
    form_.activate();
}

bool EditorWindow::closing() {
    if (reactivate_)
        reactivate_->activate();
    reactivate_ = nullptr;
    form_.hide();
    return false;
}

}  // namespace editor
