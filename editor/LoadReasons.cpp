/*
 * Turns failed loads into Russian sentences for the user. One helper frames the path and the
 * reason, so a reason is a bare clause without a final full stop. Control goes from an error code
 * or a file's type to such a clause, and the extension picks the wording where the code alone says
 * too little. The functions keep no state between calls; an empty optional means there is nothing
 * to tell.
 */
#include "editor/LoadReasons.h"

#include <filesystem>
#include <system_error>

#include "core/Utf8Path.h"

namespace editor {

namespace {

// Only shown to the user: no check here uses it, so it has to be kept in step with the kinds that
// are read.
constexpr const char* kKindsRead = ".bmp, .ico, .pcx, .png, .jpg и .jpeg";

std::string notLoaded(const std::string& path, const std::string& reason) {
    return "Файл «" + path + "» не загружен: " + reason + ".";
}

// "не картинка BMP", "не файл иконки" and so on, by the extension that chose the reader.
std::string notA(const std::string& ext) {
    if (ext == ".ico")
        return "не файл иконки";
    if (ext == ".pcx")
        return "не картинка PCX";
    if (ext == ".jpg" || ext == ".jpeg")
        return "не картинка JPEG";
    if (ext == ".png")
        return "не картинка PNG";
    // The comparisons above are exact, so an empty extension or ".PNG" in capitals ends here too.
    return "не картинка BMP";
}

std::string reasonFor(formats::ReadError error, const std::string& ext) {
    using formats::ReadError;
    switch (error) {
        case ReadError::CannotOpen:
            return "файл не открывается для чтения";
        case ReadError::ShortHeader:
        case ReadError::ShortTable:
        case ReadError::ShortData:
            return "файл обрывается раньше, чем кончается картинка";
        case ReadError::TooLarge:
            return "картинка в нём слишком велика";
        case ReadError::BadIconHeader:
            return "это не файл иконки";
        case ReadError::IconEntry256:
            return "в иконке есть изображение 256 × 256 точек, а такие иконки не читаются";
        case ReadError::IconPngImage:
            return "изображение в иконке записано как PNG, а такие иконки не читаются";
        case ReadError::BadIconEntry:
            return "в иконке есть изображение такого размера, какой не читается";
        case ReadError::BadIconImage:
            return "изображение в иконке повреждено или записано в неизвестном виде";
        case ReadError::BadCompression:
            return "картинка сжата неизвестным способом";
        case ReadError::UnsupportedLayout:
            return "картинка записана в виде, какой не читается";
        case ReadError::TooManyScans:
            return "картинка записана слишком большим числом проходов";
        case ReadError::TooMuchWork:
            return "на чтение картинки ушло бы слишком много времени";
        case ReadError::OutOfMemory:
            return "для картинки не хватило памяти";
        // Codes without a clause of their own, new ones included, land here; with ".pcx" the text
        // ends in "не картинка PCX".
        default:
            return "файл повреждён или это " + notA(ext);
    }
}

}  // namespace

std::string refusalText(const std::string& path, const formats::LoadedPicture& file) {
    // A message the reader supplies is returned as it stands, without the path or the common
    // frame.
    if (file.reason.hasMessage())
        return std::string(file.reason.message());
    return notLoaded(path, reasonFor(file.reason.error, formats::pictureExtension(path)));
}

std::optional<std::string> passedOverText(const std::string& path) {
    // With an error code passed in, a failed lookup counts as "not a regular file" instead of
    // throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(core::utf8Path(path), error))
        return std::nullopt;
    // The extension is not compared with the kinds that are read, so call this only for a name
    // already passed over: even ".bmp" would be reported as unreadable.
    const std::string ext = formats::pictureExtension(path);
    // A slash means the dot belongs to a folder's name, as in ".pics/photo", so there is no
    // extension to quote.
    if (ext.empty() || ext.find('/') != std::string::npos)
        return notLoaded(path,
                         std::string("по имени не видно, что это за файл; читаются ") + kKindsRead);
    return notLoaded(path, "файлы «" + ext + "» не читаются; читаются " + kKindsRead);
}

std::optional<std::string> notAFileText(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are followed: one to a folder counts as a folder, a dangling one as not found. The
    // error code only prevents a throw; the type carries the outcome.
    const fs::file_status status = fs::status(core::utf8Path(path), error);
    switch (status.type()) {
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::not_found:
            return notLoaded(path, "такого файла нет");
        case fs::file_type::directory:
            return notLoaded(path, "это папка, а не файл");
        case fs::file_type::fifo:
            return notLoaded(path, "это канал, а не файл");
        case fs::file_type::block:
        case fs::file_type::character:
            return notLoaded(path, "это устройство, а не файл");
        case fs::file_type::socket:
            return notLoaded(path, "это сокет, а не файл");
        case fs::file_type::none:
            // Not looked up (no permission on the way there, a name too long): the reader
            // meets the same fault and names it.
            return std::nullopt;
        default:
            return notLoaded(path, "это не обычный файл");
    }
}

}  // namespace editor
