/*
 * Fills the province panel with the owner's data, population, income, governor, trade routes and
 * diplomatic actions, and turns clicks on it into popups, dialogs and posted commands. SetProvince
 * is the full refill, and Update compares a few remembered values with the province each tick,
 * calling SetProvince again when they differ. Trade-route rows hold a pointer back to the panel
 * and read its province and envoy through it, so they must not outlive it. The governor is
 * remembered by id and looked up again at each use, never kept as a pointer. Visibility of marks
 * and actions is decided after the window is shown, because showing it shows every child.
 */
#include "game/interface/panels/colonizedprovinceview.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/editbox.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/interface/idler.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/panels/provincepanelscreen.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"

namespace
{
constexpr int32_t INFO_ROW_WIDTH = 176;
// In thousandths, the unit of GetThousandths, so this is 100.0 percent.
constexpr int32_t MAX_REVOLT_RISK = 100000;

// A province can list several regions; the first one stands for it in the governor rules and in
// the governor command. Gives null for a null province or one without regions, so callers can pass
// either unchecked.
const CRegion* FirstRegion(const CProvince* province)
{
    return province != nullptr && !province->GetRegions().empty() ? province->GetRegions().front() : nullptr;
}

// Turns a stored id into a usable character. A null id, an id with no object behind it and a
// character that is no longer valid all come back as null, so one null test is enough for callers.
const CCharacter* FindCharacter(const CId& id)
{
    if (id.IsNull())
        return nullptr;
    const CCharacter* character = FindObjectById<CCharacter>(id);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// Accepts a null window so that callers need a single null test for both a missing window and a
// missing list.
CListBox* Box(CFixedWindow* window, const char* name)
{
    return window != nullptr ? window->GetListBox(name) : nullptr;
}

std::string Render(CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}
} // namespace

// --- Trade-route rows ---------------------------------------------------------

CProvinceTradeRouteEntry::CProvinceTradeRouteEntry(CColonizedProvinceView& panel, CListBox& box, int32_t partner)
    : CListEntry(panel.GetScreen().GetPanelIdler().GetGui(), box.GetContainer(), "pv_traderoute_entry"),
      m_panel(&panel), m_partner(partner)
{
    m_clickHandler.onClick = [this] { OnClick(); };
    CFixedWindow* window = GetWindow();
    CIcon* button = window != nullptr ? window->GetIcon("strip_traderoute") : nullptr;
    if (button == nullptr)
        return;
    button->AddListener(&m_clickHandler);
    CProvince* province = panel.GetProvince();
    const CCountryTag player = panel.GetScreen().GetPanelIdler().GetPlayerTag();
    const bool own = province != nullptr && province->GetOwner().GetIndex() == player.GetIndex();
    // An active route is found only when the panel has a province, which is why province can be
    // dereferenced inside this branch without another test.
    if (const CTradeRoute* route = FindActiveRoute()) {
        // Goods index 0 uses frame 1, so with n goods the routes take frames 1 to n and the empty
        // slot below takes n + 1.
        if (const CProvince* other = route->GetOtherEnd(*province))
            button->SetSecondFrame(static_cast<int16_t>(other->GetTradeGoods().GetIndex() + 1));
        // Clicking an active route offers to cancel it, which is open just to the owner of this
        // province.
        m_enabled = own;
    } else {
        // The frame after the last goods.
        button->SetSecondFrame(static_cast<int16_t>(GetTradeGoodsDatabase().GetElements().size() + 1));
        // A free slot can be clicked only if there is at least one province to trade with. The
        // null test comes first because FindTargets needs a real province.
        m_enabled = province != nullptr && !CTradeRouteDialog::FindTargets(*province, player).empty();
        // A route with another country's province is a proposal to its
        // owner: possible only with an envoy who may go.
        if (m_enabled && !own) {
            const CCharacter* envoy = panel.CheckEnvoy();
            // No target has been picked yet, so the action is tested with a null one; this asks
            // whether a proposal to this owner can be made at all.
            m_enabled = envoy != nullptr &&
                        CTradeRouteAction(CIdRef(envoy->GetId(), envoy->GetName()), player, province->GetOwner(),
                                          GetGameState()->GetDate(), province, nullptr)
                            .IsPossible();
        }
    }
    UpdateProgressIcon();
}

// The dialog goes first because it was given a pointer to this row for its callback. The icon is
// touched only if the GUI still contains the window, as the window may have been destroyed before
// the row.
CProvinceTradeRouteEntry::~CProvinceTradeRouteEntry()
{
    m_dialog.reset();
    if (CFixedWindow* window = GetWindow();
        window != nullptr && m_panel->GetScreen().GetPanelIdler().GetGui().Contains(window))
        if (CIcon* button = window->GetIcon("strip_traderoute"))
            button->RemoveListener(&m_clickHandler);
    m_clickHandler.Reset();
}

// Looks through the partner's routes for the first one that has the panel's province at either
// end. Routes have a source and a destination, and this province can be either of them. Partner
// ids start above 0, so a free slot finds nothing.
CTradeRoute* CProvinceTradeRouteEntry::FindRoute() const
{
    const CProvince* province = m_panel->GetProvince();
    const CProvince* partner = m_partner > 0 ? FindProvince(m_partner) : nullptr;
    if (province == nullptr || partner == nullptr)
        return nullptr;
    for (CTradeRoute* route : partner->GetTradeRoutes())
        if (route != nullptr && (route->GetSource() == province || route->GetDestination() == province))
            return route;
    return nullptr;
}

// Narrows FindRoute to routes that are valid. A row whose route is not valid is therefore drawn
// and clicked like a free slot, while UpdateProgressIcon still looks at the unfiltered route.
CTradeRoute* CProvinceTradeRouteEntry::FindActiveRoute() const
{
    CTradeRoute* route = FindRoute();
    return route != nullptr && route->IsValid() ? route : nullptr;
}

// Shows the mark for a route that exists but is not set up yet. The panel calls this on each
// update, so the mark disappears when the setup finishes without the rows being rebuilt.
void CProvinceTradeRouteEntry::UpdateProgressIcon()
{
    CFixedWindow* window = GetWindow();
    CIcon* icon = window != nullptr ? window->GetIcon("not_done") : nullptr;
    if (icon == nullptr)
        return;
    const CTradeRoute* route = FindRoute();
    if (route != nullptr && !route->IsSetUp())
        icon->Show();
    else
        icon->Hide();
}

// An active route leads to the cancel popup, a free slot to the dialog for choosing a target. The
// route is looked up again on the click, since it may have changed after the row was built,
// whereas m_enabled is still the value from construction.
void CProvinceTradeRouteEntry::OnClick()
{
    if (!m_enabled)
        return;
    CProvinceView& panel = *m_panel;
    CIdler& idler = panel.GetScreen().GetPanelIdler();
    if (const CTradeRoute* route = FindActiveRoute()) {
        // The popup needs an owner to report back to. If the current idler is not a popup owner,
        // the click on an active route has no effect.
        if (auto* owner = dynamic_cast<CPopupOwner*>(&idler))
            idler.AddPopup(std::make_unique<CCancelTradeRoutePopup>(*owner, panel.GetScreen(), *route));
        return;
    }
    if (panel.GetProvince() == nullptr)
        return;
    // Closes an earlier dialog before the new one is built; assigning directly would have both
    // alive for a moment, each pointing at this row.
    m_dialog.reset();
    m_dialog = std::make_unique<CTradeRouteDialog>(idler, *panel.GetProvince(), this, CTradeRouteDialog::SORT_NONE);
}

// Called back by the dialog with the chosen province. In the player's own province the route is
// ordered directly; in another country's province it becomes a diplomatic proposal to that owner.
// Either way the change goes out as a command and nothing is altered here.
void CProvinceTradeRouteEntry::OnTargetSelected(CProvince& target)
{
    CProvince* province = m_panel->GetProvince();
    if (province == nullptr)
        return;
    const CCountryTag player = m_panel->GetScreen().GetPanelIdler().GetPlayerTag();
    if (province->GetOwner().GetIndex() != player.GetIndex()) {
        // A proposal to the owner, carried by the envoy; none without one.
        const CCharacter* envoy = m_panel->CheckEnvoy();
        // The envoy is asked for again because the one found when the row was built may no longer
        // be valid by the time a target is chosen.
        if (envoy == nullptr)
            return;
        CTradeRouteAction action(CIdRef(envoy->GetId(), envoy->GetName()), player, province->GetOwner(),
                                 GetGameState()->GetDate(), province, &target);
        m_panel->GetScreen().PostPanelCommand(action.CreateCommand());
        return;
    }
    m_panel->GetScreen().PostPanelCommand(
        std::make_unique<CCreateTradeRouteCommand>(province->GetId(), target.GetId(), &province->GetTradeGoods()));
}

// A free slot has a text only in the player's own province; elsewhere the tooltip stays empty. An
// active route shows the partner's goods and income, followed by the setup text while the route is
// being prepared, or by the goods description and the age bonus once it runs.
CTooltipText CProvinceTradeRouteEntry::GetTooltip() const
{
    CTooltipText tooltip;
    const CProvince* province = m_panel->GetProvince();
    if (province == nullptr)
        return tooltip;
    const CCountryTag player = m_panel->GetScreen().GetPanelIdler().GetPlayerTag();
    const CTradeRoute* route = FindActiveRoute();
    if (route == nullptr) {
        if (province->GetOwner().GetIndex() == player.GetIndex()) {
            tooltip.SetHeader(GetText(TARN_SOURCE_LOCATION, !m_enabled ? "NO_TRADE_ROUTES_POSSIBLE" : "AVAILABLE_TRADE_ROUTE")
                                  .GetString(GetSettings().GetTextFormat()));
        }
        return tooltip;
    }
    const CProvince* partner = route->GetSource() == province ? route->GetDestination() : route->GetSource();
    if (partner == nullptr)
        return tooltip;
    const CFixedPoint income = route->CalculateIncome(partner->GetOwner());
    // The \xA7 byte plus a letter is inline text markup, and \xA7W ends the marked stretch. In a
    // string literal the letter must not be a hexadecimal digit, or the compiler reads it as part
    // of the escape; Y, W and G are fine.
    tooltip.SetHeader(partner->GetTradeGoods().GetLocalisedName() + " " +
                      GetText(TARN_SOURCE_LOCATION, "FROM").GetString(GetSettings().GetTextFormat()) + " " +
                      partner->GetName() + "(\xA7Y" + FixedPointToStringFixed(income.GetThousandths(), 2) +
                      "\xA4\xA7W)");
    if (!route->IsSetUp()) {
        tooltip.SetBody(route->GetTooltip());
        return tooltip;
    }
    std::string body = partner->GetTradeGoods().GetDescription();
    const int64_t bonus = route->GetAgeBonus().GetThousandths();
    // The bonus is a fraction in thousandths and is shown as a whole percentage: 0.050 is 50, 50 *
    // 100000 / 1000 gives 5000, and that prints as +5%. A zero bonus adds no line.
    if (bonus > 0)
        body += "\n" + GetText(TARN_SOURCE_LOCATION, "STABLE_TRADE").GetString(GetSettings().GetTextFormat()) +
                ": \xA7G+" + FixedPointToStringFixed(static_cast<int32_t>(bonus * 100000 / 1000), 0) + "%\xA7W";
    tooltip.SetBody(body);
    return tooltip;
}

// --- The panel ------------------------------------------------------------------

CColonizedProvinceView::CColonizedProvinceView(CProvincePanelScreen& screen)
    : CProvinceView(screen, TEMPLATE), m_actionView(dynamic_cast<IDiplomacyScreen*>(&screen.GetPanelIdler()), screen.GetPanelIdler().GetPlayerTag(), nullptr)
{
    m_governorHandler.onClick = [this] { OnGovernorClicked(); };
    m_dynastyHandler.onClick = [this] { OnDynasticPortraitClicked(); };
    if (m_window == nullptr)
        return;
    if (CIcon* governor = m_window->GetIcon("governor")) {
        governor->AddListener(&m_governorHandler);
        SetCharacterPortrait(governor, nullptr);
    }
    if (CIcon* dynasty = m_window->GetIcon("portrait_dynastic_button")) {
        dynasty->AddListener(&m_dynastyHandler);
        // No governor is known yet, so the button starts disabled and hidden; UpdateGovernorMarks
        // brings it back for a province that has one.
        dynasty->Disable();
        dynasty->Hide();
    }
    if (CIcon* timeleft = m_window->GetIcon("timeleft_icon"))
        timeleft->Hide();
    SetOwnerName();
}

// The selection view goes first because it holds a pointer to m_chosenCallback. The rows are
// destroyed here explicitly, since the destructor of a trade-route row reaches the GUI through
// this panel and so needs it still alive. The window is touched only while the GUI still contains
// it.
CColonizedProvinceView::~CColonizedProvinceView()
{
    m_selection.reset();
    if (m_window != nullptr && GetScreen().GetPanelIdler().GetGui().Contains(m_window)) {
        for (const char* box : {"traderoutes_box", "info_list", "action_list"})
            if (CListBox* list = Box(m_window, box))
                list->DestroyAllRows();
        if (CIcon* governor = m_window->GetIcon("governor"))
            governor->RemoveListener(&m_governorHandler);
        if (CIcon* dynasty = m_window->GetIcon("portrait_dynastic_button"))
            dynasty->RemoveListener(&m_dynastyHandler);
    }
    m_governorHandler.Reset();
    m_dynastyHandler.Reset();
}

// One unit of manpower is shown as 1000 men. A value of 2.5 is 2500 thousandths; times 1000000 /
// 1000 it becomes 2500000 thousandths and prints as 2500. The product is formed in 64 bits because
// it would overflow 32 bits early, but the result must fit 32 bits again.
std::string CColonizedProvinceView::ManpowerText(CFixedPoint manpower)
{
    const int64_t shown = int64_t{manpower.GetThousandths()} * 1000000 / 1000;
    return FixedPointToStringFixed(static_cast<int32_t>(shown), 0);
}

// Limits what is displayed to 0 through 100 percent; the risk itself is not changed. A value of
// 120.0 shows as 100.0%, a negative one as 0.0%.
std::string CColonizedProvinceView::RevoltRiskText(CFixedPoint risk)
{
    const int32_t clamped = std::clamp(risk.GetThousandths(), 0, MAX_REVOLT_RISK);
    return FixedPointToStringFixed(clamped, 1) + "%";
}

// Fills the text with the part as Z, its percentage as X and the total as Y. The share is in
// thousandths and rounded down: 2.0 of 8.0 gives 2000 * 1000 / 8000 = 250, then 25000, shown as
// 25.0. One third gives 333 and shows as 33.3. A zero total skips the division and uses a share of
// -1.
std::string CColonizedProvinceView::PopulationShareText(const char* key, CFixedPoint part, CFixedPoint total)
{
    const int64_t n = part.GetThousandths();
    const int64_t t = total.GetThousandths();
    const int64_t share = t == 0 ? -1 : n * 1000 / t;
    const int64_t percent = share * 100000 / 1000;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("Z", FixedPointToStringFixed(part.GetThousandths(), 1));
    text.AddVariable("X", FixedPointToStringFixed(static_cast<int32_t>(percent), 1));
    text.AddVariable("Y", FixedPointToStringFixed(total.GetThousandths(), 1));
    return Render(text);
}

// The first day on which a job that began on jobStart may be ended. The define holds a number of
// months in thousandths, and the integer division drops any fraction of a month.
CDate CColonizedProvinceView::GetDismissalDate(const CDate& jobStart)
{
    CDate date = jobStart;
    date.SetMonth(date.GetMonth() + GetDefines().GetCharacter(22).GetThousandths() / 1000);
    return date;
}

// Finds the action row that the element under the cursor belongs to. Rows of other types are
// passed over by the cast, and null means the element is in no action row.
const CDiplomaticActionEntry* CColonizedProvinceView::FindActionRow(const CWidget& element) const
{
    const CListBox* list = Box(m_window, "action_list");
    if (list == nullptr)
        return nullptr;
    for (const CListEntry* row : list->GetRows())
        if (const auto* entry = dynamic_cast<const CDiplomaticActionEntry*>(row); entry != nullptr && entry->OwnsElement(element))
            return entry;
    return nullptr;
}

// Looks the id up at each call, so a character who has become invalid since the last refill reads
// as no governor. The result need not hold a job; callers test HasJob before they read the job.
const CCharacter* CColonizedProvinceView::GetGovernor() const
{
    return FindCharacter(m_governor);
}

// Keeps the envoy of the action view while it is valid and picks a new one only when it is not, so
// the actions and the trade-route proposals share the same envoy. Null means nobody can go. The
// actor and target of the action view must be set first.
const CCharacter* CColonizedProvinceView::CheckEnvoy()
{
    if (!m_actionView.HasValidEnvoy())
        m_actionView.ChooseEnvoy();
    return m_actionView.HasValidEnvoy() ? &m_actionView.GetEnvoy() : nullptr;
}

void CColonizedProvinceView::Show()
{
    CProvinceView::Show();
    // Showing the window shows all of it: the occupier's shield only while
    // another country holds the province, the governor's marks only for a
    // governor they are about, the actions only when there are any.
    const CProvince* province = GetProvince();
    if (CIcon* occupier = m_window != nullptr ? m_window->GetIcon("pv_occupier_shield") : nullptr;
        occupier != nullptr && province != nullptr &&
        province->GetOwner().GetIndex() == province->GetController().GetIndex())
        occupier->Hide();
    // Both calls do nothing while the window is hidden, so they have to come after the base class
    // has shown it.
    UpdateGovernorMarks();
    ShowActionList();
}

// Closes the action dialog, but only hides the character selection; that object stays until the
// next click on the governor or the end of the panel.
void CColonizedProvinceView::Hide()
{
    m_actionView.CloseDialog();
    CProvinceView::Hide();
    if (m_selection != nullptr)
        m_selection->Hide();
}

// Refills the whole panel, also for the province already shown when Update has seen a change. The
// order matters: the action view gets its actor and target before the trade rows ask for an envoy,
// and m_governor is set before the button and the marks read it.
void CColonizedProvinceView::SetProvince(CProvince* province)
{
    // Has to be compared before the base class receives the new province. FillTradeRoutes uses it
    // to tell a refresh from a switch to another province.
    const bool same = province != nullptr && province == GetProvince();
    CProvinceView::SetProvince(province);
    if (province == nullptr || m_window == nullptr)
        return;
    // Remembered so that Update can notice when the number of free slots changes.
    m_freeRoutes = province->GetFreeTradeRoutes();
    m_actionView.SetActor(GetPlayerTag());
    m_actionView.SetTarget(province);
    m_actionView.FillActionList(Box(m_window, "action_list"), "prov_diplo_action_entry");
    const CCharacterView* governor = GetGovernorOrRuler(province);
    m_governor = governor != nullptr ? governor->GetId() : CId();
    const CCountry* owner = province->GetOwner().GetCountry();
    SetText("country_name", owner != nullptr ? owner->GetName() : "");
    SetText("form_of_government", owner != nullptr ? owner->GetGovernment().GetName() : "");
    SetText("country_reputation", owner != nullptr ? owner->GetBadboyText() : "");
    FillInfoList();
    SetText("manpower", ManpowerText(province->GetManpower()));
    // Adds the base rate, the province's modifier and the owner's, all fractions in thousandths;
    // without an owner the last part is 0. For example 3 + 5 + 2 is 10 thousandths, which is 0.01
    // and shows as 1%.
    const int64_t growth = int64_t{GetDefines().GetCountry(5).GetThousandths()} +
                           province->GetModifiers().GetKeywordValue(KEYWORD_LOCAL_POPULATION_GROWTH).GetThousandths() +
                           (owner != nullptr
                                ? owner->GetModifier().GetKeywordValue(KEYWORD_GLOBAL_POPULATION_GROWTH).GetThousandths()
                                : 0);
    SetText("popgrowth", FloatToStringFixed(static_cast<float>(growth) / 1000.0f * 100.0f, 0) + "%");
    SetText("revoltrisk", RevoltRiskText(province->GetRevoltRisk()));
    SetText("tax", FixedPointToStringFixed(province->GetTaxIncome().GetThousandths(), 1) + "\xA4");
    SetText("research", FixedPointToStringFixed(province->GetResearchPoints().GetThousandths(), 1));
    if (CIcon* shield = m_window->GetIcon("pv_shield")) {
        shield->SetIndex(province->GetOwner().GetIndex());
        shield->Show();
    }
    if (CIcon* occupier = m_window->GetIcon("pv_occupier_shield")) {
        occupier->SetIndex(province->GetController().GetIndex());
        if (province->GetOwner().GetIndex() != province->GetController().GetIndex())
            occupier->Show();
        else
            occupier->Hide();
    }
    // Whole units only: the integer division cuts the fraction, so 2750 thousandths shows as 2.
    SetText("citizen_amount", IntToString(province->GetPopulation(0).GetThousandths() / 1000));
    SetText("freemen_amount", IntToString(province->GetPopulation(1).GetThousandths() / 1000));
    SetText("slaves_amount", IntToString(province->GetPopulation(2).GetThousandths() / 1000));
    SetText("merc_amount", IntToString(province->GetAvailableMercenaries().GetThousandths() / 1000));
    UpdateGovernorButton();
    FillTradeRoutes(same);
    UpdateGovernorMarks();
    ShowActionList();
    SetOwnerName();
}

// True only for a governor with a job who is employed by the player, so a title in another
// country's service never raises the mark. The cast is needed because the check takes a character
// that is not const, while this method works on a const one.
bool CColonizedProvinceView::IsGovernorTitleDue() const
{
    const CCharacter* governor = GetGovernor();
    const CCountryTag player = GetPlayerTag();
    if (governor == nullptr || !governor->HasJob() || governor->GetEmployerTag().GetIndex() != player.GetIndex())
        return false;
    return IsTitleDismissalDue(governor->GetJob().GetTitle(), player, *const_cast<CCharacter*>(governor));
}

// Skipped while the window is hidden, as Show calls it again. Each mark is set in both directions,
// so nothing is left over from the province shown before.
void CColonizedProvinceView::UpdateGovernorMarks()
{
    if (m_window == nullptr || !IsShown())
        return;
    const bool governed = GetGovernor() != nullptr;
    if (CIcon* dynasty = m_window->GetIcon("portrait_dynastic_button")) {
        if (governed) {
            dynasty->Enable();
            dynasty->Show();
        } else {
            dynasty->Disable();
            dynasty->Hide();
        }
    }
    // The mark of a title about to be withdrawn goes with the governor it
    // is about: another province's governor does not keep it.
    if (CIcon* timeleft = m_window->GetIcon("timeleft_icon")) {
        if (governed && IsGovernorTitleDue())
            timeleft->Show();
        else
            timeleft->Hide();
    }
}

void CColonizedProvinceView::ShowActionList()
{
    CListBox* list = Box(m_window, "action_list");
    if (list == nullptr || !IsShown())
        return;
    // As tall as its rows, up to the template's height; then it scrolls.
    if (m_actionListHeight < 0)
        m_actionListHeight = list->GetSize().y;
    // With a template height of 200, content of 120 gives a list of 120 and content of 350 gives
    // 200 with scrolling. An empty list keeps its old size, since it is hidden below anyway.
    const int32_t height = std::min(m_actionListHeight, list->GetContentSize().y);
    if (height > 0 && height != list->GetSize().y)
        list->SetSize({list->GetSize().x, height});
    // The town's window stands where the actions do.
    if (list->GetRowCount() > 0 && !GetScreen().IsCityViewShown())
        list->Show();
    else
        list->Hide();
}

void CColonizedProvinceView::OnDynasticPortraitClicked()
{
    const CCharacter* governor = GetGovernor();
    if (governor == nullptr)
        return;
    if (auto* screen = dynamic_cast<IDiplomacyScreen*>(&GetScreen().GetPanelIdler()))
        screen->ShowDiplomacyCharacter(*governor);
}

// Shows the owner's diplomatic status as one row per line of wrapped text. The first row is made
// before the text is split, because its text box supplies the font and the width for wrapping.
// Needs a province to be set.
void CColonizedProvinceView::FillInfoList()
{
    CListBox* list = Box(m_window, "info_list");
    if (list == nullptr)
        return;
    list->DestroyAllRows();
    const CCountry* owner = GetProvince()->GetOwner().GetCountry();
    const std::string text = owner != nullptr ? owner->GetDiplomaticStatusText() : std::string();
    auto* first = new CListEntry(GetScreen().GetPanelIdler().GetGui(), list->GetContainer(), "prov_diplo_info_entry");
    list->AddRow(first);
    CInstantTextBox* box = first->GetWindow() != nullptr ? first->GetWindow()->GetInstantTextBox("text") : nullptr;
    if (box == nullptr)
        return;
    box->SetText("");
    // Wrapped to the row's width; the whole text, however long.
    std::string wrapped = text;
    CGraphics* graphics = GetScreen().GetPanelIdler().GetGui().GetGraphics();
    if (auto* font = graphics != nullptr ? dynamic_cast<CFont*>(graphics->FindObjectType(box->GetFontName())) : nullptr) {
        // A temporary edit box does the wrapping: it gets the row's width and the row's font, and
        // its text is read back with the line breaks in it. The character limit follows the text's
        // length so nothing is cut. Without a font the text is split only at the breaks it already
        // has.
        CEditBox edit(nullptr, font);
        edit.SetMaxSize(std::max(box->GetWidth(), 1), 0xFFFF);
        edit.SetUnlimitedHeight(true);
        edit.SetMaxCharacters(static_cast<int32_t>(text.size()) + 1);
        edit.SetText(text);
        wrapped = edit.GetText();
    }
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = wrapped.find('\n', start);
        lines.push_back(wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Drops empty lines at the end but keeps at least one line, so an empty status still leaves a
    // single empty row.
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    std::string prefix;
    CListEntry* row = first;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // Each row is a text box of its own, so markup does not carry over from the row above and
        // has to be repeated. A line without a marker gets the current prefix; a line with one
        // sets the prefix for those after it. Thus a line starting with \xA7Y followed by a plain
        // line gives \xA7Y in front of the second as well.
        if (line.find('\xA7') == std::string::npos)
            line = prefix + line;
        else
            prefix = line.find("\xA7Y") != std::string::npos ? "\xA7Y" : "\xA7W";
        if (CInstantTextBox* rowText = row->GetWindow() != nullptr ? row->GetWindow()->GetInstantTextBox("text") : nullptr)
            rowText->SetText(line);
        if (i + 1 < lines.size()) {
            row = new CListEntry(GetScreen().GetPanelIdler().GetGui(), list->GetContainer(), "prov_diplo_info_entry");
            list->AddRow(row);
        }
    }
    (void)INFO_ROW_WIDTH;
}

// The player may change the governor only in a province he both owns and controls, outside his
// capital's region, and once the present governor's minimum term is over. The same test guards the
// click, so the button's look and its effect agree.
bool CColonizedProvinceView::IsGovernorButtonEnabled() const
{
    const CProvince* province = GetProvince();
    if (province == nullptr)
        return false;
    const CCountryTag player = GetPlayerTag();
    const CCountry* country = player.GetCountry();
    const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
    // Regions are compared by pointer. If neither province has a region, both sides are null and
    // count as equal, which disables the button. A country without a capital skips this test.
    if (capital != nullptr && FirstRegion(capital) == FirstRegion(province))
        return false;
    if (province->GetController().GetIndex() != player.GetIndex() || province->GetOwner().GetIndex() != player.GetIndex())
        return false;
    const CCharacter* governor = GetGovernor();
    // The comparison is strict, so on the dismissal date itself the governor can be replaced.
    if (governor != nullptr && governor->HasJob() &&
        GetGameState()->GetDate() < GetDismissalDate(governor->GetJob().GetStartDate()))
        return false;
    return true;
}

void CColonizedProvinceView::UpdateGovernorButton()
{
    CIcon* button = m_window != nullptr ? m_window->GetIcon("governor") : nullptr;
    if (button == nullptr)
        return;
    SetCharacterPortrait(button, GetGovernor());
    button->Show();
    if (IsGovernorButtonEnabled())
        button->Enable();
    else
        button->Disable();
}

// Rebuilds the list with one row per existing route, followed by one per free slot. The rows read
// the panel's province while they are constructed, so SetProvince must have stored it first.
void CColonizedProvinceView::FillTradeRoutes(bool sameProvince)
{
    CListBox* list = Box(m_window, "traderoutes_box");
    if (list == nullptr)
        return;
    // An open target dialog belongs to its row and would vanish with it, so a refresh of the same
    // province leaves the rows alone until the dialog is closed. A switch to another province
    // rebuilds them regardless.
    if (sameProvince)
        for (const CListEntry* row : list->GetRows())
            if (const auto* entry = dynamic_cast<const CProvinceTradeRouteEntry*>(row))
                if (entry->GetDialog() != nullptr && entry->GetDialog()->IsShown())
                    return;
    list->Hide();
    list->DestroyAllRows();
    CProvince* province = GetProvince();
    for (const CTradeRoute* route : province->GetTradeRoutes()) {
        // A route whose other end is missing gets partner 0, the same as a free slot.
        const CProvince* other = route->GetSource() == province ? route->GetDestination() : route->GetSource();
        list->AddRow(new CProvinceTradeRouteEntry(*this, *list, other != nullptr ? other->GetId() : 0));
    }
    for (int32_t added = 0; added < province->GetFreeTradeRoutes(); ++added)
        list->AddRow(new CProvinceTradeRouteEntry(*this, *list, 0));
    list->Show();
}

void CColonizedProvinceView::Update(float time, bool force)
{
    CProvinceView::Update(time, force);
    CProvince* province = GetProvince();
    if (province == nullptr)
        return;
    // The province's routes, its slots or its governor changed.
    const CCharacterView* governor = GetGovernorOrRuler(province);
    const CId governorId = governor != nullptr ? governor->GetId() : CId();
    CListBox* routes = Box(m_window, "traderoutes_box");
    const int32_t rows = routes != nullptr ? routes->GetRowCount() : 0;
    // A negative number of free slots counts as none, matching the loop in FillTradeRoutes. Two
    // routes and one free slot want three rows. The row count also catches a rebuild that was put
    // off because a dialog was open: the mismatch remains, so SetProvince is tried again on later
    // updates.
    const int32_t wanted = static_cast<int32_t>(province->GetTradeRoutes().size()) + std::max(0, province->GetFreeTradeRoutes());
    if (province->GetFreeTradeRoutes() != m_freeRoutes || !(governorId == m_governor) || rows != wanted) {
        SetProvince(province);
        return;
    }
    // Refreshing the actions can change the rows, so the list is fitted and shown or hidden again
    // afterwards.
    m_actionView.Update(Box(m_window, "action_list"));
    ShowActionList();
    if (routes != nullptr)
        for (CListEntry* row : routes->GetRows())
            if (auto* entry = dynamic_cast<CProvinceTradeRouteEntry*>(row))
                entry->UpdateProgressIcon();
    UpdateGovernorButton();
}

// The action list gives way to the town's window, so its visibility is decided again after the
// base class has acted.
void CColonizedProvinceView::ViewCity()
{
    CProvinceView::ViewCity();
    ShowActionList();
}

void CColonizedProvinceView::OnGovernorClicked()
{
    CProvince* province = GetProvince();
    if (province == nullptr || !IsGovernorButtonEnabled())
        return;
    // The old view is destroyed before the callback is reassigned, because it was handed a pointer
    // to that same object.
    m_selection.reset();
    m_chosenCallback.onSelect = [this](const CCharacter* character) { OnCharacterSelected(character); };
    m_selection = std::make_unique<CGovernorSelectionView>(GetScreen().GetPanelIdler(), &m_chosenCallback,
                                                           GetGovernor(), province->GetId());
    m_selection->UpdateFilterButtons();
}

// Governors are appointed by region: the command names the province's first region, not the
// province. FirstRegion accepts null, so it can run before the province is tested.
void CColonizedProvinceView::OnCharacterSelected(const CCharacter* character)
{
    CProvince* province = GetProvince();
    const CRegion* region = FirstRegion(province);
    if (province == nullptr || region == nullptr)
        return;
    GetScreen().PostPanelCommand(std::make_unique<CGovernorCommand>(region->GetName(), GetPlayerTag(), character));
}

// The selection view answers first for its own elements. After that the base class is asked, then
// the action view if the base had nothing, and the names below replace or extend that result.
// Action and trade-route rows are searched last, when no name has matched.
CTooltipText CColonizedProvinceView::GetTooltip(const CWidget& element)
{
    if (m_selection != nullptr && m_selection->IsShown() && m_selection->OwnsElement(element))
        return m_selection->GetTooltip(element);
    CTooltipText tooltip = CProvinceView::GetTooltip(element);
    if (tooltip.GetHeader().empty() && tooltip.GetBody().empty())
        tooltip = m_actionView.GetTooltip(element);
    const CProvince* province = GetProvince();
    if (province == nullptr)
        return tooltip;
    const std::string& name = element.GetTypeName();
    const CCountry* owner = province->GetOwner().GetCountry();
    const auto text = [](const char* key) {
        return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
    };
    const CCharacter* governor = GetGovernor();
    if (name == "icon_citizens") {
        tooltip.SetHeader(text("CITIZENS"));
        tooltip.SetBody(text("CITIZENS_DESC"));
    } else if (name == "form_of_government" && owner != nullptr) {
        tooltip.SetHeader(owner->GetGovernment().GetName());
        tooltip.SetBody(owner->GetGovernment().GetDescription());
    } else if (name == "citizen_amount") {
        tooltip.SetHeader(PopulationShareText("CITIZENS_VALUE_TOOLTIP", province->GetPopulation(0), province->GetTotalPopulation()));
    } else if (name == "icon_freemen") {
        tooltip.SetHeader(text("FREEMEN"));
        tooltip.SetBody(text("FREEMEN_DESC"));
    } else if (name == "freemen_amount") {
        tooltip.SetHeader(PopulationShareText("FREEMEN_VALUE_TOOLTIP", province->GetPopulation(1), province->GetTotalPopulation()));
    } else if (name == "icon_slaves") {
        tooltip.SetHeader(text("SLAVES"));
        tooltip.SetBody(text("SLAVES_DESC"));
    } else if (name == "slaves_amount") {
        tooltip.SetHeader(PopulationShareText("SLAVES_VALUE_TOOLTIP", province->GetPopulation(2), province->GetTotalPopulation()));
    } else if (name == "merc_amount" || name == "icon_merc") {
        if (province->GetAvailableMercenaries().GetThousandths() <= 0) {
            tooltip.SetHeader(text("NO_MERCS"));
        } else {
            tooltip.SetHeader(text("MERCS_AVAILABLE"));
            tooltip.SetBody(province->GetMercenaryText());
        }
    } else if (name == "governor") {
        // Someone who does not control the province sees who governs it, not the rules for
        // appointing.
        if (province->GetController() != GetPlayerTag()) {
            if (governor != nullptr)
                tooltip = governor->GetInfoText();
            return tooltip;
        }
        if (governor != nullptr && governor->HasJob()) {
            const CDate until = GetDismissalDate(governor->GetJob().GetStartDate());
            // During the minimum term the date replaces the list of conditions, using the same
            // date test that disables the button.
            if (GetGameState()->GetDate() < until) {
                tooltip.SetHeader(text("CANNOT_DISMISS_UNTIL") + "\xA7Y" +
                                  until.ToLongText(false, GetSettings().GetTextFormat()) + "\xA7W");
                return tooltip;
            }
        }
        // Who may govern: the title's conditions for the governor, or for
        // the player's ruler when the province has none.
        const CCountry* player = GetPlayerTag().GetCountry();
        CCharacter* subject = const_cast<CCharacter*>(governor);
        if (subject == nullptr && player != nullptr)
            subject = player->GetMonarch().Get<CCharacter>();
        CScope scope(0);
        // The conditions are judged for the player's country and the chosen character together, so
        // both are put into the scope before the text is asked for.
        scope.SetThis(GetPlayerTag());
        scope.SetCharacter(subject);
        tooltip.SetHeader(CTitleDatabase::GetInstance().GetTitleByType(TITLE_GOVERNOR).GetAllowText(scope));
    } else if (name == "portrait_dynastic_button") {
        if (governor != nullptr)
            tooltip = governor->GetInfoText();
    } else if (name == "timeleft_icon") {
        if (governor != nullptr && governor->HasJob())
            tooltip = governor->GetDismissalText(governor->GetJob().GetTitle().GetKey());
    } else if (name == "pv_occupier_shield") {
        // The country whose shield the element shows.
        if (const auto* shield = dynamic_cast<const CIcon*>(&element))
            tooltip.SetHeader(GetCountryDatabase().GetTagAt(shield->GetIndex()).GetName());
    } else if (name == "revoltrisk" || name == "label_revoltrisk") {
        // Rendered once a run, in the language of the first time.
        static const std::string header = text("PROV_REVOLT_INSTANT");
        tooltip.SetHeader(header);
        tooltip.SetBody(province->GetRevoltRiskText());
    } else if (name == "label_tax" || name == "tax") {
        static const std::string header = text("PROV_TAX_DESCR");
        tooltip.SetHeader(header);
        tooltip.SetBody(province->HasOwner() ? province->GetTaxText() : text("PROV_BASETAX_DESCR"));
    } else if (name == "label_research" || name == "research") {
        tooltip.SetHeader(text("PROV_RESEARCH_DESCR"));
        // Lists the base value first, then the province's modifiers, then the owner's; without an
        // owner that last part is left out. Manpower and population growth below are built the
        // same way.
        std::vector<std::string> parts{Breakdown(province->GetModifiers(), KEYWORD_LOCAL_RESEARCH_POINTS_MODIFIER, 1000)};
        if (owner != nullptr)
            parts.push_back(Breakdown(owner->GetModifier(), KEYWORD_RESEARCH_POINTS_MODIFIER, 1000));
        tooltip.SetBody(JoinLines({text("BASE") + ": " +
                                       FixedPointToStringFixed(province->GetBaseResearch().GetThousandths(), 1),
                                   JoinLines(parts)}));
    } else if (name == "label_manpower" || name == "manpower") {
        static const std::string header = text("PROV_MANPOWER_AMOUNT");
        tooltip.SetHeader(header);
        // The flat manpower modifier is given the factor 1000000 that ManpowerText uses, so it
        // reads in men, while the percentage modifiers take 1000.
        std::vector<std::string> parts{Breakdown(province->GetModifiers(), KEYWORD_LOCAL_MANPOWER, 1000000),
                                       Breakdown(province->GetModifiers(), KEYWORD_LOCAL_MANPOWER_MODIFIER, 1000)};
        if (owner != nullptr)
            parts.push_back(Breakdown(owner->GetModifier(), KEYWORD_GLOBAL_MANPOWER_MODIFIER, 1000));
        tooltip.SetBody(JoinLines({tooltip.GetBody() + text("BASE") + ": \xA7Y" +
                                       FormatAmount(province->GetBaseManpower()) + "\xA7W",
                                   JoinLines(parts)}));
    } else if (name == "label_popgrowth" || name == "popgrowth") {
        // One decimal here, where the panel's own figure has none: a base of 5 thousandths shows
        // as +0.5%.
        const float base = static_cast<float>(GetDefines().GetCountry(5).GetThousandths()) / 1000.0f * 100.0f;
        std::vector<std::string> parts{Breakdown(province->GetModifiers(), KEYWORD_LOCAL_POPULATION_GROWTH, 1000)};
        if (owner != nullptr)
            parts.push_back(Breakdown(owner->GetModifier(), KEYWORD_GLOBAL_POPULATION_GROWTH, 1000));
        tooltip.SetHeader(
            JoinLines({text("BASE") + ": \xA7G+" + FloatToStringFixed(base, 1) + "%\xA7W", JoinLines(parts)}));
        tooltip.SetBody("");
    } else if (const CDiplomaticActionEntry* action = FindActionRow(element)) {
        return action->GetTooltip(element);
    } else if (const auto* route = FindRowOf<CProvinceTradeRouteEntry>(m_window, "traderoutes_box", element)) {
        tooltip = route->GetTooltip();
    }
    return tooltip;
}
