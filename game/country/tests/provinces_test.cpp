// The country's provinces on the sample world: its lists, the choice of a
// capital, new population, the sums over its provinces and a change of tag.
#include "game/country/tests/economysupport.h"

#include "game/definitions/culture.h"
#include "game/military/combat.h"
#include "game/military/unitmapview.h"

#include <gmock/gmock.h>

#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using economytest::Fixed;

class ProvincesTest : public economytest::EconomyTest
{
};

TEST_F(ProvincesTest, ListsHoldEachProvinceOnce)
{
    CCountry& country = Country("WES");
    country.AddOwnedProvince(7);
    country.AddOwnedProvince(7);
    country.AddControlledProvince(7);
    country.RemoveOwnedProvince(8);
    EXPECT_EQ(country.GetOwnedProvinces().GetCount(), 1);
    EXPECT_EQ(country.GetControlledProvinces().GetCount(), 1);
    const uint64_t revision = CProvince::GetEconomyRevision();
    country.RemoveControlledProvince(7);
    EXPECT_TRUE(country.GetControlledProvinces().IsEmpty());
    // The sums over the provinces a country holds follow every change of
    // its list, which no caller edits past that count.
    EXPECT_GT(CProvince::GetEconomyRevision(), revision);
    static_assert(std::is_const_v<std::remove_reference_t<decltype(country.GetControlledProvinces())>>);
}

// A loaded game's list takes back the order the game held, however long:
// the ids the order names that the list holds, each once, in that order,
// then the others as they stood.
TEST_F(ProvincesTest, AListTakesBackTheSavedOrderHoweverLong)
{
    CCountry& country = Country("WES");
    constexpr int32_t kCount = 3000;
    for (int32_t i = 0; i < kCount; ++i)
        country.AddCoreProvince(100000 + (i * 7919) % kCount);
    const CList<int32_t>& cores = country.GetProvinceList(CCountry::PROVINCE_LIST_CORES);
    const std::vector<int32_t> held(cores.begin(), cores.end());
    const std::vector<int32_t> owned(country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end());
    // From the end, every third: some twice, with ids the list does not hold.
    std::vector<int32_t> order;
    for (int32_t at = static_cast<int32_t>(held.size()) - 1; at >= 0; at -= 3) {
        order.push_back(held[static_cast<size_t>(at)]);
        if (at % 2 == 0)
            order.push_back(held[static_cast<size_t>(at)]);
        order.push_back(-at);
        order.push_back(200000 + at);
    }
    const std::set<int32_t> holds(held.begin(), held.end());
    std::set<int32_t> taken;
    std::vector<int32_t> expected;
    for (const int32_t id : order)
        if (holds.contains(id) && taken.insert(id).second)
            expected.push_back(id);
    for (const int32_t id : held)
        if (taken.insert(id).second)
            expected.push_back(id);
    country.OrderProvinceList(CCountry::PROVINCE_LIST_CORES, order);
    EXPECT_EQ(std::vector<int32_t>(cores.begin(), cores.end()), expected);
    // The other lists stay as they were.
    EXPECT_EQ(std::vector<int32_t>(country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end()), owned);
}

TEST_F(ProvincesTest, ACapitalBeyondTheMapIsNone)
{
    CCountry& country = Country("ALD");
    country.SetCapital(GetMap()->GetProvinceCount() - 1);
    EXPECT_EQ(country.GetCapital(), GetMap()->GetProvinceCount() - 1);
    country.SetCapital(GetMap()->GetProvinceCount());
    EXPECT_EQ(country.GetCapital(), 0);
}

TEST_F(ProvincesTest, ANewCapitalWeighsTaxCoresTheOldCapitalAndOccupation)
{
    CCountry& country = Country("ALD");
    country.SetCapital(0);
    // Base tax 10 on an occupied core: 11 x 100 / 200 = 5.5.
    Province(2).SetPopulation(2, Fixed(20000));
    Province(2).AddCore(Tag("ALD"));
    Province(2).SetController(Tag("EAS"), CDate(), false);
    // Base tax 5 on a free province that is no core: 6.
    Province(3).SetPopulation(2, Fixed(10000));
    EXPECT_EQ(country.PickNewCapital(), 3);
    // The historical capital counts 200 times.
    country.SetCapital(4, true);
    country.SetCapital(0);
    EXPECT_EQ(country.GetHistoricalCapital(), 4);
    EXPECT_EQ(country.PickNewCapital(), 4);
    EXPECT_EQ(Country("WES").PickNewCapital(), 0);
}

TEST_F(ProvincesTest, TheMostCivilisedProvinceIsTheFirstOfTheBest)
{
    CCountry& country = Country("ALD");
    country.SetCapital(1);
    CList<int32_t> ids;
    EXPECT_EQ(country.PickMostCivilizedProvince(nullptr), &Province(1));
    EXPECT_EQ(country.PickMostCivilizedProvince(&ids), &Province(1));
    for (const int32_t id : {2, 3, 6})
        ids.PushBack(id);
    EXPECT_EQ(country.PickMostCivilizedProvince(&ids), &Province(1));
    Province(2).SetCivilizationValue(Fixed(30000));
    Province(3).SetCivilizationValue(Fixed(30000));
    Province(6).SetCivilizationValue(Fixed(90000));
    EXPECT_EQ(country.PickMostCivilizedProvince(&ids), &Province(2));
}

TEST_F(ProvincesTest, NewPopulationGoesPartlyToTheCapital)
{
    CCountry& country = Country("WES");
    for (const int32_t id : {1, 2, 3, 4})
        country.AddOwnedProvince(id);
    country.SetCapital(1);
    country.AddPopulation(1, Fixed(10000));
    EXPECT_EQ(Province(1).GetPopulation(1), Fixed(4750));
    for (const int32_t id : {2, 3, 4})
        EXPECT_EQ(Province(id).GetPopulation(1), Fixed(1750)) << id;
}

TEST_F(ProvincesTest, SumsOverTheProvinces)
{
    CCountry& country = Country("ALD");
    EXPECT_EQ(country.GetCultureShare(country.GetPrimaryCulture()), Fixed(0));
    Province(1).SetPopulation(0, Fixed(3000));
    Province(2).SetPopulation(0, Fixed(1000));
    Province(1).SetCulture(country.GetPrimaryCulture());
    EXPECT_EQ(country.GetCultureShare(country.GetPrimaryCulture()), Fixed(750));
    // Freedmen x 0.1 (country define 14) x the group's value.
    Province(1).SetPopulation(1, Fixed(20000));
    EXPECT_EQ(country.GetManpowerStrength(),
              2 * country.GetTechnologyGroup().GetModifier().GetThousandths() / 1000);
    EXPECT_EQ(Country("WES").UpdateBlockadeShare(), Fixed(0));
}

TEST_F(ProvincesTest, TaxIncomeAndResearchPointsComeFromTheProvincesItHoldsAndOwns)
{
    CCountry& country = Country("ALD");
    for (const int32_t id : country.GetOwnedProvinces()) {
        AddModifier(Province(id), "tax_income = " + std::to_string(id) + "\nlocal_research_points_modifier = 1");
        Province(id).SetPopulation(0, Fixed(1000 * id));
    }
    int64_t tax = 0;
    int64_t research = 0;
    for (const int32_t id : country.GetOwnedProvinces()) {
        tax += Province(id).GetTaxIncome().GetThousandths();
        research += Province(id).GetResearchPoints().GetThousandths();
    }
    ASSERT_GT(tax, 0);
    ASSERT_GT(research, 0);
    EXPECT_EQ(country.GetTotalTaxIncome(), Fixed(static_cast<int32_t>(tax)));
    EXPECT_EQ(country.GetMonthlyResearchPoints(), Fixed(static_cast<int32_t>(research * 1000 / 12000)));
    // An occupied province gives its owner neither, nor its occupier.
    const int32_t occupied = country.GetOwnedProvinces().GetHead()->GetValue();
    const CFixedPoint occupierTax = Country("EAS").GetTotalTaxIncome();
    TakeControl(occupied, "EAS");
    EXPECT_EQ(country.GetTotalTaxIncome(),
              Fixed(static_cast<int32_t>(tax - Province(occupied).GetTaxIncome().GetThousandths())));
    EXPECT_EQ(Country("EAS").GetTotalTaxIncome(), occupierTax);
    country.Refresh();
    EXPECT_EQ(country.GetMonthlyTaxIncome(),
              Fixed(static_cast<int32_t>((tax - Province(occupied).GetTaxIncome().GetThousandths()) * 1000 / 12000)));
}

TEST_F(ProvincesTest, ACoreHeldByAnotherGivesAClaimOnIt)
{
    CCountry& country = Country("ALD");
    Hold(7, "EAS");
    Province(7).AddCore(Tag("ALD"));
    Province(2).AddCore(Tag("ALD"));
    country.Refresh();
    EXPECT_TRUE(country.GetRelation(Tag("EAS")).HasCoreClaim());
    EXPECT_FALSE(country.GetRelation(Tag("NOR")).HasCoreClaim());
    EXPECT_FALSE(country.GetRelation(Tag("WES")).HasCoreClaim());

    // The core changes hands; the claim follows at the next refresh.
    Hold(7, "NOR");
    country.Refresh();
    EXPECT_FALSE(country.GetRelation(Tag("EAS")).HasCoreClaim());
    EXPECT_TRUE(country.GetRelation(Tag("NOR")).HasCoreClaim());
}

TEST_F(ProvincesTest, PortsAndBlockades)
{
    CCountry& country = Country("ALD");
    country.SetCapital(1);
    // Aldmoor, Dunharrow, Quarry Point and Redmarsh have ports; the map
    // wraps Quarry Point next to Aldmoor.
    EXPECT_TRUE(country.HasAnyPort());
    EXPECT_FALSE(Country("WES").HasAnyPort());
    Province(4).SetBlockaded(true);
    Province(17).SetBlockaded(true);
    EXPECT_EQ(country.UpdateBlockadeShare(), Fixed(500));
    EXPECT_EQ(country.GetBlockadeShare(), Fixed(500));
    // Ships need goods that allow them.
    EXPECT_FALSE(country.CanBuildShips());
    Province(4).SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods("timber"));
    EXPECT_TRUE(country.CanBuildShips());
    Province(4).SetController(Tag("EAS"), CDate(), false);
    EXPECT_FALSE(country.CanBuildShips());
    EXPECT_TRUE(country.CanRecruitAnywhere(Type("levy_spearmen")));
}

// The ports a country has and may build ships in follow every change of its
// owned list at once, asked between the changes or not.
TEST_F(ProvincesTest, ShipBuildingFollowsTheOwnedPorts)
{
    CCountry& country = Country("ALD");
    CCountry& west = Country("WES");
    Province(4).SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods("timber"));
    EXPECT_TRUE(country.CanBuildShips());
    EXPECT_FALSE(west.CanBuildShips());
    EXPECT_FALSE(west.HasAnyPort());

    Province(4).SetOwner(Tag("WES"), CDate(), false, false);
    Province(4).SetController(Tag("WES"), CDate(), false);
    EXPECT_FALSE(country.CanBuildShips());
    EXPECT_TRUE(west.CanBuildShips());
    EXPECT_TRUE(west.HasAnyPort());

    Province(4).SetOwner(Tag("ALD"), CDate(), false, false);
    Province(4).SetController(Tag("ALD"), CDate(), false);
    EXPECT_TRUE(country.CanBuildShips());
    EXPECT_FALSE(west.CanBuildShips());
    EXPECT_FALSE(west.HasAnyPort());

    // The lists alone, the province's owner kept: the port asked of the
    // list follows too.
    west.AddOwnedProvince(4);
    EXPECT_TRUE(west.HasAnyPort());
    west.RemoveOwnedProvince(4);
    EXPECT_FALSE(west.HasAnyPort());

    // The lists alone, the province's owner kept.
    country.RemoveOwnedProvince(4);
    EXPECT_FALSE(country.CanBuildShips());
    country.AddOwnedProvince(4);
    EXPECT_TRUE(country.CanBuildShips());
}

// The owned provinces' regions follow every change of the owned list at
// once, asked between the changes or not.
TEST_F(ProvincesTest, TheOwnedRegionsFollowTheOwnedList)
{
    CCountry& country = Country("ALD");
    const auto listed = [&country]() {
        std::vector<std::pair<int32_t, const CRegion*>> regions;
        for (const CCountry::SOwnedRegion& owned : country.GetOwnedRegions())
            regions.emplace_back(owned.province, owned.region);
        return regions;
    };
    const auto expected = [&country]() {
        std::vector<std::pair<int32_t, const CRegion*>> regions;
        for (const int32_t id : country.GetOwnedProvinces())
            regions.emplace_back(id, Province(id).GetFirstRegion());
        return regions;
    };
    ASSERT_FALSE(listed().empty());
    EXPECT_EQ(listed(), expected());

    // Province 7 changes hands, there and back.
    ASSERT_FALSE(Province(7).IsOwnedBy(Tag("ALD")));
    const CCountryTag owner = Province(7).GetOwner();
    Province(7).SetOwner(Tag("ALD"), CDate(), false, false);
    EXPECT_EQ(listed(), expected());
    EXPECT_EQ(listed().back(), std::make_pair(7, Province(7).GetFirstRegion()));
    Province(7).SetOwner(owner, CDate(), false, false);
    EXPECT_EQ(listed(), expected());

    // The list alone, the province's owner kept.
    country.AddOwnedProvince(7);
    EXPECT_EQ(listed(), expected());
    country.RemoveOwnedProvince(7);
    EXPECT_EQ(listed(), expected());
}

TEST_F(ProvincesTest, TheCapitalsNeighboursAreNearByLand)
{
    CCountry& country = Country("ALD");
    country.SetCapital(1);
    EXPECT_EQ(country.GetDistanceFromCapital(Province(2)), GetMap()->GetDistance(1, 2));
    Country("WES").SetCapital(0);
    EXPECT_EQ(Country("WES").GetDistanceFromCapital(Province(2)), Fixed(2000000));
}

TEST_F(ProvincesTest, ControlGoesBackToTheOwner)
{
    Country("EAS").AddControlledProvince(2);
    Province(2).SetController(Tag("EAS"), CDate(), false);
    Country("EAS").ReturnControlTo(Tag("ALD"));
    EXPECT_EQ(Province(2).GetController(), Tag("ALD"));
    EXPECT_EQ(Province(6).GetController(), Tag("EAS"));
}

TEST_F(ProvincesTest, AChangeOfTagTakesEverythingAlong)
{
    CCountry& country = Country("NOR");
    Province(11).AddCore(Tag("NOR"));
    CUnit& army = MakeUnit("NOR", false, 11, {"hoplites"});
    auto item = std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding("barracks"));
    item->SetCountry(Tag("NOR"));
    CConstruction& queued = Province(12).AddConstruction(std::move(item));
    // A battle lists the sides' owners by their tags.
    auto battle = std::make_shared<CLandCombat>();
    battle->AddAttacker(army);
    CUnit& defender = MakeUnit("EAS", false, 11, {"hoplites"});
    battle->AddDefender(&defender);
    // The map's figure of the old owner goes, for the map to make anew.
    class CShownView final : public IUnitMapView
    {
    public:
        bool IsAvatarVisible() const override { return true; }
        int32_t GetSpot() const override { return 0; }
        float HitModels(const CMapPickRay&) const override { return 0.0f; }
        bool HitsPort(int32_t, const CMapPickRay&) const override { return false; }
        void OnSelected() override {}
        int32_t OnDeselected() override { return 0; }
        void ShowOrderMarker(int32_t, bool) override {}
    };
    army.SetMapView(std::make_unique<CShownView>());
    ASSERT_EQ(Province(11).GetUnits(), (std::vector<CUnit*>{&army, &defender}));
    const CCountryTag tag = Tag("WES");
    country.ChangeTag(tag);
    EXPECT_EQ(army.GetMapView(), nullptr);
    // It entered its province again, behind those who stood there.
    EXPECT_EQ(army.GetLocation(), 11);
    EXPECT_EQ(Province(11).GetUnits(), (std::vector<CUnit*>{&defender, &army}));
    EXPECT_EQ(battle->GetAttacker().GetCountries(), std::vector<CCountryTag>{tag});
    EXPECT_EQ(battle->GetDefender().GetCountries(), std::vector<CCountryTag>{Tag("EAS")});
    battle->Detach();
    EXPECT_EQ(country.GetTag(), tag);
    EXPECT_EQ(army.GetOwner(), tag);
    EXPECT_EQ(queued.GetCountry(), tag);
    EXPECT_EQ(country.GetParty(0).GetCountry(), tag);
    for (const int32_t id : {11, 15, 26, 30}) {
        EXPECT_EQ(Province(id).GetOwner(), tag) << id;
        EXPECT_EQ(Province(id).GetController(), tag) << id;
    }
    EXPECT_TRUE(Province(11).IsCore(tag));
}
} // namespace
