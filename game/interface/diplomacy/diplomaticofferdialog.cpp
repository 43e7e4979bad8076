/*
 * Shows diplomatic proposals and notices as popups and passes the chosen answer back to the
 * action. MakeProposalDialog picks a dialog class by proposal kind; the constructor clones the
 * action, fills in the text, enlarges the window where the text needs it and shows it. A pressed
 * button leads to Answer on the clone and then to closing the popup. Meanwhile Update checks
 * whether the proposal has lapsed or lost its point, and closes it with or without sending a
 * refusal. The clone's IsRequest state is what the wiring, the expiry checks and IsStillValid
 * depend on.
 */
#include "game/interface/diplomacy/diplomaticofferdialog.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/country/countryrelation.h"
#include "game/map/gamelink.h"
#include "game/definitions/gamesettings.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/offeractions.h"
#include "game/country/countrytexts.h"

#include <algorithm>
#include <vector>
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/military/war.h"
#include "game/definitions/characterview.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/senatevote.h"
#include "game/interface/portrait.h"
#include "engine/gui/guitype.h"

namespace
{
// CDiplomaticOfferDialog and CAnnexProposalDialog both build on this one template, so their Show
// methods must hide the elements they do not use.
constexpr const char* TEMPLATE = "CharMissionDialog";
constexpr const char* SENATE_INDICATOR = "senate_approval_A";

// This pair stands beside the numbered option buttons. AnswersOnAgreeButtons decides whether
// CDiplomaticOfferDialog shows it, while CAnnexProposalDialog answers through this pair alone.
constexpr const char* AGREE = "AgreeButton";
constexpr const char* DECLINE = "DeclineButton";

std::string RenderKey(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// The recipient's senate on accepting: a vote only for a republic that may
// decline.
SSenateVote CountAcceptance(const CDiplomaticAction& action)
{
    // The default vote returned here has to read as not taken, because GetTooltip tests the taken
    // field to leave the tooltip empty.
    if (!action.IsAnswerOffered(ANSWER_DECLINE))
        return {};
    return SSenateVote::Count(action, action.GetRecipient(), action.GetActor());
}
} // namespace

namespace
{
// A name as its text when the tables have one, else as it is.
std::string NameText(const std::string& name, const CTextAttributes& format)
{
    return HasText(name) ? GetText(TARN_SOURCE_LOCATION, name).GetString(format) : name;
}
} // namespace

// Picks the text by the action's save keyword. An empty result means there is no wording for this
// action, or that an object the wording needs is absent; the dialog constructors then fall back to
// GetRequestText. A new keyword without a case therefore still gets a description.
std::string DescribeProposal(const CDiplomaticAction& action)
{
    const CTextAttributes& format = GetSettings().GetTextFormat();
    const std::string sender = action.GetActor().GetName();
    // The country is looked up only through a valid tag and may still be null, in which case the
    // ruler's title becomes an empty string and the text is rendered all the same.
    const CCountry* recipient = action.GetRecipient().IsValid() ? action.GetRecipient().GetCountry() : nullptr;
    const std::string rulerTitle = recipient != nullptr ? recipient->GetRulerTitle() : std::string();
    // Looks up one text, fills in its variables in the order given and formats it. It captures the
    // format by reference, so it must not outlive this call.
    const auto render = [&](const char* key, std::initializer_list<std::pair<const char*, std::string>> variables) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        for (const auto& [name, value] : variables)
            text.AddVariable(name, value);
        return text.GetString(format);
    };
    // The action's value separates two wordings of the same keyword: for military access true is a
    // request or an offer and false announces its cancellation, for tribute true names a sum and
    // false only informs.
    const bool value = action.GetValue();
    switch (action.GetSaveKeyword()) {
    case KEYWORD_MILACCESS:
        return render(value ? "MILACCREQDESC" : "CANCELMILACCINFORM", {{"COUNTRY", sender}});
    case KEYWORD_OFFERMILACCESS:
        return render(value ? "OFFERMILACCREQDESC" : "CANCELOFFERMILACCINFORM", {{"COUNTRY", sender}});
    case KEYWORD_DECLAREWAR:
        return render("DECWARINFORM", {{"COUNTRY", sender}, {"MONARCHTITLE", rulerTitle}});
    case KEYWORD_DEMANDTRIBUTEACTION:
    case KEYWORD_OFFERTRIBUTEACTION: {
        const bool demand = action.GetSaveKeyword() == KEYWORD_DEMANDTRIBUTEACTION;
        // Both tribute keywords are expected to come with a CTributeAction, but a failed cast does
        // not give up the text here, unlike in the later cases: the sum is then given as zero.
        const auto* tribute = dynamic_cast<const CTributeAction*>(&action);
        if (value) {
            // The sum is held in thousandths: 12500 becomes 12.5 and is then formatted with two
            // decimals.
            const float amount =
                tribute != nullptr ? static_cast<float>(tribute->GetTribute().GetThousandths()) / 1000.0f : 0.0f;
            return render(demand ? "VASSALREQDESC" : "OFFERTRIBUTEREQDESC",
                          {{"COUNTRY", sender}, {"CASH", FloatToStringFixed(amount, 2)}});
        }
        return render(demand ? "DEMANDTRIBUTEINFORM" : "OFFERTRIBUTEINFORM",
                      {{"COUNTRY", sender}, {"MONARCHTITLE", rulerTitle}});
    }
    case KEYWORD_TRADE_ACCESS:
        return render("TRADE_ACC_ASK_DESC", {{"ACTOR", sender}});
    case KEYWORD_ANNEXATIONACTION: {
        const CCountry* actor = action.GetActor().IsValid() ? action.GetActor().GetCountry() : nullptr;
        // The country's own name is preferred to the tag's. NameText then translates it if it is a
        // text key, so a name that is already plain text passes through unchanged.
        const std::string name = actor != nullptr ? actor->GetName() : sender;
        return render("ANNEXREQDESC", {{"COUNTRY", NameText(name, format)}});
    }
    case KEYWORD_CALLACTION: {
        const auto* call = dynamic_cast<const CCallAction*>(&action);
        const CCountry* actor = action.GetActor().IsValid() ? action.GetActor().GetCountry() : nullptr;
        // Without the sender's country there are no relations to read wars from, so the text is
        // left to the caller's fallback.
        if (call == nullptr || actor == nullptr)
            return {};
        // The enemies of the sender's wars against those it names, each once.
        std::vector<CCountryTag> enemies;
        bool attacking = false;
        const auto add = [&](const std::vector<CCountryTag>& side) {
            // Countries are compared by index. If the call names two enemies from the same war,
            // the first pass adds that whole side and the second finds its members already held,
            // so the list shows them once, in the order first met.
            for (const CCountryTag& tag : side)
                if (std::none_of(enemies.begin(), enemies.end(),
                                 [&](const CCountryTag& held) { return held.GetIndex() == tag.GetIndex(); }))
                    enemies.push_back(tag);
        };
        for (const CCountryTag& versus : call->GetVersus()) {
            // The war is found through the sender's relation with the named country. It may have
            // ended since the call was made, and such an entry adds nothing to the list.
            const CWar* war = actor->GetRelation(versus).GetWar();
            if (war == nullptr)
                continue;
            if (war->IsAttacker(action.GetActor())) {
                add(war->GetDefenders());
                // One war in which the sender attacks is enough to set this, and nothing clears
                // it. With one war as attacker and another as defender, the closing sentence is
                // WCRD_ATT, while the list holds the enemies from both.
                attacking = true;
            } else if (war->IsDefender(action.GetActor())) {
                add(war->GetAttackers());
            }
        }
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CALLREQDESC");
        text.AddVariable("COUNTRY", NameText(actor->GetName(), format));
        // The LIST variable is set only when there is something to list, so FormatCountryList is
        // not called with an empty vector.
        if (!enemies.empty())
            text.AddVariable("LIST", FormatCountryList(enemies, {}));
        return text.GetString(format) +
               GetText(TARN_SOURCE_LOCATION, attacking ? "WCRD_ATT" : "WCRD_DEF").GetString(format);
    }
    case KEYWORD_TRADE_ROUTE_ACTION: {
        const auto* route = dynamic_cast<const CTradeRouteAction*>(&action);
        CProvince* from = route != nullptr ? route->GetFrom() : nullptr;
        CProvince* to = route != nullptr ? route->GetTo() : nullptr;
        // Both ends are dereferenced below, for the income as well as for the names and goods, so
        // a route with one end gone yields no text here.
        if (from == nullptr || to == nullptr)
            return {};
        // Each end's effect is that of the goods it receives.
        const CFixedPoint income = GetTradeManager().EstimateRouteIncome(*from, *to);
        return render("TRADEROUTEOFFDESC", {{"COUNTRY", sender},
                                            {"FROM", from->GetName()},
                                            {"TO", to->GetName()},
                                            {"FROM_GOODS", from->GetTradeGoods().GetName()},
                                            {"TO_GOODS", to->GetTradeGoods().GetName()},
                                            {"CASH", FixedPointToStringFixed(income.GetThousandths(), 2)},
                                            {"FROM_EFFECT", to->GetTradeGoods().GetDescription()},
                                            {"TO_EFFECT", from->GetTradeGoods().GetDescription()}});
    }
    case KEYWORD_ASSASSINATE:
    case KEYWORD_REDUCE_CHARACTER_POPULARITY:
    case KEYWORD_REDUCE_CHARACTER_LOYALTY: {
        const auto* plot = dynamic_cast<const CCharacterIntrigueAction*>(&action);
        if (plot == nullptr)
            return {};
        // A missing target is replaced by the null character when the text is built, so TARGET
        // gets a name and the message about the outcome still appears.
        const CCharacter* target = plot->GetTarget();
        const char* key = action.GetSaveKeyword() == KEYWORD_ASSASSINATE ? "ASSASSIN_INFORM"
                          : action.GetSaveKeyword() == KEYWORD_REDUCE_CHARACTER_POPULARITY ? "REDUCEPOPULARITY_INFORM"
                                                                                             : "REDUCELOYALTY_INFORM";
        return render(key, {{"ACTOR", sender},
                            {"TARGET", (target != nullptr ? *target : CCharacter::GetNullCharacter()).GetName()},
                            {"SUCCESS", GetText(TARN_SOURCE_LOCATION,
                                                plot->HasSucceeded() ? "ASSASSIN_SUCCESS" : "ASSASSIN_FAIL")
                                            .GetString(format)}});
    }
    case KEYWORD_SUPPORTREBELS:
    case KEYWORD_DESECRATEHOLYSITE:
    case KEYWORD_SEDUCEGOVERNOR: {
        // The three missions share these lookups and differ only in the text used. An absent
        // province gives an empty name and an absent agent the null character's name, so the
        // message is built even with gaps.
        const CProvince* province = action.GetTargetProvince();
        const CCharacter* agent = action.GetCharacter();
        const std::string target = province != nullptr ? province->GetName() : std::string();
        const std::string agentName = (agent != nullptr ? *agent : CCharacter::GetNullCharacter()).GetName();
        if (action.GetSaveKeyword() == KEYWORD_SUPPORTREBELS)
            return render("SUPPORTREBINFORMDESC", {{"TARGET", target}, {"NAME", agentName}});
        if (action.GetSaveKeyword() == KEYWORD_DESECRATEHOLYSITE)
            return render("DESECREATEINFORMDESC", {{"TARGET", target}, {"NAME", agentName}});
        // Only the seduction text names a governor, and the province may be missing or have none;
        // both cases end in the null character's name.
        const CCharacterView* governor = province != nullptr ? province->GetGovernor() : nullptr;
        return render("SEDUCE_INFORMDESC",
                      {{"TARGET", target},
                       {"GOVNAME", governor != nullptr ? governor->GetName() : CCharacter::GetNullCharacter().GetName()},
                       {"NAME", agentName},
                       {"ACTOR", sender}});
    }
    case KEYWORD_SELLPROV: {
        const auto* sale = dynamic_cast<const CSellProvinceAction*>(&action);
        if (sale == nullptr)
            return {};
        const CCountry* actor = action.GetActor().IsValid() ? action.GetActor().GetCountry() : nullptr;
        // The sale holds a province id, not a pointer, so the province is looked up in the current
        // game state. With no game state or no such province the name is left empty and the price
        // is still shown.
        const CProvince* province = GetGameState() != nullptr ? GetGameState()->GetProvince(sale->GetProvinceId()) : nullptr;
        return render("SELLPROV_REQDESC", {{"ACTOR", actor != nullptr ? actor->GetName() : sender},
                                           {"PROV", province != nullptr ? province->GetName() : std::string()},
                                           {"PRICE", IntToString(sale->GetAmount())}});
    }
    case KEYWORD_RANSOM: {
        const auto* ransom = dynamic_cast<const CRansomAction*>(&action);
        if (ransom == nullptr)
            return {};
        // The prisoner may no longer resolve to a character. The stored reference can still supply
        // a name, so the text does not depend on the lookup succeeding.
        const CCharacter* prisoner = ransom->GetPrisoner();
        return render("RANSOM_ASK_DESC",
                      {{"ACTOR", sender},
                       {"NAME", prisoner != nullptr ? prisoner->GetName() : ransom->GetPrisonerRef().GetName()},
                       {"CASH", FloatToStringFixed(static_cast<float>(ransom->GetAmount().GetThousandths()) / 1000.0f, 2)}});
    }
    default:
        return {};
    }
}

// Works on its own clone, so the dialog does not rely on the caller's action staying alive, and
// answers are given on that clone. When the action is not a request the constructor stops early:
// the text is set, but no option button is wired and Show is not called.
CDiplomaticOfferDialog::CDiplomaticOfferDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind)
    : CPopupDialog(owner, TEMPLATE), m_action(action.Clone()), m_kind(kind)
{
    // A clone takes its date as its last command date; the copy keeps the
    // action's own.
    m_action->SetLastCommandDate(action.GetLastCommandDate());
    // The option number is captured by value, so each callback keeps its own. That number indexes
    // OPTION_BUTTONS and is also passed to Answer, which means the order of the button names must
    // match the ANSWER_ constants.
    for (int32_t option = 0; option < OPTION_COUNT; ++option)
        m_optionCallbacks[static_cast<size_t>(option)].onClick = [this, option] { OnOption(option); };
    m_portraitCallback.onClick = [this] { OnPortraitClicked(); };
    CFixedWindow* window = GetWindow();
    // The portrait listener is attached before the IsRequest check further down, so the destructor
    // removes it regardless of m_wired.
    if (CIcon* face = window != nullptr ? window->GetIcon("CharacterFace") : nullptr)
        face->AddListener(&m_portraitCallback);
    const CCharacter* envoy = m_action->GetCharacter();
    if (envoy != nullptr && window != nullptr)
        if (CTextBox* name = window->GetTextBox("name"))
            name->SetText(envoy->GetName());
    ShowFace();
    // A declaration of war keeps its elements out of the dialog's tooltips:
    // its imprison and kill buttons tell what they do to the relation with
    // the sender.
    const bool war = m_action->GetSaveKeyword() == KEYWORD_DECLAREWAR;
    if (window != nullptr)
        window->SetName(war ? DECLARE_WAR_TOOLTIP_CONTEXT : TOOLTIP_CONTEXT);
    if (war && window != nullptr)
        for (const char* seizure : {OPTION_BUTTONS[ANSWER_DECLINE_IMPRISON], OPTION_BUTTONS[ANSWER_DECLINE_KILL]})
            if (CButton* button = window->GetButton(seizure))
                button->SetIndex(m_action->GetActor().GetIndex());
    SetTitle(m_action->GetTitle());
    const std::string described = DescribeProposal(*m_action);
    // The text must be in place before the growth steps below, since these read the height of the
    // description box.
    SetDescription(described.empty() ? m_action->GetRequestText() : described);
    // A call to arms first gets the general growth from the text's height. The step after it then
    // measures the moved buttons, so it adds only what is still lacking and the two do not count
    // the same overlap twice.
    if (m_action->GetSaveKeyword() == KEYWORD_CALLACTION)
        GrowToText(PLAIN_GROWTH_THRESHOLD, {AGREE, DECLINE, OPTION_BUTTONS[0], OPTION_BUTTONS[1], OPTION_BUTTONS[2],
                                            OPTION_BUTTONS[3], SENATE_INDICATOR});
    // A trade route's gains, a long list of enemies ...: no answer covers
    // the text's last lines.
    KeepAnswersBelowText(window, {AGREE, DECLINE, OPTION_BUTTONS[0], OPTION_BUTTONS[1], OPTION_BUTTONS[2],
                                  OPTION_BUTTONS[3], SENATE_INDICATOR});
    // Runs on the clone, as do the later checks. Derived constructors still execute after this
    // early return and have to test IsRequest themselves before they show or describe a proposal.
    if (!m_action->IsRequest()) {
        TARN_LOG(LOG_ERROR) << "Atempted to open proposal screen when not actually a proposal" << std::endl;
        return;
    }
    SetRightShield(m_action->GetActor().GetIndex());
    if (window != nullptr)
        for (size_t option = 0; option < OPTION_BUTTONS.size(); ++option)
            if (CButton* button = window->GetButton(OPTION_BUTTONS[option]))
                button->AddListener(&m_optionCallbacks[option]);
    // Tells the destructor that the option buttons have listeners to remove; it stays false when
    // the constructor returned early.
    m_wired = true;
    const SSenateVote vote = CountAcceptance(*m_action);
    m_senateFrame = vote.frame;
    if (window != nullptr) {
        if (CIcon* indicator = window->GetIcon(SENATE_INDICATOR))
            indicator->SetSecondFrame(static_cast<int16_t>(m_senateFrame));
        // A senate against the proposal blocks only the accept button. The refusing options stay
        // usable, so the player can still answer.
        if (CButton* accept = window->GetButton(OPTION_BUTTONS[ANSWER_ACCEPT]);
            accept != nullptr && m_senateFrame == SENATE_FRAME_AGAINST)
            accept->Disable();
    }
    // Within a constructor a virtual call does not reach overrides in derived classes. A derived
    // dialog whose button choice differs must therefore call Show again from its own constructor,
    // as CCallToArmsDialog does.
    Show();
}

// The window's elements were given pointers to callbacks that are members of this object, so they
// must be detached before the members are destroyed.
CDiplomaticOfferDialog::~CDiplomaticOfferDialog()
{
    CFixedWindow* window = GetWindow();
    // The window is touched only while the owner's dialog manager still holds it. If the manager
    // has let go of it, there are no elements left to detach from and only the callbacks are
    // reset.
    if (window != nullptr && GetOwner().GetDialogManager().Contains(window)) {
        if (m_wired)
            for (size_t option = 0; option < OPTION_BUTTONS.size(); ++option)
                if (CButton* button = window->GetButton(OPTION_BUTTONS[option]))
                    button->RemoveListener(&m_optionCallbacks[option]);
        if (CIcon* face = window->GetIcon("CharacterFace"))
            face->RemoveListener(&m_portraitCallback);
    }
    for (CMemberCallback& callback : m_optionCallbacks)
        callback.Reset();
    m_portraitCallback.Reset();
}

// The option button's number is the answer itself. The qualified call that follows bypasses
// virtual dispatch; a plain Decline in a peace offer would run the override, which goes on to
// AnswerAndClose with ANSWER_DECLINE after the player may have accepted.
void CDiplomaticOfferDialog::OnOption(int32_t option)
{
    m_action->Answer(option);
    // The popup's own finish: a dialog that answers on "DeclineButton" has
    // answered already.
    CDiplomaticOfferDialog::Decline();
}

void CDiplomaticOfferDialog::OnPortraitClicked()
{
    const CCharacter* envoy = m_action->GetCharacter();
    if (envoy == nullptr || !envoy->IsValid())
        return;
    // The owner is known here only as a CPopupOwner. The cast asks whether it is also a diplomacy
    // screen; with any other owner a click on the portrait does nothing.
    if (auto* screen = dynamic_cast<IDiplomacyScreen*>(&GetOwner()))
        screen->ShowDiplomacyCharacter(*envoy);
}

// The common end of the Agree and Decline overrides. It must name CPopupDialog::Decline
// explicitly, because the overrides of Decline call this method and a virtual call would recurse.
// If the action is no longer a request, the popup closes without an answer.
void CDiplomaticOfferDialog::AnswerAndClose(int32_t answer)
{
    if (m_action->IsRequest())
        m_action->Answer(answer);
    CPopupDialog::Decline();
}

void CDiplomaticOfferDialog::ShowFace()
{
    // The envoy's face; a ransom shows the prisoner it is asked for.
    const CCharacter* face = m_action->GetCharacter();
    // For a ransom the prisoner replaces the envoy even when it is null; the portrait is then left
    // as it was and does not fall back to the envoy.
    if (const auto* ransom = dynamic_cast<const CRansomAction*>(m_action.get()))
        face = ransom->GetPrisoner();
    CFixedWindow* window = GetWindow();
    if (CIcon* portrait = window != nullptr ? window->GetIcon("CharacterFace") : nullptr;
        portrait != nullptr && face != nullptr)
        SetCharacterPortrait(portrait, face);
}

// Brings the buttons in line with the answers the action offers at this moment. It sets both the
// shown and the hidden state, so it can be called repeatedly, which the constructors of derived
// dialogs rely on.
void CDiplomaticOfferDialog::Show()
{
    CPopupDialog::Show();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The face is put on again: a portrait hidden with its dialog comes
    // back only so.
    ShowFace();
    for (int32_t option = 0; option < OPTION_COUNT; ++option) {
        CButton* button = window->GetButton(OPTION_BUTTONS[static_cast<size_t>(option)]);
        if (button == nullptr)
            continue;
        if (m_action->IsAnswerOffered(option)) {
            button->SetText(m_action->GetAnswerText(option), nullptr);
            button->Show();
        } else {
            button->Hide();
        }
    }
    // The indicator goes with the accept button.
    if (CIcon* indicator = window->GetIcon(SENATE_INDICATOR); indicator != nullptr && !m_action->IsAnswerOffered(ANSWER_ACCEPT))
        indicator->Hide();
    for (const char* name : {AGREE, DECLINE})
        if (CButton* button = window->GetButton(name))
            AnswersOnAgreeButtons() ? button->Show() : button->Hide();
}

// Explains the senate's position on the accept button and on the indicator icon. Other elements
// get an empty tooltip, as does a proposal on which no vote is taken.
CTooltipText CDiplomaticOfferDialog::GetTooltip(const CWidget* element) const
{
    CTooltipText tooltip;
    CFixedWindow* window = GetWindow();
    if (element == nullptr || window == nullptr)
        return tooltip;
    // The vote is counted anew for each tooltip, while the indicator's frame and the disabled
    // accept button were set once in the constructor.
    const SSenateVote vote = CountAcceptance(*m_action);
    if (!vote.taken)
        return tooltip;
    // Only opposition and a split senate have a header here; with any other frame the accept
    // button's tooltip stays empty.
    if (element == window->GetButton(OPTION_BUTTONS[ANSWER_ACCEPT])) {
        if (vote.frame == SENATE_FRAME_AGAINST)
            tooltip.SetHeader(GetText(TARN_SOURCE_LOCATION, "SENATE_OPPOSITION").GetString(GetSettings().GetTextFormat()));
        else if (vote.frame == SENATE_FRAME_SPLIT)
            tooltip.SetHeader(
                GetText(TARN_SOURCE_LOCATION, "SENATE_VOCAL_MINORITY").GetString(GetSettings().GetTextFormat()));
    } else if (element == static_cast<const CWidget*>(window->GetIcon(SENATE_INDICATOR))) {
        tooltip.SetHeader(vote.GetText());
    }
    return tooltip;
}

// Up to and including the threshold the window keeps its size. Above it the growth is measured
// from GROWTH_ROOM, not from the threshold, so the first step past the threshold may be a jump and
// not a single unit.
int32_t CDiplomaticOfferDialog::GetGrowth(int32_t height, int32_t threshold)
{
    // The excess over the room the template keeps, and a margin.
    return height > threshold ? height - GROWTH_ROOM + GROWTH_MARGIN : 0;
}

int32_t CDiplomaticOfferDialog::GrowToText(int32_t threshold, std::initializer_list<const char*> moved)
{
    return GrowDialogToText(GetWindow(), threshold, moved);
}

namespace
{
// The window taller by the growth, and the named buttons and icons down by
// as much.
void GrowWindowAndMoveDown(CFixedWindow& window, int32_t growth, std::initializer_list<const char*> moved)
{
    // The names in the list must cover whatever sits below the text, since an element left out
    // keeps its old place while the window's lower edge moves away.
    const CPoint size = window.GetSize();
    window.SetSize({size.x, size.y + growth});
    for (const char* name : moved) {
        // A name is tried as a button first and then as an icon, because the lists mix both:
        // SENATE_INDICATOR is an icon. Names the window lacks are skipped.
        CButton* element = window.GetButton(name);
        if (element == nullptr)
            element = window.GetIcon(name);
        if (element == nullptr)
            continue;
        const CPoint at = element->GetPosition();
        element->SetPosition(PackPoint(at.x, at.y + growth));
    }
}
} // namespace

// Adds up the heights of the description and the title, since both take room above the answers,
// and lets GetGrowth decide on the total. Returns the growth applied, or zero when there is no
// window or the text fits.
int32_t GrowDialogToText(CFixedWindow* window, int32_t threshold, std::initializer_list<const char*> moved)
{
    if (window == nullptr)
        return 0;
    int32_t height = 0;
    for (const char* text : {"Description", "Title"})
        if (CTextBox* box = window->GetTextBox(text))
            height += box->GetSize().y;
    const int32_t growth = CDiplomaticOfferDialog::GetGrowth(height, threshold);
    if (growth == 0)
        return 0;
    GrowWindowAndMoveDown(*window, growth, moved);
    return growth;
}

// Compares the description's lower edge with the topmost button. With the description at 100 and
// 250 high, its foot is at 350; if the highest button is at 330, window and elements move by 20
// plus ANSWER_GAP. Returns zero when nothing had to move.
int32_t KeepAnswersBelowText(CFixedWindow* window, std::initializer_list<const char*> moved)
{
    const CTextBox* description = window != nullptr ? window->GetTextBox("Description") : nullptr;
    if (description == nullptr)
        return 0;
    const int32_t foot = description->GetPosition().y + description->GetSize().y;
    bool found = false;
    int32_t top = 0;
    // Only buttons are measured, so an icon in the list does not affect the distance, though it is
    // moved along with them.
    for (const char* name : moved)
        if (const CButton* button = window->GetButton(name)) {
            top = found ? std::min(top, button->GetPosition().y) : button->GetPosition().y;
            found = true;
        }
    const int32_t growth = foot + CDiplomaticOfferDialog::ANSWER_GAP - top;
    // Without a button the top is still zero and the computed growth means nothing, hence the test
    // of found. A growth of zero or less means the gap is already kept; the window is never
    // shrunk.
    if (!found || growth <= 0)
        return 0;
    GrowWindowAndMoveDown(*window, growth, moved);
    return growth;
}

bool CDiplomaticOfferDialog::IsStillValid() const
{
    return m_action->IsRequest();
}

// The proposal lives for two months from its date. One dated 10 March ends on 10 May at the same
// hour, and since the comparison is strict it still counts as open at that hour and expires after
// it.
bool CDiplomaticOfferDialog::IsExpired(const CDiplomaticAction& action, const CDate& today)
{
    CDate end = action.GetDate();
    end.SetMonth(end.GetMonth() + 2);
    return end.GetHours() < today.GetHours();
}

// Sends the refusal and then closes through the qualified Decline, so that an override which
// answers by itself is not entered a second time.
void CDiplomaticOfferDialog::DeclineAndClose()
{
    if (m_action->IsRequest())
        m_action->Answer(ANSWER_DECLINE);
    CDiplomaticOfferDialog::Decline();
}

// When KeepOpen returns false it has already closed the popup, so the base update is skipped. An
// action that is no longer a request is not tested for expiry and goes straight to the base.
bool CDiplomaticOfferDialog::Update()
{
    if (m_action->IsRequest() && !KeepOpen())
        return false;
    return CPopupDialog::Update();
}

// Decides by proposal kind whether the popup may stay, and closes it before returning false.
// Expiry sends a refusal for each kind; what differs is whether an action that has become
// impossible matters, and whether it is refused or silently dropped.
bool CDiplomaticOfferDialog::KeepOpen()
{
    const bool expired = IsExpired(*m_action, GetToday());
    const bool possible = m_action->IsPossible();
    switch (m_kind) {
    case PROPOSAL_KIND_WAR_OR_INTRIGUE:
    case PROPOSAL_KIND_TRIBUTE_OFFER:
    case PROPOSAL_KIND_TRIBUTE_CANCELLED:
    case PROPOSAL_KIND_TRIBUTE_DEMAND:
        if (expired) {
            DeclineAndClose();
            return false;
        }
        // A tribute or a plot that can no longer be is simply dropped.
        if (m_kind != PROPOSAL_KIND_WAR_OR_INTRIGUE || m_action->IsIntrigue())
            if (m_action->GetValue() && !possible) {
                Decline();
                return false;
            }
        return true;
    case PROPOSAL_KIND_MILITARY_ACCESS:
    case PROPOSAL_KIND_MILITARY_ACCESS_OFFER:
        // A cancelled access is only news, so whether the action is still possible has no bearing
        // on it. A real request leaves the switch and meets the stricter test below.
        if (!m_action->GetValue()) {
            if (expired) {
                DeclineAndClose();
                return false;
            }
            return true;
        }
        break;
    default:
        break;
    }
    // Reached by access requests and by the kinds not listed above: here an impossible action is
    // refused with an answer, not just dropped.
    if (expired || !possible) {
        DeclineAndClose();
        return false;
    }
    return true;
}

CAllianceProposalDialog::CAllianceProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind)
    : CDiplomaticOfferDialog(owner, action, kind)
{
    if (!action.IsRequest())
        return;
    // Replaces the description set by the base constructor, naming the sender by its country's
    // name, or by the tag's name when there is no country.
    const CCountry* actor = action.GetActor().IsValid() ? action.GetActor().GetCountry() : nullptr;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ALLIANCEREQDESC");
    text.AddVariable("ACTOR", actor != nullptr ? actor->GetName() : action.GetActor().GetName());
    SetDescription(text.GetString(GetSettings().GetTextFormat()));
}

// Replaces the base rules altogether: IsPossible is not consulted. An offer is moot once the two
// countries are allied, but with a false value the existing alliance does not close the popup.
bool CAllianceProposalDialog::KeepOpen()
{
    const CAllianceProposalDialog& self = *this;
    const CDiplomaticAction& action = self.GetAction();
    const CCountry* actor = action.GetActor().GetCountry();
    const bool allied = actor != nullptr && actor->GetRelation(action.GetRecipient()).HasAlliance();
    if (IsExpired(action, GetToday()) || (action.GetValue() && allied)) {
        // Nothing is sent: the offer lapses or is moot.
        Decline();
        return false;
    }
    return true;
}

namespace
{
// The first country in a war's list of attackers or defenders counts as that side's leader. The
// empty test must come first, since front on an empty vector is undefined.
bool LeadsSide(const CWar& war, const CCountryTag& tag)
{
    const auto first = [&](const std::vector<CCountryTag>& side) {
        return !side.empty() && side.front().GetIndex() == tag.GetIndex();
    };
    return first(war.GetAttackers()) || first(war.GetDefenders());
}

// Finds the war between sender and recipient through the sender's relation. A war object that is
// no longer valid is reported as null, so callers need only one test.
const CWar* WarOf(const CDiplomaticAction& action)
{
    const CCountry* actor = action.GetActor().IsValid() ? action.GetActor().GetCountry() : nullptr;
    const CWar* war = actor != nullptr ? actor->GetRelation(action.GetRecipient()).GetWar() : nullptr;
    return war != nullptr && war->IsValid() ? war : nullptr;
}
} // namespace

CPeaceOfferDialog::CPeaceOfferDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind)
    : CDiplomaticOfferDialog(owner, action, kind)
{
    // Describe needs both the war and a CPeaceAction, and would return an empty text without them.
    // Returning here leaves the text set by the base constructor in place.
    if (!action.IsRequest() || WarOf(action) == nullptr || dynamic_cast<const CPeaceAction*>(&action) == nullptr) {
        TARN_LOG(LOG_ERROR) << "Atempted to open peace offer screen when not actually a proposal" << std::endl;
        return;
    }
    SetTitle(action.GetTitle());
    SetDescription(Describe(action));
    SetAgreeButtonText(GetWindow(), RenderKey("ACCEPT"));
    SetDeclineButtonText(GetWindow(), RenderKey("DECLINE"));
    // The answers move down with a long text; the agree and decline buttons
    // stay.
    GrowToText(PEACE_GROWTH_THRESHOLD,
               {OPTION_BUTTONS[0], OPTION_BUTTONS[1], OPTION_BUTTONS[2], OPTION_BUTTONS[3], SENATE_INDICATOR});
    KeepAnswersBelowText(GetWindow(),
                         {OPTION_BUTTONS[0], OPTION_BUTTONS[1], OPTION_BUTTONS[2], OPTION_BUTTONS[3], SENATE_INDICATOR});
}

// Builds the text in order: who offers peace, whether each party leads its side of the war, the
// terms themselves, and a closing remark when IsBetter holds.
std::string CPeaceOfferDialog::Describe(const CDiplomaticAction& action)
{
    const auto* peace = dynamic_cast<const CPeaceAction*>(&action);
    const CWar* war = WarOf(action);
    if (peace == nullptr || war == nullptr)
        return {};
    const CTextAttributes& format = GetSettings().GetTextFormat();
    const CCountry* actor = action.GetActor().GetCountry();
    const std::string name = actor != nullptr ? actor->GetName() : action.GetActor().GetName();
    CInternationalizedText intro = GetText(TARN_SOURCE_LOCATION, "PEACEOFFERDESC");
    intro.AddVariable("COUNTRY", NameText(name, format));
    std::string text = intro.GetString(format) + "\n";
    text += RenderKey(LeadsSide(*war, action.GetRecipient()) ? "PO_WELEAD" : "PO_WENOTLEAD");
    text += RenderKey(LeadsSide(*war, action.GetActor()) ? "PO_THEYLEAD" : "PO_THEYNOTLEAD");
    text += "\n";
    const CPeaceOffer& terms = peace->GetTerms();
    // The order of the two countries depends on the kind of terms: a demand is described with the
    // sender first, any other offer with the recipient first.
    if (terms.IsDemand())
        text += terms.GetDescription(action.GetActor(), action.GetRecipient());
    else
        text += terms.GetDescription(action.GetRecipient(), action.GetActor());
    if (terms.IsBetter())
        text += RenderKey("PEACEBETTER");
    return text;
}

void CPeaceOfferDialog::Agree()
{
    AnswerAndClose(ANSWER_ACCEPT);
}

// Refuses the peace as well as closing the popup, so code that has already answered must not come
// through here.
void CPeaceOfferDialog::Decline()
{
    AnswerAndClose(ANSWER_DECLINE);
}

// A war that has ended leaves nothing to make peace about. Closing goes through the override of
// Decline, so a refusal is still sent if the action remains a request, unlike in the alliance
// dialog.
bool CPeaceOfferDialog::KeepOpen()
{
    if (IsExpired(GetAction(), GetToday()) || WarOf(GetAction()) == nullptr) {
        Decline();
        return false;
    }
    return true;
}

// The call to arms -----------------------------------------------------------------

CCallToArmsDialog::CCallToArmsDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind)
    : CDiplomaticOfferDialog(owner, action, kind)
{
    // The captions belong to the agree and decline pair and are set before Show runs again below.
    SetAgreeButtonText(GetWindow(), RenderKey("ACCEPT"));
    SetDeclineButtonText(GetWindow(), RenderKey("DECLINE"));
    // The base showed the window before this dialog's buttons were known.
    if (GetAction().IsRequest())
        Show();
}

void CCallToArmsDialog::Agree()
{
    AnswerAndClose(ANSWER_ACCEPT);
}

void CCallToArmsDialog::Decline()
{
    AnswerAndClose(ANSWER_DECLINE);
}

// The offers to join the realm and to sell a province -----------------------------

CAnnexProposalDialog::CAnnexProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind)
    : CAnnexProposalDialog(owner, action, kind, "Atempted to open annexation proposal screen when not actually a proposal")
{
}

// Does the work for annexation and province sale, which differ only in the message logged for an
// action that is not a request. Such an action still gets a window, but without a description, and
// its buttons merely close it because Answer checks IsRequest.
CAnnexProposalDialog::CAnnexProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action, int32_t kind,
                                           const char* notAProposal)
    : CPopupDialog(owner, TEMPLATE), m_action(action.Clone()), m_kind(kind)
{
    m_action->SetLastCommandDate(action.GetLastCommandDate());
    CFixedWindow* window = GetWindow();
    if (!m_action->IsRequest()) {
        TARN_LOG(LOG_ERROR) << notAProposal << std::endl;
    } else {
        const CCharacter* envoy = m_action->GetCharacter();
        if (CIcon* face = window != nullptr ? window->GetIcon("CharacterFace") : nullptr; face != nullptr && envoy != nullptr)
            SetCharacterPortrait(face, envoy);
        SetRightShield(m_action->GetActor().GetIndex());
        SetTitle(m_action->GetTitle());
        const std::string described = DescribeProposal(*m_action);
        SetDescription(described.empty() ? m_action->GetRequestText() : described);
    }
    SetAgreeButtonText(window, RenderKey("ACCEPT"));
    SetDeclineButtonText(window, RenderKey("DECLINE"));
    // The option buttons are hidden in this dialog, so only the agree and decline pair is moved.
    // As before, the second step measures positions the first has already changed.
    if (m_action->IsRequest()) {
        GrowDialogToText(window, CDiplomaticOfferDialog::PLAIN_GROWTH_THRESHOLD, {AGREE, DECLINE});
        KeepAnswersBelowText(window, {AGREE, DECLINE});
    }
    Show();
}

CAnnexProposalDialog::~CAnnexProposalDialog() = default;

void CAnnexProposalDialog::Show()
{
    CPopupDialog::Show();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The template's numbered options and senate indicator have no role here. They are hidden on
    // each Show, after the base has shown the window.
    for (const char* option : CDiplomaticOfferDialog::OPTION_BUTTONS)
        if (CButton* button = window->GetButton(option))
            button->Hide();
    if (CIcon* senate = window->GetIcon(SENATE_INDICATOR))
        senate->Hide();
    // A portrait hidden with its dialog comes back only when put on again.
    const CCharacter* envoy = m_action->GetCharacter();
    if (CIcon* face = window->GetIcon("CharacterFace"); face != nullptr && envoy != nullptr)
        SetCharacterPortrait(face, envoy);
}

// Answers at most while the action is a request and closes in either case. The qualified call is
// needed because this class's own Decline leads back here.
void CAnnexProposalDialog::Answer(int32_t answer)
{
    if (m_action->IsRequest())
        m_action->Answer(answer);
    CPopupDialog::Decline();
}

void CAnnexProposalDialog::Agree()
{
    Answer(ANSWER_ACCEPT);
}

void CAnnexProposalDialog::Decline()
{
    Answer(ANSWER_DECLINE);
}

// Only expiry closes this dialog early, and it does so with a refusal. There is no test of whether
// the action is still possible, unlike in the default rules of CDiplomaticOfferDialog.
bool CAnnexProposalDialog::Update()
{
    if (m_action->IsRequest() && CDiplomaticOfferDialog::IsExpired(*m_action, GetToday())) {
        Decline();
        return false;
    }
    return CPopupDialog::Update();
}

bool CAnnexProposalDialog::IsStillValid() const
{
    return m_action->IsRequest();
}

CSellProvinceProposalDialog::CSellProvinceProposalDialog(CPopupOwner& owner, const CDiplomaticAction& action,
                                                         int32_t kind)
    : CAnnexProposalDialog(owner, action, kind, "Atempted to open sellprov screen when not actually a proposal")
{
}

// Creates the dialog and hands its ownership to the caller. War, intrigue, tribute and military
// access fall to the default class, which keeps the kind and tells them apart in KeepOpen; a new
// kind without a case gets its strict default rule there.
std::unique_ptr<CPopupDialog> MakeProposalDialog(CPopupOwner& owner, int32_t kind, const CDiplomaticAction& action)
{
    switch (kind) {
    case PROPOSAL_KIND_PEACE: return std::make_unique<CPeaceOfferDialog>(owner, action, kind);
    case PROPOSAL_KIND_ALLIANCE: return std::make_unique<CAllianceProposalDialog>(owner, action, kind);
    case PROPOSAL_KIND_CALL_TO_ARMS: return std::make_unique<CCallToArmsDialog>(owner, action, kind);
    case PROPOSAL_KIND_ANNEXATION: return std::make_unique<CAnnexProposalDialog>(owner, action, kind);
    case PROPOSAL_KIND_PROVINCE_SALE: return std::make_unique<CSellProvinceProposalDialog>(owner, action, kind);
    default: return std::make_unique<CDiplomaticOfferDialog>(owner, action, kind);
    }
}
