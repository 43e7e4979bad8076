/*
 * Checks the binary token form from both sides: tokens encoded to exact bytes, and bytes decoded
 * to the expected tokens. Most cases push tokens or handmade bytes through Encode, wrap them in an
 * SBinaryInput and compare what ReadAll collects, then ask the source for its input error, since
 * end of input and damage both just stop the reading. A record begins with a two-byte code, low
 * byte first, and its payload, if it has one, follows. The keyword table is shared by the whole
 * process, so the fixture rebuilds it around each test to keep the ids predictable.
 */
#include "engine/script/binarytoken.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/tests/blockreadfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// What a test expects of one token: its id and its text. Both count, because different ids can
// share a text: a boolean true and the keyword yes both read as "yes", with ids 14 and 501.
struct SToken
{
    int32_t id;
    std::string text;

    bool operator==(const SToken&) const = default;
};

// Lets a failed comparison print the tokens readably, as in {12, "5"}.
std::ostream& operator<<(std::ostream& out, const SToken& token)
{
    return out << "{" << token.id << ", \"" << token.text << "\"}";
}

// A binary source over a memory file holding `bytes`, which it reads where it
// lies when the stream is large, or over a file that it reads in blocks; the
// buffer outlives the file.
struct SBinaryInput
{
    // The buffer is filled before the source is made, because the file inside the source keeps a
    // pointer to it. The first branch is converted to the base pointer explicitly, since the two
    // branches of the conditional would otherwise have unrelated types.
    explicit SBinaryInput(Bytes bytes, bool inBlocks = false)
        : buffer(std::make_unique<CByteBuffer>(std::move(bytes))),
          source(inBlocks ? std::unique_ptr<CFile>(std::make_unique<scripttest::CBlockReadFile>(buffer.get(), FILE_KIND_BINARY))
                          : std::make_unique<CMemoryFile>(buffer.get(), false, FILE_KIND_BINARY))
    {
    }

    // Must stay declared before the source: members are built in this order and destroyed in
    // reverse, so the source and its file go first.
    std::unique_ptr<CByteBuffer> buffer;
    CBinaryTokenSource source;
};

// Copies id and text of each token before the next read replaces it. It stops alike at a plain end
// and at damage, so a caller that cares which it was must ask GetInputError.
std::vector<SToken> ReadAll(CTokenSource& source)
{
    std::vector<SToken> tokens;
    while (source.ReadToken())
        tokens.push_back({source.GetToken().GetId(), source.GetToken().GetText()});
    return tokens;
}

Bytes Encode(const std::vector<CToken>& tokens)
{
    Bytes bytes;
    for (const CToken& token : tokens)
    {
        // Large enough for any single record; only the first `size` bytes are filled and copied.
        // Layout tokens give size 0 and so add nothing.
        char record[MAX_BINARY_RECORD_SIZE];
        const int32_t size = EncodeBinaryToken(token, record);
        bytes.insert(bytes.end(), record, record + size);
    }
    return bytes;
}

class BinaryTokenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Words registered by an earlier test would shift the ids handed out next, so the table is
        // emptied before the fixed keywords are entered again.
        ClearKeywords();
        CTokenSource::InitKeywords();
    }
    void TearDown() override { ClearKeywords(); }
};

TEST_F(BinaryTokenTest, BlockIsWrittenWithoutLayout)
{
    const int32_t key = KEYWORD_KEY;
    const int32_t a = GetKeywordId("a");
    // The first word registered after the fixed keywords gets this id. Adding a fixed keyword may
    // move it, and this line then fails before the byte comparison can confuse anyone.
    ASSERT_EQ(a, 1402);
    const Bytes bytes = Encode({
        CToken(key, "key"), CToken(TOKEN_EQUALS, "="), CToken(TOKEN_OPEN_BRACE, "{"),
        CToken(TOKEN_LINE_BREAK, "\n"), CToken(TOKEN_INDENT, "    "),
        CToken(a, "a"), CToken(TOKEN_EQUALS, "="), CToken(5), CToken(TOKEN_LINE_BREAK, "\n"),
        CToken(TOKEN_CLOSE_BRACE, "}"), CToken(TOKEN_SPACE, " "),
    });
    // The registered word goes as its text (a word record): its id is this
    // process's own.
    const Bytes expected = {0xE5, 0x00, 1, 0, 3, 0, 10, 0, 1, 0, 'a', 1, 0, 12, 0, 5, 0, 0, 0, 4, 0};
    EXPECT_EQ(bytes, expected);

    // Reading back gives the same tokens less the line breaks, indent and blank. The word "a" gets
    // its old id again because the table has not changed in between.
    SBinaryInput input(bytes);
    const std::vector<SToken> tokens = {{key, "key"}, {1, "="}, {3, "{"}, {a, "a"}, {1, "="}, {12, "5"}, {4, "}"}};
    EXPECT_EQ(ReadAll(input.source), tokens);
    EXPECT_TRUE(input.source.IsBinary());
    EXPECT_TRUE(input.source.GetInputError().empty());
}

// The token read need not equal the one written: an unsigned value has its own code, 20, but comes
// back with the integer id 12, and a keyword comes back in its registered spelling, "id" for "ID".
TEST_F(BinaryTokenTest, ValuesRoundTrip)
{
    struct SCase
    {
        const char* name;
        CToken written;
        // The exact record, low byte first: -500 is 0xFFFFFE0C and so goes as 0C FE FF FF after
        // its code.
        Bytes bytes;
        SToken read;
    };
    const SCase cases[] = {
        {"int", CToken(-2), {12, 0, 0xFE, 0xFF, 0xFF, 0xFF}, {12, "-2"}},
        {"unsigned max", CToken(4294967295u), {20, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {12, "4294967295"}},
        {"float", CToken(1.5f), {13, 0, 0x00, 0x00, 0xC0, 0x3F}, {13, "1.5"}},
        {"negative float", CToken(-2.75f), {13, 0, 0x00, 0x00, 0x30, 0xC0}, {13, "-2.75"}},
        {"tiny float", CToken(0.0005f), {13, 0, 0, 0, 0, 0}, {13, "0"}},
        {"yes", CToken(true), {14, 0, 1}, {14, "yes"}},
        {"no", CToken(false), {14, 0, 0}, {14, "no"}},
        {"string", CToken("Roma"), {15, 0, 4, 0, 'R', 'o', 'm', 'a'}, {15, "Roma"}},
        {"empty string", CToken(""), {15, 0, 0, 0}, {15, ""}},
        {"keyword yes as a value", CToken(KEYWORD_YES, "yes"), {0xF5, 0x01}, {501, "yes"}},
        {"keyword id", CToken(KEYWORD_ID, "ID"), {11, 0}, {11, "id"}},
        {"fixed point as thousandths", CToken(-500), {12, 0, 0x0C, 0xFE, 0xFF, 0xFF}, {12, "-500"}},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Encode({c.written}), c.bytes) << c.name;
        SBinaryInput input(c.bytes);
        EXPECT_EQ(ReadAll(input.source), std::vector<SToken>{c.read}) << c.name;
    }
}

// The further decimals are cut off, not rounded: 1.234567 gives 1.234, where rounding would give
// 1.235. For the same reason 0.0005 is stored as 0 in the cases above.
TEST_F(BinaryTokenTest, FloatsKeepThreeDecimals)
{
    SBinaryInput input(Encode({CToken(1.234567f)}));
    ASSERT_TRUE(input.source.ReadToken());
    float value = 0;
    ASSERT_TRUE(input.source.GetToken().ToFloat(value));
    EXPECT_FLOAT_EQ(value, 1.234f);
}

// 255 characters is the longest string a record may hold. The "=" after it shows that the reader
// stops exactly at the string's end.
TEST_F(BinaryTokenTest, LongestStringFillsTheToken)
{
    const std::string text(255, 's');
    SBinaryInput input(Encode({CToken(text), CToken(TOKEN_EQUALS, "=")}));
    const std::vector<SToken> expected = {{15, text}, {1, "="}};
    EXPECT_EQ(ReadAll(input.source), expected);
}

// No bytes at all is a normal end: peeking gives the end-of-input token and no error is set.
TEST_F(BinaryTokenTest, EmptyStreamEndsAtOnce)
{
    SBinaryInput input({});
    EXPECT_FALSE(input.source.ReadToken());
    EXPECT_EQ(input.source.Peek().GetId(), TOKEN_END_OF_INPUT);
    EXPECT_TRUE(input.source.GetInputError().empty());
}

// A stream that merely stops early is not treated as damage. A string keeps the characters that
// did arrive, so a length of 5 with two bytes left gives "ab".
TEST_F(BinaryTokenTest, TruncatedStreams)
{
    // Half a code ends the input; a payload cut short gives a last token of value 0.
    const std::pair<Bytes, std::vector<SToken>> cases[] = {
        {{1, 0, 3}, {{1, "="}}},
        {{12, 0, 5, 0}, {{12, "0"}}},
        {{20, 0, 1}, {{12, "0"}}},
        {{13, 0}, {{13, "0"}}},
        {{14, 0}, {{14, "no"}}},
        {{15, 0, 9}, {{15, ""}}},
        {{15, 0, 5, 0, 'a', 'b'}, {{15, "ab"}}},
    };
    for (const auto& [bytes, tokens] : cases)
    {
        SBinaryInput input(bytes);
        EXPECT_EQ(ReadAll(input.source), tokens);
        // The end is lasting: a further read fails again and delivers nothing twice.
        EXPECT_FALSE(input.source.ReadToken());
        EXPECT_TRUE(input.source.GetInputError().empty());
    }
}

TEST_F(BinaryTokenTest, DamagedStreamsEndWithAnError)
{
    // Taken from the table rather than written as a number, so it stays the first code without a
    // word when keywords are added.
    const uint32_t unknown = static_cast<uint32_t>(GetNextFreeId());
    // A bad length is an error even when the stream is also too short for it: the length 65535 has
    // no bytes behind it, yet is reported, not read as a cut string.
    const std::pair<const char*, Bytes> cases[] = {
        {"string length above 255", {15, 0, 0x00, 0x01, 'x'}},
        {"largest string length", {15, 0, 0xFF, 0xFF}},
        {"boolean byte 2", {14, 0, 2}},
        {"boolean byte 255", {14, 0, 0xFF}},
        {"first unused code", {static_cast<uint8_t>(unknown & 0xFF), static_cast<uint8_t>(unknown >> 8)}},
        {"largest code", {0xFF, 0xFF}},
        {"code 0", {0, 0}},
        {"code 7", {7, 0}},
        {"word length above 255", {10, 0, 0x00, 0x01, 'x'}},
        {"end-of-input code", {19, 0}},
    };
    for (const auto& [name, damaged] : cases)
    {
        // A good record before the damage is delivered; nothing after it is.
        Bytes bytes = {1, 0};
        bytes.insert(bytes.end(), damaged.begin(), damaged.end());
        // Two valid brace records, which would show up in the result if the reader carried on
        // after the damage.
        bytes.insert(bytes.end(), {3, 0, 4, 0});
        SBinaryInput input(bytes);
        EXPECT_EQ(ReadAll(input.source), (std::vector<SToken>{{1, "="}})) << name;
        EXPECT_FALSE(input.source.GetInputError().empty()) << name;
        EXPECT_FALSE(input.source.ReadToken()) << name;
        EXPECT_EQ(input.source.Peek().GetId(), TOKEN_END_OF_INPUT) << name;
    }
}

// The codes are put together by hand because Encode would send a registered word as its text. A
// reader in the same process still accepts the bare id and supplies the word, cut to 255
// characters for the 300 long one.
TEST_F(BinaryTokenTest, RegisteredWordsAreValidCodes)
{
    // Short and long texts, and one that its token cuts.
    const std::string words[] = {"Temple", std::string(40, 'L'), std::string(300, 'C')};
    for (const std::string& word : words)
    {
        const int32_t id = GetKeywordId(word);
        SBinaryInput input({static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 1, 0});
        const std::vector<SToken> expected = {{id, word.substr(0, 255)}, {1, "="}};
        EXPECT_EQ(ReadAll(input.source), expected) << word.size();
        EXPECT_TRUE(input.source.GetInputError().empty());
    }
}

TEST_F(BinaryTokenTest, IntegersOfEveryWidth)
{
    std::vector<CToken> tokens;
    std::vector<SToken> expected;
    // The counter is 64 bits wide because it reaches 10000000000 before the loop ends. The largest
    // value tried, 2000000003, still fits the 32-bit token.
    for (int64_t power = 1; power <= 1000000000; power *= 10)
        for (int64_t value : {power - 1, power, -power, 2 * power + 3})
        {
            tokens.emplace_back(static_cast<int32_t>(value));
            expected.push_back({12, std::to_string(value)});
        }
    // The one value whose negation does not fit 32 bits, so digits cannot be made by simply
    // flipping the sign.
    tokens.emplace_back(INT32_MIN);
    expected.push_back({12, "-2147483648"});
    // Above INT32_MAX, so it goes as an unsigned record; read as signed it would come out
    // negative.
    tokens.emplace_back(4000000000u);
    expected.push_back({12, "4000000000"});
    SBinaryInput input(Encode(tokens));
    EXPECT_EQ(ReadAll(input.source), expected);
}

TEST_F(BinaryTokenTest, RecordsAcrossBlockBoundaries)
{
    // More records than one read block holds, with strings of every length.
    std::vector<CToken> tokens;
    std::vector<SToken> expected;
    for (int i = 0; i < 3000; ++i)
    {
        // Lengths run from 0 to 255 and start over, so records of many sizes meet the block
        // boundaries at varying offsets. The changing letter exposes text left over from a
        // neighbouring string.
        tokens.emplace_back(std::string(static_cast<size_t>(i % 256), static_cast<char>('a' + i % 26)));
        tokens.emplace_back(i);
        // The string is second from the end, as the integer was appended after it.
        expected.push_back({15, tokens[tokens.size() - 2].GetText()});
        expected.push_back({12, std::to_string(i)});
    }
    for (const bool inBlocks : {false, true})
    {
        SBinaryInput input(Encode(tokens), inBlocks);
        EXPECT_EQ(ReadAll(input.source), expected) << inBlocks;
    }
}

// A large stream held in memory is decoded where it lies but for its last
// bytes, which are copied: whichever record those begin in, every token
// comes out as from a stream read in blocks, and a damaged record there still
// ends the input.
TEST_F(BinaryTokenTest, InPlaceDecodingEndsAnywhere)
{
    // 3000 records of 6 bytes put 18000 bytes in front of the mixed records under test.
    std::vector<CToken> tokens(3000, CToken(1234567));
    const std::vector<CToken> last = {CToken(KEYWORD_CAPITAL, "capital"), CToken(TOKEN_EQUALS, "="),
                                      CToken(std::string(40, 'x')), CToken(-5), CToken(true), CToken(1.5f)};
    tokens.insert(tokens.end(), last.begin(), last.end());
    // The last six records take 2 + 2 + 44 + 6 + 3 + 6 = 63 bytes. Cutting up to 60 ends the
    // stream at nearly every place among them, down to the first byte of "=".
    for (size_t cut = 0; cut <= 60; ++cut)
    {
        Bytes bytes = Encode(tokens);
        bytes.resize(bytes.size() - cut);
        SBinaryInput fromBlocks(bytes, true);
        SBinaryInput inPlace(bytes);
        // The block reader serves as the reference, so no expected list has to be worked out for
        // each cut.
        EXPECT_EQ(ReadAll(inPlace.source), ReadAll(fromBlocks.source)) << cut;
        EXPECT_EQ(inPlace.source.GetInputError(), fromBlocks.source.GetInputError()) << cut;
    }
}

TEST_F(BinaryTokenTest, WriterWritesOneRecordPerToken)
{
    CByteBuffer buffer;
    {
        // The inner scope destroys the file before its buffer is compared.
        CMemoryFile file(&buffer, true, FILE_KIND_BINARY);
        WriteBinaryToken(file, CToken(KEYWORD_CAPITAL, "capital"));
        WriteBinaryToken(file, CToken(TOKEN_INDENT, "    "));
        WriteBinaryToken(file, CToken(7));
    }
    EXPECT_EQ(buffer.GetBytes(), (Bytes{0xF8, 0x01, 12, 0, 7, 0, 0, 0}));
}

// A code has two bytes, so 70000 cannot be one and the token goes as a word record: 2 bytes of
// code, 2 of length and 3 of text make 7.
TEST_F(BinaryTokenTest, NegativeIdsAreRefusedByTheWriterAndLargeOnesGoAsTheirWords)
{
    char record[MAX_BINARY_RECORD_SIZE];
    EXPECT_THROW(EncodeBinaryToken(CToken(-1, "negative"), record), CFileException);
    ASSERT_EQ(EncodeBinaryToken(CToken(70000, "big"), record), 7);
    EXPECT_EQ(Bytes(record, record + 7), (Bytes{10, 0, 3, 0, 'b', 'i', 'g'}));
}

TEST_F(BinaryTokenTest, ARegisteredWordReadsBackByTheIdTheReadingProcessGivesIt)
{
    // The writing process registered the words in one order, the reading
    // process (its keywords built afresh) in another, and never "Quernstone".
    const int32_t written = GetKeywordId("Temple");
    // Registered only on the writing side. The reader finds no such word and delivers a plain
    // string instead of registering it or failing.
    const int32_t unknown = GetKeywordId("Quernstone");
    const Bytes bytes = Encode({CToken(KEYWORD_TYPE, "type"), CToken(TOKEN_EQUALS, "="), CToken(written, "Temple"),
                                CToken(unknown, "Quernstone"), CToken(TOKEN_WORD, "yes")});
    // The bytes are already encoded, so from here on the table is that of the reading process.
    ClearKeywords();
    CTokenSource::InitKeywords();
    GetKeywordId("Granary");
    const int32_t read = GetKeywordId("Temple");
    // With equal ids the test would pass even if the raw id were sent. Registering "Granary" first
    // is what moves "Temple" along.
    ASSERT_NE(read, written);
    SBinaryInput input(bytes);
    // The last word was written as TOKEN_WORD but comes back as the keyword yes, because the
    // reader looks the text up in its own table.
    const std::vector<SToken> expected = {
        {KEYWORD_TYPE, "type"}, {1, "="}, {read, "Temple"}, {TOKEN_STRING, "Quernstone"}, {KEYWORD_YES, "yes"}};
    EXPECT_EQ(ReadAll(input.source), expected);
    EXPECT_TRUE(input.source.GetInputError().empty());
}
} // namespace
