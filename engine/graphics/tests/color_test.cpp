/*
 * Checks how a colour is parsed from a script block, written back, and turned into packed
 * integers. A small persistent block holds the colour with a number behind it, so the reading
 * cases also show that the reader stopped at the right token. Reading is split by what reaches the
 * log: well-formed blocks must leave it empty, malformed ones must leave a single line. Writing is
 * compared as exact text, then by reading the result back in both formats.
 */
#include "engine/graphics/color.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A block with a colour under "color" and a number under "value", as the
// graphics definitions hold them.
class CColoured : public CPersistent
{
public:
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_COLOR)
            color.ReadBlock(reader);
        else if (keyId == KEYWORD_VALUE)
            reader.ReadInt(value);
        else
            CPersistent::HandleToken(reader, keyId);
    }
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteKey(KEYWORD_COLOR);
        color.WriteBlock(writer);
        writer.WriteInt(KEYWORD_VALUE, value);
    }

    // Four different starting values, so that a component the reader left alone can be told from
    // one it wrote: after "{ 255 255 }" blue is still 0.3 while alpha has become 1.
    CColor color{0.1f, 0.2f, 0.3f, 0.4f};
    int32_t value = 0;
};

struct SReadCase
{
    const char* name;
    const char* text;
    std::array<float, 4> rgba;
    bool opaqueWhite;
};

class ColorReadTest : public ::testing::TestWithParam<SReadCase>
{
};

TEST_P(ColorReadTest, ReadsThreeComponentsAndAnOptionalAlpha)
{
    const SReadCase& c = GetParam();
    platformtest::CLogCapture log;
    CColoured object;
    // The value behind the block is read correctly only if the colour took its closing brace and
    // nothing more.
    scripttest::ReadText(object, std::string("color = ") + c.text + " value = 7");
    const std::array<float, 4> rgba = object.color.GetRGBA();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(rgba[i], c.rgba[i]) << "component " << i;
    EXPECT_EQ(object.color.IsOpaqueWhite(), c.opaqueWhite);
    EXPECT_EQ(object.value, 7);
    EXPECT_TRUE(log.GetLines().empty());
}

// A component above 1 counts as a byte and is divided by 255, one up to 1 stands as it is, and
// each is judged by itself: 51 gives 0.2, and "0.5 255 1.0" gives 0.5, 1, 1. So a plain 1 means
// full strength, not 1/255.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ColorReadTest,
    ::testing::Values(SReadCase{"byteWhite", "{ 255 255 255 }", {1, 1, 1, 1}, true},
                      SReadCase{"unitWhite", "{ 1 1 1 }", {1, 1, 1, 1}, true},
                      SReadCase{"halfAlpha", "{ 255 255 255 0.5 }", {1, 1, 1, 0.5f}, false},
                      SReadCase{"bytes", "{ 51 102 0 }", {0.2f, 0.4f, 0, 1}, false},
                      SReadCase{"fractions", "{ 0.25 0.5 0.75 }", {0.25f, 0.5f, 0.75f, 1}, false},
                      SReadCase{"mixed", "{ 0.5 255 1.0 }", {0.5f, 1, 1, 1}, false},
                      SReadCase{"byteAlpha", "{ 255 0 0 51 }", {1, 0, 0, 0.2f}, false},
                      SReadCase{"noSpaces", "{255 255 255 1}", {1, 1, 1, 1}, true}),
    [](const ::testing::TestParamInfo<SReadCase>& info) { return info.param.name; });

TEST(ColorTest, OpaqueWhiteNeedsEveryComponentAbove0999)
{
    EXPECT_TRUE(CColor().IsOpaqueWhite());
    // The bound itself does not count as white, for alpha as for the colours.
    EXPECT_FALSE(CColor(0.999f, 1, 1, 1).IsOpaqueWhite());
    EXPECT_TRUE(CColor(0.9991f, 1, 1, 1).IsOpaqueWhite());
    EXPECT_FALSE(CColor(1, 1, 1, 0.999f).IsOpaqueWhite());

    // The answer must follow SetAlpha and Set in both directions, not just the constructor's
    // values.
    CColor color;
    color.SetAlpha(0.5f);
    EXPECT_FALSE(color.IsOpaqueWhite());
    EXPECT_EQ(color.GetAlpha(), 0.5f);
    color.Set(1, 1, 1, 1);
    EXPECT_TRUE(color.IsOpaqueWhite());
    color.Set(1, 0.25f, 1, 1);
    EXPECT_EQ(color.GetGreen(), 0.25f);
    EXPECT_FALSE(color.IsOpaqueWhite());
}

struct SMalformedCase
{
    const char* name;
    const char* text;
    std::array<float, 4> rgba; // what the colour holds afterwards
};

class ColorMalformedTest : public ::testing::TestWithParam<SMalformedCase>
{
};

TEST_P(ColorMalformedTest, RecordsTheErrorAndKeepsTheRestOfTheFile)
{
    const SMalformedCase& c = GetParam();
    platformtest::CLogCapture log;
    CColoured object;
    scripttest::ReadText(object, std::string("color = ") + c.text + " value = 7");
    const std::array<float, 4> rgba = object.color.GetRGBA();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(rgba[i], c.rgba[i]) << "component " << i;
    EXPECT_EQ(object.value, 7);
    // One line for the whole block, however many of its tokens are wrong; the nested case has
    // three.
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_NE(log.GetLines()[0].text.find("Malformed"), std::string::npos) << log.GetLines()[0].text;
}

// A wrong token uses up the place of its component. In "{ 255 red 255 }" green keeps 0.2 and the
// second 255 goes to blue. In the nested case "{ 1 2 }" is skipped whole in green's place, 255 and
// 0 go to blue and alpha, and the rest is dropped. Without any block, alpha too keeps its old
// value.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ColorMalformedTest,
    ::testing::Values(SMalformedCase{"notABlock", "white", {0.1f, 0.2f, 0.3f, 0.4f}},
                      SMalformedCase{"twoNumbers", "{ 255 255 }", {1, 1, 0.3f, 1}},
                      SMalformedCase{"wordInside", "{ 255 red 255 }", {1, 0.2f, 1, 1}},
                      SMalformedCase{"fiveNumbers", "{ 255 255 255 255 255 }", {1, 1, 1, 1}},
                      SMalformedCase{"trailingWord", "{ 255 255 255 0.5 junk }", {1, 1, 1, 0.5f}},
                      SMalformedCase{"nestedBlock", "{ 255 { 1 2 } 255 0 extra { 3 } }", {1, 0.2f, 1, 0}}),
    [](const ::testing::TestParamInfo<SMalformedCase>& info) { return info.param.name; });

TEST(ColorTest, WritesComponentsTimes255AndAlphaOnlyWhenNotOne)
{
    CColoured object;
    object.color = CColor();
    EXPECT_EQ(scripttest::WriteText(object), "color= { 255 255 255  }\nvalue=0\n");
    // 0.5 times 255 is 127.5 and is cut to 127, so a value between two steps loses a little when
    // written.
    object.color.Set(1.0f, 0.5f, 0.0f, 0.5f);
    EXPECT_EQ(scripttest::WriteText(object), "color= { 255 127 0 127  }\nvalue=0\n");
}

TEST(ColorTest, RoundTripsInTextAndBinary)
{
    for (const bool binary : {false, true}) {
        CColoured written;
        // These are 255, 51, 153 and 102 parts of 255, so the cut to whole numbers takes nothing
        // away.
        written.color.Set(1.0f, 0.2f, 0.6f, 0.4f);
        written.value = 3;
        CColoured read;
        scripttest::RoundTrip(written, read, binary);
        // Whole steps of 1/255 survive, alpha included.
        EXPECT_EQ(read.color, CColor(1.0f, 0.2f, 0.6f, 0.4f)) << binary;
        EXPECT_EQ(read.value, 3) << binary;
    }
}

TEST(ColorTest, ToArgbTruncatesEachComponent)
{
    EXPECT_EQ(CColor(1.0f, 0.5f, 0.0f, 1.0f).ToArgb(), 0xFFFF7F00u);
    EXPECT_EQ(CColor().ToArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(CColor(0.0f, 0.0f, 1.0f, 0.0f).ToArgb(), 0x000000FFu);
    // Out of range: only the low 8 bits of the truncated product are kept.
    EXPECT_EQ(CColor(2.0f, 0.0f, 0.0f, 1.0f).ToArgb(), 0xFFFE0000u);
    // -255 ends in the byte 01 in two's complement, as 510, or 0x1FE, ends in FE above. Neither
    // spills into the alpha byte.
    EXPECT_EQ(CColor(-1.0f, 0.0f, 0.0f, 1.0f).ToArgb(), 0xFF010000u);
}

TEST(ColorTest, ToPackedPixelPacksBlueLowest)
{
    // The arguments are bits per channel, alpha last. Each component is multiplied by the
    // channel's highest value and truncated: alpha 0.5 in 4 bits is 7.5, stored as 7. Unlike
    // ToArgb nothing is masked, so blue 2.0 in 4 bits gives 30, which is 14 in blue and 1 in
    // green.
    const CColor orange(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(orange.ToPackedPixel(8, 8, 8, 8), 0xFFFF7F00u);
    // 5-6-5: red 31 << 11, green 0.5 x 63 = 31 << 5.
    EXPECT_EQ(orange.ToPackedPixel(5, 6, 5, 0), (31u << 11) | (31u << 5));
    // 4-4-4-4.
    EXPECT_EQ(CColor(1.0f, 0.0f, 1.0f, 0.5f).ToPackedPixel(4, 4, 4, 4), 0x7F0Fu);
    // 16 bits per channel.
    EXPECT_EQ(CColor().ToPackedPixel(16, 16, 16, 16), 0xFFFFFFFFFFFFFFFFull);
    // The parts are added: a component above 1 carries into the next channel.
    EXPECT_EQ(CColor(0.0f, 0.0f, 2.0f, 0.0f).ToPackedPixel(4, 4, 4, 4), 30u);
}

} // namespace
