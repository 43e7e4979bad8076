// The military view ("domestic_military", view 2): the player's armies or
// his navies in "unit_list" / "list", one CMilitaryUnitEntry
// ("military_unit_entry") a unit, sortable by name, size, location, morale
// and status; the support line against the force limit; one line of
// advice; and the army's and the navy's maintenance sliders with their
// costs. The levels change only when the view closes: one
// "change_maintenance" with both levels when a slider moved by more than
// 5 thousandths.
//
// Rows hold their unit by id: a unit gone, or a change of the unit count,
// rebuilds the rows on the next frame.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "game/interface/domestic/domesticview.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacterSelectionView;
class CCountry;
class CListBox;
class CMilitaryView;
class CScrollbar;
class CUnit;

// The status code of a unit: 3 combat, 4 siege, 2 moving, 5 retreating, 1
// standing, tested in that order.
int32_t GetUnitStatus(const CUnit& unit);
// The text of a status code; any code outside 1 to 5 is standing.
std::string GetUnitStatusText(int32_t status);
// Morale in percent of the maximum, never above 100.
int32_t MoralePercent(CFixedPoint morale, CFixedPoint maximum);
// A slider's percent as a maintenance level in thousandths.
int32_t SliderToLevel(float percent);
// Whether closing with the levels posts: either moved by more than 5
// thousandths.
bool MaintenanceChanged(int32_t land, int32_t naval, int32_t newLand, int32_t newNaval);
// The support line: COUNT (red above the support), SUPPORT and the units'
// kind.
std::string FormatSupportLine(CFixedPoint count, CFixedPoint support, bool army);

// What the military advice weighs.
struct SMilitaryFigures
{
    int32_t units = 0;
    int32_t withoutCommander = 0;
    // Own army strength in regiments and own ships (0 stands for none).
    float ownArmy = 0.0f;
    float ownShips = 0.0f;
    // The strongest neighbours' (0 for none).
    float neighbourArmy = 0.0f;
    float neighbourShips = 0.0f;
    int32_t landMaintenance = 1000;
    int32_t navalMaintenance = 1000;
    int32_t regiments = 0;
    int32_t ships = 0;
};
// The key of the advice and the FACTOR of a threat (0 otherwise).
const char* MilitaryHintKey(const SMilitaryFigures& figures, float& factor);

class CMilitaryUnitEntry final : public CListEntry
{
public:
    CMilitaryUnitEntry(CDomesticViewOwner& owner, CMilitaryView& view, CGraphicalObject* parent, const CUnit& unit);
    ~CMilitaryUnitEntry() override;

    CMilitaryUnitEntry(const CMilitaryUnitEntry&) = delete;
    CMilitaryUnitEntry& operator=(const CMilitaryUnitEntry&) = delete;

    // Name, size, location, morale, status and commander from the unit.
    void Refresh();
    // The unit now; null once it is gone.
    CUnit* FindUnit() const;
    const CId& GetUnitId() const { return m_unit; }
    bool OwnsElement(const CWidget& element) const;
    CTooltipText GetTooltip(const CWidget& element) const;
    bool IsSelectionOpen() const;
    // Whether the unit's commander may be changed now.
    static bool MayChangeCommander(const CUnit& unit, const CCountryTag& player);

    void OnNameClick();
    void OnLocationClick();
    void OnPortraitClick();
    void OnLeaderSelected(const CCharacter* character);

private:
    void SetLeader(const CCharacter* commander);

    CDomesticViewOwner& m_owner;
    CMilitaryView& m_view;
    CId m_unit;
    CMemberCallback m_nameCallback;
    CMemberCallback m_locationCallback;
    CMemberCallback m_portraitCallback;
    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<CCharacterSelectionView> m_selection;
    CId m_shownCommander;
    bool m_commanderShown = false;
};

class CMilitaryView final : public CDomesticView
{
public:
    enum ESortKey : int32_t
    {
        SORT_NONE = 0,
        SORT_NAME = 1,
        SORT_SIZE = 2,
        SORT_LOCATION = 3,
        SORT_MORALE = 4,
        SORT_STATUS = 5,
    };

    CMilitaryView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CMilitaryView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "MILITARY"; }

    void OnArmies();
    void OnNavies();
    // The same key again reverses the rows; another sorts by it.
    void SortBy(int32_t key);
    void RefreshHint();

    bool IsArmyMode() const { return m_armyMode; }
    int32_t GetSortKey() const { return m_sortKey; }
    const std::vector<std::unique_ptr<CMilitaryUnitEntry>>& GetRows() const { return m_rows; }
    CListBox* GetList() const;
    CScrollbar* GetSlider(bool army) const;

private:
    CFixedWindow* GetUnitListWindow() const;
    CFixedWindow* GetPanel(bool army) const;
    const CCountry* GetCountry() const;
    void RebuildRows();
    void FillList();
    void ClearRows();
    void RefreshRows();
    void RefreshSupportLine();
    void InitMaintenanceSliders();
    void UpdateMaintenanceCosts();
    void PostMaintenance();
    void SetModeFrames();
    // The maintenance panel the element belongs to: 1 army, 2 navy, 0 none.
    int32_t MaintenancePanelOf(const CWidget& element) const;
    CTooltipText GetMaintenanceTooltip(bool army) const;

    CMemberCallback m_armyCallback;
    CMemberCallback m_navyCallback;
    std::array<CMemberCallback, 5> m_sortCallbacks;
    bool m_armyMode = true;
    int32_t m_sortKey = SORT_NONE;
    std::vector<std::unique_ptr<CMilitaryUnitEntry>> m_rows;
    int32_t m_unitCount = -1;
    // At most one "change_maintenance" between a Show and the next.
    bool m_maintenancePosted = false;
};
