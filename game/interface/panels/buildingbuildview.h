// The buildings panel ("build_buildings_view"): the building types the shown
// province's trade goods allow, each a row with its cost, time and status
// ("building_list"), the details of the selected type, the building under
// construction ("current_construction") and "build_button", which asks for
// confirmation before it posts "constructbuilding".
//
// CBuildConfirmDialog is that confirmation ("DefaultConfirm"); the panel
// opens it, and so may any screen that can post commands (it then has no
// panel behind it).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "game/interface/panels/buildview.h"

#include <functional>

class CBuilding;
class CConstruction;
class CPopupOwner;

class CBuildingBuildView final : public CBuildView
{
public:
    CBuildingBuildView(CBuildPanelScreen& screen, CProvince* start);
    ~CBuildingBuildView() override;

    void SetProvince(CProvince* province) override;
    // A construction started or ended: rebuilt; the rows and the build
    // button refreshed.
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) override;

    // The details area shows the type.
    void SelectBuilding(const CBuilding& type);
    const CBuilding* GetSelectedBuilding() const { return m_selected; }
    // The first building construction of the shown province; null for none.
    const CConstruction* GetCurrentConstruction() const;

    // "fort3" below fort level 2, "fort2" below fort level 1.
    bool IsFortLevelMissing(const CBuilding& type) const;
    // Not for a missing fort level; else the country's own rules.
    bool CanBuildHere(const CBuilding& type) const;
    // Why the type can or cannot be built: for a row (row set) or for the
    // build button.
    CTooltipText GetAvailabilityTooltip(const CBuilding& type, bool row) const;
    // The names of the goods the type is limited to, joined as the
    // "REQUIRES_GOODS" text shows them.
    static std::string JoinGoodsNames(const std::vector<std::string>& names);
    // The names, joined by commas, of the buildings of the list that stand
    // in the province (standing set) or that it lacks.
    static std::string BuildingNames(const CList<const CBuilding*>& buildings, const CProvince& province,
                                     bool standing);

    // The build button and a double click: the confirmation opens when the
    // type is affordable, can be built here, nothing is under way and no
    // confirmation of the panel is open.
    void OnBuild();
    bool IsDialogOpen() const { return m_dialogOpen; }
    void ClearDialogFlag() { m_dialogOpen = false; }

private:
    const CBuilding* m_selected = nullptr;
    // The construction the list was built with, compared by identity only.
    const CConstruction* m_current = nullptr;
    bool m_dialogOpen = false;
    CMemberCallback m_buildHandler;
};

// A building type of the buildings panel ("build_building_entry"): a click
// on its banner selects it, a double click asks the panel to build it.
class CBuildBuildingEntry final : public CListEntry
{
public:
    // Image numbers of "icon_building_status".
    enum EStatus : int32_t
    {
        STATUS_CAN_BUILD = 1,
        STATUS_BUILT = 2,
        STATUS_UNAVAILABLE = 3,
        STATUS_BEING_BUILT = 4,
    };

    CBuildBuildingEntry(CBuildingBuildView& panel, const CBuilding& type, CFixedPoint cost, const std::string& time);
    ~CBuildBuildingEntry() override;

    void Select() override;
    void OnDoubleClick();
    void Refresh();
    CTooltipText GetTooltip(const CWidget&) const { return m_panel.GetAvailabilityTooltip(m_type, true); }

    const CBuilding& GetType() const { return m_type; }
    int32_t GetStatus() const { return m_status; }
    CButton* GetBanner() const;

private:
    CBuildingBuildView& m_panel;
    const CBuilding& m_type;
    CFixedPoint m_cost;
    std::string m_time;
    int32_t m_status = STATUS_UNAVAILABLE;
    CMemberCallback m_selectHandler;
    CMemberCallback m_buildHandler;
};

// Asks whether to build the type in the province; agreeing posts one
// "constructbuilding". The province is kept by id: a dialog whose province
// or type is gone is no longer valid and closes.
class CBuildConfirmDialog final : public CPopupDialog
{
public:
    using CCommandPoster = std::function<void(std::unique_ptr<CCommand>)>;

    // The panel, when there is one, hears when the dialog is answered.
    CBuildConfirmDialog(CPopupOwner& owner, CCommandPoster post, const CBuilding& type, const CProvince& province,
                        CBuildingBuildView* panel);
    ~CBuildConfirmDialog() override;

    void Agree() override;
    void Decline() override;
    bool IsStillValid() const override;

    // The texts of the dialog for the player's country.
    static std::string TitleText();
    static std::string DescriptionText(const CBuilding& type, const CProvince& province, const CCountry* country);

private:
    void Release();

    CCommandPoster m_post;
    const CBuilding* m_type;
    int32_t m_province;
    CBuildingBuildView* m_panel;
};
