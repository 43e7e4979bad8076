// The in-game screen's daily fog of war and monthly income texts on the
// sample world.
#include "ingamescreentest.h"

#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/country/ledger.h"
#include "game/interface/ingame/maptasks.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"

#include <regex>

using namespace ingametest;

namespace
{
// Tells whether a neighbour of the province is marked in owned, which is indexed by province id.
// The province itself is not looked at, so callers test that separately; one without a template
// has no neighbours and gives false.
bool Borders(const CMap& map, int32_t id, const std::vector<bool>& owned)
{
    const CProvinceTemplate* province = map.GetProvinceTemplate(id);
    for (int32_t i = 0; province != nullptr && i < province->GetAdjacencyCount(); ++i) {
        const int32_t neighbour = province->GetNeighbourId(i);
        // The order of the tests matters: a negative id cast to size_t would become huge, and the
        // size check has to pass before the vector is indexed.
        if (neighbour > 0 && static_cast<size_t>(neighbour) < owned.size() && owned[static_cast<size_t>(neighbour)])
            return true;
    }
    return false;
}
} // namespace

TEST_F(InGameScreenTest, TheFogOfWarShowsOwnAlliedAndNeighbouringProvinces)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    const CMap& map = *GetMap();
    CGameState& game = *GetGameState();
    const CCountryTag player = PlayerTag();

    // Ids serve directly as indices. The loops start at 1, so slot 0 stays false.
    std::vector<bool> owned(static_cast<size_t>(game.GetProvinceCount()), false);
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        owned[static_cast<size_t>(id)] = game.GetProvince(id)->GetOwner() == player;
    std::vector<bool> visible = ComputeVisibleProvinces(game, map, player);
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id) {
        // Checked in one direction only: a province that is neither owned nor bordering may still
        // be visible for another reason, such as an alliance.
        if (owned[static_cast<size_t>(id)] || Borders(map, id, owned)) {
            EXPECT_TRUE(visible[static_cast<size_t>(id)]) << id;
        }
    }
    // Some country's province stays in the fog: one that borders none of
    // the player's, of an owner in no alliance with him.
    int32_t far = 0;
    // Zero doubles as "not found yet", which works because the search starts at id 1; the loop
    // stops at the first match.
    for (int32_t id = 1; id < game.GetProvinceCount() && far == 0; ++id) {
        const CCountryTag owner = game.GetProvince(id)->GetOwner();
        if (!visible[static_cast<size_t>(id)] && owner.IsNormalCountry() && !Borders(map, id, owned))
            far = id;
    }
    ASSERT_NE(far, 0) << "the sample world has a province in the fog";
    const CCountryTag farOwner = game.GetProvince(far)->GetOwner();
    ASSERT_FALSE(player.GetCountry()->GetRelation(farOwner).HasAlliance());

    // An ally's land is seen, bordering or not, and so are its units'
    // places and their neighbours.
    CAllianceRelation alliance;
    // Each country keeps its own relation to the other, so both sides are set. They point to a
    // local object and are set back to null before the test ends; the checks in between are
    // EXPECTs, so a failing one does not skip that.
    player.GetCountry()->GetRelation(farOwner).SetAlliance(&alliance);
    farOwner.GetCountry()->GetRelation(player).SetAlliance(&alliance);
    // The vector is a snapshot and does not follow the new alliance until it is computed again.
    visible = ComputeVisibleProvinces(game, map, player);
    EXPECT_TRUE(visible[static_cast<size_t>(far)]);
    for (const CUnit* unit : farOwner.GetCountry()->GetUnits()) {
        EXPECT_TRUE(visible[static_cast<size_t>(unit->GetLocation())]);
        const CProvinceTemplate* place = map.GetProvinceTemplate(unit->GetLocation());
        for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount(); ++i)
            EXPECT_TRUE(visible[static_cast<size_t>(place->GetNeighbourId(i))]);
    }

    // The day's pass hides and shows; a province that stays as it was asks
    // for no redraw.
    screen.ClearRefreshRequests();
    screen.UpdateProvinceVisibility();
    EXPECT_FALSE(game.GetProvince(far)->HasHiddenFlag());
    // Requests were cleared just before the pass, so this bit can only come from it.
    EXPECT_NE(screen.GetPendingRefresh() & CIdler::REFRESH_VISIBILITY, 0u);
    screen.ClearRefreshRequests();
    // Nothing has changed since the last pass, so this one must leave both the queue and the
    // refresh bits empty.
    screen.UpdateProvinceVisibility();
    EXPECT_TRUE(screen.GetQueuedIds().empty());
    EXPECT_EQ(screen.GetPendingRefresh(), 0u);

    // Ending the alliance takes away the only reason the far province was seen, so the next pass
    // has to hide it and queue its id.
    player.GetCountry()->GetRelation(farOwner).SetAlliance(nullptr);
    farOwner.GetCountry()->GetRelation(player).SetAlliance(nullptr);
    screen.ClearRefreshRequests();
    screen.UpdateProvinceVisibility();
    EXPECT_TRUE(game.GetProvince(far)->HasHiddenFlag());
    // Held in one local so that begin and end below belong to the same deque.
    const std::deque<int32_t> queued = screen.GetQueuedIds();
    EXPECT_NE(std::find(queued.begin(), queued.end(), far), queued.end());
}

TEST_F(InGameScreenTest, TheMonthsIncomeRisesOverTheProvincesThePlayerHoldsAndSees)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CGameState& game = *GetGameState();
    CCountry& player = *PlayerTag().GetCountry();
    // Computes the texts afresh on every call, so it reflects the state at that moment, in the
    // order the texts are made.
    const auto ids = [&] {
        std::vector<int32_t> made;
        for (const SIncomeText& text : ComputeIncomeTexts(game, player))
            made.push_back(text.provinceId);
        return made;
    };
    const auto textOf = [&](int32_t id) {
        for (const SIncomeText& text : ComputeIncomeTexts(game, player))
            if (text.provinceId == id)
                return text.text;
        // A placeholder that is no number: std::stod throws on it, so a missing capital text fails
        // the test instead of counting as zero.
        return std::string("<none>");
    };
    std::vector<int32_t> owned;
    for (const int32_t id : player.GetOwnedProvinces())
        owned.push_back(id);
    // Three are needed to keep the capital, other and hidden apart. With only {capital, b}, both
    // picks below would be b; with {capital, b, c}, other is b and hidden is c.
    ASSERT_GE(owned.size(), 3u) << "the player holds a few provinces";
    for (const int32_t id : owned)
        ASSERT_FALSE(game.GetProvince(id)->HasHiddenFlag()) << id;
    EXPECT_EQ(ids(), owned);
    // A plus sign, digits and exactly one decimal: "+0.4" matches, "+1.25" does not.
    for (const SIncomeText& text : ComputeIncomeTexts(game, player))
        EXPECT_TRUE(std::regex_match(text.text, std::regex(R"(\+[0-9]+\.[0-9])"))) << text.text;

    // Last month's tribute shows at the capital alone.
    const int32_t capital = player.GetCapital();
    const int32_t other = owned[0] != capital ? owned[0] : owned[1];
    const std::string capitalBefore = textOf(capital);
    const std::string otherBefore = textOf(other);
    player.GetLedger().AddIncome(INCOME_TRIBUTE, CFixedPoint::FromThousandths(1200));
    // Closing the month after the entry is booked is what makes the tribute last month's income,
    // so the two calls cannot be swapped.
    player.GetLedger().NewMonth();
    // 1200 thousandths are 1.2. Both texts carry one decimal, so their difference comes in tenths;
    // the tolerance accepts 1.1 to 1.3 but not 1.4.
    EXPECT_NEAR(std::stod(textOf(capital)) - std::stod(capitalBefore), 1.2, 0.11);
    EXPECT_EQ(textOf(other), otherBefore);

    // A province in the fog, or held by another country's troops, shows
    // nothing.
    const int32_t hidden = owned[owned.size() - 1] != capital ? owned[owned.size() - 1] : owned[owned.size() - 2];
    // The flag is set by hand and no visibility pass may follow before the checks, since a pass
    // counts the player's own provinces as seen.
    game.GetProvince(hidden)->SetHidden(true);
    CCountryTag occupier;
    for (int32_t i = 0; i < GetCountryDatabase().GetCount() && !occupier.IsValid(); ++i)
        if (const CCountryTag tag = GetCountryDatabase().GetTagAt(i); tag.IsNormalCountry() && tag != player.GetTag())
            occupier = tag;
    ASSERT_TRUE(occupier.IsValid());
    // Only the controller changes; the player remains the owner, so the missing text comes from
    // the occupation alone.
    game.GetProvince(other)->SetController(occupier, game.GetDate(), false);
    std::vector<int32_t> expected;
    for (const int32_t id : owned)
        if (id != hidden && id != other)
            expected.push_back(id);
    EXPECT_EQ(ids(), expected);

    // On the map: one rising text per province, queued in its model set.
    CProvinceManager& provinces = *screen.GetMapObjects()->GetProvinceManager();
    // The capital's queue may already hold texts, so the checks below compare against this size.
    const size_t queuedBefore = provinces.FindModelSet(capital)->GetTextQueue().size();
    // The return value is the number of texts floated, here two fewer than the provinces owned.
    EXPECT_EQ(screen.FloatIncomeTexts(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(provinces.FindModelSet(capital)->GetTextQueue().size(), queuedBefore + 1);
    EXPECT_EQ(provinces.FindModelSet(hidden)->GetTextQueue().size(), 0u);

    // What the world floats over a province (a blockade's takings) rises
    // there the same way.
    ASSERT_EQ(GetGameScreen(), static_cast<IGameScreen*>(&screen));
    GetGameScreen()->FloatProvinceText(capital, "+1.25");
    // One text from the income pass and one from this call. The text is passed as given, so two
    // decimals are fine here.
    EXPECT_EQ(provinces.FindModelSet(capital)->GetTextQueue().size(), queuedBefore + 2);
}
