// The province and country iterations: which members each set holds and
// which it leaves out, the limit, the walk over a set that a child changes,
// and the random pick that describing and executing share.
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/script/provinceiterationeffects.h"
#include "game/script/tests/effects2support.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using effecttest::AddProbe;
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;
using effecttest::SProbeRecord;

// A child that gives the scope's province to the country.
class CGiveAwayEffect final : public CEffect
{
public:
    explicit CGiveAwayEffect(const CCountryTag& to) : m_to(to) {}
    // A scope without a province is passed over, and otherwise the owner changes at once, in the
    // middle of whatever walk runs this child. That is what lets the test below shrink a country's
    // list while an iteration is still going through it.
    void Execute(CScope& scope) const override
    {
        if (CProvince* province = scope.GetProvince())
            province->ChangeOwner(m_to, GetToday(), false, true);
    }

private:
    CCountryTag m_to;
};

class ProvinceIterationEffectsTest : public EffectWorldTest
{
protected:
    // The ids come from the map's template for the province, in adjacency order, and say nothing
    // about owners. The template is used without a null check, so the id must be one the map
    // holds.
    static std::vector<int32_t> NeighbourIds(int32_t id)
    {
        std::vector<int32_t> ids;
        const CProvinceTemplate* place = GetMap()->GetProvinceTemplate(id);
        for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i)
            ids.push_back(place->GetNeighbourId(i));
        return ids;
    }
    // The ids are copied into a vector of their own, so the result still shows the old holdings
    // after provinces have changed hands. The order is that of the country's own list.
    static std::vector<int32_t> Owned(const char* letters)
    {
        std::vector<int32_t> ids;
        for (const int32_t id : Country(letters).GetOwnedProvinces())
            ids.push_back(id);
        return ids;
    }
};

TEST_F(ProvinceIterationEffectsTest, AnyOwnedWalksTheListItStartedWithWhenAChildGivesProvincesAway)
{
    const std::vector<int32_t> before = Owned("ALD");
    // With a single province, a walk that broke off after the first loss would look the same as a
    // complete one, so the test needs at least two.
    ASSERT_GE(before.size(), 2u);
    SProbeRecord record;
    const auto block = ReadEffects("any_owned = { }");
    // The giving child goes into the any_owned effect itself and is added before the probe, so
    // that the country's list is already changing while the probe takes its notes.
    block->GetChildren().front()->AddChild(std::make_unique<CGiveAwayEffect>(Tag("EAS")));
    AddProbe(*block, record);
    CScope scope = ScopeOf("ALD");
    block->Execute(scope);
    // Comparing the vectors checks ids, order and count together: a province skipped because the
    // list moved up, or one visited twice, would fail here.
    EXPECT_EQ(record.provinces, before);
    EXPECT_TRUE(Owned("ALD").empty());
}

TEST_F(ProvinceIterationEffectsTest, RandomOwnedDescribesTheProvinceItChanges)
{
    // Two provinces meet the limit; the pick is the same each time.
    const auto block = ReadEffects("random_owned = { limit = { OR = { province_id = 2 province_id = 3 } } }");
    SProbeRecord record;
    AddProbe(*block, record);
    for (const int32_t seed : {1, 2, 3, 4, 5, 6}) {
        CScope scope = ScopeOf("ALD");
        scope.SetSeed(seed);
        // The scope is seeded and reset before the description is asked for. Describing then comes
        // first and executing second on the same scope, so a draw left over from describing would
        // show up as a different province.
        scope.ResetRandom();
        const std::string line = block->GetDescription(scope);
        // The record outlives the loop and still holds the two picks of the previous seed. Without
        // clearing it the count of one below would fail from the second seed on.
        record.provinces.clear();
        block->Execute(scope);
        ASSERT_EQ(record.provinces.size(), 1u);
        const int32_t picked = record.provinces[0];
        EXPECT_TRUE(picked == 2 || picked == 3) << picked;
        // The expected line is written by the probe: for province 2 it reads "[2 ALD ]", the
        // province id and then the country's letters.
        EXPECT_EQ(line, "[" + std::to_string(picked) + " ALD ]") << seed;
        // The record is not cleared before this second run, so its last entry is the new pick. It
        // must equal the first one, which shows that the pick follows the seed and not the number
        // of draws already made.
        block->Execute(scope);
        EXPECT_EQ(record.provinces.back(), picked) << seed;
    }
    // The pick is the first draw after seeding, modulo the candidates.
    CScope scope = ScopeOf("ALD");
    scope.SetSeed(9);
    // The copy carries the same seed, so its first draw after a reset foretells what the effect
    // will draw from the scope itself.
    CScope probe = scope;
    probe.ResetRandom();
    // The candidates stand in ascending order, so an even draw gives 2 and an odd one gives 3. The
    // cast comes before the modulo, which keeps the index at 0 or 1 even for a negative number.
    const int32_t expected = std::vector<int32_t>{2, 3}[static_cast<size_t>(probe.GetRandom().Next()) % 2];
    record.provinces.clear();
    block->Execute(scope);
    EXPECT_EQ(record.provinces, std::vector<int32_t>{expected});
}

TEST_F(ProvinceIterationEffectsTest, TheCountrySetsLeaveOutTheScopesOwnCountry)
{
    SProbeRecord record;
    // The limit accepts ALD alone and the scope is ALD's, so a set that wrongly held the scope's
    // own country would have exactly one candidate and would be noticed.
    const auto own = ReadEffects("random_country = { limit = { tag = ALD } }");
    AddProbe(*own, record);
    CScope scope = ScopeOf("ALD");
    own->Execute(scope);
    EXPECT_EQ(own->GetDescription(scope), "");
    EXPECT_TRUE(record.countries.empty());

    const auto every = ReadEffects("any_country = { }");
    AddProbe(*every, record);
    every->Execute(scope);
    EXPECT_EQ(std::count(record.countries.begin(), record.countries.end(), "ALD"), 0);
    EXPECT_EQ(std::count(record.countries.begin(), record.countries.end(), "---"), 0);
    // Exactly one, so the set holds another country and does not hold it twice.
    EXPECT_EQ(std::count(record.countries.begin(), record.countries.end(), "EAS"), 1);

    // Each neighbour's lines start with its name.
    record.countries.clear();
    const auto neighbours = ReadEffects("any_neighbor_country = { }");
    AddProbe(*neighbours, record);
    // The text is taken before executing and is then rebuilt from the order in which the probe met
    // the countries. Describing and executing must therefore walk the neighbours in the same
    // order.
    const std::string text = neighbours->GetDescription(scope);
    neighbours->Execute(scope);
    ASSERT_FALSE(record.countries.empty());
    std::string expected;
    // The 0 stands where the province id stood in the random_owned lines, since this scope has no
    // province.
    for (const std::string& letters : record.countries)
        expected += "(" + Country(letters.c_str()).GetName() + "): [0 " + letters + " ]";
    EXPECT_EQ(text, expected);
}

TEST_F(ProvinceIterationEffectsTest, NeighbourSetsKeepOwnedOrEmptyLandOnly)
{
    // A province with owned, unowned and sea neighbours.
    int32_t centre = 0;
    // The loop ends at the first fitting province, because its condition also asks that the centre
    // is still 0. Ids without a province and sea provinces are passed over.
    for (int32_t id = 1; id < 60 && centre == 0; ++id) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !province->IsLand())
            continue;
        bool owned = false, empty = false;
        for (const int32_t n : NeighbourIds(id)) {
            const CProvince* neighbour = FindProvince(n);
            // The two flags are gathered over all neighbours. A sea neighbour without an owner
            // sets neither of them, since the second flag asks for land.
            owned = owned || (neighbour != nullptr && neighbour->GetOwner().IsValid());
            empty = empty || (neighbour != nullptr && neighbour->IsLand() && !neighbour->GetOwner().IsValid());
        }
        if (owned && empty)
            centre = id;
    }
    ASSERT_NE(centre, 0);
    SProbeRecord record;
    const auto any = ReadEffects("any_neighbor_province = { }");
    AddProbe(*any, record);
    CScope scope = ScopeOf("ALD", centre);
    any->Execute(scope);
    ASSERT_FALSE(record.provinces.empty());
    for (const int32_t id : record.provinces)
        EXPECT_TRUE(Province(id).GetOwner().IsValid()) << id;

    // One draw could miss a wrong member of the set by luck, so the pick is repeated with eight
    // seeds, each with a fresh block and record.
    for (int32_t seed = 1; seed <= 8; ++seed) {
        SProbeRecord picked;
        const auto empty = ReadEffects("random_empty_neighbor_province = { }");
        AddProbe(*empty, picked);
        CScope seeded = ScopeOf("ALD", centre);
        seeded.SetSeed(seed);
        empty->Execute(seeded);
        ASSERT_EQ(picked.provinces.size(), 1u);
        EXPECT_TRUE(Province(picked.provinces[0]).IsLand());
        EXPECT_FALSE(Province(picked.provinces[0]).GetOwner().IsValid());
    }
}

TEST_F(ProvinceIterationEffectsTest, GarrisonedProvincesCountArmiesOnlyAndSeaProvincesNeedTheCountrysShips)
{
    // Two armies in province 2, a navy in a sea zone.
    MakeUnit(false, "ALD", 2);
    MakeUnit(false, "ALD", 2);
    int32_t sea = 0;
    // The first province that is not land serves as the sea zone; 0 stays as the sign that none
    // was found.
    for (int32_t id = 1; id < 80 && sea == 0; ++id)
        if (const CProvince* province = FindProvince(id); province != nullptr && !province->IsLand())
            sea = id;
    ASSERT_NE(sea, 0);
    MakeUnit(true, "ALD", sea);
    for (int32_t seed = 1; seed <= 6; ++seed) {
        SProbeRecord record;
        const auto garrison = ReadEffects("random_garrisoned_province = { }");
        AddProbe(*garrison, record);
        const auto seaward = ReadEffects("random_sea_province = { }");
        AddProbe(*seaward, record);
        CScope scope = ScopeOf("ALD");
        scope.SetSeed(seed);
        // Both probes write to the same record, so the order of these two calls decides the
        // indexes below: entry 0 is the garrisoned province and entry 1 the sea province.
        garrison->Execute(scope);
        seaward->Execute(scope);
        ASSERT_EQ(record.provinces.size(), 2u);
        // The country's own armies stand only in province 2 and in the
        // provinces the new game gave them; never at sea.
        EXPECT_TRUE(Province(record.provinces[0]).IsLand());
        EXPECT_EQ(record.provinces[1], sea);
    }
    // Without a country any sea province may come.
    SProbeRecord record;
    const auto seaward = ReadEffects("random_sea_province = { }");
    AddProbe(*seaward, record);
    CScope nobody(3);
    seaward->Execute(nobody);
    ASSERT_EQ(record.provinces.size(), 1u);
    // Which sea province comes depends on the draw, so the test asks for its kind and not for its
    // id.
    EXPECT_FALSE(Province(record.provinces[0]).IsLand());
}

TEST_F(ProvinceIterationEffectsTest, AnEmptySetOrAnUnmetLimitDoesNothing)
{
    // One set is empty from the start; in the other three the limit names a province that the set
    // does not hold, so nothing is left after filtering.
    for (const char* text : {"any_trade_route = { }", "any_owned = { limit = { province_id = 20 } }",
                             "random_owned = { limit = { province_id = 20 } }",
                             "random_neighbor_province = { limit = { province_id = 999 } }"}) {
        SProbeRecord record;
        const auto block = ReadEffects(text);
        AddProbe(*block, record);
        CScope scope = ScopeOf("ALD", 3);
        // The empty text matters too: an iteration without members must not show a heading or a
        // line of its own.
        EXPECT_EQ(block->GetDescription(scope), "") << text;
        block->Execute(scope);
        EXPECT_TRUE(record.provinces.empty()) << text;
    }
}
} // namespace
