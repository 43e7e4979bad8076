// The dialogs that show a diplomatic action before the player sends it.
//
// CDiplomaticActionDialog is their base and the default dialog
// ("DefaultDiplomaticDialog"): the envoy's portrait ("CharacterFace") and
// name ("character_name"), the recipient's flag ("RightShield"), the
// action's title and request text, and the chance line ("chance_string"),
// one of six bands of the chance that the recipient accepts (a per cent) or
// that the action succeeds (thousandths). The dialog keeps a copy of the
// action; "AgreeButton" dates it today and posts a further copy in a
// diplomatic-action command, "DeclineButton" only closes. The default dialog
// closes by itself once its envoy is gone.
//
// The dialog tells its owner (the target that opened it) when it goes; an
// owner that goes first detaches it (Detach), after which the dialog calls
// nothing of it.
//
// CTributeDialog ("DemandTributeDialog") sets the sum of a tribute demanded
// or offered as a share ("tribute_slider", a per cent) of the payer's
// averaged income, at least 0.100; CBarbarianPayoffDialog sets the payoff as
// a share of the player's treasury and never lets a sum of nothing or less
// be agreed. CSupportRebelsDialog names the province, the effect and the
// time of the rebels' support and rates its success. CCancelTradeRouteDialog
// ("CancelTradeRouteDialog") lists the player's trade routes; a click on
// either province of a row chooses that route. Its rows keep the two
// provinces' ids and find the route again at each use: a route gone since
// is dropped from the list.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/provincelistitem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CCountry;
class CCountryTag;
class CListBox;
class CWidget;
class CDiplomaticAction;
class CDiplomaticActionTarget;
class CProvince;
class CTradeRoute;

// The text key of a chance: a per cent that the recipient accepts, and a
// fraction in thousandths that the action succeeds.
const char* GetAcceptanceChanceKey(int32_t percent);
const char* GetSuccessChanceKey(int32_t thousandths);
// The action's chance of success in thousandths: the intrigues against a
// province between 0.010 and 1.000, 0 for the others.
int32_t GetSuccessChance(const CDiplomaticAction& action);
// A share (a per cent) of the money in thousandths, through single
// precision, to the nearest thousandth.
int32_t GetShareOfMoney(CFixedPoint money, float percent);

class CDiplomaticActionDialog : public CPopupDialog
{
public:
    static constexpr const char* DEFAULT_TEMPLATE = "DefaultDiplomaticDialog";

    // The dialog on the template; neither title nor description.
    CDiplomaticActionDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                            const std::string& templateName, CDiplomaticActionTarget* owner);
    // The default dialog: the title, the request text and the chance that
    // the recipient accepts, for the actions that ask for an answer.
    CDiplomaticActionDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                            CDiplomaticActionTarget* owner);
    ~CDiplomaticActionDialog() override;

    // The frame's keep-open test, then the popup's own.
    bool Update() override;
    void Agree() override;
    void Decline() override;
    // Finished without a word to anyone.
    void Close();
    // The owner is going: forgotten, and the dialog finished.
    void Detach();
    // "CharacterFace": the envoy's information.
    virtual CTooltipText GetDialogTooltip(const CWidget& element) const;
    void OnPortraitClicked();

    // The description is the request text; the chance line empty, or the
    // band of the chance to accept or to succeed.
    void ShowRequestText();
    void ShowAcceptanceChance();
    void ShowSuccessChance();

    const CDiplomaticAction& GetAction() const { return *m_action; }
    CDiplomaticAction& GetAction() { return *m_action; }
    CDiplomaticActionTarget* GetActionOwner() const { return m_actionOwner; }
    IDiplomacyScreen& GetScreen() const { return m_screen; }
    // The "chance_string" element's text.
    std::string GetChanceText() const;

protected:
    // The per-frame test: false closes the dialog. The default dialog is
    // open while its envoy is.
    virtual bool KeepOpen();
    // Enables or disables the agree button, only when its state differs.
    void SetAgreeEnabled(bool enabled);
    void SetChanceText(const std::string& text);
    // Tells the owner once that the dialog is going.
    void LeaveOwner();
    // The portrait does nothing when clicked from here on.
    void DetachPortrait();

private:
    IDiplomacyScreen& m_screen;
    CDiplomaticActionTarget* m_actionOwner;
    std::unique_ptr<CDiplomaticAction> m_action;
    CMemberCallback m_portraitCallback;
    bool m_done = false;
};

class CTributeDialog final : public CDiplomaticActionDialog
{
public:
    static constexpr const char* TEMPLATE = "DemandTributeDialog";
    // The least tribute, in thousandths.
    static constexpr int32_t MINIMUM_TRIBUTE = 100;

    CTributeDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                   CDiplomaticActionTarget* owner);

    CFixedPoint GetAmount() const { return m_amount; }

protected:
    // The sum from the slider; the description follows it.
    bool KeepOpen() override;

private:
    CFixedPoint m_amount;
};

class CBarbarianPayoffDialog final : public CDiplomaticActionDialog
{
public:
    static constexpr const char* TEMPLATE = "DemandTributeDialog";

    CBarbarianPayoffDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                           CDiplomaticActionTarget* owner);

    CFixedPoint GetAmount() const { return m_amount; }

protected:
    bool KeepOpen() override;

private:
    CFixedPoint m_amount;
};

class CSupportRebelsDialog final : public CDiplomaticActionDialog
{
public:
    CSupportRebelsDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                         CProvince* province, CDiplomaticActionTarget* owner);
};

class CCancelTradeRouteDialog final : public CDiplomaticActionDialog
{
public:
    static constexpr const char* TEMPLATE = "CancelTradeRouteDialog";
    // Its own row: the economy view's "traderoute_entry" is a wider one,
    // and the one table of interface types holds a name once.
    static constexpr const char* ENTRY_TEMPLATE = "cancel_traderoute_entry";

    // One row: the route by its two provinces.
    struct SRouteRow
    {
        int32_t from = 0;
        int32_t to = 0;
        CListEntry* entry = nullptr;
    };

    CCancelTradeRouteDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                            CDiplomaticActionTarget* owner);
    ~CCancelTradeRouteDialog() override;

    // The click of a row's "province_from" or "province_to".
    void OnRouteClicked(CWidget* element);
    const std::vector<SRouteRow>& GetRows() const { return m_rows; }
    // The player's route between the two provinces; null when it is gone.
    static CTradeRoute* FindRoute(int32_t from, int32_t to);

protected:
    // "AgreeButton" while the chosen route exists and the action may go.
    bool KeepOpen() override;

private:
    void FillRoutes();
    // Drops the rows whose route is gone.
    void DropVanishedRoutes();
    void ShowRoute(const CTradeRoute* route);

    CMemberCallback m_routeCallback;
    std::vector<SRouteRow> m_rows;
};

// The dialogs of the actions that name a character besides the envoy: the
// three intrigues against one of the recipient's characters, the ransom and
// the release of a prisoner, the triumph of a victor and the free hands of
// a governor. The select button opens a character selection window of the
// dialog's kind; the choice goes into the action and the texts follow it;
// "AgreeButton" waits for a chosen character (the ransom also for a sum of
// at least 0.001; the release takes the template's state). These dialogs do
// not close by themselves.
class CCharacterTargetDialog : public CDiplomaticActionDialog
{
public:
    static constexpr const char* TEMPLATE = "AssassinationDiplomaticDialog";
    static constexpr const char* RANSOM_TEMPLATE = "RansomPrisonerDialog";

    // The dialog of the action's kind on its template.
    CCharacterTargetDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                           CDiplomaticActionTarget* owner);
    ~CCharacterTargetDialog() override;

    // The select button: a new selection window.
    void OpenCharacterSelection();
    // The window's choice; none is ignored.
    void OnCharacterSelected(const CCharacter* character);
    CTooltipText GetDialogTooltip(const CWidget& element) const override;

    bool HasSelectionWindow() const { return m_chooser != nullptr; }
    CFixedPoint GetRansom() const { return m_ransom; }
    // The character the action names: the target, prisoner, victor or
    // governor; null for none.
    const CCharacter* GetChosenCharacter() const;

protected:
    bool KeepOpen() override;

private:
    bool IsIntrigue() const;
    int32_t GetKeyword() const;
    const char* GetSelectButtonName() const;
    void ShowChosen(const CCharacter& character, const char* configKey);

    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<ICharacterChooser> m_chooser;
    CMemberCallback m_select;
    CFixedPoint m_ransom;
    CId m_envoy;
};

class CAssassinateDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};
class CReducePopularityDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};
class CReduceLoyaltyDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};
class CRansomDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};
class CReleaseDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};
class CHoldTriumphDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};
class CGiveFreeHandsDialog final : public CCharacterTargetDialog
{
public:
    using CCharacterTargetDialog::CCharacterTargetDialog;
};

class CTradeRouteOfferDialog final : public CDiplomaticActionDialog
{
public:
    static constexpr const char* TEMPLATE = "TradeRouteDialog";
    static constexpr const char* ENTRY_TEMPLATE = "trade_province_entry";
    enum EPage : int32_t
    {
        PAGE_PARTNER = 0,
        PAGE_OWN = 1,
        PAGE_CONFIRM = 2,
        PAGE_SENT = 3,
    };
    // The sort state after a sort by name or by goods.
    static constexpr int32_t SORTED_BY_NAME = 0;
    static constexpr int32_t SORTED_BY_GOODS = 4;

    CTradeRouteOfferDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                           CDiplomaticActionTarget* owner);
    ~CTradeRouteOfferDialog() override;

    // Both only close: nothing is sent but by "NextButton".
    void Agree() override;
    void Decline() override;
    CTooltipText GetDialogTooltip(const CWidget& element) const override;

    void OnNext();
    void OnBack();
    void OnProvinceClicked(CWidget* element);
    void OnSortByName();
    void OnSortByGoods();
    void SelectProvince(CProvince* province, bool advance);

    int32_t GetPage() const { return m_page; }
    CProvince* GetPartnerProvince() const { return m_partner; }
    CProvince* GetOwnProvince() const { return m_own; }
    const std::vector<CProvinceListItem>& GetItems() const { return m_items; }
    // The proposal sent: the dialog's own copy, not the base's.
    const CDiplomaticAction& GetOffer() const { return *m_offer; }
    CListBox* GetProvinceList() const;

protected:
    // The buttons' states; the dialog stays open.
    bool KeepOpen() override;

private:
    void FillProvinces(const CCountryTag& tag);
    void RefreshProvinceList();
    void ShowDescription();
    void Dismiss();
    void Unwire();

    std::unique_ptr<CDiplomaticAction> m_offer;
    CProvince* m_partner = nullptr;
    CProvince* m_own = nullptr;
    std::vector<CProvinceListItem> m_items;
    int32_t m_sortState = -1;
    int32_t m_page = PAGE_PARTNER;
    CMemberCallback m_next;
    CMemberCallback m_back;
    CMemberCallback m_province;
    CMemberCallback m_sortName;
    CMemberCallback m_sortGoods;
};

// The dialog of the action for the factory of the target: null for an
// action that opens none here.
std::unique_ptr<CDiplomaticActionDialog> MakeDiplomaticActionDialog(IDiplomacyScreen& screen,
                                                                    const CDiplomaticAction& action,
                                                                    const CCharacter& envoy,
                                                                    CDiplomaticActionTarget& owner);
