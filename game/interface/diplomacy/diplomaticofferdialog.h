// The dialog of a diplomatic proposal another country sent the player: a
// popup on the template "CharMissionDialog" with the action's title
// ("Title"), what it asks ("Description"), the envoy's name ("name"), the
// sending country's flag ("RightShield") and one button for each answer the
// action offers: "OptionButtonA" to "OptionButtonD" for the answers 0 to 3
// (accept, decline, decline and imprison the envoy, decline and kill him),
// each labelled with the action's text for it; a button whose answer is not
// offered is hidden.
//
// The dialog keeps a copy of the action of its own. A press answers through
// that copy (CDiplomaticAction::Answer, which posts the answer as a command)
// and closes the dialog. The dialog stays open while its copy is unanswered.
//
// For a republic that may decline, the senate votes: "senate_approval_A"
// beside the accept button shows the vote (frames 1 to 4), taken once as the
// dialog opens; a senate that opposes the proposal disables the accept
// button. The tooltips of the two explain the vote as it stands now.
//
// A proposal expires two calendar months after its date. Each frame the
// dialog's keep-open rule, by the kind of proposal: the usual one declines
// (answer 1) an expired proposal, or one no longer possible (its envoy gone
// ...), and closes; a declaration of war, a tribute or an intrigue declines
// only once expired, and a tribute or an intrigue that is no longer possible
// simply goes; military access that is revoked declines once expired; an
// offer of alliance closes without an answer once expired or once the two
// are allied already. An answered proposal goes too.
//
// CAllianceProposalDialog is the offer of an alliance: its text names the
// country that offers it ("ALLIANCEREQDESC" with "ACTOR").
//
// "AgreeButton" and "DeclineButton" show only where they answer: a call to
// arms (CCallToArmsDialog) takes the answer there as on the option buttons,
// labelled "ACCEPT" and "DECLINE"; the other dialogs with option buttons
// keep the two hidden (a peace offer answers a decline from the message bar
// through them all the same). A click on the envoy's face opens the
// dynastic view on him.
//
// CAnnexProposalDialog (an offer to join the player's realm) and
// CSellProvinceProposalDialog (an offer to sell a province) have no option
// buttons and no senate: their face is the envoy's, unclickable, and
// "AgreeButton" ("ACCEPT") and "DeclineButton" ("DECLINE") answer. They
// decline once the proposal has expired and stay open while unanswered; a
// decline from the message bar or its lapse sends the refusal.
//
// MakeProposalDialog builds the dialog of a proposal of the kind (the kind
// CDiplomaticAction::ShowProposal passes; it names the icon the proposal is
// shown with).
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/script/date.h"

#include <array>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>

class CDiplomaticAction;

class CDiplomaticOfferDialog : public CPopupDialog
{
public:
    // The answers, one button each.
    static constexpr int32_t OPTION_COUNT = 4;
    static constexpr std::array<const char*, OPTION_COUNT> OPTION_BUTTONS = {"OptionButtonA", "OptionButtonB",
                                                                             "OptionButtonC", "OptionButtonD"};

    // The popup on "CharMissionDialog" with a copy of the action; the
    // description is the action's request text. An action that is no
    // request (answered already) is logged, and its buttons stay unwired.
    CDiplomaticOfferDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind);
    ~CDiplomaticOfferDialog() override;

    // The press of the answer's button: the copy answers, the dialog closes.
    void OnOption(int32_t option);
    // The click on "CharacterFace": the dynastic view on the envoy, when he
    // is still a real character.
    void OnPortraitClicked();
    // The window, then each answer's button shown with its text when the
    // action offers the answer, else hidden.
    void Show() override;
    // The keep-open rule of the kind, then the popup's own.
    bool Update() override;
    // Open while the copy is unanswered.
    bool IsStillValid() const override;
    // The day after the date's two months.
    static bool IsExpired(const CDiplomaticAction& action, const CDate& today);
    // "OptionButtonA" and "senate_approval_A": the senate's vote.
    CTooltipText GetTooltip(const CWidget* element) const override;
    // The tooltip contexts of the dialogs' elements.
    static constexpr const char* TOOLTIP_CONTEXT = "diplo_offer_dialog";
    static constexpr const char* DECLARE_WAR_TOOLTIP_CONTEXT = "declare_war_dialog";
    // A text ("Title" and "Description" together) taller than the
    // threshold grows the window by its excess over the room the template
    // keeps for it and a margin, and moves the buttons down by as much: the
    // offers to join, to sell a province and the calls to arms grow only
    // beyond twice the room, a peace offer beyond the room.
    static constexpr int32_t GROWTH_ROOM = 133;
    static constexpr int32_t GROWTH_MARGIN = 30;
    static constexpr int32_t PLAIN_GROWTH_THRESHOLD = 2 * GROWTH_ROOM;
    static constexpr int32_t PEACE_GROWTH_THRESHOLD = GROWTH_ROOM;
    // The least room between the text's foot and the answers.
    static constexpr int32_t ANSWER_GAP = 6;
    // The growth for a text of the height; 0 for none.
    static int32_t GetGrowth(int32_t height, int32_t threshold);
    // The frame the senate's indicator took as the dialog opened.
    int32_t GetSenateFrame() const { return m_senateFrame; }

    const CDiplomaticAction& GetAction() const { return *m_action; }
    int32_t GetKind() const { return m_kind; }

protected:
    // The rule of the kind; false closes the dialog.
    virtual bool KeepOpen();
    // Whether "AgreeButton" and "DeclineButton" answer in this dialog; they
    // are hidden where not.
    virtual bool AnswersOnAgreeButtons() const { return false; }
    // Answered (when still unanswered) and finished.
    void AnswerAndClose(int32_t answer);
    // Declined, and the dialog finished.
    void DeclineAndClose();
    CDiplomaticAction& GetOwnAction() { return *m_action; }
    // The growth for the window's text, applied to the window and the named
    // elements; the growth.
    int32_t GrowToText(int32_t threshold, std::initializer_list<const char*> moved);

private:
    // "CharacterFace": the envoy, or the prisoner of a ransom.
    void ShowFace();

    std::array<CMemberCallback, OPTION_COUNT> m_optionCallbacks;
    CMemberCallback m_portraitCallback;
    std::unique_ptr<CDiplomaticAction> m_action;
    int32_t m_kind;
    int32_t m_senateFrame = 4;
    bool m_wired = false;
};

class CAllianceProposalDialog final : public CDiplomaticOfferDialog
{
public:
    CAllianceProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind);

protected:
    bool KeepOpen() override;
};

class CCallToArmsDialog final : public CDiplomaticOfferDialog
{
public:
    CCallToArmsDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind);

    // The answer posted, the dialog finished.
    void Agree() override;
    void Decline() override;

protected:
    bool AnswersOnAgreeButtons() const override { return true; }
};

class CAnnexProposalDialog : public CPopupDialog
{
public:
    CAnnexProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind);
    ~CAnnexProposalDialog() override;

    // Accepted or declined through the copy, the dialog finished.
    void Agree() override;
    void Decline() override;
    // The window without the envoy dialogs' option buttons and senate.
    void Show() override;
    // Declined once expired; else open while unanswered.
    bool Update() override;
    bool IsStillValid() const override;

    const CDiplomaticAction& GetAction() const { return *m_action; }
    int32_t GetKind() const { return m_kind; }

protected:
    // The line logged for an answered action.
    CAnnexProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind, const char* notAProposal);

private:
    void Answer(int32_t answer);

    std::unique_ptr<CDiplomaticAction> m_action;
    int32_t m_kind;
};

class CSellProvinceProposalDialog final : public CAnnexProposalDialog
{
public:
    CSellProvinceProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind);
};

// A country at war with the player's proposes peace: who offers, whether
// each of the two leads its side, the terms (the sender receives those of a
// demand, the player those of an offer) and a remark when a demand asks less
// than the war would allow. "AgreeButton" and "OptionButtonA" accept,
// "DeclineButton" and "OptionButtonB" decline. A peace request that expires
// or whose war ends otherwise is declined, and its decline sent; so is one
// the player lets lapse from the message bar.
class CPeaceOfferDialog final : public CDiplomaticOfferDialog
{
public:
    CPeaceOfferDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind);

    // The answer posted, the dialog finished.
    void Agree() override;
    void Decline() override;
    // The description: who offers, who leads, the terms, the remark.
    static std::string Describe(const CDiplomaticAction& action);

protected:
    bool KeepOpen() override;
};

// The kinds of proposal (the icons they are shown with) the keep-open rules
// tell apart.
constexpr int32_t PROPOSAL_KIND_PEACE = 2;
constexpr int32_t PROPOSAL_KIND_ALLIANCE = 3;
constexpr int32_t PROPOSAL_KIND_ANNEXATION = 5;
constexpr int32_t PROPOSAL_KIND_TRIBUTE_OFFER = 6;
constexpr int32_t PROPOSAL_KIND_TRIBUTE_CANCELLED = 7;
constexpr int32_t PROPOSAL_KIND_TRIBUTE_DEMAND = 8;
constexpr int32_t PROPOSAL_KIND_MILITARY_ACCESS = 9;
constexpr int32_t PROPOSAL_KIND_MILITARY_ACCESS_OFFER = 10;
constexpr int32_t PROPOSAL_KIND_CALL_TO_ARMS = 11;
constexpr int32_t PROPOSAL_KIND_PROVINCE_SALE = 12;
constexpr int32_t PROPOSAL_KIND_WAR_OR_INTRIGUE = 13;

// What a proposal or notice of another country says, with its figures: the
// requests and cancellations of military access, a declaration of war, the
// tribute demanded or offered (or cancelled), a request for trade access,
// an annexation, a call to arms (the enemies of the sender's wars against
// those it names, each once, and whether it attacks) and a ransom; empty for the other kinds, whose dialogs say
// the action's own request text.
std::string DescribeProposal(const CDiplomaticAction& action);

std::unique_ptr<CPopupDialog> MakeProposalDialog(CPopupOwner& owner, int32_t kind, const CDiplomaticAction& action);

// Grows the window for its "Title" and "Description" taller than the
// threshold (CDiplomaticOfferDialog::GetGrowth) and moves the named buttons
// and icons down by as much; the growth.
int32_t GrowDialogToText(CFixedWindow* window, int32_t threshold, std::initializer_list<const char*> moved);
// Whatever the rule of the kind, a text that would reach the answers grows
// the window and moves the named elements down until the highest of the
// named buttons stands clear below it; the growth (0 when clear already).
int32_t KeepAnswersBelowText(CFixedWindow* window, std::initializer_list<const char*> moved);
