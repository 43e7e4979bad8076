// The ledger's pages about the world on the sample countries (ALD, EAS and
// NOR hold provinces in turns of five; RED and WES hold none): the
// comparison, the characters abroad and from abroad, the rulers, the
// relations and the wars.

#include "game/country/tests/economysupport.h"

#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/countryrelation.h"
#include "game/interface/ledger/ledgerworldpages.h"
#include "game/military/war.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using countrytest::Date;
using economytest::Fixed;

// Gives the first cell's key of the rows in the page's own sort order, so tests can compare
// content and order at once. An empty row becomes "?" instead of being indexed at 0.
std::vector<std::string> Keys(const SLedgerTablePage& page)
{
    std::vector<std::string> keys;
    for (const CTableData::Row& row : page.data->GetSortedRows())
        keys.push_back(row.empty() ? "?" : row[0].GetRowKey());
    return keys;
}

// The cell of the row under the key.
CTableCell Cell(const SLedgerTablePage& page, const std::string& key, size_t column)
{
    // A row too short for the wanted column yields the text "missing", so a failed comparison of
    // texts names the problem instead of reading past the end of the row.
    const CTableData::Row row = page.data->GetRow(key);
    return row.size() > column ? row[column] : CTableCell::Text("missing");
}

// Owns the characters and wars a test makes. The sample countries come from the base fixture,
// which is why its set-up runs first and its tear-down last.
class LedgerWorldPagesTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
    }
    void TearDown() override
    {
        // Tear-down mirrors set-up: wars and characters are destroyed while the id tables and the
        // base fixture's countries still exist.
        m_wars.clear();
        m_characters.clear();
        FreeIdTables();
        EconomyTest::TearDown();
    }

    CCharacter& MakeCharacter(const std::string& name, const char* country)
    {
        // The id follows from how many characters were made before: 910000 for the first, 910001
        // for the second. It stays unique as long as a test removes none.
        const auto number = static_cast<uint32_t>(910000 + m_characters.size());
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        // The vector holds pointers, so this reference stays good when later calls make the vector
        // grow. The same holds for the wars below.
        CCharacter& character = *m_characters.back();
        character.SetName(name);
        character.SetBirthDate(Date("440.1.1"));
        character.SetCountry(Tag(country), false);
        return character;
    }
    // Builds a war from country letters. An empty list leaves that side without members, which the
    // test of current wars uses.
    CWar& War(const std::string& name, std::vector<const char*> attackers, std::vector<const char*> defenders)
    {
        m_wars.push_back(std::make_unique<CWar>());
        CWar& war = *m_wars.back();
        war.SetName(name);
        for (const char* letters : attackers)
            war.AddAttacker(Tag(letters));
        for (const char* letters : defenders)
            war.AddDefender(Tag(letters));
        return war;
    }

    std::vector<std::unique_ptr<CCharacter>> m_characters;
    std::vector<std::unique_ptr<CWar>> m_wars;
};
} // namespace

TEST_F(LedgerWorldPagesTest, TheComparisonListsTheCountriesThatHoldLandWithTheirFigures)
{
    struct SCase
    {
        int32_t stability;
        const char* shown;
    };
    // Stability is given in thousandths and shown cut toward zero: 2999 gives 2 and not 3, and
    // -1500 gives -1 and not -2.
    const SCase cases[] = {{2999, "2"}, {-1500, "-1"}, {3000, "3"}};
    for (const SCase& test : cases) {
        Country("EAS").SetStability(CFixedPoint::FromThousandths(test.stability));
        Country("EAS").SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(12345));
        const SLedgerTablePage page = BuildComparisonTable();
        const std::string eastfold = Country("EAS").GetName();
        EXPECT_EQ(Cell(page, eastfold, 1).GetText(), test.shown) << test.stability;
        // The income of 12345 thousandths appears as 12.3 behind the currency sign. The literal is
        // split because the digits after \xA4 would otherwise be read as part of the hex escape.
        EXPECT_EQ(Cell(page, eastfold, 2).GetText(), "\xA4"
                                                     "12.3");
        // Only the countries with provinces, by name.
        std::vector<std::string> expected = {Country("ALD").GetName(), eastfold, Country("NOR").GetName()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Keys(page), expected);
    }
    // The gap between income and manpower.
    const SLedgerTablePage page = BuildComparisonTable();
    // Stops the test if the count is wrong, since the next two lines index into the rectangles.
    // They expect 25 pixels between the right edge at 300 and the left edge at 325.
    ASSERT_EQ(page.headerRects.size(), 6u);
    EXPECT_EQ(page.headerRects[2].right, 300);
    EXPECT_EQ(page.headerRects[3].left, 325);
}

TEST_F(LedgerWorldPagesTest, TheTechnologyColumnsShareFourHundredAndFiftyPixels)
{
    struct SCase
    {
        int32_t technologies;
        int32_t width;
        int32_t lastRight;
    };
    // Whole-number division sets the width: 450 / 7 gives 64, so seven columns end at 150 + 448 =
    // 598 and leave two pixels over. Nine columns of 50 reach 600 exactly.
    const SCase cases[] = {{9, 50, 600}, {7, 64, 598}, {2, 225, 600}, {1, 450, 600}};
    for (const SCase& test : cases) {
        EXPECT_EQ(TechnologyColumnWidth(test.technologies), test.width) << test.technologies;
        EXPECT_EQ(150 + test.technologies * TechnologyColumnWidth(test.technologies), test.lastRight);
    }
    // No technologies must give a width of zero, not a division by zero.
    EXPECT_EQ(TechnologyColumnWidth(0), 0);
}

TEST_F(LedgerWorldPagesTest, FriendlyRelationsMarkEachKindOfBond)
{
    const CCountryTag eastfold = Tag("EAS");
    Country("ALD").GetRelation(eastfold).SetTrading(true);
    Country("ALD").GetRelation(Tag("RED")).SetTrading(true);
    const SLedgerTablePage page = BuildFriendlyRelationsTable(Country("ALD"));
    // Redmarsh holds no province: no row, whatever its bonds.
    ASSERT_EQ(Keys(page), std::vector<std::string>{Country("EAS").GetName()});
    const std::string key = Country("EAS").GetName();
    // Trade is the one bond set up, so the four columns before it must stay unmarked.
    for (size_t column = 1; column <= 4; ++column)
        EXPECT_EQ(Cell(page, key, column).GetGraphic(), "") << column;
    EXPECT_EQ(Cell(page, key, 5).GetGraphic(), "ledger_friendly_relations");
    EXPECT_EQ(Cell(page, key, 5).GetText(), " ");
}

TEST_F(LedgerWorldPagesTest, HostileRelationsShowWarsClaimsAndTruces)
{
    War("Aldmoor's War", {"ALD"}, {"EAS"});
    // The date is set on NOR's side of the relation although the page is built for ALD. Four years
    // of 8760 hours leave one of the truce's five years to run.
    Country("NOR").GetRelation(Tag("ALD")).SetLastWar(CDate::FromHours(GetToday().GetHours() - 4 * 8760));
    const SLedgerTablePage page = BuildHostileRelationsTable(Country("ALD"));
    const std::string eastfold = Country("EAS").GetName();
    const std::string northreach = Country("NOR").GetName();
    EXPECT_EQ(Cell(page, eastfold, 4).GetGraphic(), "ledger_hostile_marker") << "at war";
    EXPECT_EQ(Cell(page, eastfold, 3).GetGraphic(), "") << "no truce while at war";
    EXPECT_EQ(Cell(page, northreach, 3).GetGraphic(), "ledger_hostile_marker") << "a truce after four years";
    EXPECT_EQ(Cell(page, northreach, 4).GetGraphic(), "");

    // Five years of 365 days after the last war the truce has ended; the
    // war just ended leaves one.
    m_wars.clear();
    // 43800 hours are 5 * 8760, the exact boundary, so this also checks that a truce is over on
    // that hour and not just after it.
    Country("NOR").GetRelation(Tag("ALD")).SetLastWar(CDate::FromHours(GetToday().GetHours() - 43800));
    const SLedgerTablePage later = BuildHostileRelationsTable(Country("ALD"));
    EXPECT_EQ(Keys(later), std::vector<std::string>{eastfold});
}

TEST_F(LedgerWorldPagesTest, EachWarBetweenCountriesWithLandIsListedOnceByName)
{
    // Two wars share a name, and the shield check at the end shows that the first one's attacker
    // is kept and the second adds nothing to the row.
    War("The Border War", {"ALD"}, {"EAS"});
    War("The Border War", {"NOR"}, {"EAS"});
    War("The Lonely War", {"NOR"}, {});
    War("The Landless War", {"RED"}, {"WES"});
    const SLedgerTablePage page = BuildCurrentWarsTable();
    ASSERT_EQ(Keys(page), std::vector<std::string>{"The Border War"});
    const CTableData::Row row = page.data->GetRow("The Border War");
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[1].GetShieldCountries(), std::vector<int32_t>{Tag("ALD").GetIndex()}) << "the first war found";
}

TEST_F(LedgerWorldPagesTest, TheMenAwayAndTheStrangersAtCourt)
{
    CCharacter& captive = MakeCharacter("Alpha Beta", "ALD");
    captive.Imprison(Tag("EAS"));
    CCharacter& envoy = MakeCharacter("Gamma Delta Epsilon", "EAS");
    // The character's own country is EAS, yet the envoy belongs on ALD's page: the job's first tag
    // is the sender and the second the host. The guest below is the reverse case, sent by NOR to
    // ALD.
    envoy.SetJob(std::make_unique<CDiploJob>(envoy, Tag("ALD"), Tag("EAS"), GetToday()));
    CCharacter& guest = MakeCharacter("Zeta", "ALD");
    guest.SetJob(std::make_unique<CDiploJob>(guest, Tag("NOR"), Tag("ALD"), GetToday()));
    MakeCharacter("Eta Theta", "ALD"); // at home, without a post: on neither page

    const SLedgerTablePage away = BuildCharactersAwayTable(Country("ALD"));
    // Rows on the character pages are keyed by id number as text, so the tests look a person up by
    // id and not by name.
    const std::string captiveKey = UIntToString(captive.GetId().GetNumber());
    const std::string envoyKey = UIntToString(envoy.GetId().GetNumber());
    ASSERT_EQ(away.data->GetRowCount(), 2u);
    // Names are turned round: "Alpha Beta" becomes "Beta, Alpha", a third part is quoted at the
    // end, and a single name such as "Zeta" stays as it is.
    EXPECT_EQ(Cell(away, captiveKey, 1).GetText(), "Beta, Alpha");
    EXPECT_EQ(Cell(away, captiveKey, 2).GetText(), Country("EAS").GetName());
    EXPECT_EQ(Cell(away, captiveKey, 4).GetText(), "") << "a prisoner has no day of return";
    EXPECT_EQ(Cell(away, envoyKey, 1).GetText(), "Delta, Gamma 'Epsilon'");
    EXPECT_NE(Cell(away, envoyKey, 4).GetText(), "") << "an envoy's mission ends";

    const SLedgerTablePage strangers = BuildForeignCharactersTable(Country("ALD"));
    ASSERT_EQ(strangers.data->GetRowCount(), 1u);
    const std::string guestKey = UIntToString(guest.GetId().GetNumber());
    EXPECT_EQ(Cell(strangers, guestKey, 1).GetText(), "Zeta");
    EXPECT_EQ(Cell(strangers, guestKey, 2).GetText(), Tag("NOR").GetName());
}

TEST_F(LedgerWorldPagesTest, RulersComeInTheOrderOfTheirReigns)
{
    CCharacter& first = MakeCharacter("Primus", "ALD");
    CCharacter& second = MakeCharacter("Secundus", "ALD");
    CCharacter& third = MakeCharacter("Tertius", "ALD");
    // Day texts that as texts would sort 12 before 3.
    Country("ALD").AddRulerByDate(MakeCharacterRef(first), Date("300.3.3"));
    Country("ALD").AddRulerByDate(MakeCharacterRef(second), Date("310.12.12"));
    Country("ALD").AddRulerByDate(MakeCharacterRef(third), Date("320.1.1"));
    const SLedgerTablePage page = BuildPreviousRulersTable(Country("ALD"));
    std::vector<std::string> names;
    std::vector<std::string> from;
    std::vector<std::string> until;
    for (const CTableData::Row& row : page.data->GetSortedRows()) {
        names.push_back(row[1].GetText());
        from.push_back(row[5].GetText());
        until.push_back(row[6].GetText());
    }
    // Checks the order and the count together, so the indexing below cannot run past three
    // entries.
    ASSERT_EQ(names, (std::vector<std::string>{"Primus", "Secundus", "Tertius"}));
    // A reign's end is not stored by the test; it is expected to equal the start of the next
    // ruler's reign.
    EXPECT_EQ(until[0], from[1]);
    EXPECT_TRUE(until[2].empty()) << "the last reign lasts";
    EXPECT_NE(from[1].find("12"), std::string::npos) << "the From text is kept";
}
