/*
 * Runs the panel that lists the buildings for a province, shows the selected one and orders its
 * construction. SetProvince rebuilds the rows, and Update does so again when the running
 * construction no longer matches m_current, then refreshes the rows and the build button. A click
 * on a row changes the panel's selection, while a double click or the build button leads to
 * OnBuild, which opens a confirmation dialog. The province is not changed here: agreeing passes a
 * command to the poster that OnBuild supplied. m_dialogOpen keeps a second dialog from opening
 * while one is pending.
 */
#include "game/interface/panels/buildingbuildview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/tradegoods.h"
#include "game/interface/idler.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <cstdio>

namespace
{
// The format must take exactly one double. Text longer than 63 characters is cut to fit the
// buffer.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatDays(int32_t days)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", days);
    return text;
}

// The written number as a text variable: a key without text is its own
// text.
std::string NumberText(const std::string& number)
{
    return GetText(TARN_SOURCE_LOCATION, number).GetString(GetSettings().GetTextFormat());
}

// The building's cost and time for the country: "AMOUNT" in units with two
// decimals, "TIME" in days.
void AddCostAndTime(CInternationalizedText& text, const CBuilding& type, const CCountry& country)
{
    // Dividing by 1000.0 and not by an integer keeps the fraction: 12500 thousandths become
    // "12.50".
    text.AddVariable("AMOUNT", NumberText(Format("%.2f", country.GetBuildingCost(type).GetThousandths() / 1000.0)));
    text.AddVariable("TIME", NumberText(FormatDays(country.GetBuildTime(type))));
}

// The icon shows the building of the culture's family of pictures; the
// frame it had stays.
void SetBuildingPicture(CIcon* icon, const std::string& sprite, const CBuilding& type)
{
    if (icon == nullptr)
        return;
    icon->SetSprite(sprite);
    // Frames run one ahead of the building index, so index 1 shows frame 2.
    icon->SetSecondFrame(static_cast<int16_t>(type.GetIndex() + 1));
}

// Without a province or an owner the result is empty, and the callers then ask for a sprite named
// by the bare prefix.
std::string CultureOf(const CProvince* province)
{
    const CCountry* owner = province != nullptr ? province->GetOwner().GetCountry() : nullptr;
    return owner != nullptr ? owner->GetGraphicalCulture() : std::string();
}
} // namespace

// --- CBuildingBuildView -------------------------------------------------------

CBuildingBuildView::CBuildingBuildView(CBuildPanelScreen& screen, CProvince* start)
    : CBuildView(screen, "build_buildings_view", start)
{
    m_buildHandler.onClick = [this] { OnBuild(); };
    // Index 0 is not offered: the first selection is index 1, and the loop in SetProvince starts
    // there too. With fewer than two entries nothing is selected here.
    if (GetBuildingDatabase().GetElementCount() > 1)
        m_selected = &GetBuildingDatabase().GetByIndex(1);
    if (m_window != nullptr)
        if (CButton* button = m_window->GetButton("build_button"))
            button->AddListener(&m_buildHandler);
    // This sets the picture and the texts alone; the rows come from SetProvince.
    if (GetProvince() != nullptr && m_selected != nullptr)
        SelectBuilding(*m_selected);
    StampName();
}

// The GUI is asked whether it still holds the window before the pointer is followed, since the
// window can go before this object does. The listener must leave the button because the handler is
// a member and its callback captures this panel.
CBuildingBuildView::~CBuildingBuildView()
{
    if (m_window != nullptr && GetScreen().GetBuildIdler().GetGui().Contains(m_window))
        if (CButton* button = m_window->GetButton("build_button"))
            button->RemoveListener(&m_buildHandler);
    m_buildHandler.Reset();
}

// Returns the first building among the province's constructions and passes over the other kinds,
// or null if there is none. The province keeps ownership, so the pointer is good only as long as
// the item stays in its list.
const CConstruction* CBuildingBuildView::GetCurrentConstruction() const
{
    const CProvince* province = GetProvince();
    if (province == nullptr)
        return nullptr;
    for (const auto& item : province->GetConstructions())
        if (item->IsBuilding())
            return item.get();
    return nullptr;
}

namespace
{
// Takes null as well as other kinds of construction, and answers null for both, so callers need no
// check of their own.
const CBuilding* BuildingOf(const CConstruction* item)
{
    const auto* building = dynamic_cast<const CBuildingConstruction*>(item);
    return building != nullptr ? building->GetBuilding() : nullptr;
}
} // namespace

// The base call comes first because all that follows reads the province back through GetProvince,
// including the rows, which work out their status while they are being constructed. A province
// that is missing or not acceptable leaves the list empty and the current construction null.
void CBuildingBuildView::SetProvince(CProvince* province)
{
    CBuildView::SetProvince(province);
    CListBox* list = m_window != nullptr ? m_window->GetListBox("building_list") : nullptr;
    if (list != nullptr) {
        // The list stays hidden while its rows are destroyed and added again, and is shown once it
        // is complete.
        list->Hide();
        list->DestroyAllRows();
    }
    CProvince* shown = GetProvince();
    const CCountry* player = GetPlayerCountry();
    const bool usable = shown != nullptr && player != nullptr && IsProvinceAcceptable(shown);
    // Update compares this pointer with the live construction, so it has to be renewed with every
    // rebuild.
    m_current = usable ? GetCurrentConstruction() : nullptr;
    if (usable && list != nullptr) {
        const CCountry* owner = shown->GetOwner().GetCountry();
        CBuildingDatabase& buildings = GetBuildingDatabase();
        for (int32_t index = 1; index < buildings.GetElementCount(); ++index) {
            const CBuilding& type = buildings.GetByIndex(index);
            // Trade goods are the one obstacle that removes a row altogether. Buildings barred for
            // another reason keep their row, and its status and tooltip say why.
            if (!type.AllowsTradeGoods(shown->GetTradeGoods()))
                continue;
            const CFixedPoint cost = (owner != nullptr ? *owner : *player).GetBuildingCost(type);
            const std::string time =
                FloatToStringFixed(static_cast<float>(player->GetBuildTime(type)), 0) + " " + BuildViewText("DAYS");
            list->AddRow(new CBuildBuildingEntry(*this, type, cost, time));
        }
    }
    if (list != nullptr)
        list->Show();
    // With nothing under construction this is null and the line says so, instead of giving a name
    // after a colon.
    const CBuilding* current = BuildingOf(m_current);
    SetText("current_construction", BuildViewText("CURRENTLY_BUILDING") +
                                        (current != nullptr ? ": " + current->GetName()
                                                            : " " + BuildViewText("NOTHING")));
    // The selection outlives a change of province, but its picture depends on the owner's culture
    // and has to be set again.
    if (m_selected != nullptr && usable)
        SelectBuilding(*m_selected);
    Show();
}

// Keeps the address of the type, so the type must outlive the selection; the panel and its rows
// pass entries of the building database. The choice is stored even without a window.
void CBuildingBuildView::SelectBuilding(const CBuilding& type)
{
    m_selected = &type;
    if (m_window == nullptr)
        return;
    if (CIcon* icon = m_window->GetIcon("building_icon")) {
        icon->Hide();
        SetBuildingPicture(icon, "GFX_building_" + CultureOf(GetProvince()), type);
        icon->Show();
    }
    SetText("building_label", type.GetName());
    SetText("building_descr", type.GetDescription());
}

// Brings the panel in line with the game state. A rebuild comes first, so that the loop below
// refreshes the new rows and the button is judged by the new m_current.
void CBuildingBuildView::Update()
{
    const CProvince* province = GetProvince();
    // m_current is only compared here and not followed, because the construction it points at may
    // have ended since the last rebuild. Null against a running item means one started, a pointer
    // against none means it ended, and two different pointers mean another took its place.
    const bool building = province != nullptr && GetCurrentConstruction() != nullptr;
    // A construction started or ended, or another one runs now.
    if (building != (m_current != nullptr) || (building && GetCurrentConstruction() != m_current) ||
        (province != nullptr && !IsProvinceAcceptable(province)))
        SetProvince(GetProvince());
    CListBox* list = m_window != nullptr ? m_window->GetListBox("building_list") : nullptr;
    if (list != nullptr)
        for (CListEntry* row : list->GetRows())
            if (auto* entry = dynamic_cast<CBuildBuildingEntry*>(row))
                entry->Refresh();
    CButton* button = m_window != nullptr ? m_window->GetButton("build_button") : nullptr;
    const CCountry* player = GetPlayerCountry();
    if (button == nullptr)
        return;
    // Money is compared in whole thousandths, so a treasury of exactly the cost is enough: 50000
    // against 50000 passes, 49999 does not.
    const bool can = m_selected != nullptr && player != nullptr && GetProvince() != nullptr &&
                     player->GetTreasury().GetThousandths() >= player->GetBuildingCost(*m_selected).GetThousandths() &&
                     CanBuildHere(*m_selected) && m_current == nullptr;
    // The button is touched only when its state has to change, since this runs on every update.
    if (can && button->IsDisabled())
        button->Enable();
    else if (!can && !button->IsDisabled())
        button->Disable();
}

// Forts must be built in order: at level 0 both fort2 and fort3 are held back, at level 1 only
// fort3, and from level 2 neither. No province counts as level 0, and buildings with other keys
// pass.
bool CBuildingBuildView::IsFortLevelMissing(const CBuilding& type) const
{
    const CProvince* province = GetProvince();
    const int32_t level = province != nullptr ? province->GetFortLevel() : 0;
    return (type.GetKey() == "fort3" && level < 2) || (type.GetKey() == "fort2" && level < 1);
}

// Adds the order of the forts to the country's own rules. Rows, button and OnBuild all ask here,
// so they agree on what may be built.
bool CBuildingBuildView::CanBuildHere(const CBuilding& type) const
{
    const CProvince* province = GetProvince();
    const CCountry* player = GetPlayerCountry();
    if (province == nullptr || player == nullptr || IsFortLevelMissing(type))
        return false;
    return player->CanBuild(type, *province);
}

// Puts commas between the names and the localised OR before the last one: three names give "a, b
// OR c", two give "a OR b", one stands alone and none gives an empty text. The word is set in
// white and the colour then returns to yellow for the last name.
std::string CBuildingBuildView::JoinGoodsNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // This test has to precede the comma case, which would otherwise catch the last name too.
        if (i > 0 && i + 1 == names.size())
            text += " \xA7W" + BuildViewText("OR") + "\xA7Y ";
        else if (i > 0)
            text += ", ";
        text += names[i];
    }
    return text;
}

// The flag picks which buildings are named: false gives those the province lacks, for
// prerequisites, and true those it has, for exclusions. An empty result therefore means that the
// rule is met. Null entries are skipped.
std::string CBuildingBuildView::BuildingNames(const CList<const CBuilding*>& buildings, const CProvince& province,
                                              bool standing)
{
    std::string names;
    for (const CBuilding* building : buildings)
        if (building != nullptr && province.HasBuilding(*building) == standing)
            names += (names.empty() ? "" : ", ") + building->GetName();
    return names;
}

// Gives the first reason that applies, so the order of the tests decides what the player reads: a
// building that lacks both its technology and the money shows the technology. The row flag tells a
// list row from the build button.
CTooltipText CBuildingBuildView::GetAvailabilityTooltip(const CBuilding& type, bool row) const
{
    CTooltipText tooltip;
    const CProvince* province = GetProvince();
    const CCountry* player = GetPlayerCountry();
    if (province == nullptr || player == nullptr)
        return tooltip;
    const CConstruction* current = m_current;
    if (current != nullptr && row && BuildingOf(current) == &type) {
        tooltip.SetHeader(BuildViewText("BEING_BUILT"));
        return tooltip;
    }
    // The button stops at any running construction. A row for a different building goes on, and
    // still tells its own obstacle or price.
    if (current != nullptr && !row) {
        tooltip.SetHeader(BuildViewText("ONGOINGBUILD"));
        return tooltip;
    }
    const CCountry* owner = province->GetOwner().GetCountry();
    if (IsFortLevelMissing(type)) {
        tooltip.SetHeader(BuildViewText("HIGH_FORT_LEVEL"));
    } else if (province->HasBuilding(type)) {
        tooltip.SetHeader(BuildViewText("ALREADY_BUILT"));
    } else if (!type.AllowsTradeGoods(province->GetTradeGoods())) {
        std::vector<std::string> names;
        for (const CTradeGoods* goods : type.GetAllowedTradeGoods())
            names.push_back(goods->GetLocalisedName());
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "REQUIRES_GOODS");
        text.AddVariable("GOODS", JoinGoodsNames(names));
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
    } else if (player->GetCapitalProvince() != province && type.IsCapitalOnly()) {
        tooltip.SetHeader(BuildViewText("CAPITAL_ONLY"));
    } else if (!province->HasOwnedPort() && type.IsPort()) {
        tooltip.SetHeader(BuildViewText("PORT_ONLY"));
    } else if (owner != nullptr && !owner->GetTechnology().CanBuild(type)) {
        // The list of names is made in the condition itself, so it is built only once the earlier
        // reasons have been ruled out.
        tooltip.SetHeader(BuildViewText("RESEARCH_NEEDED"));
    } else if (const std::string missing = BuildingNames(type.GetPrerequisites(), *province, false);
               !missing.empty()) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BUILDING_NEEDS_FIRST");
        text.AddVariable("BUILDINGS", missing);
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
    } else if (const std::string standing = BuildingNames(type.GetNotIfXExists(), *province, true);
               !standing.empty()) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BUILDING_EXCLUDED_BY");
        text.AddVariable("BUILDINGS", standing);
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
    } else if (player->GetTreasury().GetThousandths() < player->GetBuildingCost(type).GetThousandths()) {
        tooltip.SetHeader(BuildViewText("CANNOT_AFFORD"));
    } else {
        // No obstacle was found, so the tooltip gives cost and time instead.
        tooltip.SetHeader(player->GetBuildingCostText(type) + "\n" + player->GetBuildingTimeText(type));
    }
    return tooltip;
}

// Asks the rows first and lets the one that holds the element answer. What remains is told apart
// by its type name, and an unknown element gets an empty tooltip.
CTooltipText CBuildingBuildView::GetTooltip(const CWidget& element)
{
    CTooltipText tooltip;
    if (m_window == nullptr)
        return tooltip;
    // A row's element: that row's say.
    if (CListBox* list = m_window->GetListBox("building_list"))
        for (CListEntry* row : list->GetRows())
            if (row != nullptr && RowHoldsElement(*row, element))
                if (const auto* entry = dynamic_cast<const CBuildBuildingEntry*>(row))
                    return entry->GetTooltip(element);
    const CCountry* player = GetPlayerCountry();
    if (element.GetTypeName() == "current_construction" && m_current != nullptr && player != nullptr) {
        // The construction can change between two updates, so the live one is fetched and must
        // equal m_current. Until Update has caught up, the tooltip stays empty.
        const CConstruction* current = GetCurrentConstruction();
        const CBuilding* type = BuildingOf(current);
        if (current == nullptr || current != m_current || type == nullptr)
            return tooltip;
        tooltip.SetHeader(BuildViewText("ONGOINGBUILD"));
        CInternationalizedText cost = GetText(TARN_SOURCE_LOCATION, "COST_MONTHS");
        AddCostAndTime(cost, *type, *player);
        CInternationalizedText date = GetText(TARN_SOURCE_LOCATION, "FINISHED_ON");
        date.AddVariable("DATE", current->GetCompletionDate().ToLongText(false, GetSettings().GetTextFormat()));
        tooltip.SetBody("\n" + cost.GetString(GetSettings().GetTextFormat()) + "\n" +
                        date.GetString(GetSettings().GetTextFormat()));
    } else if (element.GetTypeName() == "build_button" && m_selected != nullptr) {
        tooltip = GetAvailabilityTooltip(*m_selected, false);
    }
    return tooltip;
}

// Both the button and a double click on a row end here, so money, building rules and running
// construction are all checked again and do not depend on a widget being disabled.
void CBuildingBuildView::OnBuild()
{
    const CProvince* province = GetProvince();
    const CCountry* player = GetPlayerCountry();
    if (m_dialogOpen || m_selected == nullptr || province == nullptr || player == nullptr)
        return;
    if (player->GetTreasury().GetThousandths() < player->GetBuildingCost(*m_selected).GetThousandths())
        return;
    if (!CanBuildHere(*m_selected) || GetCurrentConstruction() != nullptr)
        return;
    // The dialog needs an idler that can own popups. This is settled before the flag is set, or a
    // failed cast would leave the panel blocked with no dialog to release it.
    auto* owner = dynamic_cast<CPopupOwner*>(&GetScreen().GetBuildIdler());
    if (owner == nullptr)
        return;
    m_dialogOpen = true;
    CBuildPanelScreen& screen = GetScreen();
    // The callback refers to the screen and not to the panel, so the screen has to outlive the
    // dialog. The panel is passed separately, for the dialog to report back when it is done.
    GetScreen().GetBuildIdler().AddPopup(std::make_unique<CBuildConfirmDialog>(
        *owner, [&screen](std::unique_ptr<CCommand> command) { screen.PostBuildCommand(std::move(command)); },
        *m_selected, *province, this));
}

// --- CBuildBuildingEntry ------------------------------------------------------

CBuildBuildingEntry::CBuildBuildingEntry(CBuildingBuildView& panel, const CBuilding& type, CFixedPoint cost,
                                         const std::string& time)
    : CListEntry(panel.GetScreen().GetBuildIdler().GetGui(),
                 panel.GetWindow() != nullptr && panel.GetWindow()->GetListBox("building_list") != nullptr
                     ? panel.GetWindow()->GetListBox("building_list")->GetContainer()
                     : nullptr,
                 "build_building_entry"),
      m_panel(panel), m_type(type), m_cost(cost), m_time(time)
{
    // One banner carries both handlers: a single click selects the building, a double click asks
    // to build.
    m_selectHandler.onClick = [this] { Select(); };
    m_buildHandler.onDoubleClick = [this] { OnDoubleClick(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* banner = GetBanner()) {
        banner->AddListener(&m_selectHandler);
        banner->AddListener(&m_buildHandler);
    }
    if (CTextBox* name = window->GetTextBox("name"))
        name->SetText(type.GetName());
    SetBuildingPicture(window->GetIcon("icon_type"), "GFX_smallbuilding_" + CultureOf(panel.GetProvince()), type);
    // The first refresh fills in cost, time, status icon and banner, so the row is right before
    // the next Update.
    Refresh();
    window->SetName("build_buildings_box");
}

// The banner belongs to the window, so both handlers are taken off it before they go away with
// this row.
CBuildBuildingEntry::~CBuildBuildingEntry()
{
    if (CButton* banner = GetBanner()) {
        banner->RemoveListener(&m_selectHandler);
        banner->RemoveListener(&m_buildHandler);
    }
    m_selectHandler.Reset();
    m_buildHandler.Reset();
}

CButton* CBuildBuildingEntry::GetBanner() const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton("build_building_banner") : nullptr;
}

void CBuildBuildingEntry::Select()
{
    m_panel.SelectBuilding(m_type);
}

// OnBuild works on the panel's selection and not on this row's m_type; Select is what makes the
// two the same.
void CBuildBuildingEntry::OnDoubleClick()
{
    m_panel.OnBuild();
}

// Works out the status from the live construction and the panel's rules, then shows it. The tests
// run from the most specific: the building under way, then one that can be built, then one already
// standing, and whatever is left is unavailable.
void CBuildBuildingEntry::Refresh()
{
    const CConstruction* current = m_panel.GetCurrentConstruction();
    const auto* building = dynamic_cast<const CBuildingConstruction*>(current);
    const CProvince* province = m_panel.GetProvince();
    if (building != nullptr && building->GetBuilding() == &m_type)
        m_status = STATUS_BEING_BUILT;
    else if (m_panel.CanBuildHere(m_type))
        m_status = STATUS_CAN_BUILD;
    else if (province != nullptr && province->HasBuilding(m_type))
        m_status = STATUS_BUILT;
    else
        m_status = STATUS_UNAVAILABLE;
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // Indexed by m_status, so the order must follow the values of the status constants. A
    // buildable row shows its price and does not use this table.
    const char* statusKey[] = {"", "", "BUILT", "UNAVAILABLE", "BEING_BUILT"};
    const std::string cost =
        m_status == STATUS_CAN_BUILD ? FixedPointToStringFixed(m_cost.GetThousandths(), 1) : BuildViewText(statusKey[m_status]);
    // Refresh runs on every update, so the text is set only when it differs from what the box
    // already shows.
    if (CTextBox* box = window->GetTextBox("cost"); box != nullptr && box->GetText() != cost)
        box->SetText(cost);
    const std::string time = m_status == STATUS_CAN_BUILD ? m_time : std::string();
    if (CTextBox* box = window->GetTextBox("buildtime"); box != nullptr && box->GetText() != time)
        box->SetText(time);
    // The status value is also the frame number, so renumbering the constants would change the
    // picture as well as the word.
    if (CIcon* icon = window->GetIcon("icon_building_status"))
        icon->SetSecondFrame(static_cast<int16_t>(m_status));
    if (CButton* banner = GetBanner()) {
        // A row may count as buildable while a different building is under way, so the running
        // construction is tested as well and locks the banner.
        const bool enabled = m_status == STATUS_CAN_BUILD && current == nullptr;
        if (enabled && banner->IsDisabled())
            banner->Enable();
        else if (!enabled && !banner->IsDisabled())
            banner->Disable();
    }
}

// --- CBuildConfirmDialog ------------------------------------------------------

CBuildConfirmDialog::CBuildConfirmDialog(CPopupOwner& owner, CCommandPoster post, const CBuilding& type,
                                         const CProvince& province, CBuildingBuildView* panel)
    : CPopupDialog(owner, "DefaultConfirm"), m_post(std::move(post)), m_type(&type), m_province(province.GetId()),
      m_panel(panel)
{
    SetTitle(TitleText());
    const CCountry* player = nullptr;
    // The player is found only if the popup owner is also a CIdler. Otherwise the pointer stays
    // null and the description leaves out the cost line.
    if (auto* idler = dynamic_cast<CIdler*>(&owner))
        player = idler->GetPlayerTag().GetCountry();
    SetDescription(DescriptionText(type, province, player));
}

// Covers a dialog that is deleted without an answer: the panel is still told. After Agree or
// Decline this does nothing more.
CBuildConfirmDialog::~CBuildConfirmDialog()
{
    Release();
}

std::string CBuildConfirmDialog::TitleText()
{
    return BuildViewText("CONFIRMBUILDTITLE");
}

// The country may be null, in which case the text names the building and the province but gives no
// cost or time.
std::string CBuildConfirmDialog::DescriptionText(const CBuilding& type, const CProvince& province,
                                                 const CCountry* country)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CONFIRMBUILDTEXTLEDGER");
    text.AddVariable("BUILDING", type.GetName());
    text.AddVariable("PROVINCE", province.GetName());
    std::string description = "\xA7W" + text.GetString(GetSettings().GetTextFormat());
    if (country != nullptr) {
        CInternationalizedText cost = GetText(TARN_SOURCE_LOCATION, "COST_DAYS");
        AddCostAndTime(cost, type, *country);
        description += "\n" + cost.GetString(GetSettings().GetTextFormat());
    }
    return description;
}

// Tells the panel once that the dialog is done, then forgets it. Agree, Decline and the destructor
// all come through here, and the cleared pointer makes later calls harmless.
void CBuildConfirmDialog::Release()
{
    if (m_panel != nullptr)
        m_panel->ClearDialogFlag();
    m_panel = nullptr;
}

// The province is kept as an id and looked up anew each time, so no pointer to it has to last as
// long as the dialog.
bool CBuildConfirmDialog::IsStillValid() const
{
    return m_type != nullptr && GetGameState()->GetProvince(m_province) != nullptr;
}

void CBuildConfirmDialog::Agree()
{
    // Once only, however often the button is pressed before the screen
    // deletes the dialog.
    if (IsOpen() && m_post)
        m_post(std::make_unique<CConstructBuildingCommand>(m_type, m_province));
    // Emptying the poster is what stops a second press from posting another command.
    m_post = nullptr;
    Release();
    CPopupDialog::Agree();
}

// Posts nothing; the panel is released so that OnBuild can open a new dialog.
void CBuildConfirmDialog::Decline()
{
    Release();
    CPopupDialog::Decline();
}
