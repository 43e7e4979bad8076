/*
 * Checks the string helpers against fixed inputs and the exact bytes expected, mostly at the
 * edges: embedded NULs, empty input, positions out of range, bytes above 0x7F and numbers too
 * large for their type. The tests share no state and can run in any order. Number formatting is
 * checked twice, against literal texts and against what a standard stream writes for thousands of
 * values.
 */
#include "engine/platform/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

using Segments = std::vector<std::string>;

TEST(Strings, BuildersKeepBytes)
{
    // A plain C string ends at its first NUL, so "cd" is lost here; the next helper takes a length
    // and keeps all five bytes. StreamString below stops at the NUL even though its std::string
    // holds more.
    EXPECT_EQ(ConstructString("ab\0cd"), "ab");
    EXPECT_EQ(StringFromChars("ab\0cd", 5), std::string("ab\0cd", 5));
    EXPECT_EQ(ConcatCString("left ", "right"), "left right");
    EXPECT_EQ(ConcatStrings("a", ""), "a");
    std::ostringstream stream;
    StreamString(stream, std::string("ab\0cd", 5));
    EXPECT_EQ(stream.str(), "ab");
}

TEST(Strings, SubStringClampsAndCutsAtNul)
{
    EXPECT_EQ(SubString("abcdef", 2, 100), "cdef");
    // The last argument is a count, not an end position: two characters from index 4. A start
    // equal to the length gives an empty text, and one past it throws.
    EXPECT_EQ(SubString("abcdef", 4, 2), "ef");
    EXPECT_EQ(SubString("abc", 3, 3), "");
    EXPECT_EQ(SubString(std::string("ab\0cd", 5), 0, 5), "ab");
    EXPECT_THROW(SubString("abc", 4, 5), std::out_of_range);
    EXPECT_THROW(SubString("abc", -1, 2), std::out_of_range);
}

TEST(Strings, TrimRemovesOnlyNewlineTabAndBlank)
{
    EXPECT_EQ(Trim(" \tname\n"), "name");
    // A carriage return is not trimmed and so stops the trimming: at the front nothing goes, at
    // the back only the last newline does.
    EXPECT_EQ(Trim("\r\nname\r\n"), "\r\nname\r");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("a b"), "a b");
}

TEST(Strings, ReverseFindBeforeLimit)
{
    // The limit is exclusive. The slashes stand at 1 and 3, so a limit of 3 finds the one at 1,
    // while -1 means no limit and finds the one at 3.
    EXPECT_EQ(ReverseFindBefore("a/b/c", '/', 3), 1);
    EXPECT_EQ(ReverseFindBefore("a/b/c", '/', -1), 3);
    EXPECT_EQ(ReverseFindBefore("a/b/c", '/', 0), -1);
    EXPECT_EQ(ReverseFindBefore("abc", '/', -1), -1);
}

struct SSplitCase
{
    const char* text;
    char separator;
    Segments expected;
};

class SplitStringTest : public ::testing::TestWithParam<SSplitCase>
{
};

TEST_P(SplitStringTest, KeepsEmptySegments)
{
    EXPECT_EQ(SplitString(GetParam().text, GetParam().separator), GetParam().expected);
}

// A text with n separators gives n + 1 segments, so the empty text gives one empty segment and
// "a,b," gives three, the last one empty.
INSTANTIATE_TEST_SUITE_P(Cases, SplitStringTest,
                         ::testing::Values(SSplitCase{"", ';', {""}}, SSplitCase{";", ';', {"", ""}},
                                           SSplitCase{"a,,b", ',', {"a", "", "b"}},
                                           SSplitCase{"a,b,", ',', {"a", "b", ""}},
                                           SSplitCase{"abc", ',', {"abc"}}));

TEST(Strings, SplitOutsideNestingKeepsQuotedSeparators)
{
    // When opener and closer are the same character, the first one opens and the next closes, so
    // the separator between the two dollar signs does not split. The delimiters stay in the
    // segment.
    EXPECT_EQ(SplitOutsideNesting("a~$b~c$~d", '~', "$", "$"), (Segments{"a", "$b~c$", "d"}));
    EXPECT_EQ(SplitOutsideNesting("f(a,b),c", ',', "(", ")"), (Segments{"f(a,b)", "c"}));
}

TEST(Strings, FindOutsideNestingDepthRules)
{
    // A separator that is also an opener is found at depth 0.
    EXPECT_EQ(FindOutsideNesting("x$y", '$', 0, "$", "$"), 1);
    // A closer at depth 0 makes the depth negative: nothing is found after it.
    EXPECT_EQ(FindOutsideNesting(")a,b", ',', 0, "(", ")"), -1);
    // Nested brackets close one level at a time.
    EXPECT_EQ(FindOutsideNesting("((a,b),c),d", ',', 0, "(", ")"), 9);
    // The search starts at index 2 and so passes over the comma at 1; the result still counts from
    // the start of the text. With no openers or closers the depth stays 0.
    EXPECT_EQ(FindOutsideNesting("a,b,c", ',', 2, "", ""), 3);
    EXPECT_EQ(FindOutsideNesting("abc", ',', 0, "", ""), -1);
}

TEST(Strings, ReplaceFirstAndChar)
{
    std::string text = "a-b-c";
    EXPECT_TRUE(ReplaceFirst(text, "-", "+"));
    EXPECT_EQ(text, "a+b-c");
    EXPECT_FALSE(ReplaceFirst(text, "x", "y"));
    EXPECT_EQ(text, "a+b-c");
    // An empty pattern matches at position 0, so the replacement is inserted at the front and the
    // call reports success.
    EXPECT_TRUE(ReplaceFirst(text, "", ">"));
    EXPECT_EQ(text, ">a+b-c");
    ReplaceChar(text, '-', '+');
    EXPECT_EQ(text, ">a+b+c");
}

TEST(Strings, StripFormattingCodes)
{
    EXPECT_EQ(StripFormattingCodes("\xA7Yname\xA7W"), "name");
    EXPECT_EQ(StripFormattingCodes("50\xA7"), "50");
    // The byte 0xA7 takes the next byte with it, whatever that is. Here the second 0xA7 is the
    // code of the first and does not start another, so the x stays.
    EXPECT_EQ(StripFormattingCodes("\xA7\xA7x"), "x");
}

TEST(Strings, CaseConversionFollowsWindows1252)
{
    // The distance between the cases varies: 0xE9 drops by 0x20, 0x9A by 0x10 and 0xFF by 0x60 to
    // 0x9F. The last three bytes have no capital in this code page and must stay.
    std::string text = "abz\xE9\x9A\x9C\x9E\xFF\xDF\xF7\xB5";
    MakeUpper(text);
    EXPECT_EQ(text, "ABZ\xC9\x8A\x8C\x8E\x9F\xDF\xF7\xB5");
    MakeLower(text);
    EXPECT_EQ(text, "abz\xE9\x9A\x9C\x9E\xFF\xDF\xF7\xB5");

    // The multiplication and division signs lie 0x20 apart, just like a letter pair, so converting
    // the whole range by offset would turn one into the other.
    std::string multiply = "\xD7\xF7";
    MakeLower(multiply);
    EXPECT_EQ(multiply, "\xD7\xF7");

    // The first letter only, and only a to z.
    std::string ascii = "abc\xE9";
    StringToUpper(ascii);
    EXPECT_EQ(ascii, "Abc\xE9");
    std::string accented = "\xE9t\xE9";
    StringToUpper(accented);
    // The first byte is not in a to z, so nothing changes; the function does not go on to look for
    // the t.
    EXPECT_EQ(accented, "\xE9t\xE9");
    std::string empty;
    StringToUpper(empty);
    EXPECT_EQ(empty, "");
}

TEST(Strings, HashUsesSignedBytesTimes61)
{
    EXPECT_EQ(HashString(""), 0u);
    EXPECT_EQ(HashString("a"), 97u * 61u);
    // Each byte is added to the hash before the multiplication: "a" gives 97 * 61 = 5917, then
    // "ab" gives (5917 + 98) * 61 = 366915.
    EXPECT_EQ(HashString("ab"), (97u * 61u + 98u) * 61u);
    // 0xE9 counts as -23: (0 - 23) * 61 in 32-bit wrap-around.
    EXPECT_EQ(HashString("\xE9"), static_cast<uint32_t>(-23 * 61));
    EXPECT_NE(HashString("\xE9"), 0xE9u * 61u);
    // Long texts wrap around without overflow faults.
    EXPECT_EQ(HashString(std::string(1000, 'z')), HashString(std::string(1000, 'z')));
}

TEST(Strings, StringToNumbers)
{
    EXPECT_EQ(StringToInt("  -42abc"), -42);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_EQ(StringToInt("abc"), 0);
    // Values out of range are clamped to the limits of a 32-bit int instead of wrapping.
    EXPECT_EQ(StringToInt("99999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(StringToInt("-99999999999"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(StringToFloat(" 1.25x"), 1.25);
    EXPECT_DOUBLE_EQ(StringToFloat("x"), 0.0);
}

struct SNumberText
{
    std::string actual;
    const char* expected;
};

TEST(Strings, NumbersToText)
{
    // FloatToString keeps six significant digits, hence the exponent form for 1234567. The
    // fixed-point helpers take thousandths: 1234567 stands for 1234.567, which six digits turn
    // into 1234.57.
    const SNumberText cases[] = {
        {IntToString(-12), "-12"},
        {IntToString(0), "0"},
        {UIntToString(4294967295u), "4294967295"},
        {FloatToString(1.5f), "1.5"},
        {FloatToString(2.0f), "2"},
        {FloatToString(0.1f), "0.1"},
        {FloatToString(1234567.0f), "1.23457e+06"},
        {FloatToStringFixed(1.5f, 2), "1.50"},
        {FloatToStringFixed(2.345f, 0), "2"},
        {FixedPointToString(1500), "1.5"},
        {FixedPointToString(1234567), "1234.57"},
        {FixedPointToString(-2500), "-2.5"},
        {FixedPointToStringFixed(1500, 2), "1.50"},
        {FixedPointToStringFixed(1000, 0), "1"},
        {FixedPointToStringFixed(1234, 2), "1.23"},
        {CharToString('x'), "x"},
    };
    for (const SNumberText& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// The numbers' texts are those of a stream in the classic locale, over
// values of every size and sign, ties of rounding, zeros, infinities and
// not-a-numbers, and any number of decimals.
TEST(Strings, FloatTextsAreThoseOfAStream)
{
    // The reference formatter. A negative count of decimals leaves the stream in its default
    // format; the classic locale keeps the decimal point a dot whatever the global locale is.
    const auto streamed = [](float value, int decimals) {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        if (decimals >= 0)
            stream << std::fixed << std::setprecision(decimals);
        stream << value;
        return stream.str();
    };
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.005f, 1.005f, 999999.5f,
                                 1e-7f, 1e7f, 1e-30f, 3.4e38f, -3.4e38f, 1.17549435e-38f, 1e-45f,
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    // A fixed walk over the bit patterns of finite floats.
    uint32_t bits = 12345u;
    for (int32_t i = 0; i < 4000; ++i) {
        // Unsigned arithmetic wraps by definition, so the walk gives the same values on each run
        // and a failure can be repeated.
        bits = bits * 1664525u + 1013904223u;
        float value;
        // Clearing bit 30 keeps the exponent field at 127 or less, so these floats are finite and
        // smaller than 2 in size; the sign bit is kept.
        const uint32_t pattern = bits & 0xBFFFFFFFu; // below the exponent of infinity
        std::memcpy(&value, &pattern, sizeof(value));
        values.push_back(value);
        // Adds ordinary values from -1000 to 999.999 in steps of a thousandth, beyond the reach of
        // the masked patterns.
        values.push_back(static_cast<float>(static_cast<int32_t>(bits % 2000000u) - 1000000) / 1000.0f);
    }
    for (const float value : values) {
        EXPECT_EQ(FloatToString(value), streamed(value, -1)) << value;
        for (const int decimals : {0, 1, 2, 3, 6, 9})
            EXPECT_EQ(FloatToStringFixed(value, decimals), streamed(value, decimals)) << value << " " << decimals;
    }
    // A text longer than any buffer, and decimals below zero taken as none.
    EXPECT_EQ(FloatToStringFixed(-3.4e38f, 200), streamed(-3.4e38f, 200));
    // With no decimals 2.5 is a tie, which rounds to the even digit 2.
    EXPECT_EQ(FloatToStringFixed(2.5f, -3), "2");
}

TEST(Strings, NarrowingStopsAtCharactersAbove255)
{
    EXPECT_EQ(NarrowString(L"ab\u00E9"), "ab\xE9");
    EXPECT_EQ(NarrowString(L"ab\u0100cd"), "ab");
    EXPECT_EQ(NarrowString(std::wstring(L"ab\0cd", 5)), "ab");
    const char16_t chars[] = {u'x', u'\u00FF', u'\u20AC', u'y'};
    EXPECT_EQ(NarrowStringFromChars(chars, 2), "x\xFF");
    // The third character is above 255, so the text ends there and the y after it is lost too,
    // although the count covers it.
    EXPECT_EQ(NarrowStringFromChars(chars, 4), "x\xFF");
    // This one does not stop at a wide character but keeps its low byte: 0x0142 becomes 0x42.
    EXPECT_EQ(NarrowLowBytes(u"{A\u0142}"), "{A\x42}");
}
