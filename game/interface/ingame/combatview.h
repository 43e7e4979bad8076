// The battle panel ("combat"): one running land or naval battle as the
// player sees it from a unit that fights it: the battle's name, the
// terrain's art (land), both sides ("attacker", "defender": the commander,
// his country's shield, a morale bar, the strength by unit category of a
// land side or the ships of a fleet in "naval"), the battle line of a land
// battle as two rows of 30 regiment counters a side, the combat modifiers
// of the day, the ships of both fleets listed one a row, the mark that the
// player may not yet retreat, and the battle's sounds. A click on a
// commander's portrait shows him in the dynastic view.
//
// The panel holds its battle by weak reference and shows nothing once the
// battle is gone; a side left without subunits asks the screen to clear
// the selection, which takes the panel away. The sound effects draw from
// the panel's own clock-seeded generator, never the synchronised one.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/platform/random.h"
#include "engine/script/id.h"

#include <array>
#include <memory>
#include <string>

class CCombat;
class CCharacter;
class CCombatSide;
class CFixedWindow;
class CGuiManager;
class CSubunit;
class CWidget;
class IUnitPanelScreen;

// The sound of an effect draw e (1 to 14): archery for 1 to 3, swords for 4
// to 11, splashes for 12 to 14.
std::string CombatEffectSound(int32_t effect);
// A regiment counter's alpha: 0.2 + 0.8 x the strength (thousandths).
float CounterAlpha(int32_t strength);
// The tooltip of a regiment or ship on the battle panel: its name, then its
// type and strength.
CTooltipText GetCombatSubunitTooltip(const CSubunit& subunit);

// A ship of a fleet in battle, one row of "left_side" or "right_side"
// ("ship_unit"); it finds its ship again by id.
class CShipEntry final : public CListEntry
{
public:
    CShipEntry(const CSubunit& ship, CGuiManager& gui);

    // The element is the row's "ship_name" or "navy_icon".
    bool OwnsElement(const CWidget& element) const;
    // Empty once the ship is gone.
    CTooltipText GetTooltip() const;
    const CId& GetShipId() const { return m_ship; }

private:
    CId m_ship;
    std::string m_name;
};

class CCombatView
{
public:
    CCombatView(const std::shared_ptr<CCombat>& combat, IUnitPanelScreen& screen, CGuiManager& gui);
    ~CCombatView();

    CCombatView(const CCombatView&) = delete;
    CCombatView& operator=(const CCombatView&) = delete;

    // The frame's work: the sides, the ship lists when a side's count
    // changed, the effects, the close request.
    void Update();
    void Refresh();
    // Both fleets' rows anew (naval battles).
    void RefreshShipLists();
    // The tooltip of an element of the panel; empty for any other.
    CTooltipText GetTooltip(const CWidget& element) const;
    // The side's best commander in the dynastic view.
    void OnAttackerPortrait();
    void OnDefenderPortrait();
    // The scale of the morale bars: the largest morale level of the
    // battle's countries, at least 1.
    float GetMoraleScale() const;

    CFixedWindow* GetWindow() const { return m_window; }
    // The battle shown; null once it is gone.
    CCombat* GetCombat() const { return m_combat.lock().get(); }
    bool IsClosing() const { return m_close; }

    // The regiment a counter ("front_" or "back_" and 0 to 29) of a side
    // showed at the last refresh; the null id for an empty place.
    const CId& GetCounterRegiment(bool attacker, bool back, int32_t place) const;

    static constexpr int32_t COUNTERS = 30;
    // The combat modifiers' windows in their order, and their frames.
    static constexpr std::array<const char*, 5> MODIFIERS = {"dice", "shock", "fire", "terrain", "crossing"};

private:
    // The counters of a land side and the five modifier windows.
    void SetUpSide(CFixedWindow* side, bool attacker);
    void RefreshSide(const CCombat& combat, const CCombatSide& side, const char* name);
    void RefreshCounters(const CCombatSide& side, CFixedWindow& window, bool attacker);
    void RefreshModifiers(const CCombatSide& side, CFixedWindow& window, const char* name);
    void ShowLeader(bool attacker) const;
    // The side's best commander when he is a real character; null else.
    const CCharacter* GetLeader(bool attacker) const;
    CFixedWindow* GetSide(bool attacker) const;

    IUnitPanelScreen& m_screen;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<CCombat> m_combat;
    bool m_naval = false;
    CRandom m_random;
    int32_t m_effectSound = -1;
    bool m_close = false;
    int32_t m_attackerShips = 0;
    int32_t m_defenderShips = 0;
    // The counters' regiments: side (attacker 0), row (front 0), place.
    std::array<std::array<std::array<CId, COUNTERS>, 2>, 2> m_counters{};
    CMemberCallback m_attackerPortrait;
    CMemberCallback m_defenderPortrait;
};
