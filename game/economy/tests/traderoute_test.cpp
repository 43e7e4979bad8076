// Trade routes on the sample map: what a route earns and when it is set up,
// how the manager opens, lists and closes routes with their messages, the
// "trade_routes" save block and the two commands.
#include "game/country/tests/economysupport.h"

#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/country/countryrelation.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/economycommands.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/script/provinceiterationeffects.h"
#include "game/script/scopetriggers.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <limits>
#include <utility>

namespace
{
using commandtest::RoundTrip;
using commandtest::Text;
using countrytest::Date;
using economytest::Fixed;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Machine 2 plays ALD.
class CAldmoorAtMachineTwo final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        // Both parts must match: machine 2 asking for EAS gets false, and so does any other
        // machine asking for ALD. The command authority test rests on that.
        return machineId == 2 && tag == "ALD";
    }
};

// Each test gets a world where routes are possible between ALD and EAS but not into NOR, and where
// goods differ from province to province. The helpers read the global map, trade manager and
// message queue directly, so a test may change owners, goods or dates, but should pick its
// provinces with Border before it does.
class TradeRouteTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        // The base comes first: everything below needs its map, provinces and countries.
        EconomyTest::SetUp();
        // Each land province its goods, in turn.
        const char* goods[] = {"timber", "horses", "grain", "iron", "papyrus", "wine"};
        // Land ids run from 1 up to the start of the sea. Province 1 gets horses, 5 wine, 6 timber
        // and 7 horses again, so two provinces whose ids differ by a multiple of six share their
        // goods and cannot trade with each other.
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            Province(id).SetTradeGoods(Goods(goods[id % 6]));
        // Two route slots for ALD's and EAS's provinces, none for NOR's.
        AddModifier(Country("ALD"), "global_trade_routes = 2");
        AddModifier(Country("EAS"), "global_trade_routes = 2");
        // Anything posted while the world was built is dropped, because the tests compare the
        // whole queue and not just its end.
        CMessageHandler::GetInstance().TakePosted();
        InstallEconomyCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        // The manager goes while provinces and countries still stand, since its end takes the
        // routes out of their lists and clears the trade marks between countries.
        DestroyTradeManager();
        CMessageHandler::GetInstance().TakePosted();
        ClearCommandRegistry();
        // The directory a test installs is a local of that test and is gone by now, so the global
        // pointer to it must not stay.
        SetPlayerDirectory(nullptr);
        EconomyTest::TearDown();
    }

    // The name must be one the database holds, as the result is dereferenced at once. Goods are
    // compared by address throughout these tests, so this hands out the database's own object and
    // not a copy.
    static const CTradeGoods& Goods(const char* name) { return *GetTradeGoodsDatabase().GetTradeGoods(name); }
    // The first province of the owner with a land neighbour of the other
    // owner, and that neighbour.
    static std::pair<int32_t, int32_t> Border(const char* owner, const char* other)
    {
        // The scan goes up by id and takes the first fit, so the same arguments give the same pair
        // while owners and goods stay unchanged. Goods must differ because equal goods make a
        // route invalid. Both arguments may name one owner, which gives a pair inside a single
        // country.
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            if (Province(id).GetOwner() == Tag(owner))
                for (const int32_t next : LandNeighbours(id))
                    if (Province(next).GetOwner() == Tag(other) &&
                        &Province(next).GetTradeGoods() != &Province(id).GetTradeGoods())
                        return {id, next};
        // A helper that returns a value cannot use the ASSERT macros, so it records the failure
        // and hands back a placeholder pair. The test is failed by then, whatever it goes on to
        // check.
        ADD_FAILURE() << "no border between " << owner << " and " << other;
        return {1, 2};
    }
    // Taking the messages also empties the queue, so a second call reports only what was posted in
    // between. Tests use this to discard messages they do not care about.
    static std::vector<std::string> TakeMessageTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
    static size_t RouteCount() { return GetTradeManager().GetRoutes().size(); }
    // New routes go to the end of the manager's list, so this is the one created or read last.
    // There must be at least one route.
    static CTradeRoute& LastRoute() { return *GetTradeManager().GetRoutes().back(); }
    // The mark is read from the record of the first country towards the second. The tests ask both
    // directions, since each has to be set and cleared.
    static bool Trading(const char* a, const char* b) { return Record(a, b).IsTrading(); }
    static void Unpopulate(CProvince& province)
    {
        for (int32_t kind = 0; kind < 3; ++kind)
            province.SetPopulation(kind, CFixedPoint());
    }
};

TEST_F(TradeRouteTest, TheWayCountsInSteps)
{
    struct SCase
    {
        int64_t cost;
        int64_t counted;
    };
    // The expected values fit this rule: a cost up to 1000 counts in full, above it the term is
    // 1000 plus four tenths of the cost, and 5000 is the most. So 1001 jumps to 1400, 2500 gives
    // 1000 + 1000 = 2000, and 25000 would give 11000 but stays at 5000.
    for (const SCase& c : {SCase{0, 0}, SCase{1000, 1000}, SCase{1001, 1400}, SCase{2500, 2000},
                           SCase{10000, 5000}, SCase{25000, 5000}})
        EXPECT_EQ(TradeCostTerm(c.cost), c.counted) << c.cost;
}

TEST_F(TradeRouteTest, ARouteWithoutWayOrPeopleStillEarnsTheLeast)
{
    const auto [a, b] = Border("ALD", "EAS");
    Unpopulate(Province(a));
    Unpopulate(Province(b));
    // With false as the last argument the route is built without a way, which leaves it invalid
    // even though the pair itself is fit to trade. The income must still come out at its floor of
    // 0.010.
    const CTradeRoute route(Province(a), Province(b), false);
    EXPECT_FALSE(route.IsValid());
    EXPECT_EQ(route.CalculateIncome(Tag("ALD")), Fixed(10));
    // The estimate asks no validity: the same goods at both ends still earn.
    Province(b).SetTradeGoods(Province(a).GetTradeGoods());
    // CreateRoute would refuse this pair for its equal goods, but the estimate is only a figure
    // and keeps to the same floor of 10 thousandths.
    EXPECT_GE(GetTradeManager().EstimateRouteIncome(Province(a), Province(b)).GetThousandths(), 10);
}

// The most a pair could earn is never below its estimate, for every pair of
// land provinces (of one owner and of two, the way found over land, by sea
// or not at all), with the owner's trade income raised and lowered; with
// the income turned below nothing no bound is given. The estimate in whole
// units, which searches no way below one unit of the bound, answers as the
// estimate does.
TEST_F(TradeRouteTest, TheMostAPairCouldEarnIsNeverBelowItsEstimate)
{
    // In bounded, whether a finite upper bound is expected; in earnsUnits, whether at least one
    // pair should reach a whole unit of income.
    struct SCase
    {
        const char* modifier;
        bool bounded;
        bool earnsUnits;
    };
    // The modifier counts on top of a base of one: -0.75 leaves a quarter of the income and still
    // allows a bound, while -1.5 turns the factor to -0.5, where a larger base means a smaller
    // result and no upper bound holds. The value 30 lifts small incomes past one unit, so the
    // whole-unit estimate is tested on more than zeros.
    for (const SCase& c :
         {SCase{nullptr, true, false}, SCase{"trade_income_modifier = 0.5", true, false},
          SCase{"trade_income_modifier = -0.75", true, false}, SCase{"trade_income_modifier = -1.5", false, false},
          SCase{"trade_income_modifier = 30", true, true}}) {
        SCOPED_TRACE(c.modifier != nullptr ? c.modifier : "no modifier");
        // The modifiers are copied whole, with the route slots the fixture added, and put back at
        // the end of the case in the same country order. Without that the cases would add up.
        std::vector<CModifier> own;
        for (const char* letters : {"ALD", "EAS", "NOR"})
            own.push_back(Country(letters).GetModifier());
        if (c.modifier != nullptr)
            for (const char* letters : {"ALD", "EAS", "NOR"})
                AddModifier(Country(letters), c.modifier);
        // These two counters keep the loops honest: they show that finite bounds and whole-unit
        // incomes turned up, or did not, as the case expects.
        int32_t tight = 0;
        int32_t earning = 0;
        // Each pair is asked in both orders, since the two ends do not play the same part in a
        // route.
        for (int32_t a = 1; a < GetMap()->GetSeaStart(); ++a)
            for (int32_t b = 1; b < GetMap()->GetSeaStart(); ++b) {
                if (a == b || !Province(b).HasOwner())
                    continue;
                const int32_t estimate = GetTradeManager().EstimateRouteIncome(Province(a), Province(b)).GetThousandths();
                const int32_t most = GetTradeManager().EstimateMostRouteIncome(Province(a), Province(b)).GetThousandths();
                EXPECT_GE(most, estimate) << a << " to " << b;
                // The largest int32 stands for no bound, so it passes the comparison above by
                // itself and has to be checked for separately.
                if (!c.bounded)
                    EXPECT_EQ(most, std::numeric_limits<int32_t>::max()) << a << " to " << b;
                tight += most < std::numeric_limits<int32_t>::max() ? 1 : 0;
                // Integer division drops the fraction: 2999 thousandths are 2 units and 999 are 0.
                // The whole-unit estimate must cut in the same way even where it skips the search
                // for a way.
                EXPECT_EQ(GetTradeManager().EstimateRouteIncomeUnits(Province(a), Province(b)), estimate / 1000)
                    << a << " to " << b;
                earning += estimate >= 1000 ? 1 : 0;
            }
        // Where no bound is expected, not a single pair may show a finite one; elsewhere at least
        // one must.
        EXPECT_EQ(tight > 0, c.bounded);
        EXPECT_EQ(earning > 0, c.earnsUnits);
        // Each case starts from the countries' own modifiers.
        size_t at = 0;
        for (const char* letters : {"ALD", "EAS", "NOR"})
            Country(letters).GetModifier() = own[at++];
    }
}

// The joint estimate of a pair answers what the income and the route test
// answer apart, for every pair of land provinces (neighbours joined over
// land, coasts joined by sea, pairs joined by neither, NOR's provinces
// without a slot), before and after a province of ALD is held by EAS.
TEST_F(TradeRouteTest, TheJointEstimateOfAPairAnswersAsTheIncomeAndTheRouteTestApart)
{
    const auto [held, holder] = Border("ALD", "EAS");
    for (const bool occupied : {false, true}) {
        SCOPED_TRACE(occupied ? "a province of ALD held by EAS" : "every province held by its owner");
        if (occupied)
            Province(held).SetController(Province(holder).GetOwner(), Date("480.1.2"), false);
        // Both answers have to occur in each pass, otherwise a CanCreateRoute that gave one answer
        // throughout would agree with the joint estimate and prove little.
        int32_t made = 0;
        int32_t refused = 0;
        for (int32_t a = 1; a < GetMap()->GetSeaStart(); ++a)
            for (int32_t b = 1; b < GetMap()->GetSeaStart(); ++b) {
                // The joint call answers in one go what the next checks ask in two, so any rule
                // changed in the income or in the route test must show up here as well.
                const CTradeManager::SRouteEstimate joint = GetTradeManager().EstimateRoute(Province(a), Province(b));
                EXPECT_EQ(joint.income, GetTradeManager().EstimateRouteIncome(Province(a), Province(b)))
                    << a << " to " << b;
                const bool canCreate = GetTradeManager().CanCreateRoute(Province(a), Province(b));
                EXPECT_EQ(joint.canCreate, canCreate) << a << " to " << b;
                (canCreate ? made : refused) += 1;
            }
        EXPECT_GT(made, 0);
        EXPECT_GT(refused, 0);
    }
    Province(held).SetController(Province(held).GetOwner(), Date("480.1.3"), false);
}

// A route that runs carries civilization from its other end, by the trade
// define's share of the spread; one not yet set up carries nothing.
TEST_F(TradeRouteTest, ARunningRouteCarriesCivilizationFromItsOtherEnd)
{
    const auto [a, b] = Border("ALD", "EAS");
    // The far end is the more civilized one, 60 against 10, so there is something to spread
    // towards the first province.
    Province(a).SetCivilizationValue(Fixed(10000));
    Province(b).SetCivilizationValue(Fixed(60000));
    m_game.date = Date("480.12.1");
    CTradeRoute route(Province(a), Province(b), true);
    ASSERT_FALSE(route.IsBlockaded());
    // The gain is taken before the route is added, so that whatever else feeds it cancels out in
    // the comparisons below.
    const int64_t without = Province(a).GetCivilizationGain().GetThousandths();
    // The route is added to this one province by hand, past the manager. It is a local object, so
    // it has to be taken out again before the test ends or the province would keep a pointer to
    // it.
    Province(a).AddTradeRoute(route);
    EXPECT_EQ(Province(a).GetCivilizationGain().GetThousandths(), without);
    m_game.date = route.GetSetUpDate();
    // Both factors are in thousandths, so the product is divided by 1000 once: a spread of 500
    // with a share of 200 would carry 100. The multiplication is widened to 64 bits so it cannot
    // overflow.
    const int64_t carried = int64_t{Province(b).GetCivilizationSpread(Province(a)).GetThousandths()} *
                            GetDefines().GetTrade(0).GetThousandths() / 1000;
    // A carried amount of zero would make the next check pass even if the route brought nothing.
    ASSERT_GT(carried, 0);
    EXPECT_EQ(Province(a).GetCivilizationGain().GetThousandths(), without + carried);
    Province(a).RemoveTradeRoute(route);
}

TEST_F(TradeRouteTest, TheRouteIsSetUpAfterThirtyDaysAndGainsWithItsYears)
{
    const auto [a, b] = Border("ALD", "EAS");
    m_game.date = Date("480.12.1");
    const CTradeRoute route(Province(a), Province(b), true);
    ASSERT_TRUE(route.IsValid());
    // The start day is not counted: 1 December plus 30 days is the 31st.
    EXPECT_EQ(route.GetSetUpDate(), Date("480.12.31"));
    struct SCase
    {
        const char* today;
        bool setUp;
        int32_t bonus;
    };
    // Trade value 6 is 0.010 a year; the years are the calendar's.
    for (const SCase& c : {SCase{"480.12.30", false, 0}, SCase{"480.12.31", true, 0}, SCase{"481.1.1", true, 10},
                           SCase{"483.6.1", true, 30}, SCase{"580.12.31", true, 1000},
                           SCase{"700.1.1", true, 1000}}) {
        // One route object serves all the cases, because age and set-up are worked out from
        // today's date at each call.
        m_game.date = Date(c.today);
        EXPECT_EQ(route.IsSetUp(), c.setUp) << c.today;
        EXPECT_EQ(route.GetAgeBonus(), Fixed(c.bonus)) << c.today;
    }
}

TEST_F(TradeRouteTest, ARouteBetweenTwoOwnersIsListedEverywhereAndMarksTheTrade)
{
    const auto [a, b] = Border("ALD", "EAS");
    auto& sounds = economytest::InstallRecordingSounds();
    // The message type depends on who plays. EAS only owns the receiving end, yet that is enough
    // to count as taking part and get the WE message and a sound.
    m_game.playerTagIndex = Tag("EAS").GetIndex();
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    ASSERT_EQ(RouteCount(), 1u);
    CTradeRoute& route = LastRoute();
    EXPECT_THAT(Province(a).GetTradeRoutes(), ElementsAre(&route));
    EXPECT_THAT(Province(b).GetTradeRoutes(), ElementsAre(&route));
    EXPECT_THAT(Country("ALD").GetTradeRoutes(), ElementsAre(&route));
    EXPECT_THAT(Country("EAS").GetTradeRoutes(), ElementsAre(&route));
    EXPECT_TRUE(Trading("ALD", "EAS"));
    EXPECT_TRUE(Trading("EAS", "ALD"));
    // One of the two slots from the modifier is now taken.
    EXPECT_EQ(Province(a).GetFreeTradeRoutes(), 1);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "TR_CREATE_WE");
    EXPECT_EQ(posted[0].GetFirstTag(), Tag("ALD"));
    EXPECT_EQ(posted[0].GetSecondTag(), Tag("EAS"));
    // The message points at the destination, while FROM names the source and GOODS_OTHER the goods
    // of the destination.
    EXPECT_EQ(posted[0].GetProvince(), b);
    EXPECT_EQ(*posted[0].GetVariables().Find("FROM"), Province(a).GetName());
    EXPECT_EQ(*posted[0].GetVariables().Find("GOODS_OTHER"), Province(b).GetTradeGoods().GetName());
    EXPECT_NE(posted[0].GetVariables().Find("CASH"), nullptr);
    EXPECT_EQ(sounds.started.size(), 1u);

    // NOR takes no part: the others' messages, and no sound.
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    GetTradeManager().RemoveRoute(route);
    EXPECT_EQ(RouteCount(), 0u);
    EXPECT_THAT(Province(a).GetTradeRoutes(), IsEmpty());
    EXPECT_THAT(Country("EAS").GetTradeRoutes(), IsEmpty());
    EXPECT_FALSE(Trading("ALD", "EAS"));
    EXPECT_FALSE(Trading("EAS", "ALD"));
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("TR_REMOVE_OTHER"));
    // The count is still the one from the opening: closing a route between two others plays
    // nothing for NOR.
    EXPECT_EQ(sounds.started.size(), 1u);
    SetSoundManager(nullptr);
}

TEST_F(TradeRouteTest, WithoutAFreeSlotNoRouteIsMadeAndTheReasonNamesTheProvince)
{
    // ALD has free slots and NOR has none, so with this pair the blame must fall on the NOR end
    // whichever way the route runs. In the pair inside NOR both ends lack a slot, and the source
    // is named first.
    const auto [ald, nor] = Border("ALD", "NOR");
    const auto [north, other] = Border("NOR", "NOR");
    struct SCase
    {
        int32_t from;
        int32_t to;
        const char* player;
        const char* type;
        int32_t named; // the province the reason names first; 0 for no reason
    };
    for (const SCase& c : {SCase{ald, nor, "ALD", "TR_FAIL_WE", nor}, SCase{nor, ald, "NOR", "TR_FAIL_WE", nor},
                           SCase{north, other, "NOR", "TR_FAIL_WE", north}, SCase{ald, nor, "EAS", "TR_FAIL_OTHER", 0}}) {
        // The last case has EAS looking on: it hears that a route failed, but is not told the
        // reason.
        m_game.playerTagIndex = Tag(c.player).GetIndex();
        GetTradeManager().CreateRoute(Province(c.from), Province(c.to), true);
        EXPECT_EQ(RouteCount(), 0u);
        const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType(), c.type) << c.from << " " << c.to;
        const std::string& reason = *posted[0].GetVariables().Find("REASON");
        if (c.named == 0)
            EXPECT_EQ(reason, "");
        else
            EXPECT_THAT(reason, HasSubstr(Province(c.named).GetName())) << c.from << " " << c.to;
    }
}

TEST_F(TradeRouteTest, TheSameGoodsAtBothEndsMakeNoRoute)
{
    const auto [a, b] = Border("ALD", "EAS");
    // The goods are made equal only after Border has picked the pair. Both ends have free slots,
    // so the goods are the one thing left to refuse the route, and the reason names the
    // destination.
    Province(b).SetTradeGoods(Province(a).GetTradeGoods());
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    EXPECT_EQ(RouteCount(), 0u);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "TR_FAIL_WE");
    EXPECT_THAT(*posted[0].GetVariables().Find("REASON"), HasSubstr(Province(b).GetName()));
    EXPECT_THAT(Province(a).GetTradeRoutes(), IsEmpty());
}

TEST_F(TradeRouteTest, TheTwoCountriesTradeWhileAnyRouteJoinsThemEitherWay)
{
    const auto [a, b] = Border("ALD", "EAS");
    CTradeManager& manager = GetTradeManager();
    manager.CreateRoute(Province(a), Province(b), true);
    // A route back is a separate route, not a duplicate. Each province now uses both of its slots.
    manager.CreateRoute(Province(b), Province(a), true);
    ASSERT_EQ(RouteCount(), 2u);
    CTradeRoute& reversed = LastRoute();
    // The first route goes and the reverse one stays, so the trade mark must survive. It may be
    // cleared only once no route joins the two countries in either direction.
    manager.RemoveRoute(*manager.GetRoutes().front());
    EXPECT_TRUE(Trading("ALD", "EAS"));
    EXPECT_TRUE(Trading("EAS", "ALD"));
    manager.RemoveRoute(reversed);
    EXPECT_FALSE(Trading("ALD", "EAS"));
    EXPECT_FALSE(Trading("EAS", "ALD"));
    // A route the manager no longer holds is left alone.
    manager.RemoveRoute(reversed);
    EXPECT_EQ(RouteCount(), 0u);
}

TEST_F(TradeRouteTest, ARouteWithinOneCountryIsListedAndPaidOnce)
{
    const auto [a, b] = Border("ALD", "ALD");
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    ASSERT_EQ(RouteCount(), 1u);
    const CTradeRoute& route = LastRoute();
    // Both ends belong to ALD, so a careless listing would enter the route twice and pay it twice.
    // A country is not marked as trading with itself either.
    EXPECT_THAT(Country("ALD").GetTradeRoutes(), ElementsAre(&route));
    EXPECT_FALSE(Trading("ALD", "ALD"));
    // The route earns nothing until it is set up; from that day the country gets exactly one end's
    // income.
    EXPECT_EQ(Country("ALD").GetTradeIncome(), Fixed(0));
    m_game.date = route.GetSetUpDate();
    EXPECT_EQ(Country("ALD").GetTradeIncome(), route.CalculateIncome(Tag("ALD")));
}

TEST_F(TradeRouteTest, AWorkingRouteGivesEachEndTheOthersGoods)
{
    const auto [a, b] = Border("ALD", "EAS");
    Province(a).SetTradeGoods(Goods("iron"));
    Province(b).SetTradeGoods(Goods("wine"));
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    const CTradeRoute& route = LastRoute();
    // Trade goods are themselves modifiers, so a province takes the other end's goods when that
    // very object is among its modifier sources. The check is by address, not by name.
    const auto takes = [](int32_t id, const CTradeGoods& goods) {
        for (const CModifier* source : Province(id).GetModifiers().GetChildren())
            if (source == &goods)
                return true;
        return false;
    };
    EXPECT_FALSE(takes(a, Province(b).GetTradeGoods()));
    m_game.date = route.GetSetUpDate();
    // Moving the date runs no daily update, so the sources of both ends are rebuilt by hand once
    // the route is set up.
    Province(a).RecalculateModifiers();
    Province(b).RecalculateModifiers();
    EXPECT_TRUE(takes(a, Province(b).GetTradeGoods()));
    EXPECT_TRUE(takes(b, Province(a).GetTradeGoods()));
}

TEST_F(TradeRouteTest, NeighboursAtPeaceAreNeverBlockadedOthersAreByTheirPorts)
{
    const auto [a, b] = Border("ALD", "EAS");
    Province(a).SetBlockaded(true);
    Province(b).SetBlockaded(true);
    EXPECT_FALSE(CTradeRoute(Province(a), Province(b), false).IsBlockaded());
    // The first land province that does not touch the source; 0 means none was found and also
    // keeps the loop going.
    int32_t far = 0;
    for (int32_t id = 1; id < GetMap()->GetSeaStart() && far == 0; ++id)
        if (id != a && !GetMap()->GetProvinceTemplate(a)->IsNeighbour(id))
            far = id;
    ASSERT_NE(far, 0);
    // One blockaded end is enough. Only the source's blockade is lifted afterwards and the route
    // is free again, so the far end was not the cause.
    EXPECT_TRUE(CTradeRoute(Province(a), Province(far), false).IsBlockaded());
    Province(a).SetBlockaded(false);
    EXPECT_FALSE(CTradeRoute(Province(a), Province(far), false).IsBlockaded());
}

TEST_F(TradeRouteTest, TheSaveBlockKeepsTheRoutesAndDropsTheInvalidOnes)
{
    const auto [a, b] = Border("ALD", "EAS");
    const auto [c, d] = Border("ALD", "ALD");
    m_game.date = Date("480.3.5");
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    GetTradeManager().CreateRoute(Province(c), Province(d), true);
    const std::string written = scripttest::WriteText(GetTradeManager());
    // The block has no braces of its own and lists routes in the order they were made. The date is
    // the set-up day and not the day of creation: 5 March plus 30 days is 4 April.
    EXPECT_EQ(written, "route={\nfrom=" + std::to_string(a) + "\nto=" + std::to_string(b) +
                           "\ndate=\"480.4.4\"\n}\nroute={\nfrom=" + std::to_string(c) + "\nto=" +
                           std::to_string(d) + "\ndate=\"480.4.4\"\n}\n");

    // A new manager from the block, with a statement of another key, an end
    // outside the map and a pair of the same goods besides.
    DestroyTradeManager();
    EXPECT_THAT(Province(a).GetTradeRoutes(), IsEmpty());
    EXPECT_FALSE(Trading("ALD", "EAS"));
    // The second written route was valid when saved; with equal goods at both ends it must now be
    // dropped on reading.
    Province(d).SetTradeGoods(Province(c).GetTradeGoods());
    ClearLog();
    // Today moves on, so a reader that worked the set-up day out afresh would give 481.1.31 for
    // the first route instead of the 480.4.4 in the block.
    m_game.date = Date("481.1.1");
    scripttest::ReadText(GetTradeManager(), written + "path = { from = " + std::to_string(b) + " to = " +
                                                std::to_string(a) + " date = \"481.1.31\" }\n" +
                                                "route = { from = 9999 to = " + std::to_string(b) + " }\n");
    // Four statements go in and two routes remain. The one keyed \"path\" is kept, as the reader
    // does not go by the key; the pair with equal goods and the one from 9999 are dropped.
    ASSERT_EQ(RouteCount(), 2u);
    const CTradeRoute& first = *GetTradeManager().GetRoutes()[0];
    EXPECT_EQ(first.GetSource(), &Province(a));
    EXPECT_EQ(first.GetDestination(), &Province(b));
    EXPECT_EQ(first.GetSetUpDate(), Date("480.4.4"));
    EXPECT_EQ(LastRoute().GetSource(), &Province(b));
    EXPECT_EQ(LastRoute().GetSetUpDate(), Date("481.1.31"));
    EXPECT_TRUE(Trading("ALD", "EAS"));
    EXPECT_EQ(Country("EAS").GetTradeRoutes().size(), 2u);
    // The log names both ends when both provinces exist. For 9999 there is no province to name, so
    // the short form is written. The lines follow the order of the block.
    EXPECT_THAT(LinesStartingWith(LOG_ERROR, "Invalid traderoute from savegame"),
                ElementsAre("Invalid traderoute from savegame, from " + Province(c).GetName() + " to " +
                                Province(d).GetName() + "\n",
                            "Invalid traderoute from savegame\n"));
}

TEST_F(TradeRouteTest, TheCommandsTravelInTextAndBinary)
{
    const CCreateTradeRouteCommand create(3, 7, &Goods("iron"));
    EXPECT_EQ(Text(create), "create_traderoute={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                            "trade_goods=\"iron\"\nfrom=3\nto=7\n}\n");
    const CRemoveTradeRouteCommand remove(3, 7, Tag("EAS"));
    EXPECT_EQ(Text(remove), "remove_traderoute={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                            "from=3\nto=7\ncountry=\"EAS\"\n}\n");
    // Text and binary take different paths through the reader, so each command makes the trip in
    // both.
    for (const bool binary : {false, true}) {
        const auto copy = RoundTrip(create, binary);
        // The copy comes back as a plain command, and the cast shows that the reader built the
        // right type from the written name.
        const auto* read = dynamic_cast<const CCreateTradeRouteCommand*>(copy.get());
        ASSERT_NE(read, nullptr) << binary;
        EXPECT_EQ(read->GetSource(), 3);
        EXPECT_EQ(read->GetDestination(), 7);
        // The goods travel by name and must be found again as the same database object.
        EXPECT_EQ(read->GetTradeGoods(), &Goods("iron"));
        const auto removeCopy = RoundTrip(remove, binary);
        const auto* readRemove = dynamic_cast<const CRemoveTradeRouteCommand*>(removeCopy.get());
        ASSERT_NE(readRemove, nullptr) << binary;
        EXPECT_EQ(readRemove->GetSource(), 3);
        EXPECT_EQ(readRemove->GetDestination(), 7);
        EXPECT_EQ(readRemove->GetCountry(), Tag("EAS"));
    }
}

TEST_F(TradeRouteTest, ACommandNamingNoProvinceOrNoGoodsIsRefused)
{
    const auto [a, b] = Border("ALD", "EAS");
    // A route to another country's province is that country's to accept:
    // the command opens routes between provinces of one country.
    EXPECT_FALSE(CCreateTradeRouteCommand(a, b, &Goods("iron")).IsValid());
    EXPECT_FALSE(CCreateTradeRouteCommand(b, a, &Goods("iron")).IsValid());
    // With both ends in ALD's hands the owner rule is met, so the cases below fail for their goods
    // or their province numbers alone.
    Province(b).ChangeOwner(Tag("ALD"), GetToday(), false, true);
    struct SCase
    {
        int32_t from;
        int32_t to;
        const CTradeGoods* goods;
        bool valid;
    };
    for (const SCase& c : {SCase{a, b, &Goods("iron"), true}, SCase{a, b, nullptr, false},
                           SCase{a, b, &GetNoTradeGoods(), false}, SCase{a, 9999, &Goods("iron"), false},
                           SCase{-1, b, &Goods("iron"), false}})
        EXPECT_EQ(CCreateTradeRouteCommand(c.from, c.to, c.goods).IsValid(), c.valid) << c.from << " " << c.to;
    // EAS gets its province back, so the removals below again have two different owners to tell
    // apart.
    Province(b).ChangeOwner(Tag("EAS"), GetToday(), false, true);
    // The remover must own an end; without a country named it is the
    // source's owner.
    EXPECT_TRUE(CRemoveTradeRouteCommand(a, b, Tag("EAS")).IsValid());
    // An empty tag falls back to ALD, the owner of the source. No route was opened in this test,
    // so validity here depends on the ends and the country and not on a route being there.
    EXPECT_TRUE(CRemoveTradeRouteCommand(a, b, CCountryTag()).IsValid());
    EXPECT_FALSE(CRemoveTradeRouteCommand(a, b, Tag("NOR")).IsValid());
    EXPECT_FALSE(CRemoveTradeRouteCommand(a, 9999, Tag("ALD")).IsValid());
}

TEST_F(TradeRouteTest, TheHostTakesARouteCommandOnlyFromThePlayerOfItsCountry)
{
    const auto [a, b] = Border("ALD", "EAS");
    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    // A route to EAS's province would fail IsValid, but the host's question is a different one:
    // whether the sender plays the country the command acts for, which is the owner of the source.
    std::unique_ptr<CCommand> own = std::make_unique<CCreateTradeRouteCommand>(a, b, &Goods("iron"));
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    std::unique_ptr<CCommand> foreign = std::make_unique<CCreateTradeRouteCommand>(b, a, &Goods("iron"));
    EXPECT_FALSE(AuthoriseCommand(foreign, 2));
    // For a removal the named country decides and not the source's owner. Here the source is ALD's
    // but EAS is named, so machine 2 is refused; below, the source is EAS's but ALD is named, and
    // it passes.
    std::unique_ptr<CCommand> removal = std::make_unique<CRemoveTradeRouteCommand>(a, b, Tag("EAS"));
    EXPECT_FALSE(AuthoriseCommand(removal, 2));
    std::unique_ptr<CCommand> ownRemoval = std::make_unique<CRemoveTradeRouteCommand>(b, a, Tag("ALD"));
    EXPECT_TRUE(AuthoriseCommand(ownRemoval, 2));
}

TEST_F(TradeRouteTest, TheCommandsOpenAndCloseTheRoute)
{
    const auto [a, b] = Border("ALD", "EAS");
    // The command opens routes only inside one country, so the second province changes hands
    // first. The messages this may post are thrown away on the next line.
    Province(b).ChangeOwner(Tag("ALD"), GetToday(), false, true);
    TakeMessageTypes();
    CCreateTradeRouteCommand create(a, b, &Province(a).GetTradeGoods());
    ASSERT_TRUE(create.IsValid());
    create.Execute();
    ASSERT_EQ(RouteCount(), 1u);
    // The other way round names no route.
    CRemoveTradeRouteCommand(b, a, Tag("EAS")).Execute();
    EXPECT_EQ(RouteCount(), 1u);
    // Removal goes by source and destination in that order. EAS owns neither end by now and the
    // route still closes, so ownership is a question for IsValid and not for Execute.
    CRemoveTradeRouteCommand(LastRoute(), Tag("EAS")).Execute();
    EXPECT_EQ(RouteCount(), 0u);
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("TR_CREATE_OTHER", "TR_REMOVE_OTHER"));
}

TEST_F(TradeRouteTest, AProvinceOverItsSlotsClosesItsLastRouteADay)
{
    const auto [a, b] = Border("ALD", "EAS");
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    // Two routes fill both slots of each province, so any loss of slots puts the province over its
    // limit.
    GetTradeManager().CreateRoute(Province(b), Province(a), true);
    ASSERT_EQ(Province(a).GetTradeRoutes().size(), 2u);
    const CTradeRoute* first = Province(a).GetTradeRoutes().front();
    // ALD's slots fall from two to none.
    AddModifier(Country("ALD"), "global_trade_routes = -2");
    // No slots are left and two routes are in use: 0 - 2 = -2.
    EXPECT_EQ(Province(a).GetFreeTradeRoutes(), -2);
    // Each update closes one route, the newest first, even though two are over the limit. The date
    // stays the same here; it is the call that counts as a day.
    Province(a).DailyUpdate(m_game.date);
    EXPECT_THAT(Province(a).GetTradeRoutes(), ElementsAre(first));
    Province(a).DailyUpdate(m_game.date);
    EXPECT_THAT(Province(a).GetTradeRoutes(), IsEmpty());
    EXPECT_EQ(RouteCount(), 0u);
}

TEST_F(TradeRouteTest, ScriptsReachTheFarEndsOfTheProvincesRoutes)
{
    const auto [a, b] = Border("ALD", "EAS");
    const auto [c, d] = Border("ALD", "ALD");
    CScope scope(1);
    scope.SetProvince(&Province(a));
    const CAnyTradeRouteTrigger trigger;
    const CAnyTradeRouteEffect effect;
    EXPECT_FALSE(trigger.Evaluate(scope));
    EXPECT_THAT(effect.GetMembers(scope), IsEmpty());
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    // The second route runs towards the scope's province, to show that the far end is found
    // whichever end the province is. It is made only if the pair inside ALD does not include that
    // province, as it would otherwise join the wrong ends.
    if (c != a && d != a)
        GetTradeManager().CreateRoute(Province(c), Province(a), true);
    EXPECT_TRUE(trigger.Evaluate(scope));
    std::vector<int32_t> ends{b};
    if (c != a && d != a)
        ends.push_back(c);
    // The ends come in the order the routes were opened: first the EAS province, then the ALD one
    // if there is a second route.
    EXPECT_EQ(effect.GetMembers(scope), ends);
}

TEST_F(TradeRouteTest, ANewOwnerTakesTheProvinceWithoutItsRoutes)
{
    const auto [a, b] = Border("ALD", "EAS");
    GetTradeManager().CreateRoute(Province(a), Province(b), true);
    CMessageHandler::GetInstance().TakePosted();
    // The route is closed, not handed over: both ends would now be ALD's, yet neither ALD's list
    // nor the manager keeps it, and the trade mark with EAS goes too.
    Province(b).SetOwner(Tag("ALD"), m_game.date, false, false);
    EXPECT_EQ(RouteCount(), 0u);
    EXPECT_THAT(Province(a).GetTradeRoutes(), IsEmpty());
    EXPECT_THAT(Country("ALD").GetTradeRoutes(), IsEmpty());
    EXPECT_FALSE(Trading("ALD", "EAS"));
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("TR_REMOVE_OTHER"));
}
} // namespace
