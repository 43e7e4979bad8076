// The battle panel ("combat"): one running land or naval battle as the
// player sees it from a unit that fights it: the battle's name, the
// terrain's art (land), both sides ("attacker", "defender": the commander,
// his country's shield, a morale bar, the strength by unit category of a
// land side or the ships of a fleet in "naval"), the mark that the player
// may not yet retreat, and the battle's sounds.
//
// The panel holds its battle by weak reference and shows nothing once the
// battle is gone; a side left without subunits asks the screen to clear
// the selection, which takes the panel away. The sound effects draw from
// the panel's own clock-seeded generator, never the synchronised one.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/random.h"

#include <memory>
#include <string>

class CCombat;
class CCombatSide;
class CFixedWindow;
class CGuiManager;
class IUnitPanelScreen;

// The sound of an effect draw e (1 to 14): archery for 1 to 3, swords for 4
// to 11, splashes for 12 to 14.
std::string CombatEffectSound(int32_t effect);

class CCombatView
{
public:
    CCombatView(const std::shared_ptr<CCombat>& combat, IUnitPanelScreen& screen, CGuiManager& gui);
    ~CCombatView();

    CCombatView(const CCombatView&) = delete;
    CCombatView& operator=(const CCombatView&) = delete;

    // The frame's work: the sides, the effects, the close request.
    void Update();
    void Refresh();
    // The scale of the morale bars: the largest morale level of the
    // battle's countries, at least 1.
    float GetMoraleScale() const;

    CFixedWindow* GetWindow() const { return m_window; }
    // The battle shown; null once it is gone.
    CCombat* GetCombat() const { return m_combat.lock().get(); }
    bool IsClosing() const { return m_close; }

private:
    void RefreshSide(const CCombat& combat, const CCombatSide& side, const char* name);

    IUnitPanelScreen& m_screen;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<CCombat> m_combat;
    bool m_naval = false;
    CRandom m_random;
    int32_t m_effectSound = -1;
    bool m_close = false;
};
