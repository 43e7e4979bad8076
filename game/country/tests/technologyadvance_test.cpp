// A month's research: a new level upgrades the unit types (newer ships
// always, empty categories with group-less types), and the player hears and
// reads of it; a technology at its last level takes nothing.
#include "game/country/tests/economysupport.h"

#include "game/definitions/technology.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

namespace
{
using economytest::Fixed;

// Two different ids, so a recorded start tells which technology's sound was played.
constexpr int32_t kLandAdvance = 9201;
constexpr int32_t kNavalAdvance = 9202;

// Research reports through the message handler and the sound manager, both shared by the whole
// program, so the fixture resets them around each test.
class TechnologyAdvanceTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The name is "tech_advance" joined directly to the technology's own name, here
        // "land_tech".
        RegisterSoundName("tech_advanceland_tech", kLandAdvance);
        RegisterSoundName("tech_advancenaval_tech", kNavalAdvance);
        m_sounds = &economytest::InstallRecordingSounds();
        // Empties the handler of messages left from before, which would otherwise be counted by
        // the tests that expect none or exactly one.
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        // The recorder is detached before the base fixture tears down, so nothing after this test
        // plays into it.
        SetSoundManager(nullptr);
        EconomyTest::TearDown();
    }
    static const CTechnology& Technology(const char* name)
    {
        return *GetTechnologyDatabase().GetTechnology(name);
    }

    economytest::CRecordingSounds* m_sounds = nullptr;
};

TEST_F(TechnologyAdvanceTest, ANewLevelGivesShipsAndEmptyCategoriesTheirTypes)
{
    CCountry& country = Country("ALD");
    // Without population a level costs nothing: any points complete it.
    country.SetTotalPopulation(Fixed(0));
    country.AdvanceTechnology(Technology("naval_tech"), Fixed(1));
    EXPECT_EQ(country.GetTechnology().GetLevel(Technology("naval_tech")), 1);
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_TRIREME), &Type("biremes"));
    // A naval level also fills the empty militia category: the upgrade is not limited to ships.
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_MILITIA), &Type("levy_spearmen"));

    // Types of a technology group never fill an empty category.
    country.AdvanceTechnology(Technology("land_tech"), Fixed(1));
    // Shows that a level was really gained; without it the null types below would prove nothing.
    EXPECT_EQ(country.GetTechnology().GetLevel(Technology("land_tech")), 1);
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_HEAVY_INFANTRY), nullptr);
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_WARELEPHANTS), nullptr);

    // A newer ship type replaces the old one; a filled land category keeps
    // its type.
    country.SetSubunitType(SUBUNIT_MILITIA, &Type("hoplites"));
    country.AdvanceTechnology(Technology("naval_tech"), Fixed(1));
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_TRIREME), &Type("triremes"));
    // Hoplites are not what the upgrade gave this category earlier, so a wrong refill would show
    // as levy_spearmen.
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_MILITIA), &Type("hoplites"));
}

TEST_F(TechnologyAdvanceTest, AnOlderShipTypeNeverReplacesANewerOne)
{
    CCountry& country = Country("ALD");
    country.SetTotalPopulation(Fixed(0));
    // Set while the naval level is still 0, so level 1 offers biremes to a country that already
    // has the later type.
    country.SetSubunitType(SUBUNIT_TRIREME, &Type("triremes"));
    country.AdvanceTechnology(Technology("naval_tech"), Fixed(1));
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_TRIREME), &Type("triremes"));
}

TEST_F(TechnologyAdvanceTest, PointsShortOfALevelOnlyAddProgress)
{
    CCountry& country = Country("ALD");
    // The cost grows with the population; this one lifts it above the 5.000 points paid below,
    // which the assertion confirms before the test relies on it.
    country.SetTotalPopulation(Fixed(50000000));
    // The country is made the player's, so the silence checked below comes from the missing level
    // and not from a computer country being passed over.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    const CTechnology& naval = Technology("naval_tech");
    ASSERT_GT(country.GetTechnology().GetResearchCost(naval).GetThousandths(), 5000);
    country.AdvanceTechnology(naval, Fixed(5000));
    EXPECT_EQ(country.GetTechnology().GetLevel(naval), 0);
    EXPECT_EQ(country.GetTechnology().GetProgress(naval), Fixed(5000));
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_TRIREME), nullptr);
    EXPECT_TRUE(m_sounds->started.empty());
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPosted().empty());
}

TEST_F(TechnologyAdvanceTest, ATechnologyAtItsLastLevelTakesNothing)
{
    CCountry& country = Country("ALD");
    country.SetTotalPopulation(Fixed(0));
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    const CTechnology& land = Technology("land_tech");
    // With no population any points would complete a level, so only the last-level rule can stop
    // this advance. The point is dropped, not kept as progress.
    country.GetTechnology().SetLevel(land, land.GetLastLevel(), false);
    country.AdvanceTechnology(land, Fixed(1));
    EXPECT_EQ(country.GetTechnology().GetLevel(land), land.GetLastLevel());
    EXPECT_EQ(country.GetTechnology().GetProgress(land), Fixed(0));
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPosted().empty());
}

TEST_F(TechnologyAdvanceTest, ThePlayerHearsAndReadsOfTheNewLevel)
{
    CCountry& country = Country("ALD");
    country.SetTotalPopulation(Fixed(0));
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    const CTechnology& naval = Technology("naval_tech");
    country.AdvanceTechnology(naval, Fixed(1));
    // Exactly one sound starts, and it is the one registered for the technology that advanced.
    EXPECT_THAT(m_sounds->started, testing::ElementsAre(kNavalAdvance));

    // Taking the messages also empties the handler; the local vector keeps them alive for the
    // reference below.
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    // Fatal on failure, because the first element is read next.
    ASSERT_EQ(posted.size(), 1u);
    const CMessage& message = posted[0];
    EXPECT_EQ(message.GetType(), "TECH");
    EXPECT_EQ(message.GetFirstTag(), Tag("ALD"));
    EXPECT_EQ(message.GetSecondTag().GetLetters(), "---");
    EXPECT_EQ(message.GetProvince(), 0);
    std::vector<std::string> keys;
    for (const auto& variable : message.GetVariables().GetAll())
        keys.push_back(variable.first);
    // The order counts here as well as the names, so adding or moving a variable in the message
    // breaks this check.
    EXPECT_THAT(keys, testing::ElementsAre("LEVEL", "TYPE", "TITLE", "BONUSEFFECT", "EFFECT", "MESSENGER"));
    const CTextVariables& variables = message.GetVariables();
    // The level reported is the one just reached, 0 + 1 = 1, and the bonus text below comes from
    // the entry of that same level.
    EXPECT_EQ(*variables.Find("LEVEL"), "1");
    EXPECT_EQ(*variables.Find("TYPE"), naval.GetLocalisedName());
    EXPECT_EQ(*variables.Find("TITLE"), country.GetRulerTitle());
    EXPECT_EQ(*variables.Find("BONUSEFFECT"), naval.GetLevelEntry(1)->GetEffectText(country));
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(variables.Find("BONUSEFFECT")->empty());
    // The variable is present but empty, which is not the same as leaving it out.
    EXPECT_EQ(*variables.Find("EFFECT"), "");
    EXPECT_EQ(*variables.Find("MESSENGER"), "From the government");
}

TEST_F(TechnologyAdvanceTest, AComputerCountryUpgradesButHearsNothing)
{
    CCountry& country = Country("EAS");
    country.SetTotalPopulation(Fixed(0));
    // The player is a different country from the one that advances. The upgrade must therefore not
    // depend on the player check, while the sound and the message must.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    country.AdvanceTechnology(Technology("naval_tech"), Fixed(1));
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_TRIREME), &Type("biremes"));
    EXPECT_TRUE(m_sounds->started.empty());
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPosted().empty());
}
} // namespace
