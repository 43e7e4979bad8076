// The unit panel of the in-game screen: one row for every unit in the
// player's selection, in the order they joined. From two rows on the rows
// stand in the window "multi_unitpanel", whose text box "desc" reads the
// count, a space and the text of "ARMIES" or "NAVIES"; one unit alone is
// the single unit view's. The rows start at the position type
// "unitlist_start" and step by "unitlist_offset". While the panel holds a
// unit, the main window's "chat_list" stands at x 350, and returns home when
// the panel empties.
//
// The panel follows the units' battles and sieges: the first active battle
// of its units is the one a battle panel shows, else the first active
// siege (a battle always wins over a siege).
//
// Each row is a CUnitView on "unitpanel": the unit's type, name (the
// player may rename it), commander with portrait, size, attrition, morale
// and place, the armies a fleet carries, and the buttons that split off a
// new unit, disband it (CDisbandConfirmDialog asks first), change its
// commander and drop it from the selection. Two selected units may be
// reorganised in the reorganisation window (CReorgView, reorgview.h).
// Nothing here changes the game: every action is a command posted through
// the screen, or a change of the selection, queued to the next frame.
//
// Units are held by id and found again before each use: a unit destroyed
// while its row, its disband dialog or the reorganisation window is open is
// shown as nothing and gets no command.
//
// A battle of a selected unit shows in the battle panel (CCombatView,
// combatview.h), else a siege in the siege panel (CSiegeView, siegeview.h).
// One unit selected alone, while no battle or siege panel is open, shows in
// detail in the single unit panel (CSingleUnitView, singleunitview.h).
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/point.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CButton;
class CCharacter;
class CCharacterSelectionView;
class CCombat;
class CCombatView;
class CCommand;
class CDate;
class CFixedWindow;
class CGuiManager;
class CIdler;
class CReorgView;
class CSiegeView;
class CSingleUnitView;
class CUnit;
class CWidget;

// What the unit panel asks of the screen that shows it.
class IUnitPanelScreen
{
public:
    virtual ~IUnitPanelScreen() = default;

    // The screen's interface: its popups, its GUI, the player's tag.
    virtual CIdler& GetUnitIdler() = 0;
    // Posts on the screen's session; without one the command is dropped.
    virtual void PostUnitCommand(std::unique_ptr<CCommand> command) = 0;
    virtual int32_t GetSelectedUnitCount() const = 0;
    virtual bool IsUnitSelected(const CUnit& unit) const = 0;
    virtual bool IsArmySelected() const = 0;
    virtual void AddUnitToSelection(CUnit& unit) = 0;
    virtual void DeselectUnit(CUnit& unit) = 0;
    virtual void DeselectAll() = 0;
    virtual void CenterOnUnitProvince(int32_t province) = 0;
    virtual void ShowUnitCharacter(const CCharacter& character) = 0;
    // The selected units fill up: "reinforce" for the selection, with the
    // navy's or the army's sound.
    virtual void ReinforceSelection() = 0;
    // The screen is leaving: no command goes out any more.
    virtual bool IsLeavingScreen() const = 0;
};

// Whether the unit's commander may be changed now (the eight rules: not
// retreating, not fighting, an army or in a land province, the place's
// controller not at war with the player, not embarked, not attached to a
// region, the place owned, and a commander loyal and past his minimum term).
bool CanChangeCommander(const CUnit& unit, const CCountryTag& player, const CDate& today);
// The first day the unit's commander may be dismissed: his job's start and
// the minimum term of months in the defines.
CDate GetCommanderTermEnd(const CCharacter& commander);
// The "unit_morale" frame: the morale in percent of the owner's maximum
// (the maximum rising to a morale above it).
int32_t UnitMoraleFrame(const CUnit& unit);

class CUnitView
{
public:
    // The row of the unit, built from "unitpanel"; without that template it
    // has no window.
    CUnitView(CUnit& unit, IUnitPanelScreen& screen);
    // Commits a new name ("rename_unit") while the unit is still there and
    // the screen is not leaving.
    virtual ~CUnitView();

    CUnitView(const CUnitView&) = delete;
    CUnitView& operator=(const CUnitView&) = delete;

    // Called by the commander selection with the chosen character, or none.
    virtual void OnCommanderChosen(const CCharacter* character);

    // The unit, found again by its id; null once it is gone.
    CUnit* GetUnit() const;
    const CId& GetUnitId() const { return m_unit; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The row shows the unit's state now; a split-off unit that now exists
    // joins the selection and the reorganisation window opens.
    void Refresh();
    CTooltipText GetTooltip(const CWidget& element) const;
    bool IsCommanderSelectionOpen() const;
    // Who may lead the unit: the allow text of the general's (a fleet: the
    // admiral's) title for the player's country and the commander, or the
    // ruler while the unit has none.
    std::string GetLeaderAllowText(const CUnit& unit) const;
    const CId& GetPendingUnit() const { return m_pendingUnit; }
    // The unit is leaving the game: the row lets it go and commits nothing.
    void ForgetUnit() { m_unit = CId(); }

    void OnNewUnitButton();
    void OnDisbandButton();
    void OnRemoveFromSelection();
    void OnLeaderButton();
    void OnPortraitButton();
    void OnUnitTypeButton();
    void OnEmbarkedButton();
    void OnNameEntered();
    void OnReinforceButton();

    // Asked when a split-off unit has joined the selection.
    std::function<void()> onSplitOff;

private:
    void UpdatePortrait(const CUnit& unit);
    void Bind(CFixedWindow* window, const char* name, CMemberCallback& callback, void (CUnitView::*handler)());

    CFixedWindow* m_window = nullptr;
    CId m_unit;
    CId m_pendingUnit;
    IUnitPanelScreen& m_screen;
    CId m_portrayed;
    bool m_hasPortrait = false;
    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<CCharacterSelectionView> m_commanderSelection;
    CMemberCallback m_disbandCallback;
    CMemberCallback m_newUnitCallback;
    CMemberCallback m_removeCallback;
    CMemberCallback m_leaderCallback;
    CMemberCallback m_embarkedCallback;
    CMemberCallback m_typeCallback;
    CMemberCallback m_portraitCallback;
    CMemberCallback m_reinforceCallback;
    // The buttons of the window and the callbacks bound to them.
    std::vector<std::pair<CButton*, CMemberCallback*>> m_bound;
    CEditCallback m_nameCallback;
};

// The yes and no of disbanding a unit ("DefaultConfirm"): "disband_unit"
// goes out on yes while the unit is still there; the dialog closes by
// itself once the unit is gone.
class CDisbandConfirmDialog final : public CPopupDialog
{
public:
    CDisbandConfirmDialog(CPopupOwner& owner, IUnitPanelScreen& screen, const CUnit& unit);

    void Agree() override;
    bool IsStillValid() const override;

    // "COST" of the description: the disband cost in whole units, one
    // decimal.
    static std::string CostText(CFixedPoint cost);

private:
    IUnitPanelScreen& m_screen;
    CId m_unit;
};

class CUnitPanel
{
public:
    // The domestic view indices that the panel's rows change: the diplomacy
    // view gives way to the dynastic view.
    static constexpr int32_t VIEW_DIPLOMACY = 4;
    static constexpr int32_t VIEW_DYNASTIC = 6;
    // Where "chat_list" stands while the panel shows units.
    static constexpr int32_t CHAT_LIST_X = 350;

    explicit CUnitPanel(CGuiManager& gui);
    ~CUnitPanel();

    CUnitPanel(const CUnitPanel&) = delete;
    CUnitPanel& operator=(const CUnitPanel&) = delete;

    // Makes "multi_unitpanel" (hidden) and the reorganisation window, and
    // finds the main window's "chat_list" with its home position;
    // `viewIndex` is the screen's current domestic view index. The screen
    // is the rows' way to the game; without one no rows are made.
    void Build(CFixedWindow* mainWindow, int32_t* viewIndex, IUnitPanelScreen* screen = nullptr);
    // Closes the rows and the window.
    void Destroy();

    void Add(CUnit& unit);
    // Every row of the unit goes.
    void Remove(const CUnit& unit);
    // The same for a unit leaving the game: its rows commit nothing.
    void Forget(const CUnit& unit);
    // Every row goes at once (a new selection).
    void Clear();
    // The rows' places: the k-th row at "unitlist_start" + k x
    // "unitlist_offset".
    void Layout();
    // The battle and the siege shown from the rows' units.
    void RefreshCombatPanels();
    // The frame's work: rows of units that are gone leave, the others
    // refresh; the reorganisation window is checked.
    void Update();
    // Opens the reorganisation window on the first (left) and the second
    // (right) unit when exactly two are selected.
    void OpenReorgWindow();
    void CloseReorgWindow();
    CReorgView* GetReorgView() const { return m_reorg.get(); }
    // The siege panel; null while none is shown.
    CSiegeView* GetSiegeView() const { return m_siegeView.get(); }
    // The battle panel; null while none is shown.
    CCombatView* GetCombatView() const { return m_combatView.get(); }
    CSingleUnitView* GetSingleUnitView() const { return m_single.get(); }
    // The tooltip of an element of a row, of the battle panel or of the
    // single unit panel; empty for others.
    CTooltipText GetTooltip(const CWidget& element) const;

    size_t GetCount() const { return m_entries.size(); }
    const std::vector<std::unique_ptr<CUnitView>>& GetEntries() const { return m_entries; }
    CFixedWindow* GetMultiPanel() const { return m_multiPanel; }
    bool IsMultiPanelShown() const;
    // The text of "desc"; empty while the panel has never shown two units.
    const std::string& GetDescription() const { return m_description; }
    // The unit the single unit view shows; null while it is hidden.
    CUnit* GetSingleUnit() const { return m_singleUnit; }
    // The battle and siege the panels show; null for none.
    const CCombat* GetShownBattle() const { return m_battle; }
    const CCombat* GetShownSiege() const { return m_siege; }
    // Called when a battle or siege panel opens: the screen closes the
    // province panels, hides a shown domestic view, the build views and the
    // menu.
    std::function<void()> onCombatPanelOpened;

private:
    void AfterChange(const CUnit* kindOf);
    // The places, the multi-unit window and the chat after rows left.
    void AfterRemoval();
    // The single unit panel shows the one unit selected alone while no
    // battle or siege panel is open.
    void SyncSingleUnitView();
    // The battle and siege panels follow the battle and siege shown: made
    // for a new one, gone with none.
    void SyncCombatViews();
    void SetDescription(const CUnit& kindOf);
    void ReportSkipped(const std::string& what);

    CGuiManager& m_gui;
    IUnitPanelScreen* m_screen = nullptr;
    std::vector<std::unique_ptr<CUnitView>> m_entries;
    std::unique_ptr<CReorgView> m_reorg;
    std::unique_ptr<CSiegeView> m_siegeView;
    std::unique_ptr<CCombatView> m_combatView;
    std::unique_ptr<CSingleUnitView> m_single;
    CFixedWindow* m_multiPanel = nullptr;
    CFixedWindow* m_mainWindow = nullptr;
    CPoint m_chatHome;
    bool m_hasChatHome = false;
    int32_t* m_viewIndex = nullptr;
    std::string m_description;
    CUnit* m_singleUnit = nullptr;
    const CCombat* m_battle = nullptr;
    const CCombat* m_siege = nullptr;
    std::set<std::string> m_skipped;
};
