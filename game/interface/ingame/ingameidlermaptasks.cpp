// The in-game screen's map tasks: the day's fog of war, the month's income
// texts, and the frame's background sounds around the camera.
#include "game/interface/ingame/ingameidler.h"

#include "engine/graphics/textformat.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/maptasks.h"
#include "game/map/map.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/state/gamestate.h"

// Brings the map up to date with the game: visibility by day, floating texts over provinces, and
// ambient sound around the camera. Income texts and single province texts both end in one helper
// that creates the text model. Each task returns early when something it depends on, such as the
// map, the player's country or the map objects, is absent.
void CInGameIdler::OnNewDay()
{
    UpdateProvinceVisibility();
}

void CInGameIdler::UpdateProvinceVisibility()
{
    const CMap* map = GetMap();
    const CCountryTag player = GetPlayerTag();
    if (map == nullptr || !player.IsValid())
        return;
    CGameState* game = GetGameState();
    // The visible set is computed first and then applied to the game state; a refresh is requested
    // for each province id that applying it returns.
    for (const int32_t id : ApplyVisibility(*game, ComputeVisibleProvinces(*game, *map, player)))
        CIdler::RequestUpdate(REFRESH_VISIBILITY, id);
}

int32_t CInGameIdler::FloatIncomeTexts()
{
    const CCountry* player = GetPlayerCountry();
    if (player == nullptr)
        return 0;
    int32_t made = 0;
    // Counts only the texts that were really created, so a province without a model set adds
    // nothing.
    for (const SIncomeText& income : ComputeIncomeTexts(*GetGameState(), *player))
        made += FloatText(income.provinceId, income.text) ? 1 : 0;
    return made;
}

void CInGameIdler::FloatProvinceText(int32_t provinceId, const std::string& text)
{
    FloatText(provinceId, text);
}

bool CInGameIdler::FloatText(int32_t provinceId, const std::string& text)
{
    static constexpr const char* TEXT_TYPE = "ProvinceTaxText";
    CMapObjects* objects = GetMapObjects();
    if (objects == nullptr || objects->GetProvinceManager() == nullptr)
        return false;
    CMapModelSet* models = objects->GetProvinceManager()->FindModelSet(provinceId);
    if (models == nullptr)
        return false;
    CTextFormat format;
    format.color = CColor(1.0f, 0.85f, 0.2f, 1.0f);
    format.text = text;
    // True means a model was created; a null result counts as a failure, like the missing objects
    // above.
    return models->CreateModel(TEXT_TYPE, *objects, true, format) != nullptr;
}

void CInGameIdler::UpdateAmbientSounds()
{
    const CMap* map = GetMap();
    // Only a negative master volume skips the update; at exactly 0 it still runs with the computed
    // factor.
    if (m_ambientSounds == nullptr || map == nullptr || GetSettings().GetMasterVolume() < 0.0f)
        return;
    const float factor =
        AmbientVolumeFactor(GetSettings().GetMasterVolume(), GetSettings().GetAmbientVolume(), m_camera.GetHeight(),
                            static_cast<float>(m_camera.GetMinHeight()), static_cast<float>(m_camera.GetMaxHeight()));
    const CVector3& target = m_camera.GetTargetPoint();
    m_ambientSounds->Update(
        [map](int32_t x, int32_t y) {
            // The range check has to come before the narrowing to 16 bits: an x of 70000 would
            // otherwise wrap to 4464 and could read the terrain of a wrong place.
            if (x < 0 || y < 0 || x >= map->GetWidth() || y >= map->GetHeight())
                return EAmbientTerrain::NONE;
            return ClassifyAmbientTerrain(map->GetTerrainAt({static_cast<int16_t>(x), static_cast<int16_t>(y)}));
        },
        target.x, target.z, factor);
}
