// A province on the world map: its template, its graphical object, the quad
// it is at home in and the colours of its borders, by neighbour and by
// neighbour's neighbour.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CGraphicalObject;
class CMapModelSet;
class CMapObjects;
class CProvinceTemplate;

class CProvinceMapNode
{
public:
    CProvinceMapNode(CProvinceTemplate& provinceTemplate, CGraphicalObject* object);
    // The models of the province go with it.
    virtual ~CProvinceMapNode();

    CProvinceTemplate& GetTemplate() const { return m_template; }
    CGraphicalObject* GetObject() const { return m_object; }
    int32_t GetHomeQuad() const { return m_homeQuad; }
    void SetHomeQuad(int32_t quad) { m_homeQuad = quad; }

    void SetNeighbourColour(int32_t neighbour, uint32_t colour) { m_neighbourColours[neighbour] = colour; }
    void SetPairColour(int32_t neighbour, int32_t next, uint32_t colour) { m_pairColours[{neighbour, next}] = colour; }
    // 0 for a neighbour or pair without a colour.
    uint32_t GetNeighbourColour(int32_t neighbour) const;
    uint32_t GetPairColour(int32_t neighbour, int32_t next) const;
    const std::map<int32_t, uint32_t>& GetNeighbourColours() const { return m_neighbourColours; }
    const std::map<std::pair<int32_t, int32_t>, uint32_t>& GetPairColours() const { return m_pairColours; }

    // The map mode's two colours (32-bit ARGB) the terrain is painted in.
    uint32_t GetFirstColour() const { return m_firstColour; }
    uint32_t GetSecondColour() const { return m_secondColour; }
    void SetColours(uint32_t first, uint32_t second)
    {
        m_firstColour = first;
        m_secondColour = second;
    }
    // Whether a quad the camera sees holds the province, at home or
    // visiting; set by the map's per-frame update.
    bool IsInView() const { return m_inView; }
    void SetInView(bool inView) { m_inView = inView; }
    // The country whose models (flag, cities, harbour) the province shows;
    // the empty tag until the map's models are refreshed.
    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }

    // The models standing in the province; null until the world gives it
    // one.
    CMapModelSet* GetModelSet() const { return m_modelSet.get(); }
    void SetModelSet(std::unique_ptr<CMapModelSet> modelSet);
    // The per-frame update of the models.
    void Update(CMapObjects& mapObjects, bool unitsShown);

private:
    CProvinceTemplate& m_template;
    CGraphicalObject* m_object;
    int32_t m_homeQuad = 0;
    std::map<int32_t, uint32_t> m_neighbourColours;
    std::map<std::pair<int32_t, int32_t>, uint32_t> m_pairColours;
    uint32_t m_firstColour = 0;
    uint32_t m_secondColour = 0;
    bool m_inView = false;
    CCountryTag m_owner;
    std::unique_ptr<CMapModelSet> m_modelSet;
};

// The border colours, as the border shaders read them.
constexpr uint32_t BORDER_SAME_OWNER = 0xFF400000;
constexpr uint32_t BORDER_OTHER_OWNER = 0xFF000000;
constexpr uint32_t BORDER_PAIR_ALL_OWN = 0xFF404000;
constexpr uint32_t BORDER_PAIR_OTHER_THEN_OWN = 0xFF008000;
constexpr uint32_t BORDER_PAIR_ELSE = 0xFF004000;

// Colours every node's borders from the owners of its neighbours and of
// their neighbours. `nodes` is indexed by province id (null entries are
// skipped); `ownerOf` gives a province's owner index, `templateOf` the
// template of a neighbour id (null for none).
void UpdateBorderColours(const std::vector<CProvinceMapNode*>& nodes, const std::function<int32_t(int32_t)>& ownerOf,
                         const std::function<const CProvinceTemplate*(int32_t)>& templateOf);
