/*
 * Checks the texts made for a technology: the tooltip with its expected date and monthly research,
 * and the list of what one level gives. The fixture writes small unit, technology and invention
 * files, loads the databases from them and then builds one country to read the texts for. The
 * cases change that country's year, points, modifier, level or group and compare the text made
 * afterwards. Numbers passed to Fixed are thousandths, so Fixed(400000) is 400 points.
 */
#include "game/definitions/countrytechnology.h"
#include "engine/gui/tooltiptext.h"
#include "technologysupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using techtest::CDefinitionsTest;
using techtest::CTestCountry;
using techtest::Fixed;
using techtest::InstallTexts;

// The doubled backslash leaves the two characters \n in a text, and they come out as a line break.
// TIME_AHEAD and MAY_TRIGGER_DISC have none, so the breaks next to them in the expected strings
// come from the code that joins the lines. The units have no row here and appear by their key.
constexpr const char* kTexts = "land_tech;Land technology;\n"
                               "temple;Temple;\n"
                               "kingdom;Kingdom;\n"
                               "phalanx;Phalanx;\n"
                               "MAXED_OUT;Fully researched;\n"
                               "CURRENT_ETA;$NAME$ expected in $DATE$;\n"
                               "TV_MONTHLY;Monthly;\n"
                               "TV_BASE;Base;\n"
                               "TIME_AHEAD;Ahead of its time by $NUMBER$ years;\n"
                               "MAY_BLOCKADE;May blockade\\n;\n"
                               "MAY_LOWER_N_ATTRITION;Less naval attrition\\n;\n"
                               "LAND_MORALE_INCREASED;Land morale $VALUE$\\n;\n"
                               "NAVAL_MORALE_INCREASED;Naval morale $VALUE$\\n;\n"
                               "ENABLES;Enables $WHICH$\\n;\n"
                               "NEW_BUILDING;May build $WHICH$\\n;\n"
                               "NEW_GOVERNMENT;May adopt $WHICH$\\n;\n"
                               "MAY_TRIGGER_DISC;May lead to;\n";

class TechnologyTextsTest : public CDefinitionsTest
{
protected:
    void SetUp() override
    {
        CDefinitionsTest::SetUp();
        InstallTexts(kTexts);
        WriteFile("common/units/hastati.txt", "type = heavy_infantry\n");
        WriteFile("common/units/elephants.txt", "type = warelephant\ntechnology_group = eastern\n");
        // Entries count from 0 and a country starts at entry 0, so three blocks allow levels 0 to
        // 2. The 20 years from 450 to 470 set the price of level 1: 20 x 110 / 2.2 = 1000 points.
        WriteFile("common/technologies/land.txt",
                  "technology = { average_year = 450 }\n"
                  "technology = { average_year = 470 land_morale = 1.5 temple = yes kingdom = yes }\n"
                  "technology = { average_year = 500 land_morale = 0.5 naval_morale = 1 blockade = yes\n"
                  "               reduced_naval_attrition = yes enable = hastati enable = elephants }\n");
        WriteFile("common/inventions/inventions.txt", "chariots = { }\nphalanx = { trigger = { land_tech = 1 } }\n");
        LoadTechnology("invention = \"inventions\\inventions.txt\"\n"
                       "groups = { western = 1.0 eastern = 0.5 }\n"
                       "tables = { land_tech = \"technologies\\land.txt\" }\n");
        LoadBuildings("temple = { } market = { }");
        LoadGovernments("kingdom = { } senate = { }");
        // The technology and invention files name temple, kingdom and land_tech, so they are read
        // after the tables, buildings and governments.
        GetTechnologyDatabase().LoadTechnologyFiles();
        GetTechnologyDatabase().LoadInventions();

        m_country.emplace();
        m_country->m_group = GetTechnologyDatabase().GetTechnologyGroup("western");
        m_country->m_population = Fixed(110000);
        m_country->m_researchPoints = Fixed(400000);
        m_country->SetYear(460);
    }
    void TearDown() override
    {
        // The country points to a technology group, so it goes before the base class tears down
        // its part.
        m_country.reset();
        CDefinitionsTest::TearDown();
    }

    CCountryTechnology& State() { return m_country->m_technology; }
    static const CTechnology& Land() { return *GetTechnologyDatabase().GetTechnology("land_tech"); }
    static const CTechnologyLevel& LandLevel(int32_t i) { return *Land().GetLevelEntry(i); }

    std::optional<CTestCountry> m_country;
};

TEST_F(TechnologyTextsTest, TooltipSummarisesTheResearchAndShowsWhatTheNextLevelGives)
{
    // The expected strings are split after \xA0 because a hex escape takes in every hex digit that
    // follows, and the year 460 would become part of it.
    const CTooltipText tooltip = State().GetTooltip(Land());
    // 1000 points at 400 a month: 2.5 months, so the level is expected 3
    // months ahead.
    EXPECT_EQ(tooltip.GetHeader(), "Land technology 1 expected in April\xA0" "460\n0 / 1000\n"
                                   "Monthly: +\xA7Y400.0\xA7W\nBase: +\xA7G400.0\xA7W");
    EXPECT_EQ(tooltip.GetBody(), "Land morale +150%\nMay build Temple\nMay adopt Kingdom\n"
                                 "May lead to\n - '\xA7YPhalanx\xA7W'\n");
    EXPECT_TRUE(tooltip.GetFlag());
}

TEST_F(TechnologyTextsTest, EstimatedDates)
{
    struct SCase
    {
        const char* description;
        int32_t researchPoints;
        const char* modifiers;
        int32_t progress;
        const char* expected;
    };
    // The date is the number of whole months needed plus one, counted from January: 1000 points at
    // 500 a month take 2, which gives April, as do 2.5 months at 400. The negative case is 1000 +
    // 1 months, or 83 years and 5 months. In the last row 1.0 point at 0.4 a month is 2.5 months
    // again.
    const SCase cases[] = {
        {"exactly 2 months of points", 500000, "", 0, "expected in April\xA0" "460"},
        {"an investment bonus", 400000, "land_tech_investment = 0.25", 0, "expected in April\xA0" "460"},
        {"less than a month", 1000000, "", 0, "expected in March\xA0" "460"},
        {"no research", 0, "", 0, "expected in ???"},
        // A negative investment counts as 1.0 a month: 1001 months.
        {"negative research", -5000, "", 0, "expected in June\xA0" "543"},
        // Progress beyond the cost leaves 1.0 to research.
        {"progress beyond the cost", 400, "", 1500000, "expected in April\xA0" "460"},
    };
    for (const SCase& c : cases) {
        m_country->m_researchPoints = Fixed(c.researchPoints);
        // Starting from an empty modifier keeps the 0.25 of the second case out of the cases after
        // it.
        m_country->m_modifier = CModifier();
        m_country->SetModifier(c.modifiers);
        State().SetProgress(Land(), Fixed(c.progress));
        EXPECT_THAT(State().GetTooltip(Land()).GetHeader(), ::testing::HasSubstr(c.expected)) << c.description;
    }

    // The investment bonus shows in the monthly line and in its breakdown;
    // the 1.0 left takes less than a month.
    m_country->m_researchPoints = Fixed(400000);
    m_country->m_modifier = CModifier();
    m_country->SetModifier("land_tech_investment = 0.25");
    State().SetProgress(Land(), Fixed(1500000));
    // 400 x 1.25 = 500 a month, while the base line keeps the 400 before the bonus. The progress
    // is shown uncapped, above the cost.
    EXPECT_EQ(State().GetTooltip(Land()).GetHeader(), "Land technology 1 expected in February\xA0" "460\n"
                                                      "1500 / 1000\n"
                                                      "Monthly: +\xA7Y" "500.0\xA7W\nBase: +\xA7G400.0\xA7W\n"
                                                      ": \xA7G+25.0%\xA7W");
}

TEST_F(TechnologyTextsTest, ALevelAheadOfItsTimeSaysBySoManyYears)
{
    m_country->SetYear(447);
    // The year compared is that of the current entry, 450 for entry 0, so 447 is 3 years early.
    EXPECT_THAT(State().GetTooltip(Land()).GetHeader(), ::testing::EndsWith("\nAhead of its time by 3 years"));
    m_country->SetYear(450);
    EXPECT_THAT(State().GetTooltip(Land()).GetHeader(), ::testing::Not(::testing::HasSubstr("Ahead")));
}

TEST_F(TechnologyTextsTest, AMaxedOutTechnologySaysSoAndNothingElse)
{
    State().SetLevel(Land(), 2, false);
    const CTooltipText tooltip = State().GetTooltip(Land());
    EXPECT_EQ(tooltip.GetHeader(), "Fully researched");
    EXPECT_EQ(tooltip.GetBody(), "");
}

TEST_F(TechnologyTextsTest, EffectTextListsWhatTheBlockGivesTheCountry)
{
    // This raises the country's land morale to 1.5, so the 0.5 of entry 2 is no gain. Its naval
    // morale of 1 is measured against 0 and shows as +100%.
    State().ApplyEffects(LandLevel(1));
    // Land morale below the country's gives no line; the unit type of
    // another group is not listed; a type of no group is.
    EXPECT_EQ(LandLevel(2).GetEffectText(*m_country),
              "May blockade\nLess naval attrition\nNaval morale +100%\nEnables hastati unit\n");
    // The group is looked up when the text is made, so the same entry gains the elephants line as
    // soon as the country is eastern.
    m_country->m_group = GetTechnologyDatabase().GetTechnologyGroup("eastern");
    EXPECT_EQ(LandLevel(2).GetEffectText(*m_country),
              "May blockade\nLess naval attrition\nNaval morale +100%\nEnables hastati unit\n"
              "Enables elephants unit\n");
    // The same land morale as the country's gives no line either; buildings
    // and governments are listed whether or not the country has them.
    EXPECT_EQ(LandLevel(1).GetEffectText(*m_country),
              "May build Temple\nMay adopt Kingdom\nMay lead to\n - '\xA7YPhalanx\xA7W'\n");
    EXPECT_EQ(GetTechnologyDatabase().GetInvention("chariots")->GetEffect().GetEffectText(*m_country), "");
}
} // namespace
