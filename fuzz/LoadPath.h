#pragma once

// The load path as the editor runs it: the input as a file with the format's extension, read
// by LoadPictureFile through the file stream and the to-screen decode, with the corner sizes
// the editor asks for, checked against the whole decode of the same bytes.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/LoadPicture.h"
#include "formats/ReadResult.h"
#include "fuzz/Window.h"
#include "gfx/Bitmap.h"

namespace fuzz {

// One file per process, rewritten for every input; in memory where the system has /dev/shm.
class InputFile {
public:
    explicit InputFile(const char* extension) {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = std::string(folder) + "/vepron-fuzz-" + std::to_string(::getpid()) + extension;
    }
    ~InputFile() { ::unlink(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& hold(const std::uint8_t* data, std::size_t size) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0)
                std::abort();
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        return path_;
    }

private:
    std::string path_;
};

// The picture sizes the editor loads into: its largest, its default, and one picked by the
// input from every size it allows (0 to 256 columns, 0 to 220 rows).
inline std::array<formats::Window, 3> editorWindows(const std::uint8_t* data, std::size_t size) {
    const unsigned a = size > 0 ? data[size / 3] : 0;
    const unsigned b = size > 0 ? data[size * 2 / 3] : 0;
    return {kEditorWindow, formats::Window{32, 32},
            formats::Window{static_cast<int>((a * 31 + size) % 257),
                            static_cast<int>((b * 29 + size) % 221)}};
}

// What the whole decode of the same bytes came to: refused, or the whole picture in screen
// format (empty where the reader gives no screen picture of its depth). Unknown when it is not
// made here (too large to be worth it) or refused for its size or work, which a corner need
// not be.
struct Whole {
    bool known = false;
    formats::ReadResult result;
    gfx::Bitmap picture;

    static Whole unknown() { return {}; }
    static Whole refused(formats::ReadResult r) {
        using formats::ReadError;
        Whole w;
        w.known = r.error != ReadError::TooLarge && r.error != ReadError::OutOfMemory &&
                  r.error != ReadError::NoMemory &&
                  // nor for the work of rows that a corner does not decode
                  r.error != ReadError::TooMuchWork;
        w.result = r;
        return w;
    }
    static Whole loaded(gfx::Bitmap picture) {
        Whole w;
        w.known = true;
        w.picture = std::move(picture);
        return w;
    }
};

// The load of `path` into a picture of window `w` must end as the whole decode did: refused
// for the same reason, or loaded with the whole picture's corner, pixel for pixel. A windowed
// reader's picture never exceeds its window (the icon reader has none: its picture is the
// icon's size).
inline void checkLoadPathWindow(const std::string& path, const Whole& whole, bool windowed,
                                formats::Window w) {
    using Outcome = formats::LoadedPicture::Outcome;
    const formats::LoadedPicture got = formats::LoadPictureFile(path, w);
    const bool none = w.width <= 0 || w.height <= 0;
    if (got.outcome == Outcome::Ignored)
        __builtin_trap();
    if (got.outcome == Outcome::Loaded &&
        (none ? !got.picture.empty()
              : got.picture.empty() || (windowed && (got.picture.width() > w.width ||
                                                     got.picture.height() > w.height))))
        __builtin_trap();
    if (got.outcome == Outcome::Refused && !got.picture.empty())
        __builtin_trap();
    if (!whole.known)
        return;
    if (!whole.result) {
        if (got.outcome != Outcome::Refused || got.reason.error != whole.result.error)
            __builtin_trap();
        return;
    }
    // Loaded whole, but with no screen picture of its depth: refused on the load path,
    // into a picture of no pixels too (it is read as into one of a pixel).
    if (whole.picture.empty()) {
        if (got.outcome != Outcome::Refused)
            __builtin_trap();
        return;
    }
    if (got.outcome != Outcome::Loaded)
        __builtin_trap();
    if (none)
        return;
    const int width = windowed ? std::min(w.width, whole.picture.width()) : whole.picture.width();
    const int height =
        windowed ? std::min(w.height, whole.picture.height()) : whole.picture.height();
    if (got.picture.width() != width || got.picture.height() != height)
        __builtin_trap();
    for (int y = 0; y < height; ++y)
        if (std::memcmp(got.picture.row(y), whole.picture.row(y),
                        sizeof(std::uint32_t) * static_cast<std::size_t>(width)) != 0)
            __builtin_trap();
}

// The same for each of the editor's windows.
inline void checkLoadPath(const std::string& path, const Whole& whole, bool windowed,
                          const std::uint8_t* data, std::size_t size) {
    for (const formats::Window w : editorWindows(data, size))
        checkLoadPathWindow(path, whole, windowed, w);
}

}  // namespace fuzz
