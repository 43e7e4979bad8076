// The trade-route plan on the sample world: which provinces open routes and
// to whom, the routes made through their command, and the provinces left
// out.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aidiplomacy.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/aitradefacts.h"
#include "game/ai/aitraderouteplan.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/mapprovince.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/siegecombat.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/platform/random.h"
#include "engine/script/keywordids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;
using aitest::ComputerPlayerTest;

// Runs the computer player's trade-route plan on the sample world and holds its answers against
// slow, plain versions written out here. Plan sets a country's route slots, builds its computer
// player and hands back the plan. ChooseRoutes then posts commands to m_poster, returns the same
// routes as (source, destination) pairs and leaves the import candidates that the diplomacy's
// search reads. Posting makes no route: a test that wants one in the trade manager executes a
// clone of the command. PlainWalk and PlainSearch are the references, and the search tests compare
// the state of the AI random numbers too, so a draw too many or too few fails as surely as a wrong
// route.
class TradeRoutePlanTest : public ComputerPlayerTest
{
protected:
    // The computer player goes first, while the trade manager and the world still stand. The base
    // class resets m_ai again, which does nothing on an empty pointer.
    void TearDown() override
    {
        m_ai.reset();
        // The trade manager is reached through GetTradeManager and is no member of the fixture, so
        // the base class's TearDown does not end it, nor the routes a test made in it.
        DestroyTradeManager();
        ComputerPlayerTest::TearDown();
    }
    // The plan belongs to the computer player in m_ai, so a second call destroys the first plan
    // and leaves earlier references to it dangling. The tests that call this in a loop take a new
    // reference each time.
    CAITradeRoutePlan& Plan(const char* letters, int32_t slots)
    {
        // Set before the computer player is made, so its start already sees these slots. The
        // modifier is in thousandths: 2 slots are stored as 2000.
        Country(letters).GetModifier().SetValue(FindModifierKindIndex(KEYWORD_GLOBAL_TRADE_ROUTES),
                                                CFixedPoint::FromThousandths(slots * 1000));
        m_ai = std::make_unique<CCountryAI>(Tag(letters));
        // Making the computer player starts its King, and whatever that posts must not be counted
        // as the plan's.
        m_poster.posted.clear();
        return *m_ai->GetKing()->GetTradeRoutePlan();
    }
    // The pointers belong to the commands in m_poster.posted. Clearing that list ends them, so a
    // test executes or reads its routes before it clears.
    std::vector<const CCreateTradeRouteCommand*> Routes() const
    {
        std::vector<const CCreateTradeRouteCommand*> routes;
        for (const auto& command : m_poster.posted)
            if (const auto* route = dynamic_cast<const CCreateTradeRouteCommand*>(command.get()))
                routes.push_back(route);
        return routes;
    }
    // The country's provinces held and free of sieges, most valuable first.
    static std::vector<int32_t> Ranked(const char* letters)
    {
        std::vector<int32_t> ids;
        for (const int32_t id : Country(letters).GetOwnedProvinces())
            if (FindProvince(id)->GetController() == Tag(letters) && !FindProvince(id)->HasSiege())
                ids.push_back(id);
        // The sort is stable, so provinces of equal value stay in the order of the owned list.
        // PlainWalk settles equal scores by rank, so another order among equals could give other
        // partners.
        std::stable_sort(ids.begin(), ids.end(), [](int32_t a, int32_t b) {
            return CAITradeRoutePlan::ProvinceValue(*FindProvince(a)) > CAITradeRoutePlan::ProvinceValue(*FindProvince(b));
        });
        return ids;
    }

};

// Checks each posted command against the rules for a pair, then executes them all and looks again.
// The origins are the upper half of the ranking, rounded up: 5 ranked provinces give 3 origins, 4
// give 2.
TEST_F(TradeRoutePlanTest, TheMoreValuableHalfOpenRoutesFromPartnersOfOtherGoodsAndTheRoutesAreMade)
{
    CAITradeRoutePlan& plan = Plan("NOR", 2);
    EXPECT_EQ(plan.GetPlanType(), AI_PLAN_GENOCIDE);
    const std::vector<int32_t> ranked = Ranked("NOR");
    ASSERT_GE(ranked.size(), 3U);
    const std::vector<int32_t> origins(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>((ranked.size() + 1) / 2));

    const CAITradeRoutePlan::CPairs made = plan.ChooseRoutes();
    const std::vector<const CCreateTradeRouteCommand*> routes = Routes();
    ASSERT_FALSE(routes.empty());
    // One command for each returned pair; the checks on the commands below therefore cover the
    // pairs as well.
    ASSERT_EQ(routes.size(), made.size());
    for (const CCreateTradeRouteCommand* route : routes) {
        SCOPED_TRACE(testing::Message() << route->GetSource() << " to " << route->GetDestination());
        // The origin is the route's destination: the more valuable province is the end that takes
        // the goods in, and its partner is the source.
        EXPECT_NE(std::find(origins.begin(), origins.end(), route->GetDestination()), origins.end());
        EXPECT_NE(route->GetSource(), route->GetDestination());
        const CProvince& source = *FindProvince(route->GetSource());
        EXPECT_EQ(source.GetOwner(), Tag("NOR"));
        // Goods are compared by address here and throughout, since each kind is one object in the
        // goods database.
        EXPECT_EQ(route->GetTradeGoods(), &source.GetTradeGoods());
        EXPECT_NE(&source.GetTradeGoods(), &FindProvince(route->GetDestination())->GetTradeGoods());
        EXPECT_TRUE(route->IsValid());
    }
    EXPECT_FALSE(plan.GetWantedGoods().empty());

    // The commands make the routes; the next look pairs none of them again.
    for (const CCreateTradeRouteCommand* route : routes)
        route->Clone("create_traderoute")->Execute();
    // As many routes as commands means that none was refused when executed.
    EXPECT_EQ(GetTradeManager().GetRoutes().size(), routes.size());
    m_poster.posted.clear();
    plan.ChooseRoutes();
    // Both directions are compared: once 10 to 20 is made, neither 10 to 20 nor 20 to 10 may be
    // posted.
    for (const CCreateTradeRouteCommand* again : Routes())
        for (const auto& [source, destination] : made)
            EXPECT_FALSE((again->GetSource() == source->GetId() && again->GetDestination() == destination->GetId()) ||
                         (again->GetSource() == destination->GetId() && again->GetDestination() == source->GetId()));
}

// The pairs of a plain walk: each origin of the more valuable half in turn
// scores every partner with a route left, in the open list's order (the last
// of the ranking first), each way searched, and keeps the first of the best
// score whose route can be made.
CAITradeRoutePlan::CPairs PlainWalk(const std::vector<int32_t>& ranked)
{
    CAITradeRoutePlan::CPairs made;
    // Runs parallel to ranked. The provinces' own counts don't move while the pairs are only
    // planned, so the walk takes the routes off here.
    std::vector<int32_t> free;
    for (const int32_t id : ranked)
        free.push_back(FindProvince(id)->GetFreeTradeRoutes());
    const CTradeManager& manager = GetTradeManager();
    for (size_t at = 0; at < (ranked.size() + 1) / 2; ++at) {
        CProvince& a = *FindProvince(ranked[at]);
        // An origin may have no route left by its turn, when better origins have already taken it
        // as their partner.
        if (!a.GetTradeGoods().IsValid() || free[at] < 1)
            continue;
        // Starting from 0 with a strict comparison below means that a partner needs a positive
        // score. The size of the ranking stands for no partner.
        int64_t best = 0;
        size_t partner = ranked.size();
        // Counts down from the last rank to 0 without the unsigned index passing below 0. Since a
        // later partner must score strictly more, the lowest ranked of equals wins.
        for (size_t from = ranked.size(); from-- > 0;) {
            CProvince& b = *FindProvince(ranked[from]);
            // The partner must be able to take in the origin's goods. The pairs made so far are
            // passed along, so goods already promised in this look count as well as those of
            // existing routes.
            if (free[from] < 1 || !b.GetTradeGoods().IsValid() || &b == &a ||
                !CAITradeRoutePlan::MayImport(b, a.GetTradeGoods(), made))
                continue;
            // The trade back is optional: if the origin may not import the partner's goods, only
            // the value of its own goods to the partner counts.
            int64_t score = a.GetTradeGoods().EvaluateForProvince(b).GetThousandths();
            if (CAITradeRoutePlan::MayImport(a, b.GetTradeGoods(), made))
                score += b.GetTradeGoods().EvaluateForProvince(a).GetThousandths();
            // The goods have to be worth something by themselves. The income below only adds to a
            // positive score and can't rescue one of 0 or less.
            if (score <= 0)
                continue;
            const CTradeManager::SRouteEstimate estimate = manager.EstimateRoute(b, a);
            const int64_t income = estimate.income.GetThousandths();
            // Adds a twentieth of the income, rounded down: an income of 400 thousandths adds 20,
            // one of 19 adds nothing. Without income the score falls to 0, which can't beat best.
            score = income > 0 ? score + income * 50 / 1000 : 0;
            if (estimate.canCreate && score > best) {
                best = score;
                partner = from;
            }
        }
        if (partner == ranked.size())
            continue;
        // Source first, destination second, as the plan returns its pairs: the partner sends and
        // the origin receives.
        made.emplace_back(FindProvince(ranked[partner]), &a);
        // Both ends lose a route, so a partner taken here may be passed over later, as origin or
        // as partner.
        --free[at];
        --free[partner];
    }
    return made;
}

// Compares the plan with PlainWalk over 60 rounds of three countries. None of the posted commands
// is executed, so no routes pile up and each round differs only by its drawn goods, populations
// and slots.
TEST_F(TradeRoutePlanTest, EachOriginTakesThePartnerThatAPlainWalkOfEveryPartnerFinds)
{
    // Drawn goods (a few kinds, so that equal scores and partners of the
    // origin's own goods come up), populations and routes, on the sample
    // countries.
    std::vector<const CTradeGoods*> goods;
    for (const CTradeGoods* kind : GetTradeGoodsDatabase().GetElements())
        if (kind != nullptr && kind->IsValid() && goods.size() < 4)
            goods.push_back(kind);
    // The draws below index this list with 0 to 3, so fewer than four kinds would end the test
    // here.
    ASSERT_EQ(goods.size(), 4U);
    CRandom random;
    // A generator of its own with a fixed seed: each run draws the same cases, and the AI's random
    // numbers are not touched.
    random.Seed(20261231);
    const auto draw = [&random](int32_t modulo) { return static_cast<int32_t>(random.Next() % modulo); };
    int32_t paired = 0;
    for (int32_t round = 0; round < 60; ++round)
        for (const char* letters : {"NOR", "RED", "EAS"}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << letters);
            for (const int32_t id : Country(letters).GetOwnedProvinces()) {
                CProvince& province = *FindProvince(id);
                province.SetTradeGoods(*goods.at(static_cast<size_t>(draw(4))));
                // One of four populations, in thousandths: a draw of 2 gives 3000000, which is
                // 3000. So few values make provinces of equal worth likely.
                province.SetTotalPopulation(CFixedPoint::FromThousandths(1000 * (1 + draw(4)) * 1000));
            }
            CAITradeRoutePlan& plan = Plan(letters, 1 + draw(3));
            // Ranked only now, after the goods and populations are drawn, so that the walk and the
            // plan value the same provinces.
            const CAITradeRoutePlan::CPairs expected = PlainWalk(Ranked(letters));
            // The order of the pairs has to match too, since each pair takes routes and bars goods
            // for those after it.
            ASSERT_EQ(plan.ChooseRoutes(), expected);
            paired += static_cast<int32_t>(expected.size());
        }
    // Guards against rounds that agree merely because both sides find nothing: the 180 comparisons
    // must bring more than 100 pairs.
    EXPECT_GT(paired, 100);
}

TEST_F(TradeRoutePlanTest, APairTakesOneFreeRouteAtEachEndSoNoProvinceIsPairedBeyondItsRoutes)
{
    // One route each: a province paired once that look is never paired
    // again, as origin or as partner.
    CAITradeRoutePlan& plan = Plan("NOR", 1);
    const std::vector<int32_t> ranked = Ranked("NOR");
    ASSERT_GE(ranked.size(), 4U);
    // The test rests on exactly one route each. A province with slots of its own could rightly be
    // paired twice.
    for (const int32_t id : ranked)
        ASSERT_EQ(FindProvince(id)->GetFreeTradeRoutes(), 1) << id;
    const CAITradeRoutePlan::CPairs made = plan.ChooseRoutes();
    ASSERT_FALSE(made.empty());
    std::vector<const CProvince*> ends;
    for (const auto& [source, destination] : made) {
        // Each end is looked up among the ends of the earlier pairs before it is added, which
        // catches a province that returns in the other role.
        EXPECT_EQ(std::count(ends.begin(), ends.end(), source), 0) << source->GetId();
        EXPECT_EQ(std::count(ends.begin(), ends.end(), destination), 0) << destination->GetId();
        ends.push_back(source);
        ends.push_back(destination);
    }
    // Nor is a paired province offered as a place to import to.
    for (const SAIImportCandidate& candidate : plan.GetImportCandidates())
        EXPECT_EQ(std::count(ends.begin(), ends.end(), candidate.province), 0) << candidate.province->GetId();
}

// Occupies the top province first, then the others down to the last but one. With five ranked
// provinces rank 0 goes first and then 1 to 3, which leaves rank 4 with nobody to pair with.
TEST_F(TradeRoutePlanTest, AnOccupiedProvinceIsNeitherOriginNorPartnerAndALoneProvinceOpensNothing)
{
    CAITradeRoutePlan& plan = Plan("NOR", 2);
    const std::vector<int32_t> ranked = Ranked("NOR");
    ASSERT_GE(ranked.size(), 2U);
    CProvince& occupied = *FindProvince(ranked.front());
    // The plan already exists when the controller changes, so the look itself has to notice the
    // occupation.
    occupied.SetController(Tag("RED"), GetToday(), false);
    plan.ChooseRoutes();
    for (const CCreateTradeRouteCommand* route : Routes()) {
        EXPECT_NE(route->GetSource(), occupied.GetId());
        EXPECT_NE(route->GetDestination(), occupied.GetId());
    }
    // All but one occupied: a province is never its own partner.
    for (size_t at = 1; at + 1 < ranked.size(); ++at)
        FindProvince(ranked.at(at))->SetController(Tag("RED"), GetToday(), false);
    // Drops the commands of the first look, so that the check for an empty list speaks of the
    // second alone.
    m_poster.posted.clear();
    EXPECT_TRUE(plan.ChooseRoutes().empty());
    EXPECT_TRUE(m_poster.posted.empty());
}

// Rebuilds the candidate list from FreeRoutes and MayImport and compares it entry by entry, once
// with nothing but planned pairs and once with real routes and new pairs together.
TEST_F(TradeRoutePlanTest, TheImportCandidatesAreWhatMayImportAllowsToEachProvinceWithARouteLeft)
{
    // Three routes each: after one look with routes made and a second with
    // pairs of its own, the ends of both bar goods from the candidates.
    CAITradeRoutePlan& plan = Plan("NOR", 3);
    const std::vector<int32_t> ranked = Ranked("NOR");
    ASSERT_GE(ranked.size(), 3U);
    // Lists by rank first and by the goods database's order within a province. The vectors are
    // compared whole, so the plan's entries must stand in that order too.
    const auto expected = [&ranked](const CAITradeRoutePlan::CPairs& made) {
        std::vector<std::pair<const CProvince*, const CTradeGoods*>> list;
        for (const int32_t id : ranked) {
            const CProvince& province = *FindProvince(id);
            // Counts what is left after the planned pairs, which the province's own count does not
            // know of yet.
            if (CAITradeRoutePlan::FreeRoutes(province, made) < 1)
                continue;
            for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetElements())
                if (goods != nullptr && CAITradeRoutePlan::MayImport(province, *goods, made))
                    list.emplace_back(&province, goods);
        }
        return list;
    };
    // Reads the plan's entries anew at each call, since ChooseRoutes makes them again.
    const auto candidates = [&plan]() {
        std::vector<std::pair<const CProvince*, const CTradeGoods*>> list;
        for (const SAIImportCandidate& candidate : plan.GetImportCandidates())
            list.emplace_back(candidate.province, candidate.goods);
        return list;
    };
    CAITradeRoutePlan::CPairs made = plan.ChooseRoutes();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(candidates(), expected(made));
    for (const CCreateTradeRouteCommand* route : Routes())
        route->Clone("create_traderoute")->Execute();
    ASSERT_FALSE(GetTradeManager().GetRoutes().empty());
    m_poster.posted.clear();
    // This look finds the executed routes in the trade manager and adds pairs of its own; expected
    // gets only the new pairs and reads the routes from the provinces.
    made = plan.ChooseRoutes();
    EXPECT_EQ(candidates(), expected(made));
    // Each goods' entries, in the same order.
    for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetElements()) {
        if (goods == nullptr)
            continue;
        // The positions of these goods within the whole list, ascending. Goods that nobody may
        // import must give an empty list.
        std::vector<size_t> of;
        for (size_t at = 0; at < plan.GetImportCandidates().size(); ++at)
            if (plan.GetImportCandidates()[at].goods == goods)
                of.push_back(at);
        EXPECT_EQ(plan.GetImportCandidatesOf(*goods), of) << goods->GetKey();
    }
}

// Takes a pair the plan has just made, so the two are known to be able to trade, and then changes
// nothing but goods. Whatever stops pairing afterwards is due to the goods alone.
TEST_F(TradeRoutePlanTest, ProvincesOfOneGoodsPairWithNoneAndOneOfOtherGoodsStillPairs)
{
    CAITradeRoutePlan& plan = Plan("NOR", 2);
    const std::vector<int32_t> ranked = Ranked("NOR");
    ASSERT_GE(ranked.size(), 3U);
    const CAITradeRoutePlan::CPairs first = plan.ChooseRoutes();
    ASSERT_FALSE(first.empty());
    // A pair is (source, destination), so the partner comes first and the origin second.
    const CProvince* partner = first.front().first;
    const CProvince* origin = first.front().second;
    // Every province but the partner takes the origin's goods: the partner
    // still pairs, and every pair has it at one end.
    for (const int32_t id : ranked)
        if (id != partner->GetId())
            FindProvince(id)->SetTradeGoods(origin->GetTradeGoods());
    m_poster.posted.clear();
    const CAITradeRoutePlan::CPairs mixed = plan.ChooseRoutes();
    ASSERT_FALSE(mixed.empty());
    for (const auto& [source, destination] : mixed)
        EXPECT_TRUE(source == partner || destination == partner) << source->GetId() << " to " << destination->GetId();
    // With the partner's goods the same too, nothing pairs.
    FindProvince(partner->GetId())->SetTradeGoods(origin->GetTradeGoods());
    m_poster.posted.clear();
    EXPECT_TRUE(plan.ChooseRoutes().empty());
    EXPECT_TRUE(Routes().empty());
}

// Goes through Update instead of ChooseRoutes, as it is the countdown to the next look that is
// tested. Both bounds are included: 20 and 29 are each allowed.
TEST_F(TradeRoutePlanTest, WithoutFreeRoutesNothingIsPostedAndTheNextLookComesInTwentyToTwentyNineTicks)
{
    CAITradeRoutePlan& plan = Plan("NOR", 0);
    plan.Update();
    EXPECT_TRUE(m_poster.posted.empty());
    EXPECT_GE(plan.GetCountdown(), 20);
    EXPECT_LE(plan.GetCountdown(), 29);
}
// The diplomacy's search for a route from another country's province, as a
// walk asking each of our candidates whether the provinces may trade.
struct SFoundRoute
{
    // Goes in as the score to beat and comes out as the best found. It stays as it was, with from
    // and to null, when nothing beats it.
    int32_t best = 0;
    CProvince* from = nullptr;
    CProvince* to = nullptr;
    // The state of the AI random numbers after the search, not a number of draws. Equal states
    // from equal seeds show that both searches moved the sequence equally far.
    uint32_t draws = 0;

    // Compares all four members, so two equal results agree on score, both ends and random state.
    bool operator==(const SFoundRoute&) const = default;
};

// Either a port or a transit capacity other than 0 is enough. Provinces that are not neighbours
// may trade only if both ends pass this.
bool ReachesOut(const CProvince& province)
{
    return province.HasOwnedPort() ||
           province.GetModifiers().GetKeywordValue(KEYWORD_TRADE_TRANSIT_CAPACITY).GetThousandths() != 0;
}

// Updates found in place, so a caller can run it over several provinces and each has to beat the
// best of those before.
void PlainSearch(const CAITradeRoutePlan& routes, CProvince& province, SFoundRoute& found)
{
    const std::vector<size_t>& matching = routes.GetImportCandidatesOf(province.GetTradeGoods());
    // Returns before any draw: a province that can't trade at all must leave the random numbers
    // where they were.
    if (routes.GetImportCandidates().empty() || matching.empty() || province.GetFreeTradeRoutes() < 1 ||
        !(province.GetController() == province.GetOwner()) || province.HasSiege())
        return;
    for (const size_t at : matching) {
        const SAIImportCandidate& candidate = routes.GetImportCandidates()[at];
        // The candidates hold const provinces, while the trade calls and the result take mutable
        // ones.
        auto* own = const_cast<CProvince*>(candidate.province);
        if (own == nullptr || &province.GetTradeGoods() != candidate.goods || !province.CanTradeWith(*own))
            continue;
        // Drawn after the test of the goods but before the test of the reach, so a candidate out
        // of reach still uses up a draw. Moving this line would shift the noise of the candidates
        // that follow.
        const int32_t noise = 1 + AIRand() % 10;
        const CProvinceTemplate* place = GetMap()->GetProvinceTemplate(province.GetId());
        // A province without a template counts as nobody's neighbour and has to reach out like a
        // distant one.
        if ((place == nullptr || !place->IsNeighbour(own->GetId())) && (!ReachesOut(province) || !ReachesOut(*own)))
            continue;
        // The worth is cut to whole units before it is doubled: 3700 thousandths become 3, then 6,
        // and with a noise of 4 the value is 10. That beats a start of 8, but not one of 30.
        const int32_t value = 2 * (own->GetTradeGoods().EvaluateForProvince(province).GetThousandths() / 1000) + noise;
        // Strictly greater, so the first candidate of equal value stays. The trade manager is
        // asked only about a candidate that would win.
        if (value > found.best && GetTradeManager().CanCreateRoute(province, *own)) {
            found.best = value;
            found.from = &province;
            found.to = own;
        }
    }
}

// Runs the diplomacy's search and PlainSearch from the same seed for each foreign province in four
// states of the world, and checks the plan's lookups by province id on the way.
TEST_F(TradeRoutePlanTest, TheDiplomacysRouteSearchAnswersAsAWalkAskingEachCandidateWhetherTheyMayTrade)
{
    CAITradeRoutePlan& plan = Plan("NOR", 3);
    CAIDiplomacyAgent& agent = *m_ai->GetKing()->GetDiplomacyAgent();
    // The search passes over the adjacencies of provinces beside no entry
    // only where every border leads both ways.
    ASSERT_TRUE(GetMap()->HasSymmetricAdjacencies());
    int32_t kept = 0;
    int32_t drawn = 0;
    int32_t cases = 0;
    size_t routesMade = 0;
    // Before our routes are made, and after: the routes of their ends bar
    // goods; then with a route from every other country's province; then,
    // after the plan's look, with every third of our candidates besieged
    // and one of them making the goods it took in.
    std::vector<CProvince*> besieged;
    for (int32_t round = 0; round < 4; ++round) {
        m_poster.posted.clear();
        // The last round keeps the entries of the round before, so the sieges and changed goods
        // below are newer than the candidates. The search has to judge them by the provinces as
        // they are now.
        if (round < 3)
            plan.ChooseRoutes();
        if (round == 3) {
            int32_t at = 0;
            for (const SAIImportCandidate& candidate : plan.GetImportCandidates()) {
                auto* own = const_cast<CProvince*>(candidate.province);
                // The counter moves on for each entry, besieged or not. A province can stand in
                // several entries, so one already besieged is left alone.
                if (at++ % 3 != 0 || own->HasSiege())
                    continue;
                own->SetSiege(std::make_shared<CSiegeCombat>(own->GetId()));
                besieged.push_back(own);
            }
            ASSERT_GT(besieged.size(), 1u);
            // This province now makes the very goods its entry says it would import, so the entry
            // no longer fits the world.
            const SAIImportCandidate& changed = plan.GetImportCandidates().back();
            const_cast<CProvince*>(changed.province)->SetTradeGoods(*changed.goods);
        }
        // Executed after the look, so the candidates already count these routes as planned pairs
        // and the search now meets them as real ones.
        if (round == 1)
            for (const CCreateTradeRouteCommand* route : Routes())
                route->Clone("create_traderoute")->Execute();
        if (round == 2)
            for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
                CProvince& province = *FindProvince(id);
                if (!province.IsLand() || !province.HasOwner() || province.GetOwner() == Tag("NOR"))
                    continue;
                // Free routes left after this one, so that its goods bar ours.
                province.GetOwner().GetCountry()->GetModifier().SetValue(
                    FindModifierKindIndex(KEYWORD_GLOBAL_TRADE_ROUTES), CFixedPoint::FromThousandths(3000));
                // Takes the first candidate that works and stops, so each foreign province opens
                // at most one route here.
                for (const SAIImportCandidate& candidate : plan.GetImportCandidates())
                    if (&candidate.province->GetTradeGoods() != &province.GetTradeGoods() &&
                        GetTradeManager().CanCreateRoute(province, *const_cast<CProvince*>(candidate.province))) {
                        GetTradeManager().CreateRoute(province, *const_cast<CProvince*>(candidate.province), true);
                        break;
                    }
            }
        ASSERT_FALSE(plan.GetImportCandidates().empty());
        // The provinces of the entries, as the plan lists them, and their
        // neighbours, as their templates list them.
        int32_t beside = 0;
        // Starts at 0 and runs two ids past the map's count, so ids at and beyond the edges have
        // to answer as the plain scan does.
        for (int32_t id = 0; id < GetMap()->GetProvinceCount() + 2; ++id) {
            EXPECT_EQ(plan.IsImportCandidate(id),
                      std::any_of(plan.GetImportCandidates().begin(), plan.GetImportCandidates().end(),
                                  [id](const SAIImportCandidate& entry) { return entry.province->GetId() == id; }))
                << "round " << round << ", province " << id;
            const bool borders =
                std::any_of(plan.GetImportCandidates().begin(), plan.GetImportCandidates().end(),
                            [id](const SAIImportCandidate& entry) {
                                // Asks the entry's template about the id, while PlainSearch asks
                                // the other province's template about the entry. The two agree
                                // because adjacencies were found symmetric at the start.
                                return GetMap()->GetProvinceTemplate(entry.province->GetId())->IsNeighbour(id);
                            });
            EXPECT_EQ(plan.MayBorderImportCandidate(id), borders) << "round " << round << ", province " << id;
            beside += borders ? 1 : 0;
        }
        EXPECT_GT(beside, 0) << "round " << round;
        // A template changed since the entries were made: every province
        // may border one, until the plan makes its entries again.
        if (round == 0) {
            // Writes back the adjacency's own values, so the map stays the same but the template
            // counts as changed. The plan then answers yes for each id, which costs the search a
            // closer look but loses no route. The next round's ChooseRoutes makes the entries
            // again, and the exact answers return.
            CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(plan.GetImportCandidates().front().province->GetId());
            place.SetAdjacency(0, place.GetAdjacency(0).kind, place.GetAdjacency(0).through);
            for (int32_t id = 0; id < GetMap()->GetProvinceCount() + 2; ++id)
                EXPECT_TRUE(plan.MayBorderImportCandidate(id)) << "after the change, province " << id;
        }
        routesMade = std::max(routesMade, GetTradeManager().GetRoutes().size());
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            CProvince& province = *FindProvince(id);
            if (province.GetOwner() == Tag("NOR"))
                continue;
            // A start of 0 lets any value win, 8 shuts out the weaker ones and 30 leaves little
            // that can win. Draws must agree even where nothing is kept.
            for (const int32_t start : {0, 8, 30}) {
                // Both searches start from the same seed, which varies with province and start:
                // province 5 with start 8 gives 163.
                SeedAIRandom(static_cast<uint32_t>(id * 31 + start));
                SFoundRoute fast{start};
                agent.SearchTradeRoute(province.GetOwner(), province, fast.best, fast.from, fast.to);
                fast.draws = GetAIRandomState();
                SeedAIRandom(static_cast<uint32_t>(id * 31 + start));
                SFoundRoute plain{start};
                PlainSearch(plan, province, plain);
                plain.draws = GetAIRandomState();
                EXPECT_TRUE(fast == plain) << "round " << round << ", province " << id << ", best " << start;
                // Draws passed over before the search, left to the caller
                // with those the search passes over: the same sequence.
                const uint64_t before = static_cast<uint64_t>(id) * 7 + static_cast<uint64_t>(start);
                SeedAIRandom(static_cast<uint32_t>(id * 31 + start));
                SFoundRoute deferred{start};
                uint64_t skipped = before;
                // The count goes in with the draws still owed and comes back with those owed at
                // the end. For province 5 and start 8 it goes in as 43; a search that passed over
                // 3 more without needing their values would return 46.
                agent.SearchTradeRoute(province, deferred.best, deferred.from, deferred.to, skipped);
                // Settles the draws still owed; only then can the state be compared with that of
                // the plain walk.
                SkipAIRand(skipped);
                deferred.draws = GetAIRandomState();
                SeedAIRandom(static_cast<uint32_t>(id * 31 + start));
                SkipAIRand(before);
                SFoundRoute whole{start};
                PlainSearch(plan, province, whole);
                whole.draws = GetAIRandomState();
                EXPECT_TRUE(deferred == whole) << "round " << round << ", province " << id << ", best " << start;
                kept += fast.from != nullptr ? 1 : 0;
                // A state still equal to the seed is taken as a search that drew nothing.
                drawn += fast.draws != static_cast<uint32_t>(id * 31 + start) ? 1 : 0;
                ++cases;
            }
        }
    }
    // Lifts the sieges this test set before the fixture takes the world down.
    for (CProvince* province : besieged)
        province->SetSiege(nullptr);
    // The cases keep routes and draw, not only find nothing.
    EXPECT_GT(kept, 3);
    // More than a quarter of the cases must draw, or the agreement on random states would prove
    // little.
    EXPECT_GT(drawn, cases / 4);
    EXPECT_GT(routesMade, 2u);
}

// The facts gathered for every searcher, as each province of the country
// answers itself.
void ExpectFactsAsProvincesAnswer(const CCountry& country, const std::string& after)
{
    SCOPED_TRACE("after " + after);
    const SAICountryTradeFacts& facts = CAITradeFacts::Of(country);
    const uint64_t revision = CProvince::GetEconomyRevision();
    // A second request with no change between must return the same object, which shows that the
    // facts are kept and not gathered again.
    EXPECT_EQ(&CAITradeFacts::Of(country), &facts);
    EXPECT_EQ(CProvince::GetEconomyRevision(), revision) << "gathering the facts changes nothing";
    std::vector<CProvince*> owned;
    for (const int32_t id : country.GetOwnedProvinces())
        if (CProvince* province = FindProvince(id))
            owned.push_back(province);
    // Facts and owned provinces are matched by position from here on, so unequal lengths must stop
    // the check. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(facts.provinces.size(), owned.size());
    const int64_t ownerSlots = CAITradeFacts::OwnerSlots(country);
    bool strayOwners = false;
    bool atMapIds = true;
    for (size_t at = 0; at < owned.size(); ++at) {
        const CProvince& province = *owned[at];
        const SAITradeFacts& fact = facts.provinces[at];
        SCOPED_TRACE(testing::Message() << "province " << province.GetId());
        EXPECT_EQ(fact.province, &province);
        EXPECT_EQ(fact.id, province.GetId());
        EXPECT_EQ(fact.goods, &province.GetTradeGoods());
        EXPECT_EQ(fact.held,
                  province.IsLand() && !province.HasSiege() && province.GetController() == province.GetOwner());
        // A country's list can hold a province whose owner is someone else. The facts mark it,
        // since the country's slots are not its own.
        EXPECT_EQ(fact.strayOwner, !(province.GetOwner() == country.GetTag()));
        strayOwners = strayOwners || !(province.GetOwner() == country.GetTag());
        atMapIds = atMapIds && province.GetId() > 0 && GetMap()->GetMapProvince(province.GetId()) == &province;
        // FreeRoutes is given the slots of the listing country, which says nothing about a
        // province that another country owns.
        if (!fact.strayOwner)
            EXPECT_EQ(CAITradeFacts::FreeRoutes(fact, ownerSlots), province.GetFreeTradeRoutes());
        EXPECT_EQ(fact.reachesOut, ReachesOut(province));
        // The goods at the far ends, each once and in the order of the routes: ends with goods 3,
        // 5 and 3 give 3, 5.
        std::vector<int32_t> barred;
        for (const CTradeRoute* route : province.GetTradeRoutes())
            if (const CProvince* end = route->GetOtherEnd(province))
                if (std::find(barred.begin(), barred.end(), end->GetTradeGoods().GetIndex()) == barred.end())
                    barred.push_back(end->GetTradeGoods().GetIndex());
        // The provinces share one array of barred goods, and each fact marks its own stretch of
        // it, the end not included.
        EXPECT_EQ(std::vector<int32_t>(facts.barred.begin() + fact.barredBegin, facts.barred.begin() + fact.barredEnd),
                  barred);
    }
    EXPECT_EQ(facts.strayOwners, strayOwners);
    EXPECT_EQ(facts.atMapIds, atMapIds);
}

// Applies a list of changes one after another and checks the kept facts of the countries after
// each. Each check gathers the facts afresh where needed, so the next change always meets facts
// that were current until then.
TEST_F(TradeRoutePlanTest, TheTradeFactsOfACountryFollowEachChangeOfItsProvincesAtOnce)
{
    Plan("NOR", 3);
    CCountry& red = Country("RED");
    std::vector<CProvince*> land;
    for (const int32_t id : red.GetOwnedProvinces())
        if (FindProvince(id)->IsLand())
            land.push_back(FindProvince(id));
    ASSERT_GE(land.size(), 2u);
    CProvince& first = *land[0];
    CProvince& second = *land[1];
    // A far end of other goods for a route of the first.
    CProvince* partner = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && partner == nullptr; ++id) {
        CProvince& other = *FindProvince(id);
        if (other.IsLand() && other.HasOwner() && other.GetOwner() != Tag("RED") &&
            &other.GetTradeGoods() != &first.GetTradeGoods() && GetTradeManager().CanCreateRoute(first, other))
            partner = &other;
    }
    ASSERT_NE(partner, nullptr);
    // Differs from the goods of both ends, so setting it on the partner later is a real change.
    // The loop has no break, so the last fitting kind is taken.
    const CTradeGoods* otherGoods = nullptr;
    for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetElements())
        if (goods != nullptr && goods->IsValid() && goods != &partner->GetTradeGoods() &&
            goods != &first.GetTradeGoods())
            otherGoods = goods;
    ASSERT_NE(otherGoods, nullptr);
    const auto setValue = [](CModifier& modifier, int32_t keyword, int32_t thousandths) {
        modifier.SetValue(FindModifierKindIndex(keyword), CFixedPoint::FromThousandths(thousandths));
    };
    // The changes build on each other, so their order matters: the siege ends before the route is
    // made, the far end's goods change while the route stands, and the route goes before provinces
    // change hands.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a siege", [&] { first.SetSiege(std::make_shared<CSiegeCombat>(first.GetId())); }},
        {"the siege's end", [&] { first.SetSiege(nullptr); }},
        {"another controller", [&] { second.SetController(Tag("NOR"), GetToday(), false); }},
        {"the controller's return", [&] { second.SetController(Tag("RED"), GetToday(), false); }},
        {"a route", [&] {
             GetTradeManager().CreateRoute(first, *partner, true);
             // Leaves only this lambda if it fails; the loop still goes on to the later changes.
             ASSERT_EQ(first.GetTradeRoutes().size(), 1u);
         }},
        {"the far end's goods", [&] { partner->SetTradeGoods(*otherGoods); }},
        {"the province's goods", [&] { first.SetTradeGoods(partner->GetTradeGoods()); }},
        {"the province's own slots",
         [&] { setValue(first.GetModifiers(), KEYWORD_LOCAL_TRADE_ROUTES, 2000); }},
        {"the owner's slots", [&] { setValue(red.GetModifier(), KEYWORD_GLOBAL_TRADE_ROUTES, 0); }},
        {"trade transit", [&] { setValue(second.GetModifiers(), KEYWORD_TRADE_TRANSIT_CAPACITY, 1000); }},
        {"the route's end", [&] { GetTradeManager().RemoveRoute(*first.GetTradeRoutes().front()); }},
        {"a province lost", [&] { second.SetOwner(Tag("NOR"), GetToday(), false, false); }},
        {"a province gained", [&] { second.SetOwner(Tag("RED"), GetToday(), false, false); }},
        // Owned by another while the lists stay (as a country changing its
        // tag does for a while); its changes then reach its owner alone.
        {"an owner outside the lists", [&] { second.SetOwner(Tag("NOR"), GetToday(), false, true); }},
        {"the goods of a province another owns", [&] { second.SetTradeGoods(*otherGoods); }},
        {"the transit of a province another owns",
         [&] { setValue(second.GetModifiers(), KEYWORD_TRADE_TRANSIT_CAPACITY, 0); }},
        {"the owner's return", [&] { second.SetOwner(Tag("RED"), GetToday(), false, true); }},
        {"the far end's owner", [&] { partner->SetOwner(Tag("RED"), GetToday(), false, false); }},
    };
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const auto& [name, change] : changes) {
        change();
        // Checks all countries, not just RED, because a change can reach further: new goods at one
        // end of a route alter what the province at the other end may import.
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (const CCountry* country = countries.GetCountry(index))
                ExpectFactsAsProvincesAnswer(*country, name);
    }
    // The facts of a country whose provinces none of the changes reach are
    // kept as they were.
    const CCountry* untouched = nullptr;
    for (int32_t index = 0; index < countries.GetCount() && untouched == nullptr; ++index)
        if (const CCountry* country = countries.GetCountry(index);
            country != nullptr && country != &red && country->GetTag() != Tag("NOR") &&
            country->GetTag() != partner->GetOwner() && !country->GetOwnedProvinces().IsEmpty())
            untouched = country;
    ASSERT_NE(untouched, nullptr);
    // The stamp's revision tells whether facts were gathered again: it must stand still for the
    // untouched country and move past this value for RED.
    const uint64_t kept = CAITradeFacts::Of(*untouched).stamp.GetRevision();
    first.SetSiege(std::make_shared<CSiegeCombat>(first.GetId()));
    setValue(second.GetModifiers(), KEYWORD_LOCAL_TRADE_ROUTES, 1000);
    EXPECT_EQ(CAITradeFacts::Of(*untouched).stamp.GetRevision(), kept);
    EXPECT_GT(CAITradeFacts::Of(red).stamp.GetRevision(), kept);
    first.SetSiege(nullptr);
}

// Compares one search over a whole country with PlainSearch run over its provinces in owned order,
// both from the same seed and with the same number of draws passed over beforehand.
TEST_F(TradeRoutePlanTest, TheSearchOfACountrysProvincesDrawsAndKeepsAsTheSearchOfEachInTurn)
{
    CAITradeRoutePlan& plan = Plan("NOR", 3);
    CAIDiplomacyAgent& agent = *m_ai->GetKing()->GetDiplomacyAgent();
    int32_t kept = 0;
    int32_t drawn = 0;
    int32_t cases = 0;
    // Before our routes are made and after, then with every third of the
    // other countries' land provinces besieged and the goods of one of
    // each changed (the facts of the last search then stale).
    for (int32_t round = 0; round < 3; ++round) {
        m_poster.posted.clear();
        plan.ChooseRoutes();
        if (round == 1)
            for (const CCreateTradeRouteCommand* route : Routes())
                route->Clone("create_traderoute")->Execute();
        if (round == 2)
            for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
                CProvince& province = *FindProvince(id);
                if (!province.IsLand() || !province.HasOwner() || province.GetOwner() == Tag("NOR"))
                    continue;
                // Splits the provinces by id: a remainder of 0 brings a siege, 1 brings new goods,
                // 2 leaves the province alone. Id 7 with five candidates takes the goods of entry
                // 2. The plan has already looked, so its entries are older than these changes.
                if (id % 3 == 0)
                    province.SetSiege(std::make_shared<CSiegeCombat>(id));
                else if (id % 3 == 1 && !plan.GetImportCandidates().empty())
                    province.SetTradeGoods(*plan.GetImportCandidates()[static_cast<size_t>(id) %
                                                                       plan.GetImportCandidates().size()]
                                                .goods);
            }
        ASSERT_FALSE(plan.GetImportCandidates().empty());
        for (int32_t index = 0; index < GetCountryDatabase().GetCount(); ++index) {
            const CCountry* other = GetCountryDatabase().GetCountry(index);
            if (other == nullptr || other->GetTag() == Tag("NOR"))
                continue;
            for (const int32_t start : {0, 8, 30}) {
                // The draws owed before the search vary with country and start, and are 0 for the
                // first country with start 0.
                const uint64_t before = static_cast<uint64_t>(index) * 5 + static_cast<uint64_t>(start);
                // The round is part of the seed, so the same country meets other noise in each
                // round.
                const auto seed = static_cast<uint32_t>(index * 37 + start + round);
                SeedAIRandom(seed);
                SFoundRoute walk{start};
                uint64_t skipped = before;
                agent.SearchTradeRoutes(*other, walk.best, walk.from, walk.to, skipped);
                SkipAIRand(skipped);
                walk.draws = GetAIRandomState();
                SeedAIRandom(seed);
                SkipAIRand(before);
                SFoundRoute plain{start};
                // One result is carried through all the provinces, so each must beat the best of
                // those before it. Provinces whose goods have no candidates are skipped, which
                // changes no draw, as PlainSearch would return at once.
                for (const int32_t id : other->GetOwnedProvinces())
                    if (CProvince* province = FindProvince(id))
                        if (!plan.GetImportCandidatesOf(province->GetTradeGoods()).empty())
                            PlainSearch(plan, *province, plain);
                plain.draws = GetAIRandomState();
                EXPECT_TRUE(walk == plain) << "round " << round << ", country " << other->GetTag().GetLetters()
                                           << ", best " << start;
                // Puts the sequence back to where it stood just before the search. A walk that
                // ended at another state has therefore drawn for itself.
                SeedAIRandom(seed);
                SkipAIRand(before);
                kept += walk.from != nullptr ? 1 : 0;
                drawn += walk.draws != GetAIRandomState() ? 1 : 0;
                ++cases;
            }
        }
    }
    // The besieged provinces were not listed when the sieges were set, so the whole map is gone
    // through to lift them.
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
        if (FindProvince(id)->HasSiege())
            FindProvince(id)->SetSiege(nullptr);
    // The cases keep routes and draw, not only find nothing.
    EXPECT_GT(kept, 0);
    EXPECT_GT(drawn, cases / 4);
}
// Offers the same route twice: first while another route bars it, then with that route removed. As
// nothing else changes in between, the offer refused and the offer made differ by that route
// alone.
TEST_F(TradeRoutePlanTest, ARouteIsOfferedOnlyWhereItsAcceptanceCouldOpenIt)
{
    CAITradeRoutePlan& plan = Plan("RED", 3);
    // Fills the import candidates, from which the provinces for the offer are picked below.
    plan.ChooseRoutes();
    CAIDiplomacyAgent& agent = *m_ai->GetKing()->GetDiplomacyAgent();
    agent.ChooseCharacters();
    // Checked first, so that the offer held back later can't be put down to having no diplomat.
    ASSERT_TRUE(agent.GetDiplomat().IsValid());
    // A province of another country whose goods one of ours wants, and a
    // third province of those goods beside neither.
    CProvince* theirs = nullptr;
    CProvince* ours = nullptr;
    CProvince* third = nullptr;
    for (const SAIImportCandidate& candidate : plan.GetImportCandidates()) {
        auto* own = const_cast<CProvince*>(candidate.province);
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && theirs == nullptr; ++id) {
            CProvince& other = *FindProvince(id);
            if (other.IsLand() && other.HasOwner() && other.GetOwner().IsNormalCountry() &&
                other.GetOwner() != Tag("RED") && &other.GetTradeGoods() == candidate.goods &&
                other.CanTradeWith(*own) && own->CanTradeWith(other) && GetTradeManager().CanCreateRoute(other, *own))
                theirs = &other;
        }
        // The third province needs goods other than ours for the route to be possible; its goods
        // are changed only once the route stands.
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && theirs != nullptr && third == nullptr; ++id) {
            CProvince& other = *FindProvince(id);
            if (&other != theirs && &other != own && other.IsLand() && other.HasOwner() &&
                &other.GetTradeGoods() != &own->GetTradeGoods() && GetTradeManager().CanCreateRoute(*own, other))
                third = &other;
        }
        if (theirs != nullptr && third != nullptr) {
            ours = own;
            break;
        }
        // Without a third province this candidate is no use. Clearing theirs lets the search for
        // the next candidate start, as that loop runs only while it is null.
        theirs = nullptr;
    }
    ASSERT_NE(ours, nullptr) << "no route for the offer";
    const CCountryTag recipient = theirs->GetOwner();
    // Well liked, so that it would be offered.
    recipient.GetCountry()->ChangeRelation(Tag("RED"), CFixedPoint::FromThousandths(200000));

    // Since the plan's look, our province takes in those goods by another
    // route: accepted, the offer would fail.
    GetTradeManager().CreateRoute(*ours, *third, true);
    // Exactly one route, so that the front of the list is the one to remove later.
    ASSERT_EQ(ours->GetTradeRoutes().size(), 1u);
    // Changed after the route is made: our province now takes in the same goods that the offer
    // would bring, and may not take them in twice.
    third->SetTradeGoods(theirs->GetTradeGoods());
    ASSERT_FALSE(ours->CanTradeWith(*theirs));
    agent.ProposeTradeRoute(recipient, *theirs, *ours);
    EXPECT_EQ(agent.GetBestAction(), nullptr);

    // With the only route gone our province may import those goods again, and the same proposal
    // must now leave an action behind.
    GetTradeManager().RemoveRoute(*ours->GetTradeRoutes().front());
    agent.ProposeTradeRoute(recipient, *theirs, *ours);
    EXPECT_NE(agent.GetBestAction(), nullptr) << "the offer is not made at all";
}

} // namespace
