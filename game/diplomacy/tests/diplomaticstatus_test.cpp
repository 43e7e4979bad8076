// A country's diplomatic standing as lines of text, on the sample countries
// with wars, truces, relations and a computer strategy made as the game
// makes them; Westmere owns no province.
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/platform/localisation.h"
#include "game/country/countrytexts.h"
#include "game/economy/mission.h"

#include <gmock/gmock.h>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DiplomaticStatusTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        GiveProvinces({"REB", "PIR", "ALD", "EAS", "NOR", "RED"});
    }
    void TearDown() override
    {
        m_wars.Clear();
        DestroyMissionDatabase();
        DiplomacyTest::TearDown();
    }

    // A mission type of the title that holds with no condition, given to
    // the country as its active mission.
    static void GiveTitledMission(const char* letters)
    {
        if (GetMissionDatabase().FindMissionType("hold_the_pass") == nullptr) {
            countrytest::CTextReader reader("hold_the_pass = { }");
            GetMissionDatabase().LoadFile(reader.Get(), "test.txt");
            GetTextDatabase().FindOrCreateEntry("hold_the_pass_title").SetText("Hold the Pass", LANGUAGE_ENGLISH);
        }
        scripttest::ReadText(Country(letters).GetActiveMission(), "type = hold_the_pass");
        ASSERT_TRUE(Country(letters).GetActiveMission().IsActive());
    }

    static std::string TruceEnd(const char* lastWar)
    {
        return CDate::FromHours(Date(lastWar).GetHours() + CCountryRelation::TRUCE_HOURS).ToString();
    }

    diplomacytest::CTestWars m_wars;
};

TEST_F(DiplomaticStatusTest, NothingToTellGivesNoLines)
{
    // Ties with a country that owns nothing are not told either.
    Make<CAllianceRelation>("ALD", "WES", Date("479.1.1"));
    scripttest::ReadText(Country("ALD"), "ai = { rival = { id = \"WES\" value = 5 } }");
    EXPECT_THAT(Country("ALD").GetDiplomaticStatusLines(), IsEmpty());
    EXPECT_EQ(Country("ALD").GetDiplomaticStatusText(), "");
}

TEST_F(DiplomaticStatusTest, EachWarNamesItsEnemiesWithEveryEnemyLeaderMarked)
{
    // Eastfold leads the first war, Northreach fights in it without leading
    // it, and Redmarsh leads the second; Westmere owns nothing but is named
    // once its war is told. (A pair fights in one war only: a country at war
    // with an enemy already does not take the pair into a second war.)
    m_wars.Start({"ALD"}, {"EAS", "NOR"});
    m_wars.Start({"RED", "WES"}, {"ALD"});
    EXPECT_THAT(Country("ALD").GetDiplomaticStatusLines(),
                ElementsAre("At war with Eastfold* and Northreach", "At war with Redmarsh* and Westmere"));
    // The defender's side sees the attackers; a war against the leader only.
    EXPECT_THAT(Country("NOR").GetDiplomaticStatusLines(), ElementsAre("At war with Aldmoor*"));
    // A war against countries that own nothing is not told.
    m_wars.Start({"NOR"}, {"WES"});
    EXPECT_THAT(Country("NOR").GetDiplomaticStatusLines(), ElementsAre("At war with Aldmoor*"));
}

TEST_F(DiplomaticStatusTest, TrucesTiesRivalsAndThreatsComeInTheirOrder)
{
    CCountry& eastfold = Country("EAS");
    Record("EAS", "RED").SetLastWar(Date("477.1.1"));
    Record("EAS", "ALD").SetLastWar(Date("478.6.1"));
    // An old war is no truce any more.
    Record("EAS", "NOR").SetLastWar(Date("470.1.1"));
    Make<CAllianceRelation>("EAS", "NOR", Date("479.1.1"));
    Make<CAllianceRelation>("EAS", "WES", Date("479.1.1"));
    Make<CUnionRelation>("EAS", "RED", Date("479.1.1"));
    Make<CRoyalMarriageRelation>("ALD", "EAS", Date("479.1.1"));
    Make<CTributeRelation>("EAS", "NOR", Date("479.1.1"));
    Make<CTributeRelation>("ALD", "EAS", Date("479.1.1"));
    ASSERT_NE(eastfold.AddCasusBelli(Tag("RED")), nullptr);
    Make<CGuaranteeRelation>("ALD", "EAS", Date("479.1.1"));
    Make<CGuaranteeRelation>("EAS", "NOR", Date("479.1.1"));
    Make<CWarningRelation>("RED", "EAS", Date("479.1.1"));
    Make<CWarningRelation>("EAS", "ALD", Date("479.1.1"));
    Record("NOR", "EAS").SetMilitaryAccess(true);
    Record("EAS", "RED").SetMilitaryAccess(true);
    // Six rivals of which the second owns nothing: four are named; a threat
    // that owns nothing is passed over.
    scripttest::ReadText(eastfold, "ai = {\n"
                                   "rival = { id = \"ALD\" value = 60 } rival = { id = \"WES\" value = 50 }\n"
                                   "rival = { id = \"NOR\" value = 40 } rival = { id = \"RED\" value = 30 }\n"
                                   "rival = { id = \"REB\" value = 20 } rival = { id = \"PIR\" value = 10 }\n"
                                   "threat = { id = \"WES\" value = 9 } threat = { id = \"NOR\" value = 8 } }");

    // The mission's title follows its text directly, in single quotes.
    GiveTitledMission("EAS");
    GiveTitledMission("RED");

    const std::vector<std::string> lines = eastfold.GetDiplomaticStatusLines();
    EXPECT_THAT(lines, ElementsAre("Truce with Aldmoor until " + TruceEnd("478.6.1"),
                                   "Truce with Redmarsh until " + TruceEnd("477.1.1"), "Allied with Northreach",
                                   "Leads a union with Redmarsh", "Royal marriage with Aldmoor",
                                   "Receives tribute from Northreach", "Pays tribute to Aldmoor",
                                   "Has a casus belli on Redmarsh", "Guaranteed by Aldmoor", "Guarantees Northreach",
                                   "Warned by Redmarsh", "Warns Aldmoor", "Gives military access to Northreach",
                                   "Has military access in Redmarsh",
                                   "Rivals Aldmoor, Northreach, Redmarsh and Rebels", "Threatened by Northreach",
                                   "On the mission 'Hold the Pass'"));

    // The lines alternate between white and yellow, each ending its line.
    std::string expected;
    for (size_t i = 0; i < lines.size(); ++i)
        expected += (i % 2 == 0 ? "\xA7W" : "\xA7Y") + lines[i] + "\n";
    EXPECT_EQ(eastfold.GetDiplomaticStatusText(), expected);
    // The junior partner of the union sees its senior.
    EXPECT_THAT(Country("RED").GetDiplomaticStatusLines(),
                ElementsAre("In a union under Eastfold", "Warns Eastfold", "Gives military access to Eastfold",
                            "On the mission 'Hold the Pass'"));
}

TEST_F(DiplomaticStatusTest, TheCasusBelliListGivesEachItsLastExpiry)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    Country("ALD").AddCasusBelli(Tag("EAS"));
    m_game.date = Date("480.3.1");
    Country("ALD").AddCasusBelli(Tag("EAS"));
    Country("ALD").AddCasusBelli(Tag("NOR"));
    const auto list = [](const std::vector<const char*>& letters) {
        CList<CCountryTag> tags;
        for (const char* tag : letters)
            tags.PushBack(Tag(tag));
        return FormatCasusBelliList(tags);
    };
    EXPECT_EQ(list({"EAS", "NOR"}),
              "Eastfold (@EAS) -  expires on 481.3.1\nNorthreach (@NOR) -  expires on 481.3.1");
    // One entry has no line break; a country without a casus belli shows
    // the default date.
    EXPECT_EQ(list({"EAS"}), "Eastfold (@EAS) -  expires on 481.3.1");
    EXPECT_EQ(list({"RED"}), "Redmarsh (@RED) -  expires on " + CDate().ToString());
    // No break follows an entry of the last entry's country.
    EXPECT_EQ(list({"NOR", "EAS", "NOR"}), "Northreach (@NOR) -  expires on 481.3.1"
                                           "Eastfold (@EAS) -  expires on 481.3.1\n"
                                           "Northreach (@NOR) -  expires on 481.3.1");
}
} // namespace
