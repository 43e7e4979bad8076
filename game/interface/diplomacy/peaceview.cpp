/*
 * Drives a peace negotiation from two windows that share one working offer, m_offer. The
 * constructor ties the buttons to member callbacks; the cash and tribute handlers just change the
 * offer, and Update, run each frame, carries its state back into the texts and the enabled
 * buttons. Choosing demand or offer goes through EnterMode to OnTabSelected, which refills the
 * term list and recolours the map; the rows in that list write their ticks straight into the same
 * offer. SetOpponent has to come before Show, since FindWar finds no war without a valid opponent
 * and Update then closes the view.
 */
#include "game/interface/diplomacy/peaceview.h"

#include "engine/graphics/color.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/mapwidget.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/war.h"

#include <algorithm>

namespace
{
// The cash step, in whole gold.
constexpr int32_t CASH_STEP = 10;
// What a decrease of the tribute takes off besides the step, in thousandths.
constexpr int32_t TRIBUTE_EXTRA_DECREASE = 300;

std::string Render(CInternationalizedText text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

std::string Localise(const char* key)
{
    return Render(GetText(TARN_SOURCE_LOCATION, key));
}

// A name looked up as a text key, else itself.
std::string LocaliseName(const std::string& name)
{
    return HasText(name) ? Render(GetText(TARN_SOURCE_LOCATION, name)) : name;
}

// The leader of a side is the first tag in its list, so an empty side is led by nobody. Tags are
// compared by index.
bool Leads(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return !side.empty() && side.front().GetIndex() == tag.GetIndex();
}

bool OnSide(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return std::any_of(side.begin(), side.end(),
                       [&](const CCountryTag& held) { return held.GetIndex() == tag.GetIndex(); });
}

void SetInstantText(CFixedWindow* window, const char* name, const std::string& text)
{
    // A text that has not changed is not set again, because Update comes through here on each
    // frame. A null window or a missing box is passed over.
    if (CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(name) : nullptr)
        if (box->GetText() != text)
            box->SetText(text);
}

// Calls Enable or Disable on a real change of state alone, so Update can repeat it each frame.
// Null is accepted because Button returns null for a widget that cannot be found.
void SetEnabled(CButton* widget, bool enabled)
{
    if (widget == nullptr)
        return;
    if (enabled && widget->IsDisabled())
        widget->Enable();
    else if (!enabled && !widget->IsDisabled())
        widget->Disable();
}

// Lets callers look up a button without testing the window first: a null window gives a null
// button, which SetEnabled, Bind and OnTabSelected each handle.
CButton* Button(CFixedWindow* window, const char* name)
{
    return window != nullptr ? window->GetButton(name) : nullptr;
}
} // namespace

// --- The view -------------------------------------------------------------------------

CPeaceView::CPeaceView(IDiplomacyScreen& screen)
    : m_screen(screen), m_manager(screen.GetPopupOwner().GetDialogManager())
{
    m_reset.onClick = [this] { OnReset(); };
    // One callback serves both tabs, so the clicked widget has to tell which tab it was. If it is
    // not a button the cast gives null, which OnTabSelected takes as keeping the current tab.
    m_tab.onClicked = [this](CWidget* widget) { OnTabSelected(dynamic_cast<CButton*>(widget)); };
    m_send.onClick = [this] { OnSend(); };
    m_cancel.onClick = [this] { OnCancel(); };
    m_cashUp.onClick = [this] { OnIncreaseCash(); };
    m_cashDown.onClick = [this] { OnDecreaseCash(); };
    m_tributeUp.onClick = [this] { OnIncreaseTribute(); };
    m_tributeDown.onClick = [this] { OnDecreaseTribute(); };
    m_demandChoice.onClick = [this] { OnDemand(); };
    m_offerChoice.onClick = [this] { OnOffer(); };
    m_whitePeace.onClick = [this] { OnWhitePeace(); };
    m_annex.onClick = [this] { OnAnnex(); };

    m_mainWindow = m_manager.CreateWindow(MAIN_TEMPLATE);
    Bind(m_mainWindow, "secede_provinces", m_tab, "PROVINCES");
    Bind(m_mainWindow, "give_up_cores", m_tab, "GIVE_UP_CORES");
    Bind(m_mainWindow, "send", m_send, "SEND_OFFER");
    Bind(m_mainWindow, "cancel", m_cancel, "CANCEL_OFFER");
    // A null caption leaves the button's own text as it is; Bind sets a text just where a key is
    // given.
    Bind(m_mainWindow, "reset_button", m_reset, nullptr);
    Bind(m_mainWindow, "inc_instant_cash", m_cashUp, nullptr);
    Bind(m_mainWindow, "dec_instant_cash", m_cashDown, nullptr);
    Bind(m_mainWindow, "inc_monthly_cash", m_tributeUp, nullptr);
    Bind(m_mainWindow, "dec_monthly_cash", m_tributeDown, nullptr);

    m_preWindow = m_manager.CreateWindow(PRE_TEMPLATE);
    Bind(m_preWindow, "annex_button", m_annex, "ANNEX_NATION");
    Bind(m_preWindow, "demand_button", m_demandChoice, "DEMAND_PEACE");
    Bind(m_preWindow, "whitepeace_button", m_whitePeace, "OFFER_WP");
    Bind(m_preWindow, "offer_button", m_offerChoice, "OFFER_PEACE");
    // The same m_cancel callback also listens to the main window's cancel button, so the
    // destructor has to unbind it from both windows.
    Bind(m_preWindow, "cancel_button", m_cancel, "CANCEL");

    // The map's top-left corner on the screen.
    int32_t x = 0;
    int32_t y = 0;
    if (m_mainWindow != nullptr) {
        const CPoint origin = m_mainWindow->GetPosition();
        x = origin.x;
        y = origin.y;
        if (CIcon* start = m_mainWindow->GetIcon("mapwidget_start")) {
            const CPoint corner = start->GetPosition();
            // The icon's position is relative to the window, so the two are added: a window at 100
            // and an icon at 40 put the map at 140. The sum is narrowed to 16 bits, which holds
            // -32768 to 32767.
            x = static_cast<int16_t>(x + corner.x);
            y = static_cast<int16_t>(y + corner.y);
            // The icon merely marks where the map goes, so it is hidden here, and again in
            // EnterMode after the main window is shown.
            start->Hide();
        }
    }
    const CMap* map = GetMap();
    // The table is indexed by province id, so it has one entry per id, with entry 0 standing for
    // no province. The clamp to 0 keeps a negative count from turning into a huge size_t.
    m_colours.assign(static_cast<size_t>(map != nullptr ? std::max(0, map->GetProvinceCount()) : 0), 0u);
    // Without a map or a graphics device there is no widget and m_map stays null; RefreshMap and
    // DrawMap test for that, and the rest of the view works without it.
    if (map != nullptr && m_manager.GetGraphics() != nullptr)
        m_map = std::make_unique<CMapWidget>(*m_manager.GetGraphics(), x, y, MAP_WIDTH, MAP_HEIGHT, map->GetWidth(),
                                             map->GetHeight(), m_colours);
    Hide();
}

// Has to be defined where CMapWidget is a complete type, as the unique_ptr in the header sees just
// a forward declaration. Each window is touched only if the manager still contains it, since the
// raw pointer alone cannot tell whether the window has been destroyed.
CPeaceView::~CPeaceView()
{
    if (m_mainWindow != nullptr && m_manager.Contains(m_mainWindow)) {
        // The rows go first: each holds a reference to this view and listens to a check box inside
        // its own window, so they must not outlive the view.
        if (CListBox* list = GetTermList())
            list->DestroyAllRows();
        for (const char* name : {"secede_provinces", "give_up_cores"})
            Unbind(m_mainWindow, name, m_tab);
        Unbind(m_mainWindow, "send", m_send);
        Unbind(m_mainWindow, "cancel", m_cancel);
        Unbind(m_mainWindow, "reset_button", m_reset);
        Unbind(m_mainWindow, "inc_instant_cash", m_cashUp);
        Unbind(m_mainWindow, "dec_instant_cash", m_cashDown);
        Unbind(m_mainWindow, "inc_monthly_cash", m_tributeUp);
        Unbind(m_mainWindow, "dec_monthly_cash", m_tributeDown);
        m_mainWindow->Close();
    }
    if (m_preWindow != nullptr && m_manager.Contains(m_preWindow)) {
        Unbind(m_preWindow, "annex_button", m_annex);
        Unbind(m_preWindow, "demand_button", m_demandChoice);
        Unbind(m_preWindow, "whitepeace_button", m_whitePeace);
        Unbind(m_preWindow, "offer_button", m_offerChoice);
        Unbind(m_preWindow, "cancel_button", m_cancel);
        m_preWindow->Close();
    }
    // Comes after the unbinding and runs even if the windows were already gone, because the stored
    // lambdas capture this view.
    for (CMemberCallback* callback : {&m_reset, &m_tab, &m_send, &m_cancel, &m_cashUp, &m_cashDown, &m_tributeUp,
                                      &m_tributeDown, &m_demandChoice, &m_offerChoice, &m_whitePeace, &m_annex})
        callback->Reset();
}

// A template without the named button is tolerated: nothing is bound, and Unbind skips the same
// name later. Each Bind in the constructor needs its matching Unbind in the destructor, or the
// button would keep a pointer to a destroyed callback.
void CPeaceView::Bind(CFixedWindow* window, const char* name, CMemberCallback& callback, const char* caption)
{
    CButton* button = Button(window, name);
    if (button == nullptr)
        return;
    button->AddListener(&callback);
    if (caption != nullptr)
        button->SetText(Localise(caption), nullptr);
}

void CPeaceView::Unbind(CFixedWindow* window, const char* name, CMemberCallback& callback)
{
    if (CButton* button = Button(window, name))
        button->RemoveListener(&callback);
}

CListBox* CPeaceView::GetTermList() const
{
    return m_mainWindow != nullptr ? m_mainWindow->GetListBox("peace_list") : nullptr;
}

CCountryTag CPeaceView::GetPlayer() const
{
    return m_screen.GetPlayerTag();
}

// Gives null in four cases: the player's country is not found, no valid opponent is set, the
// relation holds no war, or the war is no longer valid. Callers need no further validity test on
// the result.
CWar* CPeaceView::FindWar() const
{
    const CCountry* player = CountryOf(GetPlayer());
    if (player == nullptr || !m_opponent.IsValid())
        return nullptr;
    CWar* war = player->GetRelation(m_opponent).GetWar();
    return war != nullptr && war->IsValid() ? war : nullptr;
}

// Follows m_demand, while RefreshMap asks the offer itself for its direction. EnterMode sets both
// together so that payer and map colours agree.
CCountryTag CPeaceView::GetGiver() const
{
    return m_demand ? m_opponent : GetPlayer();
}

CCountryTag CPeaceView::GetReceiver() const
{
    return m_demand ? GetPlayer() : m_opponent;
}

// Replacing the whole offer drops its terms, cash and tribute at once. m_demand is left alone, and
// OnReset depends on that to return to the same mode.
void CPeaceView::SetOpponent(const CCountryTag& opponent)
{
    m_opponent = opponent;
    m_offer = CPeaceOffer();
}

void CPeaceView::SetEnvoy(const CCharacter* envoy)
{
    // The envoy is kept as an id reference instead of a pointer, so the view does not hold on to
    // the character object. A null or invalid character becomes an empty reference.
    m_envoy = envoy != nullptr && envoy->IsValid() ? CIdRef(envoy->GetId(), envoy->GetName()) : CIdRef();
}

void CPeaceView::ShowShields(CFixedWindow* window)
{
    if (window == nullptr)
        return;
    if (CIcon* shield = window->GetIcon("player_shield"))
        shield->SetIndex(GetPlayer().GetIndex());
    if (CIcon* shield = window->GetIcon("opponent_shield"))
        shield->SetIndex(m_opponent.GetIndex());
}

std::string CPeaceView::GetSituationText(int32_t warScore, bool canAnnex, const CCountryTag& opponent)
{
    // A score of 100 is not enough for this text: if the player may not annex, 100 falls through
    // to the bands and gives PO_PD_70.
    if (warScore >= 100 && canAnnex) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "PO_PD_100");
        const std::string name = LocaliseName(opponent.GetName());
        text.AddVariable("NATION", name);
        text.AddVariable("ENEMY", name);
        const CCountry* country = CountryOf(opponent);
        text.AddVariable("RELIGION", country != nullptr ? LocaliseName(country->GetReligion().GetName()) : "");
        return Render(text);
    }
    struct SBand
    {
        int32_t from;
        const char* key;
    };
    // Must stay sorted from high to low, because the first band whose lower bound the score
    // reaches wins. A score of 39 passes over 70 and 40 and takes PO_PD_10; 5 takes PO_PD_NEG_5;
    // -99 still takes PO_PD_NEG_99, and anything lower drops out of the loop to PO_PD_NEG_100.
    static constexpr SBand BANDS[] = {{70, "PO_PD_70"},      {40, "PO_PD_40"},      {10, "PO_PD_10"},
                                      {-5, "PO_PD_NEG_5"},   {-25, "PO_PD_NEG_25"}, {-60, "PO_PD_NEG_60"},
                                      {-99, "PO_PD_NEG_99"}};
    for (const SBand& band : BANDS)
        if (warScore >= band.from)
            return Localise(band.key);
    return Localise("PO_PD_NEG_100");
}

void CPeaceView::Show()
{
    m_shown = true;
    // Keeps DrawMap idle until EnterMode has led to RefreshMap, so colours made for an earlier
    // opponent are not drawn.
    m_mapReady = false;
    if (m_preWindow != nullptr) {
        m_preWindow->Show();
        m_preWindow->BringToFront();
    }
    ShowShields(m_preWindow);
    ShowShields(m_mainWindow);
    const CWar* war = FindWar();
    // Without a war the window stays open with its old texts until the next Update finds the same
    // and closes the view.
    if (war == nullptr || m_preWindow == nullptr)
        return;
    const CCountryTag player = GetPlayer();
    const int32_t score = war->GetWarScore(player, m_opponent);
    const CCountry* country = CountryOf(player);
    std::string text = GetSituationText(score, country != nullptr && country->CanAnnex(m_opponent), m_opponent);
    text += "\n\n";
    // The player may stand on either side of the war, so both lists are tried. The opponent is
    // tested separately, as a country can be at war here without leading its side.
    const bool weLead = Leads(war->GetAttackers(), player) || Leads(war->GetDefenders(), player);
    const bool theyLead = Leads(war->GetAttackers(), m_opponent) || Leads(war->GetDefenders(), m_opponent);
    text += Localise(weLead ? "PO_WELEAD" : "PO_WENOTLEAD");
    text += Localise(theyLead ? "PO_THEYLEAD" : "PO_THEYNOTLEAD");
    if (CTextBox* desc = m_preWindow->GetTextBox("desc"))
        desc->SetText(text);
    SetInstantText(m_preWindow, "warscore", IntToString(score) + "%");
}

void CPeaceView::Hide()
{
    m_shown = false;
    if (m_mainWindow != nullptr)
        m_mainWindow->Hide();
    if (m_preWindow != nullptr)
        m_preWindow->Hide();
}

// Matches the two windows themselves by pointer; a button or other child inside them does not
// count.
bool CPeaceView::OwnsWidget(const CWidget* widget) const
{
    return widget != nullptr && (widget == m_mainWindow || widget == m_preWindow);
}

CFixedPoint CPeaceView::GetTributeStep(const CCountryTag& giver)
{
    const CCountry* country = CountryOf(giver);
    if (country == nullptr)
        return CFixedPoint();
    // Both divisions round down, in thousandths. An averaged income of 50.000 gives 50000 / 5 =
    // 10000, then 10000 * 300 / 1000 = 3000, a step of 3.000; an income of 1.234 gives 246 and
    // then 73, a step of 0.073. The product is formed in 64 bits and narrowed afterwards.
    const int64_t base = country->GetAveragedIncome().GetThousandths() / 5;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(base * 300 / 1000));
}

std::string CPeaceView::FormatTribute(CFixedPoint tribute)
{
    // The limit is 10.000 in thousandths: 9999 is still shown with two decimals, 10000 with one.
    return FixedPointToStringFixed(static_cast<int>(tribute.GetThousandths()),
                                   tribute.GetThousandths() < 10000 ? 2 : 1);
}

void CPeaceView::Update()
{
    CWar* war = FindWar();
    // Has to come before the rest, which uses the war for its score. The return is needed because
    // closing the view does not end this call.
    if (war == nullptr) {
        m_screen.ClosePeaceView();
        return;
    }
    const CCountryTag player = GetPlayer();
    m_offer.UpdateBetter(player, m_opponent);
    const std::string remark = m_offer.IsBetter() ? Localise("PEACEBETTER_US") : std::string();
    const CCountry* giver = CountryOf(GetGiver());
    const CFixedPoint step = GetTributeStep(GetGiver());
    const int64_t treasury = giver != nullptr ? giver->GetTreasury().GetThousandths() : 0;
    // Tests the amount after the next press, not the present one. With 20 gold offered the giver
    // needs 30 * 1000 = 30000 thousandths, so a treasury of 29.999 disables the button. The
    // comparison is in 64 bits because gold is scaled up to thousandths.
    SetEnabled(Button(m_mainWindow, "inc_instant_cash"),
               treasury >= static_cast<int64_t>(m_offer.GetTreasury() + CASH_STEP) * 1000);
    const int64_t halfIncome = giver != nullptr ? giver->GetAveragedIncome().GetThousandths() / 2 : 0;
    // The same look-ahead for the tribute. With an averaged income of 50.000 the limit is 25000
    // and the step 3000: at a tribute of 21.000 the button is enabled (24000), at 24.000 it is not
    // (27000).
    SetEnabled(Button(m_mainWindow, "inc_monthly_cash"),
               halfIncome >= static_cast<int64_t>(m_offer.GetTribute().GetThousandths()) + step.GetThousandths());
    if (CTextBox* desc = m_mainWindow != nullptr ? m_mainWindow->GetTextBox("desc") : nullptr) {
        const std::string text = m_offer.GetDescription(GetReceiver(), GetGiver()) + remark;
        if (desc->GetText() != text)
            desc->SetText(text);
    }
    SetInstantText(m_mainWindow, "instant_cash", IntToString(m_offer.GetTreasury()));
    SetInstantText(m_mainWindow, "monthly_cash", FormatTribute(m_offer.GetTribute()));
    SetInstantText(m_mainWindow, "offer_score", IntToString(m_offer.GetValue()));
    SetInstantText(m_mainWindow, "warscore", IntToString(war->GetWarScore(player, m_opponent)) + "%");
    const CCountry* country = CountryOf(player);
    // Checked again on each frame, so the button follows the right to annex if that changes while
    // the window is open.
    SetEnabled(Button(m_preWindow, "annex_button"), country != nullptr && country->CanAnnex(m_opponent));
    SetEnabled(Button(m_mainWindow, "send"), !m_offer.IsWhitePeace());
}

CTooltipText CPeaceView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    // Goes by widget name, and both windows have a "warscore" text, so the tooltip works in
    // either. If the war has ended it stays empty.
    if (element.GetName() != "warscore")
        return tooltip;
    if (const CWar* war = FindWar())
        tooltip.SetHeader(war->GetWarScoreTooltip(GetPlayer(), m_opponent));
    return tooltip;
}

// The direction must be set before the tab is selected, as that fills the list from the offer and
// colours the map by the offer's direction. The provinces tab is passed in explicitly, so a change
// of mode or a reset starts there and not on the tab used last.
void CPeaceView::EnterMode(bool demand)
{
    m_demand = demand;
    if (m_mainWindow != nullptr) {
        m_mainWindow->Show();
        m_mainWindow->BringToFront();
        if (CIcon* start = m_mainWindow->GetIcon("mapwidget_start"))
            start->Hide();
    }
    if (m_preWindow != nullptr)
        m_preWindow->Hide();
    m_offer.SetDemand(demand);
    OnTabSelected(Button(m_mainWindow, "secede_provinces"));
}

void CPeaceView::OnDemand()
{
    EnterMode(true);
}

void CPeaceView::OnOffer()
{
    EnterMode(false);
}

void CPeaceView::OnWhitePeace()
{
    OnSend();
}

// Both flags have to be set before OnSend, which builds the request from the offer as it stands at
// that moment. It bypasses EnterMode, so the main window is not opened.
void CPeaceView::OnAnnex()
{
    m_offer.SetDemand(true);
    m_offer.SetAnnex(true);
    OnSend();
}

void CPeaceView::OnCancel()
{
    m_screen.ClosePeaceView();
}

// The command is created and posted before the view closes, while the envoy, the opponent and the
// offer are still those the player chose.
void CPeaceView::OnSend()
{
    CPeaceAction action(m_envoy, GetPlayer(), m_opponent, GetToday(), m_offer);
    m_screen.PostDiplomaticCommand(action.CreateCommand());
    m_screen.ClosePeaceView();
}

void CPeaceView::OnReset()
{
    // Setting the same opponent again is the way to empty the offer. EnterMode then restores the
    // direction, which the fresh offer has lost, and rebuilds the rows with their ticks cleared.
    SetOpponent(m_opponent);
    EnterMode(m_demand);
}

// Does not check what the giver can pay; that limit lies in Update, which disables the button
// before a press would exceed it.
void CPeaceView::OnIncreaseCash()
{
    m_offer.SetTreasury(m_offer.GetTreasury() + CASH_STEP);
}

void CPeaceView::OnDecreaseCash()
{
    m_offer.SetTreasury(m_offer.GetTreasury() - CASH_STEP);
}

void CPeaceView::OnIncreaseTribute()
{
    // The step is worked out anew on each press, so it follows the giver's income and, through
    // GetGiver, the mode.
    const CFixedPoint step = GetTributeStep(GetGiver());
    m_offer.SetTribute(CFixedPoint::FromThousandths(m_offer.GetTribute().GetThousandths() + step.GetThousandths()));
}

void CPeaceView::OnDecreaseTribute()
{
    const CFixedPoint step = GetTributeStep(GetGiver());
    m_offer.SetTribute(CFixedPoint::FromThousandths(m_offer.GetTribute().GetThousandths() - step.GetThousandths()));
    m_offer.SetTribute(CFixedPoint::FromThousandths(m_offer.GetTribute().GetThousandths() - TRIBUTE_EXTRA_DECREASE));
}

void CPeaceView::OnTabSelected(CButton* tab)
{
    if (tab != nullptr)
        m_selectedTab = tab;
    CButton* provinces = Button(m_mainWindow, "secede_provinces");
    CButton* cores = Button(m_mainWindow, "give_up_cores");
    // A disabled button marks the selected tab. Both are enabled first so that the tab left behind
    // can be clicked again, then the selected one is disabled.
    SetEnabled(provinces, true);
    SetEnabled(cores, true);
    if (m_selectedTab != nullptr) {
        SetEnabled(m_selectedTab, false);
        if (m_selectedTab == provinces)
            FillTermList(TERMS_PROVINCES);
        else if (m_selectedTab == cores)
            FillTermList(TERMS_CORES);
    }
    // Runs even when no tab is selected, because it also sets up the offer's sides and lets
    // DrawMap start.
    RefreshMap();
}

void CPeaceView::FillTermList(int32_t kind)
{
    CListBox* list = GetTermList();
    if (list == nullptr)
        return;
    // The old rows are destroyed before new ones are made, so switching tabs does not pile them
    // up. The ticks survive, since each new row reads its state from the offer.
    list->DestroyAllRows();
    const CCountryTag player = GetPlayer();
    std::vector<CProvince*> provinces;
    // Any kind other than TERMS_PROVINCES is treated as cores.
    if (kind == TERMS_PROVINCES)
        m_offer.GetDemandableProvinces(player, m_opponent, provinces);
    else
        m_offer.GetDemandableCores(player, m_opponent, provinces);
    std::vector<CListEntry*> rows;
    rows.reserve(provinces.size());
    for (CProvince* province : provinces) {
        if (province == nullptr)
            continue;
        if (kind == TERMS_PROVINCES)
            rows.push_back(new CSecedeProvinceEntry(m_manager, *province, *this));
        else
            rows.push_back(new CRenounceCoreEntry(m_manager, *province, *this));
    }
    // The list takes over the rows created above with new; DestroyAllRows later disposes of them.
    list->AddRows(rows);
}

void CPeaceView::RefreshMap()
{
    const CCountryTag player = GetPlayer();
    // The receiving country is passed first: the player in a demand, the opponent in an offer. The
    // two side lists read below depend on this call, so it must come first.
    m_offer.SetupSides(m_offer.IsDemand() ? player : m_opponent, m_offer.IsDemand() ? m_opponent : player);
    const std::vector<CCountryTag>& receiving = m_offer.GetReceivingSide();
    const std::vector<CCountryTag>& giving = m_offer.GetGivingSide();
    const CMap* map = GetMap();
    const int32_t count = map != nullptr ? map->GetProvinceCount() : 0;
    if (m_colours.size() < static_cast<size_t>(std::max(0, count)))
        m_colours.resize(static_cast<size_t>(count), 0u);
    // Starts at 1 because id 0 means no province.
    for (int32_t id = 1; id < count; ++id) {
        const CProvinceTemplate* place = map->GetProvinceTemplate(id);
        const CProvince* province = FindProvince(id);
        CColor colour(0.7f, 0.7f, 0.7f, 1.0f);
        // The order of the tests decides the colour. Sea, or an id without a template, wins over
        // any owner; then comes the receiving side, then the giving side, where alone a chosen
        // province turns bright green. Land owned by neither side keeps the grey set above.
        if (place == nullptr || !place->IsLand())
            colour = CColor(0.0f, 0.5f, 1.0f, 1.0f);
        else if (province != nullptr && OnSide(receiving, province->GetOwner()))
            colour = CColor(0.0f, 0.7f, 0.0f, 1.0f);
        else if (province != nullptr && OnSide(giving, province->GetOwner()))
            colour = m_offer.HasProvince(*province) ? CColor(0.0f, 1.0f, 0.0f, 1.0f) : CColor(0.8f, 0.0f, 0.0f, 1.0f);
        m_colours[static_cast<size_t>(id)] = colour.ToArgb();
    }
    if (m_map != nullptr) {
        // Replaces the widget's starting zoom of 2.0.
        m_map->SetZoom(1.0f);
        m_map->SetColours(m_colours);
    }
    m_mapReady = true;
}

void CPeaceView::DrawMap()
{
    // The main window has to be visible as well: while the pre-peace window is up the view counts
    // as shown, but there is nothing to lay the map over.
    if (m_shown && m_mapReady && m_map != nullptr && m_mainWindow != nullptr && m_mainWindow->IsShown())
        m_map->Draw();
}

// --- The rows -------------------------------------------------------------------------

CPeaceTermEntry::CPeaceTermEntry(CGuiManager& manager, const char* templateName, CProvince& province,
                                 CPeaceView& view, const std::string& score, bool checked)
    : CListEntry(manager, nullptr, templateName), m_view(view), m_province(province)
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CTextBox* text = window->GetTextBox("text"))
        text->SetText(province.GetName());
    SetInstantText(window, "score", score);
    if (CCheckbox* select = window->GetCheckbox("select")) {
        if (checked)
            select->Check();
        else
            select->Uncheck();
        // The listener is added after the box has its first state, so that setting the state
        // cannot reach Toggle. Toggle is pure virtual and must not be called from this
        // constructor, and it would also flip the province in the offer.
        select->AddListener(this);
    }
}

// The row itself is the listener, so it must leave the check box before it is gone. The window
// belongs to the base class part, which is destroyed after this body has run.
CPeaceTermEntry::~CPeaceTermEntry()
{
    if (CFixedWindow* window = GetWindow())
        if (CCheckbox* select = window->GetCheckbox("select"))
            select->RemoveListener(this);
}

CSecedeProvinceEntry::CSecedeProvinceEntry(CGuiManager& manager, CProvince& province, CPeaceView& view)
    : CPeaceTermEntry(manager, TEMPLATE, province, view,
                      FloatToString(static_cast<float>(CPeaceOffer::GetProvinceValue(province))) + "%",
                      view.GetOffer().HasProvince(province))
{
}

// The offer decides the direction, not the check box: ticking and unticking both land here, and a
// province already in the offer is taken out. The first tick must therefore match the offer, which
// the constructor sees to. The map is recoloured at once, while Update brings the score and
// description up to date.
void CSecedeProvinceEntry::Toggle()
{
    CPeaceOffer& offer = m_view.GetOffer();
    if (offer.HasProvince(m_province))
        offer.RemoveProvince(m_province);
    else
        offer.AddProvince(m_province);
    m_view.RefreshMap();
}

// The cost is halved in whole numbers, so a peace value of 5 is shown as 2%.
CRenounceCoreEntry::CRenounceCoreEntry(CGuiManager& manager, CProvince& province, CPeaceView& view)
    : CPeaceTermEntry(manager, TEMPLATE, province, view, IntToString(CPeaceOffer::GetPeaceValue(province) / 2) + "%",
                      view.GetOffer().HasCoreProvince(province))
{
}

// Works like the toggle for ceded provinces, but through the offer's separate core calls, so
// giving up a core is kept apart from ceding the province.
void CRenounceCoreEntry::Toggle()
{
    CPeaceOffer& offer = m_view.GetOffer();
    if (offer.HasCoreProvince(m_province))
        offer.RemoveCoreProvince(m_province);
    else
        offer.AddCoreProvince(m_province);
    m_view.RefreshMap();
}
