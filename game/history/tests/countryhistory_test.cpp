// A country's history on the sample world: its statements applied and
// undone, the readings the keys share (ideas before technologies before
// regions; the three names of a decision), the characters named by number,
// and the statements written back.
#include "game/history/countryhistory.h"

#include "engine/script/idtables.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"
#include "game/state/tests/worldsupport.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
using statetest::WorldTest;

// Gives each test a freshly loaded sample world, with the country ALD as the one whose history is
// read and replayed.
class CountryHistoryTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        // Ruler and governor statements name characters by number, so the characters must be in
        // place before a test reads such a statement.
        GetHistoryDatabase().LoadCharacters("history");
        m_country = GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag("ALD"));
        // Drops what loading logged; the tests below compare the error lines exactly and must see
        // only their own.
        m_log->lines.clear();
    }

    // Reading only builds the entries. The country keeps its state until a test calls
    // ExecuteBetween on the root.
    std::unique_ptr<CCountryHistoryRoot> Read(const std::string& text)
    {
        auto root = std::make_unique<CCountryHistoryRoot>(m_country);
        scripttest::ReadText(*root, text);
        return root;
    }

    CCountry* m_country = nullptr;
};

// Compares addresses: the country's list points at the database's own idea objects.
bool Holds(const CCountry& country, const char* idea)
{
    const std::vector<const CIdea*>& ideas = country.GetIdeas();
    return std::find(ideas.begin(), ideas.end(), GetIdeaDatabase().GetIdea(idea)) != ideas.end();
}

bool HasDecision(const CCountry& country, const char* name)
{
    const std::vector<std::string>& decisions = country.GetHistoricalDecisions();
    return std::find(decisions.begin(), decisions.end(), name) != decisions.end();
}

// The technology must be in the database, as the result of the lookup is dereferenced unchecked.
int32_t Level(const CCountry& country, const char* technology)
{
    return country.GetTechnology().GetLevel(*GetTechnologyDatabase().GetTechnology(technology));
}

TEST_F(CountryHistoryTest, EachStatementTakesEffectForwardAndIsUndoneBack)
{
    // One statement and a check that must fail before it is applied, hold afterwards and fail
    // again once it is undone.
    struct SCase
    {
        const char* text;
        std::function<bool(const CCountry&)> applied;
    };
    // The cases run one after another on the same country, so each depends on the one before
    // having been undone completely. A new case needs a value that the sample country does not
    // already have.
    const SCase cases[] = {
        {"primary_culture = greek", [](const CCountry& c) { return c.GetPrimaryCulture().GetName() == "greek"; }},
        {"religion = hellenic_pantheon",
         [](const CCountry& c) { return c.GetReligion().GetName() == "hellenic_pantheon"; }},
        {"technology_group = barbarian", [](const CCountry& c) { return c.GetTechnologyGroup().GetKey() == "barbarian"; }},
        {"capital = 2", [](const CCountry& c) { return c.GetCapital() == 2; }},
        {"set_country_flag = \"founded\"", [](const CCountry& c) { return const_cast<CCountry&>(c).GetFlags().HasFlag("founded"); }},
        {"law = \"twelve_tables\"", [](const CCountry& c) { return HasDecision(c, "twelve_tables"); }},
        {"land_tech = 2", [](const CCountry& c) { return Level(c, "land_tech") == 2; }},
        {"professional_navy = yes", [](const CCountry& c) { return Holds(c, "professional_navy"); }},
        {"ruler = 3", [](const CCountry& c) { return c.GetMonarch().GetId().GetNumber() == 3; }},
        {"aldmoor_region = 4", [](const CCountry& c) { return c.GetGovernorId("aldmoor_region").GetNumber() == 4; }},
    };
    for (const SCase& step : cases) {
        // For "capital = 2" this reads "480.1.1 = { capital = 2 }": the root gets one dated block,
        // and the block one statement.
        auto root = Read(std::string("480.1.1 = { ") + step.text + " }");
        ASSERT_EQ(root->GetChildCount(), 1u) << step.text;
        ASSERT_EQ(root->GetChildren()[0]->GetChildCount(), 1u) << step.text;
        // Without this, a statement that changes nothing would pass whenever the country already
        // had the value.
        ASSERT_FALSE(step.applied(*m_country)) << step.text;
        // The whole country as text also shows side effects the case's own check does not look at,
        // such as a previous monarch left behind by an undone ruler.
        const std::string before = scripttest::WriteText(*m_country);
        // The order of the two dates gives the direction: towards a later date entries are
        // applied, towards an earlier one undone. The later date belongs to the span, so the block
        // of 480.1.1 itself runs.
        root->ExecuteBetween(g_historyYearTwo, CDate("480.1.1"));
        EXPECT_TRUE(step.applied(*m_country)) << step.text;
        root->ExecuteBetween(CDate("480.1.1"), g_historyYearTwo);
        EXPECT_FALSE(step.applied(*m_country)) << step.text;
        EXPECT_EQ(scripttest::WriteText(*m_country), before) << step.text;
    }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

// Undoing must run from the last statement to the first. If each restores what it replaced,
// macedonian gives back greek and greek the culture noted here; in file order the country would
// end up greek.
TEST_F(CountryHistoryTest, TwoChangesOfOneDateAreUndoneToTheFirstValueOfAll)
{
    const std::string culture = m_country->GetPrimaryCulture().GetName();
    const int32_t level = Level(*m_country, "land_tech");
    auto root = Read("480.1.1 = { primary_culture = greek primary_culture = macedonian land_tech = 2 }\n"
                     "481.1.1 = { land_tech = 1 }\n");
    root->ExecuteBetween(g_historyYearTwo, CDate("481.1.1"));
    EXPECT_EQ(m_country->GetPrimaryCulture().GetName(), "macedonian");
    // A lower level lowers the technology.
    EXPECT_EQ(Level(*m_country, "land_tech"), 1);
    // The earlier date is not part of the span going back: only the block of 481.1.1 is undone,
    // and the level returns to the 2 set in 480, not to the starting level.
    root->ExecuteBetween(CDate("481.1.1"), CDate("480.1.1"));
    EXPECT_EQ(Level(*m_country, "land_tech"), 2);
    root->ExecuteBetween(CDate("480.1.1"), g_historyYearTwo);
    EXPECT_EQ(m_country->GetPrimaryCulture().GetName(), culture);
    EXPECT_EQ(Level(*m_country, "land_tech"), level);
}

TEST_F(CountryHistoryTest, RulersGoToThePreviousMonarchsAndComeBackOffThem)
{
    auto root = Read("470.1.1 = { ruler = 1 }\n480.1.1 = { ruler = 3 }\n");
    root->ExecuteBetween(g_historyYearTwo, CDate("480.1.1"));
    EXPECT_EQ(m_country->GetMonarch().GetId().GetNumber(), 3u);
    ASSERT_FALSE(m_country->GetPreviousMonarchs().empty());
    // Character 1 joined the list when 3 took over from him, so he is its last entry.
    EXPECT_EQ(m_country->GetPreviousMonarchs().back().GetId().GetNumber(), 1u);
    // The list may also hold whoever ruled before 470, so the test compares sizes instead of
    // expecting an empty list.
    const size_t previous = m_country->GetPreviousMonarchs().size();
    // Undoes the change of 480 alone: character 1 rules again and must leave the list, or he would
    // be monarch and previous monarch at once.
    root->ExecuteBetween(CDate("480.1.1"), CDate("470.1.1"));
    EXPECT_EQ(m_country->GetMonarch().GetId().GetNumber(), 1u);
    EXPECT_EQ(m_country->GetPreviousMonarchs().size(), previous - 1);
}

// A ruler statement notes the reign in the ruler's own history, when he has
// one already.
TEST_F(CountryHistoryTest, ARulerWithAHistoryOfHisOwnNotesHisReign)
{
    auto* chronicled = FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 3));
    auto* plain = FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 1));
    ASSERT_NE(chronicled, nullptr);
    ASSERT_NE(plain, nullptr);
    // This gives character 3 a history; character 1 is left as loaded, to show that the statement
    // starts none for him.
    chronicled->AddHistoryEntry(KEYWORD_BIRTH, std::string("yes"), CDate("456.9.30"));
    const size_t before = plain->GetHistory().GetChildCount();
    // Nothing is executed in this test: the reign is noted while the ruler statement is being
    // read.
    auto root = Read("470.1.1 = { ruler = 1 }\n480.1.1 = { ruler = 3 }\n");
    EXPECT_EQ(plain->GetHistory().GetChildCount(), before);
    ASSERT_EQ(chronicled->GetHistory().GetChildCount(), 2u);
    // The blocks stand in date order: the birth of 456.9.30 is at index 0, the reign of 480.1.1 at
    // index 1.
    const auto& block = chronicled->GetHistory().GetChildren()[1];
    EXPECT_EQ(block->GetDate(), CDate("480.1.1"));
    ASSERT_EQ(block->GetChildCount(), 1u);
    const auto* reign = dynamic_cast<const CCharacterHistoryRuler*>(block->GetChildren()[0].get());
    ASSERT_NE(reign, nullptr);
    EXPECT_EQ(reign->GetCountry(), m_country->GetTag());
}

TEST_F(CountryHistoryTest, KeysAreReadAsTheFilesMeanThemAndMistakesAreReported)
{
    // Eleven statements give eight entries: the unknown ruler, "marble" and "secret" add none,
    // while the unknown culture and government are reported and still add theirs. The block of
    // "secret" is passed over whole, so the ruler inside it counts for nothing.
    auto root = Read("law = \"a\"\n"
                     "add_law = \"b\"\n"
                     "decision = \"c\"\n"
                     "ruler = 999\n"
                     "aldmoor_region = 999\n"
                     "eastfold_region = 0\n"
                     "free_markets = 7\n"
                     "primary_culture = nobody\n"
                     "government = anarchy\n"
                     "marble = yes\n"
                     "secret = { ruler = 1 }\n");
    // An unknown ruler gives no entry; an unknown governor one with nobody.
    EXPECT_EQ(root->GetChildCount(), 8u);
    const std::vector<std::string> errors = m_log->ErrorLines();
    for (const std::string& line :
         {std::string("Unknown governor'999'<==  for governor change in Region aldmoor_region\n"),
          std::string("Unknown primary culture nobody in ALD\n"), std::string("Unknown government anarchy in ALD\n")})
        EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << line;
    // These messages are checked by their beginning only, and each must come exactly once.
    for (const char* start : {"Unknown ruler'999'<==  for rulerchange in Country ",
                              "Unknown History Command ==>'marble'<==  for Country",
                              "Unknown History Command ==>'secret'<==  for Country"})
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [start](const std::string& line) { return line.find(start) == 0; }),
                  1)
            << start;
    // Three full lines and three beginnings make six, so neither governor 0 nor "free_markets = 7"
    // counts as a mistake.
    EXPECT_EQ(errors.size(), 6u);

    // The three names of a decision are written as one; an idea with any
    // value but "yes" is not held.
    const std::string written = scripttest::WriteText(*root);
    for (const char* part : {"decision=\"a\"", "decision=\"b\"", "decision=\"c\"", "free_markets=no",
                             "\"eastfold_region\"=\"0\""})
        EXPECT_NE(written.find(part), std::string::npos) << part << " in " << written;
    // Searching for "law" covers "add_law" too, as it contains the same letters.
    EXPECT_EQ(written.find("law"), std::string::npos);
    // The first writing already turned "law" into "decision" and 7 into "no", so the round trip is
    // compared with the written text, not with the input.
    auto again = Read(written);
    EXPECT_EQ(scripttest::WriteText(*again), written);
}
} // namespace
