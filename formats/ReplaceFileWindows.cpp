// Replacing a file whole on Windows; ReplaceFilePosix.cpp is the POSIX half.
#include "formats/ReplaceFile.h"

#include "formats/WindowsPath.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace formats {

namespace {

// The C library's number for a Windows error, so that the callers tell the user one cause in
// the same words on every system.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

WriteResult failure(const std::string& what, const std::string& path, int error) {
    return {false, what + " " + path + ": " + std::strerror(error), error};
}

WriteResult refused(Refusal why, const std::string& path, int error, const char* what) {
    return {false, "Cannot replace " + path + ": " + what, error, why};
}

WriteResult systemFailure(const std::string& what, const std::string& path) {
    return failure(what, path, errnoOf(GetLastError()));
}

// Closes a handle on every path.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

bool writeAll(HANDLE h, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr))
            return false;
        if (wrote == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += wrote;
    }
    return true;
}

bool deleteOnClose(HANDLE h, bool on) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = on ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
}

// Gives the open file `h` the name `to`, replacing a file of that name.
bool renameOver(HANDLE h, const std::wstring& to) {
    const std::size_t size = sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(size, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, to.data(), to.size() * sizeof(wchar_t));
    return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(size));
}

// A name for a file beside the target: short, so that it is legal wherever the target's is.
std::wstring shortName() {
    static std::atomic<unsigned> counter{0};
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned long long v = (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                           (counter++ * 0x9E3779B97F4A7C15ull) ^ GetTickCount64();
    std::wstring name = L".~";
    for (int i = 0; i < 10; ++i, v /= 36)
        name += kDigits[v % 36];
    return name;
}

// The folder part of a path, "." for a bare name.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// A save killed in the moment between creating its file and marking it, or between unmarking
// and renaming it, leaves that file (empty, or whole) under its short name; the next save in the
// folder removes it. A file still being
// written is open without sharing, so it cannot be removed from under its save.
void removeAbandoned(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\.~*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        bool ours = name.size() == 12;
        for (std::size_t i = 2; ours && i < name.size(); ++i)
            ours = (name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'a' && name[i] <= L'z');
        if (ours && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + L"\\" + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A folder we may not create files in: a file we may write is saved over in place.
WriteResult saveInPlace(const std::wstring& target, const std::string& path,
                        std::span<const std::uint8_t> bytes) {
    Handle file;
    file.h = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.h == INVALID_HANDLE_VALUE)
        return systemFailure("Cannot write", path);
    if (!writeAll(file.h, bytes) || !SetEndOfFile(file.h) || !FlushFileBuffers(file.h))
        return systemFailure("Cannot write", path);
    return {true, {}};
}

// Whether a part of the path is longer than the 255 characters a name may have; the system
// answers such a name in several ways, none of which says so.
bool nameTooLong(const std::wstring& path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find_first_of(L"\\/", start);
        if ((end == std::wstring::npos ? path.size() : end) - start > 255)
            return true;
        if (end == std::wstring::npos)
            return false;
        start = end + 1;
    }
}

}  // namespace

WriteResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::wstring target = windowsPath(path);
    if (nameTooLong(target))
        return failure("Cannot create", path, ENAMETOOLONG);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refused(Refusal::Folder, path, EISDIR, "a folder has this name");
    if (exists) {
        // Only regular files: a device ("NUL", "COM1") or a pipe is no file to replace.
        Handle probe;
        probe.h =
            CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe.h != INVALID_HANDLE_VALUE && GetFileType(probe.h) != FILE_TYPE_DISK)
            return refused(Refusal::Device, path, EEXIST, "a device has this name");
    }
    // A read-only file is the user's "leave this alone"; Windows would refuse the rename anyway,
    // but only after the new bytes were written.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return refused(Refusal::ReadOnly, path, EACCES, "the file is read-only");

    // The new file is made beside the target, marked to vanish when closed while it is written,
    // so a failure, a crash or a kill before the end leaves nothing behind; complete, it is
    // unmarked and renamed over the target in one call.
    const std::wstring folder = folderOf(target);
    removeAbandoned(folder);
    Handle file;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && file.h == INVALID_HANDLE_VALUE; ++attempt) {
        const std::wstring temporary = folder + L"\\" + shortName();
        file.h = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.h == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    if (file.h == INVALID_HANDLE_VALUE) {
        if (error == ERROR_ACCESS_DENIED && exists)
            return saveInPlace(target, path, bytes);
        return failure(exists ? "Cannot create a file beside" : "Cannot create", path,
                       errnoOf(error));
    }
    if (!deleteOnClose(file.h, true))
        return systemFailure("Cannot create a file beside", path);
    if (!writeAll(file.h, bytes) || !FlushFileBuffers(file.h))
        return systemFailure("Cannot write", path);
    // Unmarked, the file stays when closed; the rename either happens whole or not at all (then
    // it is marked again and goes). A kill between the two leaves it whole (removeAbandoned).
    if (!deleteOnClose(file.h, false))
        return systemFailure("Cannot write", path);
    if (!renameOver(file.h, target)) {
        const DWORD renameError = GetLastError();
        deleteOnClose(file.h, true);
        return failure(exists ? "Cannot replace" : "Cannot create", path, errnoOf(renameError));
    }
    return {true, {}};
}

}  // namespace formats
