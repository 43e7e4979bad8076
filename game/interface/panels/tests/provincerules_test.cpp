// The province panels' rules without their windows, on the sample world of
// the economy tests: the panel's figures, the horde chance, the colonize
// button's reasons in their order, the fort row, the governor's lock, and
// the character selection's sorts and filters.

#include "game/country/tests/economysupport.h"

#include "engine/platform/localisation.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/character/character.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "game/interface/panels/provinceview.h"
#include "game/interface/panels/uncolonizedprovinceview.h"
#include "game/map/construction.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using economytest::Fixed;
using modifiertest::CTextReader;

std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

class ProvinceRulesTest : public economytest::EconomyTest
{
protected:
    // Province 4 without owner, its neighbours of ALD able to send settlers
    // (10 people, a civilization of 50) and the others not.
    std::vector<CProvince*> PrepareColony()
    {
        Province(4).SetOwner(CCountryTag(), CDate(), false, false);
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(4);
        std::vector<CProvince*> ours;
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
            CProvince* neighbour = FindProvince(place.GetNeighbourId(i));
            if (neighbour == nullptr || !neighbour->HasOwner())
                continue;
            const bool ald = neighbour->GetOwner() == Tag("ALD");
            neighbour->SetCivilizationValue(Fixed(ald ? 50000 : 49999));
            neighbour->SetPopulation(0, Fixed(10000));
            neighbour->SetPopulation(1, Fixed(0));
            neighbour->SetPopulation(2, Fixed(0));
            if (ald)
                ours.push_back(neighbour);
        }
        return ours;
    }
};

TEST_F(ProvinceRulesTest, TheFiguresOfThePanel)
{
    struct SCase
    {
        int32_t thousandths;
        const char* manpower;
        const char* revoltRisk;
    };
    // Manpower in people (a fixed-point thousand); the revolt risk held to
    // 0 % to 100 %.
    const SCase cases[] = {
        {2500, "2500", "2.5%"}, {0, "0", "0.0%"}, {1, "1", "0.0%"}, {-5000, "-5000", "0.0%"}, {150000, "150000", "100.0%"},
    };
    for (const SCase& entry : cases) {
        EXPECT_EQ(CColonizedProvinceView::ManpowerText(Fixed(entry.thousandths)), entry.manpower) << entry.thousandths;
        EXPECT_EQ(CColonizedProvinceView::RevoltRiskText(Fixed(entry.thousandths)), entry.revoltRisk)
            << entry.thousandths;
    }
}

TEST_F(ProvinceRulesTest, APopulationShareWithoutPeopleShowsMinusATenth)
{
    // "$Z$ citizens: $X$% of $Y$".
    EXPECT_EQ(CColonizedProvinceView::PopulationShareText("CITIZENS_VALUE_TOOLTIP", Fixed(1500000), Fixed(6000000)),
              "1500.0 citizens: 25.0% of 6000.0");
    EXPECT_EQ(CColonizedProvinceView::PopulationShareText("CITIZENS_VALUE_TOOLTIP", Fixed(0), Fixed(0)),
              "0.0 citizens: -0.1% of 0.0");
    // Beyond what a thousandfold fits in 32 bits.
    EXPECT_EQ(CColonizedProvinceView::PopulationShareText("SLAVES_VALUE_TOOLTIP", Fixed(2147483), Fixed(2147483)),
              "2147.5 slaves: 100.0% of 2147.5");
}

TEST_F(ProvinceRulesTest, TheHordeChanceInWholePerCent)
{
    CProvince& province = Province(4);
    EXPECT_EQ(CUncolonizedProvinceView::GetHordeChance(province), 0) << "no such value";
    AddModifier(province, "barbarian_spawn_chance = 0.05");
    EXPECT_EQ(CUncolonizedProvinceView::GetHordeChance(province), 5);
    AddModifier(province, "barbarian_spawn_chance = -0.2");
    EXPECT_EQ(CUncolonizedProvinceView::GetHordeChance(province), 0) << "never below 0";
}

TEST_F(ProvinceRulesTest, TheColonizeButtonTellsTheFirstReason)
{
    std::vector<CProvince*> ours = PrepareColony();
    ASSERT_FALSE(ours.empty()) << "the fixture's province 4 borders on ALD";
    CProvince& colony = Province(4);
    const CCountry* ald = &Country("ALD");
    const auto said = [&] { return CUncolonizedProvinceView::GetColonizeText(ald, colony); };
    EXPECT_EQ(said(), Text("COLONIZE_IRO"));
    // Exactly 2.000 barbarian power lets the colonist go; 2.001 does not.
    colony.SetBarbarianPower(Fixed(2000));
    EXPECT_EQ(said(), Text("COLONIZE_IRO"));
    colony.SetBarbarianPower(Fixed(2001));
    EXPECT_EQ(said(), Text("COLONIZE_IRO_ERR_BARB"));
    // Settlers need 10 people in the neighbour; 9.999 is too few, and that
    // is told before the barbarians.
    for (CProvince* neighbour : ours)
        neighbour->SetPopulation(0, Fixed(9999));
    EXPECT_EQ(said(), "No neighbouring province of ours has 10 people and a civilization of 50.");
    // A colony on its way comes before the neighbours.
    CSendColonistCommand(Tag("EAS"), 4).Execute();
    EXPECT_EQ(said(), Text("COLONIZE_IRO_ERR_PROCESS"));
    // An owner before everything else but subjection.
    colony.SetOwner(Tag("EAS"), CDate(), false, false);
    EXPECT_EQ(said(), Text("COLONIZE_IRO_ERR_OWNED"));
    EXPECT_EQ(CUncolonizedProvinceView::GetColonizeText(nullptr, colony), Text("COLONIZE_IRO_ERROR"));
}

TEST_F(ProvinceRulesTest, TheFortRowReadsOnlyTheThreeFortTypes)
{
    CTextReader forts("forum = { } temple = { } fort2 = { } fort3 = { } fort4 = { }");
    GetBuildingDatabase().Load(forts.Get());
    ASSERT_TRUE(CProvinceView::HasFortTypesLast());
    struct SCase
    {
        int32_t level;
        const char* building;
    };
    // Level 5 and above would point past the table: the empty row.
    const SCase cases[] = {{-1, nullptr}, {0, nullptr}, {1, nullptr}, {2, "fort2"},
                           {3, "fort3"},  {4, "fort4"}, {5, nullptr}, {40, nullptr}};
    for (const SCase& entry : cases) {
        const CBuilding* building = CProvinceView::GetFortBuilding(entry.level);
        EXPECT_EQ(building != nullptr ? building->GetKey() : std::string("none"),
                  entry.building != nullptr ? entry.building : "none")
            << entry.level;
    }
    // A table that does not end in the fort types has no fort row.
    CTextReader plain("forum = { } temple = { } palace = { } barracks = { }");
    GetBuildingDatabase().Load(plain.Get());
    EXPECT_FALSE(CProvinceView::HasFortTypesLast());
    EXPECT_EQ(CProvinceView::GetFortBuilding(3), nullptr);
    CTextReader shortTable("fort2 = { } fort3 = { }");
    GetBuildingDatabase().Load(shortTable.Get());
    EXPECT_FALSE(CProvinceView::HasFortTypesLast());
    EXPECT_EQ(CProvinceView::GetFortBuilding(2), nullptr);
}

TEST_F(ProvinceRulesTest, AGovernorStaysTwelveMonthsToTheDay)
{
    // Character define 22 of the sample defines: 12 months.
    CDate start;
    ASSERT_TRUE(start.Parse("474.3.1"));
    CDate until;
    ASSERT_TRUE(until.Parse("475.3.1"));
    EXPECT_EQ(CColonizedProvinceView::GetDismissalDate(start), until);
    CDate december;
    ASSERT_TRUE(december.Parse("474.12.15"));
    CDate next;
    ASSERT_TRUE(next.Parse("475.12.15"));
    EXPECT_EQ(CColonizedProvinceView::GetDismissalDate(december), next) << "over the year's end";
}

TEST_F(ProvinceRulesTest, TheSortKeysCompareAsTheirButtonsShow)
{
    SCharacterSortValues a;
    SCharacterSortValues b;
    a.name = "Aulus";
    b.name = "Brutus";
    a.attributes = {3, 9, 1};
    b.attributes = {5, 9, 0};
    a.popularity = 45100;
    b.popularity = 45900;
    a.loyalty = 10500;
    b.loyalty = 10400;
    b.objective = "Wealth";
    struct SCase
    {
        int32_t key;
        bool aFirst;
        bool bFirst;
    };
    const SCase cases[] = {
        {2, true, false},   // names ascending
        {3, false, true},   // martial, largest first
        {4, false, false},  // equal charisma: either order
        {5, true, false},   // finesse
        {6, false, false},  // 45.1 and 45.9 are both 45
        {7, true, false},   // loyalty in units with fractions
        {11, true, false},  // no objective first
        {0, false, false},  // unsorted
        {1, false, false},
        {12, false, false}, // no such key
    };
    for (const SCase& entry : cases) {
        EXPECT_EQ(CharacterSortsBefore(a, b, entry.key), entry.aFirst) << entry.key;
        EXPECT_EQ(CharacterSortsBefore(b, a, entry.key), entry.bFirst) << entry.key;
    }
}

TEST_F(ProvinceRulesTest, TheFiltersOfMenWomenAndPartiesAndTheUnknownKinds)
{
    CCharacter man(CId(CCharacter::ID_TYPE, 9001));
    CCharacter woman(CId(CCharacter::ID_TYPE, 9002));
    woman.SetFemale(true);
    man.SetParty(0);
    struct SCase
    {
        int32_t kind;
        bool man;
        bool woman;
    };
    // A child (age 0) is of no party's filter and not among the men without
    // a post; kinds past 14 and below 0 pass no one.
    const SCase cases[] = {
        {0, true, true},    {7, true, false},   {8, false, true},  {2, false, false},
        {10, false, false}, {14, false, false}, {15, false, false}, {-1, false, false},
    };
    for (const SCase& entry : cases) {
        EXPECT_EQ(MatchesSelectionFilter(man, entry.kind, &Country("ALD")), entry.man) << entry.kind;
        EXPECT_EQ(MatchesSelectionFilter(woman, entry.kind, &Country("ALD")), entry.woman) << entry.kind;
    }
    // A negative sum of martial and modifier counts as 0.
    man.SetMartial(-3);
    EXPECT_EQ(GetEffectiveAttribute(man, 0), 0);
    man.SetMartial(4);
    EXPECT_EQ(GetEffectiveAttribute(man, 0), 4);
    EXPECT_EQ(GetEffectiveAttribute(man, 3), 0);
}

// Both character lists write a row's figures alike: the attributes in their
// colours, the shares rounded to whole per cent, corruption out of 100.
TEST(CharacterFigureTest, TheRowsFiguresInTheirColoursAndInPerCent)
{
    struct SCase
    {
        const char* what;
        SCharacterSortValues values;
        std::vector<std::string> texts;
    };
    const auto values = [](std::array<int32_t, 3> attributes, int32_t popularity, int32_t loyalty, int32_t corruption,
                           int32_t prominence) {
        SCharacterSortValues made;
        made.attributes = attributes;
        made.popularity = popularity;
        made.loyalty = loyalty;
        made.corruption = corruption;
        made.prominence = prominence;
        return made;
    };
    const SCase cases[] = {
        {"nothing", values({0, 0, 0}, 0, 0, 0, 0), {"\xA7K0", "\xA7" "C0", "\xA7" "F0", "0%", "0%", "0%", "0%"}},
        {"shares round to the nearest whole", values({3, 7, 9}, 12600, 49400, 0, 99600),
         {"\xA7K3", "\xA7" "C7", "\xA7" "F9", "13%", "49%", "0%", "100%"}},
        {"a corruption of 0.12", values({0, 0, 0}, 0, 0, 120, 0),
         {"\xA7K0", "\xA7" "C0", "\xA7" "F0", "0%", "0%", "12%", "0%"}},
        {"full corruption", values({0, 0, 0}, 0, 0, 1000, 0),
         {"\xA7K0", "\xA7" "C0", "\xA7" "F0", "0%", "0%", "100%", "0%"}},
    };
    const std::vector<std::string> elements = {"character_military",   "character_charisma", "character_finesse",
                                               "character_popularity", "character_loyalty",  "character_corruption",
                                               "character_prominence"};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::string> names;
        std::vector<std::string> texts;
        for (const SCharacterFigure& figure : FormatCharacterFigures(test.values)) {
            names.push_back(figure.element);
            texts.push_back(figure.text);
        }
        EXPECT_EQ(names, elements);
        EXPECT_EQ(texts, test.texts);
    }
}
} // namespace
