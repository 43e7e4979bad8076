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
// The row is a least form (the window "unitpanel" with the unit's name in
// "name"); the single unit view, the battle and siege panels and the
// reorganisation window come with the unit views: until then the panel
// keeps what they would show, and says once in the log that it passes over
// each.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/point.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCombat;
class CFixedWindow;
class CGuiManager;
class CUnit;

class CUnitPanelEntry
{
public:
    // The row of the unit, built from "unitpanel"; without that template it
    // has no window.
    CUnitPanelEntry(CUnit& unit, CGuiManager& gui);
    ~CUnitPanelEntry();

    CUnitPanelEntry(const CUnitPanelEntry&) = delete;
    CUnitPanelEntry& operator=(const CUnitPanelEntry&) = delete;

    CUnit& GetUnit() const { return m_unit; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The row shows the unit's state now.
    void Refresh();

private:
    CUnit& m_unit;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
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

    // Makes "multi_unitpanel" (hidden) and finds the main window's
    // "chat_list" with its home position; `viewIndex` is the screen's
    // current domestic view index.
    void Build(CFixedWindow* mainWindow, int32_t* viewIndex);
    // Closes the rows and the window.
    void Destroy();

    void Add(CUnit& unit);
    // Every row of the unit goes.
    void Remove(const CUnit& unit);
    // Every row goes at once (a new selection).
    void Clear();
    // The rows' places: the k-th row at "unitlist_start" + k x
    // "unitlist_offset".
    void Layout();
    // The battle and the siege shown from the rows' units.
    void RefreshCombatPanels();

    size_t GetCount() const { return m_entries.size(); }
    const std::vector<std::unique_ptr<CUnitPanelEntry>>& GetEntries() const { return m_entries; }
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
    void SetDescription(const CUnit& kindOf);
    void ReportSkipped(const std::string& what);

    CGuiManager& m_gui;
    std::vector<std::unique_ptr<CUnitPanelEntry>> m_entries;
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
