/*
 * Exercises reading and writing of CPersistent objects through CScriptReader and CScriptWriter, in
 * text and binary form. The reader hands each key to the object's HandleToken, which pulls the
 * value from the same reader; unknown keys go on to the base class. Errors gather while a block is
 * read and are logged at its end, and OnReadEnd runs only for a block that ended without any. The
 * fixtures count these calls, and a CLogCapture created before the read holds the log lines. Later
 * tests cover files on disk, object factories, damaged binary input and the nesting limit.
 */
#include "engine/platform/bytebuffer.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/point.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/binarytoken.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platformtest::CLogCapture;
using scripttest::MakeReader;

// A child object: x and an optional name.
class CProvince : public CPersistent
{
public:
    // An empty name is left out, so an unnamed object writes x alone, and reading that back leaves
    // m_name as it was.
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteInt(KEYWORD_X, m_x);
        if (!m_name.empty())
            writer.WriteString(KEYWORD_NAME, m_name);
    }

    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        // Counted before the switch, so unknown keys and values that fail to parse count too.
        // Tests use this to prove that keys inside a skipped block never arrive here.
        ++m_handled;
        switch (keyId) {
        case KEYWORD_X:
            reader.ReadInt(m_x);
            break;
        case KEYWORD_NAME:
            reader.ReadString(m_name);
            break;
        default:
            // The base handler reports the key as unexpected; without this call an unknown key
            // would pass unnoticed.
            CPersistent::HandleToken(reader, keyId);
            break;
        }
    }

    // Stays 0 when the block had errors, which is how the tests tell a completed read from a
    // failed one.
    void OnReadEnd() override { ++m_readEnds; }

    int32_t m_x = 0;
    std::string m_name;
    int m_handled = 0;
    int m_readEnds = 0;
};

// An object with one statement of each kind, a nested child and a list.
class CCountry : public CPersistent
{
public:
    // The order of the statements has to match kCountryText, because the round trip compares the
    // written text with that string exactly. Reading does not depend on the order, since
    // HandleToken goes by key.
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteString(KEYWORD_NAME, m_name);
        writer.WriteFixedPoint(KEYWORD_VALUE, m_value);
        writer.WriteBool(KEYWORD_YES, m_flag);
        writer.WriteFloat(KEYWORD_SPEED, m_speed);
        writer.WriteUnsigned(KEYWORD_SCORE, m_score);
        writer.WriteKeyword(KEYWORD_OWNER, m_owner);
        writer.WriteKeyedId(KEYWORD_ID, m_id);
        writer.WritePoint(KEYWORD_POSITION, m_position);
        writer.WriteObject(KEYWORD_PROVINCE, m_province);

        writer.WriteKey(KEYWORD_PROVINCES);
        writer.BeginBlock();
        // The values bring no indentation of their own, so the line is indented once before the
        // loop, giving "    1 2 3 }" in the expected text.
        writer.WriteIndent();
        for (int32_t value : m_list) {
            writer.WriteValue(CToken(static_cast<int>(value)));
            // In text the space keeps 1 and 2 from running together as 12. In binary each value is
            // a token by itself, and ReadList would take an extra token for an element.
            if (!writer.IsBinary())
                writer.WriteValue(CToken(" "));
        }
        writer.EndBlock();

        writer.WriteLongString(KEYWORD_DATA, m_data);
    }

    // Each case has to consume its whole value, or the remainder would come back as the next key.
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        switch (keyId) {
        case KEYWORD_NAME:
            reader.ReadString(m_name);
            break;
        case KEYWORD_VALUE:
            reader.ReadFixedPoint(m_value);
            break;
        case KEYWORD_YES:
            reader.ReadBool(m_flag);
            break;
        case KEYWORD_SPEED:
            reader.ReadFloat(m_speed);
            break;
        case KEYWORD_SCORE:
            reader.ReadUnsigned(m_score);
            break;
        case KEYWORD_OWNER:
            // The value is itself a keyword, kept as its id: owner=none gives KEYWORD_NONE.
            m_owner = reader.GetValue().GetId();
            break;
        case KEYWORD_ID:
            m_id = reader.ReadId();
            break;
        case KEYWORD_POSITION:
            reader.ReadPoint(m_position);
            break;
        case KEYWORD_PROVINCE:
            // The child reads its block from the same reader, so its braces and all between them
            // are gone before the parent sees its next key. Errors inside are logged at the
            // child's end and do not count against the parent.
            m_province.ReadBlock(reader);
            break;
        case KEYWORD_PROVINCES:
            ReadList(reader);
            break;
        case KEYWORD_DATA:
            // Starting from an empty buffer keeps bytes of an earlier data statement out of the
            // result.
            m_data = CByteBuffer();
            reader.ReadLongString(m_data);
            break;
        default:
            CPersistent::HandleToken(reader, keyId);
            break;
        }
    }

    void OnReadEnd() override { ++m_readEnds; }

    std::string m_name;
    CFixedPoint m_value;
    bool m_flag = false;
    float m_speed = 0;
    uint32_t m_score = 0;
    int32_t m_owner = KEYWORD_NONE;
    CId m_id;
    CPoint m_position;
    CProvince m_province;
    std::vector<int32_t> m_list;
    CByteBuffer m_data;
    int m_readEnds = 0;

private:
    // Reads bare integers up to the closing brace. A value that is not a block is reported as
    // malformed and leaves the list as it was, since clearing comes after that check.
    void ReadList(CScriptReader& reader)
    {
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            return;
        }
        m_list.clear();
        for (;;) {
            const CToken& next = reader.PeekToken();
            // The token is only peeked at here, so the brace is still there for the read after the
            // loop. End of input has to stop the loop as well, or a list cut off before its brace
            // would never finish.
            if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
                break;
            reader.GetSource().ReadToken();
            m_list.push_back(next.ToInt());
        }
        // Takes the closing brace, so that the next token belongs to the enclosing block.
        reader.GetSource().ReadToken();
    }
};

// Serves both as input and as the exact output expected from WriteTopLevel, so a change of format
// shows up here. Fixed-point values have three decimals and floats six, and a blank line precedes
// the province block. The last brace closes the file's own block, which has no opening brace.
const char* const kCountryText = "name=\"Capua\"\n"
                                 "value=1.500\n"
                                 "yes=no\n"
                                 "speed=-2.750000\n"
                                 "score=4294967295\n"
                                 "owner=none\n"
                                 "id={\n"
                                 "    id=5\n"
                                 "    type=47\n"
                                 "}\n"
                                 "position={\n"
                                 "    x=3\n"
                                 "    y=-4\n"
                                 "}\n"
                                 "\n"
                                 "province={\n"
                                 "    x=1\n"
                                 "    name=\"Campania\"\n"
                                 "}\n"
                                 "provinces={\n"
                                 "    1 2 3 }\n"
                                 "data={\n"
                                 "\"QUJDRA==\" }\n"
                                 "}\n";

// This helper and Text go by length and not by a terminator, so binary scripts holding zero bytes
// pass through whole.
CByteBuffer Bytes(const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    return buffer;
}

std::string Text(const CByteBuffer& buffer)
{
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// Reads `bytes` as a whole file into the object.
void ReadAll(CPersistent& object, const std::string& bytes, bool binary = false)
{
    // The buffer outlives the reader, a temporary that is destroyed at the end of the next
    // statement.
    CByteBuffer buffer = Bytes(bytes);
    MakeReader(buffer, binary)->Read(object);
}

std::string WriteTopLevel(const CPersistent& object, bool binary)
{
    // A test may write before it has made any reader, as the long buffer test does, so the
    // keywords are initialised here.
    CTokenSource::InitKeywords();
    CByteBuffer buffer;
    {
        // The inner scope destroys the writer, and the memory file it owns, before the buffer is
        // turned into text. Whatever they complete on destruction is then included.
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    return Text(buffer);
}

TEST(PersistentTest, TextBinaryTextRoundTripKeepsEveryValue)
{
    CLogCapture log;
    CCountry fromText;
    ReadAll(fromText, kCountryText);
    EXPECT_EQ(fromText.m_name, "Capua");
    // The value is a whole number of thousandths, so 1.500 can be compared exactly as 1500.
    EXPECT_EQ(fromText.m_value.GetThousandths(), 1500);
    // -2.75 has an exact binary representation, so plain equality holds for the float.
    EXPECT_EQ(fromText.m_speed, -2.75f);
    // The largest 32-bit unsigned value, which a signed read could not hold.
    EXPECT_EQ(fromText.m_score, 4294967295u);
    EXPECT_EQ(fromText.m_owner, KEYWORD_NONE);
    // CId takes the type first: id=5 and type=47 become CId(47, 5).
    EXPECT_EQ(fromText.m_id, CId(47, 5));
    EXPECT_EQ(fromText.m_position, CPoint(3, -4));
    EXPECT_EQ(fromText.m_province.m_x, 1);
    EXPECT_EQ(fromText.m_province.m_name, "Campania");
    EXPECT_EQ(fromText.m_list, (std::vector<int32_t>{1, 2, 3}));
    // The text form carries the buffer as Base64: QUJDRA== stands for the four bytes ABCD.
    EXPECT_EQ(Text(fromText.m_data), "ABCD");
    EXPECT_EQ(fromText.m_readEnds, 1);
    EXPECT_EQ(fromText.m_province.m_readEnds, 1);

    // Second leg: the object goes to binary, into a fresh object and back to text. Comparing that
    // text with the first input covers every statement at once, including the flag, which has no
    // expectation of its own above.
    CCountry fromBinary;
    ReadAll(fromBinary, WriteTopLevel(fromText, true), true);
    EXPECT_EQ(fromBinary.m_readEnds, 1);
    EXPECT_EQ(WriteTopLevel(fromBinary, false), kCountryText);
    EXPECT_TRUE(log.GetLines().empty());
}

TEST(PersistentTest, BinaryRoundTripCarriesALongBuffer)
{
    CCountry country;
    // 3000 bytes run through 0 to 255 more than eleven times, so every byte value occurs in the
    // data, zero included.
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    country.m_data = CByteBuffer(bytes);
    // A negative number, zero and the largest signed 32-bit value.
    country.m_list = {-1, 0, 2147483647};

    CCountry copy;
    ReadAll(copy, WriteTopLevel(country, true), true);
    EXPECT_EQ(copy.m_data.GetBytes(), bytes);
    EXPECT_EQ(copy.m_list, country.m_list);
    EXPECT_EQ(copy.m_readEnds, 1);
}

TEST(PersistentTest, DefaultObjectReportsEveryKeyAndLogsOnce)
{
    CLogCapture log;
    CPersistent object;
    // Only a and b are reported: c lies inside the block skipped along with b, and the unmatched
    // brace ends the file's block before "after" is reached. Both reports share one log entry.
    ReadAll(object, "a = 1 b = { c = 2 } } after = 3");
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0].channel, LOG_KESTROWIND_ERROR);
    // A buffer in memory has no file name, hence the empty quotes.
    EXPECT_EQ(log.GetLines()[0].text, "Error: \"Unexpected token: a, near line: 1\n"
                                      "Unexpected token: b, near line: 1\n"
                                      "\" in file: \"\".\n");
}

TEST(PersistentTest, NoErrorsMeansOnReadEndAndNoLog)
{
    CLogCapture log;
    CProvince province;
    // A lone closing brace is a complete, empty file block: no key is delivered and the read still
    // ends cleanly.
    ReadAll(province, "}");
    EXPECT_EQ(province.m_handled, 0);
    EXPECT_EQ(province.m_readEnds, 1);

    CProvince failing;
    ReadAll(failing, "x = 1 colour = 2");
    // Nothing is rolled back on an error: x keeps the value read before the bad key, and only
    // OnReadEnd is withheld.
    EXPECT_EQ(failing.m_x, 1);
    EXPECT_EQ(failing.m_readEnds, 0);
    EXPECT_EQ(log.GetLines().size(), 1u);
}

TEST(PersistentTest, ChildErrorIsLoggedAtTheChildsEndAndTheParentFinishes)
{
    CLogCapture log;
    CCountry country;
    ReadAll(country, "province = {\n x = oops\n}\nname = \"Rome\"\n");
    EXPECT_EQ(country.m_province.m_readEnds, 0);
    EXPECT_EQ(country.m_readEnds, 1);
    EXPECT_EQ(country.m_name, "Rome");
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0].text, "Error: \"Malformed token: oops, near line: 2\n\" in file: \"\".\n");
}

TEST(PersistentTest, StrayBraceEndsTheOutermostBlock)
{
    CProvince province;
    // The file's block needs no opening brace, so the unmatched one closes it and the second x is
    // never read.
    ReadAll(province, "x = 1 } x = 2");
    EXPECT_EQ(province.m_x, 1);
    EXPECT_EQ(province.m_readEnds, 1);
}

TEST(PersistentTest, UnknownKeyWithABlockNeverLendsItsKeys)
{
    for (const char* text : {"colour = { x = 9 name = \"B\" { x = 8 } } x = 1", "colour { x = 9 name = \"B\" } x = 1",
                             "{ x = 9 } x = 1"}) {
        SCOPED_TRACE(text);
        CLogCapture log;
        CProvince province;
        ReadAll(province, text);
        EXPECT_EQ(province.m_x, 1);
        EXPECT_EQ(province.m_name, "");
        // One call for the unknown token and one for the outer x. In the third text the opening
        // brace itself arrives as the unknown key. An inner x or name that got through would raise
        // the count.
        EXPECT_EQ(province.m_handled, 2);
        ASSERT_EQ(log.GetLines().size(), 1u);
        EXPECT_NE(log.GetLines()[0].text.find("Unexpected token: "), std::string::npos);
    }
}

TEST(PersistentTest, LoneKeyBeforeTheBlockEndKeepsTheBlockStructure)
{
    CLogCapture log;
    CCountry country;
    // The brace right after stray must still close province. Were it swallowed as the value of
    // stray, name would be read into the child and not into the country.
    ReadAll(country, "province = { x = 4 stray } name = \"Rome\"");
    EXPECT_EQ(country.m_province.m_x, 4);
    EXPECT_EQ(country.m_name, "Rome");
    EXPECT_EQ(country.m_readEnds, 1);
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0].text, "Error: \"Unexpected token: stray, near line: 1\n\" in file: \"\".\n");
}

class PersistentFileTest : public CTempFolderTest {};

TEST_F(PersistentFileTest, ErrorLineNamesTheFile)
{
    WriteBytes("bad.txt", "x = 1\r\ncolour = { 1 2 }\r\nname = \"A\"\r\nx = -\r\n");
    CLogCapture log;
    CProvince province;
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(At("bad.txt")), "bad.txt");
        reader.Read(province);
    }
    EXPECT_EQ(province.m_name, "A");
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0].channel, LOG_KESTROWIND_ERROR);
    // The message gives the path the token source was opened with, not the short name passed to
    // the reader.
    EXPECT_EQ(log.GetLines()[0].text, "Error: \"Unexpected token: colour, near line: 2\n"
                                      "Malformed token: -, near line: 4\n"
                                      "\" in file: \"" + At("bad.txt") + "\".\n");
}

TEST_F(PersistentFileTest, ErrorLineReachesTheErrorLogFile)
{
    SetLogger(std::make_unique<CLogManager>());
    // With a null logger as the default, the file bound below is the only place where the line is
    // looked for.
    SetDefaultLog(std::make_unique<CNullLogger>());
    {
        // The file log lives in an inner scope, so it is destroyed before the file is read back
        // and its content is complete by then.
        CFileLog errorLog(At("logs\\error.log"));
        BindLogCategory(LOG_KESTROWIND_ERROR, &errorLog);
        CProvince province;
        ReadAll(province, "colour = 2");
        SetLogger(nullptr); // removes the binding before the log goes
    }
    SetDefaultLog(nullptr);
    const std::string text = ReadBytes("logs/error.log");
    // The source line number in the brackets moves with edits to persistent.cpp, so only the text
    // on either side of it is compared.
    const std::string prefix = "Kestrowind Error[persistent.cpp:";
    const std::string suffix = "]: Error: \"Unexpected token: colour, near line: 1\n\" in file: \"\".\n";
    // Strictly greater, because at least one digit has to stand between the two parts. It also
    // keeps the subtraction below from wrapping around.
    ASSERT_GT(text.size(), prefix.size() + suffix.size()) << text;
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
}

class CProvinceFactory : public CScriptObjectFactory
{
public:
    // Chooses the object by key alone; ReadObject then fills it from the block. Other keys go to
    // the base class, and for those ReadObject returns null with an unexpected token error.
    std::unique_ptr<CPersistent> CreateObject(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_PROVINCE)
            return std::make_unique<CProvince>();
        return CScriptObjectFactory::CreateObject(reader, keyId);
    }
};

TEST(PersistentTest, FactoryMakesKnownObjectsAndSkipsUnknownOnes)
{
    CLogCapture log;
    CByteBuffer buffer = Bytes("colour = { x = 3 } province = { x = 7 }");
    std::unique_ptr<CScriptReader> reader = MakeReader(buffer, false);
    CProvinceFactory factory;
    // The unknown key gives null, but its whole block has been consumed, so the second ReadObject
    // starts at province.
    EXPECT_EQ(reader->ReadObject(factory), nullptr);
    EXPECT_EQ(reader->GetErrors(), "Unexpected token: colour, near line: 1\n");
    // ReadObject leaves its errors in the reader, so they are cleared before the next object is
    // read.
    reader->ClearErrors();

    std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
    ASSERT_NE(object, nullptr);
    // The cast to a reference throws if the factory made another type, which fails the test.
    EXPECT_EQ(dynamic_cast<CProvince&>(*object).m_x, 7);
}

// Low byte first, as the binary form stores its codes: 0x1234 becomes 0x34, 0x12. The braces build
// a string of exactly two characters, so a zero byte is kept.
std::string Code(uint16_t code)
{
    return std::string{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
}

// The read loop's error lines (the binary source logs a refusal of its own).
std::vector<std::string> ErrorLines(const CLogCapture& log)
{
    std::vector<std::string> lines;
    for (const platformtest::SLogLine& line : log.GetLines())
        if (line.channel == LOG_KESTROWIND_ERROR && line.text.starts_with("Error: "))
            lines.push_back(line.text);
    return lines;
}

TEST(PersistentTest, DamagedMessageGivesNoObjectAndIsLogged)
{
    CLogCapture log;
    // province = { x = 7 name = <string record with a bad length> ... }
    std::string bytes = Code(KEYWORD_PROVINCE) + Code(TOKEN_EQUALS) + Code(TOKEN_OPEN_BRACE) + Code(KEYWORD_X) +
                        Code(TOKEN_EQUALS) + Code(TOKEN_INTEGER) + std::string("\7\0\0\0", 4) + Code(KEYWORD_NAME) +
                        Code(TOKEN_EQUALS) + Code(TOKEN_STRING) + Code(0xFFFF) + std::string(40, 'x') +
                        Code(TOKEN_CLOSE_BRACE);
    // The string record announces 0xFFFF, or 65535, bytes, while only 40 letters and a two-byte
    // closing brace follow.
    CByteBuffer buffer = Bytes(bytes);
    std::unique_ptr<CScriptReader> reader = MakeReader(buffer, true);
    CProvinceFactory factory;
    // x = 7 came before the damage and was intact, yet the caller gets null and not a half-filled
    // object.
    EXPECT_EQ(reader->ReadObject(factory), nullptr);
    const std::vector<std::string> lines = ErrorLines(log);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves its remainder open.
    EXPECT_EQ(lines[0].rfind("Error: \"Malformed token: string length 65535", 0), 0u) << lines[0];
}

TEST(PersistentTest, DamagedStreamLeavesEveryEnclosingBlockUnfinished)
{
    CLogCapture log;
    CCountry country;
    // The boolean record holds 5, which is neither 0 nor 1, and the stream ends there with both
    // blocks still open.
    const std::string bytes = Code(KEYWORD_PROVINCE) + Code(TOKEN_EQUALS) + Code(TOKEN_OPEN_BRACE) + Code(KEYWORD_X) +
                              Code(TOKEN_EQUALS) + Code(TOKEN_BOOLEAN) + "\x05";
    ReadAll(country, bytes, true);
    EXPECT_EQ(country.m_province.m_readEnds, 0);
    // A malformed text value spoils only its own block, but after damaged binary data the start of
    // the next token is unknown, so the parent cannot finish either.
    EXPECT_EQ(country.m_readEnds, 0);
    EXPECT_EQ(ErrorLines(log).size(), 2u); // the child's block and the file's
}

// An object whose "province" blocks hold objects of its own kind, read by
// recursion as window types hold window types.
class CNestingObject : public CPersistent
{
public:
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        ++m_handled;
        // GetValue runs only for province, so the other branches still find their value unread. It
        // takes the opening brace as well, so Read starts inside the block, as it does for a file.
        if (keyId == KEYWORD_PROVINCE && reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            // The child exists before the reader can refuse its block. A block past the limit
            // therefore leaves a child with m_handled at 0, where CountReadLevels stops. A later
            // province block replaces the whole chain.
            m_child = std::make_unique<CNestingObject>();
            reader.Read(*m_child);
        } else if (keyId == KEYWORD_X) {
            reader.ReadInt(m_x);
        } else if (keyId == KEYWORD_NAME) {
            reader.ReadString(m_name);
        } else {
            CPersistent::HandleToken(reader, keyId);
        }
    }

    // The objects of the chain that read a statement, this one included.
    int32_t CountReadLevels() const
    {
        int32_t count = 0;
        for (const CNestingObject* object = this; object != nullptr && object->m_handled > 0;
             object = object->m_child.get())
            ++count;
        return count;
    }
    // Goes to the last object created, even one that read nothing, whereas CountReadLevels leaves
    // such an object out.
    const CNestingObject& Innermost() const
    {
        const CNestingObject* object = this;
        while (object->m_child != nullptr)
            object = object->m_child.get();
        return *object;
    }

    std::unique_ptr<CNestingObject> m_child;
    int32_t m_x = 0;
    std::string m_name;
    int32_t m_handled = 0;
};

// `children` nested "province" blocks, one opened per line, around "x = 7",
// then a statement of the file's own block.
std::string NestedText(int32_t children)
{
    std::string text;
    for (int32_t i = 0; i < children; ++i)
        text += "province = {\n";
    text += "x = 7\n";
    text.append(static_cast<size_t>(children), '}');
    return text + "\nname = \"after\"\n";
}

struct SNesting
{
    // Becomes the suffix of the test's name, for which gtest accepts only letters, digits and
    // underscores.
    const char* name;
    // Leaves out the file's own block, so the depth reached is children + 1.
    int32_t children;
    // True if every level fits within the limit and no error is expected.
    bool whole;
};

class PersistentNestingTest : public CTempFolderTest, public ::testing::WithParamInterface<SNesting> {};

TEST_P(PersistentNestingTest, BlocksPastTheDepthLimitAreSkippedWithTheirFileAndLine)
{
    constexpr int32_t Max = CScriptReader::MaxBlockDepth;
    const SNesting& nesting = GetParam();
    WriteBytes("nested.txt", NestedText(nesting.children));
    CLogCapture log;
    CNestingObject root;
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(At("nested.txt")), "nested.txt");
        reader.Read(root);
    }
    // The name follows all the closing braces, so it reaches the root only if each of them was
    // matched, those in the skipped part included.
    EXPECT_EQ(root.m_name, "after") << "the file's block reads on after the nested one";
    const std::vector<std::string> errors = log.GetTexts(LOG_KESTROWIND_ERROR);
    if (nesting.whole) {
        EXPECT_EQ(root.CountReadLevels(), nesting.children + 1);
        EXPECT_EQ(root.Innermost().m_x, 7);
        // errors.front() is evaluated only when the expectation fails, and then the list is not
        // empty.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return;
    }
    // The file's block is the first level; the block that would be one level
    // more is consumed unread, with everything inside it.
    EXPECT_EQ(root.CountReadLevels(), Max);
    EXPECT_EQ(root.Innermost().m_handled, 0);
    // One error however deep the input goes, because the refused block is skipped as a unit and
    // its inner blocks are not reported.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Block nested deeper than " + std::to_string(Max) + " levels skipped in file: \"" +
                             At("nested.txt") + "\", line " + std::to_string(Max) + "\n");
}

// The limit less one child, plus the file's block, fills the limit exactly; one child more is
// refused. The last case checks that skipping copes with input far deeper than the limit.
INSTANTIATE_TEST_SUITE_P(
    Depths, PersistentNestingTest,
    ::testing::Values(SNesting{"thousand", 1000, true}, SNesting{"at_the_limit", CScriptReader::MaxBlockDepth - 1, true},
                      SNesting{"one_past_the_limit", CScriptReader::MaxBlockDepth, false},
                      SNesting{"hundred_thousand", 100000, false}),
    [](const ::testing::TestParamInfo<SNesting>& info) { return std::string(info.param.name); });

TEST(PersistentTest, TooDeepBlocksOfAMessageAreSkippedAndGiveTheirLevelsBack)
{
    // The binary form: two blocks one level too deep in a row. Each is
    // skipped alone; the second is read to the limit again.
    const std::string open = Code(KEYWORD_PROVINCE) + Code(TOKEN_EQUALS) + Code(TOKEN_OPEN_BRACE);
    std::string bytes;
    for (int block = 0; block < 2; ++block) {
        for (int32_t i = 0; i < CScriptReader::MaxBlockDepth; ++i)
            bytes += open;
        for (int32_t i = 0; i < CScriptReader::MaxBlockDepth; ++i)
            bytes += Code(TOKEN_CLOSE_BRACE);
    }
    CLogCapture log;
    CNestingObject root;
    ReadAll(root, bytes, true);
    // The second block has replaced the first one's chain, so this measures the second. Had the
    // first kept its levels, the second would be refused at its first brace and the count would be
    // 1.
    EXPECT_EQ(root.CountReadLevels(), CScriptReader::MaxBlockDepth);
    // The root sees one province key per block; a brace miscounted while skipping would change
    // this number.
    EXPECT_EQ(root.m_handled, 2);
    EXPECT_EQ(log.GetTexts(LOG_KESTROWIND_ERROR).size(), 2u);
}

} // namespace
