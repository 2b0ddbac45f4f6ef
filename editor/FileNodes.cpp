#include "editor/FileNodes.h"

#include "core/Rules.h"
#include "editor/LoadReasons.h"
#include "formats/LoadPicture.h"

namespace editor {

void FileDialogNode::execute(core::Value&) {
    if (auto path = ui::runFileDialog(settings_, owner_))
        chosen.fire(core::Value::text(std::move(*path)));
}

void IconMaker::makeIcon(core::Value& incoming) {
    const gfx::Bitmap* picture = incoming.toPicture();
    if (!picture)
        return;
    icon_ = formats::IconFromPicture(*picture, transparent_);
}

void IconMaker::saveIcon(core::Value& incoming) {
    const std::string path = incoming.toText();
    const formats::WriteResult result = formats::WriteIconsToFile({&icon_, 1}, path);
    if (!result.ok)
        saveFailed.fire(
            core::Value::text("Не удалось записать файл \"" + path + "\": " + result.message));
}

void PictureFileReader::load(core::Value& incoming) {
    // The reader's own file-name setting is empty, so the name comes with the event.
    const core::DataLink noSetting;
    const std::string path = core::readText(noSetting, "", incoming);
    formats::LoadLimit limit;
    if (const gfx::Bitmap* into = target.read().toPicture()) {
        limit.width = into->width();
        limit.height = into->height();
    }
    formats::LoadedPicture file = formats::LoadPictureFile(path, limit);
    if (file.outcome == formats::LoadedPicture::Outcome::Ignored) {
        // Nothing is loaded or redrawn; a file of a kind not read at least says so.
        if (const auto why = passedOverText(path))
            refused.fire(core::Value::text(*why));
        return;
    }
    if (file.outcome == formats::LoadedPicture::Outcome::Refused)
        refused.fire(core::Value::text(refusalText(path, file)));
    loaded.fire(core::Value::bitmap(&file.picture));
}

}  // namespace editor
