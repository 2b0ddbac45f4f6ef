// FileStream's system calls on Windows; FileStreamPosix.cpp has the POSIX ones.
#include "formats/Stream.h"

#include "formats/WindowsPath.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

namespace formats {

namespace {

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

FileStream::FileStream(const std::string& path, Mode mode) {
    // Binary mode: the C runtime's default text mode would turn bytes 0x0A and 0x1A into
    // something else. Handles are not inherited by programs we might start.
    const int flags = mode == Mode::Read ? _O_RDONLY | _O_BINARY | _O_NOINHERIT
                                         : _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT;
    const std::wstring name = windowsPath(path);
    fd_ = ::_wopen(name.c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd_ < 0) {
        // A folder refuses to open as a file with "access denied"; say what it is instead.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            errno = EISDIR;
        return;
    }
    // Consoles, pipes, "NUL" and other devices are no files.
    if (GetFileType(handleOf(fd_)) != FILE_TYPE_DISK) {
        ::_close(fd_);
        fd_ = -1;
        errno = ENODEV;
    }
}

FileStream::~FileStream() {
    if (fd_ >= 0)
        ::_close(fd_);
}

bool FileStream::close() {
    if (fd_ < 0)
        return false;
    const bool closed = ::_close(fd_) == 0;
    fd_ = -1;
    return closed;
}

bool FileStream::sync() {
    if (fd_ < 0)
        return false;
    if (FlushFileBuffers(handleOf(fd_)))
        return true;
    errno = EIO;
    return false;
}

namespace {

// One transfer is at most this many bytes: ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kChunk = 1u << 30;

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

}  // namespace

std::size_t FileStream::readAt(int fd, std::uint8_t* out, std::size_t n, std::uint64_t offset) {
    const HANDLE h = handleOf(fd);
    std::size_t done = 0;
    while (done < n) {
        OVERLAPPED o = at(offset + done);
        DWORD got = 0;
        // Past the end a positioned read fails with ERROR_HANDLE_EOF or reads nothing.
        if (!ReadFile(h, out + done, static_cast<DWORD>(std::min(n - done, kChunk)), &got, &o) ||
            got == 0)
            break;
        done += got;
    }
    return done;
}

std::size_t FileStream::writeAt(int fd, const std::uint8_t* in, std::size_t n,
                                std::uint64_t offset) {
    const HANDLE h = handleOf(fd);
    std::size_t done = 0;
    while (done < n) {
        OVERLAPPED o = at(offset + done);
        DWORD wrote = 0;
        if (!WriteFile(h, in + done, static_cast<DWORD>(std::min(n - done, kChunk)), &wrote, &o) ||
            wrote == 0)
            break;
        done += wrote;
    }
    return done;
}

std::uint64_t FileStream::size() const {
    LARGE_INTEGER size{};
    if (fd_ < 0 || !GetFileSizeEx(handleOf(fd_), &size))
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace formats
