/*
 * Exercises CScriptReader over script text and binary tokens held in memory: splitting into
 * statements, typed reads, lists and blocks, and the recording of errors. CReaderOn builds the
 * chain from bytes to reader, and WriteForm goes the other way, so that written bytes can be read
 * back. A test usually calls NextStatement, which loads a key, an operator and a value, and then a
 * typed read that works on that current value. Many tests then ask for the next statement, which
 * shows that the read stopped exactly at the end of its value. Errors gather in the reader while
 * it goes on, so both the targets and the error list are checked.
 */
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/point.h"
#include "engine/script/binarytoken.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// A reader over bytes it keeps alive itself.
class CReaderOn
{
public:
    // Fills the member buffer, then stacks a memory file, a token source and the reader on it,
    // each owned by the next. The bytes are copied, so a caller may pass a temporary string.
    explicit CReaderOn(const std::string& bytes, bool binary = false)
    {
        m_buffer.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        // The file works on the address of m_buffer, so a CReaderOn has to stay where it was
        // built. The false opens it for reading; WriteForm passes true to write.
        auto file = std::make_unique<CMemoryFile>(&m_buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
        std::unique_ptr<CTokenSource> source;
        if (binary)
            source = std::make_unique<CBinaryTokenSource>(std::move(file));
        else
            source = std::make_unique<CTextTokenSource>(std::move(file));
        m_reader = std::make_unique<CScriptReader>(std::move(source), "test");
    }

    CScriptReader* operator->() { return m_reader.get(); }
    CScriptReader& operator*() { return *m_reader; }

private:
    // Declared before m_reader so that it is destroyed after it: the reader owns a file that
    // points here.
    CByteBuffer m_buffer;
    std::unique_ptr<CScriptReader> m_reader;
};

std::string ToString(const CByteBuffer& buffer)
{
    // Copies by range, not as a C string, because binary tokens contain zero bytes.
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// Writes through a writer of the binary or the text form and answers the
// bytes.
template <typename Write>
std::string WriteForm(bool binary, Write write)
{
    CByteBuffer buffer;
    {
        // The writer's scope closes before the buffer is read, so that anything it does on
        // destruction is in the result.
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        write(writer);
    }
    return ToString(buffer);
}

template <typename Write>
std::string WriteBinary(Write write)
{
    return WriteForm(true, write);
}

// Gives a 16-bit number as it stands in a binary stream, low byte first: 300 is 0x012C and becomes
// 0x2C, 0x01. Token codes, keywords and string lengths are all built with it.
std::string Code(uint16_t code)
{
    return std::string{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
}

TEST(ScriptReaderTest, StatementHoldsKeyOperatorAndValue)
{
    CReaderOn reader("a = 5");
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "a");
    EXPECT_EQ(reader->GetOperator().GetId(), TOKEN_EQUALS);
    EXPECT_EQ(reader->GetValue().GetId(), TOKEN_INTEGER);

    int32_t i = 0;
    float f = 0;
    CFixedPoint fixed;
    // A typed read leaves the current value in place, so the same token can be read three times:
    // as 5, as 5.0 and as 5000 thousandths.
    EXPECT_TRUE(reader->ReadInt(i));
    EXPECT_TRUE(reader->ReadFloat(f));
    EXPECT_TRUE(reader->ReadFixedPoint(fixed));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 5.0f);
    EXPECT_EQ(fixed.GetThousandths(), 5000);
    EXPECT_TRUE(reader->HasNoErrors());

    EXPECT_FALSE(reader->NextStatement()); // end of input
}

// The "=" between key and value wherever the text may put it: after a
// comment, at the start of the next read block, with nothing after it; and
// after a look-ahead that left the key pushed back.
TEST(ScriptReaderTest, EqualsIsFoundWhereverTheTextPutsIt)
{
    struct SCase
    {
        std::string text;
        bool peekFirst;
        // What NextStatement should answer. It is false when there is no "=", although the key and
        // the value are set even then.
        bool statement;
        int32_t valueId;
        const char* value;
        int32_t line;
    };
    // The text source reads 64 KiB at a time: "=" then begins the second block.
    const std::string toBlockEnd = "a" + std::string(64 * 1024 - 1, ' ');
    // toBlockEnd is one letter and 65535 spaces, exactly 65536 characters, so what follows it
    // comes from the second block. When nothing follows the "=", the "=" itself stands as the
    // value. The expected line is the one reached after the value, or after the comment that ends
    // the input.
    const SCase cases[] = {
        {"a = 1", false, true, TOKEN_INTEGER, "1", 1},
        {"a=b", false, true, TOKEN_STRING, "b", 1},
        {"a = 1", true, true, TOKEN_INTEGER, "1", 1},
        {"a # note\n= 1", false, true, TOKEN_INTEGER, "1", 2},
        {"a =\n# note\n\"x\"", false, true, TOKEN_STRING, "x", 3},
        {toBlockEnd + "= 1", false, true, TOKEN_INTEGER, "1", 1},
        {toBlockEnd + " = 1", false, true, TOKEN_INTEGER, "1", 1},
        {"a =", false, true, TOKEN_EQUALS, "=", 1},
        {"a = # note\n", false, true, TOKEN_EQUALS, "=", 2},
        {"a 1", false, false, TOKEN_INTEGER, "1", 1},
    };
    for (const SCase& c : cases) {
        CReaderOn reader(c.text);
        if (c.peekFirst) {
            EXPECT_STREQ(reader->PeekToken().GetText(), "a");
        }
        // Failures print the length of the text, which tells the cases with 64 KiB of padding from
        // the short ones.
        EXPECT_EQ(reader->NextStatement(), c.statement) << c.text.size();
        EXPECT_STREQ(reader->GetKey().GetText(), "a") << c.text.size();
        EXPECT_EQ(reader->GetValue().GetId(), c.valueId) << c.text.size();
        EXPECT_STREQ(reader->GetValue().GetText(), c.value) << c.text.size();
        EXPECT_EQ(reader->GetLine(), c.line) << c.text.size();
        if (c.statement) {
            EXPECT_STREQ(reader->GetOperator().GetText(), "=");
        }
        // The value has been consumed even in "a 1", where the statement was refused.
        EXPECT_EQ(reader->PeekToken().GetId(), TOKEN_END_OF_INPUT) << c.text.size();
        EXPECT_TRUE(reader->HasNoErrors());
    }
}

TEST(ScriptReaderTest, MalformedValueKeepsTargetAndRecordsLineAndText)
{
    CReaderOn reader("a = 1\n\nb = abc\n");
    ASSERT_TRUE(reader->NextStatement());
    ASSERT_TRUE(reader->NextStatement());
    int32_t target = 42;
    EXPECT_FALSE(reader->ReadInt(target));
    EXPECT_EQ(target, 42);
    EXPECT_EQ(reader->GetErrors(), "Malformed token: abc, near line: 3\n");
}

TEST(ScriptReaderTest, ErrorsFormatOnePerLineInOrder)
{
    CReaderOn reader("\n\na = 1\n\n\n\n\n\nb = x\n");
    ASSERT_TRUE(reader->NextStatement());
    // ReportUnexpected names the key of the statement, here "a", while a failed typed read such as
    // ReadBool below names the value, "x".
    reader->ReportUnexpected();
    ASSERT_TRUE(reader->NextStatement());
    bool flag = false;
    EXPECT_FALSE(reader->ReadBool(flag));
    EXPECT_EQ(reader->GetErrors(), "Unexpected token: a, near line: 3\nMalformed token: x, near line: 9\n");
    ASSERT_EQ(reader->GetErrorList().size(), 2u);
    // Format gives the bare message; GetErrors puts a line break after each one.
    EXPECT_EQ(reader->GetErrorList()[1].Format(), "Malformed token: x, near line: 9");

    reader->ClearErrors();
    EXPECT_TRUE(reader->HasNoErrors());
    EXPECT_EQ(reader->GetErrors(), "");
}

struct SScalarCase
{
    // The beginning of the name picks the typed read in the test body. The whole name also becomes
    // part of the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    const char* value;
    bool ok;
    int64_t expected; // the target afterwards
};

class ScriptReaderScalarTest : public ::testing::TestWithParam<SScalarCase> {};

// Each case reads "v = <value>" with the typed read its name says; a failed
// read leaves the sentinel 77 (ReadUnsignedShort: 0).
TEST_P(ScriptReaderScalarTest, ConvertsOrRecordsMalformed)
{
    const SScalarCase& c = GetParam();
    CReaderOn reader(std::string("v = ") + c.value);
    ASSERT_TRUE(reader->NextStatement());
    const std::string kind = c.name;
    bool ok = false;
    // Wide enough for both the negative results and 4294967295, so one expected column serves all
    // the target types.
    int64_t result = 0;
    if (kind.starts_with("int")) {
        int32_t target = 77;
        ok = reader->ReadInt(target);
        result = target;
    } else if (kind.starts_with("bool")) {
        bool target = false;
        ok = reader->ReadBool(target);
        // A bool cannot hold 77, so a failed read is turned into the sentinel here.
        result = ok ? target : 77;
    } else if (kind.starts_with("digit")) {
        uint8_t target = 77;
        ok = reader->ReadDigit(target);
        result = target;
    } else if (kind.starts_with("unsigned_")) {
        uint32_t target = 77;
        ok = reader->ReadUnsigned(target);
        result = target;
    } else if (kind.starts_with("hex")) {
        uint32_t target = 77;
        ok = reader->ReadHex(target);
        result = target;
    } else if (kind.starts_with("ushort")) {
        uint16_t target = 77;
        ok = reader->ReadUnsignedShort(target);
        result = target;
    } else if (kind.starts_with("fixed")) {
        CFixedPoint target = CFixedPoint::FromThousandths(77);
        ok = reader->ReadFixedPoint(target);
        result = target.GetThousandths();
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(reader->HasNoErrors(), c.ok);
    if (!c.ok) {
        EXPECT_EQ(reader->GetErrorList().at(0).GetMessage(), "Malformed");
    }
}

// ReadInt goes by the prefix: 0x1F is 31 and 017 is octal, 15. ReadHex needs no prefix, so "ff" is
// 255. ReadUnsignedShort keeps the low 16 bits: 70000 - 65536 = 4464. Fixed points count
// thousandths, so "-0.05" is -50 and "2" is 2000, while ".5" is refused for want of a digit before
// the point.
INSTANTIATE_TEST_SUITE_P(
    Values, ScriptReaderScalarTest,
    ::testing::Values(SScalarCase{"int_decimal", "-12", true, -12}, SScalarCase{"int_hex", "0x1F", true, 31},
                      SScalarCase{"int_octal", "017", true, 15}, SScalarCase{"int_word", "abc", false, 77},
                      SScalarCase{"bool_yes", "yes", true, 1}, SScalarCase{"bool_any_case", "No", true, 0},
                      SScalarCase{"bool_number", "1", false, 77}, SScalarCase{"digit", "7", true, 7},
                      SScalarCase{"unsigned_max", "4294967295", true, 4294967295},
                      SScalarCase{"unsigned_word", "x", false, 77}, SScalarCase{"hex", "ff", true, 255},
                      SScalarCase{"ushort_wraps", "70000", true, 4464}, SScalarCase{"ushort_word", "x", false, 0},
                      SScalarCase{"fixed_text", "-0.05", true, -50}, SScalarCase{"fixed_int", "2", true, 2000},
                      SScalarCase{"fixed_no_integer_part", ".5", false, 77}),
    [](const ::testing::TestParamInfo<SScalarCase>& info) { return std::string(info.param.name); });

TEST(ScriptReaderTest, ReadStringRefusesLineBreaksUnlessAllowed)
{
    CReaderOn reader("a = \"two\nlines\" b = \"two\nlines\" c = \"one line\"");
    std::string text = "old";
    ASSERT_TRUE(reader->NextStatement());
    // Unlike a failed ReadInt, a refused string does not keep the old target: a fixed placeholder
    // text replaces it.
    EXPECT_FALSE(reader->ReadString(text));
    EXPECT_EQ(text, "Unreadable String");
    EXPECT_EQ(reader->GetErrorList().at(0).GetMessage(), "Malformed");

    ASSERT_TRUE(reader->NextStatement());
    EXPECT_TRUE(reader->ReadString(text, true));
    EXPECT_EQ(text, "two\nlines");

    ASSERT_TRUE(reader->NextStatement());
    EXPECT_TRUE(reader->ReadString(text));
    EXPECT_EQ(text, "one line");
    // The two good reads added nothing; the one error is from the first statement.
    EXPECT_EQ(reader->GetErrorList().size(), 1u);
}

TEST(ScriptReaderTest, SkipBlockConsumesNestedBlocksAndBareValues)
{
    for (const char* text : {"c = { 1 2 3 } d = 4", "c = { a = { b = { } } 1 } d = 4", "c = 9 d = 4"}) {
        SCOPED_TRACE(text);
        CReaderOn reader(text);
        ASSERT_TRUE(reader->NextStatement());
        // ReportUnexpected records the key and also passes over the value. For "{" that means
        // everything up to the matching "}", nested blocks included; for the bare 9 it must not
        // swallow the "d" that follows.
        reader->ReportUnexpected();
        ASSERT_TRUE(reader->NextStatement());
        EXPECT_STREQ(reader->GetKey().GetText(), "d");
        EXPECT_EQ(reader->GetErrors(), "Unexpected token: c, near line: 1\n");
    }
}

TEST(ScriptReaderTest, ValueListsReadToTheirBlocksEnd)
{
    const struct
    {
        const char* text;
        std::vector<uint16_t> shorts;
        std::vector<float> floats;
        // The errors are the same for both list types, since the refusal concerns the token and
        // not the number type.
        const char* errors;
    } cases[] = {
        {"l = { 1 2 3 } d = 4", {1, 2, 3}, {1, 2, 3}, ""},
        {"l = { } d = 4", {}, {}, ""},
        // A nested block is refused and passed over; the list goes on.
        {"l = { 1 { 5 6 } 2 } d = 4", {1, 2}, {1, 2}, "Malformed token: {, near line: 1\n"},
        // The end of input ends the list quietly.
        {"l = { 7 8", {7, 8}, {7, 8}, ""},
        {"l = 3 d = 4", {}, {}, "Malformed token: 3, near line: 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A list can be read once per reader, so each text gets a fresh reader for the shorts and
        // another for the floats.
        for (const bool floats : {false, true}) {
            CReaderOn reader(c.text);
            ASSERT_TRUE(reader->NextStatement());
            std::vector<uint16_t> shorts;
            std::vector<float> values;
            if (floats)
                reader->ReadFloatList(values);
            else
                reader->ReadUnsignedShortList(shorts);
            if (floats)
                EXPECT_EQ(values, c.floats);
            else
                EXPECT_EQ(shorts, c.shorts);
            EXPECT_EQ(reader->GetErrors(), c.errors);
            // The list cut off by the end of input has no statement after it. In the other cases
            // "d" must come next, which shows that the list's "}" was consumed.
            if (std::string(c.text).find("d = 4") != std::string::npos) {
                ASSERT_TRUE(reader->NextStatement());
                EXPECT_STREQ(reader->GetKey().GetText(), "d");
            }
        }
    }
    CReaderOn names("l = { \"a b\" c 12 } d = 4");
    ASSERT_TRUE(names->NextStatement());
    // The entry already there shows that the read appends instead of replacing. Names may be
    // quoted or bare, and the number 12 is taken as its text.
    std::vector<std::string> texts = {"kept"};
    names->ReadStringVector(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", "a b", "c", "12"}));
}

TEST(ScriptReaderTest, BlockWithoutEqualsIsSkippedWhole)
{
    // c { ... } has no "=": the block must still be skipped as the value of c,
    // not read as statements of the enclosing block.
    CReaderOn reader("c { x = 1 y = { 2 } } d = 4");
    // False only says that the "=" is missing. The "{" is still loaded as the value, and from it
    // ReportUnexpected knows that there is a block to skip, including the nested "{ 2 }".
    EXPECT_FALSE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "c");
    EXPECT_EQ(reader->GetValue().GetId(), TOKEN_OPEN_BRACE);
    reader->ReportUnexpected();
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "d");
}

TEST(ScriptReaderTest, LoneKeyLeavesTheBlockEnd)
{
    CReaderOn reader("b }");
    EXPECT_FALSE(reader->NextStatement());
    reader->ReportUnexpected();
    // The "}" was looked at as the value of "b" but must still be there afterwards. If
    // ReportUnexpected used it up, the enclosing block would run on into whatever follows.
    EXPECT_EQ(reader->PeekToken().GetId(), TOKEN_CLOSE_BRACE);
}

TEST(ScriptReaderTest, BlockStatementsEndAtTheBlockEndOrTheInputEnd)
{
    CReaderOn reader("a = 1 b } c = 2 d");
    // NextBlockStatement answers whether the block goes on, not whether an "=" was found. So it is
    // true for the lone "b" and "d" below, where NextStatement would be false, and a loop over a
    // block can end on false alone.
    ASSERT_TRUE(reader->NextBlockStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "a");
    EXPECT_STREQ(reader->GetValue().GetText(), "1");
    // A lone key: its value is the block's end, which is left to end the block.
    ASSERT_TRUE(reader->NextBlockStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "b");
    EXPECT_EQ(reader->GetValue().GetId(), TOKEN_CLOSE_BRACE);
    EXPECT_FALSE(reader->NextBlockStatement()); // consumes the "}"
    EXPECT_STREQ(reader->PeekToken().GetText(), "c");
    // With the "}" consumed, reading goes on in the text after the block.
    ASSERT_TRUE(reader->NextBlockStatement());
    EXPECT_STREQ(reader->GetValue().GetText(), "2");
    // A lone key at the end of input, then the end itself.
    ASSERT_TRUE(reader->NextBlockStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "d");
    EXPECT_EQ(reader->GetValue().GetId(), TOKEN_END_OF_INPUT);
    EXPECT_FALSE(reader->NextBlockStatement());
    EXPECT_EQ(reader->GetSource().GetToken().GetId(), TOKEN_END_OF_INPUT);
    // Asking again past the end stays false and records no error, so a loop may do so without
    // harm.
    EXPECT_FALSE(reader->NextBlockStatement());
    EXPECT_TRUE(reader->HasNoErrors());
}

TEST(ScriptReaderTest, ReadsIdBlocksInEitherOrder)
{
    struct SCase
    {
        const char* text;
        CId expected;
    };
    // CId takes the type first, so "id = 5 type = 47" is CId(47, 5). A block without a type gives
    // type 0, "idtype" works like "type", and "machineid" is accepted without changing the result.
    // Ids use the full unsigned 32 bits.
    for (const SCase& c : {SCase{"i = { id = 5 type = 47 } next = 1", CId(47, 5)},
                           SCase{"i = { type = 47 id = 5 } next = 1", CId(47, 5)},
                           SCase{"i = { id = 5 } next = 1", CId(0, 5)},
                           SCase{"i = { idtype = 3 id = 4294967295 } next = 1", CId(3, 4294967295u)},
                           SCase{"i = { id = 5 type = 47 machineid = 2 } next = 1", CId(47, 5)}}) {
        SCOPED_TRACE(c.text);
        CReaderOn reader(c.text);
        ASSERT_TRUE(reader->NextStatement());
        EXPECT_EQ(reader->ReadId(), c.expected);
        EXPECT_TRUE(reader->HasNoErrors()) << reader->GetErrors();
        ASSERT_TRUE(reader->NextStatement());
        EXPECT_STREQ(reader->GetKey().GetText(), "next");
    }
}

TEST(ScriptReaderTest, IdBlockWithStrangeContentIsReadToItsEnd)
{
    CReaderOn reader("i = { id = 5 colour = { 1 } type = 2 } next = 1");
    ASSERT_TRUE(reader->NextStatement());
    // The unknown key costs one error and its block is passed over whole. The "type = 2" behind it
    // still counts, hence CId(2, 5) and not type 0.
    EXPECT_EQ(reader->ReadId(), CId(2, 5));
    EXPECT_EQ(reader->GetErrors(), "Malformed token: colour, near line: 1\n");
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "next");
}

TEST(ScriptReaderTest, ReadsPointsAndVectors)
{
    CReaderOn reader("p = { x = 1 y = -2 } f = { x = 1.5 y = -0.25 } v = { 1 2.5 -3 } w = { 1 2 3 4 } next = 1");
    CPoint point;
    float x = 0, y = 0;
    std::array<float, 3> v3{};
    std::array<float, 4> v4{};
    ASSERT_TRUE(reader->NextStatement());
    // Each structured read starts at the "{" loaded as the value and consumes the closing "}", so
    // the next NextStatement finds the following key.
    reader->ReadPoint(point);
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadFloatPoint(x, y);
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadVector3(v3);
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadVector4(v4);
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "next");

    EXPECT_EQ(point, CPoint(1, -2));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -0.25f);
    EXPECT_EQ(v3, (std::array<float, 3>{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(v4, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(reader->HasNoErrors()) << reader->GetErrors();
}

TEST(ScriptReaderTest, StructuredReadRecordsWrongTokensAndGoesOn)
{
    CReaderOn reader("p = { x = 1 z = 2 } q = 3");
    CPoint point(9, 9);
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadPoint(point);
    // Coordinates go by position. The "z" where "y" is expected is recorded, but its value 2 is
    // still stored as the second coordinate.
    EXPECT_EQ(point, CPoint(1, 2));
    EXPECT_EQ(reader->GetErrors(), "Malformed token: z, near line: 1\n");
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "q");
}

TEST(ScriptReaderTest, StructuredReadOfANonBlockReadsNothingFurther)
{
    CReaderOn reader("p = 5 x = 1");
    CPoint point(9, 9);
    ASSERT_TRUE(reader->NextStatement());
    // With no "{" as the value, the read must stop at once. Otherwise "x = 1" would be taken for
    // the first coordinate, though it is the next statement.
    reader->ReadPoint(point);
    EXPECT_EQ(point, CPoint(9, 9));
    EXPECT_EQ(reader->GetErrors(), "Malformed token: 5, near line: 1\n");
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "x");
}

TEST(ScriptReaderTest, StructuredReadStopsQuietlyAtEndOfInput)
{
    CReaderOn reader("v = { 1 2");
    std::array<float, 3> v3{};
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadVector3(v3);
    // Elements are stored as they arrive, so the third keeps the 0 it started with.
    EXPECT_EQ(v3, (std::array<float, 3>{1, 2, 0}));
    EXPECT_TRUE(reader->HasNoErrors());
}

TEST(ScriptReaderTest, FloatsFromBinaryAreMalformedInFloatPointsButStillRead)
{
    const std::string bytes = WriteBinary([](CScriptWriter& writer) { writer.WriteFloatPoint(KEYWORD_SIZE, 1.5f, -2.75f); });
    CReaderOn reader(bytes, true);
    float x = 0, y = 0;
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadFloatPoint(x, y);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.75f);
    // One error per coordinate, although both values arrive exactly.
    EXPECT_EQ(reader->GetErrorList().size(), 2u);
}

TEST(ScriptReaderTest, FixedPointFromBinaryIsTheRawValue)
{
    const std::string bytes = WriteBinary([](CScriptWriter& writer) {
        writer.WriteFixedPoint(KEYWORD_VALUE, CFixedPoint::FromThousandths(-500));
        writer.WriteFixedPoint(KEYWORD_VALUE, CFixedPoint::FromThousandths(2147483647));
    });
    // The binary form stores the thousandths themselves. An integer in text is multiplied by 1000
    // ("2" becomes 2000); doing that here would turn -500 into -500000 and overflow on 2147483647.
    CReaderOn reader(bytes, true);
    for (int32_t expected : {-500, 2147483647}) {
        CFixedPoint value;
        ASSERT_TRUE(reader->NextStatement());
        EXPECT_TRUE(reader->ReadFixedPoint(value));
        EXPECT_EQ(value.GetThousandths(), expected);
    }
}

// Overrides nothing, so the base class's own answers apply and no key leads to an object.
class CKnowsNothing : public CScriptObjectFactory {};

TEST(ScriptReaderTest, ReadObjectWithUnknownKeySkipsTheValue)
{
    CReaderOn reader("thing = { a = 1 b = { 2 } } next = 1");
    CKnowsNothing factory;
    // ReadObject fetches the statement itself, so no NextStatement comes before it. For an unknown
    // key it answers null after recording the key and skipping the whole block.
    EXPECT_EQ(reader->ReadObject(factory), nullptr);
    EXPECT_EQ(reader->GetErrors(), "Unexpected token: thing, near line: 1\n");
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_STREQ(reader->GetKey().GetText(), "next");
    EXPECT_EQ(reader->ReadObject(factory), nullptr); // end of input
}

// Makes test data that runs 3, 10, 17 and so on, modulo 256. As 7 is odd, all 256 byte values
// occur before the pattern repeats, and parts of 190 bytes do not line up with it, so a lost or
// swapped part shows.
std::vector<uint8_t> Bytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(ScriptReaderTest, LongStringRoundTripsThroughBothForms)
{
    // 190 bytes are the most one Base64 part of either form holds; the text
    // parts are quoted, so that "=" and digits stay inside them.
    for (const bool binary : {true, false}) {
        // The sizes lie around the limit of one part: 190 still fits, 191 needs a second one. 450
        // needs at least three (190 + 190 + 70), and 0 checks the empty string.
        for (size_t size : {0u, 1u, 189u, 190u, 191u, 450u, 600u, 4000u}) {
            SCOPED_TRACE(std::to_string(size) + (binary ? " binary" : " text"));
            const CByteBuffer data(Bytes(size));
            const auto write = [&](CScriptWriter& writer) {
                writer.WriteLongString(KEYWORD_DATA, data);
                // A second statement after the long string, to show below that the read ended at
                // the right place.
                writer.WriteInt(KEYWORD_X, 1);
            };
            CReaderOn reader(WriteForm(binary, write), binary);
            CByteBuffer read;
            // One byte put in beforehand shows that ReadLongString appends. That is why the size
            // below is one more and the comparison starts at the second byte.
            read.AppendByte('!');
            ASSERT_TRUE(reader->NextStatement());
            reader->ReadLongString(read);
            EXPECT_TRUE(reader->HasNoErrors()) << reader->GetErrors();
            ASSERT_EQ(read.GetSize(), static_cast<int>(size) + 1);
            EXPECT_EQ(std::vector<uint8_t>(read.GetBytes().begin() + 1, read.GetBytes().end()), data.GetBytes());
            ASSERT_TRUE(reader->NextStatement());
            EXPECT_EQ(reader->GetKey().GetId(), KEYWORD_X);
        }
    }
}

TEST(ScriptReaderTest, LongStringThatIsNotBase64AppendsNothing)
{
    // "QUJD" is valid by itself, but with the lone "Q" the joined text has five characters, which
    // is no whole Base64 text. "*" is outside the alphabet, and a nested block is not allowed. In
    // the first case nothing of the good part may reach the target.
    for (const char* text : {"d = { \"QUJD\" \"Q\" } n = 1", "d = { \"QU*D\" } n = 1", "d = { \"QU\" { \"JD\" } } n = 1"}) {
        SCOPED_TRACE(text);
        CReaderOn reader(text);
        CByteBuffer read;
        ASSERT_TRUE(reader->NextStatement());
        reader->ReadLongString(read);
        EXPECT_EQ(read.GetSize(), 0);
        EXPECT_EQ(reader->GetErrorList().size(), 1u);
        EXPECT_EQ(reader->GetErrorList().at(0).GetMessage(), "Malformed");
        ASSERT_TRUE(reader->NextStatement());
        EXPECT_STREQ(reader->GetKey().GetText(), "n");
    }
}

TEST(ScriptReaderTest, LongStringAboveTheCapIsRefused)
{
    // A stream of string records whose joined text passes the cap by one part.
    const std::string part(CScriptWriter::LongStringPartLength, 'A');
    // A binary string is its token code, its length in two bytes and then its characters.
    std::string record = Code(TOKEN_STRING) + Code(static_cast<uint16_t>(part.size())) + part;
    // The division rounds down, so one more part always passes the cap. With a cap of 1000 and
    // parts of 300 it would be 3 + 1 = 4 parts, 1200 characters.
    const size_t parts = CScriptReader::MaxLongStringLength / part.size() + 1;
    std::string bytes = Code(KEYWORD_DATA) + Code(TOKEN_EQUALS) + Code(TOKEN_OPEN_BRACE);
    bytes.reserve(bytes.size() + parts * record.size() + 16);
    for (size_t i = 0; i < parts; ++i)
        bytes += record;
    // After the block comes a small complete statement, an integer of four zero bytes, which must
    // be found although the long string was refused.
    bytes += Code(TOKEN_CLOSE_BRACE) + Code(KEYWORD_X) + Code(TOKEN_EQUALS) + Code(TOKEN_INTEGER) + std::string(4, '\0');

    CReaderOn reader(bytes, true);
    // The reader works on its own copy, so this large one can go before the read.
    bytes = std::string();
    CByteBuffer read;
    ASSERT_TRUE(reader->NextStatement());
    reader->ReadLongString(read);
    EXPECT_EQ(read.GetSize(), 0);
    ASSERT_EQ(reader->GetErrorList().size(), 1u);
    EXPECT_EQ(reader->GetErrorList()[0].GetMessage(), "Malformed");
    ASSERT_TRUE(reader->NextStatement());
    EXPECT_EQ(reader->GetKey().GetId(), KEYWORD_X);
}

// In the binary form the "=" and the value after a key are read together;
// a key without "=", or with nothing after it, reads as in the text form.
TEST(ScriptReaderTest, BinaryStatementsReadAsTextOnes)
{
    struct SCase
    {
        std::string text;
        // The same statements as the text, given token by token, so that the binary bytes do not
        // depend on CScriptWriter.
        std::vector<CToken> tokens;
    };
    const CToken key(KEYWORD_X, "x");
    const CToken equals(TOKEN_EQUALS, "=");
    const SCase cases[] = {
        {"x = 5 x = yes", {key, equals, CToken(5), key, equals, CToken(KEYWORD_YES, "yes")}},
        {"x = { 1 } x = 2", {key, equals, CToken(TOKEN_OPEN_BRACE, "{"), CToken(1), CToken(TOKEN_CLOSE_BRACE, "}"), key, equals, CToken(2)}},
        {"x 5 x = \"s\"", {key, CToken(5), key, equals, CToken("s")}},
        {"x }", {key, CToken(TOKEN_CLOSE_BRACE, "}")}},
        {"x =", {key, equals}},
    };
    for (const SCase& c : cases) {
        CByteBuffer bytes;
        {
            CMemoryFile file(&bytes, true, FILE_KIND_BINARY);
            for (const CToken& token : c.tokens)
                WriteBinaryToken(file, token);
        }
        CReaderOn text(c.text);
        CReaderOn binary(ToString(bytes), true);
        // Three rounds go past the last statement in these cases, so the behaviour at the end of
        // input is compared as well.
        for (int statement = 0; statement < 3; ++statement) {
            // The text reader sets the expectation: the binary one must agree on the answer, the
            // key, the value and the token that comes next.
            const bool read = text->NextStatement();
            EXPECT_EQ(binary->NextStatement(), read) << c.text << " " << statement;
            EXPECT_EQ(binary->GetKey().GetId(), text->GetKey().GetId()) << c.text << " " << statement;
            EXPECT_STREQ(binary->GetValue().GetText(), text->GetValue().GetText()) << c.text << " " << statement;
            EXPECT_EQ(binary->PeekToken().GetId(), text->PeekToken().GetId()) << c.text << " " << statement;
            // Both readers have to step over a block, or the next round would take its contents
            // for statements: after "x = { 1 }" it must find "x = 2".
            if (text->GetValue().Is(TOKEN_OPEN_BRACE)) {
                text->SkipBlock();
                binary->SkipBlock();
            }
        }
        EXPECT_TRUE(binary->HasNoErrors()) << c.text;
    }
}

TEST(ScriptReaderTest, DamagedBinaryStreamBecomesAnErrorAndEndsTheRead)
{
    // A string record claiming 300 bytes: more than a token holds.
    const std::string bytes = Code(KEYWORD_NAME) + Code(TOKEN_EQUALS) + Code(TOKEN_STRING) + Code(300) +
                              std::string(300, 'x') + Code(KEYWORD_X) + Code(TOKEN_EQUALS);
    CReaderOn reader(bytes, true);
    // The value is refused: the statement ends at the "=", which stands in
    // for the missing value.
    EXPECT_TRUE(reader->NextStatement());
    EXPECT_EQ(reader->GetValue().GetId(), TOKEN_EQUALS);
    ASSERT_EQ(reader->GetErrorList().size(), 1u);
    EXPECT_EQ(reader->GetErrorList()[0].GetMessage(), "Malformed");
    EXPECT_FALSE(reader->GetErrorList()[0].GetToken().empty());
    // The damage ends the input for good: the "x =" behind the bad record is not read, even though
    // its bytes are well formed.
    EXPECT_FALSE(reader->NextStatement());
    EXPECT_EQ(reader->PeekToken().GetId(), TOKEN_END_OF_INPUT);
    EXPECT_EQ(reader->GetErrorList().size(), 1u); // recorded once until cleared
}

TEST(ScriptReaderTest, NamesTheReaderAndTheFile)
{
    CReaderOn reader("a = 1");
    // The name is the one CReaderOn hands to the reader, and it is separate from the file name.
    EXPECT_EQ(reader->GetName(), "test");
    EXPECT_EQ(reader->GetFileName(), ""); // memory files have no name
    // Lines count from 1, even before the first statement is read.
    EXPECT_EQ(reader->GetLine(), 1);
}

} // namespace
