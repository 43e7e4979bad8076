// The panel of a province with an owner ("province"), the player's own and
// other countries' alike: on top of the province panel the owner (name,
// form of government, reputation, its diplomatic ties in "info_list"), the
// diplomatic actions the player may take toward it ("action_list", beside
// the panel while the town's window is closed), the economy
// (manpower, population growth, revolt risk, tax, research), the
// population and the mercenaries, the governor with the button that
// appoints one ("governor"), his dynasty ("portrait_dynastic_button") and
// whether his title is about to be withdrawn ("timeleft_icon"), and the
// province's trade routes
// ("traderoutes_box": one row a route or free slot). A click on a route
// asks whether to cancel it; a click on a free slot opens the trade-route
// dialog, and the chosen partner gets a "create_traderoute" for the player's
// own province, or, for another country's, a trade-route proposal to its
// owner carried by the envoy of the panel's diplomatic action view.
//
// Characters the panel shows (the governor) are looked up by id each time,
// so one gone since is none.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/panels/provinceview.h"
#include "game/interface/panels/traderoutedialog.h"

#include <memory>

class CCharacter;
class CCharacterSelectionView;
class CDiplomaticActionEntry;
class CColonizedProvinceView;
class CTradeRoute;

// A row of "traderoutes_box" ("pv_traderoute_entry"): a route to the
// partner province, or a free slot (partner 0).
class CProvinceTradeRouteEntry final : public CListEntry, public CTradeRouteTargetCallback
{
public:
    CProvinceTradeRouteEntry(CColonizedProvinceView& panel, CListBox& box, int32_t partner);
    ~CProvinceTradeRouteEntry() override;

    // The partner's route that ends in the panel's province; null for a
    // free slot or none.
    CTradeRoute* FindRoute() const;
    // The route when it has a way and the two ends' goods differ.
    CTradeRoute* FindActiveRoute() const;
    void OnClick();
    void OnTargetSelected(CProvince& province) override;
    // "not_done" while the route is not set up yet.
    void UpdateProgressIcon();
    CTooltipText GetTooltip() const;
    CTradeRouteDialog* GetDialog() const { return m_dialog.get(); }
    // False when a click does nothing: another country's route, or a free
    // slot with no partner to offer (for another country's province: no
    // envoy, or the proposal is not possible).
    bool IsEnabled() const { return m_enabled; }
    int32_t GetPartner() const { return m_partner; }

private:
    CColonizedProvinceView* m_panel;
    int32_t m_partner;
    bool m_enabled = false;
    CMemberCallback m_clickHandler;
    std::unique_ptr<CTradeRouteDialog> m_dialog;
};

class CColonizedProvinceView final : public CProvinceView
{
public:
    static constexpr const char* TEMPLATE = "province";

    explicit CColonizedProvinceView(CProvincePanelScreen& screen);
    ~CColonizedProvinceView() override;

    void Show() override;
    void Hide() override;
    void SetProvince(CProvince* province) override;
    void Update(float time, bool force) override;
    CTooltipText GetTooltip(const CWidget& element) override;
    void ViewCity() override;

    void OnGovernorClicked();
    void OnCharacterSelected(const CCharacter* character);
    // "portrait_dynastic_button": the dynastic view on the governor.
    void OnDynasticPortraitClicked();
    // The dismissal rule of the governor's title holds for him, a man the
    // player's country employs: "timeleft_icon" shows.
    bool IsGovernorTitleDue() const;
    // The governor shown, looked up again by id; null when none or gone.
    const CCharacter* GetGovernor() const;
    // The row of "action_list" that holds the element; null when none does.
    const CDiplomaticActionEntry* FindActionRow(const CWidget& element) const;
    CCharacterSelectionView* GetSelectionWindow() const { return m_selection.get(); }
    // The actions toward the province's owner, with their envoy.
    CDiplomaticActionTarget& GetActionView() { return m_actionView; }
    // The envoy of the action view, chosen again when he may not go; null
    // when the player has none.
    const CCharacter* CheckEnvoy();

    // The texts of the panel's figures.
    static std::string ManpowerText(CFixedPoint manpower);
    static std::string RevoltRiskText(CFixedPoint risk);
    // "Z" of "X" % of "Y" for a population class; -0.1 % without people.
    static std::string PopulationShareText(const char* key, CFixedPoint part, CFixedPoint total);
    // The first day the governor's job may end: its start and the months
    // of character define 22.
    static CDate GetDismissalDate(const CDate& jobStart);
    // The governor button: off in the capital's region, for a province the
    // player does not own and control, and before the dismissal date.
    bool IsGovernorButtonEnabled() const;

private:
    void FillInfoList();
    void FillTradeRoutes(bool sameProvince);
    void UpdateGovernorButton();
    // The dynasty button and "timeleft_icon" for the governor shown.
    void UpdateGovernorMarks();
    // The actions toward the owner, while there are any and the town's
    // window is closed.
    void ShowActionList();

    int32_t m_freeRoutes = 0;
    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<CCharacterSelectionView> m_selection;
    CDiplomaticActionTarget m_actionView;
    CMemberCallback m_governorHandler;
    CMemberCallback m_dynastyHandler;
    CId m_governor;
    // The height "action_list" has in the template: the most it takes.
    int32_t m_actionListHeight = -1;
};
