/*
 * Checks how three-letter country tags are classified, copied and looked up, and how the country
 * database is built from list text. In most database tests a fixture loads a short list, and the
 * results are then read back through FindTag, GetCountry and the log. Index 0 belongs to the null
 * country and doubles as the answer for a tag that is not found, so many checks compare indices.
 * The database, the log, the folder settings and the game state are shared by the whole process,
 * so tests that depend on a fresh one destroy or clear it first. The last tests put a mod folder
 * over the base folder and check which copy of a country's file is read.
 */
#include "countrysupport.h"
#include "engine/platform/path.h"
#include "game/state/gamestate.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

namespace
{
using countrytest::CountryTest;
using modifiertest::CTextReader;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The kind of a tag follows from its letters, in exact case, and not from its index: "XXX" with
// index 2 is still no normal country, and "PIR" with index 0 is still a pirate.
TEST(CountryTagTest, SpecialTags)
{
    EXPECT_TRUE(CCountryTag("REB", 7).IsRebel());
    EXPECT_FALSE(CCountryTag("reb", 7).IsRebel());
    EXPECT_TRUE(CCountryTag("PIR", 0).IsPirate());
    EXPECT_TRUE(CCountryTag("BAR", 3).IsBarbarian());
    EXPECT_FALSE(CCountryTag("BAR", 3).IsNormalCountry());
    EXPECT_FALSE(CCountryTag().IsNormalCountry());
    EXPECT_FALSE(CCountryTag("XXX", 2).IsNormalCountry());
    EXPECT_TRUE(CCountryTag("ROM", 4).IsNormalCountry());
    // Generated means a capital B followed by two digits. The second list breaks one position at a
    // time: "BA7" the second, "B7A" the third, "C07" and "b07" the first.
    for (const char* generated : {"B07", "B99", "B00"})
        EXPECT_TRUE(CCountryTag(generated, 9).IsGenerated()) << generated;
    for (const char* other : {"BAR", "BA7", "B7A", "C07", "b07"})
        EXPECT_FALSE(CCountryTag(other, 9).IsGenerated()) << other;
    EXPECT_EQ(CCountryTag("ROME", 1).GetLetters(), "ROM");
    // The letters differ and the index is the same, so equality must not be a plain comparison of
    // letters.
    EXPECT_EQ(CCountryTag("---", 0), CCountryTag("XXX", 0));
    // Only the whole three letters name a special tag.
    for (const char* partial : {"XX", "X", "", "RE", "PI", "BA"}) {
        const CCountryTag tag(partial, 5);
        EXPECT_TRUE(tag.IsNormalCountry()) << partial;
        EXPECT_FALSE(tag.IsNull()) << partial;
    }
    // The text is cut to three letters before the kind is decided, so "XXXX" turns into the null
    // tag and "REBEL" into the rebels.
    EXPECT_TRUE(CCountryTag("XXXX", 5).IsNull());
    EXPECT_TRUE(CCountryTag("REBEL", 5).IsRebel());
    // A tag assigned over another takes its kind along with its letters.
    CCountryTag assigned("ROM", 4);
    assigned = CCountryTag("PIR", 6);
    EXPECT_TRUE(assigned.IsPirate());
    EXPECT_FALSE(assigned.IsNormalCountry());
    assigned = CCountryTag("XXX", 2);
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_FALSE(assigned.IsPirate());
}

TEST(CountryTagTest, LettersOfEveryLength)
{
    // Lengths 0 to 5 cover the empty tag, tags shorter than three letters, the exact fit and the
    // cut after the third letter.
    struct SCase
    {
        const char* given;
        const char* letters;
    };
    for (const SCase& entry : {SCase{"", ""}, SCase{"A", "A"}, SCase{"AB", "AB"}, SCase{"ABC", "ABC"},
                               SCase{"ABCD", "ABC"}, SCase{"REBEL", "REB"}}) {
        const CCountryTag tag(entry.given, 5);
        EXPECT_EQ(tag.GetLetters(), entry.letters) << entry.given;
        // A copy has to end where its source ends; "AB" must not pick up a stray third letter on
        // the way.
        const CCountryTag copy = tag;
        EXPECT_EQ(copy.GetLetters(), entry.letters) << entry.given;
    }
    // A default tag reads "---", which keeps it apart from a tag built from empty text, whose
    // letters are empty.
    EXPECT_EQ(CCountryTag().GetLetters(), "---");
    // A shorter tag assigned over a longer one leaves none of its letters.
    CCountryTag assigned("ROM", 4);
    assigned = CCountryTag("AB", 2);
    EXPECT_EQ(assigned.GetLetters(), "AB");
    EXPECT_EQ(assigned.GetIndex(), 2);
    assigned = CCountryTag("", 3);
    EXPECT_EQ(assigned.GetLetters(), "");
    EXPECT_FALSE(assigned.IsGenerated());
}

TEST_F(CountryTest, TheSampleCountriesLoad)
{
    LoadSampleCountries();
    // The lines come in index order: the null country at 0, then the listed countries from 1 in
    // the order of the list.
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Country ID #"),
                ElementsAre("Country ID #0 tag = --- name = \n", "Country ID #1 tag = REB name = Rebels\n",
                            "Country ID #2 tag = PIR name = Pirates\n", "Country ID #3 tag = BAR name = Barbarians\n",
                            "Country ID #4 tag = ALD name = Aldmoor\n", "Country ID #5 tag = EAS name = Eastfold\n",
                            "Country ID #6 tag = NOR name = Northreach\n", "Country ID #7 tag = RED name = Redmarsh\n",
                            "Country ID #8 tag = WES name = Westmere\n"));
    // One line is logged per hash bucket, empty ones included, since nine countries can fill nine
    // of the 64 at most.
    EXPECT_EQ(LinesStartingWith(LOG_SETUP, "Bucket #").size(), 64u);
    EXPECT_THAT(ErrorLines(), IsEmpty());
    EXPECT_THAT(TextProblems(), IsEmpty());

    const CCountryDatabase& database = GetCountryDatabase();
    EXPECT_EQ(database.GetCount(), 9);
    const CCountry& aldmoor = Country("ALD");
    EXPECT_EQ(aldmoor.GetTag().GetIndex(), 4);
    EXPECT_EQ(aldmoor.GetTag().GetAdjective(), "Aldish");
    EXPECT_EQ(aldmoor.GetPrimaryCulture().GetName(), "roman");
    EXPECT_EQ(aldmoor.GetReligion().GetName(), "roman_pantheon");
    EXPECT_EQ(aldmoor.GetGovernment().GetKey(), "oligarchic_republic");
    EXPECT_EQ(aldmoor.GetTechnologyGroup().GetKey(), "mediterranean");
    EXPECT_EQ(aldmoor.GetCapital(), 1);
    EXPECT_EQ(aldmoor.GetShipNames().size(), 11u);
    ASSERT_EQ(aldmoor.GetHistoricalIdeas().size(), 1u);
    EXPECT_EQ(aldmoor.GetHistoricalIdeas()[0]->GetKey(), "levy_discipline");
    EXPECT_TRUE(aldmoor.HasColor());
    // The script gives colour parts from 0 to 255 and the slot holds them as fractions of 1, so
    // 230 becomes about 0.902.
    EXPECT_EQ(aldmoor.GetColorSlot(1).GetRGBA(), (CColor(230 / 255.0f, 190 / 255.0f, 60 / 255.0f, 1.0f).GetRGBA()));
    EXPECT_EQ(Country("EAS").GetSuccessionLaw(), SUCCESSION_AGNATIC_SENIORITY);
    EXPECT_EQ(aldmoor.GetSuccessionLaw(), SUCCESSION_NONE);
    // One record per country, itself included.
    EXPECT_EQ(aldmoor.GetRelationCount(), 9);
    // The record about itself exists so that a relation can be looked up by any country's tag
    // without a special case; it simply carries no agreement.
    EXPECT_EQ(aldmoor.GetRelation(aldmoor.GetTag()).GetOther(), aldmoor.GetTag());
    EXPECT_FALSE(aldmoor.GetRelation(aldmoor.GetTag()).HasAgreement());
    EXPECT_EQ(CCountryTag("XXX", 0).GetCountry(), database.GetCountry(0));
    EXPECT_FALSE(aldmoor.HasSecondaryTag());
    // Index 4 is Aldmoor's, yet the letters "XXX" make this a null tag, and setting it counts as
    // having no secondary tag.
    Country("EAS").SetSecondaryTag(CCountryTag("XXX", 4));
    EXPECT_FALSE(Country("EAS").HasSecondaryTag());
    Country("EAS").SetSecondaryTag(aldmoor.GetTag());
    EXPECT_TRUE(Country("EAS").HasSecondaryTag());
    EXPECT_EQ(CCountryTag().GetName(), "");
}

TEST_F(CountryTest, TheSampleCountriesLoadAfterAByteOrderMark)
{
    // An editor's byte-order mark before the comment of the first line.
    std::ifstream in(ToSystemPath(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\countries.txt")),
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The mark is only put to the test before a comment if the sample list really starts with one,
    // so the test stops here should the sample change.
    ASSERT_EQ(text.rfind("# ", 0), 0u);
    // EF BB BF is the UTF-8 byte-order mark. Read as text it would stand before the first "#"; the
    // checks below expect the same count and indices as without it.
    LoadCountries("\xEF\xBB\xBF" + text);
    EXPECT_THAT(ErrorLines(), IsEmpty());
    EXPECT_EQ(GetCountryDatabase().GetCount(), 9);
    EXPECT_EQ(Country("REB").GetTag().GetIndex(), 1);
    EXPECT_EQ(Country("WES").GetTag().GetIndex(), 8);
}

// A lookup takes two steps: the exact bytes of the name choose a bucket, and only the tags in that
// bucket are compared without regard to case. Another spelling is therefore found only when it
// happens to fall into the same bucket.
TEST_F(CountryTest, FindTagHashesTheLettersAsGivenAndComparesWithoutCase)
{
    LoadCountries("ROM = { }\nAbC = { }\n");
    // "aBC" has the byte sum of "AbC" and shares its bucket; "ABC" does not.
    ASSERT_EQ(CCountryDatabase::GetBucket("aBC"), CCountryDatabase::GetBucket("AbC"));
    // The byte sums are 97+66+67 = 230 for "aBC", 65+98+67 = 230 for "AbC" and 198 for "ABC". Both
    // conditions are asserted first because the last rows of the table depend on them.
    ASSERT_NE(CCountryDatabase::GetBucket("ABC"), CCountryDatabase::GetBucket("AbC"));
    struct Case
    {
        const char* name;
        const char* letters;
        int32_t index;
    };
    for (const Case& c : std::vector<Case>{
             {"ROM", "ROM", 1},
             {"ROMA", "ROM", 1}, // only the first three characters count
             {"rom", "---", 0},  // another bucket
             {"RO", "---", 0},   // too short
             {"", "---", 0},
             {"XXX", "XXX", 0},
             {"---", "---", 0}, // not registered
             {"AbC", "AbC", 2},
             {"aBC", "AbC", 2}, // same bucket, other case
             {"ABC", "---", 0},
             {"\xE9\xE9\xE9", "---", 0},
         }) {
        // A hit returns the registered spelling, so "aBC" gives "AbC". A miss returns the default
        // tag "---" with index 0; "XXX" also has index 0 but is a hit, which only the letters
        // reveal.
        const CCountryTag tag = GetCountryDatabase().FindTag(c.name);
        EXPECT_EQ(tag.GetLetters(), c.letters) << c.name;
        EXPECT_EQ(tag.GetIndex(), c.index) << c.name;
    }
    // Bytes above 127 count as negative; the bucket stays within 0 to 63.
    EXPECT_EQ(CCountryDatabase::GetBucket("\xE9\xE9\xE9"), 3 * -23 + 128);
}

TEST_F(CountryTest, DuplicateTagsAndMissingColoursAreLogged)
{
    LoadCountries("AAA = { graphical_culture = greekgfx }\n"
                  "BBB = { graphical_culture = greekgfx }\n"
                  "CCC = { color = { 1 2 3 } ship_names = { a b c d e f g h i j } graphical_culture = greekgfx }\n"
                  "CCC = { color = { 9 9 9 } region = \"x\" }\n"
                  "DDD = { region = \"Hills\" }\n"
                  "TOOLONG = { capital = 3 }\n"
                  "EE = \"missing.txt\"\n"
                  "XXX = { graphical_culture = greekgfx }\n"
                  "FFF = \"..\\outside.txt\"\n");
    // Duplicates and refused paths are logged while the list is read, missing colours and ship
    // names after it, which is why DDD's line follows FFF's. AAA and BBB have the same definition
    // as XXX but bring no warning; they stand at indices 1 and 2, where the sample list has the
    // rebels and pirates.
    EXPECT_THAT(ErrorLines(),
                ElementsAre("Duplicate Country Tag - CCC\n",
                            "Country file ..\\outside.txt of FFF lies outside the common folder; country skipped\n",
                            "DDD has no color defined. \n", "XXX has less than 10 random ship names \n",
                            "XXX has no color defined. \n"));
    const CCountryDatabase& database = GetCountryDatabase();
    // The null country, AAA, BBB, CCC, DDD and the listed XXX make six. TOOLONG and EE are dropped
    // without an error line, and EE's missing file is not reported either, so the tag's length
    // counts before its file.
    EXPECT_EQ(database.GetCount(), 6);
    EXPECT_EQ(database.FindTag("FFF").GetIndex(), 0);
    // The first definition holds.
    EXPECT_EQ(Country("CCC").GetRegion(), "");
    // Ten names are exactly enough, as the warning is for fewer than ten.
    EXPECT_EQ(Country("CCC").GetShipNames().size(), 10u);
    // The built-in null country keeps "XXX"; the listed one comes after it.
    EXPECT_EQ(database.FindTag("XXX").GetIndex(), 0);
    EXPECT_EQ(database.GetTagAt(5).GetLetters(), "XXX");
}

TEST_F(CountryTest, CountryFilesComeFromTheCommonFolderOrTheirCountryIsSkipped)
{
    struct Case
    {
        // Script text as it stands after "BBB = ", so the quotes belong to the value; paths
        // without quotes are tried as well and must be treated alike.
        const char* value;
        const char* logged; // the error line; empty when the file is read
    };
    // A path is judged by its spelling as well as its target: "countries/../countries/Aldmoor.txt"
    // would lead back to an existing file and is still skipped. Either slash may separate folders.
    for (const Case& c : std::vector<Case>{
             {"\"../../../../etc/passwd\"", "Country file ../../../../etc/passwd of BBB lies outside the common folder"},
             {"\"/etc/hostname\"", "Country file /etc/hostname of BBB lies outside the common folder"},
             {"\"/dev/zero\"", "Country file /dev/zero of BBB lies outside the common folder"},
             {"\"\\\\server\\share.txt\"", "Country file \\\\server\\share.txt of BBB lies outside the common folder"},
             {"\"C:countries/Aldmoor.txt\"", "Country file C:countries/Aldmoor.txt of BBB lies outside the common folder"},
             {"\"countries\\..\\..\\map\\positions.txt\"",
              "Country file countries\\..\\..\\map\\positions.txt of BBB lies outside the common folder"},
             {"\"countries/../countries/Aldmoor.txt\"",
              "Country file countries/../countries/Aldmoor.txt of BBB lies outside the common folder"},
             {"\"countries/Nowhere.txt\"", "Country file countries/Nowhere.txt of BBB cannot be read (Could not open file: "},
             {"../../../../etc/passwd", "Country file ../../../../etc/passwd of BBB lies outside the common folder"},
             {"/etc/hostname", "Country file /etc/hostname of BBB lies outside the common folder"},
             {"/dev/zero", "Country file /dev/zero of BBB lies outside the common folder"},
             {"\"countries/Aldmoor.txt\"", ""},
             {"countries/Aldmoor.txt", ""},
             {"\"countries\\Aldmoor.txt\"", ""},
             {"\"countries/../countries\"", "Country file countries/../countries of BBB lies outside the common folder"},
         }) {
        SCOPED_TRACE(c.value);
        // All rounds write to the same log, and a line left by an earlier case could satisfy the
        // search for this one.
        ClearLog();
        LoadCountries(std::string("AAA = { color = { 1 2 3 } }\nBBB = ") + c.value + "\nCCC = { color = { 3 2 1 } }\n");
        const CCountryDatabase& database = GetCountryDatabase();
        // The countries before and after are read whatever happens to this one.
        EXPECT_EQ(database.FindTag("AAA").GetIndex(), 1);
        ASSERT_TRUE(database.FindTag("CCC").IsValid());
        EXPECT_TRUE(Country("CCC").HasColor());
        const std::vector<std::string> errors = ErrorLines();
        // Searches for a part of a line, because the message for an unreadable file goes on with
        // details that the table leaves out.
        const auto mentions = [&errors](const std::string& text) {
            return std::any_of(errors.begin(), errors.end(),
                               [&text](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        if (*c.logged == 0) {
            ASSERT_TRUE(database.FindTag("BBB").IsValid());
            // The list text gives BBB no capital, so the 1 can only come from the contents of
            // Aldmoor's file.
            EXPECT_EQ(Country("BBB").GetCapital(), 1) << "the file was read";
            EXPECT_EQ(database.GetCount(), 4);
            EXPECT_FALSE(mentions("Country file"));
        } else {
            EXPECT_EQ(database.FindTag("BBB").GetIndex(), 0);
            EXPECT_EQ(database.GetCount(), 3);
            // A skipped country uses up no index, so CCC moves from 3 to 2.
            EXPECT_EQ(database.FindTag("CCC").GetIndex(), 2);
            EXPECT_TRUE(mentions(c.logged));
            EXPECT_TRUE(mentions("country skipped"));
        }
    }
}

TEST_F(CountryTest, CountriesBeyondTheLimitAreCountedAndSkipped)
{
    std::string text;
    const int32_t listed = CCountryDatabase::MAX_COUNTRIES + 30;
    for (int32_t i = 0; i < listed; ++i) {
        // Writes i in base 26 with the letters A to Z, where 676 is 26 squared. For i = 1023 the
        // digits are 1, 13 and 9, giving "BNJ"; all 1054 tags differ.
        const char letters[] = {static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                                static_cast<char>('A' + i % 26), '\0'};
        text += std::string(letters) + " = { }\n";
    }
    // A repeated tag beyond the limit is still a repeated tag.
    text += "AAA = { }\n";
    LoadCountries(text);
    const CCountryDatabase& database = GetCountryDatabase();
    // The limit counts listed countries; the null country comes on top, so the highest index
    // equals MAX_COUNTRIES.
    EXPECT_EQ(database.GetCount(), CCountryDatabase::MAX_COUNTRIES + 1);
    // Tag 1024 of the list is "BNJ", the first beyond the limit "BNK".
    EXPECT_EQ(database.GetTagAt(CCountryDatabase::MAX_COUNTRIES).GetLetters(), "BNJ");
    EXPECT_EQ(database.FindTag("BNJ").GetIndex(), CCountryDatabase::MAX_COUNTRIES);
    EXPECT_EQ(database.FindTag("BNK").GetIndex(), 0);
    EXPECT_EQ(database.FindTag("AAA").GetIndex(), 1);
    // 1054 listed less 1024 read leaves 30. The repeated AAA is not among them, as it is reported
    // as a duplicate instead.
    EXPECT_THAT(LinesStartingWith(LOG_ERROR, "countries.txt lists"),
                ElementsAre("countries.txt lists 30 countries beyond the limit of 1024; they are not read\n"));
    EXPECT_THAT(LinesStartingWith(LOG_ERROR, "Duplicate Country Tag - "), ElementsAre("Duplicate Country Tag - AAA\n"));
    // Every country holds one record per country.
    EXPECT_EQ(Country("AAA").GetRelationCount(), database.GetCount());
    EXPECT_EQ(database.GetCountry(CCountryDatabase::MAX_COUNTRIES)->GetRelationCount(), database.GetCount());
}

// g++ names the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test needs an #if of its own: a preprocessor without __has_feature could not parse
// the call, even behind a defined() in the same condition.
#define TARN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TARN_ADDRESS_SANITIZER)
// Declared by hand; the sanitizer's runtime provides it, so the declaration and its use are
// compiled only in builds with the sanitizer.
extern "C" size_t __sanitizer_get_current_allocated_bytes();

// The bytes the database holds with the countries of the text loaded.
int64_t HeldWith(const std::string& text)
{
    // A database left from an earlier measurement would be counted in the starting value and make
    // the difference too small.
    DestroyCountryDatabase();
    const auto before = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    CTextReader reader(text);
    GetCountryDatabase().Load(reader.Get());
    // The reader is still alive and whatever it holds is counted too. That part grows in
    // proportion to the text and drops out of the caller's formula with the other linear costs.
    const auto held = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()) - before;
    DestroyCountryDatabase();
    return held;
}
#endif

TEST_F(CountryTest, ACountryPairCostsItsRelationRecordAndLittleMore)
{
#if defined(TARN_ADDRESS_SANITIZER)
    // Memory as a·n² + b·n + c for n countries: what each country holds
    // of its own cancels out of f(2n) - 2 f(n) + f(0) = 2 a n², and a is
    // what one country holds about another.
    const auto listing = [](int32_t count) {
        std::string text;
        // The leading Q keeps clear of REB, PIR, BAR and XXX, and two more letters give 676
        // different tags, enough for the 300 needed.
        for (int32_t i = 0; i < count; ++i)
            text += std::string{'Q', static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)} + " = { }\n";
        return text;
    };
    constexpr int64_t n = 150;
    // The null country makes it (n + 1)² records, but the surplus cancels as well: 301² - 2·151² +
    // 1² = 45000, which is just 2·150².
    const int64_t perPair = (HeldWith(listing(2 * n)) - 2 * HeldWith(listing(n)) + HeldWith(listing(0))) / (2 * n * n);
    // The record, a neighbour flag and a border share, and a few bytes of
    // the tag index: no heap block and no pointer of its own per record,
    // no table grown twice as large as it needs.
    EXPECT_GE(perPair, static_cast<int64_t>(sizeof(CCountryRelation)));
    EXPECT_LE(perPair, static_cast<int64_t>(sizeof(CCountryRelation) + 16));
#else
    GTEST_SKIP() << "needs the address sanitizer's allocation count";
#endif
}

// An unknown name in either list is logged and left out, and the known names beside it are kept.
TEST_F(CountryTest, UnknownHistoricalIdeasAndUnitsAreLogged)
{
    LoadCountries("AAA = { graphical_culture = greekgfx historical_ideas = { levy_discipline no_idea } historical_units = { hoplites golems } }\n");
    EXPECT_THAT(ErrorLines(),
                ElementsAre("Unknown idea-type ==>'no_idea'<== for historical ideas in country file \n",
                            "Unknown unit-type ==>'golems'<== for historical units in country file \n"));
    EXPECT_EQ(Country("AAA").GetHistoricalIdeas().size(), 1u);
    ASSERT_EQ(Country("AAA").GetHistoricalUnits().size(), 1u);
    EXPECT_EQ(Country("AAA").GetHistoricalUnits()[0]->GetName(), "hoplites");
}

TEST_F(CountryTest, AnEmptyListHoldsTheNullCountryAlone)
{
    LoadCountries("");
    EXPECT_EQ(GetCountryDatabase().GetCount(), 1);
    // "XXX" is found and "xxx" may simply be missing; both end at index 0, so callers that only
    // look at the index cannot tell the cases apart.
    EXPECT_EQ(GetCountryDatabase().FindTag("XXX").GetIndex(), 0);
    EXPECT_EQ(GetCountryDatabase().FindTag("xxx").GetIndex(), 0);
}

TEST_F(CountryTest, PeekingFindsTheDatabasesCountriesAndMakesNone)
{
    DestroyCountryDatabase();
    EXPECT_EQ(PeekCountry(CCountryTag("ROM", 1)), nullptr);
    EXPECT_EQ(PeekCountry(CCountryTag()), nullptr);
    // Checked after the two peeks on purpose: if either had gone through GetCountryDatabase, a
    // database would exist by now.
    EXPECT_EQ(PeekCountryDatabase(), nullptr);

    LoadCountries("ROM = { }\n");
    CCountryDatabase& database = GetCountryDatabase();
    EXPECT_EQ(PeekCountryDatabase(), &database);
    EXPECT_EQ(PeekCountry(database.FindTag("ROM")), database.GetCountry(1));
    // Index 0 is the null country; an index outside the database has none.
    EXPECT_EQ(PeekCountry(CCountryTag()), database.GetCountry(0));
    // ROM and the null country fill indices 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(PeekCountry(CCountryTag("ZZZ", 2)), nullptr);
    EXPECT_EQ(PeekCountry(CCountryTag("ZZZ", -1)), nullptr);

    DestroyCountryDatabase();
    EXPECT_EQ(PeekCountry(CCountryTag("ROM", 1)), nullptr);
    EXPECT_EQ(PeekCountryDatabase(), nullptr);
}

TEST_F(CountryTest, TagsFindTheCountriesOfTheDatabaseAsItIsNow)
{
    LoadCountries("ROM = { }\nCAR = { }\n");
    // The tag is kept across the second load. It holds no pointer to a country, only an index that
    // is looked up on each call, so it stays usable where a kept CCountry pointer would not.
    const CCountryTag first = GetCountryDatabase().FindTag("ROM");
    ASSERT_NE(first.GetCountry(), nullptr);
    EXPECT_EQ(first.GetCountry(), GetCountryDatabase().GetCountry(1));
    EXPECT_EQ(CCountryTag("ZZZ", 3).GetCountry(), nullptr);
    EXPECT_EQ(CCountryTag("ZZZ", -1).GetCountry(), nullptr);
    // A list read again holds new countries, which the same index finds.
    LoadCountries("CAR = { }\nROM = { }\nNEW = { }\n");
    ASSERT_NE(first.GetCountry(), nullptr);
    EXPECT_EQ(first.GetCountry(), GetCountryDatabase().GetCountry(1));
    EXPECT_EQ(first.GetCountry()->GetTag().GetLetters(), "CAR");
    // The letters play no part in this lookup: "ZZZ" with index 3 found nothing among three
    // countries and now finds NEW.
    EXPECT_EQ(CCountryTag("ZZZ", 3).GetCountry(), GetCountryDatabase().GetCountry(3));
    // With the database gone, a tag makes an empty one and finds nothing.
    DestroyCountryDatabase();
    EXPECT_EQ(first.GetCountry(), nullptr);
    EXPECT_NE(PeekCountryDatabase(), nullptr);
    // Not even the null country is there, because it is the loading of a list that adds it. Code
    // that counts on index 0 needs a loaded database.
    EXPECT_EQ(GetCountryDatabase().GetCount(), 0);
}

TEST_F(CountryTest, CivilWarSidesResolveOnceEveryTagExists)
{
    LoadCountries("AAA = { civil_war_faction = \"BBB\" }\nBBB = { civil_war_faction = \"AAA\" }\n");
    EXPECT_FALSE(Country("AAA").IsCivilWarFaction()); // BBB was not registered yet
    EXPECT_TRUE(Country("BBB").IsCivilWarFaction());
    // Both opponents are known after the load, although the faction flag stays unset for AAA,
    // whose opponent came later in the list.
    EXPECT_EQ(Country("AAA").GetCivilWarOpponent().GetLetters(), "BBB");
    EXPECT_EQ(Country("BBB").GetCivilWarOpponent().GetLetters(), "AAA");
}

TEST_F(CountryTest, ColoursForAnUnknownTagAreSkipped)
{
    LoadCountries("ROM = { graphical_culture = greekgfx }\n");
    // The script numbers colours from 1 and the slots count from 0, so color3 fills slot 2. The
    // order within the block does not matter.
    CTextReader reader("ZZZ = { color1 = { 1 1 1 } }\nROM = { color3 = { 0 0 0 } color1 = { 255 0 0 } }\n");
    GetCountryDatabase().LoadColors(reader.Get());
    EXPECT_EQ(Country("ROM").GetColorSlot(0).GetRGBA(), (CColor(1, 0, 0, 1).GetRGBA()));
    EXPECT_EQ(Country("ROM").GetColorSlot(2).GetRGBA(), (CColor(0, 0, 0, 1).GetRGBA()));
    // An unknown tag resolves to index 0, so without the skip ZZZ's colour would have landed on
    // the null country.
    EXPECT_TRUE(GetCountryDatabase().GetCountry(0)->GetColorSlot(0).IsOpaqueWhite());
    EXPECT_THAT(ErrorLines(), ElementsAre("Colours for unknown country tag ZZZ skipped\n"));
}

TEST_F(CountryTest, GeneratedTagsTakeTheGamesNames)
{
    // No country list is loaded here: the names are kept in the game state under the tag, and the
    // tag's own getters must ask there first.
    GetGameState()->SetGeneratedCountryNames(CCountryTag("B07", 12), "New B07", "Newer B07");
    EXPECT_EQ(CCountryTag("B07", 12).GetName(), "New B07");
    EXPECT_EQ(CCountryTag("B07", 12).GetAdjective(), "Newer B07");
    DestroyGameState();
}

TEST_F(CountryTest, SwappingExchangesTheCountriesOnly)
{
    LoadCountries("AAA = { }\nBBB = { }\n");
    CCountryDatabase& database = GetCountryDatabase();
    CCountry* a = database.GetCountry(1);
    // The two countries change places in the table while the index by letters stays as it was.
    // Afterwards "AAA" still leads to index 1, but the country that calls itself AAA stands at 2.
    database.SwapCountries(database.FindTag("AAA"), database.FindTag("BBB"));
    EXPECT_EQ(database.GetCountry(2), a);
    EXPECT_EQ(database.FindTag("AAA").GetIndex(), 1);
    EXPECT_EQ(a->GetTag().GetLetters(), "AAA");
}
// A game folder of its own, with a mod that extends or replaces the common
// folder.
class CountryModTest : public techtest::CDefinitionsTest
{
protected:
    void TearDown() override
    {
        // The countries go first, while everything the base class set up for them still exists.
        DestroyCountryDatabase();
        CDefinitionsTest::TearDown();
    }
    void Load(const char* mode)
    {
        // The mode is the key written into the mod's description, "extend" or "replace", applied
        // to the common folder.
        WriteFile("mod/m.mod", std::string("name = \"m\"\n") + mode + " = common\n");
        WriteFile("mod/m/common/countries/A.txt", "region = \"from the mod\"\n");
        WriteFile("common/countries/A.txt", "region = \"from the base\"\n");
        WriteFile("common/countries/B.txt", "region = \"base only\"\n");
        // The mod has to be active before the list is read, since the country files are looked up
        // during the load. A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(GetDirectorySettings().LoadMod("m"));
        CTextReader reader("AAA = \"countries/A.txt\"\nBBB = \"countries/B.txt\"\n");
        GetCountryDatabase().Load(reader.Get());
    }
    static std::string Region(const char* letters)
    {
        // After a load, an unknown tag gives the null country's region. Without a loaded database
        // GetCountry returns null, so Load must come first.
        return GetCountryDatabase().FindTag(letters).GetCountry()->GetRegion();
    }
};

TEST_F(CountryModTest, AnExtendingModIsSearchedFirst)
{
    // A.txt exists in both folders and the mod's copy wins; B.txt exists only in the base folder
    // and is still found there.
    Load("extend");
    EXPECT_EQ(Region("AAA"), "from the mod");
    EXPECT_EQ(Region("BBB"), "base only");
}

TEST_F(CountryModTest, AReplacingModAloneIsRead)
{
    // Load itself writes B.txt to the base folder alone, so the mod gets its own copy here, before
    // the list is read; both countries then have a file in the folder that takes over.
    WriteFile("mod/m/common/countries/B.txt", "region = \"replaced\"\n");
    Load("replace");
    EXPECT_EQ(Region("AAA"), "from the mod");
    EXPECT_EQ(Region("BBB"), "replaced");
}
} // namespace
