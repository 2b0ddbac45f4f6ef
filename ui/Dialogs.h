#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gfx/Color.h"

namespace ui {

class Control;
class Form;

enum class MessageKind { Plain, Error };

// A modal message box with one OK button; Plain shows no icon, Error the error icon. The owner
// gets the focus back.
void showMessage(MessageKind kind, const std::string& title, const std::string& text,
                 Form* owner = nullptr);

struct FileDialogSettings {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;
    std::string folder = ".";
    // One filter entry: its description; no pattern restricts the listing.
    std::string filterName = "All";
    // Put into the name box on every execute.
    std::string presetName;
    // Save mode: ask before replacing a file, refuse a folder that does not exist.
    bool confirmReplace = false;
    bool folderMustExist = false;
};

// Shows the file dialog; the chosen path, or nothing when cancelled. A name with a wildcard
// ("*.ico") filters the list and never closes the dialog. The owner gets the focus back.
std::optional<std::string> runFileDialog(const FileDialogSettings& settings, Form* owner);

// Qt's own colour dialog, which has hex and RGB entry and picks colours from the screen, opened
// at `initial` over the window of `near`; the chosen colour, or nothing when cancelled.
std::optional<gfx::Color> runColourDialog(gfx::Color initial, const std::string& title,
                                          Control* near);

// Test seams: while set, these answer instead of any modal loop.
using MessageObserver =
    std::function<void(MessageKind, const std::string& title, const std::string& text)>;
using FileDialogAnswerer = std::function<std::optional<std::string>(const FileDialogSettings&)>;
using ColourDialogAnswerer = std::function<std::optional<gfx::Color>(gfx::Color initial)>;
void setMessageObserver(MessageObserver observer);
void setColourDialogAnswerer(ColourDialogAnswerer answerer);
void setFileDialogAnswerer(FileDialogAnswerer answerer);

}  // namespace ui
