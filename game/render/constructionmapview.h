// How a construction item stands on the world map: a model of what is built
// ("army" for a regiment, "build_navy" for a ship, "build" for a building,
// "build_colony" for a colony; the pirates' items show none), an animated
// map entity playing "idle", and the "construction_bar" above it showing the
// item's progress. A regiment or ship stands at the province's "unit"
// position, the others 7 units aside along x and z. The province's model
// set makes the view of every item it finds in the province's queue and
// places the models under its root; the item owns the view, and its models
// go when the item goes.
//
// A type missing from the graphics definitions is logged once and its model
// not made; an item without its model gets no bar either and is never shown.
// The views of a map-objects manager are released with it (their models go
// with its groups).
//
// Main thread only.
#pragma once

#include "game/map/constructionmapview.h"

#include <cstdint>
#include <string>

class CConstruction;
class CGraphicalObject;
class CMapEntity;
class CMapModelSet;
class CMapObjects;

class CConstructionMapView final : public IConstructionMapView
{
public:
    static constexpr const char* BAR_TYPE = "construction_bar";
    // What is not a regiment or ship stands this far aside on both axes.
    static constexpr float ASIDE = 7.0f;
    // The bar above the model.
    static constexpr float BAR_UP = 2.2f;
    static constexpr float BAR_BACK = -6.1f;

    // Makes the item's models in the map's group 0 under the set's root.
    CConstructionMapView(CConstruction& item, CMapModelSet& modelSet, CMapObjects& mapObjects);
    ~CConstructionMapView() override;

    CConstructionMapView(const CConstructionMapView&) = delete;
    CConstructionMapView& operator=(const CConstructionMapView&) = delete;

    // The view of the item, made (and handed to the item) when it has none
    // or one of another map.
    static CConstructionMapView& Ensure(CConstruction& item, CMapModelSet& modelSet, CMapObjects& mapObjects);

    bool HasModel() const override { return m_model != nullptr; }
    void Show() override;
    void Hide() override;
    void SetProgress(int32_t progress) override;

    // The frame's step: the model's instance follows its place.
    void UpdateFrame();
    // The map goes: its groups take the models along.
    void Release();

    CMapEntity* GetModel() const { return m_model; }
    CGraphicalObject* GetBar() const { return m_bar; }
    int32_t GetProgress() const { return m_progress; }
    CConstruction& GetItem() const { return m_item; }
    // Whether the graphical object is the item's model or a part of it.
    bool OwnsMapObject(const CGraphicalObject* object) const;

private:
    CConstruction& m_item;
    CMapObjects* m_mapObjects;
    CMapEntity* m_model = nullptr;
    CGraphicalObject* m_bar = nullptr;
    int32_t m_progress = 0;
};
