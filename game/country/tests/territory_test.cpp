// Territories on the sample world: built whole, then kept up province by
// province; after every change the incremental state equals a fresh build.
#include "territorysupport.h"

#include "game/military/siegecombat.h"
#include "game/military/unit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using territorytest::Members;
using territorytest::MembersOf;
using territorytest::TerritoryTest;

TEST_F(TerritoryTest, TheSampleWorldBuildsConnectedBlocks)
{
    // Every land province has a territory of its holder; sea zones none.
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CTerritory* territory = Province(id).GetTerritory();
        if (id >= GetMap()->GetSeaStart()) {
            EXPECT_EQ(territory, nullptr) << id;
            continue;
        }
        ASSERT_NE(territory, nullptr) << id;
        EXPECT_EQ(territory->GetTag(), Province(id).GetController());
        // Neighbours of one holder share the territory.
        for (int32_t other = 1; other < GetMap()->GetSeaStart(); ++other) {
            if (Adjacent(id, other) && Province(other).GetController() == Province(id).GetController()) {
                EXPECT_EQ(Province(other).GetTerritory(), territory) << id << " " << other;
            }
        }
    }
    // Border counts agree in both directions.
    for (const auto& [letters, territories] : Snapshot())
        for (const auto& [members, borders] : territories)
            for (const auto& [neighbour, count] : borders) {
                const CTerritory& other = TerritoryOf(*neighbour.begin());
                EXPECT_EQ(other.GetBorderCount(&TerritoryOf(*members.begin())), count);
            }
    EXPECT_EQ(MembersOf(TerritoryOf(1)), (Members{1, 2, 3, 4, 5, 16, 17, 18, 19, 20}));
    EXPECT_EQ(Country("EAS").GetTerritories().GetCount(), 3);
    EXPECT_EQ(Country("NOR").GetTerritories().GetCount(), 2);
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(TerritoryTest, EveryChangeOfHolderEqualsAFreshBuild)
{
    // Every land province passes to the next country in turn, then back.
    const char* takers[] = {"EAS", "NOR", "ALD", "WES"};
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id) {
        TakeControl(id, takers[id % 4]);
        ExpectAsBuilt();
    }
    for (int32_t id = GetMap()->GetSeaStart() - 1; id >= 1; --id) {
        TakeControl(id, "RED");
        ExpectAsBuilt();
    }
    EXPECT_EQ(Country("RED").GetTerritories().GetCount(), 1);
    EXPECT_TRUE(Country("ALD").GetTerritories().IsEmpty());
}

TEST_F(TerritoryTest, TakingAProvinceThatLinksTwoTerritoriesMergesThemIntoTheLarger)
{
    // Eastfold holds {6, 8, 10} and {7, 9}; 12 touches 7, 9 and 10.
    const int32_t larger = TerritoryOf(10).GetId();
    ASSERT_NE(&TerritoryOf(7), &TerritoryOf(10));
    EXPECT_EQ(Country("EAS").GetTerritories().GetCount(), 3);
    TakeControl(12, "EAS");
    EXPECT_EQ(TerritoryOf(7).GetId(), larger);
    EXPECT_EQ(MembersOf(TerritoryOf(12)), (Members{6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(Country("EAS").GetTerritories().GetCount(), 2);
    ExpectAsBuilt();
}

TEST_F(TerritoryTest, LosingTheLinkSplitsATerritoryAndTheFirstMembersPartKeepsItsNumber)
{
    // Aldmoor reaches 18 only through 19.
    const int32_t old = TerritoryOf(1).GetId();
    TakeControl(19, "EAS");
    EXPECT_EQ(TerritoryOf(1).GetId(), old);
    EXPECT_EQ(MembersOf(TerritoryOf(1)), (Members{1, 2, 3, 4, 5, 16, 17, 20}));
    EXPECT_EQ(MembersOf(TerritoryOf(18)), (Members{18}));
    EXPECT_NE(TerritoryOf(18).GetId(), old);
    EXPECT_EQ(TerritoryOf(18).GetTag().GetLetters(), "ALD");
    EXPECT_EQ(Country("ALD").GetTerritories().GetCount(), 2);
    EXPECT_EQ(MembersOf(TerritoryOf(19)), (Members{19, 21, 22, 23, 24, 25}));
    EXPECT_EQ(TerritoryOf(18).GetBorderCount(&TerritoryOf(19)), 2); // 18-19 and 18-21
    ExpectAsBuilt();
}

TEST_F(TerritoryTest, ATerritoryThatLosesItsLastProvinceIsGone)
{
    const CTerritory* northern = &TerritoryOf(14);
    EXPECT_TRUE(TerritoryOf(1).BordersCountry(Tag("NOR")));
    TakeControl(14, "ALD");
    TakeControl(15, "ALD");
    for (const CTerritory* territory : Country("NOR").GetTerritories())
        EXPECT_NE(territory, northern);
    EXPECT_EQ(Country("NOR").GetTerritories().GetCount(), 1);
    for (const CTerritory::CBorder& border : TerritoryOf(1).GetBorders())
        EXPECT_NE(border.territory, northern);
    EXPECT_EQ(MembersOf(TerritoryOf(14)).count(1), 1u);
    ExpectAsBuilt();
}

TEST_F(TerritoryTest, ASplitTakesInOnlyItsOwnMembers)
{
    // A province of a territory's holder next to its first member that is
    // in no territory, as one whose holder came while a save is read: when
    // another member leaves and the territory splits, it stays out of it.
    CTerritory* largest = nullptr;
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
        if (CTerritory* territory = Province(id).GetTerritory();
            largest == nullptr || territory->GetProvinces().size() > largest->GetProvinces().size())
            largest = territory;
    CTerritory& eastern = *largest;
    ASSERT_GE(eastern.GetProvinces().size(), 4u);
    const std::string holder = eastern.GetTag().GetLetters();
    const int32_t first = eastern.GetProvinces().front()->GetId();
    int32_t outside = 0;
    int32_t leaving = 0;
    for (const CProvince* member : std::vector<CProvince*>(eastern.GetProvinces())) {
        const int32_t id = member->GetId();
        if (id == first)
            continue;
        if (outside == 0 && Adjacent(id, first))
            outside = id;
        else if (leaving == 0)
            leaving = id;
    }
    ASSERT_NE(outside, 0);
    ASSERT_NE(leaving, 0);
    eastern.RemoveProvince(Province(outside));
    Province(outside).SetTerritory(nullptr);
    TakeControl(leaving, holder == "ALD" ? "EAS" : "ALD");
    EXPECT_EQ(Province(outside).GetTerritory(), nullptr);
    for (int32_t id = 0; id < GetMap()->GetProvinceCount(); ++id)
        if (const CTerritory* territory = Province(id).GetTerritory())
            EXPECT_EQ(MembersOf(*territory).count(id), 1u) << id;
    // The territories built afresh take it in.
    BuildTerritories();
    ASSERT_NE(Province(outside).GetTerritory(), nullptr);
    EXPECT_EQ(MembersOf(*Province(outside).GetTerritory()).count(outside), 1u);
}

// A siege of the province led by the besieger, or without besiegers for
// none.
std::shared_ptr<CSiegeCombat> Siege(int32_t provinceId, const CCountryTag& besieger)
{
    auto siege = std::make_shared<CSiegeCombat>(provinceId);
    if (besieger.IsValid())
        siege->AddBesieger(besieger);
    return siege;
}

TEST_F(TerritoryTest, ABesiegedProvinceBelongsToTheBesiegerWhileTheSiegeLasts)
{
    CProvince& province = Province(19);
    province.SetSiege(Siege(19, Tag("EAS")));
    EXPECT_EQ(TerritoryOf(19).GetTag().GetLetters(), "EAS");
    EXPECT_EQ(MembersOf(TerritoryOf(18)), (Members{18}));
    ExpectAsBuilt();
    // A siege without besiegers leaves the controller holding it.
    province.SetSiege(Siege(19, CCountryTag()));
    EXPECT_EQ(&TerritoryOf(19), &TerritoryOf(1));
    EXPECT_EQ(&TerritoryOf(18), &TerritoryOf(1));
    province.SetSiege(nullptr);
    ExpectAsBuilt();
}

TEST_F(TerritoryTest, TheSearchCrossesBorderingTerritoriesByTheirCost)
{
    CTerritory& northern = *Province(14).GetTerritory();
    CTerritory& aldmoor = *Province(1).GetTerritory();
    CTerritory& eastern = *Province(7).GetTerritory();
    const CTerritoryCost cost(Tag("NOR"));
    std::vector<CTerritory*> path;
    EXPECT_TRUE(CTerritory::FindPath(northern, northern, cost, path));
    EXPECT_THAT(path, IsEmpty());
    EXPECT_TRUE(CTerritory::FindPath(northern, eastern, cost, path));
    EXPECT_THAT(path, ElementsAre(&aldmoor, &eastern));
    EXPECT_EQ(cost.GetCost(aldmoor), 2.0f);
    EXPECT_EQ(cost.GetCost(northern), 1.0f); // its own land may always be entered
    Record("NOR", "ALD").SetMilitaryAccess(true);
    EXPECT_EQ(cost.GetCost(aldmoor), 1.0f);

    // A goal the rule rejects is still reached at no cost past an accepted
    // territory; a step it rejects is never taken.
    Province(7).SetOwner(CCountryTag(), CDate(), false, false);
    EXPECT_EQ(cost.GetCost(eastern), -1.0f);
    path.clear();
    EXPECT_TRUE(CTerritory::FindPath(northern, eastern, cost, path));
    EXPECT_THAT(path, ElementsAre(&aldmoor, &eastern));
    Province(1).SetOwner(CCountryTag(), CDate(), false, false);
    path.clear();
    EXPECT_FALSE(CTerritory::FindPath(northern, eastern, cost, path));
    EXPECT_FALSE(CTerritory::FindPath(northern, aldmoor, cost, path));
    EXPECT_THAT(path, IsEmpty());
}

// One search for several goals answers for each what its own search
// answers: the same chains, the same misses, the start itself and a goal
// listed twice included, under rules that accept and reject different steps.
TEST_F(TerritoryTest, TheSearchForSeveralGoalsFindsEachGoalsOwnChain)
{
    const auto expectAsSingleSearches = [](const char* letters) {
        std::vector<CTerritory*> all;
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            if (CTerritory* territory = Province(id).GetTerritory();
                std::find(all.begin(), all.end(), territory) == all.end())
                all.push_back(territory);
        ASSERT_GE(all.size(), 4u);
        std::vector<CTerritory*> goals = all;
        goals.push_back(all.front());
        const CTerritoryCost cost(Tag(letters));
        std::vector<std::vector<CTerritory*>> paths;
        std::vector<uint8_t> found;
        for (CTerritory* from : all) {
            CTerritory::FindPaths(*from, goals, cost, paths, found);
            ASSERT_EQ(paths.size(), goals.size());
            ASSERT_EQ(found.size(), goals.size());
            for (size_t at = 0; at < goals.size(); ++at) {
                std::vector<CTerritory*> path;
                const bool single = CTerritory::FindPath(*from, *goals[at], cost, path);
                EXPECT_EQ(found[at] != 0, single) << letters << " " << at;
                EXPECT_EQ(paths[at], path) << letters << " " << at;
            }
        }
    };
    expectAsSingleSearches("NOR");
    Record("NOR", "ALD").SetMilitaryAccess(true);
    expectAsSingleSearches("NOR");
    // Unowned land: a goal the rule rejects, reached past accepted steps or
    // not at all.
    Province(7).SetOwner(CCountryTag(), CDate(), false, false);
    Province(22).SetOwner(CCountryTag(), CDate(), false, false);
    expectAsSingleSearches("NOR");
    expectAsSingleSearches("EAS");
    Province(1).SetOwner(CCountryTag(), CDate(), false, false);
    expectAsSingleSearches("ALD");
    expectAsSingleSearches("NOR");
}

TEST_F(TerritoryTest, EachTerritoryGetsAGroupThatGoesWithIt)
{
    RebuildTerritories();
    EXPECT_EQ(Country("EAS").GetTerritoryGroups().GetCount(), 3);
    const CTerritoryGroup* group = TerritoryOf(7).GetGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_THAT(group->GetTerritories(), ElementsAre(&TerritoryOf(7)));
    // The merge destroys {7, 9}, and its group leaves the country's list.
    TakeControl(12, "EAS");
    EXPECT_EQ(Country("EAS").GetTerritoryGroups().GetCount(), 2);
    EXPECT_FALSE(Country("EAS").GetTerritoryGroups().Contains(const_cast<CTerritoryGroup*>(group)));
    RebuildTerritories();
    EXPECT_EQ(Country("EAS").GetTerritoryGroups().GetCount(), 2);
    EXPECT_EQ(Country("NOR").GetTerritoryGroups().GetCount(), 2);
}

// Each territory of every country that has a group (every one, when
// `all`; one founded since the last rebuild has none) is the only member of
// a group of its own, and the country lists exactly those groups.
void ExpectOneGroupPerTerritory(bool all = true)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry& country = *countries.GetCountry(i);
        int32_t grouped = 0;
        for (CTerritory* territory : country.GetTerritories()) {
            CTerritoryGroup* group = territory->GetGroup();
            if (group == nullptr) {
                EXPECT_FALSE(all) << country.GetTag().GetLetters();
                continue;
            }
            ++grouped;
            EXPECT_THAT(group->GetTerritories(), ElementsAre(territory));
            EXPECT_TRUE(country.GetTerritoryGroups().Contains(group));
        }
        EXPECT_EQ(country.GetTerritoryGroups().GetCount(), grouped) << country.GetTag().GetLetters();
    }
}

TEST_F(TerritoryTest, GroupsGoneOutOfTheirOrderLeaveTheOthersWhole)
{
    // Groups are destroyed in the middle of those made (merges), after the
    // later ones were made, and all at once by a rebuild; the ones left
    // stay whole each time.
    RebuildTerritories();
    ExpectOneGroupPerTerritory();
    TakeControl(12, "EAS");
    ExpectOneGroupPerTerritory();
    RebuildTerritories();
    ExpectOneGroupPerTerritory();
    for (int32_t id : {1, 7, 12, 23})
        if (id < GetMap()->GetSeaStart()) {
            TakeControl(id, "NOR");
            ExpectOneGroupPerTerritory(false);
        }
    ClearTerritoryGroups();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i)
        EXPECT_TRUE(countries.GetCountry(i)->GetTerritoryGroups().IsEmpty());
    RebuildTerritoryGroups();
    ExpectOneGroupPerTerritory();
}

// Each country's groups in its list's order, by the territory each holds.
std::vector<std::vector<int32_t>> GroupLists()
{
    std::vector<std::vector<int32_t>> lists;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        std::vector<int32_t>& list = lists.emplace_back();
        for (const CTerritoryGroup* group : countries.GetCountry(i)->GetTerritoryGroups())
            list.push_back(group->GetTerritories().empty() ? -1 : group->GetTerritories().front()->GetId());
    }
    return lists;
}

// Each listed territory's group, by the territory's number.
std::map<int32_t, const CTerritoryGroup*> GroupsById()
{
    std::map<int32_t, const CTerritoryGroup*> groups;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i)
        for (const CTerritory* territory : countries.GetCountry(i)->GetTerritories())
            groups[territory->GetId()] = territory->GetGroup();
    return groups;
}

TEST_F(TerritoryTest, ARebuildKeepsTheGroupsOfLastingTerritoriesAndListsAsAFreshOne)
{
    // Provinces change hands one by one (territories split, merge, appear
    // and go); after each, a rebuild lists what clearing every group and
    // making them afresh lists, and a territory that lasted keeps its group.
    RebuildTerritories();
    const char* takers[] = {"EAS", "NOR", "ALD", "WES", "RED"};
    for (int32_t round = 0; round < 2; ++round)
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id) {
            const std::map<int32_t, const CTerritoryGroup*> before = GroupsById();
            TakeControl(id, takers[(id + round) % 5]);
            RebuildTerritories();
            ExpectOneGroupPerTerritory();
            const std::vector<std::vector<int32_t>> kept = GroupLists();
            for (const auto& [territory, group] : GroupsById())
                if (const auto held = before.find(territory); held != before.end())
                    EXPECT_EQ(group, held->second) << "province " << id << " territory " << territory;
            ClearTerritoryGroups();
            RebuildTerritoryGroups();
            EXPECT_EQ(kept, GroupLists()) << "province " << id;
        }
}

TEST_F(TerritoryTest, ARebuildDropsGroupsThatHoldNoneOfTheCountrysTerritories)
{
    RebuildTerritories();
    const std::vector<std::vector<int32_t>> fresh = GroupLists();
    // A group the country lists without holding it, and a country's list
    // out of its territories' order.
    CTerritoryGroup stray;
    Country("EAS").AddTerritoryGroup(&stray);
    RebuildTerritories();
    EXPECT_FALSE(Country("EAS").GetTerritoryGroups().Contains(&stray));
    EXPECT_EQ(GroupLists(), fresh);
    CTerritoryGroup* first = Country("EAS").GetTerritoryGroups().GetHead()->GetValue();
    Country("EAS").RemoveTerritoryGroup(first);
    Country("EAS").AddTerritoryGroup(first);
    ASSERT_NE(GroupLists(), fresh);
    RebuildTerritories();
    EXPECT_EQ(GroupLists(), fresh);
    ExpectOneGroupPerTerritory();
}

// The army, listed by no country and standing nowhere until a province
// takes it in, serves the country with some full regiments.
void Muster(CArmy& army, const CCountryTag& tag, int32_t regiments)
{
    army.SetOwner(tag);
    for (int32_t i = 0; i < regiments; ++i)
        army.AddSubunit(std::make_unique<CRegiment>());
}

TEST_F(TerritoryTest, AFrontlineFacesAnEnemyHeldProvinceOrEnemyRegiments)
{
    const CTerritory& home = TerritoryOf(1);
    EXPECT_FALSE(home.IsFrontline(Tag("ALD")));
    // Rebels own and hold a bordering province: they are at war with all.
    CProvince& border = *home.GetBorders().front().territory->GetProvinces().front();
    const CCountryTag owner = border.GetOwner();
    border.ChangeOwner(Tag("REB"), CDate(), false, true);
    EXPECT_TRUE(home.IsFrontline(Tag("ALD")));
    EXPECT_TRUE(home.IsFrontline(CCountryTag())); // the holder's own view
    border.ChangeOwner(owner, CDate(), false, true);
    EXPECT_FALSE(TerritoryOf(1).IsFrontline(Tag("ALD")));

    // Barbarian regiments in one of its own provinces.
    CArmy horde;
    Muster(horde, Tag("BAR"), 2);
    Province(2).AddUnit(horde);
    EXPECT_TRUE(TerritoryOf(1).IsFrontline(Tag("ALD")));
    Province(2).RemoveUnit(horde);
    EXPECT_FALSE(TerritoryOf(1).IsFrontline(Tag("ALD")));
}

TEST_F(TerritoryTest, UnitsThatMayNoLongerStayAreSentAwayByANewOwnerOrAChangeOfWar)
{
    CArmy guest;
    Muster(guest, Tag("NOR"), 3);
    CArmy rebels;
    Muster(rebels, Tag("REB"), 1);
    Country("NOR").GetRelation(Tag("ALD")).SetMilitaryAccess(true);
    Province(2).AddUnit(guest);
    Province(2).AddUnit(rebels);
    Province(2).ChangeOwner(Tag("EAS"), CDate(), false, true);
    EXPECT_TRUE(guest.IsExpelled());   // its access was Aldmoor's
    EXPECT_FALSE(rebels.IsExpelled()); // rebels go where they like
    Province(2).RemoveUnit(guest);
    Province(2).RemoveUnit(rebels);

    // Access that ends sends a country's units home.
    CArmy visitor;
    Muster(visitor, Tag("NOR"), 2);
    Province(3).AddUnit(visitor);
    Country("NOR").OnWarStatusChanged();
    EXPECT_FALSE(visitor.IsExpelled());
    Country("NOR").GetRelation(Tag("ALD")).SetMilitaryAccess(false);
    Country("NOR").OnWarStatusChanged();
    EXPECT_TRUE(visitor.IsExpelled());
    Province(3).RemoveUnit(visitor);
}
} // namespace
