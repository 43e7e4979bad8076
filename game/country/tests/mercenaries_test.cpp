// The mercenaries of the sample world's provinces: what pools offer their
// neighbours, how a pool is reset, and the types on offer.
#include "game/country/tests/economysupport.h"

#include "game/definitions/tradegoods.h"

#include <gmock/gmock.h>

namespace
{
using economytest::Fixed;

class MercenariesTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // Aldmoor keeps a quarter of country define 21 (10) for others.
        Country("ALD").SetMaxManpower(Fixed(4000));
        Country("ALD").SetManpower(Fixed(1000));
    }
    // An ALD province with a land neighbour of EAS: the pair.
    static std::pair<int32_t, int32_t> Border()
    {
        for (const int32_t id : Country("ALD").GetOwnedProvinces())
            for (const int32_t neighbour : LandNeighbours(id))
                if (Province(neighbour).GetOwner() == Tag("EAS"))
                    return {id, neighbour};
        throw std::logic_error("ALD and EAS do not meet");
    }
    static void Release(int32_t id)
    {
        Province(id).SetOwner(CCountryTag(), CDate(), false, false);
        Province(id).SetController(CCountryTag(), CDate(), false);
    }
    static void UseGoods(int32_t id, const char* goods)
    {
        Province(id).SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods(goods));
    }
};

TEST_F(MercenariesTest, AnOwnedPoolKeepsTheOwnersShareAndWhatIsAboveTheCap)
{
    const auto [ald, eas] = Border();
    SetPool(Province(ald), 5000);
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(2500));
    SetPool(Province(ald), 12000);
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(4500));
    SetPool(Province(ald), 2000);
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(2000));
    // Nothing for the civil-war enemy.
    SetPool(Province(ald), 5000);
    Country("ALD").SetCivilWarOpponent(Tag("EAS"));
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(0));
}

TEST_F(MercenariesTest, NeighboursOfOtherOwnersOfferTheirPools)
{
    const auto [ald, eas] = Border();
    for (const int32_t id : LandNeighbours(eas))
        SetPool(Province(id), 0);
    SetPool(Province(ald), 5000);
    EXPECT_EQ(Province(eas).GetAvailableMercenaries(), Fixed(2500));
    EXPECT_THAT(Province(eas).GetMercenaryText(), testing::HasSubstr(Province(ald).GetName() + ": \xA7G" "2.50\xA7W"));
    // An unowned neighbour offers the whole pool; an unowned province gets
    // nothing.
    Release(ald);
    EXPECT_EQ(Province(eas).GetAvailableMercenaries(), Fixed(5000));
    Release(eas);
    EXPECT_EQ(Province(eas).GetAvailableMercenaries(), Fixed(0));
}

TEST_F(MercenariesTest, APoolIsResetToItsCap)
{
    const auto [ald, eas] = Border();
    Province(ald).ResetMercenaryPool();
    EXPECT_EQ(Province(ald).GetMercenary(), Fixed(2500));
    Release(eas);
    Province(eas).SetBarbarianPower(Fixed(5000));
    Province(eas).ResetMercenaryPool();
    EXPECT_EQ(Province(eas).GetMercenary(), Fixed(5000));
    Province(eas).SetBarbarianPower(Fixed(50000));
    Province(eas).ResetMercenaryPool();
    EXPECT_EQ(Province(eas).GetMercenary(), Fixed(10000));
}

TEST_F(MercenariesTest, TheBarbariansTypesAreOffered)
{
    CCountry& barbarians = Country("BAR");
    barbarians.SetSubunitType(SUBUNIT_MILITIA, &Type("levy_spearmen"));
    barbarians.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
    const auto [ald, eas] = Border();
    UseGoods(ald, "iron");
    std::vector<const CSubunitType*> types;
    Province(ald).GetMercenaryTypes(types);
    EXPECT_THAT(types, testing::ElementsAre(&Type("levy_spearmen"), &Type("hoplites")));
    types.clear();
    Province(eas).GetNeighbourMercenaryTypes(types);
    EXPECT_THAT(types, testing::ElementsAre(&Type("levy_spearmen"), &Type("hoplites")));
}

TEST_F(MercenariesTest, ShipsNeedAPortAndGoodsThatAllowThem)
{
    Country("ALD").SetSubunitType(SUBUNIT_TRIREME, &Type("triremes"));
    // Aldmoor has a port, Brackwood none.
    std::vector<const CSubunitType*> types;
    Province(1).GetShipTypes(types);
    EXPECT_TRUE(types.empty());
    UseGoods(1, "timber");
    Province(1).GetShipTypes(types);
    EXPECT_THAT(types, testing::ElementsAre(&Type("triremes")));
    types.clear();
    UseGoods(2, "timber");
    Province(2).GetShipTypes(types);
    EXPECT_TRUE(types.empty());
}

TEST_F(MercenariesTest, ACoreCountrysOwnTypeIsKnown)
{
    Country("EAS").SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
    EXPECT_FALSE(Province(1).IsCoreCountryType(Type("hoplites")));
    Province(1).AddCore(Tag("EAS"));
    EXPECT_TRUE(Province(1).IsCoreCountryType(Type("hoplites")));
    EXPECT_FALSE(Province(1).IsCoreCountryType(Type("war_elephants")));
}
} // namespace
