#include "editor/FileNodes.h"

#include <cerrno>

#include "core/Rules.h"
#include "editor/LoadReasons.h"
#include "formats/LoadPicture.h"

namespace editor {

namespace {

// Why a file could not be written, as the user would say it.
std::string plainReason(const formats::WriteResult& result) {
    switch (result.refusal) {
        case formats::Refusal::None:
            break;
        case formats::Refusal::Folder:
            return "под этим именем уже есть папка";
        case formats::Refusal::Fifo:
            return "под этим именем уже есть именованный канал (FIFO), а не файл";
        case formats::Refusal::Socket:
            return "под этим именем уже есть сокет, а не файл";
        case formats::Refusal::Device:
            return "под этим именем уже есть устройство, а не файл";
        case formats::Refusal::ReadOnly:
            return "файл защищён от записи (только для чтения)";
    }
    const int error = result.error;
    switch (error) {
        case EACCES:
        case EPERM:
            return "нет права писать в эту папку или в этот файл";
        case ENOENT:
        case ENOTDIR:
            return "такой папки нет";
        case EISDIR:
            return "под этим именем уже есть папка";
        case ENOSPC:
#ifdef EDQUOT  // Windows has no disk quotas of this kind
        case EDQUOT:
#endif
            return "на диске не осталось места";
        case EROFS:
            return "диск открыт только для чтения";
        case ENAMETOOLONG:
            return "имя слишком длинное";
        case ELOOP:
            return "символические ссылки на этот файл замыкаются в круг";
        case EIO:
            return "диск сообщил об ошибке при записи";
        default:
            return "система отказала в записи (ошибка " + std::to_string(error) + ")";
    }
}

std::string notWritten(const std::string& path, const std::string& reason) {
    return "Файл «" + path + "» не записан: " + reason + ".";
}

}  // namespace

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
    // A picture of 0 columns or rows gives no icon; the file is then left as it is, and no
    // empty file appears where there was none.
    if (icon_.empty()) {
        saveFailed.fire(
            core::Value::text(notWritten(path, "в картинке нет ни одной точки, X или Y равно 0")));
        return;
    }
    const formats::WriteResult result = formats::WriteIconsToFile({&icon_, 1}, path);
    if (!result.ok)
        saveFailed.fire(core::Value::text(notWritten(path, plainReason(result))));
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
