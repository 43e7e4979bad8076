/*
 * Checks how CTextTokenSource cuts script text into tokens, and which id, text and line each one
 * gets. Lex wraps a string in an STextInput, reads until ReadToken returns false and collects the
 * results for comparison with a list. The same text can be read in place from memory or in blocks,
 * and several tests slide a sample across the boundaries of both ways to show that the result does
 * not depend on them. Keywords are shared state that tests add to, so the fixture sets them up
 * afresh around each test.
 */
#include "engine/script/tokensource.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/tests/blockreadfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// A copy of what the source reports for a token, kept after the source has moved on.
struct SToken
{
    int32_t id;
    std::string text;
    // The line asked for right after the token was read. For a string that spans lines it is the
    // line of its end, not of its start.
    int32_t line;

    bool operator==(const SToken&) const = default;
};

// Lets GoogleTest print readable tokens when a comparison fails.
std::ostream& operator<<(std::ostream& out, const SToken& token)
{
    return out << "{" << token.id << ", \"" << token.text << "\", line " << token.line << "}";
}

// A text source over a memory file holding `text`, which it reads where it
// lies, or over a file that it reads in blocks; the buffer outlives the file.
struct STextInput
{
    // The two kinds of file have different types, so the first is converted to a pointer to CFile
    // explicitly to give both branches a common type.
    explicit STextInput(std::string_view text, bool inBlocks = false)
        : buffer(std::make_unique<CByteBuffer>(std::vector<uint8_t>(text.begin(), text.end()))),
          source(inBlocks ? std::unique_ptr<CFile>(std::make_unique<scripttest::CBlockReadFile>(buffer.get(), FILE_KIND_TEXT))
                          : std::make_unique<CMemoryFile>(buffer.get(), false, FILE_KIND_TEXT))
    {
    }

    // Must be declared before the source: members are constructed in this order and destroyed in
    // reverse, and the file inside the source points into this buffer.
    std::unique_ptr<CByteBuffer> buffer;
    CTextTokenSource source;
};

std::vector<SToken> Lex(std::string_view text, bool inBlocks = false)
{
    STextInput input(text, inBlocks);
    std::vector<SToken> tokens;
    while (input.source.ReadToken())
    {
        const CToken& token = input.source.GetToken();
        // The text is copied at once, since the token is a reference into the source and the next
        // read may change it.
        tokens.push_back({token.GetId(), token.GetText(), input.source.GetLine()});
    }
    // An unterminated string or an over-long word passes through here as well, so neither counts
    // as an input error.
    EXPECT_TRUE(input.source.GetInputError().empty());
    return tokens;
}

class TextTokenSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Words registered by an earlier test would arrive as keywords where plain strings are
        // expected, so the table is emptied before the standard keywords go in.
        ClearKeywords();
        CTokenSource::InitKeywords();
    }
    void TearDown() override { ClearKeywords(); }
};

struct SLexCase
{
    const char* name;
    std::string_view input;
    std::vector<SToken> tokens;
};

TEST_F(TextTokenSourceTest, LexesTheScriptSyntax)
{
    // Here 15 is the id of a string or unknown word and 12 that of a number; quoted and bare text
    // share 15. Keywords match in any case but keep the spelling of the input, so "YES" has the id
    // of "yes" and its own text. A quotation mark or a comment sign ends a word even without a
    // blank before it.
    const SLexCase cases[] = {
        {"no blanks", "a=b", {{15, "a", 1}, {1, "=", 1}, {15, "b", 1}}},
        {"block",
         "a = { b c }",
         {{15, "a", 1}, {1, "=", 1}, {3, "{", 1}, {15, "b", 1}, {15, "c", 1}, {4, "}", 1}}},
        {"quoted with comment",
         "name = \"Capua Magna\" # the capital",
         {{KEYWORD_NAME, "name", 1}, {1, "=", 1}, {15, "Capua Magna", 1}}},
        {"comment sign inside a string", "\"a # b ; c\"", {{15, "a # b ; c", 1}}},
        {"string spans lines", "\"one\ntwo\" x", {{15, "one\ntwo", 2}, {KEYWORD_X, "x", 2}}},
        {"date", "1444.1.1", {{12, "1444.1.1", 1}}},
        {"negative decimal", "-0.5", {{12, "-0.5", 1}}},
        {"leading point", ".5", {{12, ".5", 1}}},
        {"letter then point", "a.5", {{15, "a.5", 1}}},
        {"minus then letters", "-abc", {{12, "-abc", 1}}},
        {"lone minus", "-", {{12, "-", 1}}},
        {"keyword starting with a digit",
         "3dposition 3dButtonType",
         {{KEYWORD_3DPOSITION, "3dposition", 1}, {KEYWORD_3DBUTTONTYPE, "3dButtonType", 1}}},
        {"booleans are keywords",
         "yes YES Yes no",
         {{501, "yes", 1}, {501, "YES", 1}, {501, "Yes", 1}, {502, "no", 1}}},
        {"keyword id in any case", "ID Id", {{11, "ID", 1}, {11, "Id", 1}}},
        {"unknown word", "temple", {{15, "temple", 1}}},
        {"word then string", "abc\"def\"", {{15, "abc", 1}, {15, "def", 1}}},
        {"string between words", "a\"b\"c", {{15, "a", 1}, {15, "b", 1}, {15, "c", 1}}},
        {"punctuation", "(1,2)", {{5, "(", 1}, {12, "1", 1}, {8, ",", 1}, {12, "2", 1}, {6, ")", 1}}},
        {"three comment signs",
         "! first\n; second\n# third\nword",
         {{15, "word", 4}}},
        {"comment sign ends a word", "a!b\nc", {{15, "a", 1}, {15, "c", 2}}},
        {"word at the end without line break", "x = 5", {{KEYWORD_X, "x", 1}, {1, "=", 1}, {12, "5", 1}}},
        {"file ends inside a comment", "word # no line break", {{15, "word", 1}}},
        {"unterminated string", "a = \"rest of\nthe file", {{15, "a", 1}, {1, "=", 1}, {15, "rest of\nthe file", 2}}},
        {"carriage returns are white space", "a\r\nb\r\n", {{15, "a", 1}, {15, "b", 2}}},
        {"every kind of white space", "a\t\v\fb", {{15, "a", 1}, {15, "b", 1}}},
        {"high bytes are word characters", "\xA7Y\x80name", {{15, "\xA7Y\x80name", 1}}},
        {"control characters are word characters", "\x01\x02", {{15, "\x01\x02", 1}}},
        {"empty string", "\"\"", {{15, "", 1}}},
        {"empty input", "", {}},
        {"only white space and comments", "  \n\t# note\n; more\n", {}},
    };
    for (const SLexCase& c : cases)
        EXPECT_EQ(Lex(c.input), c.tokens) << c.name;
}

TEST_F(TextTokenSourceTest, AByteOrderMarkAtTheStartIsPassedOver)
{
    const std::string padding(40, ' '); // long enough for a memory file to be read where it lies
    // Only a complete mark at the very start is dropped, and it changes no line number. A second
    // one, a later one or its first two bytes alone form an ordinary word.
    const SLexCase cases[] = {
        {"before a comment", "\xEF\xBB\xBF# countries\nREB = \"r.txt\"",
         {{15, "REB", 2}, {1, "=", 2}, {15, "r.txt", 2}}},
        {"before a key", "\xEF\xBB\xBFx = 1", {{KEYWORD_X, "x", 1}, {1, "=", 1}, {12, "1", 1}}},
        {"before a line break", "\xEF\xBB\xBF\nx", {{KEYWORD_X, "x", 2}}},
        {"alone", "\xEF\xBB\xBF", {}},
        {"twice: the second is text", "\xEF\xBB\xBF\xEF\xBB\xBF x", {{15, "\xEF\xBB\xBF", 1}, {KEYWORD_X, "x", 1}}},
        {"after the start it is text", "x \xEF\xBB\xBF", {{KEYWORD_X, "x", 1}, {15, "\xEF\xBB\xBF", 1}}},
        {"part of one is text", "\xEF\xBB x", {{15, "\xEF\xBB", 1}, {KEYWORD_X, "x", 1}}},
    };
    // Each input is read four ways: in place and in blocks, with and without padding. The blanks
    // go at the end, so the expected tokens and lines stay the same.
    for (const SLexCase& c : cases)
        for (const bool inBlocks : {false, true})
            for (const bool padded : {false, true}) {
                const std::string text = std::string(c.input) + (padded ? padding : "");
                EXPECT_EQ(Lex(text, inBlocks), c.tokens) << c.name << (inBlocks ? ", in blocks" : ", in place")
                                                         << (padded ? ", padded" : "");
            }
}

TEST_F(TextTokenSourceTest, LinesCountLineFeedsOnly)
{
    const std::vector<SToken> tokens = Lex("a\nb\n\nc\r\n# note\n\"x\ny\" z\n");
    const std::vector<SToken> expected = {
        {15, "a", 1}, {15, "b", 2}, {15, "c", 4}, {15, "x\ny", 7}, {15, "z", 7},
    };
    EXPECT_EQ(tokens, expected);
}

TEST_F(TextTokenSourceTest, LineStaysOnTheTokenWhoseLineFeedEndedIt)
{
    STextInput input("key = value\nnext");
    // Reads "key", "=" and "value".
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(input.source.ReadToken());
    EXPECT_STREQ(input.source.GetToken().GetText(), "value");
    // The line feed right behind "value" ends the word but must not be counted until the next
    // token is read.
    EXPECT_EQ(input.source.GetLine(), 1);
    ASSERT_TRUE(input.source.ReadToken());
    EXPECT_EQ(input.source.GetLine(), 2);
    EXPECT_FALSE(input.source.ReadToken());
    EXPECT_EQ(input.source.GetLine(), 2);
}

TEST_F(TextTokenSourceTest, RegisteredWordsArriveAsKeywords)
{
    EXPECT_EQ(Lex("temple")[0].id, TOKEN_STRING);
    // GetKeywordId registers a word it does not know yet, which turns the string of the line above
    // into a keyword. The exact number presumes the fresh table from SetUp.
    const int32_t id = GetKeywordId("Temple");
    EXPECT_EQ(id, 1402);
    EXPECT_EQ(Lex("TEMPLE")[0], (SToken{id, "TEMPLE", 1}));

    // Words of any length up to the token's limit, in another case.
    for (size_t length = 1; length <= 255; ++length)
    {
        // "Q" and a run of "w" are registered, then looked up with the case of each letter
        // swapped: "Qww" is read as "qWW". At 255 characters the word fills a token completely and
        // must still match.
        const std::string word = "Q" + std::string(length - 1, 'w');
        const int32_t wordId = GetKeywordId(word);
        std::string upper = word;
        for (char& c : upper)
            c = static_cast<char>(c == 'w' ? 'W' : 'q');
        EXPECT_EQ(Lex(upper + "=1")[0], (SToken{wordId, upper, 1})) << length;
    }
}

// Keywords that begin with a digit are keywords in any case, also across a
// block's end; every other word that begins with a digit or "-" stays a
// number.
TEST_F(TextTokenSourceTest, KeywordsBeginningWithADigitAreKeywords)
{
    const int32_t button = KEYWORD_3DBUTTONTYPE;
    EXPECT_EQ(Lex("3dbuttontype")[0].id, button);
    // The blanks leave six bytes of the first 64 KiB block, so it ends after "3dButt" and "onType"
    // comes from the next one.
    const std::string across = std::string(64 * 1024 - 6, ' ') + "3dButtonType = {";
    EXPECT_EQ(Lex(across, true)[0].id, button);
    // Near misses: an unknown name, plain numbers and a date, and keywords spoilt by a sign, a
    // second digit or a point.
    for (const char* number : {"3dNotAKeyword", "3", "1.5", "1444.11.11", "-3dButtonType", "33dButtonType", "3.dposition"})
        EXPECT_EQ(Lex(number)[0].id, TOKEN_INTEGER) << number;
}

TEST_F(TextTokenSourceTest, PeekLooksOneTokenAhead)
{
    STextInput input("a b");
    // Peek and ReadToken are called through the base class here.
    CTokenSource& source = input.source;
    EXPECT_STREQ(source.Peek().GetText(), "a");
    EXPECT_STREQ(source.Peek().GetText(), "a");
    // Hands out the token already peeked at; it must not skip ahead to "b".
    ASSERT_TRUE(source.ReadToken());
    EXPECT_STREQ(source.GetToken().GetText(), "a");
    ASSERT_TRUE(source.ReadToken());
    EXPECT_STREQ(source.GetToken().GetText(), "b");

    // The end is stable: peeking or reading again gives the same answer, in either order.
    EXPECT_EQ(source.Peek().GetId(), TOKEN_END_OF_INPUT);
    EXPECT_EQ(source.Peek().GetId(), TOKEN_END_OF_INPUT);
    EXPECT_FALSE(source.ReadToken());
    EXPECT_FALSE(source.ReadToken());
    EXPECT_EQ(source.Peek().GetId(), TOKEN_END_OF_INPUT);
}

TEST_F(TextTokenSourceTest, EmptyInputEndsAtOnce)
{
    STextInput input("");
    // No token has to come before the end, and empty input is not an error.
    EXPECT_FALSE(input.source.ReadToken());
    EXPECT_EQ(input.source.Peek().GetId(), TOKEN_END_OF_INPUT);
    EXPECT_FALSE(input.source.IsBinary());
}

TEST_F(TextTokenSourceTest, OverLongWordsAndStringsAreCut)
{
    const std::string word(300, 'w');
    const std::string text(400, 't');
    // The rest of a cut word or string is discarded instead of becoming another token, so "next"
    // and "last" follow directly. The string is still read up to its closing mark.
    const std::vector<SToken> tokens = Lex(word + " next \"" + text + "\" " + std::string(300, '7') + " last");
    const std::vector<SToken> expected = {
        {15, std::string(255, 'w'), 1},
        {15, "next", 1},
        {15, std::string(255, 't'), 1},
        {12, std::string(255, '7'), 1},
        {15, "last", 1},
    };
    EXPECT_EQ(tokens, expected);
}

TEST_F(TextTokenSourceTest, CutWordIsANumberOnlyWhenAllOfItIs)
{
    // With the point the word has 301 characters, of which 255 are kept. The "x" lies beyond them,
    // yet it makes the word a string, so the kind is decided by the whole word.
    const std::string digits = "." + std::string(300, '5');
    EXPECT_EQ(Lex(digits)[0].id, TOKEN_INTEGER);
    EXPECT_EQ(Lex(digits + "x")[0].id, TOKEN_STRING);
    // A cut word never matches a keyword by its first 255 characters.
    const std::string longName(255, 'k');
    const int32_t id = GetKeywordId(longName);
    EXPECT_EQ(Lex(longName)[0].id, id);
    // The 255 characters kept equal the registered name, but the word was longer and must stay a
    // string.
    EXPECT_EQ(Lex(longName + "kk")[0].id, TOKEN_STRING);
}

// The source reads a file in blocks; tokens that cross a block's end must
// lex exactly as they do inside one.
TEST_F(TextTokenSourceTest, TokensAcrossBlockBoundaries)
{
    // Ten tokens, with a string, comments of two kinds and a line feed inside a string, so that a
    // boundary can fall into each of them.
    const std::string sample = "key = \"a string\" # comment\nother={ 1.5 yes } ; tail\n\"two\nlines\"";
    const std::vector<SToken> expected = Lex(sample);
    ASSERT_EQ(expected.size(), 10u);
    // The first padding ends the sample two bytes before the block does, the last starts it two
    // bytes into the next block; between them the boundary passes through every position of the
    // sample.
    for (size_t padding = 64 * 1024 - sample.size() - 2; padding <= 64 * 1024 + 2; ++padding)
        ASSERT_EQ(Lex(std::string(padding, ' ') + sample, true), expected) << padding;

    // A word whose line feed ends a block stays on its line; the tokens
    // after it count that line feed.
    std::vector<SToken> shifted = {{15, "w", 1}};
    // The line feed after "w" moves each later token down by one line.
    for (SToken token : expected)
    {
        ++token.line;
        shifted.push_back(token);
    }
    // With a padding of 65534 the "w" is at offset 65534 and its line feed is the last byte of the
    // block; one blank more moves the line feed to the start of the next block.
    for (size_t padding = 64 * 1024 - 4; padding <= 64 * 1024 + 1; ++padding)
        ASSERT_EQ(Lex(std::string(padding, ' ') + "w\n" + sample, true), shifted) << padding;
}

// A file held in memory is read where it lies but for its last bytes, which
// are copied: a string, a comment or a line feed that spans the end of the
// bytes read in place lexes as it does from a file read in blocks, tokens,
// lines and all.
TEST_F(TextTokenSourceTest, InPlaceReadingEndsAnywhere)
{
    // The braces, equals signs and quotation marks inside the strings and comments must not be
    // taken for syntax.
    const std::string sample = "key = \"a = {string}\" # comment (with) \"marks\"\n"
                               "other={ 1.5 yes } ; tail = {\n\"two\nlines\" last";
    // Blanks in front shift the sample against the end of the bytes read in place; line feeds
    // behind it move that end back through the sample and past it.
    for (size_t padding = 0; padding <= 2 * sample.size(); ++padding)
        for (const std::string& text : {std::string(padding, ' ') + sample, sample + std::string(padding, '\n')})
        {
            const std::vector<SToken> fromBlocks = Lex(text, true);
            // Reading in blocks serves as the reference. The fixed count keeps both ways from
            // agreeing on a wrong result, such as no tokens at all.
            ASSERT_EQ(fromBlocks.size(), 11u) << padding;
            ASSERT_EQ(Lex(text), fromBlocks) << padding;

            // Lines asked for only once every token is read count the
            // bytes read in place too.
            STextInput input(text);
            // Reads to the end without asking for a line in between.
            while (input.source.ReadToken())
            {
            }
            // Lines start at 1, and every line feed counts, including those inside strings, after
            // comments and after the last token.
            ASSERT_EQ(input.source.GetLine(), 1 + std::count(text.begin(), text.end(), '\n')) << padding;
        }
}

TEST_F(TextTokenSourceTest, ReadsAFileByPath)
{
    const std::string path = std::string(TARN_TEST_FIXTURES) + "/crlf_no_final_newline.txt";
    CTextTokenSource source(path);
    // The name comes back just as it was given.
    EXPECT_EQ(source.GetFileName(), path);
    std::vector<SToken> tokens;
    while (source.ReadToken())
        tokens.push_back({source.GetToken().GetId(), source.GetToken().GetText(), source.GetLine()});
    const std::vector<SToken> expected = {
        {KEYWORD_NAME, "name", 2},     {1, "=", 2},  {15, "Capua Magna", 2},
        {KEYWORD_POSITION, "position", 3}, {1, "=", 3}, {3, "{", 3},
        {KEYWORD_X, "x", 3},           {1, "=", 3},  {12, "12", 3},
        {KEYWORD_Y, "y", 3},           {1, "=", 3},  {12, "-3", 3},
        {4, "}", 3},                   {KEYWORD_CAPITAL, "capital", 4}, {1, "=", 4},
        {KEYWORD_YES, "yes", 4},
    };
    EXPECT_EQ(tokens, expected);
}

TEST_F(TextTokenSourceTest, MissingFileThrows)
{
    // The constructor itself throws, before any token is asked for.
    EXPECT_THROW(CTextTokenSource("no such folder\\no such file.txt"), CFileException);
}
} // namespace
