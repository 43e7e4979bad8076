/*
 * Checks the conversion between UTF-8 and Windows-1252 both ways: a table of named cases for one
 * direction, then a round trip over the bytes and fixed examples for the other.
 */
#include "engine/platform/os/text.h"

#include <gtest/gtest.h>

namespace {

struct SConversion
{
    const char* name;
    std::string utf8;
    std::string expected;
};

void PrintTo(const SConversion& value, std::ostream* out)
{
    *out << value.name;
}

class Utf8ToWindows1252Test : public ::testing::TestWithParam<SConversion>
{
};

TEST_P(Utf8ToWindows1252Test, Converts)
{
    EXPECT_EQ(Utf8ToWindows1252(GetParam().utf8), GetParam().expected);
}

// The names become part of the test names, so they must be unique and without spaces. Literals are
// split before letters such as "a" because a hex escape takes in every hex digit that follows.
// Malformed input is dropped without losing the valid character after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToWindows1252Test,
    ::testing::Values(SConversion{"Ascii", "Tarn 1.0", "Tarn 1.0"},
                      SConversion{"LatinOneAccent", "\xC3\xA9", "\xE9"},                 // e acute
                      SConversion{"Euro", "\xE2\x82\xAC", "\x80"},                       // euro sign
                      SConversion{"HighRangeQuotes", "\xE2\x80\x9C" "a" "\xE2\x80\x9D", "\x93" "a" "\x94"},
                      SConversion{"ScaronAndTrademark", "\xC5\xA0\xE2\x84\xA2", "\x8A\x99"},
                      SConversion{"SectionSign", "\xC2\xA7", "\xA7"},
                      SConversion{"CjkDropped", "a\xE4\xB8\xAD" "b", "ab"},              // U+4E2D
                      SConversion{"EmojiDropped", "\xF0\x9F\x98\x80!", "!"},             // U+1F600
                      SConversion{"C1ControlDropped", "\xC2\x80x", "x"},                 // U+0080
                      SConversion{"StrayContinuationDropped", "\x80" "a", "a"},
                      SConversion{"TruncatedSequenceDropped", "a\xE2\x82", "a"},
                      SConversion{"OverlongDropped", "\xC0\xAF" "a", "a"},               // overlong '/'
                      SConversion{"SurrogateDropped", "\xED\xA0\x80" "a", "a"},
                      SConversion{"BrokenSequenceKeepsNext", "\xC3" "A", "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Windows1252ToUtf8Test, EveryDefinedByteRoundTrips)
{
    for (int byte = 1; byte < 256; ++byte) {
        // Windows-1252 gives these five bytes no character, so they cannot come back.
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            continue;
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(text)), text) << "byte " << byte;
    }
}

// A round trip would also pass if both directions shared an error; these fixed bytes would not.
TEST(Windows1252ToUtf8Test, EncodesHighRangeAndDropsUndefinedBytes)
{
    EXPECT_EQ(Windows1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
    EXPECT_EQ(Windows1252ToUtf8("a\x81" "b"), "ab");
}

} // namespace
