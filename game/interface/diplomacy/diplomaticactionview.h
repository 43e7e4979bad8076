// The diplomatic actions the player's country may take toward a nation, with
// the envoy who would carry them.
//
// CDiplomaticActionTarget is what the action view and the foreign province
// panel share: the target nation and province, the envoy, the list of
// actions and the one dialog open for it. The target is the owner of the
// province handed in, or the barbarians ("BAR") while they control or
// besiege a province of the acting country. The envoy is the acting
// country's man of the greatest charisma who may go as envoy
// (CanActAsEnvoy; the first met wins a tie), chosen again whenever the one
// chosen may no longer go; the null character stands for none.
//
// The list filler keeps the rows while the actions stay the same (kind,
// recipient, actor, value and target province, pairwise in order); any
// difference rebuilds the list, the scroll bar put back where it was.
//
// The dialog factory (OpenDialog) makes the action's dialog, hands it to the
// screen's popups and remembers it; the dialog tells its owner when it goes.
// An owner that goes first detaches its open dialog and finishes it, so no
// dialog ever calls back into a gone owner.
//
// CDiplomaticActionView is the window "select_diplomatic_action" the
// diplomacy view opens on a nation: its name, its actions (rows
// "diplomatic_action_entry") and the envoy ("character_selection").
//
// CDiplomaticActionEntry is one row: the action's button ("action_button",
// enabled while the action may be sent, the actor has no diplomat waiting
// toward the recipient and there is an envoy) and, for a republic, the
// senate's vote ("senate_approval": frame 2 below country define 24, frame 3
// below define 25, else 1; frame 4 for the other governments).
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"
#include "game/interface/diplomacy/senatevote.h"

#include <memory>
#include <string>

class CCharacter;
class CDiplomaticAction;
class CDiplomaticActionDialog;
class CFixedWindow;
class CListBox;
class CProvince;
class CWidget;
class ICharacterChooser;
class IDiplomacyScreen;

// The charisma an envoy is chosen by: the attribute plus the modifier's
// whole part, at least 0.
int32_t GetEnvoyCharisma(const CCharacter& character);

class CDiplomaticActionTarget
{
public:
    static constexpr const char* BARBARIANS = "BAR";

    // The screen may be null: no dialog opens and no row is built then.
    // The actor is the country that acts (the player's).
    CDiplomaticActionTarget(IDiplomacyScreen* screen, const CCountryTag& actor, CProvince* province);
    // Detaches the open dialog and finishes it.
    virtual ~CDiplomaticActionTarget();

    CDiplomaticActionTarget(const CDiplomaticActionTarget&) = delete;
    CDiplomaticActionTarget& operator=(const CDiplomaticActionTarget&) = delete;

    // A new actor forgets the envoy of the old one.
    void SetActor(const CCountryTag& actor);
    // The target toward the province; a null province, one without an
    // owner or one of "XXX" changes nothing.
    virtual void SetTarget(CProvince* province);
    // The name the target's windows are known by.
    virtual std::string GetName() const { return "province_view"; }
    // The open dialog finished and forgotten.
    virtual void CloseDialog();
    // The action's dialog; "requestpeace" opens the peace negotiation.
    virtual void OpenDialog(const CDiplomaticAction& action);
    // Forgets the open dialog without finishing it, then CloseDialog.
    void CloseLeavingDialog();
    // A dialog for the target is made: an earlier one is finished, and the
    // new one is the open dialog.
    void OnDialogOpened(CDiplomaticActionDialog& dialog);
    // The dialog is going.
    void OnDialogClosed(const CDiplomaticActionDialog* dialog);
    // The man of the greatest charisma who may go.
    void ChooseEnvoy();
    // The envoy: the null character when there is none.
    const CCharacter& GetEnvoy() const;
    void SetEnvoy(const CCharacter& character);
    // Whether the chosen envoy is a living character who may go.
    bool HasValidEnvoy() const;
    // The rows of the available actions under the template.
    void FillActionList(CListBox* list, const std::string& entryTemplate);
    // Every frame: a barbarian target whose horde is gone closes the
    // target; the day after the last diplomat the rows refresh; another
    // envoy when the chosen one may no longer go.
    virtual void Update(CListBox* list);
    // The open dialog's tooltip of the element.
    virtual CTooltipText GetTooltip(const CWidget& element) const;
    // The dynastic view of the envoy.
    void OnEnvoyPortraitClicked();

    const CCountryTag& GetTarget() const { return m_target; }
    const CCountryTag& GetActor() const { return m_actor; }
    CProvince* GetProvince() const { return m_province; }
    CDiplomaticActionDialog* GetOpenDialog() const { return m_dialog; }
    IDiplomacyScreen* GetScreen() const { return m_screen; }

    // The target toward a province: its owner, or the barbarians while
    // they control or besiege a province of the actor.
    static CCountryTag TargetFor(const CProvince& province, const CCountryTag& actor);

private:
    IDiplomacyScreen* m_screen;
    CCountryTag m_actor;
    CCountryTag m_target;
    CProvince* m_province = nullptr;
    CIdRef m_envoy;
    CDiplomaticActionDialog* m_dialog = nullptr;
};

class CDiplomaticActionEntry final : public CListEntry
{
public:
    CDiplomaticActionEntry(CGuiManager& manager, CGraphicalObject* parent, const std::string& templateName,
                           const CDiplomaticAction& action, CDiplomaticActionTarget& owner);
    ~CDiplomaticActionEntry() override;

    // The owner's dialog of the row's action.
    void OnClick();
    // The button's state and the senate's vote.
    void Refresh();
    bool OwnsElement(const CWidget& element) const;
    // "senate_approval": the votes against 99; "action_button": the
    // action's description, and why it cannot be sent when it cannot.
    CTooltipText GetTooltip(const CWidget& element) const;
    // Why the action cannot be sent now (no envoy may go, an envoy went to
    // the recipient lately, the senate is against it), empty when it can.
    std::string GetBlockedReason() const;

    const CDiplomaticAction& GetAction() const { return *m_action; }
    // The same kind, recipient, actor, value and target province.
    bool Matches(const CDiplomaticAction& action) const;
    int32_t GetSenateFrame() const { return m_senateFrame; }
    bool IsButtonEnabled() const { return m_enabled; }

private:
    std::unique_ptr<CDiplomaticAction> m_action;
    CDiplomaticActionTarget& m_owner;
    CMemberCallback m_click;
    int32_t m_senateFrame = SENATE_FRAME_NONE;
    SSenateVote m_vote;
    bool m_enabled = false;
};

class CDiplomaticActionView final : public CDiplomaticActionTarget
{
public:
    static constexpr const char* TEMPLATE = "select_diplomatic_action";
    static constexpr const char* ENTRY_TEMPLATE = "diplomatic_action_entry";

    // The window on the screen, toward the country (its capital without a
    // province).
    CDiplomaticActionView(IDiplomacyScreen& screen, const CCountryTag& actor, const CCountryTag& target,
                          CProvince* province);
    ~CDiplomaticActionView() override;

    void SetTarget(CProvince* province) override;
    std::string GetName() const override { return "diplomatic_view"; }
    // Hides the window and finishes the open dialog.
    void CloseDialog() override;
    // The list filled again, without a new target.
    void Refresh();
    // Every frame.
    void UpdateList();
    // The envoy's name and portrait, or "NO_CHAR_AVAIL".
    void UpdateEnvoy();
    // "select_button": the player's men who may go, in a selection window.
    void OpenEnvoySelection();
    // The window's choice becomes the envoy; none is ignored. The list is
    // not filled again.
    void OnEnvoySelected(const CCharacter* character);
    bool HasEnvoySelection() const { return m_envoySelection != nullptr; }
    CTooltipText GetTooltip(const CWidget& element) const override;

    CFixedWindow* GetWindow() const { return m_window; }
    CListBox* GetActionList() const;

private:
    CFixedWindow* m_window = nullptr;
    CGuiManager& m_manager;
    CMemberCallback m_close;
    CMemberCallback m_portrait;
    CMemberCallback m_select;
    // Told the choice of the envoy selection; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<ICharacterChooser> m_envoySelection;
};
