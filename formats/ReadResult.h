#pragma once

#include <string_view>

namespace formats {

// Why a reader refused a file. Most refusals are silent; the four BMP checks carry a text the
// load path shows to the user, and message() gives it.
enum class ReadError {
    None,
    // Silent refusals.
    CannotOpen,
    ShortHeader,
    BadHeaderSize,
    BadOffset,
    ShortTable,
    ShortData,
    BadCompression,
    TooLarge,
    BadIconHeader,
    BadIconEntry,
    BadIconImage,
    // A reader that gives no reason of its own (PCX, JPEG) refused the file.
    Unreadable,
    // The four checks that reach the user.
    UnsupportedFormat,
    WidthNotPositive,
    HeightNotPositive,
    NoMemory,
};

struct ReadResult {
    ReadError error = ReadError::None;

    bool ok() const { return error == ReadError::None; }
    explicit operator bool() const { return ok(); }
    // The user's text for the four BMP checks; empty for success and silent refusals.
    std::string_view message() const {
        switch (error) {
            case ReadError::UnsupportedFormat:
                return "Unsupported bitmap format";
            case ReadError::WidthNotPositive:
                return "Bitmap width must be > 0";
            case ReadError::HeightNotPositive:
                return "Bitmap height must be > 0";
            case ReadError::NoMemory:
                return "No memory";
            default:
                return {};
        }
    }
    bool hasMessage() const { return !message().empty(); }
};

}  // namespace formats
