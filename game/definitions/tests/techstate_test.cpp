/*
 * Checks the research state a country holds: level and progress for each technology, and the
 * morale, units, buildings and governments those levels have given it. Levels and effects are kept
 * apart. Invest moves both, SetLevel and Reset touch the levels and progress alone, and
 * RebuildAllowed brings the effects back in line with the levels. The later cases write the state
 * to a save and read it back, including levels out of range and statements of the wrong length.
 * Numbers passed to Fixed are thousandths.
 */
#include "engine/script/tests/scriptroundtrip.h"
#include "game/definitions/countrytechnology.h"
#include "technologysupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using techtest::CDefinitionsTest;
using techtest::CTestCountry;
using techtest::Fixed;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class CountryTechnologyTest : public CDefinitionsTest
{
protected:
    void SetUp() override
    {
        CDefinitionsTest::SetUp();
        WriteFile("common/units/hastati.txt", "type = heavy_infantry\n");
        WriteFile("common/technologies/land.txt",
                  "technology = { average_year = 450 land_morale = 1 enable = hastati }\n"
                  "technology = { average_year = 470 land_morale = 1.5 temple = yes kingdom = yes blockade = no }\n"
                  "technology = { average_year = 500 land_morale = 0.5 naval_morale = 1 enable = hastati\n"
                  "               sprite_level = 3 reduced_naval_attrition = yes }\n");
        WriteFile("common/inventions/inventions.txt",
                  "chariots = { }\n"
                  "stirrups = { effect = { lose_invention = chariots naval_morale = 3 } }\n");
        // A table is either a file name or a block written in place. single_tech uses the second
        // form and has one entry, so its first level is also its last.
        LoadTechnology("invention = \"inventions\\inventions.txt\"\n"
                       "groups = { western = 1.0 eastern = 0.5 }\n"
                       "tables = {\n"
                       "    land_tech = \"technologies\\land.txt\"\n"
                       "    single_tech = { technology = { average_year = 300 } }\n"
                       "}\n");
        LoadBuildings("temple = { } market = { }");
        LoadGovernments("kingdom = { } senate = { }");
        GetTechnologyDatabase().LoadTechnologyFiles();
        GetTechnologyDatabase().LoadInventions();
        // Loading may log lines of its own; the cases below count log lines and must see just
        // those they cause.
        ClearLog();

        m_country.emplace();
        m_country->m_group = GetTechnologyDatabase().GetTechnologyGroup("western");
        m_country->m_population = Fixed(110000);
        m_country->SetYear(460);
    }
    void TearDown() override
    {
        m_country.reset();
        CDefinitionsTest::TearDown();
    }

    CCountryTechnology& State() { return m_country->m_technology; }
    static const CTechnology& Land() { return *GetTechnologyDatabase().GetTechnology("land_tech"); }
    static const CTechnology& Single() { return *GetTechnologyDatabase().GetTechnology("single_tech"); }
    static const CTechnologyLevel& LandLevel(int32_t i) { return *Land().GetLevelEntry(i); }
    // True only when both the building and the government are allowed. A false result therefore
    // shows that at least one is refused, not that both are.
    static bool Allows(const CCountryTechnology& state, const char* building, const char* government)
    {
        return state.CanBuild(*GetBuildingDatabase().GetBuilding(building)) &&
               state.AllowsGovernment(*GetGovernmentDatabase().GetGovernment(government));
    }

    std::optional<CTestCountry> m_country;
};

TEST_F(CountryTechnologyTest, ResearchCost)
{
    struct SCase
    {
        const char* description;
        const char* group;
        int year;
        const char* modifiers;
        int32_t level;
        int32_t cost;
    };
    // 20 years between levels 0 and 1, 30 between 1 and 2; a population of
    // 110 costs 20 x 110 / 2.2 = 1000 points.
    const SCase cases[] = {
        {"the first level", "western", 460, "", 0, 1000000},
        {"a level of this year", "western", 450, "", 0, 1000000},
        {"a level 2 years ahead", "western", 448, "", 0, 1200000},
        {"a level 4 years ahead", "western", 446, "", 0, 1800000},
        {"a group of half the speed", "eastern", 460, "", 0, 2000000},
        {"cheaper and dearer research", "western", 460, "land_tech_cost_modifier = 0.1 technology_cost = -0.2", 0,
         900000},
        {"the second level", "western", 480, "", 1, 1500000},
        {"the last level", "western", 460, "", 2, 0},
    };
    for (const SCase& c : cases) {
        m_country->m_modifier = CModifier();
        m_country->SetModifier(c.modifiers);
        m_country->m_group = GetTechnologyDatabase().GetTechnologyGroup(c.group);
        m_country->SetYear(c.year);
        EXPECT_EQ(State().GetResearchCost(Land(), c.level), Fixed(c.cost)) << c.description;
    }

    // A negative level is the current one.
    m_country->SetYear(480);
    State().SetLevel(Land(), 1, false);
    EXPECT_EQ(State().GetResearchCost(Land()), Fixed(1500000));
    // A technology of one level costs nothing and is maxed out at once.
    EXPECT_EQ(State().GetResearchCost(Single()), Fixed(0));
    EXPECT_TRUE(State().IsMaxedOut(Single()));
    EXPECT_FALSE(State().IsMaxedOut(Land()));
}

TEST_F(CountryTechnologyTest, InvestingGainsOneLevelWhenTheProgressReachesTheCost)
{
    // Nothing invested gains nothing, even with the progress at the cost.
    State().SetProgress(Land(), Fixed(1000000));
    EXPECT_FALSE(State().Invest(Land(), Fixed(0)));
    EXPECT_EQ(State().GetLevel(Land()), 0);

    State().SetProgress(Land(), Fixed(0));
    // 999.999 is one thousandth short of the 1000 points, the smallest step a Fixed can hold, so
    // the next call with 0.001 lands exactly on the cost.
    EXPECT_FALSE(State().Invest(Land(), Fixed(999999)));
    EXPECT_EQ(State().GetProgress(Land()), Fixed(999999));
    EXPECT_FALSE(Allows(State(), "temple", "kingdom"));

    // Exactly the cost: the level is gained, its effects applied, the
    // progress starts again from 0.
    EXPECT_TRUE(State().Invest(Land(), Fixed(1)));
    EXPECT_EQ(State().GetLevel(Land()), 1);
    EXPECT_EQ(State().GetProgress(Land()), Fixed(0));
    EXPECT_TRUE(Allows(State(), "temple", "kingdom"));
    EXPECT_EQ(State().GetLandMorale(), Fixed(1500));

    // One level per call; the surplus is lost.
    m_country->SetYear(500);
    // From entry 1 the price is 30 x 110 / 2.2 = 1500 points, with no surcharge in 500 because 470
    // is past. 100000 points are far more than that and still move the level from 1 to 2 just
    // once.
    EXPECT_TRUE(State().Invest(Land(), Fixed(100000000)));
    EXPECT_EQ(State().GetLevel(Land()), 2);
    EXPECT_EQ(State().GetProgress(Land()), Fixed(0));

    // At the last level the progress keeps growing and nothing is gained.
    EXPECT_FALSE(State().Invest(Land(), Fixed(5000)));
    EXPECT_FALSE(State().Invest(Single(), Fixed(5000)));
    EXPECT_FALSE(State().Invest(Single(), Fixed(5000)));
    EXPECT_EQ(State().GetLevel(Land()), 2);
    EXPECT_EQ(State().GetProgress(Land()), Fixed(5000));
    EXPECT_EQ(State().GetProgress(Single()), Fixed(10000));
}

TEST_F(CountryTechnologyTest, AppliedEffectsAccumulate)
{
    // After a reset the country may blockade, has sprite level 1, morale 0.
    EXPECT_TRUE(State().CanBlockade());
    EXPECT_FALSE(State().HasReducedNavalAttrition());
    EXPECT_EQ(State().GetSpriteLevel(), 1);
    EXPECT_EQ(State().GetLandMorale(), Fixed(0));
    EXPECT_FALSE(Allows(State(), "temple", "kingdom"));

    // Entry 1 brings land morale 1.5, temple, kingdom and blockade = no; entry 2 brings land
    // morale 0.5, naval morale 1, sprite level 3 and the lower attrition. Morale is kept as the
    // highest value seen and not summed, which would give 2.0.
    State().ApplyEffects(LandLevel(1));
    State().ApplyEffects(LandLevel(2));
    // A lower morale leaves the higher one; the largest sprite level stays.
    EXPECT_EQ(State().GetLandMorale(), Fixed(1500));
    EXPECT_EQ(State().GetNavalMorale(), Fixed(1000));
    EXPECT_EQ(State().GetSpriteLevel(), 3);
    EXPECT_TRUE(State().HasReducedNavalAttrition());
    // A block without blockade does not take it away.
    EXPECT_TRUE(State().CanBlockade());
    EXPECT_TRUE(Allows(State(), "temple", "kingdom"));
    EXPECT_FALSE(State().CanBuild(*GetBuildingDatabase().GetBuilding("market")));

    // The same unit type is held once.
    State().ApplyEffects(LandLevel(0));
    State().ApplyEffects(LandLevel(0));
    EXPECT_EQ(State().GetEnabledUnitTypes().size(), 2u);

    EXPECT_FALSE(State().InventionsChanged());
    // The effect of stirrups takes chariots away. The state passes the removal on to the country,
    // which records it, and raises a flag that stays up until ClearInventionsChanged is called.
    // The naval morale of 3 replaces the 1 from entry 2 because it is higher.
    State().ApplyEffects(GetTechnologyDatabase().GetInvention("stirrups")->GetEffect());
    EXPECT_THAT(m_country->m_removedInventions, ElementsAre(GetTechnologyDatabase().GetInvention("chariots")));
    EXPECT_TRUE(State().InventionsChanged());
    EXPECT_EQ(State().GetNavalMorale(), Fixed(3000));
    State().ClearInventionsChanged();
    EXPECT_FALSE(State().InventionsChanged());

    // Drops the effects gathered so far and returns to the values a new state starts with, so that
    // they can be applied again from nothing.
    State().ResetAllowed();
    EXPECT_EQ(State().GetLandMorale(), Fixed(0));
    EXPECT_EQ(State().GetSpriteLevel(), 1);
    EXPECT_TRUE(State().GetEnabledUnitTypes().empty());
    EXPECT_FALSE(Allows(State(), "temple", "kingdom"));
}

TEST_F(CountryTechnologyTest, RebuildingAppliesEveryLevelReachedAndResetKeepsTheEffects)
{
    State().SetLevel(Land(), 1, false);
    State().SetProgress(Land(), Fixed(250));
    // SetLevel has applied nothing, so all that follows comes from this call. It goes through
    // entries 0 and 1: hastati is named in entry 0 alone of the two, which shows that the starting
    // entry counts as well. Entry 2 is not reached and its lower attrition stays off.
    State().RebuildAllowed();
    EXPECT_EQ(State().GetLandMorale(), Fixed(1500));
    EXPECT_EQ(State().GetEnabledUnitTypes().size(), 1u);
    EXPECT_TRUE(Allows(State(), "temple", "kingdom"));
    EXPECT_FALSE(State().HasReducedNavalAttrition());

    // Levels and progress go back to 0, but morale and permissions stay as they were. They match
    // the levels again only after a rebuild.
    State().Reset();
    EXPECT_EQ(State().GetLevel(Land()), 0);
    EXPECT_EQ(State().GetProgress(Land()), Fixed(0));
    EXPECT_EQ(State().GetLandMorale(), Fixed(1500));
    EXPECT_TRUE(Allows(State(), "temple", "kingdom"));
}

TEST_F(CountryTechnologyTest, SettingALevelCanRecordItInTheHistory)
{
    m_country->SetYear(470);
    State().SetLevel(Land(), 2, true);
    // With false nothing is added to the history. The entry made by the call before keeps its
    // level 2 although the country is now at 1, so it holds its own level and does not look up the
    // current one.
    State().SetLevel(Land(), 1, false);
    ASSERT_EQ(m_country->m_history.size(), 1u);
    const auto& [entry, date] = m_country->m_history[0];
    EXPECT_EQ(entry->GetLevel(), 2);
    EXPECT_EQ(&entry->GetTechnology(), &Land());
    EXPECT_EQ(entry->GetCountry().GetLetters(), "ROM");
    EXPECT_EQ(date.GetYear(), 470);
    // Setting a level applies nothing.
    EXPECT_EQ(State().GetLandMorale(), Fixed(0));
}

TEST_F(CountryTechnologyTest, SaveGameFormRoundTrips)
{
    State().SetLevel(Land(), 2, false);
    State().SetProgress(Land(), Fixed(12500));
    // Each technology is written as its level and its progress with three decimals, in the order
    // of the tables, and also when both are 0.
    EXPECT_EQ(scripttest::WriteText(State()), "land_tech={2 12.500}\nsingle_tech={0 0.000}\n");

    for (const bool binary : {false, true}) {
        CByteBuffer buffer = scripttest::WriteStatements(State(), binary);
        // A new country starts with level 0 and no progress, so the 2 and the 12.5 found in it can
        // only come from the buffer.
        CTestCountry copy;
        scripttest::ReadStatements(copy.m_technology, buffer, binary);
        EXPECT_EQ(copy.m_technology.GetLevel(Land()), 2) << binary;
        EXPECT_EQ(copy.m_technology.GetProgress(Land()), Fixed(12500)) << binary;
    }
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(CountryTechnologyTest, LevelsReadFromASaveAreClampedToTheTechnology)
{
    // land_tech has levels 0 to 2 and single_tech just 0, so 9 becomes 2 and -2 becomes 0, with
    // one error for each. The progress beside a bad level is still taken, and a number without
    // decimals counts as whole points: 3 is Fixed(3000).
    scripttest::ReadText(State(), "land_tech={9 1.000}\nsingle_tech={-2 3}\nland_morale=2\n");
    EXPECT_EQ(State().GetLevel(Land()), 2);
    EXPECT_EQ(State().GetProgress(Land()), Fixed(1000));
    EXPECT_EQ(State().GetLevel(Single()), 0);
    EXPECT_EQ(State().GetProgress(Single()), Fixed(3000));
    // Other keys are technology effects.
    EXPECT_EQ(State().GetLandMorale(), Fixed(2000));

    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("Level 9 of technology 'land_tech'"));
    EXPECT_THAT(errors[1], HasSubstr("Level -2 of technology 'single_tech'"));
    // Rebuilding after such a save stays within the levels.
    State().RebuildAllowed();
    // The sprite level of 3 stands in entry 2, the highest one there is, so the rebuild went up to
    // the clamped level.
    EXPECT_EQ(State().GetSpriteLevel(), 3);
}

TEST_F(CountryTechnologyTest, AShortOrOverlongStatementIsReadAsFarAsItGoes)
{
    // A missing progress leaves 0. Of the longer list the first two values count, and the 2 and
    // the nested block after them are passed over. The two statements together give a single line
    // in the log.
    scripttest::ReadText(State(), "land_tech={1}\nsingle_tech={0 1 2 { 3 }}\n");
    EXPECT_EQ(State().GetLevel(Land()), 1);
    EXPECT_EQ(State().GetProgress(Land()), Fixed(0));
    EXPECT_EQ(State().GetProgress(Single()), Fixed(1000));
    EXPECT_THAT(LinesOn(LOG_KESTROWIND_ERROR), ElementsAre(HasSubstr("Malformed")));
}
} // namespace
