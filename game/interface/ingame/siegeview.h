// The siege panel ("siege"): a siege in progress as the player sees it from
// a besieging unit: the two sides' shields, the besiegers' strength by unit
// category, attrition and morale, the walls and garrison, breach and
// assault, a picture of the town by the siege's progress, and the battle
// sounds. "assault_button" orders the assault ("assault").
//
// The panel holds its siege by weak reference: once the siege has ended, or
// the province holds another one (even at the same address), Update answers
// false and the unit panel deletes the panel. The sound effects draw from
// the panel's own clock-seeded generator, never the synchronised one.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/platform/random.h"
#include "game/country/countrytag.h"

#include <memory>

class CFixedWindow;
class CGuiManager;
class CSiegeCombat;
class IUnitPanelScreen;

// Whether the player may order the assault: none under way, foot soldiers
// (militia, heavy infantry, archers) of at least 0.010 strength, a province
// the player does not control, and the player leading the besiegers with
// their morale at 0.5 or more.
bool CanOrderAssault(const CSiegeCombat& siege, const CCountryTag& player);
// The "siege_town" picture: the siege's result + 1, at most 8.
int32_t SiegeTownFrame(int32_t result);

class CSiegeView
{
public:
    CSiegeView(const std::shared_ptr<CSiegeCombat>& siege, IUnitPanelScreen& screen, CGuiManager& gui);
    ~CSiegeView();

    CSiegeView(const CSiegeView&) = delete;
    CSiegeView& operator=(const CSiegeView&) = delete;

    // The frame's work; false when the panel must go (the siege ended or
    // changed, the besiegers left, or the player closed it).
    bool Update();
    void Refresh();
    // The scale of the morale bars: the largest land morale of the
    // controller and the besieging countries.
    float GetMaxMorale() const;

    void OnAssault();
    void OnClose();

    CFixedWindow* GetWindow() const { return m_window; }
    // The siege shown; null once it has ended.
    CSiegeCombat* GetSiege() const { return m_siege.lock().get(); }

private:
    void StartBackgroundSound();
    void PlayEffects(const CSiegeCombat& siege);

    IUnitPanelScreen& m_screen;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<CSiegeCombat> m_siege;
    int32_t m_location = 0;
    bool m_closeRequested = false;
    CMemberCallback m_assaultCallback;
    CMemberCallback m_closeCallback;
    int32_t m_effectSound = -1;
    CRandom m_random;
};
