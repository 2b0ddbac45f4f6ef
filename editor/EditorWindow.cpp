#include "editor/EditorWindow.h"

#include "canvas/DirectCells.h"
#include "colour/ColourText.h"
#include "editor/Glyphs.h"
#include "editor/LoadReasons.h"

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
    // The keyboard's cells are the picture's pixels at the cell size of the last resolution set.
    canvas_.setCellCursor([this] {
        // The picture is always its paint box's size; asking the box leaves a picture not made
        // yet unmade.
        const ui::PaintBox& picture = picturePanel_.paintBox();
        return ui::PaintBox::Cells{picture.width(), picture.height(),
                                   cellSize_.cellWidth().toInteger(),
                                   cellSize_.cellHeight().toInteger()};
    });
    canvas_.cursorChanged = [this](int column, int row, gfx::Color colour) {
        canvas_.setAccessibleDescription("Клетка (" + std::to_string(column) + " " +
                                         std::to_string(row) + "), цвет " +
                                         colour::colourText(colour));
    };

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
    toolImage_.takeKeyPresses();

    placeButton(undoButton_, 655, 465, 60, 20, "Undo", gfx::systemColor(gfx::SysColor::Window),
                true);
    undoButton_.setStoredValue(core::Value::integer(0));

    describeControls();
    // The canvas comes after the picture's fields, before the buttons.
    canvas_.placeInTabChainAfter(xField_);
    // Set after the controls' own fonts, which it then leaves alone: set first, it would lay out
    // every text control in its bold face, loading that face at start for nothing.
    form_.setFont(ui::kControlFontFamily, 12, true);

    // Every control must show whole above the status bar.
    form_.fitClientToControls(status_.barHeight() + 2);

    form_.addShortcut("Ctrl+Z", [this] { undoButton_.click(); });
    form_.addShortcut("Ctrl+S", [this] { save_.click(); });
    form_.addShortcut("Ctrl+O", [this] { load_.click(); });
}

void EditorWindow::describeControls() {
    auto describe = [](ui::Control& c, const char* name, const char* tip) {
        c.setAccessibleName(name);
        c.setToolTip(tip);
    };
    describe(canvas_, "Холст",
             "Холст: рисуйте, держа кнопку мыши, или стрелками и пробелом; файл, брошенный на "
             "окно, загружается");
    // Over the grid a tip would hide the drawing, and the status line already names the cell.
    canvas_.setToolTipShownWhere([this](int, int) {
        return cellSize_.cellWidth().toInteger() <= 0 || cellSize_.cellHeight().toInteger() <= 0;
    });
    describe(xField_, "Столбцы (X)", "Число столбцов, от 0 до 256; Enter устанавливает разрешение");
    describe(yField_, "Строки (Y)", "Число строк, от 0 до 220; Enter устанавливает разрешение");
    describe(xLabel_, "X", "Столбцы картинки");
    describe(yLabel_, "Y", "Строки картинки");
    describe(applyButton_, "Установить разрешение",
             "Установить разрешение из полей X и Y; картинка очищается");
    describe(status_, "Клетка под мышью", "Столбец и строка клетки под мышью");
    describe(lamp_.lamp(), "Начало линии", "Горит, пока линия ждёт своего конца");
    describe(picturePanel_.panel(), "Картинка", "Картинка в настоящую величину");
    describe(picturePanel_.paintBox(), "Картинка", "Картинка в настоящую величину");
    describe(clear_, "Очистить", "Очистить картинку");
    describe(save_, "Запись", "Записать картинку в файл иконки (Ctrl+S)");
    describe(load_, "Загрузка", "Загрузить файл в левый верхний угол картинки (Ctrl+O)");
    describe(toolImage_, "Инструмент: карандаш",
             "Нажмите или нажмите пробел, чтобы сменить карандаш на линию и обратно");
    describe(undoButton_, "Undo", "Отменить последний штрих или линию (Ctrl+Z)");
    canvas_.setAccessibleRole(ui::AccessibleRole::Canvas);
    picturePanel_.panel().setAccessibleRole(ui::AccessibleRole::Panel);
    picturePanel_.paintBox().setAccessibleRole(ui::AccessibleRole::Image);
    toolImage_.setAccessibleRole(ui::AccessibleRole::Button);
}

void EditorWindow::showToolGlyph(core::Value& glyph) {
    toolImage_.loadPictureOperation()(glyph);
    toolImage_.setAccessibleName(tools_.tool().toInteger() == 1 ? "Инструмент: линия"
                                                                : "Инструмент: карандаш");
}

void EditorWindow::joinCommands() {
    openSteps_.output(1).connect(core::bind(*this, &EditorWindow::show));
    // Each way to a new resolution then brings the status line up to it.
    auto newResolution = [this](core::Value& v) {
        applyResolution_.fire(v);
        followResolution();
    };
    openSteps_.output(3).connect(newResolution);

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
    clearSteps_.output(2).connect(newResolution);

    applyButton_.clicked.connect(newResolution);
    // Return in a field presses "Установить разрешение".
    xField_.returnPressed.connect([this](core::Value&) { applyButton_.click(); });
    yField_.returnPressed.connect([this](core::Value&) { applyButton_.click(); });
    // A digit past the limit is put back; the status line says why.
    xField_.pastLimit.connect([this](core::Value& limit) {
        status_.setText("X: не больше " + limit.toText() + " столбцов");
    });
    yField_.pastLimit.connect([this](core::Value& limit) {
        status_.setText("Y: не больше " + limit.toText() + " строк");
    });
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
            .showToolGlyph = core::bind(*this, &EditorWindow::showToolGlyph),
            .toggleLamp = lamp_.toggleLampIn,
            .located = statusFormatter_.input(),
        });
    // The links above paint each cell from exactly these, so the cells can be painted directly.
    redraw_.setShortcut([this](std::int32_t columns, std::int32_t rows, gfx::Color& lastPixel) {
        return canvas::paintCellsDirectly(&canvas_.bitmap(), &picturePanel_.bitmap(),
                                          cellSize_.cellWidth(), cellSize_.cellHeight(), columns,
                                          rows, lastPixel);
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
    form_.acceptFileDrops();
    form_.fileDropped.connect([this](core::Value& path) { loadFile(path.toText()); });
}

void EditorWindow::loadFile(const std::string& path) {
    // The dialog offers only names it found; a name from outside may name nothing readable.
    if (const auto why = notAFileText(path)) {
        core::Value message = core::Value::text(*why);
        showError(message);
        return;
    }
    core::Value chosen = core::Value::text(path);
    fileReader_.load(chosen);
}

void EditorWindow::showError(core::Value& message) {
    ui::showMessage(ui::MessageKind::Error, "Вепрон", message.toText(), &form_);
}

void EditorWindow::followResolution() {
    // No cell of the old grid stays in the status line: it shows the cell under the mouse in
    // the new grid, or nothing when the mouse is elsewhere or there is no grid.
    status_.setText("");
    const auto pointer = canvas_.pointer();
    if (!pointer || xField_.read().toInteger() <= 0 || yField_.read().toInteger() <= 0)
        return;
    canvas_.setMouse(pointer->first, pointer->second);
    core::Value none;
    locator_.locate(none);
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
