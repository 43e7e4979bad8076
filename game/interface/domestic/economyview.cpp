/*
 * Fills the economy window from the ledger, provinces and trade routes of the player's country and
 * answers its clicks and tooltips. Show builds the budget rows, balance, advice and route rows.
 * Update then touches the route list alone, so the budget figures stand until the next Show. Route
 * rows hold their two provinces instead of the route and look it up again at each use, which lets
 * a row outlive its route. The view owns the sort keys and one province callback that the route
 * rows share, so rows have to be destroyed before that callback is reset.
 */
#include "game/interface/domestic/economyview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "game/interface/tooltipbuilders.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/tradegoods.h"
#include "game/country/countrydatabase.h"
#include "game/economy/traderoute.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/panels/provincepanelscreen.h"
#include "game/interface/panels/traderoutedialog.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cmath>

namespace
{
// The position is the sort id: the view's constructor ties entry i to m_sortCallbacks[i] and
// m_keys[i], and CTradeRouteSortKey::Compare switches on the same number. Reordering the names
// means reordering its cases.
constexpr const char* SORT_BUTTONS[5] = {"sortbutton_from", "sortbutton_to", "sortbutton_resource1",
                                         "sortbutton_resource2", "sortbutton_income"};
// The rows of the budget: tax, trade and tribute income; army and fleet
// maintenance and tribute paid.
constexpr std::array<int32_t, 3> INCOME_ROWS = {0, 1, 2};
// These are positions in the ledger's expense vector. Both the rows and the expense side of the
// balance run over this array, so a category added here reaches both.
constexpr std::array<int32_t, 3> EXPENSE_ROWS = {0, 1, 7};

std::string Format(const char* key, std::initializer_list<std::pair<const char*, std::string>> variables)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : variables)
        text.AddVariable(name, value);
    return text.GetString(GetSettings().GetTextFormat());
}

// An index outside the vector reads as 0, so a ledger holding fewer categories shows as nothing
// spent or earned. The result is in thousandths.
int64_t At(const std::vector<CFixedPoint>& values, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)].GetThousandths()
                                                                   : 0;
}

std::string Breakdown(const CCountry& country, int32_t keyword)
{
    return country.GetModifier().GetBreakdownText(FindModifierKindIndex(keyword), CFixedPoint::FromThousandths(1000));
}

// A null province gives an empty name, which lets the sort keys and row tooltips call this
// unchecked; such routes sort first in ascending order.
std::string GoodsName(const CProvince* province)
{
    return province != nullptr ? province->GetTradeGoods().GetName() : std::string();
}

// Zero based, and 0 for a null province. The row adds one to get an icon frame, and its tooltip
// takes the one off again.
int32_t GoodsIndex(const CProvince* province)
{
    return province != nullptr ? province->GetTradeGoods().GetIndex() : 0;
}

std::string ProvinceName(const CProvince* province)
{
    return province != nullptr ? province->GetName() : std::string();
}

} // namespace

// The level affects only the total; the base and the surcharge are the same at any level.
std::string MaintenanceTooltipHeader(const CCountry& country, bool land, CFixedPoint level)
{
    const CFixedPoint base = land ? country.GetLandMaintenanceBase() : country.GetNavalMaintenanceBase();
    const CFixedPoint over = land ? country.GetLandOverLimitShare() : country.GetNavalOverLimitShare();
    // Yields a percentage in thousandths. With a define of 0.500 and 0.200 over the limit, 500 *
    // 100 * 200 / 1000 = 10000, printed as 10.0. The product is formed in 64 bits and clamped
    // before it is narrowed for formatting.
    const int64_t surcharge = int64_t{GetDefines().GetEconomy(2).GetThousandths()} * 100 * over.GetThousandths() / 1000;
    const CFixedPoint total = land ? country.GetLandMaintenanceCost(level) : country.GetNavalMaintenanceCost(level);
    return Format("MIL_VIEW_MAINT",
                  {{"COST", FixedPointToStringFixed(base.GetThousandths(), 2)},
                   {"EXTRACOST", FixedPointToStringFixed(static_cast<int>(std::clamp<int64_t>(surcharge, INT32_MIN, INT32_MAX)), 1)},
                   {"TOTAL", FixedPointToStringFixed(total.GetThousandths(), 2)}});
}

std::string FormatBudgetValue(int32_t thousandths)
{
    // Only an exact zero takes the short form. 1250 becomes 1.25, while a value of 1 still goes
    // through the two-decimal path.
    if (thousandths == 0)
        return "0";
    return FloatToStringFixed(static_cast<float>(thousandths) / 1000.0f, 2);
}

std::string FormatBalance(float income, float expense)
{
    // Adding half a thousandth before the floor rounds to the nearest thousandth and removes float
    // noise from the subtraction. 12.3456 against 10 gives 2346; a difference of -0.0004 gives 0
    // and so stays uncoloured instead of showing as a loss.
    const double amount = std::floor((static_cast<double>(income) - expense + 0.0005) * 1000.0);
    // The bounds lie inside the int32_t range, which keeps the cast defined for very large
    // amounts.
    const auto thousandths = static_cast<int32_t>(std::clamp(amount, -2.0e9, 2.0e9));
    std::string text = ViewText("BALANCE") + " ";
    if (thousandths < 0)
        text += "\xA7R";
    else if (thousandths > 0)
        text += "\xA7G";
    return text + FixedPointToStringFixed(thousandths, 2) + "\xA4";
}

int32_t BudgetRatio(int64_t amount, int64_t totalIncome)
{
    // Besides avoiding the division by zero, -1 lies below every threshold in EconomyHintKey, so
    // without income none of the ratio hints is chosen.
    if (totalIncome == 0)
        return -1;
    return static_cast<int32_t>(std::clamp<int64_t>(amount * 1000 / totalIncome, INT32_MIN, INT32_MAX));
}

// The tests run in order of priority and the first that holds decides: expenses at 96% of income
// give the expense warning even when half the route slots are free. Ratios are in thousandths, so
// 950 stands for 95%, and a value equal to a limit does not trigger its hint.
const char* EconomyHintKey(const SEconomyFigures& figures)
{
    const auto ratio = [&figures](int64_t amount) { return BudgetRatio(amount, figures.totalIncome); };
    const int32_t routes = figures.heldRoutes + figures.freeRoutes;
    // Share of free slots among held and free ones, 0 when there are none. Six held and two free
    // give 0.25, which is not above the limit; six held and three free give 0.33, which is.
    const float freeShare = routes > 0 ? static_cast<float>(figures.freeRoutes) / static_cast<float>(routes) : 0.0f;
    if (ratio(figures.totalExpense) > 950)
        return "HINT_ECONOMY_EXPENSE_WARNING";
    if (freeShare > 0.25f)
        return "HINT_ECONOMY_FREE_TRADE_ROUTES";
    if (ratio(figures.army) > 700)
        return "HINT_ECONOMY_HIGH_ARMY";
    if (ratio(figures.fleet) > 400)
        return "HINT_ECONOMY_HIGH_NAVY";
    if (ratio(figures.tribute) > 250)
        return "HINT_ECONOMY_TRIBUTE";
    // Without provinces there is no share to weigh.
    if (figures.provinces > 0 && figures.slaveShares / static_cast<float>(figures.provinces) < 0.2f)
        return "HINT_ECONOMY_SLAVES";
    return "HINT_ECONOMY_GOOD";
}

// --- Sorting ----------------------------------------------------------------------

bool CTradeRouteSortKey::Compare(const CTradeRoute& a, const CTradeRoute& b) const
{
    // Names are compared as displayed, so the order follows the localised text. Ids other than 0
    // to 3 fall to the income order.
    bool less = false;
    switch (m_id) {
    case 0:
        less = ProvinceName(a.GetSource()) < ProvinceName(b.GetSource());
        break;
    case 1:
        less = ProvinceName(a.GetDestination()) < ProvinceName(b.GetDestination());
        break;
    case 2:
        less = GoodsName(a.GetSource()) < GoodsName(b.GetSource());
        break;
    case 3:
        less = GoodsName(a.GetDestination()) < GoodsName(b.GetDestination());
        break;
    default: {
        // Income depends on whose it is, so it is worked out for the player's tag, as the row's
        // income text is. Without a game state a default tag is used.
        const CCountryTag player = GetGameState() != nullptr ? GetCountryDatabase().GetTagAt(GetGameState()->GetPlayerTagIndex()) : CCountryTag();
        less = a.CalculateIncome(player).GetThousandths() < b.CalculateIncome(player).GetThousandths();
        break;
    }
    }
    // When reversed, two routes with equal keys each go before the other. That suits the linear
    // search in InsertSorted, but it is not the strict ordering std::sort requires, so do not pass
    // this key to it.
    return m_reversed ? !less : less;
}

void InsertSorted(std::vector<const CTradeRoute*>& routes, const CTradeRoute* route, const CTradeRouteSortKey& key)
{
    // Relies on the list already being sorted by the same key. Incomes 3, 1, 2 inserted in turn
    // give 3, then 1 3, then 1 2 3. Among equals a new route goes in front, or behind them when
    // the key is reversed, so reversing mirrors the whole list, ties included.
    const auto place =
        std::find_if(routes.begin(), routes.end(), [&](const CTradeRoute* e) { return !key.Compare(*e, *route); });
    routes.insert(place, route);
}

// --- Budget rows ----------------------------------------------------------------

CBudgetEntry::CBudgetEntry(CGuiManager& gui, CGraphicalObject* parent, const CCountryTag& country, bool income,
                           int32_t category)
    : CListEntry(gui, parent, "economy_entry"), m_country(country), m_income(income), m_category(category)
{
    // The value is read once, here; a row never updates itself, and RefreshBudget replaces it
    // instead. Without a window or a country the row keeps the texts of its template.
    const CCountry* owner = CountryOf(country);
    if (GetWindow() == nullptr || owner == nullptr)
        return;
    const CLedger& ledger = owner->GetLedger();
    SetElementText(GetWindow(), "name", income ? GetIncomeCategoryName(category) : GetExpenseCategoryName(category));
    const int64_t value = At(income ? ledger.GetLastMonthIncome() : ledger.GetLastMonthExpenses(), category);
    SetElementText(GetWindow(), "value", FormatBudgetValue(static_cast<int32_t>(value)));
}

bool CBudgetEntry::OwnsElement(const CWidget& element) const
{
    const CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return false;
    // The row's own window counts too, so the tooltip also appears when the pointer is between the
    // name and the value.
    if (&element == static_cast<const CWidget*>(window))
        return true;
    // Either text may be found as a general element or only as an instant text box, so both
    // lookups are tried. A name found by neither stays null and can match no element.
    const CWidget* name = window->FindElement("name");
    const CWidget* value = window->FindElement("value");
    if (name == nullptr)
        name = window->GetInstantTextBox("name");
    if (value == nullptr)
        value = window->GetInstantTextBox("value");
    return &element == name || &element == value;
}

// Worked out when asked for, from the country's present state, whereas the row's value is last
// month's ledger figure.
CTooltipText CBudgetEntry::GetTooltip() const
{
    CTooltipText tooltip;
    const CCountry* country = CountryOf(m_country);
    if (country == nullptr)
        return tooltip;
    if (m_income) {
        if (m_category == 0) {
            // Summed in 64 bits over the owned provinces; an index that yields no province is
            // skipped.
            int64_t slaves = 0;
            int64_t population = 0;
            for (const int32_t index : country->GetOwnedProvinces())
                if (const CProvince* province = GetGameState()->GetProvince(index)) {
                    slaves += province->GetPopulation(2).GetThousandths();
                    population += province->GetTotalPopulation().GetThousandths();
                }
            const int64_t share = population != 0 ? slaves * 1000 / population : -1;
            // Turns a share in thousandths into a percentage in thousandths. 2500 of 10000 is a
            // share of 250, then 25000, printed as 25.0. The share was truncated first, so the
            // percentage moves in steps of a tenth.
            const int64_t percent = share * 100000 / 1000;
            const auto fixed = [](int64_t value) {
                return FixedPointToStringFixed(static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)), 1);
            };
            tooltip.SetHeader(Format("TAX_DRO_SLAVES",
                                     {{"SLAVES", fixed(slaves)}, {"PERCENT", fixed(percent)}, {"POP", fixed(population)}}) +
                              "\n" + Breakdown(*country, KEYWORD_GLOBAL_TAX_MODIFIER));
        } else if (m_category == 1) {
            tooltip.SetHeader(Breakdown(*country, KEYWORD_TRADE_INCOME_MODIFIER));
        } else if (m_category == 2) {
            tooltip.SetHeader(Breakdown(*country, KEYWORD_TRIBUTE_INCOME_MODIFIER));
        }
        return tooltip;
    }
    // Other expense categories have no explanation and return an empty tooltip.
    if (m_category == EXPENSE_ARMY_MAINTENANCE || m_category == EXPENSE_FLEET_MAINTENANCE) {
        const bool land = m_category == EXPENSE_ARMY_MAINTENANCE;
        tooltip.SetHeader(MaintenanceTooltipHeader(*country, land, land ? country->GetLandMaintenance() : country->GetNavalMaintenance()));
        const std::string setting = land ? country->GetLandMaintenanceText(country->GetLandMaintenance())
                                         : CCountry::GetNavalMaintenanceText(country->GetNavalMaintenance());
        // When the country has no text for its present setting, the body falls back to the morale
        // label with a red 0%.
        tooltip.SetBody(!setting.empty() ? setting : ViewText(land ? "LAND_MORALE" : "NAVAL_MORALE") + ":\xA7R 0%\xA7W");
    }
    return tooltip;
}

// --- Trade-route rows -----------------------------------------------------------

CTradeRouteEntry::CTradeRouteEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CTradeRoute& route,
                                   CMemberCallback& goToProvince)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "traderoute_entry"), m_owner(owner),
      m_source(route.GetSource()), m_destination(route.GetDestination()), m_goToProvince(goToProvince)
{
    // The callback captures this, so the row must stay at one address; its copy operations are
    // deleted for that reason.
    m_cancelCallback.onClick = [this] { OnCancel(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The button's text doubles as the key for navigation: OnGoToProvince reads it back and looks
    // the province up by name. Decorating or shortening the label would break the jump.
    const auto province = [&](const char* name, const CProvince* of) {
        if (CButton* button = window->GetButton(name)) {
            button->SetText(ProvinceName(of), nullptr);
            button->AddListener(&m_goToProvince);
        }
    };
    province("province_from", m_source);
    province("province_to", m_destination);
    // Frames count from one, goods from zero: goods 4 shows frame 5. GetTooltip reverses this to
    // find the goods again, so both places must change together.
    if (CIcon* goods = window->GetIcon("resource1"))
        goods->SetSecondFrame(static_cast<int16_t>(GoodsIndex(m_source) + 1));
    if (CIcon* goods = window->GetIcon("resource2"))
        goods->SetSecondFrame(static_cast<int16_t>(GoodsIndex(m_destination) + 1));
    // Fixed when the row is built. Refresh does not touch it, so a changed income appears at the
    // next rebuild.
    const float income = static_cast<float>(route.CalculateIncome(owner.GetPlayerTag()).GetThousandths()) / 1000.0f;
    SetElementText(window, "income", FloatToStringFixed(income, 2));
    if (CButton* cancel = window->GetButton("cancel"))
        cancel->AddListener(&m_cancelCallback);
    // Hidden outright first, because Refresh may return early and otherwise changes a pair only
    // when its first icon differs from the wanted state. Both icons of a pair thus start out in
    // step.
    for (const char* icon : {"not_done_1", "not_done_2", "blockaded_1", "blockaded_2"})
        if (CIcon* state = window->GetIcon(icon))
            state->Hide();
    Refresh();
}

CTradeRouteEntry::~CTradeRouteEntry()
{
    // The window is touched only while the gui still contains it. The province callback belongs to
    // the view and outlives the row, so the row takes it off its own buttons and leaves it
    // otherwise intact.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window)) {
        for (const char* name : {"province_from", "province_to"})
            if (CButton* button = window->GetButton(name))
                button->RemoveListener(&m_goToProvince);
        if (CButton* cancel = window->GetButton("cancel"))
            cancel->RemoveListener(&m_cancelCallback);
    }
    // Reset only after the button has let go of it.
    m_cancelCallback.Reset();
}

// Searches the destination's routes for one with both of the row's provinces. Since no route
// pointer is stored, a route removed since the row was built gives null here instead of a dangling
// pointer, and each caller has to check for it.
const CTradeRoute* CTradeRouteEntry::FindRoute() const
{
    if (m_destination == nullptr)
        return nullptr;
    // The loop runs to the end, so the last of several matching routes is the one used.
    const CTradeRoute* found = nullptr;
    for (const CTradeRoute* route : m_destination->GetTradeRoutes())
        if (route != nullptr && route->GetSource() == m_source && route->GetDestination() == m_destination)
            found = route;
    return found;
}

void CTradeRouteEntry::Refresh()
{
    const CTradeRoute* route = FindRoute();
    CFixedWindow* window = GetWindow();
    // A vanished route leaves the icons as they were; Update drops the row when it rebuilds the
    // list.
    if (route == nullptr || window == nullptr || !window->IsShown())
        return;
    // Runs for each row every frame, so it does nothing unless the state changed. The first icon's
    // visibility stands for both; if that icon is absent, the second is left alone.
    const auto pair = [window](const char* first, const char* second, bool on) {
        CIcon* a = window->GetIcon(first);
        if (a == nullptr || a->IsShown() == on)
            return;
        for (CIcon* icon : {a, window->GetIcon(second)})
            if (icon != nullptr) {
                if (on)
                    icon->Show();
                else
                    icon->Hide();
            }
    };
    pair("not_done_1", "not_done_2", !route->IsSetUp());
    pair("blockaded_1", "blockaded_2", route->IsBlockaded());
}

void CTradeRouteEntry::OnCancel()
{
    // Looked up at the click, so a row whose route has just gone does nothing. The same holds when
    // the idler cannot own popups or there is no province panel screen. The route itself is left
    // to the popup.
    const CTradeRoute* route = FindRoute();
    CIdler& idler = m_owner.GetViewIdler();
    auto* popups = dynamic_cast<CPopupOwner*>(&idler);
    CProvincePanelScreen* screen = m_owner.GetProvincePanelScreen();
    if (route != nullptr && popups != nullptr && screen != nullptr)
        idler.AddPopup(std::make_unique<CCancelTradeRoutePopup>(*popups, *screen, *route));
}

// The cancel button and the row's background are not listed, so unlike a budget row this one
// claims only its named parts.
bool CTradeRouteEntry::OwnsElement(const CWidget& element) const
{
    const CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return false;
    for (const char* name : {"province_from", "province_to"})
        if (&element == window->GetButton(name))
            return true;
    for (const char* name : {"not_done_1", "not_done_2", "resource1", "resource2", "blockaded_1", "blockaded_2"})
        if (&element == window->GetIcon(name))
            return true;
    const CWidget* income = window->GetInstantTextBox("income");
    return income != nullptr && &element == income;
}

CTooltipText CTradeRouteEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CTradeRoute* route = FindRoute();
    const CFixedWindow* window = GetWindow();
    if (route == nullptr || window == nullptr)
        return tooltip;
    // Icons are tried before text boxes. A missing element is null and never matches.
    const auto is = [&](const char* name) {
        const CWidget* own = window->GetIcon(name);
        if (own == nullptr)
            own = window->GetInstantTextBox(name);
        return own != nullptr && own == &element;
    };
    const bool setUp = route->IsSetUp();
    const bool blockaded = route->IsBlockaded();
    // A working route explains its goods. Once it is blockaded or not yet set up, the same icons
    // fall to the last branch and show the route's own tooltip under the goods' name.
    if (!blockaded && setUp && (is("resource1") || is("resource2"))) {
        // The goods come from the frame the constructor set, less one; the lower bound keeps an
        // unset frame from giving a negative index.
        const auto* icon = dynamic_cast<const CIcon*>(&element);
        const CTradeGoods& goods = GetTradeGoodsDatabase().GetByIndex(icon != nullptr ? std::max(icon->GetSecondFrame() - 1, 0) : 0);
        tooltip.SetHeader(goods.GetName());
        tooltip.SetBody(goods.GetDescription());
    } else if (setUp && is("income")) {
        // Thousandths to a percentage: 150 becomes 15000, printed as +15%. Without a bonus the
        // tooltip stays empty.
        const int32_t bonus = route->GetAgeBonus().GetThousandths();
        if (bonus > 0)
            tooltip.SetHeader(ViewText("STABLE_TRADE") + ": \xA7G+" +
                              FixedPointToStringFixed(static_cast<int>(int64_t{bonus} * 100000 / 1000), 0) +
                              "%\xA7W");
    } else if (!(setUp && !blockaded)) {
        if (is("resource1") || is("not_done_1")) {
            tooltip.SetHeader(GoodsName(m_source));
            tooltip.SetBody(route->GetTooltip());
        } else if (is("resource2") || is("not_done_2")) {
            tooltip.SetHeader(GoodsName(m_destination));
            tooltip.SetBody(route->GetTooltip());
        }
    }
    return tooltip;
}

// --- The view -------------------------------------------------------------------

CEconomyView::CEconomyView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    // One callback serves both province buttons of all route rows; the clicked button passed in
    // tells them apart.
    m_goToProvince.onClicked = [this](CWidget* button) { OnGoToProvince(button); };
    for (int32_t id = 0; id < 5; ++id) {
        m_keys[static_cast<size_t>(id)] = std::make_unique<CTradeRouteSortKey>(id);
        m_sortCallbacks[static_cast<size_t>(id)].onClick = [this, id] { SortBy(id); };
    }
    // Must be set before any listing, since ListedRoutes, SortBy and GetSortKey dereference it
    // unchecked. It points into m_keys, whose objects live as long as the view.
    m_current = m_keys[0].get();
    BuildWindow(templateName);
    SetSubWindows({"trade", "income_section", "expenses_section"});
    if (CFixedWindow* trade = GetTradeWindow())
        for (size_t id = 0; id < 5; ++id)
            if (CButton* sort = trade->GetButton(SORT_BUTTONS[id]))
                sort->AddListener(&m_sortCallbacks[id]);
}

CEconomyView::~CEconomyView()
{
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    // The rows go while m_goToProvince is still valid, because route rows hold a reference to it
    // and remove it from their buttons on destruction. Resetting it first would reverse that
    // order.
    if (CFixedWindow* window = GetWindow(); window != nullptr && gui.Contains(window)) {
        if (CListBox* list = GetRouteList())
            list->DestroyAllRows();
        for (const bool income : {true, false})
            if (CListBox* list = GetBudgetList(income))
                list->DestroyAllRows();
    }
    for (CMemberCallback& sort : m_sortCallbacks)
        sort.Reset();
    m_goToProvince.Reset();
}

CFixedWindow* CEconomyView::GetTradeWindow() const
{
    return GetWindow() != nullptr ? GetWindow()->GetWindow("trade") : nullptr;
}

CListBox* CEconomyView::GetRouteList() const
{
    CFixedWindow* trade = GetTradeWindow();
    return trade != nullptr ? trade->GetListBox("list_traderoutes") : nullptr;
}

void CEconomyView::Show()
{
    if (GetWindow() != nullptr)
        GetWindow()->BringToFront();
    CDomesticView::Show();
    RebuildTradeRoutes();
    RefreshHint();
    RefreshBudget(true, INCOME_ROWS);
    RefreshBudget(false, EXPENSE_ROWS);
    RefreshBalance();
}

// Only the budget rows are dropped. The route rows stay, untouched by Update while hidden, until
// the next Show rebuilds them.
void CEconomyView::Hide()
{
    CDomesticView::Hide();
    for (const bool income : {true, false})
        if (CListBox* list = GetBudgetList(income))
            list->DestroyAllRows();
}

// Null when the window, the section or the list is absent from the template; callers check for it.
CListBox* CEconomyView::GetBudgetList(bool income) const
{
    CFixedWindow* window = GetWindow();
    CFixedWindow* section = window != nullptr ? window->GetWindow(income ? "income_section" : "expenses_section") : nullptr;
    return section != nullptr ? section->GetListBox(income ? "income_list" : "expenses_list") : nullptr;
}

void CEconomyView::RefreshBudget(bool income, const std::array<int32_t, 3>& categories)
{
    CListBox* list = GetBudgetList(income);
    if (list == nullptr)
        return;
    // Clearing first keeps repeated calls from stacking rows. The new rows are handed to the list,
    // and no other pointer to them is kept.
    list->DestroyAllRows();
    for (const int32_t category : categories)
        list->AddRow(new CBudgetEntry(GetOwner().GetViewIdler().GetGui(), list->GetContainer(), GetOwner().GetPlayerTag(),
                                      income, category));
}

void CEconomyView::RefreshBalance()
{
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    if (country == nullptr)
        return;
    const CLedger& ledger = country->GetLedger();
    // Adds up the categories shown as rows, so the balance agrees with what the player sees;
    // RefreshHint uses the ledger's own totals instead.
    const auto sum = [](const std::vector<CFixedPoint>& values, const std::array<int32_t, 3>& categories) {
        float total = 0.0f;
        for (const int32_t category : categories)
            total += static_cast<float>(At(values, category)) / 1000.0f;
        return total;
    };
    // Tax, tribute, then trade: the order the figures are added in.
    const float income = sum(ledger.GetLastMonthIncome(), {0, 2, 1});
    const float expense = sum(ledger.GetLastMonthExpenses(), EXPENSE_ROWS);
    SetElementText(GetWindow(), "balance", FormatBalance(income, expense));
    // The tax line without its line break.
    std::string tax = tooltips::TaxLine(*country).GetHeader();
    // Only one trailing break is removed, for the label. The tooltip of the same element returns
    // the tax line whole.
    if (!tax.empty() && tax.back() == '\n')
        tax.pop_back();
    SetElementText(GetWindow(), "domestictext_taxes_modifier", tax);
}

void CEconomyView::RefreshHint()
{
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    if (country == nullptr)
        return;
    const CLedger& ledger = country->GetLedger();
    SEconomyFigures figures;
    figures.totalIncome = ledger.GetLastMonthIncomeTotal().GetThousandths();
    figures.totalExpense = ledger.GetLastMonthExpenseTotal().GetThousandths();
    figures.army = At(ledger.GetLastMonthExpenses(), EXPENSE_ARMY_MAINTENANCE);
    figures.fleet = At(ledger.GetLastMonthExpenses(), EXPENSE_FLEET_MAINTENANCE);
    figures.tribute = At(ledger.GetLastMonthExpenses(), EXPENSE_TRIBUTE);
    for (const int32_t index : country->GetOwnedProvinces()) {
        const CProvince* province = GetGameState()->GetProvince(index);
        if (province == nullptr)
            continue;
        // Counted only for provinces actually found, so the divisor of the average matches the
        // shares summed below.
        ++figures.provinces;
        figures.heldRoutes += static_cast<int32_t>(province->GetTradeRoutes().size());
        figures.freeRoutes += province->GetFreeTradeRoutes();
        // Each province weighs the same whatever its population: shares of 0.5 and 0.1 average
        // 0.3, above the 0.2 at which the slave hint stops.
        figures.slaveShares += static_cast<float>(province->GetPopulationShare(2).GetThousandths()) / 1000.0f;
    }
    SetElementText(GetWindow(), "guide", ViewText(EconomyHintKey(figures)));
}

std::vector<const CTradeRoute*> CEconomyView::ListedRoutes() const
{
    std::vector<const CTradeRoute*> routes;
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    if (country == nullptr)
        return routes;
    // Duplicates are recognised by pointer. The list is built anew on each call, and Update calls
    // this every frame, so costly work added here is paid per frame.
    for (const CTradeRoute* route : country->GetTradeRoutes())
        if (route != nullptr && route->IsValid() && std::find(routes.begin(), routes.end(), route) == routes.end())
            InsertSorted(routes, route, *m_current);
    return routes;
}

void CEconomyView::RebuildTradeRoutes()
{
    CListBox* list = GetRouteList();
    if (list == nullptr)
        return;
    // Counts rebuilds that really happen; a call without a list returns before this.
    ++m_rebuilds;
    list->DestroyAllRows();
    for (const CTradeRoute* route : ListedRoutes())
        list->AddRow(new CTradeRouteEntry(GetOwner(), list->GetContainer(), *route, m_goToProvince));
}

void CEconomyView::SortBy(int32_t id)
{
    // The id indexes m_keys, so anything outside 0 to 4 is ignored.
    if (id < 0 || id >= 5)
        return;
    // Each key keeps its own direction. Reverse the income order, switch to source and come back:
    // income is still reversed, and one more click turns it round.
    if (m_current->GetId() == id)
        m_current->Toggle();
    else
        m_current = m_keys[static_cast<size_t>(id)].get();
    RebuildTradeRoutes();
}

void CEconomyView::Update()
{
    if (!IsShown())
        return;
    CListBox* list = GetRouteList();
    if (list == nullptr)
        return;
    // Compared with what the list would show, so that a route left out
    // (not trading, or listed twice by the country) does not rebuild the
    // list every frame.
    if (ListedRoutes().size() != static_cast<size_t>(list->GetRowCount())) {
        RebuildTradeRoutes();
        // The new rows refreshed their icons when they were built, so the loop below is not needed
        // in this frame.
        return;
    }
    for (CListEntry* row : list->GetRows())
        if (auto* entry = dynamic_cast<CTradeRouteEntry*>(row))
            entry->Refresh();
}

void CEconomyView::OnGoToProvince(CWidget* button)
{
    // Works from the label the row wrote on the button, so no province pointer has to be passed; a
    // widget that is not a button is ignored.
    if (const auto* name = dynamic_cast<const CButton*>(button))
        GetOwner().GetViewIdler().GoToProvinceByName(name->GetText());
}

// The first row owning the element ends the search, even if its tooltip turns out empty.
CTooltipText CEconomyView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    // The expenses first, then the income.
    for (const bool income : {false, true})
        if (const CListBox* list = GetBudgetList(income))
            for (const CListEntry* row : list->GetRows())
                if (const auto* entry = dynamic_cast<const CBudgetEntry*>(row); entry != nullptr && entry->OwnsElement(element))
                    return entry->GetTooltip();
    if (const CListBox* list = GetRouteList())
        for (const CListEntry* row : list->GetRows())
            if (const auto* entry = dynamic_cast<const CTradeRouteEntry*>(row); entry != nullptr && entry->OwnsElement(element))
                return entry->GetTooltip(element);
    // The type name alone could match an element of another window, so containment in this view is
    // tested as well.
    if (element.GetTypeName() == "domestictext_taxes_modifier" && ContainsElement(element))
        if (const CCountry* country = CountryOf(GetOwner().GetPlayerTag()))
            return tooltips::TaxLine(*country);
    return tooltip;
}
