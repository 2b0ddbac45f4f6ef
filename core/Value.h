#pragma once

#include <cstdint>
#include <limits>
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
class Value {
public:
    Value() = default;

    static Value integer(std::int32_t n);
    static Value real(double x);
    static Value text(std::string s);
    static Value bitmap(gfx::Bitmap* picture);
    static Value breakValue();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBreak() const { return kind_ == Kind::Break; }

    // The raw fields; meaningful only for the matching kind.
    std::int32_t integerField() const { return integer_; }
    double realField() const { return real_; }
    const std::string& stringField() const { return string_; }
    gfx::Bitmap* pictureField() const { return picture_; }

    // Conversions of the value system; they never fail.
    std::int32_t toInteger() const;
    double toReal() const;
    std::string toText() const;
    // The referred picture for a Bitmap value, else nullptr.
    gfx::Bitmap* toPicture() const { return kind_ == Kind::Bitmap ? picture_ : nullptr; }

    friend bool operator==(const Value& a, const Value& b);

private:
    Kind kind_ = Kind::Null;
    std::int32_t integer_ = 0;
    double real_ = 0.0;
    std::string string_;
    gfx::Bitmap* picture_ = nullptr;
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

}  // namespace core
