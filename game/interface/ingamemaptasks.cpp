// The in-game screen's calendar tasks: the day's fog of war.
#include "game/interface/ingameidler.h"

#include "game/interface/ingame/maptasks.h"
#include "game/map/map.h"
#include "game/state/gamestate.h"

void CInGameIdler::OnNewDay()
{
    UpdateProvinceVisibility();
}

void CInGameIdler::UpdateProvinceVisibility()
{
    const CMap* map = GetMap();
    const CCountryTag player = GetPlayerTag();
    // Without a map or a valid player tag there is nobody to compute the view for, and the
    // provinces keep the visibility they had.
    if (map == nullptr || !player.IsValid())
        return;
    CGameState* game = GetGameState();
    // A refresh is requested only for the ids ApplyVisibility hands back.
    for (const int32_t id : ApplyVisibility(*game, ComputeVisibleProvinces(*game, *map, player)))
        CIdler::RequestUpdate(REFRESH_VISIBILITY, id);
}
