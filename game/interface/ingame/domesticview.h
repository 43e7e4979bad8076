// A domestic view of the in-game screen: one of the ten large views
// (overview, economy, military, religion, diplomacy, technology, dynastic,
// government, decisions, characters) shown to the left of the map, at most
// one at a time. The screen switches between them through this interface;
// the views themselves come with their own screens, and until then the
// screen's slots stay empty and each switch to an empty slot is logged once.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"

#include <cstdint>

class CProvince;
class CWidget;

class CDomesticView
{
public:
    // The view indices.
    enum EIndex : int32_t
    {
        OVERVIEW = 0,
        ECONOMY = 1,
        MILITARY = 2,
        RELIGION = 3,
        DIPLOMACY = 4,
        TECHNOLOGY = 5,
        DYNASTIC = 6,
        GOVERNMENT = 7,
        DECISIONS = 8,
        CHARACTERS = 9,
    };
    static constexpr int32_t COUNT = 10;

    virtual ~CDomesticView() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // The view's width in pixels: the chat list moves right by it.
    virtual int32_t GetWidth() const = 0;
    // The view's tooltip for one of its elements; empty for another.
    virtual CTooltipText GetTooltip(const CWidget& widget) const = 0;
    // The diplomacy view's country, and the province it acts on; nothing in
    // the other views.
    virtual void SetCountry(const CCountryTag&) {}
    virtual void SetSubject(CProvince*) {}
    virtual void Refresh() {}
};
