// The in-game screen's daily fog of war on the sample world.
#include "ingamescreentest.h"

#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/interface/ingame/maptasks.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"

using namespace ingametest;

namespace
{
bool Borders(const CMap& map, int32_t id, const std::vector<bool>& owned)
{
    const CProvinceTemplate* province = map.GetProvinceTemplate(id);
    for (int32_t i = 0; province != nullptr && i < province->GetAdjacencyCount(); ++i) {
        const int32_t neighbour = province->GetNeighbourId(i);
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

    std::vector<bool> owned(static_cast<size_t>(game.GetProvinceCount()), false);
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        owned[static_cast<size_t>(id)] = game.GetProvince(id)->GetOwner() == player;
    std::vector<bool> visible = ComputeVisibleProvinces(game, map, player);
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id) {
        if (owned[static_cast<size_t>(id)] || Borders(map, id, owned)) {
            EXPECT_TRUE(visible[static_cast<size_t>(id)]) << id;
        }
    }
    // Some country's province stays in the fog: one that borders none of
    // the player's, of an owner in no alliance with him.
    int32_t far = 0;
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
    player.GetCountry()->GetRelation(farOwner).SetAlliance(&alliance);
    farOwner.GetCountry()->GetRelation(player).SetAlliance(&alliance);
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
    EXPECT_NE(screen.GetPendingRefresh() & CIdler::REFRESH_VISIBILITY, 0u);
    screen.ClearRefreshRequests();
    screen.UpdateProvinceVisibility();
    EXPECT_TRUE(screen.GetQueuedIds().empty());
    EXPECT_EQ(screen.GetPendingRefresh(), 0u);

    player.GetCountry()->GetRelation(farOwner).SetAlliance(nullptr);
    farOwner.GetCountry()->GetRelation(player).SetAlliance(nullptr);
    screen.ClearRefreshRequests();
    screen.UpdateProvinceVisibility();
    EXPECT_TRUE(game.GetProvince(far)->HasHiddenFlag());
    const std::deque<int32_t> queued = screen.GetQueuedIds();
    EXPECT_NE(std::find(queued.begin(), queued.end(), far), queued.end());
}
