#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace gfx {
class Bitmap;
}

namespace core {

// The kind codes are fixed: stored wiring and tests compare against these numbers.
enum class Kind : std::uint8_t {
    Null = 0,
    Integer = 1,
    String = 2,
    Real = 7,
    Bitmap = 11,
    Break = 21,
};

// The value carried by every link. A Bitmap value refers to a picture owned elsewhere and
// never copies it; everything else is held by value.
//
// Values are copied and moved on every firing and read, so a number or a picture is three
// words with no allocation. Only a non-empty text lives on the heap, owned by its value and
// copied with it.
class Value {
public:
    Value() = default;
    Value(const Value& other);
    Value& operator=(const Value& other);
    // A moved-from value keeps its kind and number; a moved-from text is empty.
    Value(Value&& other) noexcept = default;
    Value& operator=(Value&& other) noexcept = default;
    ~Value() = default;

    static Value integer(std::int32_t n);
    static Value real(double x);
    static Value text(std::string s);
    static Value bitmap(gfx::Bitmap* picture);
    static Value breakValue();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBreak() const { return kind_ == Kind::Break; }

    // The raw fields; meaningful only for the matching kind (any other kind gives 0, 0.0, an
    // empty text or nullptr).
    std::int32_t integerField() const { return kind_ == Kind::Integer ? payload_.integer : 0; }
    double realField() const { return kind_ == Kind::Real ? payload_.real : 0.0; }
    const std::string& stringField() const;
    gfx::Bitmap* pictureField() const { return toPicture(); }

    // Conversions of the value system; they never fail.
    std::int32_t toInteger() const;
    double toReal() const;
    std::string toText() const;
    // The referred picture for a Bitmap value, else nullptr.
    gfx::Bitmap* toPicture() const { return kind_ == Kind::Bitmap ? payload_.picture : nullptr; }

    friend bool operator==(const Value& a, const Value& b);

private:
    // The number or picture of the value's kind; the kind says which member is live.
    union Payload {
        std::int32_t integer;
        double real = 0.0;
        gfx::Bitmap* picture;
    };

    std::int32_t textToIntegerField() const;
    double textToRealField() const;

    Kind kind_ = Kind::Null;
    Payload payload_;
    std::unique_ptr<std::string> text_;  // a String's text when not empty
};

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values outside the 64-bit range saturate; NaN gives 0. Inline: every coordinate and colour
// taken from a Real goes through it.
inline std::int64_t roundHalfEven(double x) {
    // 2^63 is exact as a double; everything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(x > -kLimit && x < kLimit)) {
        if (x >= kLimit)
            return std::numeric_limits<std::int64_t>::max();
        if (x <= -kLimit)
            return std::numeric_limits<std::int64_t>::min();
        return 0;  // NaN
    }
    // Truncation and the exact remainder do not depend on the floating-point rounding mode,
    // so neither does the result. Nothing here can overflow: below 2^63 the largest whole
    // double is 2^63 - 1024.
    std::int64_t whole = static_cast<std::int64_t>(x);
    const double rest = x - static_cast<double>(whole);
    if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0))
        ++whole;
    else if (rest < -0.5 || (rest == -0.5 && (whole & 1) != 0))
        --whole;
    return whole;
}

// Optional sign as the very first character, then digits up to the first non-digit; wraps
// modulo 2^32. No white space is skipped.
std::int32_t textToInteger(std::string_view s);

// Leading "-" negates; digits accumulate, the first "." starts the fraction, a second "." ends
// the reading, "e"/"E" scales by ten to the rest taken as an integer; anything else is skipped.
double textToReal(std::string_view s);

// 15 significant digits, positional notation, no exponent, trailing zeros removed.
std::string realToText(double x);

// a div b: both rounded half to even, quotient truncated toward zero; false when the divisor
// rounds to 0.
bool wholeDivide(double a, double b, std::int64_t& quotient);

inline Value::Value(const Value& other)
    : kind_(other.kind_),
      payload_(other.payload_),
      text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}

inline Value& Value::operator=(const Value& other) {
    if (this != &other) {
        text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
        kind_ = other.kind_;
        payload_ = other.payload_;
    }
    return *this;
}

inline Value Value::integer(std::int32_t n) {
    Value v;
    v.kind_ = Kind::Integer;
    v.payload_.integer = n;
    return v;
}

inline Value Value::real(double x) {
    Value v;
    v.kind_ = Kind::Real;
    v.payload_.real = x;
    return v;
}

inline Value Value::bitmap(gfx::Bitmap* picture) {
    Value v;
    v.kind_ = Kind::Bitmap;
    v.payload_.picture = picture;
    return v;
}

inline Value Value::breakValue() {
    Value v;
    v.kind_ = Kind::Break;
    return v;
}

inline std::int32_t Value::toInteger() const {
    switch (kind_) {
        case Kind::Integer:
            return payload_.integer;
        case Kind::Real:
            // The low 32 bits of the rounded 64-bit number.
            return static_cast<std::int32_t>(
                static_cast<std::uint32_t>(roundHalfEven(payload_.real)));
        case Kind::String:
            return textToIntegerField();
        default:
            return 0;
    }
}

inline double Value::toReal() const {
    switch (kind_) {
        case Kind::Integer:
            return payload_.integer;
        case Kind::Real:
            return payload_.real;
        case Kind::String:
            return textToRealField();
        default:
            return 0.0;
    }
}

}  // namespace core
