// The effects that raise forces: where a regiment goes, which type it
// takes, mercenaries and ships, the two numbers of the unit counter, and
// the places and types that raise nothing.
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/definitions/unitcounters.h"
#include "game/map/region.h"
#include "game/military/subunittype.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/script/tests/effectsupport.h"
#include "game/script/unitraisingeffects.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;

// Each test counts a country's units, runs an effect and looks at the units added after that
// count. The scopes name the country, province and character that the effect may draw on.
class UnitRaisingEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        // Country and Type look things up in the loaded world, so the base set-up has to run
        // first.
        EffectWorldTest::SetUp();
        // The start world's countries raise only a few kinds yet: each
        // raises the sample types of the categories the tests use.
        for (const char* letters : {"ALD", "EAS"}) {
            CCountry& country = Country(letters);
            // The numbers are the categories of the keyword table further down: 1 is
            // heavy_infantry, 2 is cavalry and 6 is trireme.
            country.SetSubunitType(1, Type("hoplites"));
            country.SetSubunitType(2, Type("companion_cavalry"));
            country.SetSubunitType(6, Type("triremes"));
        }
        // With these short patterns a test can build the expected line from the unit type's name,
        // the province's name and the size.
        modifiertest::InstallTexts("ADD_SUB_UNIT_EFFECT;$UNIT$ at $WHERE$;\n"
                                   "CREATE_REVOLT;revolt of $SIZE$ at $WHERE$;\n"
                                   "CREATE_PIRATE;pirates $SIZE$ off $WHERE$;\n"
                                   "SPAWN_HORDE;horde of $SIZE$ at $WHERE$;\n");
    }

    // Throws rather than returning null, because a null type given to SetSubunitType means a
    // category without a type: a misspelt name would quietly turn a test into one where nothing
    // rises.
    static const CSubunitType* Type(const char* name)
    {
        const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find(name);
        if (type == nullptr)
            throw std::logic_error(std::string("no unit type ") + name);
        return type;
    }
    // The vector is a copy of the pointers, so units raised later do not change it; the country
    // still owns the units.
    static std::vector<CUnit*> Units(const char* letters)
    {
        std::vector<CUnit*> units;
        for (CUnit* unit : Country(letters).GetUnits())
            units.push_back(unit);
        return units;
    }
    // The units the country gained since `before` units.
    static std::vector<CUnit*> NewUnits(const char* letters, size_t before)
    {
        std::vector<CUnit*> units = Units(letters);
        // Relies on new units being appended to the country's list and on none leaving it
        // meanwhile. With `before` at 4 and five units now, only the fifth is returned; `before`
        // must not exceed the present count.
        return std::vector<CUnit*>(units.begin() + static_cast<std::ptrdiff_t>(before), units.end());
    }
};

TEST_F(UnitRaisingEffectsTest, ARegimentGoesToTheProvinceOfTheIdInANewUnit)
{
    struct SCase
    {
        const char* text;
        bool navy;
        bool mercenary;
    };
    const SCase cases[] = {
        {"cavalry = 3", false, false},
        {"heavy_infantry = 3", false, false},
        {"trireme = 3", true, false},
        {"merc_cavalry = 3", false, true},
    };
    for (const SCase& entry : cases) {
        // All rows run in the same world and leave their units there, so the unit count and the
        // counter are taken afresh for each row.
        const size_t before = Units("ALD").size();
        const int32_t counter = GetSubunitCounter();
        CScope scope = ScopeOf("ALD");
        const auto block = ReadEffects(entry.text);
        // Described before it is executed: the line has to name the type that Execute then really
        // raises, which is compared at the end of the row.
        const std::string line = block->GetDescription(scope);
        block->Execute(scope);
        const std::vector<CUnit*> added = NewUnits("ALD", before);
        ASSERT_EQ(added.size(), 1u) << entry.text;
        const CUnit& unit = *added[0];
        EXPECT_EQ(unit.IsNavy(), entry.navy) << entry.text;
        EXPECT_EQ(unit.GetLocation(), 3) << entry.text;
        ASSERT_EQ(unit.GetSubunitCount(), 1) << entry.text;
        const CSubunit& regiment = *unit.GetSubunits()[0];
        EXPECT_EQ(regiment.IsMercenary(), entry.mercenary) << entry.text;
        EXPECT_EQ(regiment.GetHome(), 3) << entry.text;
        // A new regiment starts with its country's own morale, the naval value for ships and the
        // land value for the rest.
        EXPECT_EQ(regiment.GetMorale(), entry.navy ? Country("ALD").GetNavalMorale() : Country("ALD").GetLandMorale())
            << entry.text;
        // The scope has no character, so there is nobody the regiment could be loyal to; the
        // governor's test below shows the other case.
        EXPECT_FALSE(regiment.HasPersonalLoyalty()) << entry.text;
        // Regiment and unit each take a number.
        EXPECT_EQ(GetSubunitCounter(), counter + 2) << entry.text;
        // The regiment is numbered first and its unit directly after: regiment 500 would stand in
        // unit 501.
        EXPECT_EQ(regiment.GetId().GetNumber() + 1, unit.GetId().GetNumber()) << entry.text;
        EXPECT_EQ(line, Country("ALD").GetUnitTypeName(*regiment.GetType()) + " at " + Province(3).GetName() + "\n")
            << entry.text;
    }
}

TEST_F(UnitRaisingEffectsTest, EachKeywordRaisesItsCategoryAndTheMercenaryFormsAreMarked)
{
    struct SCase
    {
        const char* keyword;
        int32_t category;
        bool mercenary;
    };
    const SCase cases[] = {
        {"militia", 0, false},          {"heavy_infantry", 1, false},     {"cavalry", 2, false},
        {"horse_archers", 3, false},    {"warelephant", 4, false},        {"archers", 5, false},
        {"trireme", 6, false},          {"merc_militia", 0, true},        {"merc_heavy_infantry", 1, true},
        {"merc_cavalry", 2, true},      {"merc_horse_archers", 3, true},  {"merc_warelephant", 4, true},
        {"merc_archers", 5, true},
    };
    CCountry& country = Country("ALD");
    // One land type serves categories 0 to 5, since the test asks which category a keyword reads
    // and not which type stands in it.
    const CSubunitType* land = Type("hoplites");
    const CSubunitType* ship = Type("triremes");
    // For "cavalry" category 2 holds the hoplites and the other six are null, so a unit can only
    // rise if the keyword reads category 2. Each row sets all seven anew, which also clears what
    // the row before left.
    for (const SCase& entry : cases) {
        // Only the keyword's category has a type.
        for (int32_t category = 0; category <= 6; ++category)
            country.SetSubunitType(category, category != entry.category ? nullptr : category == 6 ? ship : land);
        const size_t before = Units("ALD").size();
        CScope scope = ScopeOf("ALD");
        ReadEffects(std::string(entry.keyword) + " = 3")->Execute(scope);
        const std::vector<CUnit*> added = NewUnits("ALD", before);
        ASSERT_EQ(added.size(), 1u) << entry.keyword;
        EXPECT_EQ(added[0]->GetSubunits()[0]->IsMercenary(), entry.mercenary) << entry.keyword;
    }
}

TEST_F(UnitRaisingEffectsTest, NothingRisesWithoutATypeOrAPlace)
{
    // The country has a cavalry type from SetUp, so it is the place alone that keeps these three
    // from raising anything.
    const std::vector<const char*> texts = {"cavalry = -3", "cavalry = 99999", "cavalry = 0"};
    CCountry& country = Country("ALD");
    // Compared at the end as well as the unit count: an effect that raises nothing must not use up
    // a number either.
    const int32_t counter = GetSubunitCounter();
    const size_t before = Units("ALD").size();
    for (const char* text : texts) {
        CScope scope = ScopeOf("ALD");
        const auto block = ReadEffects(text);
        EXPECT_EQ(block->GetDescription(scope), "") << text;
        block->Execute(scope);
    }
    // A category the country has no type for.
    const CSubunitType* elephants = country.GetSubunitType(4);
    // Province 3 is a valid place in the tests above, so here only the missing type stops the
    // effect. The old type is put back afterwards.
    country.SetSubunitType(4, nullptr);
    CScope scope = ScopeOf("ALD");
    const auto block = ReadEffects("warelephant = 3");
    EXPECT_EQ(block->GetDescription(scope), "");
    block->Execute(scope);
    country.SetSubunitType(4, elephants);
    EXPECT_EQ(Units("ALD").size(), before);
    EXPECT_EQ(GetSubunitCounter(), counter);
}

TEST_F(UnitRaisingEffectsTest, AGovernorsRegimentGoesToHisRegionAndHisCountryStaysInTheScope)
{
    CCharacter& governor = MakeCharacter("EAS");
    governor.SetJob(std::make_unique<CProvinceJob>(governor, Tag("EAS"), "eastfold_region", GetToday()));
    const CRegion* region = GetMap()->FindRegion("eastfold_region");
    ASSERT_NE(region, nullptr);
    // The test works out the expected province for itself: among those of the region that EAS
    // owns, the one with the highest civilization value. The comparison is strict, so of the
    // values 300, 500 and 500 the first 500 wins, and a province at 0 is never chosen.
    int32_t best = 0;
    int32_t bestValue = 0;
    for (const int32_t id : region->GetProvinces())
        if (Province(id).GetOwner() == Tag("EAS") && Province(id).GetCivilizationValue().GetThousandths() > bestValue) {
            best = id;
            bestValue = Province(id).GetCivilizationValue().GetThousandths();
        }
    // Still 0 when EAS owns no province of the region with a value above 0; the rest would then
    // prove nothing.
    ASSERT_NE(best, 0);
    const size_t before = Units("EAS").size();
    // The scope starts with ALD and a governor who serves EAS, so the two possible owners of the
    // regiment can be told apart.
    CScope scope = ScopeOf("ALD", 0, &governor);
    ReadEffects("cavalry = 3")->Execute(scope);
    // Execute changes the scope it is given: it went in with ALD and comes out with the governor's
    // country.
    EXPECT_EQ(scope.GetThis().GetLetters(), "EAS");
    const std::vector<CUnit*> added = NewUnits("EAS", before);
    ASSERT_EQ(added.size(), 1u);
    // The governor's region decides the place, not the 3 written in the effect.
    EXPECT_EQ(added[0]->GetLocation(), best);
    // His soldiers follow him.
    EXPECT_EQ(added[0]->GetSubunits()[0]->GetLoyalCharacter(), &governor);
}

TEST_F(UnitRaisingEffectsTest, ThisPlacesTheRegimentInTheRootsProvince)
{
    // Root and scope hold different provinces, 2 and 4, so the unit's location tells which was
    // read. The scope is given the root's address, so the root is declared first and outlives it.
    CScope root = ScopeOf("ALD", 2);
    CScope scope = ScopeOf("ALD", 4);
    scope.SetRoot(&root);
    const size_t before = Units("ALD").size();
    ReadEffects("militia = this")->Execute(scope);
    const std::vector<CUnit*> added = NewUnits("ALD", before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->GetLocation(), 2);
}

TEST_F(UnitRaisingEffectsTest, HostileForcesRiseInTheScopesProvince)
{
    const auto revolt = ReadEffects("create_revolt = 2");
    CScope scope = ScopeOf("ALD", 3);
    const CCountryTag rebels = Tag("REB");
    const size_t before = Units("REB").size();
    revolt->Execute(scope);
    // Only asks for more units than before, so the test does not depend on how many a revolt of
    // size 2 brings.
    EXPECT_GT(Units("REB").size(), before);
    EXPECT_EQ(Units("REB").back()->GetLocation(), 3);
    // Looks only for the end of the line, leaving the wording of the size open.
    EXPECT_NE(revolt->GetDescription(scope).find(" at " + Province(3).GetName()), std::string::npos);
    // No province: nothing, and no line.
    CScope nowhere = ScopeOf("ALD");
    for (const char* text : {"create_revolt = 2", "create_pirate = 2", "spawn_horde = 2"}) {
        const auto block = ReadEffects(text);
        EXPECT_EQ(block->GetDescription(nowhere), "") << text;
        block->Execute(nowhere);
    }
    // A size of 0 still gives a line when there is a province: it is the missing province, not the
    // size, that silences the loop above. This effect is described but not executed.
    EXPECT_EQ(ReadEffects("spawn_horde = 0")->GetDescription(scope), "horde of 0 at " + Province(3).GetName());
    (void)rebels;
}
} // namespace
