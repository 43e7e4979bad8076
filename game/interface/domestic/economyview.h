// The economy view ("domestic_economy", view 1): last month's budget of the
// player's country (tax, trade and tribute income in "income_list", army
// and fleet maintenance and tribute paid in "expenses_list", one
// CBudgetEntry "economy_entry" each), the balance between them, one line
// of advice, and the country's trade routes in "trade" / "list_traderoutes"
// (one CTradeRouteEntry "traderoute_entry" a route) under five sort
// buttons. A route's "cancel" asks before "remove_traderoute" is posted.
//
// The budget changes only on Show; every frame the view compares the rows
// with the routes it would list (trading ones, each once) and rebuilds the
// list when they differ, else only the rows' state icons follow.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"
#include "game/interface/domestic/domesticview.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CListBox;
class CProvince;
class CTradeRoute;

class CCountry;

// "MIL_VIEW_MAINT" of the army (land) or the fleets: the upkeep, the share
// added above the force limit and the cost at the level.
std::string MaintenanceTooltipHeader(const CCountry& country, bool land, CFixedPoint level);
// A budget value: "0" for nothing, else two decimals.
std::string FormatBudgetValue(int32_t thousandths);
// "BALANCE", a blank, the amount with two decimals in red below and green
// above zero, and the currency sign.
std::string FormatBalance(float income, float expense);
// The amount in thousandths of the total income, truncated; -1 without
// income.
int32_t BudgetRatio(int64_t amount, int64_t totalIncome);

// What the economy advice weighs.
struct SEconomyFigures
{
    int64_t totalIncome = 0;
    int64_t totalExpense = 0;
    int64_t army = 0;
    int64_t fleet = 0;
    int64_t tribute = 0;
    int32_t heldRoutes = 0;
    int32_t freeRoutes = 0;
    // The slave shares of the owned provinces, summed as fractions.
    float slaveShares = 0.0f;
    int32_t provinces = 0;
};
const char* EconomyHintKey(const SEconomyFigures& figures);

// An order of the route list; a second click on its button reverses it.
class CTradeRouteSortKey
{
public:
    explicit CTradeRouteSortKey(int32_t id) : m_id(id) {}
    virtual ~CTradeRouteSortKey() = default;

    // a goes before b.
    bool Compare(const CTradeRoute& a, const CTradeRoute& b) const;
    int32_t GetId() const { return m_id; }
    bool IsReversed() const { return m_reversed; }
    void Toggle() { m_reversed = !m_reversed; }

private:
    int32_t m_id;
    bool m_reversed = false;
};
// The place of a new route in a sorted list: before the first route the key
// does not put before it.
void InsertSorted(std::vector<const CTradeRoute*>& routes, const CTradeRoute* route, const CTradeRouteSortKey& key);

class CBudgetEntry final : public CListEntry
{
public:
    CBudgetEntry(CGuiManager& gui, CGraphicalObject* parent, const CCountryTag& country, bool income,
                 int32_t category);

    bool OwnsElement(const CWidget& element) const;
    CTooltipText GetTooltip() const;
    bool IsIncome() const { return m_income; }
    int32_t GetCategory() const { return m_category; }

private:
    CCountryTag m_country;
    bool m_income;
    int32_t m_category;
};

class CTradeRouteEntry final : public CListEntry
{
public:
    CTradeRouteEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CTradeRoute& route,
                     CMemberCallback& goToProvince);
    ~CTradeRouteEntry() override;

    CTradeRouteEntry(const CTradeRouteEntry&) = delete;
    CTradeRouteEntry& operator=(const CTradeRouteEntry&) = delete;

    // The state icons follow the route.
    void Refresh();
    void OnCancel();
    bool OwnsElement(const CWidget& element) const;
    CTooltipText GetTooltip(const CWidget& element) const;
    // The route between the row's provinces; null once it is gone.
    const CTradeRoute* FindRoute() const;

private:
    CDomesticViewOwner& m_owner;
    CProvince* m_source;
    CProvince* m_destination;
    CMemberCallback& m_goToProvince;
    CMemberCallback m_cancelCallback;
};

class CEconomyView final : public CDomesticView
{
public:
    CEconomyView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CEconomyView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "ECONOMY"; }

    // The key of the id (0 source, 1 destination, 2 and 3 their goods, 4
    // income): again on the current key reverses it.
    void SortBy(int32_t id);
    void RebuildTradeRoutes();
    const CTradeRouteSortKey& GetSortKey() const { return *m_current; }
    int32_t GetRebuildCount() const { return m_rebuilds; }

private:
    CFixedWindow* GetTradeWindow() const;
    CListBox* GetRouteList() const;
    // The routes the list shows: the country's trading ones, each once, in
    // the current order.
    std::vector<const CTradeRoute*> ListedRoutes() const;
    CListBox* GetBudgetList(bool income) const;
    void RefreshBudget(bool income, const std::array<int32_t, 3>& categories);
    void RefreshBalance();
    void RefreshHint();
    void OnGoToProvince(CWidget* button);

    CMemberCallback m_goToProvince;
    std::array<CMemberCallback, 5> m_sortCallbacks;
    std::array<std::unique_ptr<CTradeRouteSortKey>, 5> m_keys;
    CTradeRouteSortKey* m_current = nullptr;
    int32_t m_rebuilds = 0;
};
