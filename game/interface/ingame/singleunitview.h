// The single unit panel ("single_unitpanel"): the one selected unit in
// detail, one row a regiment or ship ("subunitlist", rows of
// "subunit_entry"), a fleet's load capacity, the steps to the owner's next
// and previous unit, and for an army the buttons that consolidate it and
// attach it to or detach it from the region it stands in.
//
// The panel holds its unit and the rows their subunits by id, found again
// before each use; a change of the subunit count rebuilds the rows.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <string>

class CFixedWindow;
class CSubunit;
class CUnit;
class CWidget;
class IUnitPanelScreen;

// A subunit's name as its row shows it: one longer than 24 characters is
// cut to its first 20 and "...".
std::string SubunitRowName(const std::string& name);
// Whether the army may be attached to the region it stands in: a region
// there, not attached yet, no general of its own, not the region of its
// owner's capital, and a province of the player.
bool CanAttachToRegion(const CUnit& unit, const CCountryTag& player);

class CSubunitEntry final : public CListEntry
{
public:
    CSubunitEntry(CGuiManager& gui, const CSubunit& subunit);

    void Show() override;
    // The row shows its subunit now; nothing while it is hidden.
    void Refresh();
    const CId& GetSubunitId() const { return m_subunit; }

private:
    void ShowMarks(const CSubunit& subunit);

    CId m_subunit;
};

class CSingleUnitView
{
public:
    CSingleUnitView(IUnitPanelScreen& screen, CGuiManager& gui);
    ~CSingleUnitView();

    CSingleUnitView(const CSingleUnitView&) = delete;
    CSingleUnitView& operator=(const CSingleUnitView&) = delete;

    void SetUnit(const CUnit& unit);
    // Fills the list anew and shows the panel.
    void Rebuild();
    // The frame's work while one unit is selected.
    void Refresh();
    void Hide();
    bool IsShown() const;
    CTooltipText GetTooltip(const CWidget& element) const;

    void OnNextUnit() { StepUnit(1); }
    void OnPreviousUnit() { StepUnit(-1); }
    void OnConsolidate();
    void OnAttachToRegion();
    void OnDetachFromRegion();

    CFixedWindow* GetWindow() const { return m_window; }
    CUnit* GetUnit() const;

private:
    void StepUnit(int32_t step);
    void Bind(const char* name, CMemberCallback& callback, void (CSingleUnitView::*handler)());

    IUnitPanelScreen& m_screen;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    CId m_unit;
    CMemberCallback m_nextCallback;
    CMemberCallback m_previousCallback;
    CMemberCallback m_consolidateCallback;
    CMemberCallback m_attachCallback;
    CMemberCallback m_detachCallback;
};
