/*
 * Runs the recruiting panels for the player's army and navy: it fills a window with rows for the
 * unit types a province can raise and for the units already queued there. The base panel keeps the
 * shown province as an id and decides which provinces may be shown; the unit panel builds on its
 * SetProvince to empty and refill the two lists. Update refreshes the rows in place and calls
 * SetProvince again when the row counts no longer match the province. Clicks on rows change
 * nothing here directly: they post commands through the screen, and the lists catch up on a later
 * Update. Listeners are members of the panel or row that registers them, so each destructor takes
 * them off before they die.
 */
#include "game/interface/panels/buildview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/id.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The box stays hidden after this, so that it is not seen half filled; the caller shows it again
// once the new rows are in. DestroyAllRows ends the row objects, so no pointer to a row may be
// kept across this call.
void ClearBox(CListBox* box)
{
    if (box == nullptr)
        return;
    box->Hide();
    box->DestroyAllRows();
}

// Templates may hold the named element as either of two text classes, so the plain text box is
// tried first and the instant one second. A window that has neither is left as it is, without a
// log entry.
void SetElementText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (window == nullptr)
        return;
    if (CTextBox* box = window->GetTextBox(name))
        box->SetText(text);
    else if (CInstantTextBox* instant = window->GetInstantTextBox(name))
        instant->SetText(text);
}

// The number is narrowed to 16 bits for the icon, so it has to fit an int16_t. A missing window or
// icon is passed over.
void SetIconImage(CFixedWindow* window, const char* name, int32_t image)
{
    if (CIcon* icon = window != nullptr ? window->GetIcon(name) : nullptr)
        icon->SetSecondFrame(static_cast<int16_t>(image));
}

// The rows of a list box are drawn under its container.
CGraphicalObject* RowParent(CFixedWindow* window, const char* box)
{
    // Null when the window or the box is missing; the row is then constructed with a null parent.
    CListBox* list = window != nullptr ? window->GetListBox(box) : nullptr;
    return list != nullptr ? list->GetContainer() : nullptr;
}
} // namespace

// The text is rendered in the format of the current settings at the time of the call, so a row
// keeps the wording it was built with until it is rebuilt.
std::string BuildViewText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// A row can hold an element in two ways: as a widget of its own or inside its window. Both are
// asked, and a row without a window answers by the first test alone.
bool RowHoldsElement(const CListEntry& row, const CWidget& element)
{
    if (row.OwnsWidget(&element))
        return true;
    const CFixedWindow* window = row.GetWindow();
    return window != nullptr && window->HoldsElement(&element);
}

// The country has the first say, as it may name a type in its own way. Without a country the
// type's name serves as the localisation key.
std::string GetUnitTypeName(const CSubunitType& type, const CCountry* country)
{
    if (country != nullptr)
        return country->GetUnitTypeName(type);
    return GetText(TARN_SOURCE_LOCATION, type.GetName()).GetString(GetSettings().GetTextFormat());
}

// --- CBuildView ---------------------------------------------------------------

CBuildView::CBuildView(CBuildPanelScreen& screen, const std::string& templateName, CProvince* start)
    : m_screen(screen), m_templateName(templateName), m_province(start != nullptr ? start->GetId() : 0)
{
    // The handlers capture this, which ties them to the panel's lifetime: the destructor has to
    // detach them from the buttons.
    m_cancelHandler.onClick = [this] { Hide(); };
    m_nextHandler.onClick = [this] { OnNextProvince(); };
    m_previousHandler.onClick = [this] { OnPreviousProvince(); };
    m_window = screen.GetBuildIdler().GetGui().CreateWindow(templateName);
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "No window type " << templateName << " for the build panel\n";
    } else {
        // Created hidden; the window appears when Show is called, which the unit panels do at the
        // end of SetProvince.
        m_window->Hide();
        if (CButton* button = m_window->GetButton("cancel_button"))
            button->AddListener(&m_cancelHandler);
        if (CButton* button = m_window->GetButton("prev_province"))
            button->AddListener(&m_previousHandler);
        if (CButton* button = m_window->GetButton("next_province"))
            button->AddListener(&m_nextHandler);
    }
    // The base rule (the derived panel is not made yet): a navy panel's
    // first rebuild moves on from a capital without a port.
    if (!CBuildView::IsProvinceAcceptable(start)) {
        // A null result, as when the player has no acceptable province, is stored as id 0, which
        // GetProvince reads as no province.
        CProvince* next = GetNextProvince();
        m_province = next != nullptr ? next->GetId() : 0;
    }
    StampName();
}

CBuildView::~CBuildView()
{
    // The gui may have dropped the window before the panel goes. Contains is asked with the bare
    // pointer, and the window is used only if the gui still holds it.
    if (m_window != nullptr && m_screen.GetBuildIdler().GetGui().Contains(m_window)) {
        // The rows go first, while the panel and its window still exist: a row's destructor
        // reaches into its own window to remove its listeners, and unit rows hold a reference to
        // this panel. Boxes that this panel's template lacks are skipped.
        for (const char* box : {"unit_list", "unit_queue_list", "building_list"})
            if (CListBox* list = m_window->GetListBox(box))
                list->DestroyAllRows();
        if (CButton* button = m_window->GetButton("cancel_button"))
            button->RemoveListener(&m_cancelHandler);
        if (CButton* button = m_window->GetButton("prev_province"))
            button->RemoveListener(&m_previousHandler);
        if (CButton* button = m_window->GetButton("next_province"))
            button->RemoveListener(&m_nextHandler);
        // Closed after the listeners are off, so that closing finds no button still pointing at a
        // handler of this panel.
        m_window->CloseAll();
    }
    m_cancelHandler.Reset();
    m_nextHandler.Reset();
    m_previousHandler.Reset();
}

CCountryTag CBuildView::GetPlayerTag() const
{
    return m_screen.GetBuildIdler().GetPlayerTag();
}

// Looked up by tag on each call rather than stored, and callers test for null.
CCountry* CBuildView::GetPlayerCountry() const
{
    return GetPlayerTag().GetCountry();
}

// Because the panel stores an id, the province is looked up afresh on each call. Ids start at 1
// for this purpose: 0 or less gives null without asking the game state.
CProvince* CBuildView::GetProvince() const
{
    return m_province > 0 ? GetGameState()->GetProvince(m_province) : nullptr;
}

void CBuildView::SetText(const char* element, const std::string& text) const
{
    SetElementText(m_window, element, text);
}

void CBuildView::StampName()
{
    if (m_window != nullptr)
        m_window->SetName(m_templateName);
}

// The player must both own and control the province, so one that is owned but occupied by another
// country fails, and so does one that is occupied but not owned. Null is refused here, which lets
// callers pass the result of a lookup straight in.
bool CBuildView::IsProvinceAcceptable(const CProvince* province) const
{
    if (province == nullptr)
        return false;
    const int32_t player = GetPlayerTag().GetIndex();
    return province->GetOwner().GetIndex() == player && province->GetController().GetIndex() == player;
}

// Keeps the order of the country's own province list, which the next and previous buttons step
// through. The test is virtual, so a navy panel gets a shorter list than an army panel; during the
// base constructor the base rule applies.
std::vector<CProvince*> CBuildView::GetAcceptableProvinces() const
{
    std::vector<CProvince*> provinces;
    const CCountry* country = GetPlayerCountry();
    if (country == nullptr)
        return provinces;
    for (const int32_t id : country->GetOwnedProvinces())
        if (CProvince* province = GetGameState()->GetProvince(id); IsProvinceAcceptable(province))
            provinces.push_back(province);
    return provinces;
}

// Steps by position in the acceptable list: with provinces 4, 9 and 15 and 9 shown, the answer is
// 15. A shown province that is not in the list is handed back unchanged. Null comes back when the
// list is empty, so the result must be tested.
CProvince* CBuildView::GetNextProvince() const
{
    const std::vector<CProvince*> provinces = GetAcceptableProvinces();
    if (provinces.empty())
        return nullptr;
    CProvince* shown = GetProvince();
    const auto at = std::find(provinces.begin(), provinces.end(), shown);
    if (at == provinces.end())
        return shown;
    if (at + 1 != provinces.end())
        return *(at + 1);
    // The country cannot be null here: without one the acceptable list would have been empty and
    // the method would have returned above.
    const CCountry* country = GetPlayerCountry();
    const auto* first = country->GetOwnedProvinces().GetHead();
    return first != nullptr ? GetGameState()->GetProvince(first->GetValue()) : shown;
}

// The mirror of GetNextProvince: with provinces 4, 9 and 15 and 9 shown, the answer is 4. The
// empty list and a shown province outside the list are treated the same way.
CProvince* CBuildView::GetPreviousProvince() const
{
    const std::vector<CProvince*> provinces = GetAcceptableProvinces();
    if (provinces.empty())
        return nullptr;
    CProvince* shown = GetProvince();
    const auto at = std::find(provinces.begin(), provinces.end(), shown);
    if (at == provinces.end())
        return shown;
    if (at != provinces.begin())
        return *(at - 1);
    const CCountry* country = GetPlayerCountry();
    const auto* last = country->GetOwnedProvinces().GetTail();
    return last != nullptr ? GetGameState()->GetProvince(last->GetValue()) : shown;
}

// Picks the province in three steps: the one asked for, else the one already shown, else the first
// acceptable one. The panel is left hidden in every case, so an override has to call Show when its
// content is ready.
void CBuildView::SetProvince(CProvince* province)
{
    Hide();
    if (!IsProvinceAcceptable(province)) {
        if (IsProvinceAcceptable(GetProvince())) {
            province = GetProvince();
        } else {
            const std::vector<CProvince*> provinces = GetAcceptableProvinces();
            // Leaves the stored id as it was, so GetProvince may still return a province that is
            // no longer acceptable. Overrides therefore have to test the province again after
            // calling this.
            if (provinces.empty())
                return;
            province = provinces.front();
        }
    }
    m_province = province->GetId();
    m_screen.FollowProvince(*province);
    SetText("province_label", province->GetName());
}

// The shown flag is set even when the window could not be created, so it tells what was asked for,
// not what is on screen.
void CBuildView::Show()
{
    m_shown = true;
    if (m_window != nullptr) {
        m_window->Show();
        m_window->BringToFront();
    }
}

void CBuildView::Hide()
{
    m_shown = false;
    if (m_window != nullptr)
        m_window->Hide();
}

CTooltipText CBuildView::GetTooltip(const CWidget&)
{
    return {};
}

// FindElement looks up by name, and several rows can hold elements of the same name. Comparing the
// address of what it finds makes sure that this very element is meant.
bool CBuildView::OwnsElement(const CWidget& element) const
{
    if (m_window == nullptr)
        return false;
    if (&element == m_window || m_window->FindElement(element.GetTypeName()) == &element)
        return true;
    // List rows are searched separately through their boxes. The three names cover the unit panels
    // and the buildings panel; a box that the window lacks is skipped.
    for (const char* box : {"unit_list", "unit_queue_list", "building_list"})
        if (CListBox* list = m_window->GetListBox(box))
            for (const CListEntry* row : list->GetRows())
                if (row != nullptr && RowHoldsElement(*row, element))
                    return true;
    return false;
}

// --- CUnitBuildView -----------------------------------------------------------

CUnitBuildView::CUnitBuildView(CBuildPanelScreen& screen, const std::string& templateName, CProvince* start,
                               std::string queueBox, std::string unitBox)
    : CBuildView(screen, templateName, start), m_queueBox(std::move(queueBox)), m_unitBox(std::move(unitBox))
{
}

CUnitBuildView::~CUnitBuildView() = default;

// The single source for what the unit list should hold: SetProvince builds the rows from it and
// Update compares its length with the rows on screen. The province's own types come first, then
// the mercenaries, so one type can appear twice, told apart by the flag.
std::vector<CUnitBuildView::SUnitRow> CUnitBuildView::ListRows(const CProvince& province) const
{
    std::vector<SUnitRow> rows;
    std::vector<const CSubunitType*> types;
    ListUnitTypes(types, province);
    for (const CSubunitType* type : types)
        if (type != nullptr && AcceptsUnitType(*type))
            rows.push_back({type, false});
    // A navy panel has no mercenary rows.
    if (IsNavy())
        return rows;
    types.clear();
    province.GetNeighbourMercenaryTypes(types);
    // MAX_UNIT_ROWS limits the mercenary rows, counted together with the rows already listed: were
    // it 10, with 8 types of the province's own, two mercenary rows would still fit.
    for (const CSubunitType* type : types)
        if (type != nullptr && AcceptsUnitType(*type) && static_cast<int32_t>(rows.size()) < MAX_UNIT_ROWS)
            rows.push_back({type, true});
    return rows;
}

// Rebuilds everything: the base settles the province and hides the panel, both lists are emptied
// and refilled, and the panel is shown. The old rows are destroyed, so it must not be called from
// inside a loop over them.
void CUnitBuildView::SetProvince(CProvince* province)
{
    CBuildView::SetProvince(province);
    CListBox* units = m_window != nullptr ? m_window->GetListBox("unit_list") : nullptr;
    CListBox* queue = m_window != nullptr ? m_window->GetListBox("unit_queue_list") : nullptr;
    ClearBox(units);
    ClearBox(queue);
    // Read back from the base rather than taken from the parameter, since the base may have chosen
    // another province.
    CProvince* shown = GetProvince();
    int32_t queued = 0;
    // Without a province the panel opens empty.
    if (shown != nullptr && IsProvinceAcceptable(shown)) {
        const CCountry* country = GetPlayerCountry();
        for (const SUnitRow& row : ListRows(*shown)) {
            const int32_t category = row.type->GetCategory();
            const CFixedPoint cost = country->GetRegimentCost(category, row.mercenary);
            // Days without decimals followed by the localised word, so a recruit time of 30 gives
            // "30" and then the text of "DAYS".
            const std::string time =
                FloatToStringFixed(static_cast<float>(country->GetRecruitTime(category, *shown)), 0) + " " +
                BuildViewText("DAYS");
            auto* entry = new CBuildUnitEntry(*this, *row.type, cost, time, row.mercenary);
            entry->SetName(m_unitBox);
            // The box takes over the row and later destroys it through ClearBox. Without a box
            // nothing would own the row, so it is deleted at once.
            if (units != nullptr)
                units->AddRow(entry);
            else
                delete entry;
        }
        for (const auto& item : shown->GetConstructions()) {
            const auto* military = dynamic_cast<const CMilitaryConstruction*>(item.get());
            if (military == nullptr || !item->IsMilitary())
                continue;
            if (military->GetUnitType() != nullptr && queue != nullptr) {
                auto* entry = new CUnitQueueEntry(GetScreen(), *military->GetUnitType(), item->GetCompletionDate(),
                                                  queued, *shown, queue);
                entry->SetName(m_queueBox);
                queue->AddRow(entry);
            }
            // Counts military constructions, including one that gets no row, because
            // CUnitQueueEntry::OnCancel finds its construction by this position. Moving the
            // increment into the block above would shift the later positions.
            ++queued;
        }
    }
    if (units != nullptr)
        units->Show();
    if (queue != nullptr)
        queue->Show();
    CInternationalizedText size = GetText(TARN_SOURCE_LOCATION, "QUEUE_SIZE");
    // The number on the label is that of the visible rows; the counted constructions stand in when
    // the template has no queue box.
    size.AddVariable("SIZE", queue != nullptr ? queue->GetRowCount() : queued);
    SetText("label_buildq", size.GetString(GetSettings().GetTextFormat()));
    Show();
}

// Row states are refreshed on each call, while a rebuild is made only when something calls for it.
// The refresh loop is finished before SetProvince may destroy the rows it walked over.
void CUnitBuildView::Update()
{
    CListBox* units = m_window != nullptr ? m_window->GetListBox("unit_list") : nullptr;
    CListBox* queue = m_window != nullptr ? m_window->GetListBox("unit_queue_list") : nullptr;
    if (units == nullptr || queue == nullptr)
        return;
    for (CListEntry* row : units->GetRows())
        if (auto* entry = dynamic_cast<CBuildUnitEntry*>(row))
            entry->Refresh();
    const CProvince* shown = GetProvince();
    if (shown == nullptr || !IsProvinceAcceptable(shown)) {
        // Lost meanwhile: the rebuild finds another province or empties.
        if (units->GetRowCount() > 0 || queue->GetRowCount() > 0 || shown != nullptr)
            SetProvince(GetProvince());
        return;
    }
    // The lists are compared by length: a queue with 3 rows and 2 military constructions left
    // means one has finished or been cancelled, and the panel is rebuilt.
    const bool queueChanged = shown->CountMilitaryConstructions() != queue->GetRowCount();
    const bool listChanged = static_cast<int32_t>(ListRows(*shown).size()) != units->GetRowCount();
    if (queueChanged || listChanged)
        SetProvince(GetProvince());
}

CTooltipText CUnitBuildView::GetTooltip(const CWidget& element)
{
    // The rows of the unit list speak for their elements; the queue rows
    // and the window's elements have nothing to say.
    CListBox* units = m_window != nullptr ? m_window->GetListBox("unit_list") : nullptr;
    if (units == nullptr)
        return {};
    // The first row that holds the element and is a unit row answers.
    for (CListEntry* row : units->GetRows())
        if (row != nullptr && RowHoldsElement(*row, element))
            if (const auto* entry = dynamic_cast<const CBuildUnitEntry*>(row))
                return entry->GetTooltip(element);
    return {};
}

// --- The army and navy panels -------------------------------------------------

CArmyBuildView::CArmyBuildView(CBuildPanelScreen& screen, CProvince* start)
    : CUnitBuildView(screen, "build_army_view", start, "build_army_queue_box", "build_army_box")
{
}

bool CArmyBuildView::AcceptsUnitType(const CSubunitType& type) const
{
    return !type.IsShip();
}

void CArmyBuildView::ListUnitTypes(std::vector<const CSubunitType*>& types, const CProvince& province) const
{
    province.GetRecruitableTypes(types);
}

CNavyBuildView::CNavyBuildView(CBuildPanelScreen& screen, CProvince* start)
    : CUnitBuildView(screen, "build_navy_view", start, "build_navy_queue_box", "build_navy_box")
{
}

// The base test comes first because it also rejects null, which the call on the province relies
// on. One ship type, the trireme, decides for the whole panel. The constructor of the base panel
// does not reach this override, so the rule takes effect from the first SetProvince.
bool CNavyBuildView::IsProvinceAcceptable(const CProvince* province) const
{
    return CBuildView::IsProvinceAcceptable(province) && province->CanRecruitUnitType(SUBUNIT_TRIREME, true);
}

bool CNavyBuildView::AcceptsUnitType(const CSubunitType& type) const
{
    return type.IsShip();
}

void CNavyBuildView::ListUnitTypes(std::vector<const CSubunitType*>& types, const CProvince& province) const
{
    province.GetShipTypes(types);
}

// --- CBuildUnitEntry ----------------------------------------------------------

CBuildUnitEntry::CBuildUnitEntry(CUnitBuildView& panel, const CSubunitType& type, CFixedPoint cost,
                                 const std::string& time, bool mercenary)
    : CListEntry(panel.GetScreen().GetBuildIdler().GetGui(), RowParent(panel.GetWindow(), "unit_list"),
                 "build_unit_entry"), m_panel(panel),
      m_type(type), m_cost(cost), m_time(time), m_mercenary(mercenary)
{
    // The row starts with the banner state its template gives it; Refresh, called from the panel's
    // Update, sets it to what the country can do.
    m_recruitHandler.onClick = [this] { OnRecruit(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // GetBanner chooses by m_mercenary, which the initialiser list has already set. Only this
    // banner gets the listener, and the other one is hidden below.
    if (CButton* banner = GetBanner())
        banner->AddListener(&m_recruitHandler);
    // The type's picture stands on the banner and takes the click itself:
    // it raises the regiment as the banner around it does.
    if (CIcon* icon = window->GetIcon("icon_type"))
        icon->AddListener(&m_recruitHandler);
    if (CButton* other = window->GetButton(mercenary ? "build_unit_banner" : "build_merc_banner"))
        other->Hide();
    // A hired regiment of a type the province also raises reads the same
    // name: the label tells the two rows apart.
    if (CWidget* label = window->FindElement("unit_merc_label")) {
        SetElementText(window, "unit_merc_label", mercenary ? BuildViewText("PV_MERCENARIES") : std::string());
        if (mercenary)
            label->Show();
        else
            label->Hide();
    }
    SetElementText(window, "unit_name", GetUnitTypeName(type, panel.GetPlayerCountry()));
    // Images are numbered from 1 and categories from 0, so category 0 shows image 1.
    SetIconImage(window, "icon_type", type.GetCategory() + 1);
    // One decimal is shown: a cost of 12500 thousandths reads 12.5.
    SetElementText(window, "unit_cost", FixedPointToStringFixed(cost.GetThousandths(), 1));
    SetElementText(window, "unit_buildtime", time);
    window->SetName("build_unit_box");
}

// Detaches the handler from both places where the constructor attached it. A further widget given
// this listener needs its own removal here.
CBuildUnitEntry::~CBuildUnitEntry()
{
    if (CButton* banner = GetBanner())
        banner->RemoveListener(&m_recruitHandler);
    if (CIcon* icon = GetWindow() != nullptr ? GetWindow()->GetIcon("icon_type") : nullptr)
        icon->RemoveListener(&m_recruitHandler);
    m_recruitHandler.Reset();
}

// The template carries two banners, and a row uses the one that fits its kind. Null when the
// window or the banner is missing, so callers test it.
CButton* CBuildUnitEntry::GetBanner() const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton(m_mercenary ? "build_merc_banner" : "build_unit_banner")
                                  : nullptr;
}

// Asks the country anew whether the unit can be raised, and treats a missing country or province
// as a no. GetTooltip and OnRecruit then read the answer from the banner's disabled state instead
// of asking again.
void CBuildUnitEntry::Refresh()
{
    const CCountry* country = m_panel.GetPlayerCountry();
    const CProvince* province = m_panel.GetProvince();
    const bool can = country != nullptr && province != nullptr && country->CanRecruit(*province, m_type, m_mercenary);
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    for (const char* name : {"build_unit_banner", "build_merc_banner"})
        if (CButton* banner = window->GetButton(name)) {
            // Enable and Disable are called on a change of state only, so an Update that changes
            // nothing leaves the banners alone.
            if (can && banner->IsDisabled())
                banner->Enable();
            else if (!can && !banner->IsDisabled())
                banner->Disable();
        }
    // The loop above handles both banners, so the one that does not belong to this row is hidden
    // again afterwards.
    if (CButton* other = window->GetButton(m_mercenary ? "build_unit_banner" : "build_merc_banner"))
        other->Hide();
}

// Tests the causes in a fixed order and gives the first that holds: a province occupied by another
// country and also in combat reads as occupied. These tests stand apart from CCountry::CanRecruit,
// which decides whether the banner is disabled, so a rule added there needs its own test here, or
// the player gets the cost text.
std::string CBuildUnitEntry::GetRefusal() const
{
    const CCountry* country = m_panel.GetPlayerCountry();
    const CProvince* province = m_panel.GetProvince();
    if (country == nullptr || province == nullptr || !(province->GetController() == m_panel.GetPlayerTag()))
        return BuildViewText("PROVINCE_OCCUPIED");
    // Values are in thousandths, so 1000 is one whole point: 999 is refused and 1000 passes. Ships
    // and mercenaries skip this test, as the condition shows, and mercenaries have their own count
    // further down.
    if (!m_panel.IsNavy() && !m_mercenary && country->GetManpower().GetThousandths() < 1000)
        return BuildViewText("NOMANPOWER");
    if (province->HasCombat())
        return BuildViewText("HASCOMBAT");
    if (province->HasSiege())
        return BuildViewText("UNDERSIEGE");
    if (m_mercenary && province->GetAvailableMercenaries().GetThousandths() < 1000)
        return BuildViewText("NOT_ENOUGH_MERCS");
    CInternationalizedText text =
        GetText(TARN_SOURCE_LOCATION, m_panel.IsNavy() ? "AFFORD_SHIP_COST" : "AFFORD_REGIMENT");
    // Whole units by integer division: 12500 thousandths are shown as 12, while the row itself
    // shows 12.5.
    text.AddVariable("COST", country->GetRegimentCost(m_type.GetCategory(), m_mercenary).GetThousandths() / 1000);
    return text.GetString(GetSettings().GetTextFormat());
}

// Three elements share the recruiting text, and the type's icon has its own. Other elements of the
// row get an empty tooltip.
CTooltipText CBuildUnitEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return tooltip;
    const CWidget* unitBanner = window->GetButton("build_unit_banner");
    const CWidget* mercBanner = window->GetButton("build_merc_banner");
    const CWidget* name = window->FindElement("unit_name");
    if (&element == unitBanner || &element == mercBanner || &element == name) {
        const CButton* banner = GetBanner();
        // A disabled banner means refusal, so the header gives the reason and the body stays
        // empty; otherwise the header says what a click does and the body breaks down the cost.
        if (banner != nullptr && banner->IsDisabled()) {
            tooltip.SetHeader(GetRefusal());
        } else {
            tooltip.SetHeader(BuildViewText(m_mercenary ? "RECRUIT_MERCENARY" : "RECRUIT_REGIMENT"));
            const CCountry* country = m_panel.GetPlayerCountry();
            const CProvince* province = m_panel.GetProvince();
            if (country != nullptr && province != nullptr)
                tooltip.SetBody(country->GetRegimentCostText(m_type, *province, m_mercenary));
        }
    } else if (element.GetTypeName() == "icon_type" && &element == window->GetIcon("icon_type")) {
        // The name, then what the type is worth against each kind of
        // regiment; its description below when it has one.
        const std::string against = m_type.GetTooltip();
        tooltip.SetHeader(GetUnitTypeName(m_type, m_panel.GetPlayerCountry()) +
                          (against.empty() ? std::string() : "\n" + against));
        // The description is looked up under the type's name with "_desc" added, and the body is
        // set only when such a text exists.
        if (const std::string description = m_type.GetName() + "_desc"; HasText(description))
            tooltip.SetBody(BuildViewText(description.c_str()));
    }
    return tooltip;
}

void CBuildUnitEntry::OnRecruit()
{
    const CProvince* province = m_panel.GetProvince();
    const CButton* banner = GetBanner();
    // The icon shares this handler and can be clicked while the banner is disabled, so the
    // banner's state has to be tested here too.
    if (province == nullptr || (banner != nullptr && banner->IsDisabled()))
        return;
    // Both ids are drawn before the command is made and travel with it. The command takes the unit
    // id first and the regiment id second, the reverse of the order in which they are drawn.
    const CId regiment = CId::Generate();
    const CId unit = CId::Generate();
    m_panel.GetScreen().PostBuildCommand(std::make_unique<CBuildUnitCommand>(
        m_panel.GetPlayerTag(), province->GetId(), &m_type, unit, regiment, m_mercenary));
    // Ships share one sound, while a land type has its own, named after it: a type called
    // "archers" plays "archers_recruited".
    GetSoundManager().PlaySound(m_type.IsShip() ? std::string("ship_constructed") : m_type.GetName() + "_recruited");
}

// --- CUnitQueueEntry ----------------------------------------------------------

CUnitQueueEntry::CUnitQueueEntry(CBuildPanelScreen& screen, const CSubunitType& type, const CDate& date,
                                 int32_t index, const CProvince& province, CListBox* box)
    : CListEntry(screen.GetBuildIdler().GetGui(), box != nullptr ? box->GetContainer() : nullptr, "unit_queue_entry"), m_screen(screen), m_type(type),
      m_date(date), m_index(index), m_province(province.GetId())
{
    // The row stores the province by id and its place in the queue, not the construction itself,
    // which may be gone by the time of the click.
    m_cancelHandler.onClick = [this] { OnCancel(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* band = window->GetButton("qband_regiment"))
        band->AddListener(&m_cancelHandler);
    SetElementText(window, "unit_name", GetUnitTypeName(type, screen.GetBuildIdler().GetPlayerTag().GetCountry()));
    SetIconImage(window, "icon_type", type.GetCategory() + 1);
    // The first unit in the queue shows its completion date; those behind it show the queued text
    // instead.
    SetElementText(window, "subunit_date",
                   index == 0 ? date.ToLongText(true, GetSettings().GetTextFormat()) : BuildViewText("UNIT_QUEUED"));
}

CUnitQueueEntry::~CUnitQueueEntry()
{
    if (CFixedWindow* window = GetWindow())
        if (CButton* band = window->GetButton("qband_regiment"))
            band->RemoveListener(&m_cancelHandler);
    m_cancelHandler.Reset();
}

// Walks the constructions as they stand now and counts the military ones until the row's position
// is reached. With a building, unit A and unit B in the list, position 1 is unit B, since the
// building is not counted.
void CUnitQueueEntry::OnCancel()
{
    const CProvince* province = GetGameState()->GetProvince(m_province);
    if (province == nullptr)
        return;
    int32_t count = 0;
    for (const auto& item : province->GetConstructions()) {
        if (!item->IsMilitary())
            continue;
        if (count++ != m_index)
            continue;
        const auto* military = dynamic_cast<const CMilitaryConstruction*>(item.get());
        // The queue may have moved on since the row was built. The type at the position must still
        // be the row's own, compared by address, or no command is posted.
        if (military != nullptr && military->GetUnitType() == &m_type)
            m_screen.PostBuildCommand(std::make_unique<CCancelUnitCommand>(m_screen.GetBuildIdler().GetPlayerTag(),
                                                                           m_province, &m_type, m_index));
        return;
    }
}
