// The mercenaries of the sample world's provinces: what pools offer their
// neighbours, how a pool is reset, and the types on offer.
#include "game/country/tests/economysupport.h"

#include "engine/script/idtables.h"
#include "game/definitions/tests/fakecharacter.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/map/region.h"

#include <gmock/gmock.h>

#include <algorithm>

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
        // 1000 of 4000 is the quarter the comment above speaks of: a quarter of 10 gives the 2500
        // that the offers and the reset below come to.
        Country("ALD").SetManpower(Fixed(1000));
    }
    // An ALD province with a land neighbour of EAS: the pair.
    static std::pair<int32_t, int32_t> Border()
    {
        // Returns the first pair found, ALD's province first, so the tests do not depend on fixed
        // province ids.
        for (const int32_t id : Country("ALD").GetOwnedProvinces())
            for (const int32_t neighbour : LandNeighbours(id))
                if (Province(neighbour).GetOwner() == Tag("EAS"))
                    return {id, neighbour};
        // Without a border there is no pair to test with; the exception makes the calling test
        // fail here instead of going on with a made-up id.
        throw std::logic_error("ALD and EAS do not meet");
    }
    static void Release(int32_t id)
    {
        Province(id).SetOwner(CCountryTag(), CDate(), false, false);
        Province(id).SetController(CCountryTag(), CDate(), false);
    }
    static void UseGoods(int32_t id, const char* goods)
    {
        // The lookup's result is dereferenced at once, so the name has to be one that the database
        // holds.
        Province(id).SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods(goods));
    }
};

TEST_F(MercenariesTest, AnOwnedPoolKeepsTheOwnersShareAndWhatIsAboveTheCap)
{
    const auto [ald, eas] = Border();
    SetPool(Province(ald), 5000);
    // Of a pool of 5000 the owner lets 2500 go, the quarter of 10000.
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(2500));
    SetPool(Province(ald), 12000);
    // 12000 is 2000 above the full 10000, and that surplus comes on top of the share: 2500 + 2000
    // = 4500.
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(4500));
    SetPool(Province(ald), 2000);
    // A pool smaller than the share is offered whole, so the offer does not exceed what is there.
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(2000));
    // Nothing for the civil-war enemy.
    SetPool(Province(ald), 5000);
    Country("ALD").SetCivilWarOpponent(Tag("EAS"));
    EXPECT_EQ(Province(ald).GetMercenariesOffered(Province(eas)), Fixed(0));
}

TEST_F(MercenariesTest, NeighboursOfOtherOwnersOfferTheirPools)
{
    const auto [ald, eas] = Border();
    // Emptying the pools of all land neighbours leaves one source for the sum. The loop empties
    // the ALD province's pool too, so that pool must be filled after it.
    for (const int32_t id : LandNeighbours(eas))
        SetPool(Province(id), 0);
    SetPool(Province(ald), 5000);
    EXPECT_EQ(Province(eas).GetAvailableMercenaries(), Fixed(2500));
    // The text gives the amount with two decimals, 2500 thousandths as 2.50, behind the name of
    // the province that offers it.
    EXPECT_THAT(Province(eas).GetMercenaryText(), testing::HasSubstr(Province(ald).GetName() + ": \xA7G" "2.50\xA7W"));
    // An unowned neighbour offers the whole pool; an unowned province gets
    // nothing.
    Release(ald);
    EXPECT_EQ(Province(eas).GetAvailableMercenaries(), Fixed(5000));
    Release(eas);
    EXPECT_EQ(Province(eas).GetAvailableMercenaries(), Fixed(0));
}

// The governors of the sample world's regions: the controller's governor
// of a province's first region governs it.
class GovernorsTest : public MercenariesTest
{
protected:
    void SetUp() override
    {
        MercenariesTest::SetUp();
        // The id tables must stand before the first character is made, since each one is made
        // under a CId.
        InitIdTables(0, 0);
    }
    void TearDown() override
    {
        // The characters go while the id tables still exist; the base fixture's world comes down
        // last.
        m_characters.clear();
        FreeIdTables();
        MercenariesTest::TearDown();
    }
    // A character of the id with the martial and finesse skills.
    CFakeCharacter& Make(uint32_t id, int32_t martial, int32_t finesse)
    {
        // The vector holds pointers, so it can grow without moving a character, and the references
        // handed out stay good until TearDown.
        auto& character = *m_characters.emplace_back(std::make_unique<CFakeCharacter>(CId(44, id)));
        character.SetEffectiveAttribute(0, martial);
        character.SetEffectiveAttribute(2, finesse);
        return character;
    }
    static void Appoint(const char* country, int32_t province, uint32_t id)
    {
        // Written as script and read into the country. The record names the province's first
        // region, so the province must lie in one, and the appointment counts for the whole
        // region. Type 44 matches the CId that Make gives its characters.
        scripttest::ReadText(Country(country), "governor = { key = \"" + Province(province).GetRegions().front()->GetName() +
                                                   "\" id = { id = " + std::to_string(id) + " type = 44 } }\n");
    }
    // The pool province's foreign land neighbours, each weighing 1 or the
    // martial skill of the given governor where he governs.
    static int64_t Weights(int32_t pool, const CCharacterView* governor, int32_t martial)
    {
        // In thousandths: three foreign neighbours without a governor sum to 3000, and with one of
        // them under a governor of martial 3 to 5000.
        int64_t sum = 0;
        // Unowned neighbours and those of the pool's own owner have no weight. The test for a null
        // governor matters: an ungoverned province also answers null, and would otherwise match
        // and weigh martial times 1000, here 0.
        for (const int32_t id : LandNeighbours(pool))
            if (Province(id).GetOwner().IsValid() && !(Province(id).GetOwner() == Province(pool).GetOwner()))
                sum += Province(id).GetGovernor() == governor && governor != nullptr ? martial * 1000 : 1000;
        return sum;
    }

    std::vector<std::unique_ptr<CFakeCharacter>> m_characters;
};

TEST_F(GovernorsTest, AGovernorsMartialSkillWeighsHisProvincesShareOfAPool)
{
    const auto [ald, eas] = Border();
    EXPECT_EQ(Province(eas).GetGovernor(), nullptr);
    // A weight of 1 over the sum, in thousandths and rounded down: with a sum of 3000 this is
    // 1000000 / 3000 = 333.
    EXPECT_EQ(Province(ald).GetMercenaryShare(Province(eas)), Fixed(static_cast<int32_t>(1000000 / Weights(ald, nullptr, 0))));

    const CFakeCharacter& general = Make(5, 3, 0);
    Appoint("EAS", eas, 5);
    ASSERT_EQ(Province(eas).GetGovernor(), &general);
    EXPECT_TRUE(Province(eas).HasGovernor());
    // The governor raises both his own weight and the sum. With two further foreign neighbours he
    // does not govern, the share is 3000000 / 5000 = 600.
    EXPECT_EQ(Province(ald).GetMercenaryShare(Province(eas)),
              Fixed(static_cast<int32_t>(3000000 / Weights(ald, &general, 3))));
    // A skill of 0 still weighs 1.
    Make(6, 0, 0);
    Appoint("EAS", eas, 6);
    EXPECT_EQ(Province(ald).GetMercenaryShare(Province(eas)), Fixed(static_cast<int32_t>(1000000 / Weights(ald, nullptr, 0))));

    // An occupier's governor of the region governs, not the owner's.
    TakeControl(eas, "NOR");
    // EAS's appointment still stands in its own records, but NOR now controls the province and has
    // named nobody for the region.
    EXPECT_EQ(Province(eas).GetGovernor(), nullptr);
    const CFakeCharacter& occupier = Make(7, 2, 0);
    Appoint("NOR", eas, 7);
    EXPECT_EQ(Province(eas).GetGovernor(), &occupier);
}

TEST_F(GovernorsTest, TheGovernorOrTheRulerInHisHomeRegionAddsHisFinesseToAColonySource)
{
    CCountry& country = Country("ALD");
    // The capital decides which region is the ruler's home: province 2 lies in the same one,
    // province 5 does not.
    country.SetCapital(1);
    Province(2).SetCivilizationValue(Fixed(50000));
    // With neither governor nor ruler the source is worth its bare civilization value.
    EXPECT_EQ(Province(2).GetColonySourceValue(), Fixed(50000));
    const CFakeCharacter& ruler = Make(8, 0, 2);
    scripttest::ReadText(country, "monarch = { id = 8 type = 44 }\n");
    EXPECT_EQ(Province(2).GetGovernorOrRuler(&country), &ruler);
    // Each point of finesse adds one whole point: 50.000 and a finesse of 2 make 52.000.
    EXPECT_EQ(Province(2).GetColonySourceValue(), Fixed(52000));
    // Outside the capital's region only a governor counts.
    Province(5).SetCivilizationValue(Fixed(50000));
    EXPECT_EQ(Province(5).GetColonySourceValue(), Fixed(50000));
    Make(9, 0, 4);
    Appoint("ALD", 5, 9);
    // The governor's 4 is added and the ruler's 2 is not: 54.000, not 56.000.
    EXPECT_EQ(Province(5).GetColonySourceValue(), Fixed(54000));
}

TEST_F(GovernorsTest, TheColonySourceIsTheBestPeopledAndCivilisedNeighbourOfTheCountry)
{
    const auto [ald, eas] = Border();
    // Puts the neighbours on one footing, with enough people but too little civilization, so that
    // each later result follows from the one value changed before it.
    for (const int32_t id : LandNeighbours(eas)) {
        Province(id).SetCivilizationValue(Fixed(10000));
        Province(id).SetTotalPopulation(Fixed(20000));
    }
    EXPECT_EQ(Province(eas).FindColonySource(Tag("ALD")), nullptr);
    Province(ald).SetCivilizationValue(Fixed(50000));
    // The same province now qualifies, at a civilization of 50.000 where 10.000 was too little.
    EXPECT_EQ(Province(eas).FindColonySource(Tag("ALD")), &Province(ald));
    EXPECT_EQ(Province(eas).FindColonySource(Tag("NOR")), nullptr);
    // An empty tag sets no condition on the owner, so the search takes in the neighbours of all
    // countries.
    EXPECT_EQ(Province(eas).FindColonySource(CCountryTag()), &Province(ald));
    // People are needed as well as civilization: 20.000 was enough, 9.999 is not, though the
    // civilization value is still 50.000.
    Province(ald).SetTotalPopulation(Fixed(9999));
    EXPECT_EQ(Province(eas).FindColonySource(Tag("ALD")), nullptr);
}

TEST_F(GovernorsTest, ACountryColonisesFromItsOwnNeighbourWhenNoOtherIsTheBetterSource)
{
    const auto [ald, eas] = Border();
    // The target must be unowned first; an owned province is refused, as the end of this test
    // shows.
    Release(eas);
    for (const int32_t id : LandNeighbours(eas)) {
        Province(id).SetTotalPopulation(Fixed(20000));
        Province(id).SetCivilizationValue(Fixed(10000));
    }
    CCountry& country = Country("ALD");
    EXPECT_FALSE(country.CanColonize(Province(eas), false)); // no neighbour civilised enough
    Province(ald).SetCivilizationValue(Fixed(50000));
    EXPECT_TRUE(country.CanColonize(Province(eas), false));

    // Barbarians are a local obstacle, which the alert skips.
    Province(eas).SetBarbarianPower(Fixed(2001));
    EXPECT_FALSE(country.CanColonize(Province(eas), false));
    EXPECT_TRUE(country.CanColonize(Province(eas), true));
    // Cleared again, so that the refusal expected further down can come from the rival alone.
    Province(eas).SetBarbarianPower(Fixed(0));

    // Another country's neighbour that is the better source wins.
    int32_t rival = 0;
    // The last foreign neighbour found is taken. 0 stands for none, and the assertion below stops
    // the test before it could be used as a province.
    for (const int32_t id : LandNeighbours(eas))
        if (Province(id).GetOwner().IsValid() && !(Province(id).GetOwner() == Tag("ALD")))
            rival = id;
    ASSERT_NE(rival, 0);
    // The rival's 60.000 beats the 50.000 of ALD's province, so ALD is refused and the rival's
    // owner may colonise instead.
    Province(rival).SetCivilizationValue(Fixed(60000));
    EXPECT_FALSE(country.CanColonize(Province(eas), false));
    EXPECT_TRUE(Country(Province(rival).GetOwner().GetLetters().c_str()).CanColonize(Province(eas), false));
    // Unless ALD's governor there makes its own province the better one.
    Make(10, 0, 20);
    // A finesse of 20 lifts ALD's source from 50.000 to 70.000, above the rival's 60.000.
    Appoint("ALD", ald, 10);
    EXPECT_TRUE(country.CanColonize(Province(eas), false));

    // An owned province is no colony.
    EXPECT_FALSE(country.CanColonize(Province(ald), true));
}

TEST_F(GovernorsTest, AGovernorOrTheRulerAtHomeGovernsAProvinceAndTheRestHaveNone)
{
    // The static modifiers have to be loaded before "no_governor" can be looked up below.
    LoadStaticModifiers();
    CCountry& country = Country("ALD");
    country.SetCapital(1);
    // Collects the sources as pointers, so the checks ask for the very modifier of one character
    // and not for one with equal values. It reads the sum as last built, so a province must be
    // recalculated before it is asked.
    auto sources = [](int32_t id) {
        std::vector<const CModifier*> list;
        for (const CModifier* source : Province(id).GetModifiers().GetChildren())
            list.push_back(source);
        return list;
    };
    const CStaticModifier* noGovernor = GetModifierDatabase().GetModifier("no_governor");
    ASSERT_NE(noGovernor, nullptr);
    CFakeCharacter& ruler = Make(12, 0, 0);
    scripttest::ReadText(ruler.governingModifier, "local_revolt_risk = -1\n");
    scripttest::ReadText(country, "monarch = { id = 12 type = 44 }\n");
    // Reading a monarch or a governor from script is followed by a recalculation by hand here, as
    // the sums are checked straight afterwards.
    Province(2).RecalculateModifiers();
    Province(5).RecalculateModifiers();
    // The ruler governs the capital's region; province 5 lies in another.
    EXPECT_THAT(sources(2), testing::Contains(&ruler.GetGoverningModifier()));
    // The governing character's modifier and "no_governor" exclude each other: a province's sum
    // has one of the two.
    EXPECT_THAT(sources(2), testing::Not(testing::Contains(noGovernor)));
    EXPECT_THAT(sources(5), testing::Contains(noGovernor));

    CFakeCharacter& governor = Make(13, 0, 0);
    scripttest::ReadText(governor.governingModifier, "local_revolt_risk = -2\n");
    Appoint("ALD", 5, 13);
    Province(5).RecalculateModifiers();
    EXPECT_THAT(sources(5), testing::Contains(&governor.GetGoverningModifier()));
    EXPECT_THAT(sources(5), testing::Not(testing::Contains(noGovernor)));
}

TEST_F(GovernorsTest, ARegionsGovernorIsAppointedReplacedAndRemoved)
{
    CCountry& country = Country("ALD");
    // SetGovernor and GetGovernorId go by the region's name, so it is taken from a province known
    // to lie in ALD's home region.
    const std::string region = Province(2).GetRegions().front()->GetName();
    CFakeCharacter& first = Make(20, 0, 0);
    scripttest::ReadText(first.governingModifier, "local_revolt_risk = -1\n");
    Make(21, 0, 0);
    country.SetGovernor(CId(44, 20), region, false);
    EXPECT_EQ(country.GetGovernorId(region), CId(44, 20));
    country.SetGovernor(CId(44, 21), region, false);
    EXPECT_EQ(country.GetGovernorId(region), CId(44, 21));
    // The second appointment took the place of the first: a region has one record, not one for
    // each governor it has had.
    EXPECT_EQ(country.GetGovernorRecords().size(), 1u);
    // Nobody ends the governorship; a second time there is none to end.
    country.SetGovernor(CId(), region, false);
    EXPECT_TRUE(country.GetGovernorRecords().empty());
    country.SetGovernor(CId(44, 99), region, false); // names nobody
    EXPECT_TRUE(country.GetGovernorRecords().empty());
    // An unknown region is passed over without a record, even though character 20 exists.
    country.SetGovernor(CId(44, 20), "no_such_region", false);
    EXPECT_TRUE(country.GetGovernorRecords().empty());
    // Recorded, the region's provinces feel him at once.
    country.SetGovernor(CId(44, 20), region, true);
    EXPECT_GT(std::ranges::count(Province(2).GetModifiers().GetChildren(), &first.GetGoverningModifier()), 0);
}

TEST_F(MercenariesTest, APoolIsResetToItsCap)
{
    const auto [ald, eas] = Border();
    Province(ald).ResetMercenaryPool();
    // An owned pool's cap is the share open to others, a quarter of 10000, and not the full 10000.
    EXPECT_EQ(Province(ald).GetMercenary(), Fixed(2500));
    Release(eas);
    Province(eas).SetBarbarianPower(Fixed(5000));
    Province(eas).ResetMercenaryPool();
    // An unowned province has no owner's share; its cap follows the barbarians' power, here 5000.
    EXPECT_EQ(Province(eas).GetMercenary(), Fixed(5000));
    Province(eas).SetBarbarianPower(Fixed(50000));
    Province(eas).ResetMercenaryPool();
    // The barbarians' power counts up to 10000 and no further, so 50000 gives the same full pool
    // as 10000 would.
    EXPECT_EQ(Province(eas).GetMercenary(), Fixed(10000));
}

TEST_F(MercenariesTest, TheBarbariansTypesAreOffered)
{
    CCountry& barbarians = Country("BAR");
    // The types are set on the barbarians' country, yet a province owned by ALD offers them.
    barbarians.SetSubunitType(SUBUNIT_MILITIA, &Type("levy_spearmen"));
    barbarians.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
    const auto [ald, eas] = Border();
    UseGoods(ald, "iron");
    std::vector<const CSubunitType*> types;
    Province(ald).GetMercenaryTypes(types);
    EXPECT_THAT(types, testing::ElementsAre(&Type("levy_spearmen"), &Type("hoplites")));
    // Emptied so that the second check sees what the neighbours' call puts in and nothing of the
    // first.
    types.clear();
    Province(eas).GetNeighbourMercenaryTypes(types);
    // Each type is listed once and in the order of the first list, however many neighbours could
    // offer it.
    EXPECT_THAT(types, testing::ElementsAre(&Type("levy_spearmen"), &Type("hoplites")));
}

TEST_F(MercenariesTest, ShipsNeedAPortAndGoodsThatAllowThem)
{
    Country("ALD").SetSubunitType(SUBUNIT_TRIREME, &Type("triremes"));
    // Aldmoor has a port, Brackwood none.
    std::vector<const CSubunitType*> types;
    Province(1).GetShipTypes(types);
    // The port alone is not enough: the province's goods do not allow ships until timber is set.
    EXPECT_TRUE(types.empty());
    UseGoods(1, "timber");
    Province(1).GetShipTypes(types);
    EXPECT_THAT(types, testing::ElementsAre(&Type("triremes")));
    types.clear();
    UseGoods(2, "timber");
    Province(2).GetShipTypes(types);
    // The same goods without a port give no ships either, so both conditions must hold.
    EXPECT_TRUE(types.empty());
}

TEST_F(MercenariesTest, ACoreCountrysOwnTypeIsKnown)
{
    Country("EAS").SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
    EXPECT_FALSE(Province(1).IsCoreCountryType(Type("hoplites")));
    // EAS neither owns nor holds the province here; the core alone makes its type known, and a
    // type EAS has not set stays unknown.
    Province(1).AddCore(Tag("EAS"));
    EXPECT_TRUE(Province(1).IsCoreCountryType(Type("hoplites")));
    EXPECT_FALSE(Province(1).IsCoreCountryType(Type("war_elephants")));
}

// The categories a province may raise, asked at once, are those it may
// raise one by one, whatever its goods, its port and a route's far end and
// state; and militia always, ships only at a port, the far end's goods once
// its route is set up.
TEST_F(MercenariesTest, TheRecruitableCategoriesAreThoseAskedOneByOne)
{
    // Counts back in hours, so the day before the first of a month or year needs no calendar of
    // its own.
    const auto dayBefore = [](const CDate& date) { return CDate::FromHours(date.GetHours() - CDate::kHoursPerDay); };
    const auto [ald, eas] = Border();
    // The two provinces stand for the two cases, with a port and without; if the sample world
    // changed, these lines would fail before the loops tested one case twice.
    ASSERT_NE(Province(1).GetPort(), nullptr);
    ASSERT_EQ(Province(2).GetPort(), nullptr);
    const auto check = [](const CProvince& province, const std::string& what) {
        for (const bool activeOnly : {false, true}) {
            const uint32_t mask = province.GetRecruitableCategories(activeOnly);
            // Bit n of the mask stands for category n and there are seven, so a set bit above bit
            // 6 is an error the loop below would not see.
            EXPECT_EQ(mask & ~0b1111111u, 0u) << what;
            for (int32_t category = 0; category < SUBUNIT_CATEGORY_COUNT; ++category)
                EXPECT_EQ((mask >> category & 1u) != 0, province.CanRecruitUnitType(category, activeOnly))
                    << what << ", category " << category << (activeOnly ? ", routes set up" : "");
        }
    };
    for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetElements())
        for (const CTradeGoods* far : GetTradeGoodsDatabase().GetElements())
            for (const int32_t id : {1, 2}) {
                const std::string what = goods->GetKey() + " in " + std::to_string(id) + " to " + far->GetKey();
                CProvince& province = Province(id);
                province.SetTradeGoods(*goods);
                Province(eas).SetTradeGoods(*far);
                check(province, what + ", no route");
                // The route lives for one pass of the loop, so it must be removed from the
                // province before the pass ends; the next pass also counts on starting without
                // one.
                CTradeRoute route(province, Province(eas), false);
                province.AddTradeRoute(route);
                // The date is kept because both route checks move it, and put back so that each
                // pass starts on the same day.
                const CDate today = GetToday();
                m_game.date = dayBefore(route.GetSetUpDate());
                check(province, what + ", route not yet set up");
                m_game.date = route.GetSetUpDate();
                check(province, what + ", route set up");
                m_game.date = today;
                province.RemoveTradeRoute(route);
            }

    UseGoods(1, "timber");
    UseGoods(2, "timber");
    UseGoods(eas, "iron");
    // Timber at a port gives bit 0, the militia, and bit 6, the ships. Province 2 has the same
    // goods but no port and keeps bit 0 alone.
    EXPECT_EQ(Province(1).GetRecruitableCategories(), 0b1000001u);
    EXPECT_EQ(Province(2).GetRecruitableCategories(), 0b0000001u);
    CTradeRoute route(Province(2), Province(eas), false);
    Province(2).AddTradeRoute(route);
    m_game.date = dayBefore(route.GetSetUpDate());
    // A day early the route counts only when routes not yet set up are let in: the iron at its far
    // end then adds bits 1 and 5.
    EXPECT_EQ(Province(2).GetRecruitableCategories(true), 0b0000001u);
    EXPECT_EQ(Province(2).GetRecruitableCategories(false), 0b0100011u);
    m_game.date = route.GetSetUpDate();
    // The set-up day itself already counts, so the strict question now gives the mask that the
    // loose one gave the day before.
    EXPECT_EQ(Province(2).GetRecruitableCategories(true), 0b0100011u);
    Province(2).RemoveTradeRoute(route);
}
} // namespace
