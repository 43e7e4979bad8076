// The trade-route creation dialog ("traderoute_creation"): the player's own
// provinces with which the origin may open a route, each with the income
// such a route would bring ("TR_province_entry" rows of "province_list"),
// sorted by name, goods or income ("TR_sort_buttons"); the first sort is by
// income, highest first, and a sort chosen twice reverses the order.
// Choosing a row hands its province to the opener's handler and hides the
// dialog; "cancel_button" only hides it. The dialog changes no game state.
//
// The cancel popup ("DefaultConfirm") asks before a route closes and posts
// "remove_traderoute" only while the route still exists.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"

#include <memory>
#include <string>
#include <vector>

class CFixedWindow;
class CIdler;
class CListBox;
class CProvince;
class CProvincePanelScreen;
class CTradeRoute;

// Hears the province chosen in the dialog.
class CTradeRouteTargetCallback
{
public:
    virtual ~CTradeRouteTargetCallback() = default;
    virtual void OnTargetSelected(CProvince& province) = 0;
};

class CTradeRouteDialog;

class CTradeRouteProvinceEntry final : public CListEntry
{
public:
    CTradeRouteProvinceEntry(CTradeRouteDialog& dialog, CListBox& box, CProvince& province, CFixedPoint income);
    ~CTradeRouteProvinceEntry() override;

    void OnSelect();
    CProvince& GetProvince() const { return *m_province; }
    CFixedPoint GetIncome() const { return m_income; }

private:
    CTradeRouteDialog* m_dialog;
    CProvince* m_province;
    CFixedPoint m_income;
    CMemberCallback m_selectCallback;
};

class CTradeRouteDialog
{
public:
    static constexpr int32_t SORT_NONE = 0;
    static constexpr int32_t SORT_NAME = 2;
    static constexpr int32_t SORT_GOODS = 3;
    static constexpr int32_t SORT_INCOME = 4;

    CTradeRouteDialog(CIdler& owner, CProvince& origin, CTradeRouteTargetCallback* handler, int32_t sortKey);
    virtual ~CTradeRouteDialog();

    CTradeRouteDialog(const CTradeRouteDialog&) = delete;
    CTradeRouteDialog& operator=(const CTradeRouteDialog&) = delete;

    virtual void Hide();
    virtual void NotifyTargetSelected(CProvince& province);
    bool IsShown() const;
    void SetSortKey(int32_t key);
    int32_t GetSortKey() const { return m_sortKey; }
    const std::vector<std::unique_ptr<CTradeRouteProvinceEntry>>& GetEntries() const { return m_entries; }
    CFixedWindow* GetWindow() const { return m_window; }
    CIdler& GetOwner() const { return m_owner; }

    // The provinces of the country with which the origin may open a route:
    // a land origin its owner controls, and the country's provinces it
    // controls with a free slot, other goods both ways and a way between.
    static std::vector<CProvince*> FindTargets(CProvince& origin, const CCountryTag& country);

private:
    void Fill();
    void ShowRows();

    CIdler& m_owner;
    CFixedWindow* m_window = nullptr;
    CListBox* m_list = nullptr;
    CProvince* m_origin;
    CTradeRouteTargetCallback* m_handler;
    std::vector<std::unique_ptr<CTradeRouteProvinceEntry>> m_entries;
    int32_t m_sortKey;
    CMemberCallback m_nameSort;
    CMemberCallback m_goodsSort;
    CMemberCallback m_incomeSort;
    CMemberCallback m_cancel;
};

// "Cancel the route?": agreeing posts "remove_traderoute" when the route is
// still among its source's routes.
class CCancelTradeRoutePopup final : public CPopupDialog
{
public:
    CCancelTradeRoutePopup(CPopupOwner& owner, CProvincePanelScreen& screen, const CTradeRoute& route);

    void Agree() override;
    bool IsStillValid() const override;

private:
    // The route among its source's routes; null when it is gone.
    const CTradeRoute* FindRoute() const;

    CProvincePanelScreen& m_screen;
    const CTradeRoute* m_route;
    CProvince* m_from;
    CProvince* m_to;
};
