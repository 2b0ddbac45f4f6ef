#include "core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace core {

Value Value::text(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    if (!s.empty())
        v.text_ = std::make_unique<std::string>(std::move(s));
    return v;
}

const std::string& Value::stringField() const {
    static const std::string kEmpty;
    return kind_ == Kind::String && text_ ? *text_ : kEmpty;
}

std::int32_t Value::textToIntegerField() const {
    return text_ ? textToInteger(*text_) : 0;
}

double Value::textToRealField() const {
    return text_ ? textToReal(*text_) : 0.0;
}

std::string Value::toText() const {
    switch (kind_) {
        case Kind::Integer:
            return std::to_string(payload_.integer);
        case Kind::Real:
            return realToText(payload_.real);
        case Kind::String:
            return stringField();
        default:
            return {};
    }
}

bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
        case Kind::Integer:
            return a.payload_.integer == b.payload_.integer;
        case Kind::Real:
            return a.payload_.real == b.payload_.real;
        case Kind::String:
            return a.stringField() == b.stringField();
        case Kind::Bitmap:
            return a.payload_.picture == b.payload_.picture;
        default:
            return true;
    }
}

std::int32_t textToInteger(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        i = 1;
    }
    // Unsigned arithmetic wraps modulo 2^32 without overflow.
    std::uint32_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        n = n * 10u + static_cast<std::uint32_t>(s[i] - '0');
    if (negative)
        n = 0u - n;
    return static_cast<std::int32_t>(n);
}

double textToReal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        i = 1;
    }
    // The digits are gathered and handed to a correctly rounding parser in one go, so "0.3"
    // gives the double nearest 0.3 rather than 3 * 0.1 with its accumulated error.
    std::string whole;
    std::string fraction;
    bool inFraction = false;
    std::int64_t exponent = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            (inFraction ? fraction : whole).push_back(c);
        } else if (c == '.') {
            if (inFraction)
                break;
            inFraction = true;
        } else if (c == 'e' || c == 'E') {
            exponent = textToInteger(s.substr(i + 1));
            break;
        }
    }

    const std::string digits = whole + fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return negative ? -0.0 : 0.0;

    // from_chars, unlike strtod, ignores the C locale's decimal separator.
    std::string number = digits.substr(first);
    const auto scale = exponent - static_cast<std::int64_t>(fraction.size());
    number += 'e';
    number += std::to_string(scale);
    double x = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), x);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // The power of ten of the leading digit tells overflow from underflow.
        const auto magnitude = scale + static_cast<std::int64_t>(digits.size() - first) - 1;
        x = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -x : x;
}

std::string realToText(double x) {
    if (x == 0.0)
        return "0";
    // Not-a-number and the infinities have no digits; they read back as 0 through textToReal.
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x < 0 ? "-inf" : "inf";

    // Scientific form with 14 digits after the point is exactly 15 significant digits,
    // correctly rounded; the digits are then laid out positionally.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, 14);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits.push_back(c);
    const int exponent = textToInteger(sci.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = x < 0 ? "-" : "";
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= wholeDigits) {
            text += digits;
            text.append(wholeDigits - digits.size(), '0');
        } else {
            text += digits.substr(0, wholeDigits);
            text += '.';
            text += digits.substr(wholeDigits);
        }
    }
    return text;
}

bool wholeDivide(double a, double b, std::int64_t& quotient) {
    const std::int64_t divisor = roundHalfEven(b);
    if (divisor == 0)
        return false;
    const std::int64_t dividend = roundHalfEven(a);
    // Cell sizes and mouse positions are small: a 32-bit division is several times faster than
    // a 64-bit one and truncates the same way. -1 is left out, since INT32_MIN / -1 overflows.
    const auto fits = [](std::int64_t n) { return n == static_cast<std::int32_t>(n); };
    if (fits(dividend) && fits(divisor) && divisor != -1)
        quotient = static_cast<std::int32_t>(dividend) / static_cast<std::int32_t>(divisor);
    else if (dividend == std::numeric_limits<std::int64_t>::min() && divisor == -1)
        quotient = std::numeric_limits<std::int64_t>::max();  // the one quotient that does not fit
    else
        quotient = dividend / divisor;  // C++ truncates toward zero
    return true;
}

}  // namespace core
