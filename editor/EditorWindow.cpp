#include "editor/EditorWindow.h"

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
    : owner_(owner),
      form_(&owner),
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
      saveDialog_(fileDialog(ui::FileDialogSettings::Mode::Save, "Save Dialog"), &owner_),
      openDialog_(fileDialog(ui::FileDialogSettings::Mode::Open, "Open Dialog"), &owner_) {
    buildControls();
    joinCommands();
    joinCanvasInput();
    joinModules();
    joinFiles();
}

void EditorWindow::buildControls() {
    form_.setOuterGeometry(35, 105, 735, 513);
    form_.setCaption("Редактор иконок");
    form_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    form_.setFont(kFont, 12, true);
    form_.useProgramIcon();
    form_.setCloseHandler([this] { return closing(); });

    canvas_.setBounds(5, 15, 515, 440);
    canvas_.setBackground(gfx::kWhite);
    canvas_.clear();
    canvas_.setCrosshairCursor();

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

    // Every control must show whole above the status bar.
    form_.fitClientToControls(status_.barHeight() + 2);

    form_.addShortcut("Ctrl+Z", [this] { undoButton_.click(); });
    form_.addShortcut("Ctrl+S", [this] { save_.click(); });
    form_.addShortcut("Ctrl+O", [this] { load_.click(); });
}

void EditorWindow::joinCommands() {
    openSteps_.output(1).connect(core::bind(*this, &EditorWindow::show));
    openSteps_.output(3).connect(applyResolution_.input());

    applyResolution_.output(1).connect(pictures_.clearPictureIn);
    applyResolution_.output(2).connect(pictures_.refreshPictureIn);
    applyResolution_.output(3).connect(xReader_.input());
    applyResolution_.output(4).connect(yReader_.input());
    applyResolution_.output(5).connect(canvasReset_.input());

    xReader_.data.connect(xField_.source());
    xReader_.output.connect(pictures_.setPictureWidthIn);
    yReader_.data.connect(yField_.source());
    yReader_.output.connect(pictures_.setPictureHeightIn);

    canvasReset_.output(1).connect([this](core::Value&) { canvas_.clear(); });
    canvasReset_.output(2).connect(cellSize_.computeIn);

    cellSize_.canvasWidth.connect(widthOf(canvas_));
    cellSize_.canvasHeight.connect(heightOf(canvas_));
    cellSize_.columns.connect(xField_.source());
    cellSize_.rows.connect(yField_.source());
    cellSize_.computed.connect(gridSteps_.input());

    gridSteps_.output(1).connect(verticals_.drawIn);
    gridSteps_.output(2).connect(horizontals_.drawIn);

    clearSteps_.output(1).connect([this](core::Value&) { canvas_.clear(); });
    clearSteps_.output(2).connect(applyResolution_.input());

    apply_.clicked.connect(applyResolution_.input());
    clear_.clicked.connect(clearSteps_.input());
    undoButton_.clicked.connect(undo_.undoIn);
    toolImage_.mouseDown.connect(tools_.toggleToolIn);

    copier_.target.connect(pictures_.pictureOut);
    copier_.copied.connect(redraw_.redrawIn);
}

void EditorWindow::joinCanvasInput() {
    canvas_.mouseDown.connect(pressSteps_.input());
    canvas_.mouseMove.connect(moveSteps_.input());
    canvas_.mouseUp.connect(pressLatch_.clearIn);

    pressSteps_.output(1).connect(undo_.pressIn);
    pressSteps_.output(2).connect(pressLatch_.toggleIn);
    moveSteps_.output(1).connect(locator_.locateIn);
    moveSteps_.output(2).connect(pressLatch_.resendIn);
    moveSteps_.output(3).connect(tools_.mouseMoveIn);
    pressLatch_.on.connect(tools_.strokeIn);

    statusFormatter_.link1.connect(locator_.columnOut3);
    statusFormatter_.link2.connect(locator_.rowOut4);
    statusFormatter_.output.connect(status_.setTextOperation());

    pixelStoredSteps_.output(1).connect(refreshOf(canvas_));
    pixelStoredSteps_.output(2).connect(pictures_.refreshPictureIn);

    pointPacker_.row.connect(locator_.rowOut5);
    pointPacker_.column.connect(locator_.columnOut1);
}

// The connection tables of the hosted modules, module by module.
void EditorWindow::joinModules() {
    const core::Source picture = pictures_.pictureOut;
    const core::Source currentColour = colours_.currentColourOut;
    const core::Source cellWidth = cellSize_.cellWidthOut;
    const core::Source cellHeight = cellSize_.cellHeightOut;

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

    painter_.painted.connect(pixelStore_.storeIn);
    painter_.target.connect(bitmapOf(canvas_));
    painter_.fillColour.connect(currentColour);
    painter_.column.connect(locator_.columnOut2);
    painter_.cellWidth.connect(locator_.cellWidthOut);
    painter_.row.connect(locator_.rowOut5);
    painter_.cellHeight.connect(cellHeight);
    painter_.boxWidth.connect(cellWidth);
    painter_.boxHeight.connect(cellHeight);

    pixelStore_.picture.connect(picture);
    pixelStore_.column.connect(locator_.columnOut2);
    pixelStore_.row.connect(locator_.rowOut5);
    pixelStore_.colour.connect(currentColour);
    pixelStore_.stored.connect(pixelStoredSteps_.input());

    redraw_.colourChange.connect(colours_.setColourIn);
    redraw_.paintCell.connect(painter_.paintIn);
    redraw_.setColumn.connect(locator_.setColumnIn);
    redraw_.setRow.connect(locator_.setRowIn);
    redraw_.columns.connect(xField_.source());
    redraw_.rows.connect(yField_.source());
    redraw_.picture.connect(picture);
    redraw_.currentColour.connect(currentColour);

    tools_.toolGlyph.connect(toolImage_.loadPictureOperation());
    tools_.paintCell.connect(painter_.paintIn);
    tools_.pictureChanged.connect(redraw_.redrawIn);
    tools_.beforeLine.connect(undo_.saveIn);
    tools_.lampToggle.connect(lamp_.toggleLampIn);
    tools_.picture.connect(picture);
    tools_.point.connect(pointPacker_.pointOut);
    tools_.lineColour.connect(currentColour);

    undo_.panelRefresh.connect(pictures_.refreshPictureIn);
    undo_.gridRedraw.connect(redraw_.redrawIn);
    undo_.picture.connect(picture);
    undo_.tool.connect(tools_.toolOut);
}

// "Запись": dialog, then the icon of the edited picture into the chosen file. "Загрузка": dialog,
// reader, then the picture copied into the edited picture and the grid redrawn.
void EditorWindow::joinFiles() {
    save_.clicked.connect(saveDialog_.input());
    saveDialog_.chosen.connect(saveSteps_.input());
    saveSteps_.output(1).connect(pictureFetcher_.input());
    saveSteps_.output(2).connect(core::bind(iconMaker_, &IconMaker::saveIcon));
    pictureFetcher_.data.connect(pictures_.pictureOut);
    pictureFetcher_.output.connect(core::bind(iconMaker_, &IconMaker::makeIcon));
    iconMaker_.saveFailed.connect(core::bind(*this, &EditorWindow::showError));

    load_.clicked.connect(openDialog_.input());
    openDialog_.chosen.connect(fileReader_.input());
    fileReader_.target.connect(pictures_.pictureOut);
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
