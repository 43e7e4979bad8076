/*
 * Exercises the keyword registry and the token class, mostly by comparing two ways to the same
 * result: looking a word up and reading its text back, or converting a number held as a value and
 * the same number held as text. The registry is one state for the whole process: the map from word
 * to id, the words added at run time and the table from id to text. Registry tests therefore run
 * in a fixture that clears and rebuilds it around each of them, and their expected ids count up
 * from 1402. The token tests build their tokens directly and need no such preparation.
 */
#include "engine/script/token.h"
#include "engine/script/tokensource.h"

#include "engine/platform/strings.h"
#include "engine/platform/system.h"

#include <gtest/gtest.h>

#include <cctype>
#include <atomic>
#include <climits>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Each test starts from a freshly built keyword map with no registered word.
class KeywordRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A build keeps words registered before it and numbers on from them, so without this clear
        // one left-over word would make the first new id 1403 instead of 1402.
        ClearKeywords();
        CTokenSource::InitKeywords();
    }
    void TearDown() override { ClearKeywords(); }
};

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed where char is signed: a byte such as 0xC9 would
    // otherwise reach toupper as a negative value, which is undefined.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct SKeywordSample
{
    // The id is not the position in the table; the first test below derives one from the other.
    int32_t id;
    const char* text;
};

// Samples across the whole table, with the first and the last of each block
// of a hundred ids and the entries whose spelling is easy to get wrong.
constexpr SKeywordSample KeywordSamples[] = {
    {11, "id"},
    {21, "idtype"},
    {27, "noOfFrames"},
    {100, "seasonInfo"},
    {101, "origo"},
    {127, "dissableSprite"},
    {168, "3dButtonType"},
    {172, "3dposition"},
    {174, "3dIconType"},
    {200, "istargetasynchronous"},
    {211, "loginresponce"},
    {300, "textblock"},
    {343, "EffectStartFrame"},
    {369, "EMFXActorType"},
    {400, "change_martial"},
    {470, "serveradress"},
    {501, "yes"},
    {502, "no"},
    {600, "warelephant_offensive"},
    {621, "DIP"},
    {630, "manuever"},
    {700, "dice"},
    {769, "and"},
    {800, "add_idea"},
    {900, "knows_country"},
    {1000, "illegal_inventions"},
    {1100, "civilization_spread"},
    {1131, "BannerType"},
    {1138, "sieze_envoy_command"},
    {1200, "random_garrisoned_province"},
    {1219, "GIVE_FREE_HANDSTITLE"},
    {1300, "assassinate_character_command"},
    {1343, "balanced"},
    {1387, "text10"},
    {1401, "args"},
};

TEST_F(KeywordRegistryTest, FixedTableHasItsSampleEntries)
{
    for (const SKeywordSample& sample : KeywordSamples)
    {
        // Id 11 stands alone at index 0 and the rest run without a gap from 21 at index 1. So 100
        // is found at index 80 and 1401 at index 1381, the last one.
        const int32_t index = sample.id == 11 ? 0 : sample.id - 20;
        EXPECT_EQ(GetKeyword(index).GetId(), sample.id) << sample.text;
        EXPECT_STREQ(GetKeyword(index).GetText(), sample.text) << sample.id;
        // The first call here fills the id-to-text table, because a build of the map marks that
        // table as out of date. Later calls read the filled table.
        EXPECT_EQ(GetTokenText(sample.id), sample.text);
    }
    // The named constants must agree with the ids in the table, since code that uses the constants
    // compares them with ids found by looking up words.
    EXPECT_EQ(KEYWORD_YES, 501);
    EXPECT_EQ(KEYWORD_3DPOSITION, 172);
    EXPECT_EQ(KEYWORD_ARGS, 1401);
}

TEST_F(KeywordRegistryTest, FixedTableHoldsIdsElevenAndTwentyOneToFourteenHundredOne)
{
    // One entry for id 11 and 1381 for ids 21 to 1401. The check is fatal because the loop below
    // relies on the count for its indexes.
    ASSERT_EQ(GetKeywordCount(), 1382);
    EXPECT_EQ(GetKeyword(0).GetId(), 11);
    // Sets drop duplicates, so their sizes reveal a repeated id or two spellings that are equal
    // once folded. The latter could not both be found, as lookup ignores case.
    std::set<int32_t> ids;
    std::set<std::string> folded;
    for (int32_t i = 0; i < GetKeywordCount(); ++i)
    {
        const CToken& keyword = GetKeyword(i);
        if (i > 0)
        {
            EXPECT_EQ(keyword.GetId(), i + 20);
        }
        EXPECT_GT(keyword.GetLength(), 0);
        ids.insert(keyword.GetId());
        folded.insert(Lower(keyword.GetText()));
    }
    EXPECT_EQ(ids.size(), 1382u);
    EXPECT_EQ(folded.size(), 1382u) << "two keywords differ only in case";
    EXPECT_EQ(GetNextFreeId(), 1402);
}

TEST_F(KeywordRegistryTest, EveryKeywordRoundTripsInAnyCase)
{
    // GetKeywordId registers a word it does not find, so a missed keyword would come back with an
    // id of 1402 or more and also move the next free id, which is checked after the loop.
    // FindKeywordId registers nothing.
    for (int32_t i = 0; i < GetKeywordCount(); ++i)
    {
        const CToken& keyword = GetKeyword(i);
        const std::string text = keyword.GetText();
        EXPECT_EQ(GetKeywordId(text), keyword.GetId()) << text;
        EXPECT_EQ(GetKeywordId(Upper(text)), keyword.GetId()) << text;
        EXPECT_EQ(FindKeywordId(Lower(text)), keyword.GetId()) << text;
        // The text that comes back has the table's spelling, not the caller's: asking with
        // "noofframes" leads to "noOfFrames".
        EXPECT_EQ(GetTokenText(GetKeywordId(Lower(text))), text);
    }
    // Nothing was registered on the way.
    EXPECT_EQ(GetNextFreeId(), 1402);
}

TEST_F(KeywordRegistryTest, ConcurrentFirstReadersBuildTheMapOnce)
{
    // The named lock exists only with the program's system object.
    SetSystem(std::make_unique<CWinSystem>());
    // The fixture has already built the map, so it is cleared again to let the threads meet an
    // unbuilt one.
    ClearKeywords();
    // Holds the threads in a spin until all eight exist, so that they call InitKeywords as close
    // together as possible.
    std::atomic<bool> go = false;
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&go] {
            while (!go)
                std::this_thread::yield();
            CTokenSource::InitKeywords();
        });
    go = true;
    for (std::thread& reader : readers)
        reader.join();
    // Comes after the joins because the lock the threads take lives as long as the system object.
    DeleteSystem();

    EXPECT_TRUE(IsKeywordMapBuilt());
    EXPECT_EQ(GetNextFreeId(), 1402);
    EXPECT_EQ(FindKeywordId("args"), 1401);
    EXPECT_EQ(FindKeywordId("id"), 11);
}

TEST_F(KeywordRegistryTest, LetterCaseDoesNotMatter)
{
    EXPECT_EQ(GetKeywordId("ID"), 11);
    EXPECT_EQ(GetKeywordId("Id"), 11);
    EXPECT_EQ(GetKeywordId("id"), 11);
    EXPECT_EQ(GetKeywordId("YES"), 501);
    EXPECT_EQ(GetKeywordId("nO"), 502);
}

TEST_F(KeywordRegistryTest, RegisteredWordsGetTheNextIds)
{
    // A new id is 1402 plus the number of words already added, here 0. The other spellings below
    // find this entry, so the next free id stays at 1403.
    EXPECT_EQ(GetKeywordId("Temple"), 1402);
    EXPECT_EQ(GetNextFreeId(), 1403);
    EXPECT_EQ(GetKeywordId("temple"), 1402);
    EXPECT_EQ(GetKeywordId("TEMPLE"), 1402);
    EXPECT_EQ(GetNextFreeId(), 1403);
    // The spelling of the first registration is kept. This call also brings the text table up to
    // date, so that "Forum" below is appended to a current table instead of being picked up by a
    // full rebuild.
    EXPECT_EQ(GetTokenText(1402), "Temple");
    EXPECT_EQ(FindKeywordId("tEMPLE"), 1402);

    EXPECT_EQ(GetKeywordId("Forum"), 1403);
    EXPECT_EQ(GetTokenText(1403), "Forum");
    // Appending grows the table from 1403 to 1404 entries and must leave the earlier texts in
    // place.
    EXPECT_EQ(GetTokenText(1402), "Temple");
}

TEST_F(KeywordRegistryTest, ClearingForgetsRegisteredWords)
{
    EXPECT_EQ(GetKeywordId("Temple"), 1402);
    ClearKeywords();
    EXPECT_FALSE(IsKeywordMapBuilt());
    EXPECT_EQ(FindKeywordId("temple"), 0);
    // FindKeywordId does not build the map, so even a fixed keyword gives 0, the answer for an
    // unknown word, until InitKeywords has run.
    EXPECT_EQ(FindKeywordId("yes"), 0);

    CTokenSource::InitKeywords();
    EXPECT_EQ(FindKeywordId("yes"), 501);
    EXPECT_EQ(FindKeywordId("temple"), 0);
    // The added words are gone, so numbering starts again at 1402.
    EXPECT_EQ(GetKeywordId("Aqueduct"), 1402);
}

TEST_F(KeywordRegistryTest, TextTableFollowsRegistrationsAndClears)
{
    // Fills the text table before any word is added, so the registration that follows has to
    // extend it.
    EXPECT_EQ(GetTokenText(KEYWORD_ARGS), "args");
    EXPECT_EQ(GetKeywordId("Temple"), 1402);
    EXPECT_EQ(GetTokenText(1402), "Temple");
    CToken token;
    ASSERT_TRUE(token.SetIdAndText(1402));
    EXPECT_STREQ(token.GetText(), "Temple");
    // 1403 is the next free id and names nothing yet. A refused id leaves the token as it was.
    EXPECT_FALSE(token.SetIdAndText(1403));
    EXPECT_EQ(token.GetId(), 1402);

    // After a clear the same id may name another word.
    ClearKeywords();
    // GetKeywordId builds the cleared map by itself. An id of a registered word is therefore valid
    // only until the next clear: 1402 was "Temple" and is now "Forum".
    EXPECT_EQ(GetKeywordId("Forum"), 1402);
    EXPECT_EQ(GetTokenText(1402), "Forum");
    ASSERT_TRUE(token.SetIdAndText(1402));
    EXPECT_STREQ(token.GetText(), "Forum");
}

TEST_F(KeywordRegistryTest, LongTextsComeWholeFromTheTable)
{
    // Forty characters followed by seven in the same token: the shorter text needs its own
    // terminator, or the rest of the longer one would show behind it.
    const std::string word(40, 'L');
    const int32_t id = GetKeywordId(word);
    CToken token;
    ASSERT_TRUE(token.SetIdAndText(id));
    EXPECT_EQ(token.GetTextView(), word);
    ASSERT_TRUE(token.SetIdAndText(KEYWORD_CAPITAL));
    EXPECT_STREQ(token.GetText(), "capital");
}

// Letters fold to lower case and nothing else does: bytes that differ from a
// letter's other case by the same bit, and letters above 127, stay distinct.
TEST_F(KeywordRegistryTest, OnlyAsciiLettersIgnoreCase)
{
    // In the first four pairs the differing bytes are 0x20 apart, like 'A' and 'a': '@' is 0x40
    // and '`' is 0x60. Folding by that bit without checking for a letter would merge them. The
    // last two pairs do the same with 0xC9 and 0xE9.
    const std::pair<const char*, const char*> distinct[] = {
        {"a@b", "a`b"},
        {"x[y", "x{y"},
        {"x]y", "x}y"},
        {"under_score", "under\x7Fscore"},
        {"\xC9glise", "\xE9glise"},
        {"caf\xC9", "CAF\xE9"},
    };
    for (const auto& [first, second] : distinct)
    {
        const int32_t id = GetKeywordId(first);
        // Has to precede the GetKeywordId call for the second word, which registers it and would
        // make this lookup succeed.
        EXPECT_EQ(FindKeywordId(second), 0) << first << " / " << second;
        EXPECT_NE(GetKeywordId(second), id) << first << " / " << second;
        EXPECT_EQ(FindKeywordId(first), id) << first;
    }
    const int32_t id = GetKeywordId("\xC9glise Saint-Pierre");
    // The first byte is the same in both spellings; just the ASCII letters around the space and
    // the hyphen change case.
    EXPECT_EQ(FindKeywordId("\xC9GLISE saint-pIERRE"), id);
}

// Words of every length up to the token's limit and beyond are found in any
// case, and a word is never taken for a longer or shorter one.
TEST_F(KeywordRegistryTest, RegisteredWordsOfAnyLengthAreFoundInAnyCase)
{
    std::vector<std::pair<std::string, int32_t>> words;
    for (size_t length = 1; length <= 300; ++length)
    {
        // Steps of 7 through 26 letters visit all of them before repeating, and the length shifts
        // the start, so the words differ early on. Length 2 gives "cQ" and length 3 gives "dkQ".
        std::string word;
        for (size_t i = 0; i < length; ++i)
            word += static_cast<char>('a' + (i * 7 + length) % 26);
        word[length - 1] = 'Q'; // not a fixed keyword
        words.emplace_back(word, GetKeywordId(word));
    }
    // A separate loop, so that each word is looked up while all 300 are in the registry.
    for (const auto& [word, id] : words)
    {
        EXPECT_EQ(FindKeywordId(Upper(word)), id) << word.size();
        EXPECT_EQ(FindKeywordId(Lower(word)), id) << word.size();
        EXPECT_NE(FindKeywordId(word + "q"), id) << word.size();
        // For the word of length 1 this looks up an empty string, which must not match it either.
        EXPECT_NE(FindKeywordId(word.substr(1)), id) << word.size();
        // A token cuts longer words to 255 characters, and the cut text would no longer be the
        // registered word.
        if (word.size() <= static_cast<size_t>(CToken::MaxTextLength))
        {
            const CToken token(TOKEN_STRING, Upper(word));
            // Looks the word up straight from the token's own buffer, without the padded copy that
            // FindKeywordId makes because the index reads eight bytes even of shorter words.
            EXPECT_EQ(FindPaddedKeywordId(token.GetText(), static_cast<size_t>(token.GetLength())), id) << word.size();
        }
    }
    // Words that share their first and last eight characters differ in the middle.
    const int32_t first = GetKeywordId("abcdefgh_middle_one_zyxwvuts");
    const int32_t second = GetKeywordId("abcdefgh_middle_two_zyxwvuts");
    EXPECT_NE(first, second);
    EXPECT_EQ(FindKeywordId("ABCDEFGH_MIDDLE_TWO_ZYXWVUTS"), second);
    // Same length and same ends as the two registered words but never registered, so comparing the
    // length and the ends alone would wrongly find one of them.
    EXPECT_EQ(FindKeywordId("abcdefgh_middle_six_zyxwvuts"), 0);
}

TEST_F(KeywordRegistryTest, LookingUpAKeywordBeforeTheBuildDoesNotRegisterIt)
{
    // With the map empty, GetKeywordId must build it before searching. Otherwise "yes" would be
    // taken for a new word and get 1402 instead of 501.
    ClearKeywords();
    EXPECT_EQ(GetKeywordId("yes"), 501);
    EXPECT_EQ(GetNextFreeId(), 1402);
}

TEST_F(KeywordRegistryTest, RegisteredWordIsCutInItsTokenOnly)
{
    const std::string longWord(300, 'w');
    const int32_t id = GetKeywordId(longWord);
    // The map is keyed by the whole word of 300 characters, so the second call finds it. The text
    // below comes from the word's token, which holds 255.
    EXPECT_EQ(GetKeywordId(longWord), id);
    EXPECT_EQ(GetTokenText(id), std::string(255, 'w'));
}

TEST_F(KeywordRegistryTest, TextsOfPunctuationAndValueKinds)
{
    EXPECT_EQ(GetTokenText(TOKEN_EQUALS), "=");
    EXPECT_EQ(GetTokenText(TOKEN_QUOTE), "\"");
    EXPECT_EQ(GetTokenText(TOKEN_OPEN_BRACE), "{");
    EXPECT_EQ(GetTokenText(TOKEN_CLOSE_BRACE), "}");
    EXPECT_EQ(GetTokenText(TOKEN_OPEN_PARENTHESIS), "(");
    EXPECT_EQ(GetTokenText(TOKEN_CLOSE_PARENTHESIS), ")");
    EXPECT_EQ(GetTokenText(TOKEN_COMMA), ",");
    EXPECT_EQ(GetTokenText(TOKEN_COMMENT), "#");
    EXPECT_EQ(GetTokenText(TOKEN_LINE_BREAK), "\n");
    EXPECT_EQ(GetTokenText(TOKEN_INDENT), "    ");
    EXPECT_EQ(GetTokenText(TOKEN_SPACE), " ");
    EXPECT_EQ(GetTokenText(KEYWORD_ID), "id");
    // These ids lie inside the table but no text is stored for them, so they keep the empty string
    // that a rebuild puts into each slot first.
    for (int32_t id : {0, 7, 10, 12, 13, 14, 15, 19, 20})
        EXPECT_EQ(GetTokenText(id), "") << id;
    // Ids outside the table have no text rather than undefined behaviour.
    EXPECT_EQ(GetTokenText(-1), "");
    // The table is as long as the next free id, so this is the first index past its end.
    EXPECT_EQ(GetTokenText(GetNextFreeId()), "");
}

// A keyword's or a number's text is made when it is first asked for; until
// then copies, id changes and appends see the same text as if it had been
// made at once.
TEST_F(KeywordRegistryTest, TextsMadeWhenAskedForAreTheSame)
{
    CToken keyword;
    ASSERT_TRUE(keyword.SetIdAndText(KEYWORD_CAPITAL));
    CToken copy(keyword);
    EXPECT_EQ(copy.GetId(), KEYWORD_CAPITAL);
    EXPECT_EQ(copy.GetTextView(), "capital");
    copy = keyword;
    // The pending text is looked up by the token's id. Changing the id has to settle the text
    // first, or the copy would show the text of the new id.
    copy.SetId(TOKEN_END_OF_INPUT);
    EXPECT_EQ(copy.GetTextView(), "capital");
    // Appending likewise needs the seven characters of "capital" in place before it adds the
    // eighth.
    keyword.AppendText("s");
    EXPECT_EQ(keyword.GetTextView(), "capitals");
    EXPECT_EQ(keyword.GetLength(), 8);

    CToken punctuation;
    ASSERT_TRUE(punctuation.SetIdAndText(TOKEN_CLOSE_BRACE));
    EXPECT_STREQ(punctuation.GetText(), "}");
    // Both refused ids, one past the end and one negative, must leave the earlier id in the token.
    EXPECT_FALSE(punctuation.SetIdAndText(GetNextFreeId()));
    EXPECT_FALSE(punctuation.SetIdAndText(-1));
    EXPECT_EQ(punctuation.GetId(), TOKEN_CLOSE_BRACE);

    CToken number;
    number.SetInteger(-42);
    CToken numberCopy;
    numberCopy = number;
    // The id of the copy changes while its text is still unmade; the original keeps its own id and
    // its value.
    numberCopy.SetId(TOKEN_END_OF_INPUT);
    EXPECT_EQ(numberCopy.GetTextView(), "-42");
    EXPECT_EQ(number.GetId(), TOKEN_INTEGER);
    number.AppendText(".5");
    EXPECT_EQ(number.GetTextView(), "-42.5");
}

// Numbers from the binary form are converted from their value, with the
// results their decimal text gives.
TEST(TokenTest, NumberConversionsAreThoseOfTheirText)
{
    // The limits of 16, 32 and 64 bits and their neighbours, where cutting a value to a narrower
    // type changes it.
    std::vector<int64_t> values = {0, 1, -1, 7, 10, 4464, 65535, 65536, 70000, INT32_MAX, INT32_MIN,
                                   int64_t{INT32_MAX} + 1, int64_t{INT32_MIN} - 1, UINT32_MAX, int64_t{UINT32_MAX} + 1,
                                   INT64_MAX, INT64_MIN, -4294967296LL};
    // The bound keeps the multiplication from overflowing: the last power used is 10^17, and three
    // times that still fits in 64 bits.
    for (int64_t power = 10; power <= INT64_MAX / 10; power *= 10)
        for (int64_t value : {power - 1, power, 3 * power + 1})
        {
            values.push_back(value);
            values.push_back(-value);
        }
    for (int64_t value : values)
    {
        CToken number;
        number.SetInteger(value);
        const CToken text(TOKEN_INTEGER, std::to_string(value));
        // The integer conversions come first on purpose. ToFixedPoint and ToFloat ask for the
        // text, and once it is made the token no longer converts from its value.
        EXPECT_EQ(number.ToInt(), text.ToInt()) << value;
        // The two outputs start with different values, so a conversion that leaves both untouched
        // shows up as a mismatch.
        int anyBase = 1;
        int textAnyBase = 2;
        EXPECT_EQ(number.ToIntAnyBase(anyBase), text.ToIntAnyBase(textAnyBase)) << value;
        EXPECT_EQ(anyBase, textAnyBase) << value;
        unsigned int unsignedValue = 1;
        unsigned int textUnsigned = 2;
        EXPECT_EQ(number.ToUnsigned(unsignedValue), text.ToUnsigned(textUnsigned)) << value;
        EXPECT_EQ(unsignedValue, textUnsigned) << value;
        uint16_t shortValue = 1;
        uint16_t textShort = 2;
        // Keeps the low 16 bits of the unsigned value: 70000 becomes 70000 - 65536 = 4464, and -1
        // becomes 65535.
        EXPECT_EQ(number.ToUnsignedShort(shortValue), text.ToUnsignedShort(textShort)) << value;
        EXPECT_EQ(shortValue, textShort) << value;
        CFixedPoint fixed = CFixedPoint::FromThousandths(1);
        CFixedPoint textFixed = CFixedPoint::FromThousandths(2);
        // The whole part is multiplied by 1000 in 64 bits and then wrapped to 32, so INT32_MAX
        // ends as -1000.
        EXPECT_EQ(number.ToFixedPoint(fixed), text.ToFixedPoint(textFixed)) << value;
        EXPECT_EQ(fixed.GetThousandths(), textFixed.GetThousandths()) << value;
        float floatValue = 1;
        EXPECT_TRUE(number.ToFloat(floatValue)) << value;
        EXPECT_EQ(floatValue, static_cast<float>(value)) << value;
        EXPECT_EQ(number.GetTextView(), text.GetTextView());
    }
}

TEST(TokenTest, ValueConstructorsSetIdAndText)
{
    struct SCase
    {
        CToken token;
        int32_t id;
        const char* text;
    };
    // Floats print six decimals and fixed-point values three. For -1 thousandth the whole part is
    // 0 and has no sign, so the minus is written separately; INT_MIN splits into -2147483 and
    // -648, where the whole part carries it. A string literal needs the constructor for const
    // char*, since overload resolution would otherwise prefer bool to std::string.
    const SCase cases[] = {
        {CToken(7u), TOKEN_UNSIGNED, "7"},
        {CToken(4294967295u), TOKEN_UNSIGNED, "4294967295"},
        {CToken(-3), TOKEN_INTEGER, "-3"},
        {CToken(1.5f), TOKEN_FLOAT, "1.500000"},
        {CToken(-0.25f), TOKEN_FLOAT, "-0.250000"},
        {CToken(true), TOKEN_BOOLEAN, "yes"},
        {CToken(false), TOKEN_BOOLEAN, "no"},
        {CToken(std::string("Capua Magna")), TOKEN_STRING, "Capua Magna"},
        {CToken("Roma"), TOKEN_STRING, "Roma"},
        {CToken(KEYWORD_CAPITAL, "capital"), KEYWORD_CAPITAL, "capital"},
        {CToken(CFixedPoint::FromThousandths(0)), TOKEN_FLOAT, "0.000"},
        {CToken(CFixedPoint::FromThousandths(-1)), TOKEN_FLOAT, "-0.001"},
        {CToken(CFixedPoint::FromThousandths(7)), TOKEN_FLOAT, "0.007"},
        {CToken(CFixedPoint::FromThousandths(1000)), TOKEN_FLOAT, "1.000"},
        {CToken(CFixedPoint::FromThousandths(1500)), TOKEN_FLOAT, "1.500"},
        {CToken(CFixedPoint::FromThousandths(-500)), TOKEN_FLOAT, "-0.500"},
        {CToken(CFixedPoint::FromThousandths(-1500)), TOKEN_FLOAT, "-1.500"},
        {CToken(CFixedPoint::FromThousandths(INT_MIN)), TOKEN_FLOAT, "-2147483.648"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.token.GetId(), c.id) << c.text;
        EXPECT_STREQ(c.token.GetText(), c.text);
        EXPECT_EQ(c.token.GetLength(), static_cast<int32_t>(std::string(c.text).size()));
    }
    EXPECT_EQ(CToken().GetId(), 0);
    EXPECT_STREQ(CToken().GetText(), "");
}

TEST(TokenTest, IntegerTexts)
{
    CToken token("previous");
    for (const auto& [value, text] : {std::pair<int64_t, const char*>{0, "0"},
                                      {-2147483648LL, "-2147483648"},
                                      {4294967295LL, "4294967295"},
                                      {42, "42"}})
    {
        token.SetInteger(value);
        EXPECT_EQ(token.GetId(), TOKEN_INTEGER);
        EXPECT_STREQ(token.GetText(), text);
    }

    // Every number of digits, at both ends, after a longer text.
    std::vector<int64_t> values = {INT64_MIN, INT64_MAX, INT32_MIN, INT32_MAX, UINT32_MAX};
    // Stops at 10^17, so the largest value formed, 9 * 10^17 + 7, still fits. Numbers of 19 digits
    // come from the 64-bit limits above.
    for (int64_t power = 1; power <= INT64_MAX / 10; power *= 10)
        for (int64_t value : {power - 1, power, power + 1, 2 * power, 9 * power + 7})
        {
            values.push_back(value);
            values.push_back(-value);
        }
    for (int64_t value = -1000; value <= 100000; value += 7)
        values.push_back(value);
    for (int64_t value : values)
    {
        // Fills the buffer with other characters, so that a missing terminator after the shorter
        // number would be noticed below.
        token.SetText(std::string(100, 'x'));
        token.SetInteger(value);
        EXPECT_EQ(token.GetTextView(), std::to_string(value));
        EXPECT_EQ(token.GetText()[token.GetLength()], '\0');
    }
}

// A float token's text is the one FloatToString gives for the value.
TEST(TokenTest, FloatTextsAreThoseOfFloatToString)
{
    // Six significant digits force some of these into exponent form, such as 1234567 as
    // "1.23457e+06", while 123456 stays plain. Negative zero and the infinities have texts of
    // their own.
    const float values[] = {0.0f, -0.0f, 1.5f, -2.75f, 0.001f, 1.234f, 100000.0f, 123456.0f, 1234567.0f,
                            2147483.647f, -2147483.648f, 1e-5f, 3.0e38f, 1.17549435e-38f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    CToken token;
    for (float value : values)
    {
        token.SetFloat(value);
        EXPECT_EQ(token.GetId(), TOKEN_FLOAT);
        EXPECT_EQ(token.GetTextView(), FloatToString(value)) << value;
    }
    // 997 shares no factor with 1000, so the steps run through all endings of three decimals. The
    // second value, -2999.003, rounds to six digits as -2999.00 and prints as "-2999".
    for (int32_t thousandths = -3000000; thousandths <= 3000000; thousandths += 997)
    {
        const auto value = static_cast<float>(thousandths / 1000.0);
        token.SetFloat(value);
        EXPECT_EQ(token.GetTextView(), FloatToString(value)) << value;
    }
}

// Tokens copy only their text's bytes; nothing of an earlier, longer text
// shows through.
TEST(TokenTest, CopiesCarryTheirTextWhateverItsLength)
{
    // The order matters: the empty text follows 255 characters in the target, and "e" follows
    // another 255, the cases where old bytes could show through.
    const std::string texts[] = {"", "a", std::string(31, 'b'), std::string(32, 'c'), std::string(255, 'd'), "e"};
    CToken target(TOKEN_STRING, std::string(255, 'z'));
    for (const std::string& text : texts)
    {
        const CToken source(KEYWORD_NAME, text);
        target = source;
        EXPECT_EQ(target.GetId(), KEYWORD_NAME);
        EXPECT_EQ(target.GetTextView(), text);
        // Building the string from the pointer stops at the first zero byte, so this checks the
        // copied terminator, while the view above relies on the stored length.
        EXPECT_EQ(std::string(target.GetText()), text);
        const CToken copy(target);
        EXPECT_EQ(copy.GetTextView(), text);
        EXPECT_EQ(std::string(copy.GetText()), text);
    }
    const CToken& self = target;
    // Assigning a token to itself must leave its text intact.
    target = self;
    EXPECT_EQ(target.GetTextView(), "e");
}

TEST(TokenTest, LongTextsAreCutTo255Characters)
{
    std::string text(300, 'a');
    // Marks the last character that is kept, at index 254, and the first that is cut, at index
    // 255.
    text[254] = 'b';
    text[255] = 'c';
    const CToken token(text);
    EXPECT_EQ(token.GetLength(), 255);
    EXPECT_EQ(token.GetTextView(), text.substr(0, 255));
    EXPECT_EQ(token.GetText()[255], '\0');

    CToken appended(TOKEN_STRING, std::string(250, 'x'));
    // Five of the ten characters fit: 250 + 5 = 255. Appending to the full token below then
    // changes nothing and reports nothing.
    appended.AppendText("0123456789");
    EXPECT_EQ(appended.GetTextView(), std::string(250, 'x') + "01234");
    appended.AppendText("more");
    EXPECT_EQ(appended.GetLength(), 255);
}

TEST(TokenTest, ScanningConversions)
{
    float f = 0;
    EXPECT_TRUE(CToken("2.5").ToFloat(f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    // A failed scan leaves the target alone, so the caller's earlier value survives.
    f = 9;
    EXPECT_FALSE(CToken("abc").ToFloat(f));
    EXPECT_EQ(f, 9);

    int i = 42;
    EXPECT_FALSE(CToken("").ToIntAnyBase(i));
    EXPECT_EQ(i, 42);
    // The prefix chooses the base: 0x1F is 31, and a leading 0 means octal, so 017 is 8 + 7 = 15.
    EXPECT_TRUE(CToken("0x1F").ToIntAnyBase(i));
    EXPECT_EQ(i, 31);
    EXPECT_TRUE(CToken("017").ToIntAnyBase(i));
    EXPECT_EQ(i, 15);
    EXPECT_TRUE(CToken("-12").ToIntAnyBase(i));
    EXPECT_EQ(i, -12);

    // Reading stops at the first character that is not part of the number. Without any digit the
    // result is 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(CToken("15 apples").ToInt(), 15);
    EXPECT_EQ(CToken("apples").ToInt(), 0);

    uint8_t digit = 0;
    // Just the first character counts, and an empty text has none to read.
    EXPECT_TRUE(CToken("7b").ToDigit(digit));
    EXPECT_EQ(digit, 7);
    EXPECT_FALSE(CToken("").ToDigit(digit));

    unsigned int u = 1;
    EXPECT_TRUE(CToken("ff").ToHex(u));
    EXPECT_EQ(u, 255u);
    EXPECT_TRUE(CToken("4294967295").ToUnsigned(u));
    EXPECT_EQ(u, 4294967295u);
    u = 5;
    EXPECT_FALSE(CToken("x").ToUnsigned(u));
    EXPECT_EQ(u, 5u);

    uint16_t shortValue = 9;
    EXPECT_TRUE(CToken("70000").ToUnsignedShort(shortValue));
    EXPECT_EQ(shortValue, 4464);
    shortValue = 9;
    EXPECT_FALSE(CToken("x").ToUnsignedShort(shortValue));
    // Unlike the other scans, a failure here writes 0 to the target instead of keeping the 9.
    EXPECT_EQ(shortValue, 0);

    std::string text;
    EXPECT_TRUE(CToken("Capua").ToString(text));
    EXPECT_EQ(text, "Capua");
}

TEST(TokenTest, BooleanTextsIgnoreCase)
{
    bool value = false;
    EXPECT_TRUE(CToken("Yes").ToBool(value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(CToken("NO").ToBool(value));
    EXPECT_FALSE(value);
    // Set to true so that a rejected text that still wrote false would be noticed.
    value = true;
    for (const char* text : {"1", "", "yess", "n"})
    {
        EXPECT_FALSE(CToken(text).ToBool(value)) << text;
        EXPECT_TRUE(value);
    }
}

TEST(TokenTest, ThousandthsAreReadTolerantly)
{
    // Further decimals are dropped, not rounded, and missing ones count as zero: ".05" becomes
    // 050, that is 50. The whole part is read as decimal, so "010.5" is 10500 and "0x10" stops at
    // the x with 0. For "-0.5" the whole part is 0, and the sign comes from the first character.
    const std::pair<const char*, int> cases[] = {
        {"3", 3000},      {"-0.5", -500},  {"1.23456", 1234}, {"abc", 0},    {"2.5", 2500},
        {"-2.5", -2500},  {"-0.25", -250}, {"1.500000", 1500}, {".5", 500},  {".05", 50},
        {".125", 125},    {"7", 7000},     {"010.5", 10500},  {"0x10", 0},   {"1.5x7", 1500},
    };
    for (const auto& [text, expected] : cases)
    {
        // Starts at -1 to show that "abc" really writes 0, as this conversion has no result to
        // report failure.
        int value = -1;
        CToken(text).ToThousandths(value);
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(TokenTest, FixedPointIsReadStrictly)
{
    // Here the whole part follows its prefix, so "010.5" reads octal 8 and gives 8500, and "0x10"
    // gives 16000. Zeros leading the decimals are skipped to keep those decimal: for "-0.05" the
    // digits 050 are read as 50, where octal would give 40, and the sign is applied last.
    const std::pair<const char*, int32_t> cases[] = {
        {"-0.05", -50}, {"2", 2000},   {"1.2", 1200}, {"-0.5", -500}, {"1.007", 1007},
        {"3.000", 3000}, {"-1.5", -1500}, {"010.5", 8500}, {"0x10", 16000}, {"1.23456", 1234},
    };
    for (const auto& [text, expected] : cases)
    {
        CFixedPoint value;
        EXPECT_TRUE(CToken(text).ToFixedPoint(value)) << text;
        EXPECT_EQ(value.GetThousandths(), expected) << text;
    }
    // A digit is required before the point, so ".5" fails here although ToThousandths reads it as
    // 500.
    for (const char* text : {".5", "abc", ""})
    {
        CFixedPoint value = CFixedPoint::FromThousandths(77);
        EXPECT_FALSE(CToken(text).ToFixedPoint(value)) << text;
        EXPECT_EQ(value.GetThousandths(), 77);
    }
}

TEST(TokenTest, EmptyStringIsShared)
{
    EXPECT_TRUE(GetEmptyString().empty());
    // Both calls must return the same object, which lets callers keep the reference after the
    // call.
    EXPECT_EQ(&GetEmptyString(), &GetEmptyString());
}
} // namespace
