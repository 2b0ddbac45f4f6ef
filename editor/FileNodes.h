#pragma once

#include <string>

#include "core/Link.h"
#include "formats/Icon.h"
#include "ui/Dialogs.h"

namespace editor {

// Shows a file dialog on every execute and fires the chosen path as a String; a cancelled
// dialog fires nothing.
class FileDialogNode {
public:
    FileDialogNode(ui::FileDialogSettings settings, ui::Form* owner)
        : settings_(std::move(settings)), owner_(owner) {}

    core::EventLink chosen;

    void execute(core::Value& incoming);
    core::Operation input() { return core::bind(*this, &FileDialogNode::execute); }
    const ui::FileDialogSettings& settings() const { return settings_; }

private:
    ui::FileDialogSettings settings_;
    ui::Form* owner_;
};

// Holds the icon made from the edited picture and writes it to the chosen file.
class IconMaker {
public:
    explicit IconMaker(gfx::Color transparent) : transparent_(transparent) {}

    // Fired with a String naming the file and the reason when a save fails.
    core::EventLink saveFailed;

    // A Bitmap value: the icon becomes that picture, the transparent colour see-through.
    void makeIcon(core::Value& incoming);
    // A String value: the file to write the icon to.
    void saveIcon(core::Value& incoming);

    const formats::Icon& icon() const { return icon_; }

private:
    gfx::Color transparent_;
    formats::Icon icon_;
};

// Reads the picture file named by the incoming value and fires `loaded` with a Bitmap value
// referring to the picture, which lives only until `loaded` returns. A refused file fires an
// empty picture, after `refused` has carried the reason for the user. A file of a kind that
// is not read fires only `refused`; names of missing files fire nothing.
class PictureFileReader {
public:
    // The picture the loaded one will be copied into: only its size is read, so that no more of
    // a large file than can be used is turned into a screen picture.
    core::DataLink target;
    core::EventLink loaded;
    core::EventLink refused;

    void load(core::Value& incoming);
    core::Operation input() { return core::bind(*this, &PictureFileReader::load); }
};

}  // namespace editor
