/*
 * Runs the popups in which the player sets up and confirms a diplomatic action, and picks the
 * dialog that fits an action's save keyword. A dialog works on its own clone of the action:
 * choices and slider sums go into the clone, and Agree dates it and posts its command. The trade
 * route offer differs, keeping a second clone that it posts from its last page. Update runs every
 * frame and asks KeepOpen, whose overrides here read the sliders and switch buttons. The listeners
 * are dialog members, so they must come off the widgets before the dialog dies.
 */
#include "game/interface/diplomacy/diplomaticactiondialog.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/session/command.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/tradegoods.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/barbarianactions.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/intrigueactions.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cmath>

namespace
{
// The modifier kind that weighs the tribute a country receives.
constexpr int32_t KIND_TRIBUTE_INCOME = 52;
// The diplomacy define of the days the rebels' support lasts.
constexpr int32_t DEFINE_FOREIGN_REBELS_DAYS = 0;
constexpr const char* FOREIGN_REBELS = "foreign_rebels";

// The bands of the chance line, lowest first, with the bound each lies below.
struct SChanceBand
{
    // An exclusive upper bound in whole per cents; BandOf multiplies it by the caller's scale.
    int64_t below;
    const char* key;
};
// The order matters: BandOf takes the first band whose bound lies above the value, so a bound out
// of ascending order would hide the bands after it.
constexpr SChanceBand ACCEPTANCE_BANDS[] = {
    {1, "DIPCHANCE_IMPOSSIBLE"}, {10, "DIPCHANCE_VUNLIKELY"}, {20, "DIPCHANCE_UNLIKELY"},
    {50, "DIPCHANCE_MAYBE"},     {75, "DIPCHANCE_LIKELY"},
};
constexpr const char* TOP_BAND = "DIPCHANCE_VLIKELY";

// Value and scale must match: scale 1 for whole per cents, 1000 for thousandths of a per cent. A
// value equal to a bound falls into the next band, so 10 at scale 1 is not below 10 but below 20
// and gives DIPCHANCE_UNLIKELY. Zero and negative values land in the first band.
const char* BandOf(int64_t value, int64_t scale)
{
    for (const SChanceBand& band : ACCEPTANCE_BANDS)
        if (value < band.below * scale)
            return band.key;
    // Reached from 75 per cent upwards, with no upper limit, so a value above 100 also ends here.
    return TOP_BAND;
}

std::string Localise(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// The country of the local player, or null when the index is 0, negative or past the end of the
// database. The callers take null as a normal case and go on with no money, no routes or no
// provinces.
CCountry* PlayerCountry()
{
    const int32_t index = GetPlayerTagIndex();
    const CCountryDatabase& countries = GetCountryDatabase();
    if (index <= 0 || index >= countries.GetCount())
        return nullptr;
    return countries.GetCountry(index);
}

// A tag without a country still gives a text: the tag's own name stands in.
std::string CountryName(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr ? country->GetName() : tag.GetName();
}

// The slider's share, or 0 without a slider.
float SliderPercent(const CFixedWindow* window)
{
    const CScrollbar* slider = window != nullptr ? window->GetScrollbar("tribute_slider") : nullptr;
    return slider != nullptr ? slider->GetValue() : 0.0f;
}
} // namespace

// Takes whole per cents, unlike GetSuccessChanceKey, which takes a fraction in thousandths. Mixing
// the two up shifts the band: 250 here means 250 per cent, there 25 per cent.
const char* GetAcceptanceChanceKey(int32_t percent)
{
    return BandOf(percent, 1);
}

// A chance of 0.250 comes in as 250 and becomes 25000 thousandths of a per cent; that is not below
// 20 * 1000 but below 50 * 1000, so the key is DIPCHANCE_MAYBE. The widening to 64 bits comes
// before the multiplication, which could otherwise overflow for large input.
const char* GetSuccessChanceKey(int32_t thousandths)
{
    // Thousandths of a per cent, compared with the per-cent bounds times 1000.
    const int64_t value = static_cast<int64_t>(thousandths) * 100000 / 1000;
    return BandOf(value, 1000);
}

// Answers in thousandths, where 1000 is certainty. An action that is neither of the two intrigue
// kinds gives 0, which GetSuccessChanceKey turns into the lowest band.
int32_t GetSuccessChance(const CDiplomaticAction& action)
{
    // The intrigues against a province cost what they may achieve: their
    // chance, which the dialog shows clamped.
    if (dynamic_cast<const CProvinceIntrigueAction*>(&action) == nullptr &&
        dynamic_cast<const CCharacterIntrigueAction*>(&action) == nullptr)
        return 0;
    // The clamp keeps an intrigue between 1 and 100 per cent. Even a cost of 0 gives 10, which
    // GetSuccessChanceKey scales to 1000, no longer below the first bound of 1 * 1000, so an
    // intrigue is never shown as impossible.
    return std::clamp(action.GetCost().GetThousandths(), 10, 1000);
}

// Gives the percentage of the money in thousandths, rounded to the nearest one. The half
// thousandth added before the floor does the rounding: 2.999 at 30 per cent is 0.8997, which
// becomes 0.9002 and then 900, where a bare floor would give 899. No money or a slider at 0 gives
// 0.
int32_t GetShareOfMoney(CFixedPoint money, float percent)
{
    const float x = (static_cast<float>(money.GetThousandths()) / 1000.0f) * (percent / 100.0f);
    return static_cast<int32_t>(std::floor((x + 0.0005f) * 1000.0f));
}

// --- The base -------------------------------------------------------------------------

CDiplomaticActionDialog::CDiplomaticActionDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                                 const CCharacter& envoy, const std::string& templateName,
                                                 CDiplomaticActionTarget* owner)
    : CPopupDialog(screen.GetPopupOwner(), templateName), m_screen(screen), m_actionOwner(owner), m_action(action.Clone())
{
    // The target province is handed over separately after the clone, so that the dialog's action
    // surely aims where the given one does.
    m_action->SetTargetProvince(action.GetTargetProvince());
    m_portraitCallback.onClick = [this] { OnPortraitClicked(); };
    // This runs in the base constructor, before the part of a derived dialog exists. The owner can
    // keep the reference, but a virtual call on it at this moment would reach the base version.
    if (m_actionOwner != nullptr)
        m_actionOwner->OnDialogOpened(*this);
    // An invalid envoy leaves the clone with the character it already had. The envoy has to be set
    // before the portrait and name below, which read the character back from the action.
    if (envoy.IsValid())
        m_action->SetCharacter(envoy);
    // Without a window there is nothing to fill in, yet the action and the owner are already set
    // up, so the destructor's LeaveOwner works as usual.
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    const CCharacter* character = m_action->GetCharacter();
    if (CIcon* face = window->GetIcon("CharacterFace")) {
        // The null character draws the portrait when the action has none; the click handler then
        // does nothing, as OnPortraitClicked asks for a valid character.
        SetCharacterPortrait(face, character != nullptr ? character : &CCharacter::GetNullCharacter());
        face->AddListener(&m_portraitCallback);
    }
    SetRightShield(m_action->GetRecipient().GetIndex());
    if (CTextBox* name = window->GetTextBox("character_name"))
        name->SetText(character != nullptr ? character->GetName() : std::string());
}

// The plain dialog on the default template. Derived dialogs start from the constructor that takes
// a template name instead and so set their own title, description and chance line.
CDiplomaticActionDialog::CDiplomaticActionDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                                 const CCharacter& envoy, CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, DEFAULT_TEMPLATE, owner)
{
    SetTitle(m_action->GetTitle());
    SetDescription(m_action->GetRequestText());
    // A chance of acceptance makes sense only where the recipient has to answer; otherwise the
    // line is emptied, which also removes whatever text the template put there.
    if (m_action->NeedsAnswer())
        ShowAcceptanceChance();
    else
        SetChanceText(std::string());
}

// The owner is told first, while the dialog is still whole enough to be identified. The portrait
// must drop its listener before the callback member is destroyed, or a later click would call into
// a dead dialog.
CDiplomaticActionDialog::~CDiplomaticActionDialog()
{
    LeaveOwner();
    DetachPortrait();
    m_portraitCallback.Reset();
}

// The pointer is cleared before the call, so the owner hears of the closing at most once. Agree,
// Decline, Update and the destructor can all come here, and a call back into the dialog from
// OnDialogClosed finds no owner left.
void CDiplomaticActionDialog::LeaveOwner()
{
    if (CDiplomaticActionTarget* owner = std::exchange(m_actionOwner, nullptr))
        owner->OnDialogClosed(this);
}

// False means the dialog is over, either because it was closed earlier or because KeepOpen refused
// just now. In the second case no button was pressed, so the refresh and the farewell to the owner
// happen here.
bool CDiplomaticActionDialog::Update()
{
    if (m_done || !IsOpen())
        return false;
    if (!KeepOpen()) {
        m_done = true;
        m_screen.RequestDiplomacyRefresh();
        LeaveOwner();
        return false;
    }
    return true;
}

// The plain dialog lasts as long as its envoy lives and the action stays possible, both checked
// anew every frame, so a death or a change in the game takes the dialog down. The overrides
// further down do their own work instead and answer true.
bool CDiplomaticActionDialog::KeepOpen()
{
    const CCharacter* envoy = m_action->GetCharacter();
    return envoy != nullptr && envoy->IsValid() && envoy->IsLiving(GetToday()) && m_action->IsPossible();
}

// Sends the action once: Close sets m_done, so a second press returns at the top.
void CDiplomaticActionDialog::Agree()
{
    if (m_done)
        return;
    // The date must be set before CreateCommand, since the command is made from the action as it
    // stands at that moment.
    m_action->SetDate(GetToday());
    m_screen.PostDiplomaticCommand(m_action->CreateCommand());
    Close();
    m_screen.RequestDiplomacyRefresh();
    LeaveOwner();
}

// Sends nothing. Unlike Agree, which asks for a refresh at the next frame, this one refreshes the
// view at once.
void CDiplomaticActionDialog::Decline()
{
    if (m_done)
        return;
    Close();
    // The owner forgets the dialog before the view refreshes around it.
    LeaveOwner();
    m_screen.RefreshDiplomacy();
}

// Marks the dialog as done and closes the window, but tells neither the owner nor the view; the
// callers do that in the order they need.
void CDiplomaticActionDialog::Close()
{
    m_done = true;
    // The qualified name matters. A plain Decline() would come back to this class, where m_done is
    // already set, and return without closing the window; in the trade route offer it would run
    // through Dismiss back into Close without end.
    CPopupDialog::Decline();
}

// For an owner that goes away before the dialog. The pointer is dropped without calling
// OnDialogClosed, and the later LeaveOwner in the destructor then finds nothing to tell.
void CDiplomaticActionDialog::Detach()
{
    m_actionOwner = nullptr;
    if (!m_done)
        m_screen.RequestDiplomacyRefresh();
    Close();
}

// Only the portrait has a tooltip here. The icon is cast to CWidget so that both sides of the
// comparison are addresses of the same base; a missing icon gives null, which equals no element.
CTooltipText CDiplomaticActionDialog::GetDialogTooltip(const CWidget& element) const
{
    CFixedWindow* window = GetWindow();
    if (window != nullptr && static_cast<const CWidget*>(window->GetIcon("CharacterFace")) == &element) {
        const CCharacter* character = m_action->GetCharacter();
        return (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetInfoText();
    }
    return {};
}

// The window is looked into only while the dialog manager still holds it, because the manager may
// have destroyed it before the dialog. The character dialogs also call this early, to make the
// portrait stop reacting to clicks; the destructor then calls it a second time.
void CDiplomaticActionDialog::DetachPortrait()
{
    CFixedWindow* window = GetWindow();
    if (window != nullptr && GetOwner().GetDialogManager().Contains(window))
        if (CIcon* face = window->GetIcon("CharacterFace"))
            face->RemoveListener(&m_portraitCallback);
}

void CDiplomaticActionDialog::OnPortraitClicked()
{
    const CCharacter* character = m_action->GetCharacter();
    if (character != nullptr && character->IsValid())
        m_screen.ShowDiplomacyCharacter(*character);
}

void CDiplomaticActionDialog::ShowRequestText()
{
    SetDescription(m_action->GetRequestText());
    SetChanceText(std::string());
}

// Both texts are asked from the action anew, so this has to be called after a change to the
// action, not before. The chance is in whole per cents.
void CDiplomaticActionDialog::ShowAcceptanceChance()
{
    SetDescription(m_action->GetRequestText());
    SetChanceText(Localise(GetAcceptanceChanceKey(m_action->GetAcceptChance())));
}

// The counterpart of ShowAcceptanceChance for intrigues: the chance comes from the action's cost
// through GetSuccessChance, not from the recipient's willingness.
void CDiplomaticActionDialog::ShowSuccessChance()
{
    SetDescription(m_action->GetRequestText());
    SetChanceText(Localise(GetSuccessChanceKey(GetSuccessChance(*m_action))));
}

std::string CDiplomaticActionDialog::GetChanceText() const
{
    const CFixedWindow* window = GetWindow();
    const CTextBox* chance = window != nullptr ? window->GetTextBox("chance_string") : nullptr;
    return chance != nullptr ? chance->GetText() : std::string();
}

// The text is written only when it differs, so repeated calls with the same chance leave the
// widget alone. Templates without a chance line are fine: the call then does nothing.
void CDiplomaticActionDialog::SetChanceText(const std::string& text)
{
    CFixedWindow* window = GetWindow();
    if (CTextBox* chance = window != nullptr ? window->GetTextBox("chance_string") : nullptr;
        chance != nullptr && chance->GetText() != text)
        chance->SetText(text);
}

// Called every frame by several KeepOpen overrides, so it touches the button only when its state
// really changes.
void CDiplomaticActionDialog::SetAgreeEnabled(bool enabled)
{
    CButton* agree = GetAgreeButton();
    if (agree == nullptr)
        return;
    if (enabled && agree->IsDisabled())
        agree->Enable();
    else if (!enabled && !agree->IsDisabled())
        agree->Disable();
}

// --- Tribute and payoff ---------------------------------------------------------------

CTributeDialog::CTributeDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action, const CCharacter& envoy,
                               CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, TEMPLATE, owner)
{
    SetTitle(GetAction().GetTitle());
    // The sum reads 0.000 only until KeepOpen first finds an amount that differs from the stored
    // one and writes the description again with the real figure.
    CInternationalizedText text = GetText(
        TARN_SOURCE_LOCATION,
        GetAction().GetSaveKeyword() == KEYWORD_DEMANDTRIBUTEACTION ? "VASSALNEWDESC" : "OFFERTRIBUTENEWDESC");
    text.AddVariable("COUNTRY", CountryName(GetAction().GetRecipient()));
    text.AddVariable("CASH", FloatToStringFixed(0.0f, 3));
    SetDescription(text.GetString(GetSettings().GetTextFormat()));
}

// Turns the slider into a sum every frame. A demand takes its share from the recipient's averaged
// income, an offer from the player's; without a payer the income counts as zero and the minimum
// applies.
bool CTributeDialog::KeepOpen()
{
    const bool demand = GetAction().GetSaveKeyword() == KEYWORD_DEMANDTRIBUTEACTION;
    const CCountry* payer = demand ? GetAction().GetRecipient().GetCountry() : PlayerCountry();
    const CFixedPoint income = payer != nullptr ? payer->GetAveragedIncome() : CFixedPoint();
    // Both sides of the maximum are in thousandths. The slider at 0 therefore still yields
    // MINIMUM_TRIBUTE, not nothing.
    const int32_t amount = std::max(GetShareOfMoney(income, SliderPercent(GetWindow())), MINIMUM_TRIBUTE);
    // With an unchanged sum the text, the action and the button are all left as they are. A change
    // of income alone is enough to get past this, even if the slider has not moved.
    if (amount == m_amount.GetThousandths())
        return true;
    m_amount = CFixedPoint::FromThousandths(amount);
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, demand ? "VASSALNEWDESC" : "OFFERTRIBUTENEWDESC");
    text.AddVariable("COUNTRY", CountryName(GetAction().GetRecipient()));
    const float cash = static_cast<float>(amount) / 1000.0f;
    if (demand) {
        // The demand shows the sum as the actor's income modifier weighs it.
        const CCountry* actor = GetAction().GetActor().GetCountry();
        // The weight affects the text only. With an income of 20.000, a slider at 25 and a
        // modifier of 1.100, the amount is 5000, provided the minimum is lower: the demand shows
        // 5.000 * 1.1 = 5.50, while the action gets the unweighted 5.000. Without an actor the
        // weight is 0 and the text shows 0.00.
        const float weight =
            actor != nullptr
                ? static_cast<float>(actor->GetModifier().GetValue(KIND_TRIBUTE_INCOME).GetThousandths()) / 1000.0f
                : 0.0f;
        text.AddVariable("CASH", FloatToStringFixed(cash * weight, 2));
    } else {
        text.AddVariable("CASH", FloatToStringFixed(cash, 3));
    }
    SetDescription(text.GetString(GetSettings().GetTextFormat()));
    if (auto* tribute = dynamic_cast<CTributeAction*>(&GetAction()))
        tribute->SetTribute(m_amount);
    SetAgreeEnabled(amount >= 1);
    return true;
}

CBarbarianPayoffDialog::CBarbarianPayoffDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                               const CCharacter& envoy, CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, TEMPLATE, owner)
{
    SetDescription(GetAction().GetRequestText());
    // Nothing may be offered before a sum is set.
    SetAgreeEnabled(false);
}

// Takes its share from the player's treasury, not from income, and knows no minimum: a slider at 0
// or an empty treasury gives 0 and keeps Agree disabled.
bool CBarbarianPayoffDialog::KeepOpen()
{
    const CCountry* player = PlayerCountry();
    const int32_t amount =
        GetShareOfMoney(player != nullptr ? player->GetTreasury() : CFixedPoint(), SliderPercent(GetWindow()));
    if (amount != m_amount.GetThousandths()) {
        m_amount = CFixedPoint::FromThousandths(amount);
        // The action must have the new sum before its request text is fetched below, as the text
        // comes from the action.
        if (auto* payoff = dynamic_cast<CBarbarianPayoffAction*>(&GetAction()))
            payoff->SetAmount(m_amount);
        SetDescription(GetAction().GetRequestText());
    }
    // The rule holds from the first frame, whatever the template says.
    SetAgreeEnabled(m_amount.GetThousandths() >= 1);
    return true;
}

// --- Support of rebels ----------------------------------------------------------------

CSupportRebelsDialog::CSupportRebelsDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                           const CCharacter& envoy, CProvince* province,
                                           CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, DEFAULT_TEMPLATE, owner)
{
    SetTitle(GetAction().GetTitle());
    // Replaces the target province the base constructor copied. It has to be in place before the
    // success chance is worked out at the end, because that chance is the cost of this very
    // action.
    GetAction().SetTargetProvince(province);
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SUPPORTREBREQDESC");
    text.AddVariable("PROV", province != nullptr ? province->GetName() : std::string());
    const CStaticModifier* modifier = GetModifierDatabase().GetModifier(FOREIGN_REBELS);
    text.AddVariable("EFFECT", modifier != nullptr ? modifier->GetDescription() : std::string());
    // The define is kept in thousandths like other fixed-point values, so 730000 would be shown as
    // 730 days without decimals.
    const float days =
        static_cast<float>(GetDefines().GetDiplomacy(DEFINE_FOREIGN_REBELS_DAYS).GetThousandths()) / 1000.0f;
    text.AddVariable("TIME", FloatToStringFixed(days, 0));
    SetDescription(text.GetString(GetSettings().GetTextFormat()));
    SetChanceText(Localise(GetSuccessChanceKey(GetSuccessChance(GetAction()))));
}

// --- Cancelling a trade route ---------------------------------------------------------

CCancelTradeRouteDialog::CCancelTradeRouteDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                                 const CCharacter& envoy, CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, TEMPLATE, owner)
{
    // One callback serves the buttons of all rows; OnRouteClicked finds the row by comparing the
    // clicked widget.
    m_routeCallback.onClicked = [this](CWidget* element) { OnRouteClicked(element); };
    ShowRoute(nullptr);
    SetTitle(GetAction().GetTitle());
    FillRoutes();
    // Nothing is chosen yet; KeepOpen enables the button once a route is picked that still exists
    // and may be sent.
    SetAgreeEnabled(false);
}

// The rows' buttons hold the address of m_routeCallback, so it must come off them before the
// member dies. The entries are followed only while the dialog manager still has the window, since
// they go with its list and the pointers in m_rows would otherwise be stale.
CCancelTradeRouteDialog::~CCancelTradeRouteDialog()
{
    CFixedWindow* window = GetWindow();
    const bool alive = window != nullptr && GetOwner().GetDialogManager().Contains(window);
    for (const SRouteRow& row : m_rows)
        if (alive && row.entry != nullptr && row.entry->GetWindow() != nullptr)
            for (const char* name : {"province_from", "province_to"})
                if (CButton* button = row.entry->GetWindow()->GetButton(name))
                    button->RemoveListener(&m_routeCallback);
    m_routeCallback.Reset();
}

// Looks a route up by the ids of its two ends in the player's current routes. The rows keep ids
// and no route pointers because a route can end while the dialog is open; null then says so.
// Direction counts: a route from 5 to 9 is not found as 9 to 5.
CTradeRoute* CCancelTradeRouteDialog::FindRoute(int32_t from, int32_t to)
{
    const CCountry* player = PlayerCountry();
    if (player == nullptr)
        return nullptr;
    for (CTradeRoute* route : player->GetTradeRoutes())
        if (route != nullptr && route->GetSource() != nullptr && route->GetDestination() != nullptr &&
            route->GetSource()->GetId() == from && route->GetDestination()->GetId() == to)
            return route;
    return nullptr;
}

// Null shows the text with the word for none in all four places, which is how the dialog looks
// before a choice and after the chosen route has vanished.
void CCancelTradeRouteDialog::ShowRoute(const CTradeRoute* route)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CANCEL_TRADEROUTE_DESC");
    const std::string none = Localise("DIP_NONE");
    const CProvince* from = route != nullptr ? route->GetSource() : nullptr;
    const CProvince* to = route != nullptr ? route->GetDestination() : nullptr;
    text.AddVariable("FROM", from != nullptr ? from->GetName() : none);
    text.AddVariable("TO", to != nullptr ? to->GetName() : none);
    text.AddVariable("FROM_GOODS", from != nullptr ? from->GetTradeGoods().GetName() : none);
    text.AddVariable("TO_GOODS", to != nullptr ? to->GetTradeGoods().GetName() : none);
    CFixedWindow* window = GetWindow();
    if (CTextBox* description = window != nullptr ? window->GetTextBox("trade_description") : nullptr)
        description->SetText(text.GetString(GetSettings().GetTextFormat()));
}

// Builds one list row per valid route of the player and notes it in m_rows. It only appends to
// m_rows, so it suits the single call from the constructor; a second call would leave notes on
// entries that DestroyAllRows has already removed.
void CCancelTradeRouteDialog::FillRoutes()
{
    CFixedWindow* window = GetWindow();
    CFixedWindow* routes = window != nullptr ? window->GetWindow("routelist_list") : nullptr;
    CListBox* list = routes != nullptr ? routes->GetListBox("list_traderoutes") : nullptr;
    const CCountry* player = PlayerCountry();
    if (list == nullptr || player == nullptr)
        return;
    list->DestroyAllRows();
    std::vector<CListEntry*> made;
    for (const CTradeRoute* route : player->GetTradeRoutes()) {
        if (route == nullptr || !route->IsValid() || route->GetSource() == nullptr ||
            route->GetDestination() == nullptr)
            continue;
        auto* entry = new CListEntry(GetOwner().GetDialogManager(), nullptr, ENTRY_TEMPLATE);
        if (CFixedWindow* row = entry->GetWindow()) {
            // The three arrays run in parallel: index 0 is the source end and index 1 the
            // destination end, each with its button and its goods icon.
            const CProvince* ends[] = {route->GetSource(), route->GetDestination()};
            const char* buttons[] = {"province_from", "province_to"};
            const char* icons[] = {"resource1", "resource2"};
            for (size_t end = 0; end < 2; ++end) {
                if (CButton* button = row->GetButton(buttons[end])) {
                    button->SetText(ends[end]->GetName(), nullptr);
                    button->AddListener(&m_routeCallback);
                }
                // The icon's second frame is the index of the trade goods, so the picture strip
                // must follow the order of the goods.
                if (CIcon* goods = row->GetIcon(icons[end]))
                    goods->SetSecondFrame(static_cast<int16_t>(ends[end]->GetTradeGoods().GetIndex()));
            }
            // The income is worked out for the player's side of the route and shown with two
            // decimals.
            if (CTextBox* income = row->GetTextBox("income"))
                income->SetText(FixedPointToStringFixed(route->CalculateIncome(player->GetTag()).GetThousandths(), 2));
        }
        m_rows.push_back({route->GetSource()->GetId(), route->GetDestination()->GetId(), entry});
        made.push_back(entry);
    }
    list->AddRows(made);
}

// Removes the rows whose route no longer exists and leaves the others, with their listeners,
// untouched.
void CCancelTradeRouteDialog::DropVanishedRoutes()
{
    CFixedWindow* window = GetWindow();
    CFixedWindow* routes = window != nullptr ? window->GetWindow("routelist_list") : nullptr;
    CListBox* list = routes != nullptr ? routes->GetListBox("list_traderoutes") : nullptr;
    for (auto row = m_rows.begin(); row != m_rows.end();) {
        if (FindRoute(row->from, row->to) != nullptr) {
            ++row;
            continue;
        }
        // The order is fixed: the listener comes off while the buttons exist, the list lets go of
        // the entry, and only then is it deleted. Deleting first would leave the list with a dead
        // row.
        if (list != nullptr && row->entry != nullptr) {
            if (CFixedWindow* entryWindow = row->entry->GetWindow())
                for (const char* name : {"province_from", "province_to"})
                    if (CButton* button = entryWindow->GetButton(name))
                        button->RemoveListener(&m_routeCallback);
            list->RemoveRow(row->entry);
            delete row->entry;
        }
        // erase returns the next row, which is why the loop header has no increment; advancing
        // there as well would skip a row after each removal.
        row = m_rows.erase(row);
    }
}

void CCancelTradeRouteDialog::OnRouteClicked(CWidget* element)
{
    DropVanishedRoutes();
    for (const SRouteRow& row : m_rows) {
        CFixedWindow* entry = row.entry != nullptr ? row.entry->GetWindow() : nullptr;
        // Either button of a row stands for the whole route, so a click on the source and one on
        // the destination choose the same thing.
        if (entry == nullptr ||
            (entry->GetButton("province_from") != element && entry->GetButton("province_to") != element))
            continue;
        CTradeRoute* route = FindRoute(row.from, row.to);
        if (route == nullptr)
            return;
        // The choice is stored in the action itself as its two provinces. KeepOpen reads it from
        // there and Agree sends it.
        if (auto* action = dynamic_cast<CTradeRouteAction*>(&GetAction())) {
            action->SetFrom(route->GetSource());
            action->SetTo(route->GetDestination());
        }
        ShowRoute(route);
        return;
    }
}

// Agree is enabled only while the chosen route still exists and the action is possible and may be
// sent, all checked every frame. The dialog itself stays open even when no route is left to
// choose.
bool CCancelTradeRouteDialog::KeepOpen()
{
    const auto* action = dynamic_cast<const CTradeRouteAction*>(&GetAction());
    bool sendable = action != nullptr && action->GetFrom() != nullptr && action->GetTo() != nullptr &&
                    FindRoute(action->GetFrom()->GetId(), action->GetTo()->GetId()) != nullptr;
    if (!sendable && action != nullptr && action->GetFrom() != nullptr) {
        // The chosen route is gone: nothing is chosen any more.
        auto* chosen = dynamic_cast<CTradeRouteAction*>(&GetAction());
        // The cast cannot fail, since the same cast to const succeeded above. Clearing the source
        // also keeps this branch from running again on the next frame, as its condition asks for
        // one.
        chosen->SetFrom(nullptr);
        chosen->SetTo(nullptr);
        ShowRoute(nullptr);
        DropVanishedRoutes();
    }
    // The first test goes first on purpose: with nothing chosen, the action is not asked whether
    // it is possible.
    sendable = sendable && GetAction().IsPossible() && GetAction().CanSend();
    SetAgreeEnabled(sendable);
    return true;
}

// --- The dialogs that name a character ------------------------------------------------

namespace
{
// Character defines: the loyalty a triumph gives, the loyalty and the
// corruption of free hands.
constexpr int32_t DEFINE_TRIUMPH_LOYALTY = 16;
constexpr int32_t DEFINE_FREE_HANDS_LOYALTY = 17;
constexpr int32_t DEFINE_FREE_HANDS_CORRUPTION = 18;

// In thousandths, the form FixedPointToStringFixed takes, so the callers pass it on without
// converting.
int32_t CharacterDefine(int32_t index)
{
    return GetDefines().GetCharacter(index).GetThousandths();
}

// The governor free hands go to first: the province's own unless he rules
// its owner, else the least loyal governor of the player's provinces.
const CCharacter* PreselectGovernor(const CProvince* province)
{
    if (province != nullptr) {
        // The cast gives null when the province has no governor or one that is not a CCharacter,
        // and the search through the player's provinces follows.
        const auto* governor = dynamic_cast<const CCharacter*>(province->GetGovernor());
        const CCountry* owner = province->GetOwner().GetCountry();
        // Without an owner country there is no monarch to compare with, so the governor is taken
        // as he is.
        if (governor != nullptr && (owner == nullptr || !(owner->GetMonarch().GetId() == governor->GetId())))
            return governor;
    }
    const CCountry* player = PlayerCountry();
    if (player == nullptr)
        return nullptr;
    const CCharacter* least = nullptr;
    // In thousandths, so 1000.000: a starting bound above the loyalties to be compared. As the
    // comparison is strict, the first of equals wins: with 40.000, 25.500 and 25.500 the second
    // governor is chosen. No governor at all gives null.
    int32_t bound = 1000000;
    for (const int32_t id : player->GetOwnedProvinces()) {
        const CProvince* owned = GetGameState()->GetProvince(id);
        const auto* governor = owned != nullptr ? dynamic_cast<const CCharacter*>(owned->GetGovernor()) : nullptr;
        if (governor != nullptr && governor->GetEffectiveLoyalty().GetThousandths() < bound) {
            bound = governor->GetEffectiveLoyalty().GetThousandths();
            least = governor;
        }
    }
    return least;
}
} // namespace

// Serves several actions that name a character, told apart by save keyword. The template is chosen
// from the given action, because the dialog's own clone does not exist until the base constructor
// has run.
CCharacterTargetDialog::CCharacterTargetDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                               const CCharacter& envoy, CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy,
                              action.GetSaveKeyword() == KEYWORD_RANSOM ? RANSOM_TEMPLATE : TEMPLATE, owner),
      m_envoy(envoy.GetId())
{
    // The select button opens the chooser, whose choice comes back later through m_chosenCallback
    // into OnCharacterSelected.
    m_select.onClick = [this] { OpenCharacterSelection(); };
    CFixedWindow* window = GetWindow();
    CButton* select = window != nullptr ? window->GetButton(GetSelectButtonName()) : nullptr;
    if (select != nullptr)
        select->AddListener(&m_select);
    SetTitle(GetAction().GetTitle());
    switch (GetKeyword()) {
    case KEYWORD_RANSOM:
        ShowAcceptanceChance();
        break;
    case KEYWORD_RELEASE:
        ShowRequestText();
        break;
    case KEYWORD_HOLD_TRIUMPH:
    // These two concern a character still to be chosen, not the envoy. The base constructor has
    // already put the envoy's name and face in the window, so both are replaced by the texts and
    // portrait for nobody.
    case KEYWORD_FREE_HANDS: {
        const bool triumph = GetKeyword() == KEYWORD_HOLD_TRIUMPH;
        if (select != nullptr)
            select->SetText(Localise(triumph ? "SELECT_VICTOR" : "SELECT_FREE_HANDS_GOV"), nullptr);
        SetDescription(Localise(triumph ? "HOLD_TRIUMPH_CONFIG_NONE" : "GIVE_FREE_HANDS_CONFIG_NONE"));
        if (window != nullptr) {
            if (CTextBox* name = window->GetTextBox("character_name"))
                name->SetText(Localise("NO_CHAR"));
            if (CIcon* face = window->GetIcon("CharacterFace"))
                SetCharacterPortrait(face, &CCharacter::GetNullCharacter());
        }
        // Without this a click on the portrait would open the dynastic view of the envoy, who is
        // the action's character but no longer the one shown.
        DetachPortrait();
        // Comes last, because a preselected governor overwrites the texts for no choice set above.
        // If none is found, OnCharacterSelected ignores the null and those texts stay.
        if (!triumph)
            OnCharacterSelected(PreselectGovernor(GetAction().GetTargetProvince()));
        break;
    }
    default:
        SetDescription(GetAction().GetRequestText());
        break;
    }
}

// The chooser goes first, since it holds the address of m_chosenCallback and that listener has to
// outlive it. The select button's name depends on the action, which still exists here because the
// base class is destroyed afterwards.
CCharacterTargetDialog::~CCharacterTargetDialog()
{
    m_chooser.reset();
    CFixedWindow* window = GetWindow();
    if (window != nullptr && GetOwner().GetDialogManager().Contains(window))
        if (CButton* select = window->GetButton(GetSelectButtonName()))
            select->RemoveListener(&m_select);
    m_select.Reset();
}

int32_t CCharacterTargetDialog::GetKeyword() const
{
    return GetAction().GetSaveKeyword();
}

bool CCharacterTargetDialog::IsIntrigue() const
{
    return dynamic_cast<const CCharacterIntrigueAction*>(&GetAction()) != nullptr;
}

// The ransom template gives its button another name; constructor and destructor both ask here, so
// that the listener is removed from the button it was added to.
const char* CCharacterTargetDialog::GetSelectButtonName() const
{
    return GetKeyword() == KEYWORD_RANSOM ? "SelectCharacterButton" : "SelectCharacter";
}

// Each kind of action keeps its character under its own accessor, so the kinds are tried in turn.
// A character who has died since he was chosen counts as none, which makes KeepOpen disable Agree
// for him.
const CCharacter* CCharacterTargetDialog::GetChosenCharacter() const
{
    const CDiplomaticAction& action = GetAction();
    const CCharacter* chosen = nullptr;
    if (const auto* intrigue = dynamic_cast<const CCharacterIntrigueAction*>(&action))
        chosen = intrigue->GetTarget();
    else if (const auto* ransom = dynamic_cast<const CRansomAction*>(&action))
        chosen = ransom->GetPrisoner();
    else if (const auto* release = dynamic_cast<const CReleaseAction*>(&action))
        chosen = release->GetPrisoner();
    else if (const auto* triumph = dynamic_cast<const CHoldTriumphAction*>(&action))
        chosen = triumph->GetGeneral();
    else if (const auto* hands = dynamic_cast<const CGiveFreeHandsAction*>(&action))
        chosen = hands->GetGivenCharacter();
    return chosen != nullptr && chosen->IsValid() && chosen->IsLiving(GetToday()) ? chosen : nullptr;
}

// An open chooser is closed before the next one is made, so there is one at a time and the shared
// callback serves only that one. The envoy's id is passed as the one to leave out.
void CCharacterTargetDialog::OpenCharacterSelection()
{
    m_chooser.reset();
    ECharacterChooser kind = CHOOSER_INTRIGUE_TARGET;
    switch (GetKeyword()) {
    case KEYWORD_RANSOM:
    case KEYWORD_RELEASE: kind = CHOOSER_PRISONER; break;
    case KEYWORD_HOLD_TRIUMPH: kind = CHOOSER_VICTOR; break;
    case KEYWORD_FREE_HANDS: kind = CHOOSER_GOVERNOR; break;
    default: break;
    }
    m_chosenCallback.onSelect = [this](const CCharacter* character) { OnCharacterSelected(character); };
    m_chooser = GetScreen().OpenCharacterChooser(kind, GetAction().GetRecipient(), m_envoy, &m_chosenCallback);
}

// Shows the choice for a triumph or for free hands, with its price and effects. The caller must
// have stored the character in the action first, as the price is asked from the action.
void CCharacterTargetDialog::ShowChosen(const CCharacter& character, const char* configKey)
{
    SetChanceText(std::string());
    const bool triumph = GetKeyword() == KEYWORD_HOLD_TRIUMPH;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, configKey);
    text.AddVariable("NAME", character.GetName());
    // Keeps its default value if the action is of neither kind, and that is then shown as the
    // cost.
    CFixedPoint price;
    if (const auto* held = dynamic_cast<const CHoldTriumphAction*>(&GetAction()))
        price = held->GetPrice();
    else if (const auto* given = dynamic_cast<const CGiveFreeHandsAction*>(&GetAction()))
        price = given->GetPrice();
    text.AddVariable("COST", FloatToStringFixed(static_cast<float>(price.GetThousandths()) / 1000.0f, 2));
    text.AddVariable("LOYALTY",
                     FixedPointToStringFixed(CharacterDefine(triumph ? DEFINE_TRIUMPH_LOYALTY : DEFINE_FREE_HANDS_LOYALTY), 2));
    // The corruption belongs to free hands alone; the triumph text gets no such variable.
    if (!triumph)
        text.AddVariable("CORRUPTION", FixedPointToStringFixed(CharacterDefine(DEFINE_FREE_HANDS_CORRUPTION), 2));
    SetDescription(text.GetString(GetSettings().GetTextFormat()));
    if (CFixedWindow* window = GetWindow()) {
        if (CTextBox* name = window->GetTextBox("character_name"))
            name->SetText(character.GetName());
        if (CIcon* face = window->GetIcon("CharacterFace"))
            SetCharacterPortrait(face, &character);
    }
}

// Takes the chooser's answer as well as the preselected governor. Null means nobody was picked and
// leaves an earlier choice standing. In each branch the character enters the action before the
// texts are shown, since they are read from it.
void CCharacterTargetDialog::OnCharacterSelected(const CCharacter* character)
{
    if (character == nullptr)
        return;
    CDiplomaticAction& action = GetAction();
    if (auto* intrigue = dynamic_cast<CCharacterIntrigueAction*>(&action)) {
        intrigue->SetTargetCharacter(*character);
        ShowSuccessChance();
    } else if (auto* ransom = dynamic_cast<CRansomAction*>(&action)) {
        ransom->SetPrisoner(*character);
        ShowAcceptanceChance();
        // With a sum already set, Agree is enabled at once; otherwise KeepOpen decides on the next
        // frame, after it has read the slider.
        if (m_ransom.GetThousandths() >= 1)
            SetAgreeEnabled(true);
    } else if (auto* release = dynamic_cast<CReleaseAction*>(&action)) {
        release->SetPrisoner(*character);
        ShowRequestText();
    } else if (auto* triumph = dynamic_cast<CHoldTriumphAction*>(&action)) {
        triumph->SetTargetCharacter(*character);
        ShowChosen(*character, "HOLD_TRIUMPH_CONFIG");
    } else if (auto* hands = dynamic_cast<CGiveFreeHandsAction*>(&action)) {
        hands->SetTargetCharacter(*character);
        ShowChosen(*character, "GIVE_FREE_HANDS_CONFIG");
    }
}

// The rules for Agree by action: a release leaves the button alone, a ransom needs a living
// prisoner and a sum, and the rest need a living chosen character. The answer is true in each
// case, so the dialog stays open until a button closes it.
bool CCharacterTargetDialog::KeepOpen()
{
    switch (GetKeyword()) {
    case KEYWORD_RELEASE:
        break;
    case KEYWORD_RANSOM: {
        // Without a prisoner the slider is not read either, so m_ransom keeps its last sum until
        // one is chosen.
        if (GetChosenCharacter() == nullptr) {
            SetAgreeEnabled(false);
            break;
        }
        const CCountry* player = PlayerCountry();
        const int32_t amount =
            GetShareOfMoney(player != nullptr ? player->GetTreasury() : CFixedPoint(), SliderPercent(GetWindow()));
        // A treasury of 80.000 and a slider at 10 give 8000, which the action gets as 8.000. The
        // acceptance chance is shown again only when the sum changes, and after the action has it.
        if (amount != m_ransom.GetThousandths()) {
            m_ransom = CFixedPoint::FromThousandths(amount);
            if (auto* ransom = dynamic_cast<CRansomAction*>(&GetAction()))
                ransom->SetAmount(m_ransom);
            ShowAcceptanceChance();
        }
        SetAgreeEnabled(m_ransom.GetThousandths() >= 1);
        break;
    }
    default:
        SetAgreeEnabled(GetChosenCharacter() != nullptr);
        break;
    }
    return true;
}

// While a chooser is held, it answers for every element. For free hands the base answer would
// describe the envoy, although the portrait shows the governor, so there is none.
CTooltipText CCharacterTargetDialog::GetDialogTooltip(const CWidget& element) const
{
    if (m_chooser != nullptr)
        return m_chooser->GetTooltip(element);
    if (GetKeyword() == KEYWORD_FREE_HANDS)
        return {};
    return CDiplomaticActionDialog::GetDialogTooltip(element);
}

// --- Proposing a trade route ----------------------------------------------------------

CTradeRouteOfferDialog::CTradeRouteOfferDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                               const CCharacter& envoy, CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, TEMPLATE, owner), m_offer(action.Clone())
{
    // The pages work on m_offer, a clone apart from the one the base class holds. The two
    // provinces are then handed over one by one, so that a partner given in advance is not lost.
    m_offer->CopyFrom(action);
    if (auto* route = dynamic_cast<CTradeRouteAction*>(m_offer.get()))
        if (const auto* given = dynamic_cast<const CTradeRouteAction*>(&action)) {
            route->SetFrom(given->GetFrom());
            route->SetTo(given->GetTo());
        }
    m_next.onClick = [this] { OnNext(); };
    m_back.onClick = [this] { OnBack(); };
    m_province.onClicked = [this](CWidget* element) { OnProvinceClicked(element); };
    m_sortName.onClick = [this] { OnSortByName(); };
    m_sortGoods.onClick = [this] { OnSortByGoods(); };
    if (envoy.IsValid())
        m_offer->SetCharacter(envoy);
    SetRightShield(m_offer->GetRecipient().GetIndex());
    SetTitle(m_offer->GetTitle());
    ShowDescription();
    if (CFixedWindow* window = GetWindow()) {
        if (CButton* next = window->GetButton("NextButton"))
            next->AddListener(&m_next);
        if (CButton* back = window->GetButton("BackButton"))
            back->AddListener(&m_back);
        // The confirmation shares the window with the province list; it stays hidden until OnNext
        // reaches its page.
        if (CFixedWindow* confirm = window->GetWindow("confirm_window"))
            confirm->Hide();
        if (CFixedWindow* list = window->GetWindow("province_list")) {
            if (CButton* byName = list->GetButton("sortbutton_name"))
                byName->AddListener(&m_sortName);
            if (CButton* byGoods = list->GetButton("sortbutton_tradegoods"))
                byGoods->AddListener(&m_sortGoods);
        }
    }
    // The first page lists the recipient's provinces, from which the partner province is picked.
    FillProvinces(m_offer->GetRecipient());
    RefreshProvinceList();
    // The action's From is the partner's province. If it was given in advance, the first page is
    // skipped: the province is selected and OnNext goes straight on to the player's own provinces.
    if (const auto* route = dynamic_cast<const CTradeRouteAction*>(m_offer.get()); route != nullptr && route->GetFrom())
        SelectProvince(route->GetFrom(), true);
}

CTradeRouteOfferDialog::~CTradeRouteOfferDialog()
{
    Unwire();
    m_next.Reset();
    m_back.Reset();
    m_province.Reset();
    m_sortName.Reset();
    m_sortGoods.Reset();
}

// Takes the dialog's listeners off the page buttons, the sort buttons and each row's name button,
// but only while the dialog manager still holds the window.
void CTradeRouteOfferDialog::Unwire()
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr || !GetOwner().GetDialogManager().Contains(window))
        return;
    if (CButton* next = window->GetButton("NextButton"))
        next->RemoveListener(&m_next);
    if (CButton* back = window->GetButton("BackButton"))
        back->RemoveListener(&m_back);
    if (CFixedWindow* list = window->GetWindow("province_list")) {
        if (CButton* byName = list->GetButton("sortbutton_name"))
            byName->RemoveListener(&m_sortName);
        if (CButton* byGoods = list->GetButton("sortbutton_tradegoods"))
            byGoods->RemoveListener(&m_sortGoods);
    }
    if (CListBox* rows = GetProvinceList())
        for (CListEntry* row : rows->GetRows())
            if (CFixedWindow* entry = row->GetWindow())
                if (CButton* name = entry->GetButton("province_name"))
                    name->RemoveListener(&m_province);
}

CListBox* CTradeRouteOfferDialog::GetProvinceList() const
{
    CFixedWindow* window = GetWindow();
    CFixedWindow* list = window != nullptr ? window->GetWindow("province_list") : nullptr;
    return list != nullptr ? list->GetListBox("list_provinces") : nullptr;
}

// Closes without sending anything, then asks for the refresh and tells the owner.
void CTradeRouteOfferDialog::Dismiss()
{
    Close();
    GetScreen().RequestDiplomacyRefresh();
    LeaveOwner();
}

// Agree and Decline both only dismiss. The offer is sent by OnNext after the confirmation page;
// the base version would post the base class's clone, which does not carry the provinces chosen
// here.
void CTradeRouteOfferDialog::Agree()
{
    Dismiss();
}

void CTradeRouteOfferDialog::Decline()
{
    Dismiss();
}

void CTradeRouteOfferDialog::ShowDescription()
{
    const std::string none = Localise("DIP_NONE");
    // On the partner page the player's own province is shown as none, even if one is still
    // remembered.
    const bool both = m_page != PAGE_PARTNER;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "TRADEROUTECONSTRDESC");
    text.AddVariable("GOODS", m_partner != nullptr ? m_partner->GetTradeGoods().GetName() : none);
    text.AddVariable("GOODS_OTHER", both && m_own != nullptr ? m_own->GetTradeGoods().GetName() : none);
    text.AddVariable("PROV", m_partner != nullptr ? m_partner->GetName() : none);
    text.AddVariable("PROV_OTHER", both && m_own != nullptr ? m_own->GetName() : none);
    CFixedWindow* window = GetWindow();
    if (CTextBox* description = window != nullptr ? window->GetTextBox("trade_description") : nullptr)
        description->SetText(text.GetString(GetSettings().GetTextFormat()));
}

// Rebuilds m_items from the country's provinces. What is kept depends on m_page and m_partner, so
// both must be set before the call, and RefreshProvinceList has to follow so that the rows match
// the items again. An unknown country leaves the list empty.
void CTradeRouteOfferDialog::FillProvinces(const CCountryTag& tag)
{
    m_items.clear();
    const CCountry* country = tag.GetCountry();
    if (country == nullptr)
        return;
    // Pairing applies once a partner is chosen: the candidates must then be able to trade with him
    // in both directions and have other goods. On the first page only a free trade route is asked
    // for.
    const bool pairing = m_page != PAGE_PARTNER && m_partner != nullptr;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = GetGameState()->GetProvince(id);
        if (province == nullptr)
            continue;
        if (pairing && (!province->CanTradeWith(*m_partner) || !m_partner->CanTradeWith(*province)))
            continue;
        if (province->GetFreeTradeRoutes() < 1)
            continue;
        // The goods are compared by address, so two provinces match when they refer to the same
        // goods object.
        if (pairing && &province->GetTradeGoods() == &m_partner->GetTradeGoods())
            continue;
        m_items.push_back(CProvinceListItem::Of(*province));
    }
}

// Replaces the rows with one per item, in the order of m_items, which OnProvinceClicked relies on.
void CTradeRouteOfferDialog::RefreshProvinceList()
{
    CListBox* list = GetProvinceList();
    if (list == nullptr)
        return;
    // The listeners come off before the rows are destroyed, so that m_province keeps no tie to
    // buttons that are gone.
    for (CListEntry* row : list->GetRows())
        if (CFixedWindow* entry = row->GetWindow())
            if (CButton* name = entry->GetButton("province_name"))
                name->RemoveListener(&m_province);
    list->DestroyAllRows();
    std::vector<CListEntry*> made;
    for (const CProvinceListItem& item : m_items) {
        CProvince* province = GetGameState()->GetProvince(item.provinceId);
        if (province == nullptr)
            continue;
        // A province with which no route can be created stays in the list but is disabled and gets
        // no listener. GetDialogTooltip takes the disabled button as its sign to explain why.
        const bool possible = m_page == PAGE_PARTNER || m_partner == nullptr ||
                              GetTradeManager().CanCreateRoute(*m_partner, *province);
        auto* entry = new CListEntry(GetOwner().GetDialogManager(), nullptr, ENTRY_TEMPLATE);
        if (CFixedWindow* row = entry->GetWindow()) {
            if (CButton* name = row->GetButton("province_name")) {
                name->SetText(item.name, nullptr);
                if (possible)
                    name->AddListener(&m_province);
                else
                    name->Disable();
            }
            if (CIcon* goods = row->GetIcon("tradegoods"))
                goods->SetSecondFrame(static_cast<int16_t>(item.goods));
        }
        made.push_back(entry);
    }
    list->AddRows(made);
}

// The page decides what the choice means: the partner on the first page, the player's own province
// on the later ones. Null is ignored, so a province that cannot be found leaves the earlier
// choice.
void CTradeRouteOfferDialog::SelectProvince(CProvince* province, bool advance)
{
    if (province == nullptr)
        return;
    if (m_page == PAGE_PARTNER)
        m_partner = province;
    else
        m_own = province;
    ShowDescription();
    if (advance)
        OnNext();
}

void CTradeRouteOfferDialog::OnProvinceClicked(CWidget* element)
{
    CListBox* list = GetProvinceList();
    if (list == nullptr)
        return;
    const std::vector<CListEntry*>& rows = list->GetRows();
    // Row n stands for m_items[n], so sorting or refilling the items without RefreshProvinceList
    // would select the wrong province. The second bound guards against more rows than items.
    for (size_t index = 0; index < rows.size() && index < m_items.size(); ++index) {
        CFixedWindow* row = rows[index]->GetWindow();
        if (row != nullptr && row->GetButton("province_name") == element) {
            SelectProvince(GetGameState()->GetProvince(m_items[index].provinceId), false);
            return;
        }
    }
}

// The first click sorts by name, and each further click reverses the order. After a sort by goods
// the next click here sorts afresh.
void CTradeRouteOfferDialog::OnSortByName()
{
    if (m_sortState != SORTED_BY_NAME) {
        SortProvinceItemsByName(m_items);
        m_sortState = SORTED_BY_NAME;
    } else {
        ReverseProvinceItems(m_items);
    }
    RefreshProvinceList();
}

void CTradeRouteOfferDialog::OnSortByGoods()
{
    if (m_sortState == SORTED_BY_GOODS) {
        ReverseProvinceItems(m_items);
    } else {
        SortProvinceItemsByGoods(m_items);
        m_sortState = SORTED_BY_GOODS;
    }
    RefreshProvinceList();
}

// Moves one page on: partner, own province, confirmation, sent. The step counts on the page
// constants following each other in that order. Past the last page no branch applies, so a further
// click sends nothing more.
void CTradeRouteOfferDialog::OnNext()
{
    CFixedWindow* window = GetWindow();
    ++m_page;
    if (m_page == PAGE_OWN) {
        // The page has already been advanced, so FillProvinces now filters the player's provinces
        // against the chosen partner.
        FillProvinces(m_offer->GetActor());
        RefreshProvinceList();
        ShowDescription();
    } else if (m_page == PAGE_CONFIRM) {
        if (window != nullptr) {
            if (CFixedWindow* confirm = window->GetWindow("confirm_window"))
                confirm->Show();
            if (CFixedWindow* list = window->GetWindow("province_list"))
                list->Hide();
            if (CButton* next = window->GetButton("NextButton"))
                next->SetText(Localise("DIP_SEND_OFFER"), nullptr);
        }
        // The route runs from the partner's province to the player's own. It must be set before
        // the request text and the acceptance chance below, as both are read from the offer.
        if (auto* route = dynamic_cast<CTradeRouteAction*>(m_offer.get())) {
            route->SetTo(m_own);
            route->SetFrom(m_partner);
        }
        if (CFixedWindow* confirm = window != nullptr ? window->GetWindow("confirm_window") : nullptr) {
            if (CTextBox* description = confirm->GetTextBox("Description"))
                description->SetText(m_offer->GetRequestText());
            if (CTextBox* chance = confirm->GetTextBox("chance_string"))
                chance->SetText(Localise(GetAcceptanceChanceKey(m_offer->GetAcceptChance())));
        }
    } else if (m_page == PAGE_SENT) {
        // The date goes in before the command is created from the offer. The owner is not told
        // here; the destructor does that through LeaveOwner.
        m_offer->SetDate(GetToday());
        GetScreen().PostDiplomaticCommand(m_offer->CreateCommand());
        Close();
        GetScreen().RequestDiplomacyRefresh();
    }
}

// Does nothing on the first page or once the offer is sent.
void CTradeRouteOfferDialog::OnBack()
{
    if (m_page <= PAGE_PARTNER || m_page >= PAGE_SENT)
        return;
    CFixedWindow* window = GetWindow();
    --m_page;
    if (m_page == PAGE_PARTNER) {
        // Both choices are dropped before the refill, so the recipient's provinces are listed
        // without the pairing filter.
        m_partner = nullptr;
        m_own = nullptr;
        FillProvinces(m_offer->GetRecipient());
        RefreshProvinceList();
        ShowDescription();
        // A partner given in advance, or the one stored when the confirmation page was last
        // reached, is selected again. It must not advance here, or the dialog would jump forward
        // and the first page could never be reached.
        if (const auto* route = dynamic_cast<const CTradeRouteAction*>(m_offer.get());
            route != nullptr && route->GetFrom() != nullptr)
            SelectProvince(route->GetFrom(), false);
    } else if (m_page == PAGE_OWN) {
        // The player's own province stays chosen on the way back from the confirmation, so Next
        // remains enabled and leads there again.
        FillProvinces(m_offer->GetActor());
        RefreshProvinceList();
        if (window != nullptr) {
            if (CFixedWindow* confirm = window->GetWindow("confirm_window"))
                confirm->Hide();
            if (CFixedWindow* list = window->GetWindow("province_list"))
                list->Show();
            if (CButton* next = window->GetButton("NextButton"))
                next->SetText(Localise("DIP_NEXT"), nullptr);
        }
    }
}

// Next is enabled only when the page's province is chosen, which guarantees OnNext a partner and
// an own province by the confirmation. On that page Next is left as it was, and Back is enabled
// from the second page on.
bool CTradeRouteOfferDialog::KeepOpen()
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return true;
    auto set = [](CButton* button, bool enabled) {
        if (button == nullptr)
            return;
        if (enabled && button->IsDisabled())
            button->Enable();
        else if (!enabled && !button->IsDisabled())
            button->Disable();
    };
    set(window->GetButton("BackButton"), m_page != PAGE_PARTNER);
    if (m_page == PAGE_PARTNER)
        set(window->GetButton("NextButton"), m_partner != nullptr);
    else if (m_page == PAGE_OWN)
        set(window->GetButton("NextButton"), m_own != nullptr);
    return true;
}

CTooltipText CTradeRouteOfferDialog::GetDialogTooltip(const CWidget& element) const
{
    // The base answer for the portrait is the starting point; a matching row below replaces its
    // header, and its body too where there is one.
    CTooltipText tooltip = CDiplomaticActionDialog::GetDialogTooltip(element);
    CListBox* list = GetProvinceList();
    if (list == nullptr)
        return tooltip;
    for (CListEntry* row : list->GetRows()) {
        CFixedWindow* entry = row->GetWindow();
        if (entry == nullptr)
            continue;
        CButton* name = entry->GetButton("province_name");
        CIcon* goods = entry->GetIcon("tradegoods");
        const bool onName = name != nullptr && name == &element;
        const bool onGoods = goods != nullptr && static_cast<const CWidget*>(goods) == &element;
        if (!onName && !onGoods)
            continue;
        // This comes before the other cases, so both the name and the goods icon of an impossible
        // province explain why no route can be made.
        if (name != nullptr && name->IsDisabled()) {
            tooltip.SetHeader(Localise("DIP_NO_ROUTE"));
            tooltip.SetBody(Localise("DIP_NO_ROUTE_DELAYED"));
        } else if (onName) {
            tooltip.SetHeader(Localise("DIP_SELECT_PROVINCE"));
        } else {
            // Reads the goods index back from the icon's frame, where RefreshProvinceList put it.
            // The icon exists here, since only a hit on it leads to this branch.
            const CTradeGoods& type = GetTradeGoodsDatabase().GetByIndex(goods->GetSecondFrame());
            tooltip.SetHeader(type.GetName());
            tooltip.SetBody(type.GetDescription());
        }
        break;
    }
    return tooltip;
}

// --- The factory ----------------------------------------------------------------------

std::unique_ptr<CDiplomaticActionDialog> MakeDiplomaticActionDialog(IDiplomacyScreen& screen,
                                                                    const CDiplomaticAction& action,
                                                                    const CCharacter& envoy,
                                                                    CDiplomaticActionTarget& owner)
{
    // The caller keeps ownership of the result and must expect null for a keyword that has no
    // dialog.
    switch (action.GetSaveKeyword()) {
    case KEYWORD_DECLAREWAR:
    case KEYWORD_ALLIANCEACTION:
    case KEYWORD_GUARANTEEACTION:
    case KEYWORD_MILACCESS:
    case KEYWORD_OFFERMILACCESS:
    case KEYWORD_GIFTACTION:
    case KEYWORD_CALLACTION:
    case KEYWORD_SEDUCEGOVERNOR:
    case KEYWORD_TRADE_ACCESS:
    case KEYWORD_BARBARIAN_DEMAND_SURRENDER:
    case KEYWORD_BARBARIAN_CREATE_CLIENT:
    case KEYWORD_BARBARIAN_SETTLE:
        return std::make_unique<CDiplomaticActionDialog>(screen, action, envoy, &owner);
    case KEYWORD_DESECRATEHOLYSITE: {
        auto dialog = std::make_unique<CDiplomaticActionDialog>(screen, action, envoy, &owner);
        // Set after the dialog is built, as its constructor takes no province of its own; Agree
        // then makes the command from an action aimed at the owner's province.
        dialog->GetAction().SetTargetProvince(owner.GetProvince());
        return dialog;
    }
    case KEYWORD_DEMANDTRIBUTEACTION:
    case KEYWORD_OFFERTRIBUTEACTION:
        // A tribute with a value gets the dialog with the slider; without one there is no sum to
        // set, and the plain request is enough.
        if (action.GetValue())
            return std::make_unique<CTributeDialog>(screen, action, envoy, &owner);
        return std::make_unique<CDiplomaticActionDialog>(screen, action, envoy, &owner);
    case KEYWORD_TRADE_ROUTE_ACTION:
        // The value splits one keyword into two dialogs: without it the player picks an existing
        // route to cancel, with it he proposes a new one.
        if (!action.GetValue())
            return std::make_unique<CCancelTradeRouteDialog>(screen, action, envoy, &owner);
        return std::make_unique<CTradeRouteOfferDialog>(screen, action, envoy, &owner);
    case KEYWORD_SUPPORTREBELS:
        return std::make_unique<CSupportRebelsDialog>(screen, action, envoy, owner.GetProvince(), &owner);
    case KEYWORD_BARBARIAN_PAYOFF:
        return std::make_unique<CBarbarianPayoffDialog>(screen, action, envoy, &owner);
    case KEYWORD_ASSASSINATE:
        return std::make_unique<CAssassinateDialog>(screen, action, envoy, &owner);
    case KEYWORD_REDUCE_CHARACTER_POPULARITY:
        return std::make_unique<CReducePopularityDialog>(screen, action, envoy, &owner);
    case KEYWORD_REDUCE_CHARACTER_LOYALTY:
        return std::make_unique<CReduceLoyaltyDialog>(screen, action, envoy, &owner);
    case KEYWORD_RANSOM:
        return std::make_unique<CRansomDialog>(screen, action, envoy, &owner);
    case KEYWORD_RELEASE:
        return std::make_unique<CReleaseDialog>(screen, action, envoy, &owner);
    case KEYWORD_HOLD_TRIUMPH:
        return std::make_unique<CHoldTriumphDialog>(screen, action, envoy, &owner);
    case KEYWORD_FREE_HANDS:
        return std::make_unique<CGiveFreeHandsDialog>(screen, action, envoy, &owner);
    default:
        return nullptr;
    }
}
