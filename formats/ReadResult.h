#pragma once

#include <string_view>

namespace formats {

// Why a reader refused a file. The four BMP checks carry a text of their own, which message()
// gives; for the others the load path says in its own words what went wrong.
enum class ReadError {
    None,
    // Refusals without a text of their own.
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
    // An icon with a 256-pixel entry (width byte 0), which makes the whole file unreadable.
    IconEntry256,
    // The chosen icon image is stored as PNG, not as a bitmap.
    IconPngImage,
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
