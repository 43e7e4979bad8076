/*
 * Offers the provinces that can become the other end of a new trade route from an origin province,
 * and asks for confirmation before an existing route is cancelled. The dialog's constructor hooks
 * up the buttons, fills the list from FindTargets, sorts it and shows the window. A click on a row
 * passes its province to the handler the dialog was given and then hides the dialog. The cancel
 * popup keeps the route's address and looks it up again before it posts the removal command.
 */
#include "game/interface/panels/traderoutedialog.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/interface/idler.h"
#include "game/interface/panels/ownedrows.h"
#include "game/interface/panels/provincepanelscreen.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>

namespace
{
std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// Tries an instant text box of that name first and a plain text box second; a template with
// neither is left as it is, without a log line.
void SetRowText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (window == nullptr)
        return;
    if (CInstantTextBox* box = window->GetInstantTextBox(name))
        box->SetText(text);
    else if (CTextBox* plain = window->GetTextBox(name))
        plain->SetText(text);
}
} // namespace

// --- Rows ---------------------------------------------------------------------

CTradeRouteProvinceEntry::CTradeRouteProvinceEntry(CTradeRouteDialog& dialog, CListBox& box, CProvince& province,
                                                   CFixedPoint income)
    : CListEntry(dialog.GetOwner().GetGui(), box.GetContainer(), "TR_province_entry"), m_dialog(&dialog),
      m_province(&province), m_income(income)
{
    m_selectCallback.onClick = [this] { OnSelect(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    SetRowText(window, "province_name", province.GetName());
    SetRowText(window, "province_value", FixedPointToStringFixed(income.GetThousandths(), 2) + "\xA4");
    // The frames count from one and the goods from zero: goods index 0 shows frame 1, index 4
    // frame 5.
    if (CIcon* goods = window->GetIcon("province_tradegoods"))
        goods->SetSecondFrame(static_cast<int16_t>(province.GetTradeGoods().GetIndex() + 1));
    if (CButton* select = window->GetButton("province_select_button"))
        select->AddListener(&m_selectCallback);
}

// The button holds a pointer to this row's callback, so the listener has to go before the row's
// memory does. The window is touched only while the interface still contains it. The dialog is
// reached through m_dialog here, so it must outlive its rows.
CTradeRouteProvinceEntry::~CTradeRouteProvinceEntry()
{
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_dialog->GetOwner().GetGui().Contains(window))
        if (CButton* select = window->GetButton("province_select_button"))
            select->RemoveListener(&m_selectCallback);
    m_selectCallback.Reset();
}

// The handler runs first, while the dialog is still shown. It must not destroy the dialog, because
// this row uses m_dialog again once it returns.
void CTradeRouteProvinceEntry::OnSelect()
{
    m_dialog->NotifyTargetSelected(*m_province);
    m_dialog->Hide();
}

// --- The dialog -----------------------------------------------------------------

CTradeRouteDialog::CTradeRouteDialog(CIdler& owner, CProvince& origin, CTradeRouteTargetCallback* handler,
                                     int32_t sortKey)
    : m_owner(owner), m_origin(&origin), m_handler(handler), m_sortKey(sortKey)
{
    m_nameSort.onClick = [this] { SetSortKey(SORT_NAME); };
    m_goodsSort.onClick = [this] { SetSortKey(SORT_GOODS); };
    m_incomeSort.onClick = [this] { SetSortKey(SORT_INCOME); };
    m_cancel.onClick = [this] { Hide(); };
    m_window = owner.GetGui().CreateWindow("traderoute_creation");
    // Without the window the dialog stays an empty object: it has no rows, IsShown is false and
    // Hide does nothing.
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "No window type traderoute_creation for the trade-route dialog\n";
        return;
    }
    m_list = m_window->GetListBox("province_list");
    if (CButton* cancel = m_window->GetButton("cancel_button"))
        cancel->AddListener(&m_cancel);
    if (CFixedWindow* sorts = m_window->GetWindow("TR_sort_buttons")) {
        if (CButton* name = sorts->GetButton("sortbutton_name"))
            name->AddListener(&m_nameSort);
        if (CButton* goods = sorts->GetButton("sortbutton_tradegoods"))
            goods->AddListener(&m_goodsSort);
        if (CButton* value = sorts->GetButton("sortbutton_value"))
            value->AddListener(&m_incomeSort);
    }
    // Rows the list already has are not in m_entries, so they are destroyed here. The later clears
    // use RemoveAllRows instead, because m_entries owns those rows and frees them itself.
    if (m_list != nullptr)
        m_list->DestroyAllRows();
    Fill();
    m_window->Show();
    m_window->BringToFront();
}

// The order matters: the rows leave the list before m_entries frees them, so the list is never
// left with pointers to freed rows, and the listeners come off before the window is closed. If the
// interface no longer contains the window, only the dialog's own members are cleaned up.
CTradeRouteDialog::~CTradeRouteDialog()
{
    const bool alive = m_window != nullptr && m_owner.GetGui().Contains(m_window);
    if (alive && m_list != nullptr)
        m_list->RemoveAllRows();
    m_entries.clear();
    if (alive) {
        if (CButton* cancel = m_window->GetButton("cancel_button"))
            cancel->RemoveListener(&m_cancel);
        if (CFixedWindow* sorts = m_window->GetWindow("TR_sort_buttons")) {
            if (CButton* name = sorts->GetButton("sortbutton_name"))
                name->RemoveListener(&m_nameSort);
            if (CButton* goods = sorts->GetButton("sortbutton_tradegoods"))
                goods->RemoveListener(&m_goodsSort);
            if (CButton* value = sorts->GetButton("sortbutton_value"))
                value->RemoveListener(&m_incomeSort);
        }
        m_window->CloseAll();
    }
    m_nameSort.Reset();
    m_goodsSort.Reset();
    m_incomeSort.Reset();
    m_cancel.Reset();
}

// Only the window is hidden; the rows and listeners stay until the dialog is destroyed.
void CTradeRouteDialog::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

void CTradeRouteDialog::NotifyTargetSelected(CProvince& province)
{
    if (m_handler != nullptr)
        m_handler->OnTargetSelected(province);
}

bool CTradeRouteDialog::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

// The candidates come from the given country's own provinces, while the origin may belong to
// another country. The result is empty when the country does not exist, or when the origin is not
// land, has no normal country as owner or is controlled by someone other than its owner.
std::vector<CProvince*> CTradeRouteDialog::FindTargets(CProvince& origin, const CCountryTag& country)
{
    std::vector<CProvince*> targets;
    const CCountry* player = country.GetCountry();
    if (player == nullptr || !origin.IsLand() || !origin.GetOwner().IsNormalCountry() ||
        !(origin.GetController() == origin.GetOwner()))
        return targets;
    for (const int32_t id : player->GetOwnedProvinces()) {
        CProvince* candidate = FindProvince(id);
        if (candidate == nullptr || candidate == &origin || !(candidate->GetController() == candidate->GetOwner()) ||
            candidate->GetFreeTradeRoutes() < 1)
            continue;
        // Asked from both ends, so a refusal by either province rules the pair out.
        if (!candidate->CanTradeWith(origin) || !origin.CanTradeWith(*candidate))
            continue;
        if (GetTradeManager().CanCreateRoute(origin, *candidate))
            targets.push_back(candidate);
    }
    return targets;
}

void CTradeRouteDialog::Fill()
{
    if (m_list != nullptr)
        m_list->RemoveAllRows();
    m_entries.clear();
    if (m_list == nullptr)
        return;
    for (CProvince* target : FindTargets(*m_origin, m_owner.GetPlayerTag()))
        m_entries.push_back(std::make_unique<CTradeRouteProvinceEntry>(
            *this, *m_list, *target, GetTradeManager().EstimateRouteIncome(*m_origin, *target)));
    const int32_t key = m_sortKey == SORT_NONE ? SORT_INCOME : m_sortKey;
    // SetSortKey reverses the rows when it gets the key already in force. Clearing the key first
    // makes a refill sort afresh, so a dialog opened with SORT_NAME starts with names ascending
    // and not with an unsorted list turned round.
    m_sortKey = SORT_NONE;
    SetSortKey(key);
}

void CTradeRouteDialog::SetSortKey(int32_t key)
{
    if (key == m_sortKey) {
        std::reverse(m_entries.begin(), m_entries.end());
    } else {
        using Entry = std::unique_ptr<CTradeRouteProvinceEntry>;
        switch (key) {
        case SORT_NAME:
            std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
                return a->GetProvince().GetName() < b->GetProvince().GetName();
            });
            break;
        case SORT_GOODS:
            std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
                return a->GetProvince().GetTradeGoods().GetLocalisedName() <
                       b->GetProvince().GetTradeGoods().GetLocalisedName();
            });
            break;
        case SORT_INCOME:
            std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
                return a->GetIncome().GetThousandths() > b->GetIncome().GetThousandths();
            });
            break;
        // An unknown key leaves the order alone but is still remembered, so passing it a second
        // time reverses the rows.
        default:
            break;
        }
        m_sortKey = key;
    }
    ShowRows();
}

void CTradeRouteDialog::ShowRows()
{
    if (m_list != nullptr)
        ShowOwnedRows(*m_list, m_entries);
}

// --- The cancel popup -------------------------------------------------------------

CCancelTradeRoutePopup::CCancelTradeRoutePopup(CPopupOwner& owner, CProvincePanelScreen& screen,
                                               const CTradeRoute& route)
    : CPopupDialog(owner, "DefaultConfirm"), m_screen(screen), m_route(&route), m_from(route.GetSource()),
      m_to(route.GetDestination())
{
    SetTitle(Text("CANCEL_TRADE_ROUTE"));
    // The names are read once, when the popup is built; an end of the route that is null gives
    // empty text.
    CInternationalizedText description = GetText(TARN_SOURCE_LOCATION, "CANCEL_TRADE_ROUTE_DESC");
    description.AddVariable("FROMGOODS", m_from != nullptr ? m_from->GetTradeGoods().GetLocalisedName() : "");
    description.AddVariable("FROMPROV", m_from != nullptr ? m_from->GetName() : "");
    description.AddVariable("TOGOODS", m_to != nullptr ? m_to->GetTradeGoods().GetLocalisedName() : "");
    description.AddVariable("TOPROV", m_to != nullptr ? m_to->GetName() : "");
    SetDescription(description.GetString(GetSettings().GetTextFormat()));
}

// m_route may point to freed memory, so it is only compared and never dereferenced. The pointer
// returned comes from the source province's present list.
const CTradeRoute* CCancelTradeRoutePopup::FindRoute() const
{
    // Compared by identity: the route may have gone, and its memory with it.
    if (m_from == nullptr)
        return nullptr;
    for (const CTradeRoute* route : m_from->GetTradeRoutes())
        if (route == m_route)
            return route;
    return nullptr;
}

bool CCancelTradeRoutePopup::IsStillValid() const
{
    return FindRoute() != nullptr;
}

// The route is looked up again because it can vanish while the popup is open. In that case no
// command is posted, but the base class's Agree still runs.
void CCancelTradeRoutePopup::Agree()
{
    if (const CTradeRoute* route = FindRoute())
        m_screen.PostPanelCommand(
            std::make_unique<CRemoveTradeRouteCommand>(*route, m_screen.GetPanelIdler().GetPlayerTag()));
    CPopupDialog::Agree();
}
