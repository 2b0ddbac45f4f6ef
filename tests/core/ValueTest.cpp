/*
 * Pins down how a Value is compared, converted, copied and divided, mostly with tables of inputs
 * and expected results. Conversions never fail: what has no meaning in the wanted kind becomes 0,
 * an empty text or a null picture. Real numbers become whole through roundHalfEven, whose 64-bit
 * result toInteger cuts to 32 bits and wholeDivide uses in full. Texts are read by two different
 * rules, one for integers and one for reals, so the same text can give two numbers.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/Value.h"

namespace core {
namespace {

// Never dereferenced: a Bitmap value only carries the reference.
gfx::Bitmap* const kPicture = reinterpret_cast<gfx::Bitmap*>(0x1000);

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The codes are not consecutive, so a kind added or moved in the enumeration without an explicit
// code could shift the others; this test would show it.
TEST(Value, KindCodesAreFixed) {
    EXPECT_EQ(static_cast<int>(Value().kind()), 0);
    EXPECT_EQ(static_cast<int>(Value::integer(1).kind()), 1);
    EXPECT_EQ(static_cast<int>(Value::text("a").kind()), 2);
    EXPECT_EQ(static_cast<int>(Value::real(1).kind()), 7);
    EXPECT_EQ(static_cast<int>(Value::bitmap(kPicture).kind()), 11);
    EXPECT_EQ(static_cast<int>(Value::breakValue().kind()), 21);
}

TEST(Value, EqualityComparesKindAndItsField) {
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value::breakValue(), Value::breakValue());
    EXPECT_EQ(Value::integer(4), Value::integer(4));
    EXPECT_EQ(Value::real(0.5), Value::real(0.5));
    EXPECT_EQ(Value::text("ab"), Value::text("ab"));
    EXPECT_EQ(Value::bitmap(kPicture), Value::bitmap(kPicture));

    EXPECT_NE(Value::integer(4), Value::integer(5));
    EXPECT_NE(Value::real(0.5), Value::real(0.25));
    EXPECT_NE(Value::text("ab"), Value::text("aB"));
    EXPECT_NE(Value::bitmap(kPicture), Value::bitmap(nullptr));
    // Same number, different kind.
    EXPECT_NE(Value::integer(0), Value());
    // No conversion takes place in a comparison: both sides would give 1 as an integer, yet they
    // differ.
    EXPECT_NE(Value::integer(1), Value::real(1));
    EXPECT_NE(Value::text("1"), Value::integer(1));
    EXPECT_NE(Value(), Value::breakValue());
}

struct IntegerCase {
    Value from;
    std::int32_t expected;
};

// A real is rounded to 64 bits and keeps its low 32, read as signed: 4294967301 is 2^32 + 5 and
// gives 5, while 2^31 turns into the smallest integer. A text is read from its first character,
// one optional sign and then digits, up to the first character that does not fit; a leading space
// therefore gives 0. Too many digits wrap in the same way: 4294967297 is 2^32 + 1 and gives 1.
TEST(Value, ToInteger) {
    const std::vector<IntegerCase> cases = {
        {Value::integer(-42), -42},
        {Value::integer(kMin32), kMin32},
        // Halves go to the even neighbour.
        {Value::real(2.5), 2},
        {Value::real(3.5), 4},
        {Value::real(-2.5), -2},
        {Value::real(-3.5), -4},
        {Value::real(-0.5), 0},
        {Value::real(0.5), 0},
        {Value::real(1.5), 2},
        {Value::real(2.4999999999999996), 2},
        {Value::real(2.5000000000000004), 3},
        {Value::real(-7.6), -8},
        // The low 32 bits of the 64-bit result.
        {Value::real(4294967301.0), 5},
        {Value::real(2147483648.0), kMin32},
        {Value::real(-2147483649.0), kMax32},
        {Value::real(kNaN), 0},
        {Value::text("12ab"), 12},
        {Value::text(" 5"), 0},
        {Value::text("-7"), -7},
        {Value::text("+8"), 8},
        {Value::text("--1"), 0},
        {Value::text("-"), 0},
        {Value::text(""), 0},
        {Value::text("0x10"), 0},
        {Value::text("3.9"), 3},
        {Value::text("007"), 7},
        {Value::text("2147483648"), kMin32},
        {Value::text("4294967297"), 1},
        {Value::text("-2147483649"), kMax32},
        {Value(), 0},
        {Value::bitmap(kPicture), 0},
        {Value::breakValue(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from.toInteger(), c.expected) << c.from.toText();
}

TEST(Value, RoundHalfEvenSaturatesOutsideTheRange) {
    // From 2^52 up a double has no fraction left, so a method that adds a half and cuts could
    // spoil a number that is already whole.
    EXPECT_EQ(roundHalfEven(4503599627370497.0), 4503599627370497);  // 2^52 + 1, already whole
    EXPECT_EQ(roundHalfEven(4503599627370495.5), 4503599627370496);  // 2^52 - 0.5, to even
    EXPECT_EQ(roundHalfEven(9223372036854774784.0), 9223372036854774784);  // largest below 2^63
    // 2^63 is one more than the largest 64-bit integer, and converting such a double directly is
    // undefined in C++, so the limits have to be handled before the conversion.
    EXPECT_EQ(roundHalfEven(9223372036854775808.0), kMax64);
    EXPECT_EQ(roundHalfEven(-9223372036854775808.0), kMin64);
    EXPECT_EQ(roundHalfEven(1e300), kMax64);
    EXPECT_EQ(roundHalfEven(-1e300), kMin64);
    EXPECT_EQ(roundHalfEven(kInf), kMax64);
    EXPECT_EQ(roundHalfEven(-kInf), kMin64);
    EXPECT_EQ(roundHalfEven(kNaN), 0);
}

// A library may leave another rounding mode set; halves must still go to the even neighbour.
TEST(Value, RoundHalfEvenIgnoresTheRoundingMode) {
    // The destructor puts the mode back even when an ASSERT leaves the test early; otherwise the
    // tests that run later in the process would calculate with the wrong mode.
    struct RestoreMode {
        int mode = std::fegetround();
        ~RestoreMode() { std::fesetround(mode); }
    } restore;
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2},
        {-3.5, -4}, {0.5, 0},   {-0.5, 0},
        {1.25, 1},  {-7.6, -8}, {4503599627370495.5, 4503599627370496},  // 2^52 - 0.5
    };
    // Rounding by the current mode would give 3 for 2.5 under FE_UPWARD and 3 for 3.5 under
    // FE_DOWNWARD.
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& [x, expected] : cases) {
            // Kept out of the compiler's reach, so the rounding happens at run time.
            volatile double input = x;
            EXPECT_EQ(roundHalfEven(input), expected) << x << " in mode " << mode;
        }
    }
}

struct RealCase {
    const char* text;
    double expected;
};

// Unlike toInteger, this reading skips characters it does not know: "0x10" is 10 here and 0 there.
// After an "e" the rest is read as an integer text, so "1e2x5" has the exponent 2 and "1e" the
// exponent 0. Too large an exponent gives infinity and too small a one 0, but zero digits stay 0
// whatever the exponent.
TEST(Value, TextToReal) {
    const std::vector<RealCase> cases = {
        {"0x10", 10},  // the letter is skipped
        {"1x2", 12},
        {"2.5e2", 250},
        {"2.5E2", 250},
        {"1e-2", 0.01},
        {"1e+2", 100},
        {"1e", 1},
        {"1e 2", 1},  // " 2" is 0 as an integer
        {"1e2x5", 100},
        {"e5", 0},
        {"1.2.3", 1.2},  // a second point ends the reading
        {"-3.5", -3.5},
        {"3-5", 35},  // "-" counts only first
        {"--5", -5},
        {"+4", 4},
        {" 7 ", 7},
        {".5", 0.5},
        {"5.", 5},
        {"0.3", 0.3},  // the nearest double, not 3 * 0.1
        {"12345678901234567890", 12345678901234567890.0},
        {"0.000000000000000000001", 1e-21},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
        {"0e99999", 0},
        {"", 0},
        {"abc", 0},
        {".", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToReal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Value, ToReal) {
    EXPECT_EQ(Value::integer(kMin32).toReal(), -2147483648.0);
    EXPECT_EQ(Value::real(-0.125).toReal(), -0.125);
    // Text goes by the rules of textToReal, not by those of toInteger.
    EXPECT_EQ(Value::text("0x10").toReal(), 10.0);
    EXPECT_EQ(Value().toReal(), 0.0);
    EXPECT_EQ(Value::bitmap(kPicture).toReal(), 0.0);
    EXPECT_EQ(Value::breakValue().toReal(), 0.0);
}

struct TextCase {
    double from;
    std::string expected;
};

// At most 15 significant digits are written, without trailing zeros in the fraction and without an
// exponent. That hides the error of 0.1 + 0.2, which is slightly above 0.3, and turns the last
// three digits of 123456789012345678 into zeros after rounding to 123456789012346. Negative zero
// loses its sign.
TEST(Value, RealToText) {
    const std::vector<TextCase> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {-3.0, "-3"},
        {0.25, "0.25"},
        {-1.5, "-1.5"},
        {100, "100"},
        {1234.5, "1234.5"},
        {1e20, "100000000000000000000"},
        {1e-5, "0.00001"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345678.0, "123456789012346000"},
        {999999999999999.9, "1000000000000000"},  // rounding carries into a new digit
        {0.000123456789012345678, "0.000123456789012346"},
        {1.7976931348623157e308, "179769313486232" + std::string(294, '0')},
        {4.9406564584124654e-324, "0." + std::string(323, '0') + "494065645841247"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(realToText(c.from), c.expected);
}

TEST(Value, RealToTextHasNoExponentAtAnyMagnitude) {
    // A 15-digit number survives the trip through text unchanged at every power of ten.
    for (int p = -307; p <= 307; ++p) {
        // The literal has exactly 15 significant digits, and the powers stay within the normal
        // doubles; closer to zero a double holds fewer digits and the trip could not be exact.
        const std::string literal = "1.23456789012345e" + std::to_string(p);
        double x = 0;
        std::from_chars(literal.data(), literal.data() + literal.size(), x);
        const std::string text = realToText(x);
        // An "e", a sign or a space in the text would be found here.
        EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
        EXPECT_EQ(textToReal(text), x) << literal << " -> " << text;
        EXPECT_EQ(realToText(-x), "-" + text);
    }
}

TEST(Value, RealToTextOfNonFiniteNumbers) {
    EXPECT_EQ(realToText(kNaN), "nan");
    EXPECT_EQ(realToText(kInf), "inf");
    EXPECT_EQ(realToText(-kInf), "-inf");
}

TEST(Value, ToText) {
    EXPECT_EQ(Value::integer(-12).toText(), "-12");
    EXPECT_EQ(Value::integer(kMin32).toText(), "-2147483648");
    EXPECT_EQ(Value::real(2.5).toText(), "2.5");
    EXPECT_EQ(Value::text(" x ").toText(), " x ");
    // The empty value, a bitmap and Break all give an empty text, so the text cannot tell them
    // apart.
    EXPECT_EQ(Value().toText(), "");
    EXPECT_EQ(Value::bitmap(kPicture).toText(), "");
    EXPECT_EQ(Value::breakValue().toText(), "");
}

TEST(Value, ToPictureOnlyForBitmaps) {
    EXPECT_EQ(Value::bitmap(kPicture).toPicture(), kPicture);
    // The same number as the picture's address, but an integer is never taken for a reference.
    EXPECT_EQ(Value::integer(0x1000).toPicture(), nullptr);
    EXPECT_EQ(Value().toPicture(), nullptr);
}

// Every firing copies or moves values: a copy of a text must stand on its own.
TEST(Value, CopiesAndMovesKeepTheirOwnText) {
    const std::string longText(100, 'q');  // beyond any small-string buffer
    Value a = Value::text(longText);
    Value b = a;
    Value c;
    c = a;
    // Overwriting the source must leave both copies alone, the constructed and the assigned one.
    a = Value::integer(3);
    EXPECT_EQ(b, Value::text(longText));
    EXPECT_EQ(c.stringField(), longText);
    EXPECT_EQ(a, Value::integer(3));

    // Self-assignment through a reference: an operator that dropped its old text before copying
    // would lose it here.
    const Value& alias = c;
    c = alias;
    EXPECT_EQ(c.stringField(), longText);

    Value d = std::move(b);
    EXPECT_EQ(d, Value::text(longText));
    // A moved-from value must accept a new one; what it holds in between is not checked.
    b = Value::text("again");
    EXPECT_EQ(b.stringField(), "again");
    b = std::move(d);
    EXPECT_EQ(b.stringField(), longText);

    // A field of another kind reads as nothing.
    c = Value::real(2.5);
    // The fields do not convert, unlike the to... methods: the integer field of 2.5 is 0, where
    // toInteger gives 2. The old long text must be gone as well.
    EXPECT_EQ(c.stringField(), "");
    EXPECT_EQ(c.integerField(), 0);
    EXPECT_EQ(c.realField(), 2.5);
    EXPECT_EQ(Value::integer(4).realField(), 0.0);
    EXPECT_EQ(Value::integer(4).pictureField(), nullptr);
    EXPECT_EQ(Value::text("").stringField(), "");
}

struct DivideCase {
    double a;
    double b;
    bool ok;
    std::int64_t quotient;
};

// Both numbers are first rounded half to even, then divided toward zero: 3.5 and 1.5 become 4 and
// 2 and give 2. A divisor that rounds to 0 is refused, and so is NaN, which rounds to 0. Numbers
// beyond 64 bits saturate, so 1e300 by itself gives 1. The smallest 64-bit integer divided by -1
// would be 2^63, which does not fit, and gives the largest one instead.
TEST(Value, WholeDivide) {
    const std::vector<DivideCase> cases = {
        {7, 2, true, 3},
        {-7, 2, true, -3},  // toward zero, not down
        {7, -2, true, -3},
        {-7, -2, true, 3},
        {2.5, 1, true, 2},    // 2.5 rounds to 2
        {3.5, 1.5, true, 2},  // 4 div 2
        {515, 32, true, 16},
        {10, 1.5, true, 5},
        {10, 0, false, 0},
        {10, 0.4, false, 0},
        {10, 0.5, false, 0},  // 0.5 rounds to 0
        {10, -0.5, false, 0},
        {10, kNaN, false, 0},
        // Around the 32-bit range, where a narrower division would overflow or cut.
        {-2147483648.0, -1, true, 2147483648},
        {-2147483648.0, 2, true, -1073741824},
        {7, -1, true, -7},
        {2147483648.0, 1, true, 2147483648},
        {12884901888.0, 3, true, 4294967296},
        {-7, 4294967296.0, true, 0},
        {-9223372036854775808.0, -1, true, kMax64},
        {-9223372036854775808.0, 1, true, kMin64},
        {1e300, 1e300, true, 1},
    };
    for (const auto& c : cases) {
        // No case expects -99, so a division that reports success without writing its result is
        // caught.
        std::int64_t q = -99;
        EXPECT_EQ(wholeDivide(c.a, c.b, q), c.ok) << c.a << " div " << c.b;
        // After a refusal the content of q is left open.
        if (c.ok) {
            EXPECT_EQ(q, c.quotient) << c.a << " div " << c.b;
        }
    }
}

}  // namespace
}  // namespace core
