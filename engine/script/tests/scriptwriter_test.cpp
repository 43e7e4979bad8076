/*
 * Checks the exact characters and bytes that CScriptWriter produces, in the text and the binary
 * form. The layout cases hand a callback to Write, which runs it on a writer over a memory buffer
 * and returns what arrived there. Small persistent classes supply statements for the object calls,
 * while Code and Int32 build the expected binary records independently of the writer. Later tests
 * look at the file while the writer still lives, or write to a path, where the new contents take
 * the old file's place at Commit. Keywords must be initialised before a writer is given any.
 */
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/point.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs the callback on a fresh writer and returns the bytes. The string is built from a range, so
// zero bytes of the binary form do not cut it short.
std::string Write(const std::function<void(CScriptWriter&)>& write, bool binary = false)
{
    CTokenSource::InitKeywords(); // the writer looks up keyword texts
    CByteBuffer buffer;
    {
        // The inner scope destroys the writer before the buffer is copied, so the result also
        // holds whatever reaches the file only as the writer goes.
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        EXPECT_EQ(writer.IsBinary(), binary);
        write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// A token code or a string length as two bytes, the low one first: 0x0102 becomes 02 01.
std::string Code(uint16_t code)
{
    return std::string{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
}

// Four bytes, the lowest first. The cast to unsigned makes the shift work on the plain bit
// pattern: -500 is 0xFFFFFE0C and becomes 0C FE FF FF.
std::string Int32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

// Opens `count` blocks under the key "x", so that what follows is written at
// depth `count`.
void Descend(CScriptWriter& writer, int count)
{
    // The blocks are left open, and their lines are part of the expected text. Indentation is four
    // blanks for each level beyond the first, so the keys at depth 0 and 1 stand at the margin and
    // a third one gets four blanks.
    for (int i = 0; i < count; ++i) {
        writer.WriteKey(KEYWORD_X);
        writer.BeginBlock();
    }
}

// Adds no statements, so the output shows just the braces that the writer itself puts around an
// object.
class CEmpty : public CPersistent {};

// Its single statement shows by its indentation at which depth the writer places an object's
// contents.
class CNamed : public CPersistent
{
public:
    void Write(CScriptWriter& writer) const override { writer.WriteInt(KEYWORD_X, 1); }
};

// The calls to make and the whole text they must give, including the lines of the blocks that
// Descend opens.
struct SLayoutCase
{
    // Ends up in the name of the generated test, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(CScriptWriter&)> write;
    const char* text;
};

class ScriptWriterLayoutTest : public ::testing::TestWithParam<SLayoutCase> {};

TEST_P(ScriptWriterLayoutTest, WritesTheExactText)
{
    EXPECT_EQ(Write(GetParam().write), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ScriptWriterLayoutTest,
    ::testing::Values(
        SLayoutCase{"int_at_depth_2",
                    [](CScriptWriter& w) {
                        Descend(w, 2);
                        w.WriteInt(KEYWORD_NAME, -3);
                        // A complete statement leaves the depth as it was.
                        EXPECT_EQ(w.GetDepth(), 2);
                    },
                    "x={\nx={\n    name=-3\n"},
        SLayoutCase{"unsigned", [](CScriptWriter& w) { w.WriteUnsigned(KEYWORD_X, 4294967295u); }, "x=4294967295\n"},
        SLayoutCase{"float", [](CScriptWriter& w) { w.WriteFloat(KEYWORD_X, 1.5f); }, "x=1.500000\n"},
        SLayoutCase{"fixed_point",
                    [](CScriptWriter& w) {
                        // The sign must survive a whole part of zero: -500 thousandths are
                        // "-0.500", not "0.500".
                        w.WriteFixedPoint(KEYWORD_X, CFixedPoint::FromThousandths(-500));
                        w.WriteFixedPoint(KEYWORD_Y, CFixedPoint::FromThousandths(1500));
                    },
                    "x=-0.500\ny=1.500\n"},
        SLayoutCase{"bool",
                    [](CScriptWriter& w) {
                        w.WriteBool(KEYWORD_X, true);
                        w.WriteBool(KEYWORD_Y, false);
                    },
                    "x=yes\ny=no\n"},
        SLayoutCase{"keyword", [](CScriptWriter& w) { w.WriteKeyword(KEYWORD_X, KEYWORD_YES); }, "x=yes\n"},
        SLayoutCase{"string", [](CScriptWriter& w) { w.WriteString(KEYWORD_NAME, "Capua Magna"); },
                    "name=\"Capua Magna\"\n"},
        SLayoutCase{"quoted_pair_ignores_depth",
                    [](CScriptWriter& w) {
                        // The third key is indented by four blanks, but the pair after it starts
                        // at the margin although the depth is 3.
                        Descend(w, 3);
                        w.WriteQuotedPair("a b", "c");
                    },
                    "x={\nx={\n    x={\n\"a b\"=\"c\"\n"},
        SLayoutCase{"named_statements_at_depth_2",
                    [](CScriptWriter& w) {
                        // Names given as strings are written without quotes and indented like
                        // keywords. The fraction is padded to three digits, so 7 gives "0.007",
                        // and the child's contents lie at depth 3, hence eight blanks.
                        Descend(w, 2);
                        w.WriteNamedKeyword("temple", KEYWORD_NO);
                        w.WriteNamedFixedPoint("tax", CFixedPoint::FromThousandths(7));
                        w.WriteNamedObject("child", CNamed());
                    },
                    "x={\nx={\n    temple=no\n    tax=0.007\n    child={\n        x=1\n    }\n"},
        SLayoutCase{"object", [](CScriptWriter& w) { w.WriteObject(KEYWORD_PROVINCE, CNamed()); },
                    "province={\nx=1\n}\n"},
        SLayoutCase{"point_at_depth_1",
                    [](CScriptWriter& w) {
                        // A point is a block of its own followed by an empty line. Its members are
                        // at depth 2 and indented; the next statement is back at depth 1 and is
                        // not.
                        Descend(w, 1);
                        w.WritePoint(KEYWORD_SIZE, CPoint(1, 2));
                        w.WriteInt(KEYWORD_X, 0);
                    },
                    "x={\nsize={\n    x=1\n    y=2\n}\n\nx=0\n"},
        SLayoutCase{"float_point", [](CScriptWriter& w) { w.WriteFloatPoint(KEYWORD_SIZE, 0.5f, -1.0f); },
                    "size={\nx=0.500000\ny=-1.000000\n}\n\n"},
        SLayoutCase{"id_writes_id_before_type", [](CScriptWriter& w) { w.WriteKeyedId(KEYWORD_ID, CId(47, 5)); },
                    "id={\nid=5\ntype=47\n}\n"},
        SLayoutCase{"bare_value_list",
                    [](CScriptWriter& w) {
                        Descend(w, 1);
                        w.WriteKey(KEYWORD_DATA);
                        w.BeginBlock();
                        // Values carry no indentation of their own, so a list that wants it has to
                        // ask for it after BeginBlock has ended the line.
                        w.WriteIndent();
                        for (int value : {1, 2, 3}) {
                            w.WriteValue(CToken(value));
                            // A blank given as a value is written bare, without quotes, and so
                            // serves as the separator. EndBlock starts no new line, which leaves
                            // the brace behind the last blank.
                            w.WriteValue(CToken(" "));
                        }
                        w.EndBlock();
                    },
                    "x={\ndata={\n    1 2 3 }\n"},
        SLayoutCase{"empty_block_at_depth_0", [](CScriptWriter& w) { w.Write(CEmpty()); }, "{\n}\n"},
        SLayoutCase{"empty_block_at_depth_1",
                    [](CScriptWriter& w) {
                        // An object written without a key gets its braces on lines of their own,
                        // still at the margin at depth 1.
                        Descend(w, 1);
                        w.Write(CEmpty());
                    },
                    "x={\n{\n}\n"},
        SLayoutCase{"empty_top_level", [](CScriptWriter& w) { w.WriteTopLevel(CEmpty()); }, "}\n"},
        SLayoutCase{"numbers_at_their_limits",
                    [](CScriptWriter& w) {
                        // The lowest value has no positive counterpart in 32 bits, so a writer
                        // that simply negated it would overflow. The thousandths just below zero,
                        // on both sides of a whole unit, check sign and padding: -1 is "-0.001"
                        // and -1001 is "-1.001".
                        w.WriteInt(KEYWORD_X, INT32_MIN);
                        w.WriteInt(KEYWORD_Y, INT32_MAX);
                        w.WriteUnsigned(KEYWORD_X, 0u);
                        w.WriteFixedPoint(KEYWORD_X, CFixedPoint::FromThousandths(INT32_MIN));
                        w.WriteFixedPoint(KEYWORD_Y, CFixedPoint::FromThousandths(INT32_MAX));
                        w.WriteFixedPoint(KEYWORD_X, CFixedPoint::FromThousandths(-1));
                        w.WriteFixedPoint(KEYWORD_Y, CFixedPoint::FromThousandths(-1001));
                        w.WriteFixedPoint(KEYWORD_X, CFixedPoint::FromThousandths(0));
                    },
                    "x=-2147483648\ny=2147483647\nx=0\nx=-2147483.648\ny=2147483.647\nx=-0.001\ny=-1.001\n"
                    "x=0.000\n"},
        SLayoutCase{"value_lists",
                    [](CScriptWriter& w) {
                        Descend(w, 1);
                        // These lists start at the margin although their values are at depth 2,
                        // unlike the list above that calls WriteIndent itself.
                        w.WriteUnsignedShortList(KEYWORD_DATA, {0, 7, 65535});
                        w.WriteFloatList(KEYWORD_X, {0.5f, -2.0f});
                        // An empty list leaves no trace, not even its key.
                        w.WriteUnsignedShortList(KEYWORD_Y, {});
                    },
                    "x={\ndata={\n0 7 65535 }\nx={\n0.500000 -2.000000 }\n"}),
    [](const ::testing::TestParamInfo<SLayoutCase>& info) { return std::string(info.param.name); });

// A string, a number and a nested object, enough to show how the depths of a whole file relate.
class CCity : public CPersistent
{
public:
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteString(KEYWORD_NAME, "Capua");
        writer.WriteFixedPoint(KEYWORD_VALUE, CFixedPoint::FromThousandths(1500));
        writer.WriteObject(KEYWORD_PROVINCE, CNamed());
    }
};

TEST(ScriptWriterTest, TopLevelFileHasNoOpeningBraceAndEndsWithOne)
{
    CByteBuffer buffer;
    CTokenSource::InitKeywords();
    CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
    writer.WriteTopLevel(CCity());
    // The closing brace brings the depth back to 0. The statements before it counted as depth 1,
    // which is why they stand at the margin while the province's contents are indented.
    EXPECT_EQ(writer.GetDepth(), 0);
    EXPECT_EQ(std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()),
              "name=\"Capua\"\nvalue=1.500\nprovince={\n    x=1\n}\n}\n");
}

TEST(ScriptWriterTest, QuotedTextKeepsItsClosingMark)
{
    // The syntax has no escapes: an inner quotation mark would end the string.
    EXPECT_EQ(Write([](CScriptWriter& w) { w.WriteQuoted("say \"hi\""); }), "\"say 'hi'\"\n");

    // 253 characters and the two quotation marks make 255, so the text is shortened to leave room
    // for the closing mark.
    const std::string text = Write([](CScriptWriter& w) { w.WriteQuoted(std::string(300, 'a')); });
    EXPECT_EQ(text, "\"" + std::string(253, 'a') + "\"\n");
}

TEST(ScriptWriterTest, BinaryFormHasNoLayout)
{
    const std::string bytes = Write(
        [](CScriptWriter& w) {
            Descend(w, 2);
            // Neither the indentation nor the line break may leave a byte behind in the binary
            // form.
            w.WriteIndent();
            w.WriteToken(TOKEN_LINE_BREAK);
            // Fixed-point values travel as integer records counting thousandths, so -0.5 is stored
            // as -500. A boolean is its code and a single byte.
            w.WriteFixedPoint(KEYWORD_VALUE, CFixedPoint::FromThousandths(-500));
            w.WriteBool(KEYWORD_Y, true);
            w.EndBlock();
            w.EndBlock();
        },
        true);
    const std::string expected = Code(KEYWORD_X) + Code(TOKEN_EQUALS) + Code(TOKEN_OPEN_BRACE) + Code(KEYWORD_X) +
                                 Code(TOKEN_EQUALS) + Code(TOKEN_OPEN_BRACE) + Code(KEYWORD_VALUE) +
                                 Code(TOKEN_EQUALS) + Code(TOKEN_INTEGER) + Int32(-500) + Code(KEYWORD_Y) +
                                 Code(TOKEN_EQUALS) + Code(TOKEN_BOOLEAN) + std::string(1, '\1') +
                                 Code(TOKEN_CLOSE_BRACE) + Code(TOKEN_CLOSE_BRACE);
    EXPECT_EQ(bytes, expected);
}

TEST(ScriptWriterTest, BinaryStringsAreRecordsWithoutQuotes)
{
    // A string record is the code, a two-byte length and the characters. The empty string still
    // gets a record, with length 0.
    const std::string bytes = Write([](CScriptWriter& w) { w.WriteQuotedPair("k", ""); }, true);
    EXPECT_EQ(bytes, Code(TOKEN_STRING) + Code(1) + "k" + Code(TOKEN_EQUALS) + Code(TOKEN_STRING) + Code(0));
}

// The lengths of the string records inside the block of one WriteLongString.
std::vector<size_t> LongStringParts(size_t byteCount)
{
    const CByteBuffer data(std::vector<uint8_t>(byteCount, 0x5A));
    const std::string bytes = Write([&](CScriptWriter& w) { w.WriteLongString(KEYWORD_DATA, data); }, true);
    std::vector<size_t> parts;
    // Three codes of two bytes each.
    size_t at = 6; // key, "=", "{"
    // A record needs at least four bytes for its code and length. Only the two bytes of the
    // closing brace remain at the end, so the loop stops there.
    while (at + 4 <= bytes.size() && bytes.substr(at, 2) == Code(TOKEN_STRING)) {
        // The bytes are made unsigned before they are joined; where char is signed, a length byte
        // of 254 would otherwise turn negative and spoil the sum.
        const size_t length = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8;
        parts.push_back(length);
        at += 4 + length;
    }
    // Exactly one closing brace may follow, so a stray separator between or after the parts would
    // show up here.
    EXPECT_EQ(bytes.substr(at), Code(TOKEN_CLOSE_BRACE));
    return parts;
}

TEST(ScriptWriterTest, LongStringIsCutIntoPartsOf254)
{
    // Base64 text lengths: 450 bytes give 600 characters, 189 give 252, ...
    EXPECT_EQ(LongStringParts(450), (std::vector<size_t>{254, 254, 92}));
    EXPECT_EQ(LongStringParts(189), (std::vector<size_t>{252}));
    // 192 bytes give 256 characters, two more than one part holds, so a second part of 2 follows.
    EXPECT_EQ(LongStringParts(192), (std::vector<size_t>{254, 2}));
    // 508 characters fill two parts exactly, and no empty third part may follow.
    EXPECT_EQ(LongStringParts(381), (std::vector<size_t>{254, 254}));
    EXPECT_EQ(LongStringParts(0), (std::vector<size_t>{}));
}

TEST(ScriptWriterTest, LongStringInTextIsQuotedPartByPart)
{
    // "=" and the digits of the Base64 text stay inside quoted parts, a blank
    // after each.
    const CByteBuffer data(std::vector<uint8_t>{'A', 'B', 'C', 'D'});
    // The first three bytes become "QUJD"; the fourth stands alone and is padded to "RA==".
    EXPECT_EQ(Write([&](CScriptWriter& w) { w.WriteLongString(KEYWORD_DATA, data); }), "data={\n\"QUJDRA==\" }\n");
}

// Many statements in one block, more than the writer gathers before it
// hands them on.
class CLongList : public CPersistent
{
public:
    // The largest value, 29999 * 7919 - 100000 = 237462081, fits in 32 bits, and the first 13 are
    // negative, so the lines differ in length.
    static constexpr int32_t Count = 30000;
    void Write(CScriptWriter& writer) const override
    {
        for (int32_t i = 0; i < Count; ++i)
            writer.WriteInt(KEYWORD_X, i * 7919 - 100000);
    }
    // The expected lines, which must follow the same formula as Write.
    static std::string Text(const std::string& indent)
    {
        std::string text;
        for (int32_t i = 0; i < Count; ++i)
            text += indent + "x=" + std::to_string(i * 7919 - 100000) + "\n";
        return text;
    }
};

// Whenever a call of the writer's returns, the file holds every byte so far,
// also while the writer lives on; what a call left by an exception wrote
// reaches the file too, as the writer goes.
TEST(ScriptWriterTest, EachCallLeavesEveryByteInTheFile)
{
    CTokenSource::InitKeywords();
    CByteBuffer buffer;
    // Captures the buffer by reference and copies it anew at each call, so it shows the file as it
    // is at that moment.
    const auto text = [&buffer] { return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()); };
    struct SStep
    {
        std::function<void(CScriptWriter&)> call;
        std::string text;
    };
    // The steps run on one writer and build on each other, so each text is the whole file so far.
    // WriteIndent adds nothing, because the depth is 1 there.
    const std::vector<SStep> steps = {
        {[](CScriptWriter& w) { w.WriteKey(KEYWORD_PROVINCE); }, "province="},
        {[](CScriptWriter& w) { w.BeginBlock(); }, "province={\n"},
        {[](CScriptWriter& w) { w.WriteIndent(); }, "province={\n"},
        {[](CScriptWriter& w) { w.WriteToken(KEYWORD_NAME); }, "province={\nname"},
        {[](CScriptWriter& w) { w.WriteToken(TOKEN_EQUALS); }, "province={\nname="},
        {[](CScriptWriter& w) { w.WriteValue(CToken(12)); }, "province={\nname=12"},
        {[](CScriptWriter& w) { w.WriteToken(TOKEN_LINE_BREAK); }, "province={\nname=12\n"},
        {[](CScriptWriter& w) { w.WriteObject(KEYWORD_X, CNamed()); }, "province={\nname=12\nx={\n    x=1\n}\n"},
        {[](CScriptWriter& w) { w.EndBlock(); }, "province={\nname=12\nx={\n    x=1\n}\n}\n"},
    };
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        for (const SStep& step : steps) {
            step.call(writer);
            EXPECT_EQ(text(), step.text);
        }
    }
    {
        CByteBuffer whole;
        CScriptWriter writer(std::make_unique<CMemoryFile>(&whole, true, FILE_KIND_TEXT));
        // One call that writes far more than a single step; its closing brace must be in the file
        // too when it returns.
        writer.Write(CLongList());
        EXPECT_EQ(std::string(whole.GetBytes().begin(), whole.GetBytes().end()), "{\n" + CLongList::Text("") + "}\n");
    }
    class CFailing : public CPersistent
    {
    public:
        void Write(CScriptWriter& writer) const override
        {
            writer.WriteInt(KEYWORD_X, 1);
            // Thrown after one whole statement and before the writer can close the block.
            throw std::runtime_error("stopped");
        }
    };
    CByteBuffer stopped;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&stopped, true, FILE_KIND_TEXT));
        // The exception is caught here, so the writer lives on until the scope ends. The buffer is
        // declared outside and can be read after that.
        EXPECT_THROW(writer.WriteObject(KEYWORD_PROVINCE, CFailing()), std::runtime_error);
    }
    EXPECT_EQ(std::string(stopped.GetBytes().begin(), stopped.GetBytes().end()), "province={\nx=1\n");
}

class ScriptWriterFileTest : public CTempFolderTest {};

// A file on a path and one in memory get the same bytes, however many pieces
// the writer hands on.
TEST_F(ScriptWriterFileTest, LongFileOnAPathHasTheBytesOfTheOneInMemory)
{
    const std::string expected = CLongList::Text("") + "}\n";
    // Besides giving the memory result, Write initialises the keywords that the writer on the path
    // below relies on, so it has to run first.
    EXPECT_EQ(Write([](CScriptWriter& w) { w.WriteTopLevel(CLongList()); }), expected);
    {
        CScriptWriter writer(At("long.txt"));
        writer.WriteTopLevel(CLongList());
        writer.Commit();
    }
    EXPECT_EQ(ReadBytes("long.txt"), expected);
}

TEST_F(ScriptWriterFileTest, WriterOnAPathReplacesTheFileOnlyWhenCommitted)
{
    WriteBytes("save.txt", "old");
    CTokenSource::InitKeywords();
    {
        // This writer goes out of scope without Commit.
        CScriptWriter writer(At("save.txt"));
        writer.WriteTopLevel(CCity());
    }
    EXPECT_EQ(ReadBytes("save.txt"), "old"); // abandoned: the old file stands
    {
        CScriptWriter writer(At("save.txt"));
        writer.WriteTopLevel(CCity());
        EXPECT_EQ(ReadBytes("save.txt"), "old"); // the old file stands until the new one is whole
        writer.Commit();
    }
    EXPECT_EQ(ReadBytes("save.txt"), "name=\"Capua\"\nvalue=1.500\nprovince={\n    x=1\n}\n}\n");
}

TEST_F(ScriptWriterFileTest, WriterOnAPathInBinaryWithADepth)
{
    CTokenSource::InitKeywords();
    {
        // The path is given with a backslash and read back below with a forward slash; both must
        // name the same file.
        CScriptWriter writer(At("sub\\message.bin"), true, 0);
        EXPECT_TRUE(writer.IsBinary());
        writer.WriteInt(KEYWORD_X, 5);
        writer.Commit();
    }
    {
        // Starting at depth 1 places the writer inside a block it never opened, so EndBlock can
        // close it and "x=5" stays at the margin.
        CScriptWriter writer(At("settings.txt"), false, 1);
        writer.WriteInt(KEYWORD_X, 5);
        writer.EndBlock();
        writer.Commit();
    }
    EXPECT_EQ(ReadBytes("sub/message.bin"), Code(KEYWORD_X) + Code(TOKEN_EQUALS) + Code(TOKEN_INTEGER) + Int32(5));
    EXPECT_EQ(ReadBytes("settings.txt"), "x=5\n}\n");
}

} // namespace
