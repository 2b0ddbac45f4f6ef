#include "editor/EditorWindow.h"

#include "editor/Glyphs.h"

namespace editor {

namespace {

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
    b.useControlFont();
    b.setFlat(flat);
}

void placeField(ui::DigitEdit& field, int top) {
    field.setBounds(570, top, 65, 20);
    field.setColour(gfx::systemColor(gfx::SysColor::Window));
    field.useControlFont();
    // The initial text is set as it stands, not validated.
    field.setText("32");
}

void placeLabel(ui::Label& label, int top, const char* text) {
    label.setBounds(540, top, 11, 17);
    label.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    label.useControlFont();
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
      picturePanel_(form_),
      canvas_(form_),
      yField_(form_, kMaxRows),
      xField_(form_, kMaxColumns),
      applyButton_(form_),
      xLabel_(form_),
      yLabel_(form_),
      status_(form_),
      lamp_(form_),
      colourPicker_(form_),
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
    joinCommands();
    joinCanvasInput();
    joinModules();
    joinFiles();
}

void EditorWindow::buildControls() {
    form_.setOuterGeometry(35, 105, 735, 513);
    form_.setCaption("Редактор иконок");
    form_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    form_.setFont(ui::kControlFontFamily, 12, true);
    form_.useProgramIcon();
    form_.setCloseHandler([this] { return closing(); });

    canvas_.setBounds(5, 15, 515, 440);
    canvas_.setBackground(gfx::kWhite);
    canvas_.clear();
    canvas_.setCrosshairCursor();

    placeField(yField_, 190);
    placeField(xField_, 160);
    placeButton(applyButton_, 533, 220, 135, 20, "Установить разрешение",
                gfx::systemColor(gfx::SysColor::ButtonFace), false);
    placeLabel(xLabel_, 163, "X");
    placeLabel(yLabel_, 192, "Y");

    status_.useControlFont();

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

    applyResolution_.output(1).connect(picturePanel_.clearPictureIn);
    applyResolution_.output(2).connect(picturePanel_.refreshPictureIn);
    applyResolution_.output(3).connect(xReader_.input());
    applyResolution_.output(4).connect(yReader_.input());
    applyResolution_.output(5).connect(canvasReset_.input());

    xReader_.data.connect(xField_.source());
    xReader_.output.connect(picturePanel_.setPictureWidthIn);
    yReader_.data.connect(yField_.source());
    yReader_.output.connect(picturePanel_.setPictureHeightIn);

    canvasReset_.output(1).connect([this](core::Value&) { canvas_.clear(); });
    canvasReset_.output(2).connect(cellSize_.computeIn);

    clearSteps_.output(1).connect([this](core::Value&) { canvas_.clear(); });
    clearSteps_.output(2).connect(applyResolution_.input());

    applyButton_.clicked.connect(applyResolution_.input());
    clear_.clicked.connect(clearSteps_.input());
    undoButton_.clicked.connect(undo_.undoIn);
    toolImage_.mouseDown.connect(tools_.toggleToolIn);
}

void EditorWindow::joinCanvasInput() {
    canvas_.mouseDown.connect(pressSteps_.input());
    canvas_.mouseMove.connect(moveSteps_.input());
    canvas_.mouseUp.connect(pressLatch_.clearIn);

    statusFormatter_.link1.connect(locator_.columnOut3);
    statusFormatter_.link2.connect(locator_.rowOut4);
    statusFormatter_.output.connect(status_.setTextOperation());
}

// The canvas modules and the nodes between them, joined as the canvas tests join them.
void EditorWindow::joinModules() {
    canvas::join(
        {
            .cellSize = cellSize_,
            .gridSteps = gridSteps_,
            .verticals = verticals_,
            .horizontals = horizontals_,
            .locator = locator_,
            .painter = painter_,
            .pixelStore = pixelStore_,
            .pixelStoredSteps = pixelStoredSteps_,
            .redraw = redraw_,
            .pointPacker = pointPacker_,
            .tools = tools_,
            .undo = undo_,
            .pressLatch = pressLatch_,
            .pressSteps = pressSteps_,
            .moveSteps = moveSteps_,
        },
        {
            .canvasBitmap = bitmapOf(canvas_),
            .canvasWidth = widthOf(canvas_),
            .canvasHeight = heightOf(canvas_),
            .mouseX = [this] { return core::Value::integer(canvas_.mouseX()); },
            .mouseY = [this] { return core::Value::integer(canvas_.mouseY()); },
            .canvasRefresh = refreshOf(canvas_),
            .columns = xField_.source(),
            .rows = yField_.source(),
            .picture = picturePanel_.pictureOut,
            .refreshPicture = picturePanel_.refreshPictureIn,
            .currentColour = colourPicker_.currentColourOut,
            .setColour = colourPicker_.setColourIn,
            .showToolGlyph = toolImage_.loadPictureOperation(),
            .toggleLamp = lamp_.toggleLampIn,
            .located = statusFormatter_.input(),
        });
}

// "Запись": dialog, then the icon of the edited picture into the chosen file. "Загрузка": dialog,
// reader, then the picture copied into the edited picture and the grid redrawn.
void EditorWindow::joinFiles() {
    save_.clicked.connect(saveDialog_.input());
    saveDialog_.chosen.connect(saveSteps_.input());
    saveSteps_.output(1).connect(pictureFetcher_.input());
    saveSteps_.output(2).connect(core::bind(iconMaker_, &IconMaker::saveIcon));
    pictureFetcher_.data.connect(picturePanel_.pictureOut);
    pictureFetcher_.output.connect(core::bind(iconMaker_, &IconMaker::makeIcon));
    iconMaker_.saveFailed.connect(core::bind(*this, &EditorWindow::showError));

    load_.clicked.connect(openDialog_.input());
    openDialog_.chosen.connect(fileReader_.input());
    fileReader_.target.connect(picturePanel_.pictureOut);
    fileReader_.refused.connect(core::bind(*this, &EditorWindow::showError));
    fileReader_.loaded.connect(copier_.input());
    copier_.target.connect(picturePanel_.pictureOut);
    copier_.copied.connect(redraw_.redrawIn);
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
