#pragma once

#include <string_view>
#include <utility>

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
    // Damaged, or not a file of the reader's kind.
    Unreadable,
    // A kind of picture the reader knows of but does not read (PCX planes and bits).
    UnsupportedLayout,
    // More scans than a JPEG may take.
    TooManyScans,
    // More decoding work than a load may take (JPEG).
    TooMuchWork,
    // Memory for a picture within the limits could not be had (PCX, JPEG, PNG); BMP's own
    // memory refusal is NoMemory, with its text.
    OutOfMemory,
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

// A reader's picture and why it was refused; on refusal the picture is empty.
template <class Picture>
struct Decoded {
    ReadResult result;
    Picture picture;

    Decoded() = default;
    Decoded(ReadError error) : result{error} {}
    Decoded(Picture p) : picture(std::move(p)) {}

    bool ok() const { return result.ok(); }
    explicit operator bool() const { return ok(); }
    ReadError error() const { return result.error; }
};

}  // namespace formats
