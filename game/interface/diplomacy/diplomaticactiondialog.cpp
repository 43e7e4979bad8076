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
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/intrigueactions.h"
#include "game/economy/traderoute.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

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
    int64_t below;
    const char* key;
};
constexpr SChanceBand ACCEPTANCE_BANDS[] = {
    {1, "DIPCHANCE_IMPOSSIBLE"}, {10, "DIPCHANCE_VUNLIKELY"}, {20, "DIPCHANCE_UNLIKELY"},
    {50, "DIPCHANCE_MAYBE"},     {75, "DIPCHANCE_LIKELY"},
};
constexpr const char* TOP_BAND = "DIPCHANCE_VLIKELY";

const char* BandOf(int64_t value, int64_t scale)
{
    for (const SChanceBand& band : ACCEPTANCE_BANDS)
        if (value < band.below * scale)
            return band.key;
    return TOP_BAND;
}

std::string Localise(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

CCountry* PlayerCountry()
{
    const int32_t index = GetPlayerTagIndex();
    const CCountryDatabase& countries = GetCountryDatabase();
    if (index <= 0 || index >= countries.GetCount())
        return nullptr;
    return countries.GetCountry(index);
}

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

const char* GetAcceptanceChanceKey(int32_t percent)
{
    return BandOf(percent, 1);
}

const char* GetSuccessChanceKey(int32_t thousandths)
{
    // Thousandths of a per cent, compared with the per-cent bounds times 1000.
    const int64_t value = static_cast<int64_t>(thousandths) * 100000 / 1000;
    return BandOf(value, 1000);
}

int32_t GetSuccessChance(const CDiplomaticAction& action)
{
    // The intrigues against a province cost what they may achieve: their
    // chance, which the dialog shows clamped.
    if (dynamic_cast<const CProvinceIntrigueAction*>(&action) == nullptr)
        return 0;
    return std::clamp(action.GetCost().GetThousandths(), 10, 1000);
}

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
    m_action->SetTargetProvince(action.GetTargetProvince());
    m_portraitCallback.onClick = [this] { OnPortraitClicked(); };
    if (m_actionOwner != nullptr)
        m_actionOwner->OnDialogOpened(*this);
    if (envoy.IsValid())
        m_action->SetCharacter(envoy);
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    const CCharacter* character = m_action->GetCharacter();
    if (CIcon* face = window->GetIcon("CharacterFace")) {
        SetCharacterPortrait(face, character != nullptr ? character : &CCharacter::GetNullCharacter());
        face->AddListener(&m_portraitCallback);
    }
    SetRightShield(m_action->GetRecipient().GetIndex());
    if (CTextBox* name = window->GetTextBox("character_name"))
        name->SetText(character != nullptr ? character->GetName() : std::string());
}

CDiplomaticActionDialog::CDiplomaticActionDialog(IDiplomacyScreen& screen, const CDiplomaticAction& action,
                                                 const CCharacter& envoy, CDiplomaticActionTarget* owner)
    : CDiplomaticActionDialog(screen, action, envoy, DEFAULT_TEMPLATE, owner)
{
    SetTitle(m_action->GetTitle());
    SetDescription(m_action->GetRequestText());
    if (m_action->NeedsAnswer())
        ShowAcceptanceChance();
    else
        SetChanceText(std::string());
}

CDiplomaticActionDialog::~CDiplomaticActionDialog()
{
    LeaveOwner();
    CFixedWindow* window = GetWindow();
    if (window != nullptr && GetOwner().GetDialogManager().Contains(window))
        if (CIcon* face = window->GetIcon("CharacterFace"))
            face->RemoveListener(&m_portraitCallback);
    m_portraitCallback.Reset();
}

void CDiplomaticActionDialog::LeaveOwner()
{
    if (CDiplomaticActionTarget* owner = std::exchange(m_actionOwner, nullptr))
        owner->OnDialogClosed(this);
}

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

bool CDiplomaticActionDialog::KeepOpen()
{
    const CCharacter* envoy = m_action->GetCharacter();
    return envoy != nullptr && envoy->IsValid() && envoy->IsAlive(GetToday()) && m_action->IsPossible();
}

void CDiplomaticActionDialog::Agree()
{
    if (m_done)
        return;
    m_action->SetDate(GetToday());
    m_screen.PostDiplomaticCommand(m_action->CreateCommand());
    Close();
    m_screen.RequestDiplomacyRefresh();
    LeaveOwner();
}

void CDiplomaticActionDialog::Decline()
{
    if (m_done)
        return;
    Close();
    // The owner forgets the dialog before the view refreshes around it.
    LeaveOwner();
    m_screen.RefreshDiplomacy();
}

void CDiplomaticActionDialog::Close()
{
    m_done = true;
    CPopupDialog::Decline();
}

void CDiplomaticActionDialog::Detach()
{
    m_actionOwner = nullptr;
    if (!m_done)
        m_screen.RequestDiplomacyRefresh();
    Close();
}

CTooltipText CDiplomaticActionDialog::GetDialogTooltip(const CWidget& element) const
{
    CFixedWindow* window = GetWindow();
    if (window != nullptr && static_cast<const CWidget*>(window->GetIcon("CharacterFace")) == &element) {
        const CCharacter* character = m_action->GetCharacter();
        return (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetInfoText();
    }
    return {};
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

void CDiplomaticActionDialog::ShowAcceptanceChance()
{
    SetDescription(m_action->GetRequestText());
    SetChanceText(Localise(GetAcceptanceChanceKey(m_action->GetAcceptChance())));
}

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

void CDiplomaticActionDialog::SetChanceText(const std::string& text)
{
    CFixedWindow* window = GetWindow();
    if (CTextBox* chance = window != nullptr ? window->GetTextBox("chance_string") : nullptr;
        chance != nullptr && chance->GetText() != text)
        chance->SetText(text);
}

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
    CInternationalizedText text = GetText(
        TARN_SOURCE_LOCATION,
        GetAction().GetSaveKeyword() == KEYWORD_DEMANDTRIBUTEACTION ? "VASSALNEWDESC" : "OFFERTRIBUTENEWDESC");
    text.AddVariable("COUNTRY", CountryName(GetAction().GetRecipient()));
    text.AddVariable("CASH", FloatToStringFixed(0.0f, 3));
    SetDescription(text.GetString(GetSettings().GetTextFormat()));
}

bool CTributeDialog::KeepOpen()
{
    const bool demand = GetAction().GetSaveKeyword() == KEYWORD_DEMANDTRIBUTEACTION;
    const CCountry* payer = demand ? GetAction().GetRecipient().GetCountry() : PlayerCountry();
    const CFixedPoint income = payer != nullptr ? payer->GetAveragedIncome() : CFixedPoint();
    const int32_t amount = std::max(GetShareOfMoney(income, SliderPercent(GetWindow())), MINIMUM_TRIBUTE);
    if (amount == m_amount.GetThousandths())
        return true;
    m_amount = CFixedPoint::FromThousandths(amount);
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, demand ? "VASSALNEWDESC" : "OFFERTRIBUTENEWDESC");
    text.AddVariable("COUNTRY", CountryName(GetAction().GetRecipient()));
    const float cash = static_cast<float>(amount) / 1000.0f;
    if (demand) {
        // The demand shows the sum as the actor's income modifier weighs it.
        const CCountry* actor = GetAction().GetActor().GetCountry();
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

bool CBarbarianPayoffDialog::KeepOpen()
{
    const CCountry* player = PlayerCountry();
    const int32_t amount =
        GetShareOfMoney(player != nullptr ? player->GetTreasury() : CFixedPoint(), SliderPercent(GetWindow()));
    if (amount != m_amount.GetThousandths()) {
        m_amount = CFixedPoint::FromThousandths(amount);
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
    GetAction().SetTargetProvince(province);
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SUPPORTREBREQDESC");
    text.AddVariable("PROV", province != nullptr ? province->GetName() : std::string());
    const CStaticModifier* modifier = GetModifierDatabase().GetModifier(FOREIGN_REBELS);
    text.AddVariable("EFFECT", modifier != nullptr ? modifier->GetDescription() : std::string());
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
    m_routeCallback.onClicked = [this](CWidget* element) { OnRouteClicked(element); };
    ShowRoute(nullptr);
    SetTitle(GetAction().GetTitle());
    FillRoutes();
    SetAgreeEnabled(false);
}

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
            const CProvince* ends[] = {route->GetSource(), route->GetDestination()};
            const char* buttons[] = {"province_from", "province_to"};
            const char* icons[] = {"resource1", "resource2"};
            for (size_t end = 0; end < 2; ++end) {
                if (CButton* button = row->GetButton(buttons[end])) {
                    button->SetText(ends[end]->GetName(), nullptr);
                    button->AddListener(&m_routeCallback);
                }
                if (CIcon* goods = row->GetIcon(icons[end]))
                    goods->SetSecondFrame(static_cast<int16_t>(ends[end]->GetTradeGoods().GetIndex()));
            }
            if (CTextBox* income = row->GetTextBox("income"))
                income->SetText(FixedPointToStringFixed(route->CalculateIncome(player->GetTag()).GetThousandths(), 2));
        }
        m_rows.push_back({route->GetSource()->GetId(), route->GetDestination()->GetId(), entry});
        made.push_back(entry);
    }
    list->AddRows(made);
}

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
        if (list != nullptr && row->entry != nullptr) {
            if (CFixedWindow* entryWindow = row->entry->GetWindow())
                for (const char* name : {"province_from", "province_to"})
                    if (CButton* button = entryWindow->GetButton(name))
                        button->RemoveListener(&m_routeCallback);
            list->RemoveRow(row->entry);
            delete row->entry;
        }
        row = m_rows.erase(row);
    }
}

void CCancelTradeRouteDialog::OnRouteClicked(CWidget* element)
{
    DropVanishedRoutes();
    for (const SRouteRow& row : m_rows) {
        CFixedWindow* entry = row.entry != nullptr ? row.entry->GetWindow() : nullptr;
        if (entry == nullptr ||
            (entry->GetButton("province_from") != element && entry->GetButton("province_to") != element))
            continue;
        CTradeRoute* route = FindRoute(row.from, row.to);
        if (route == nullptr)
            return;
        if (auto* action = dynamic_cast<CTradeRouteAction*>(&GetAction())) {
            action->SetFrom(route->GetSource());
            action->SetTo(route->GetDestination());
        }
        ShowRoute(route);
        return;
    }
}

bool CCancelTradeRouteDialog::KeepOpen()
{
    const auto* action = dynamic_cast<const CTradeRouteAction*>(&GetAction());
    bool sendable = action != nullptr && action->GetFrom() != nullptr && action->GetTo() != nullptr &&
                    FindRoute(action->GetFrom()->GetId(), action->GetTo()->GetId()) != nullptr;
    if (!sendable && action != nullptr && action->GetFrom() != nullptr) {
        // The chosen route is gone: nothing is chosen any more.
        auto* chosen = dynamic_cast<CTradeRouteAction*>(&GetAction());
        chosen->SetFrom(nullptr);
        chosen->SetTo(nullptr);
        ShowRoute(nullptr);
        DropVanishedRoutes();
    }
    sendable = sendable && GetAction().IsPossible() && GetAction().CanSend();
    SetAgreeEnabled(sendable);
    return true;
}

// --- The factory ----------------------------------------------------------------------

std::unique_ptr<CDiplomaticActionDialog> MakeDiplomaticActionDialog(IDiplomacyScreen& screen,
                                                                    const CDiplomaticAction& action,
                                                                    const CCharacter& envoy,
                                                                    CDiplomaticActionTarget& owner)
{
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
        dialog->GetAction().SetTargetProvince(owner.GetProvince());
        return dialog;
    }
    case KEYWORD_DEMANDTRIBUTEACTION:
    case KEYWORD_OFFERTRIBUTEACTION:
        if (action.GetValue())
            return std::make_unique<CTributeDialog>(screen, action, envoy, &owner);
        return std::make_unique<CDiplomaticActionDialog>(screen, action, envoy, &owner);
    case KEYWORD_TRADE_ROUTE_ACTION:
        if (!action.GetValue())
            return std::make_unique<CCancelTradeRouteDialog>(screen, action, envoy, &owner);
        return nullptr;
    case KEYWORD_SUPPORTREBELS:
        return std::make_unique<CSupportRebelsDialog>(screen, action, envoy, owner.GetProvince(), &owner);
    case KEYWORD_BARBARIAN_PAYOFF:
        return std::make_unique<CBarbarianPayoffDialog>(screen, action, envoy, &owner);
    default:
        return nullptr;
    }
}
