// What stands in one province on the world map: the city (by size and the
// owner's graphical culture), the capital marker, the owner's waving flag,
// the harbour with its blockade marker, the siege camp, the manufactory of
// the first building shown on the map, the trade-goods sign, and the floating
// map texts raised over the province with their start queue.
//
// Every model hangs under the set's root, a node at the province's "unit"
// position (a child of the province object, so the map's visibility walk
// reaches the models); a model's local translation is its offset from that
// position, set on the terrain by CMapObjects::PlaceOnTerrain.
//
// The per-frame Update follows the owner at once with the flag; the city and
// harbour are rebuilt every 150 updates, with the phase of the cycle
// differing from set to set (the count of live sets at construction), so the
// refreshes of all provinces spread over 150 frames; a set whose root was
// out of sight refreshes on its next update.
//
// Object types are looked up before a model is made: a missing one is
// logged once (by CMapObjects) and its model not made; a city of a size or
// culture without a model falls back to "romangfx_city_1".
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <list>
#include <string>

class CAnimatedMapText;
class CFixedPoint;
class CGameGraphics;
class CGraphicalObject;
class CMapObjects;
class CProvince;
class CProvinceTemplate;
class CTextFormat;

class CMapModelSet
{
public:
    static constexpr int32_t REFRESH_PERIOD = 150;
    static constexpr float CITY_SCALE = 0.15f;
    static constexpr float CAPITAL_SCALE = 0.5f;
    static constexpr float HARBOUR_HEIGHT = 0.3f;
    static constexpr float TEXT_FULL_RISE = 10.0f;
    static constexpr float TEXT_START_RISE = 1.0f;
    static constexpr const char* FALLBACK_CITY = "romangfx_city_1";
    static constexpr const char* FLAG_TYPE = "StandardFlag";
    // The siege camp: an animated actor type (the name is the data's).
    static constexpr const char* SIEGE_TYPE = "seige";

    // The root hangs under the province object when there is one.
    CMapModelSet(CGameGraphics& graphics, CProvinceTemplate& provinceTemplate, CGraphicalObject* provinceObject);
    // Destroys the models and texts it made.
    ~CMapModelSet();

    CMapModelSet(const CMapModelSet&) = delete;
    CMapModelSet& operator=(const CMapModelSet&) = delete;

    // The sets alive in the process.
    static int32_t GetLiveCount();

    // City size 1 to 3 by the province's total population: above 20, above 50.
    static int32_t CitySize(const CFixedPoint& population);
    // "harbour" or "harbour_shipyard", then "_ships" for a real owner with
    // ships in port in a province not hidden.
    static std::string HarbourModelName(bool shipyard, bool realOwner, bool shipsInPort, bool hidden);

    // The per-frame update (see the header's words); the game state's speed
    // index drives the texts.
    void Update(CMapObjects& mapObjects, bool unitsShown);
    void UpdateCity(const CProvince& province, CMapObjects& mapObjects);
    void UpdateHarbour(const CProvince& province, CMapObjects& mapObjects);
    void UpdateFlag(const CCountryTag& owner, CMapObjects& mapObjects);
    void UpdateTradeGoodsSign(const CProvince& province, CMapObjects& mapObjects);
    // A floating text of the animated map text type over the province, in
    // group 0: queued (hidden, started after the one before has risen one
    // unit) or running at once. Null, logged once, without such a type.
    CAnimatedMapText* CreateModel(const std::string& objectType, CMapObjects& mapObjects, bool queued,
                                  const CTextFormat& text);
    // The siege camp shows whatever the province's state (the placement
    // editor).
    void SetSiegeForced(bool forced) { m_siegeForced = forced; }
    // The province's looks changed: the next update rebuilds every model.
    void RequestUpdate() { m_updateRequested = true; }

    CProvinceTemplate& GetTemplate() const { return m_template; }
    C3DObject& GetRoot() { return m_root; }
    CGraphicalObject* GetCity() const { return m_city; }
    CGraphicalObject* GetCapital() const { return m_capital; }
    CGraphicalObject* GetFlag() const { return m_flag; }
    CGraphicalObject* GetHarbour() const { return m_harbour; }
    CGraphicalObject* GetBlockade() const { return m_blockade; }
    CGraphicalObject* GetSiege() const { return m_siege; }
    CGraphicalObject* GetManufactory() const { return m_manufactory; }
    CGraphicalObject* GetTradeGoodsSign() const { return m_sign; }
    const std::string& GetCityName() const { return m_cityName; }
    const std::string& GetHarbourName() const { return m_harbourName; }
    const std::string& GetManufactoryName() const { return m_manufactoryName; }
    const CCountryTag& GetShownOwner() const { return m_shownOwner; }
    int32_t GetRefreshCounter() const { return m_refreshCounter; }
    const std::list<CAnimatedMapText*>& GetTexts() const { return m_texts; }
    const std::list<CAnimatedMapText*>& GetTextQueue() const { return m_textQueue; }

private:
    void Destroy(CGraphicalObject*& model);
    void DestroyTexts();
    // A model of the type in the group at the offset from the "unit"
    // position; null when the type is missing.
    CGraphicalObject* Make(CMapObjects& mapObjects, const std::string& type, int32_t group, float dx, float dz);
    void ClearOwnerModels();
    // A map entity of the animated actor type in the group at the offset;
    // null when the type is missing.
    CGraphicalObject* MakeEntity(CMapObjects& mapObjects, const std::string& type, int32_t group, float dx, float dz);
    // The province's construction items: each gets its view, placed here;
    // of those with a model the first is shown with its bar and the others
    // hidden.
    void UpdateConstructions(const CProvince& province, CMapObjects& mapObjects);
    // The units standing in the province: each gets its view, placed here,
    // and of every group of them (attacking, other fighting, moving, the
    // rest) the first is shown and the others hidden; an army at sea shows
    // only while it moves, a navy in port while units are shown at all.
    void UpdateUnits(const CProvince& province, CMapObjects& mapObjects, bool unitsShown);

    CGameGraphics& m_graphics;
    CProvinceTemplate& m_template;
    int32_t m_templateId;
    C3DObject m_root;
    std::list<CAnimatedMapText*> m_texts;
    std::list<CAnimatedMapText*> m_textQueue;
    CGraphicalObject* m_flag = nullptr;
    CGraphicalObject* m_city = nullptr;
    CGraphicalObject* m_harbour = nullptr;
    CGraphicalObject* m_sign = nullptr;
    CGraphicalObject* m_capital = nullptr;
    CGraphicalObject* m_blockade = nullptr;
    CGraphicalObject* m_siege = nullptr;
    CGraphicalObject* m_manufactory = nullptr;
    CCountryTag m_shownOwner{"NONE", -1};
    std::string m_cityName;
    std::string m_harbourName;
    std::string m_manufactoryName;
    int32_t m_shownSize = -1;
    int32_t m_shownCulture = -1;
    int32_t m_shownManufactory = -1;
    int32_t m_refreshCounter;
    // The map whose ground the template's figure places were computed on.
    CMapObjects* m_figureScene = nullptr;
    bool m_siegeForced = false;
    bool m_refreshed = true;
    bool m_updateRequested = false;
};
