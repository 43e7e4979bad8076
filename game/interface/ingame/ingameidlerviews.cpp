// The in-game screen's go-to box, tooltips, toolpane placement, side panels,
// domestic view switching and the commands that select on the map.
#include "game/interface/ingame/ingameidler.h"

#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/interface/diplomacy/peaceview.h"
#include "game/interface/ingame/unitpanel.h"

#include "game/interface/outliner/outliner.h"

#include "engine/graphics/viewport.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/interface/ingame/chat.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/domestic/charactersview.h"
#include "game/interface/domestic/countryview.h"
#include "game/interface/domestic/diplomaticview.h"
#include "game/interface/domestic/economyview.h"
#include "game/interface/domestic/decisionsview.h"
#include "game/interface/domestic/dynasticview.h"
#include "game/interface/domestic/governmentview.h"
#include "game/interface/domestic/militaryview.h"
#include "game/interface/domestic/religionview.h"
#include "game/interface/domestic/technologyview.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/ingame/gotobox.h"
#include "game/interface/tooltipbuilders.h"
#include "engine/script/keywordids.h"
#include "game/interface/minimap.h"
#include "game/interface/panels/cityviewwindow.h"
#include "game/interface/panels/buildingbuildview.h"
#include "game/interface/panels/buildview.h"
#include "game/map/mapitem.h"
#include "game/military/hordes.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/render/provincemapnode.h"
#include "game/map/map.h"
#include "game/military/unit.h"
#include "game/country/ledger.h"
#include "engine/platform/strings.h"
#include "game/render/mapobjects.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace
{
// Indexed by view number in ReportMissingView, so the order must follow the constants of
// CDomesticView; the array's size alone does not catch a swapped pair.
constexpr const char* VIEW_NAMES[CDomesticView::COUNT] = {
    "overview", "economy", "military", "religion", "diplomacy",
    "technology", "dynastic", "government", "decisions", "characters",
};
// Where a map tooltip stands against the minimap.
constexpr int32_t TOOLTIP_OFFSET_X = -60;
// Counts when no minimap button is shown: a picture at y = 900 then gives the tooltip a lower edge
// of 880. With buttons shown, their lowest edge replaces it.
constexpr int32_t TOOLTIP_OFFSET_Y = -20;

std::string LocalisedText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

// --- The go-to box ------------------------------------------------------------

void CInGameIdler::ToggleGoToBox()
{
    if (m_goToBox == nullptr)
        return;
    if (m_goToBox->IsShown())
        m_goToBox->Hide();
    else
        m_goToBox->Open();
}

// --- Tooltips -------------------------------------------------------------------

void CInGameIdler::AnchorTooltip(CTooltipText& tooltip, const CWidget& widget) const
{
    // At the element: below it, or above it in the screen's lowest fifth.
    // A builder that cleared the flag (the date's) keeps it cleared.
    const CPoint at = widget.GetScreenPosition();
    const bool flag = tooltip.GetFlag();
    // The builder's two values serve as offsets from the element, not as a screen position: a
    // first value of 10 on an element at x = 200 gives 210.
    tooltip.AnchorAtElement(static_cast<int16_t>(tooltip.GetFirstValue() + at.x),
                            static_cast<int16_t>(tooltip.GetSecondValue() + at.y), GetGui().GetResolution().second);
    if (!flag)
        tooltip.SetFlag(false);
}

std::string CInGameIdler::TrimTooltip(const std::string& text)
{
    // Newlines, tabs and spaces go at both ends and stay inside the text. Example: newline, space,
    // Gold, tab has its first kept character at 2 and its last at 5, so 5 - 2 + 1 = 4 characters
    // remain. A text of nothing but these characters gives npos and comes back empty.
    const size_t first = text.find_first_not_of("\n\t ");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of("\n\t ");
    return text.substr(first, last - first + 1);
}

namespace
{
// Citizens (population index 0) or freedmen (1) of the country's provinces,
// their sum and the whole population's.
std::pair<CFixedPoint, CFixedPoint> PopulationShare(const CCountry& country, int32_t index)
{
    // Summed in thousandths. An id without a province adds to neither sum, so the part and the
    // whole cover the same provinces.
    int64_t part = 0;
    int64_t total = 0;
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = GetGameState()->GetProvince(id)) {
            part += province->GetPopulation(index).GetThousandths();
            total += province->GetTotalPopulation().GetThousandths();
        }
    return {CFixedPoint::FromThousandths(static_cast<int32_t>(part)),
            CFixedPoint::FromThousandths(static_cast<int32_t>(total))};
}

// The share in per cent, one decimal; -0.1 without a population.
std::string PercentText(CFixedPoint part, CFixedPoint total)
{
    // The share in tenths of a per cent, cut off rather than rounded: 30 of 120 is 30000 * 1000 /
    // 120000 = 250, and 1 of 3 is 333. The multiplication runs in 64 bits because a part above
    // 2147.483 would overflow 32.
    const int64_t share = total.GetThousandths() > 0
                              ? static_cast<int64_t>(part.GetThousandths()) * 1000 / total.GetThousandths()
                              : -1;
    // Times 100 turns tenths of a per cent into thousandths: 250 becomes 25000, written 25.0. The
    // -1 of an empty population becomes -100, written -0.1.
    return FixedPointToStringFixed(static_cast<int32_t>(share * 100), 1);
}

} // namespace

std::string CInGameIdler::ResearchTooltip(const CCountry& country) const
{
    const auto [citizens, total] = PopulationShare(country, 0);
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "RESEARCH_DRO_CITIZENS");
    tooltips::BindValue(text, "CITIZENS", FixedPointToStringFixed(citizens.GetThousandths(), 1));
    tooltips::BindValue(text, "PERCENT", PercentText(citizens, total));
    tooltips::BindValue(text, "POP", FixedPointToStringFixed(total.GetThousandths(), 1));
    return text.GetString(GetSettings().GetTextFormat());
}

std::string CInGameIdler::ManpowerTooltip(const CCountry& country) const
{
    // The pool, what it gains, what reinforcing would take of it and what
    // the regiments lack: a what-if on the pool after its gain.
    const tooltips::SManpowerUse use = tooltips::GetManpowerUse(country);
    CInternationalizedText pool = GetText(TARN_SOURCE_LOCATION, "MANPOWER_DRO");
    tooltips::BindManpower(pool, country, use);
    CInternationalizedText base = GetText(TARN_SOURCE_LOCATION, "MANPOWER_DRO2");
    tooltips::BindValue(base, "BASE", FormatAmount(tooltips::GetManpowerBase(country)));
    const auto [freedmen, total] = PopulationShare(country, 1);
    CInternationalizedText share = GetText(TARN_SOURCE_LOCATION, "MANPOWER_DRO_FREEMEN");
    tooltips::BindValue(share, "FREEMEN", FixedPointToStringFixed(freedmen.GetThousandths(), 1));
    tooltips::BindValue(share, "PERCENT", PercentText(freedmen, total));
    tooltips::BindValue(share, "POP", FixedPointToStringFixed(total.GetThousandths(), 1));
    const CTextAttributes& format = GetSettings().GetTextFormat();
    // The three localised texts are parted by newlines; the two breakdowns follow each other with
    // nothing between them, so a line break there must come from Breakdown itself.
    return pool.GetString(format) + "\n" + base.GetString(format) + "\n" + share.GetString(format) + "\n" +
           tooltips::Breakdown(country, KEYWORD_GLOBAL_MANPOWER) +
           tooltips::Breakdown(country, KEYWORD_GLOBAL_MANPOWER_MODIFIER);
}

std::string CInGameIdler::GoldTooltip(const CCountry& country) const
{
    const CLedger& ledger = country.GetLedger();
    const auto amount = [](const std::vector<CFixedPoint>& table, size_t category) {
        // A table too short for the category counts as 0. Otherwise thousandths become a float:
        // 12500 gives 12.5.
        return category < table.size() ? static_cast<float>(table[category].GetThousandths()) / 1000.0f : 0.0f;
    };
    const std::vector<CFixedPoint>& income = ledger.GetLastMonthIncome();
    const std::vector<CFixedPoint>& expenses = ledger.GetLastMonthExpenses();
    const float tax = amount(income, 0);
    const float trade = amount(income, 1);
    const float tributeIn = amount(income, 2);
    const float armies = amount(expenses, 0);
    const float navies = amount(expenses, 1);
    const float tributeOut = amount(expenses, 7);
    // Reckoned from the six amounts read above, so the balance matches the lines listed under it:
    // tax 10, trade 4, tribute 1 against armies 6 and navies 2 gives 15 - 8 = 7, written 7.00.
    const float balance = ((trade + tax) + tributeIn) - ((navies + armies) + tributeOut);
    const auto money = [](float value) { return FloatToStringFixed(value, 2); };
    // The letter after the A7 byte must not be a hex digit: a C++ hex escape takes in as many as
    // follow, so a letter from A to F would become part of the number. Y, W, G and R end it.
    std::string text = TooltipText("MONTHLY_BALANCE") + ": \xA7Y" + money(balance) + "\xA7W\n";
    text += "\xA7Y" + TooltipText("INCOME") + "\xA7W:\n";
    text += TooltipText("INCOMETAX") + ": \xA7G+" + money(tax) + "\xA7W\n";
    // The tax line is written even at zero; the other lines appear when their amount is above
    // zero.
    if (trade > 0.0f)
        text += TooltipText("INCOMETRADE") + ": \xA7G+" + money(trade) + "\xA7W\n";
    if (tributeIn > 0.0f)
        text += TooltipText("INCOMETRIBUTE") + ": \xA7G+" + money(tributeIn) + "\xA7W\n";
    text += "\xA7Y" + TooltipText("EXPENSES") + "\xA7W:\n";
    if (armies > 0.0f)
        text += TooltipText("ARMIES") + ": \xA7R-" + money(armies) + "\xA7W\n";
    if (navies > 0.0f)
        text += TooltipText("NAVIES") + ": \xA7R-" + money(navies) + "\xA7W\n";
    if (tributeOut > 0.0f)
        text += TooltipText("EXPENSETRIBUTE") + ": \xA7R-" + money(tributeOut) + "\xA7W\n";
    return text;
}

std::string CInGameIdler::TooltipText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

void CInGameIdler::PlaceBesideMinimap(CTooltipText& tooltip) const
{
    // Left of the minimap's buttons, its lower edge level with their lowest
    // row's: over them it would hide the zoom buttons from the pointer on its
    // way there, above them it would cover the lowest rows of a view or panel
    // standing over the minimap on a small screen. Without buttons, left of
    // the picture's corner.
    CPoint picture;
    if (m_minimap != nullptr)
        picture = m_minimap->GetScreenPosition();
    int32_t left = picture.x + TOOLTIP_OFFSET_X;
    int32_t bottom = picture.y + TOOLTIP_OFFSET_Y;
    bool buttons = false;
    for (const CButton* button : m_minimapButtons)
        if (button->IsShown() && button->GetVisual() != nullptr) {
            const CPoint at = button->GetScreenPosition();
            const int32_t lowest = at.y + button->GetVisual()->GetSize().height;
            // The first shown button replaces the picture's corner, and further ones widen the
            // span. Example: buttons at x = 1700 and 1660 with lower edges at 1000 and 1040 give
            // left = 1660 and bottom = 1040, so the tooltip's left alternative is 1660 - 4 = 1656.
            left = buttons ? std::min(left, at.x) : at.x;
            bottom = buttons ? std::max(bottom, lowest) : lowest;
            buttons = true;
        }
    constexpr int32_t GAP = 4;
    // Right of the screen, so that the box stands with its right edge at
    // the buttons' left.
    tooltip.SetFirstValue(static_cast<int16_t>(GetGui().GetResolution().first));
    tooltip.SetLeftAlternative(static_cast<int16_t>(buttons ? left - GAP : picture.x));
    tooltip.SetSecondValue(static_cast<int16_t>(bottom));
    tooltip.SetFlag(false);
}

CTooltipText CInGameIdler::BuildMapTooltip(const CPoint& mouse, CWidget* widget)
{
    // The building under the mouse in the town, at the city view's corner.
    if (m_cityView != nullptr && m_cityView->IsShown() && m_cityView->Contains(mouse)) {
        // The town is asked before the widget, so an element under the mouse has no say while the
        // mouse is in the shown city view, even if the town's tooltip is empty.
        CTooltipText tooltip = m_cityView->GetTooltip();
        const CPoint at = m_cityView->GetPosition();
        tooltip.SetFirstValue(static_cast<int16_t>(at.x));
        tooltip.SetSecondValue(static_cast<int16_t>(at.y));
        return tooltip;
    }
    if (widget != nullptr) {
        // A figure or a label the mouse passes through explains itself
        // first; the element below it answers when it has nothing to say.
        // A button with a tooltip below a label's empty margin (the date's
        // box runs over the view buttons) speaks for itself; a band or
        // picture below a figure (icons are buttons too) has nothing to say
        // and leaves it to the figure.
        CWidget* above = GetGui().GetTopmostUnderMouse();
        // Nothing above, the element itself above, or something above that takes the mouse: then
        // the widget alone answers, even with an empty tooltip.
        if (above == nullptr || above == widget || !above->LetsMouseThrough())
            return GetTooltip(*widget);
        CTooltipText own = GetTooltip(*widget);
        const bool ownSays = !own.IsEmpty();
        // The order of answers from here: a button with a text of its own, then the element above,
        // then the widget's own tooltip, which may be empty.
        if (ownSays && dynamic_cast<CButton*>(widget) != nullptr)
            return own;
        if (CTooltipText tooltip = GetTooltip(*above); !tooltip.IsEmpty())
            return tooltip;
        return own;
    }
    CTooltipText tooltip;
    // No map tooltip while the map scrolls.
    if (!(m_camera.GetEyePoint() == m_tooltipEye))
        return tooltip;
    CMapObjects* objects = GetMapObjects();
    CViewport* viewport = GetViewport();
    if (objects == nullptr || viewport == nullptr)
        return tooltip;
    tooltip.SetFlag(false);
    // PickObject fills this in; it separates the two texts for a spot without an item. The later
    // PickProvince writes to it as well, in a branch that no longer reads it.
    bool noProvince = false;
    const CMapItem* item = objects->PickObject(&mouse, *viewport, noProvince);
    if (item != nullptr && item->GetItemKind() == MAP_ITEM_PROVINCE) {
        // A province tells its map text: its name, its owner's and what the
        // map mode shows of it.
        const CProvinceMapNode* node = objects->PickProvince(&mouse, *viewport, noProvince);
        const CMap* map = GetMap();
        const CProvince* province =
            node != nullptr && map != nullptr ? map->GetProvince(node->GetTemplate().GetId()) : nullptr;
        // The item's own text stands in when the node or the map gives no province.
        tooltip.SetHeader(province != nullptr ? province->GetMapText().GetHeader() : item->GetTooltipText());
    } else if (item != nullptr) {
        tooltip.SetHeader(item->GetTooltipText());
    } else if (noProvince) {
        tooltip.SetHeader(LocalisedText("PTI"));
        tooltip.SetBody(LocalisedText("PTI_DESC"));
    } else {
        tooltip.SetHeader(LocalisedText("TERRA_INCOGNITA"));
    }
    PlaceBesideMinimap(tooltip);
    // Over the open side panel, the province-less tooltips stand above its
    // middle.
    if (item == nullptr)
        if (CFixedWindow* panel = GetActiveSidePanel(); panel != nullptr && panel->IsShown())
            if (CIcon* background = panel->GetIcon("bg_province")) {
                const CPoint at = background->GetScreenPosition();
                // The horizontal middle of the background: at x = 20 and 400 wide it is 220. The
                // left alternative set by PlaceBesideMinimap belongs to the minimap and is
                // therefore replaced by -1.
                tooltip.SetFirstValue(static_cast<int16_t>(at.x + background->GetVisualSize().x / 2));
                tooltip.SetSecondValue(static_cast<int16_t>(at.y));
                tooltip.SetLeftAlternative(-1);
            }
    return tooltip;
}

CTooltipText CInGameIdler::BuildChatShieldTooltip(CWidget& widget)
{
    // The player's name and his country, over the shield.
    constexpr int32_t ABOVE_SHIELD = 40;
    CTooltipText tooltip;
    SChatPlayer player;
    CPoint at;
    // The tooltip stays empty without a chat or when no player is found for the widget.
    if (m_chat == nullptr || !m_chat->FindShieldPlayer(widget, player, at))
        return tooltip;
    const CCountryDatabase& countries = GetCountryDatabase();
    // A country index outside the database, negative ones included, gives an empty name, and the
    // header then reads as the player's name with empty brackets.
    const std::string country = player.countryIndex >= 0 && player.countryIndex < countries.GetCount()
                                    ? countries.GetTagAt(player.countryIndex).GetName()
                                    : std::string();
    tooltip.SetHeader(player.name + " (" + country + ")");
    tooltip.SetFirstValue(static_cast<int16_t>(at.x));
    tooltip.SetSecondValue(static_cast<int16_t>(at.y - ABOVE_SHIELD));
    return tooltip;
}

// --- Toolpane and side panels ------------------------------------------------------

CPoint CInGameIdler::GetPositionType(const std::string& name)
{
    // The cast gives null both for a name that finds nothing and for a type that is not a
    // position; either is reported and gives a default point.
    const auto* type = dynamic_cast<const CPositionType*>(GetGui().FindType(name));
    if (type == nullptr) {
        ReportMissing("position " + name);
        return {};
    }
    return type->GetPosition();
}

void CInGameIdler::SetWindowAt(CFixedWindow* window, const std::string& positionType, bool absolute)
{
    // Lets PlaceToolpane pass what GetWindow returns without a test of its own.
    if (window == nullptr)
        return;
    const CPoint position = GetPositionType(positionType);
    if (absolute)
        window->SetPosition(position);
    else
        window->SetAnchoredPosition(position);
}

void CInGameIdler::ToggleToolpane()
{
    // A second toggle in the same frame would undo the first. The flag has to be lowered again
    // before the next toggle can work.
    if (m_toolpaneToggledThisFrame)
        return;
    m_toolpaneToggledThisFrame = true;
    CFixedWindow* toolpane = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane") : nullptr;
    CFixedWindow* log = toolpane != nullptr ? toolpane->GetWindow("messagelog_window") : nullptr;
    // The toolpane is expanded while its message log is shown.
    if (log != nullptr)
        m_toolpaneExpanded = log->IsShown();
    // With a log, the state just read from it is turned over, so a log shown or hidden by other
    // means does not put the toggle out of step. Without one, the remembered state is turned over.
    m_toolpaneExpanded = !m_toolpaneExpanded;
    CFixedWindow* right = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane_right") : nullptr;
    CButton* minimize = right != nullptr ? right->GetButton("icon_toolpane_minimize") : nullptr;
    // The button keeps the state given here.
    if (minimize != nullptr)
        minimize->SetSticky(true);
    if (m_toolpaneExpanded) {
        if (minimize != nullptr)
            minimize->SetState(1);
        if (log != nullptr)
            log->Show();
    } else {
        if (log != nullptr)
            log->Hide();
        if (minimize != nullptr)
            minimize->SetState(2);
    }
    // Toolpane first: it may move the side panel, and the message icons are placed from that
    // panel's position.
    PlaceToolpane();
    PlaceDiplomaticMessageIcons();
}

void CInGameIdler::PlaceToolpane()
{
    if (m_mainWindow == nullptr)
        return;
    const bool expanded = m_toolpaneExpanded;
    SetWindowAt(m_mainWindow->GetWindow("toolpane"),
                expanded ? "toolbar_maximized_lower_left" : "toolbar_minimized_lower_left", false);
    SetWindowAt(m_mainWindow->GetWindow("toolpane_right"),
                expanded ? "toolbar2_maximized_lower_right" : "toolbar2_minimized_lower_right", false);
    CFixedWindow* panel = GetActiveSidePanel();
    if (panel != nullptr && panel->IsShown())
        SetWindowAt(panel, expanded ? "pv_toolbar_maximized" : "pv_toolbar_minimized", false);
    PlaceCityView();
}

void CInGameIdler::PlaceDiplomaticMessageIcons()
{
    CFixedWindow* bar = m_mainWindow != nullptr ? m_mainWindow->GetWindow("diplomessageicons_window") : nullptr;
    if (bar == nullptr)
        return;
    // Below the alerts, right of a side panel that is shown.
    CPoint position = GetPositionType("diplomessageicons_position");
    // Example: a base x of 10 with a panel at x = 0 and 400 wide puts the bar at 410. A hidden
    // panel leaves the base position.
    if (CFixedWindow* panel = GetActiveSidePanel(); panel != nullptr && panel->IsShown())
        position.x = static_cast<int16_t>(position.x + panel->GetPosition().x + panel->GetSize().x);
    bar->SetPosition(position);
    if (m_diploMessages != nullptr)
        m_diploMessages->Layout();
}

void CInGameIdler::CloseProvincePanels()
{
    // Hidden first, so that the icons no longer find a shown side panel and move back to their
    // base place.
    HideProvincePanels();
    PlaceDiplomaticMessageIcons();
}

// --- Domestic views ------------------------------------------------------------

void CInGameIdler::ReportMissingView(int32_t index)
{
    // The range test guards the look-up in VIEW_NAMES; an index outside it goes unreported.
    if (index >= 0 && index < CDomesticView::COUNT)
        ReportMissing(std::string("domestic view ") + VIEW_NAMES[index]);
}

bool CInGameIdler::IsDomesticViewShown() const
{
    for (const auto& view : m_domesticViews)
        if (view != nullptr && view->IsShown())
            return true;
    return false;
}

CDomesticView* CInGameIdler::GetDomesticView(int32_t index) const
{
    if (index < 0 || index >= CDomesticView::COUNT)
        return nullptr;
    // May be null for a valid index too, before BuildDomesticViews has filled the slot, so callers
    // test the result.
    return m_domesticViews[static_cast<size_t>(index)].get();
}

void CInGameIdler::BuildDomesticViews()
{
    // A view owns the windows it opens (a row's grant-title window): they
    // go with it.
    for (auto& view : m_domesticViews)
        view.reset();
    RestoreChatPosition();
    m_viewReshow = false;
    m_domesticViews[CDomesticView::DYNASTIC] = std::make_unique<CDynasticView>("dynastic_view", *this);
    m_domesticViews[CDomesticView::OVERVIEW] = std::make_unique<CCountryView>("domestic_overview", *this);
    m_domesticViews[CDomesticView::ECONOMY] = std::make_unique<CEconomyView>("domestic_economy", *this);
    m_domesticViews[CDomesticView::DIPLOMACY] = std::make_unique<CDiplomaticView>("domestic_diplomacy", *this);
    m_domesticViews[CDomesticView::GOVERNMENT] = std::make_unique<CGovernmentView>("domestic_government", *this);
    m_domesticViews[CDomesticView::DECISIONS] = std::make_unique<CDecisionsView>("domestic_decisions", *this);
    m_domesticViews[CDomesticView::CHARACTERS] = std::make_unique<CCharactersView>("domestic_characters", *this);
    m_domesticViews[CDomesticView::MILITARY] = std::make_unique<CMilitaryView>("domestic_military", *this);
    m_domesticViews[CDomesticView::RELIGION] = std::make_unique<CReligionView>("domestic_religion", *this);
    m_domesticViews[CDomesticView::TECHNOLOGY] = std::make_unique<CTechnologyView>("domestic_technology", *this);
}

void CInGameIdler::RestoreChatPosition()
{
    MoveChatList(0);
}

void CInGameIdler::MoveChatList(int32_t dx)
{
    CListBox* chat = m_mainWindow != nullptr ? m_mainWindow->GetListBox("chat_list") : nullptr;
    // Until the home position is known there is nothing to reckon from, so the list stays where it
    // is.
    if (chat == nullptr || !m_chatListHomeKnown)
        return;
    const int32_t x = m_chatListHome.x + dx;
    // The home's y is relative to the lower edge of the screen: -200 at a height of 1080 gives
    // 880. x is reckoned from the home and not from the present place, so repeated calls do not
    // add up.
    const int32_t y = m_chatListHome.y + GetGui().GetResolution().second;
    // x fills the low 16 bits and y the high 16. The step through uint16_t keeps a negative x from
    // spreading its sign bits into y: -5 becomes 0xFFFB.
    chat->SetPosition(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                      (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

void CInGameIdler::MoveChatListBeside(const CDomesticView& view)
{
    // Right of the view: by its window's right edge, its x plus its width.
    const CFixedWindow* window = view.GetWindow();
    if (window != nullptr)
        MoveChatList(window->GetPosition().x + window->GetSize().x);
}

void CInGameIdler::CloseCurrentView()
{
    // No test for being shown: OnClose runs on the current view even when it is hidden already, so
    // it must bear being called again. This happens in ShowDomesticView when HideDomesticViews has
    // closed the same view just before.
    if (CDomesticView* current = GetDomesticView(m_currentView)) {
        current->OnClose();
        current->Hide();
    }
}

void CInGameIdler::HideDomesticViews()
{
    // Goes through the slots instead of relying on m_currentView, which keeps its value so that
    // ToggleDomesticViews can reopen the same view.
    for (const auto& view : m_domesticViews)
        if (view != nullptr && view->IsShown()) {
            view->OnClose();
            view->Hide();
        }
}

void CInGameIdler::ShowDomesticView(int32_t index)
{
    if (index < 0 || index >= CDomesticView::COUNT)
        return;
    CloseProvincePanels();
    bool wasShown = false;
    if (IsDomesticViewShown()) {
        const CDomesticView* same = GetDomesticView(index);
        // Noted before HideDomesticViews, which would make it false. It turns the call into a
        // toggle: asked for view 3 while 3 is shown, the method closes it and returns below; asked
        // for 3 while 5 is shown, it closes 5 and shows 3.
        wasShown = same != nullptr && same->IsShown();
        HideDomesticViews();
        RestoreChatPosition();
    }
    ClosePeaceView();
    CloseCurrentView();
    // Set even when the view is just being closed or turns out to be missing, so it names the last
    // view asked for, not one that must be visible.
    m_currentView = index;
    ClearSelection();
    if (wasShown)
        return;
    CDomesticView* view = GetDomesticView(index);
    if (view == nullptr) {
        ReportMissingView(index);
        return;
    }
    view->Show();
    CloseMenuUnderView();
    MoveChatListBeside(*view);
}

void CInGameIdler::OpenDomesticView(int32_t index)
{
    const CDomesticView* view = GetDomesticView(index);
    // Needed because ShowDomesticView would close a view that is already shown.
    if (m_currentView == index && view != nullptr && view->IsShown())
        return;
    ShowDomesticView(index);
}

void CInGameIdler::OpenTechnologyView(const std::string& category)
{
    // The selection goes for an unknown category too, while the view opens for the six listed
    // names alone.
    ClearSelection();
    static constexpr std::array<std::string_view, 6> TECHNOLOGY_ITEMS = {
        "invention", "land_tech", "naval_tech", "construction_tech", "civic_tech", "religious_tech"};
    if (std::find(TECHNOLOGY_ITEMS.begin(), TECHNOLOGY_ITEMS.end(), category) != TECHNOLOGY_ITEMS.end())
        OpenDomesticView(CDomesticView::TECHNOLOGY);
}

void CInGameIdler::OpenDiplomaticActionsOnSelection()
{
    CMapObjects* objects = GetMapObjects();
    const CGameState* game = GetGameState();
    if (objects == nullptr || game == nullptr)
        return;
    // The map keeps one item a province.
    const auto provinceOf = [objects, game](const CMapItem& item) -> const CProvince* {
        // The item is matched by address against the map's item of each province, from id 1 up to,
        // but not including, the province count.
        for (int32_t id = 1; id < game->GetProvinceCount(); ++id)
            if (objects->GetProvinceItem(id) == &item)
                return game->GetProvince(id);
        return nullptr;
    };
    for (const CMapItem* item : GetSelection().GetItems()) {
        if (item == nullptr || item->GetItemKind() != MAP_ITEM_PROVINCE)
            continue;
        const CProvince* province = provinceOf(*item);
        if (province == nullptr)
            continue;
        const CCountryTag& owner = province->GetOwner();
        // The first selected province whose owner passes this test decides. An invalid tag, index
        // 0 and XXX are passed over, and the search goes on to the next item.
        if (owner.IsValid() && owner.GetIndex() != 0 && owner.GetLetters() != "XXX") {
            OpenDiplomacyViewOn(owner);
            return;
        }
    }
}

void CInGameIdler::OpenDiplomacyViewOn(const CCountryTag& country)
{
    // Unlike ShowDomesticView this is no toggle: with the diplomacy view already shown it is
    // closed and shown again on the given country.
    CloseCurrentView();
    m_currentView = CDomesticView::DIPLOMACY;
    CDomesticView* view = GetDomesticView(CDomesticView::DIPLOMACY);
    if (view == nullptr) {
        ReportMissingView(CDomesticView::DIPLOMACY);
        CloseProvincePanels();
        return;
    }
    view->SetCountry(country);
    view->Show();
    CloseMenuUnderView();
    CloseProvincePanels();
    // Set a second time so that the view ends on this country whatever Show and the closing of the
    // panels did to it.
    view->SetCountry(country);
    MoveChatListBeside(*view);
}

void CInGameIdler::OpenDynasticView(const CCharacter& character)
{
    CloseCurrentView();
    m_currentView = CDomesticView::DYNASTIC;
    CDomesticView* view = GetDomesticView(CDomesticView::DYNASTIC);
    if (view == nullptr) {
        ReportMissingView(CDomesticView::DYNASTIC);
        return;
    }
    // Before Show, so that the view opens on this character and not on the one set last.
    view->SetCharacter(character);
    view->Show();
    CloseMenuUnderView();
    MoveChatListBeside(*view);
}

void CInGameIdler::ShowCharacter(const CCharacter& character)
{
    // The validity test is made here because OpenDynasticView makes none.
    if (character.IsValid())
        OpenDynasticView(character);
}

CProvince* CInGameIdler::GetFirstSelectedProvince()
{
    // An item of province kind for which the map objects give no province is passed over, and the
    // search goes on.
    for (const CMapItem* item : GetSelection().GetItems())
        if (item != nullptr && item->GetItemKind() == MAP_ITEM_PROVINCE)
            if (CProvince* province = CMapObjects::GetProvinceOf(*item))
                return province;
    return nullptr;
}

void CInGameIdler::OpenBarbarianDiplomacy()
{
    // Taken before anything is closed, so that without a selected province the screen stays as it
    // is.
    CProvince* province = GetFirstSelectedProvince();
    if (province == nullptr)
        return;
    CloseCurrentView();
    m_currentView = CDomesticView::DIPLOMACY;
    CDomesticView* view = GetDomesticView(CDomesticView::DIPLOMACY);
    if (view == nullptr) {
        ReportMissingView(CDomesticView::DIPLOMACY);
        return;
    }
    view->Show();
    CloseMenuUnderView();
    HideBuildPanels();
    CloseProvincePanels();
    view->SetCountry(GetCountryDatabase().FindTag("BAR"));
    // Country, subject, then Update: the refresh comes last so that it sees both.
    view->SetSubject(province);
    view->Update();
    MoveChatListBeside(*view);
}

void CInGameIdler::UpdateBarbarianDiplomacyButton()
{
    CFixedWindow* right = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane_right") : nullptr;
    CIcon* button = right != nullptr ? right->GetIcon(BARBARIAN_DIPLOMACY_BUTTON) : nullptr;
    if (button == nullptr)
        return;
    const CProvince* province = GetFirstSelectedProvince();
    const CCountry* player = GetPlayerCountry();
    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    const CHordes* hordes = GetHordes();
    // The player must own the province, barbarians must control or besiege it, a horde must be
    // found for it, and no diplomat cooldown towards them may run. The pointer and tag tests stand
    // before the calls that use them, so the order of the terms matters.
    const bool usable = province != nullptr && player != nullptr && barbarians.IsValid() &&
                        province->GetOwner() == player->GetTag() &&
                        !player->HasDiplomatCooldown(barbarians.GetIndex()) &&
                        (province->GetControllerOrBesieger() == barbarians || province->GetController() == barbarians) &&
                        hordes != nullptr && hordes->FindHordeContaining(*province) != nullptr;
    // Enable and Disable are called on a change alone, not at each update.
    if (usable && button->IsDisabled())
        button->Enable();
    else if (!usable && !button->IsDisabled())
        button->Disable();
}

void CInGameIdler::ToggleDomesticViews()
{
    ClearSelection();
    // A shown view is closed and m_currentView kept, so the next call opens the same view again.
    if (IsDomesticViewShown()) {
        CloseCurrentView();
        RestoreChatPosition();
        return;
    }
    ClosePeaceView();
    switch (m_currentView) {
    case CDomesticView::DIPLOMACY:
        OpenDiplomacyViewOn(GetPlayerTag());
        break;
    case CDomesticView::DYNASTIC:
        OpenRulerView();
        break;
    case CDomesticView::OVERVIEW:
    case CDomesticView::ECONOMY:
    case CDomesticView::MILITARY:
    case CDomesticView::RELIGION:
    case CDomesticView::TECHNOLOGY:
    case CDomesticView::GOVERNMENT:
    case CDomesticView::DECISIONS:
    case CDomesticView::CHARACTERS:
        ShowDomesticView(m_currentView);
        break;
    // A number that names no view opens the overview.
    default:
        ShowDomesticView(CDomesticView::OVERVIEW);
        break;
    }
    ClearSelection();
    CloseMenu();
}

void CInGameIdler::UpdateDomesticViews()
{
    if (!IsDomesticViewShown())
        return;
    for (const auto& view : m_domesticViews)
        if (view != nullptr && view->IsShown())
            view->Update();
    // The early return above leaves a reshow request standing while no view is shown; it is served
    // at an update that finds one shown.
    if (!m_viewReshow)
        return;
    // Lowered before the view is closed and shown, so a request made by those calls is kept for
    // the next update.
    m_viewReshow = false;
    if (CDomesticView* current = GetDomesticView(m_currentView)) {
        current->OnClose();
        current->Hide();
        current->Show();
        MoveChatListBeside(*current);
    }
}

void CInGameIdler::ReshowDomesticView()
{
    if (!IsDomesticViewShown())
        return;
    // Show without a Hide before it, and the chat list is not moved, unlike the reshow in
    // UpdateDomesticViews.
    if (CDomesticView* current = GetDomesticView(m_currentView))
        current->Show();
}

CTooltipText CInGameIdler::GetDomesticViewTooltip(const CWidget& widget) const
{
    for (const auto& view : m_domesticViews) {
        if (view == nullptr || !view->IsShown())
            continue;
        CTooltipText tooltip = view->GetTooltip(widget);
        if (!tooltip.IsEmpty())
            return tooltip;
    }
    return {};
}

void CInGameIdler::OpenRulerView()
{
    // The dynastic view on the ruler, by the toggle: a second press closes
    // it.
    const CCountry* country = GetPlayerCountry();
    // Without a country, or when the monarch's id finds no character, the view gets the null
    // character instead of keeping the one set last.
    const CCharacter* ruler =
        country != nullptr ? FindObjectById<CCharacter>(country->GetMonarch().GetId()) : nullptr;
    if (CDomesticView* view = GetDomesticView(CDomesticView::DYNASTIC))
        view->SetCharacter(ruler != nullptr ? *ruler : CCharacter::GetNullCharacter());
    ShowDomesticView(CDomesticView::DYNASTIC);
}

void CInGameIdler::ClosePeaceView()
{
    if (m_peaceView != nullptr)
        m_peaceView->Hide();
}

void CInGameIdler::OpenPeaceView(const CCharacter* negotiator, const CCountryTag& other)
{
    if (m_peaceView == nullptr)
        return;
    // The opponent is set before the envoy, and both before Show. HandlePeaceCommand passes a null
    // negotiator, so SetEnvoy has to accept null.
    m_peaceView->SetOpponent(other);
    HideDomesticViews();
    m_peaceView->SetEnvoy(negotiator);
    m_peaceView->Show();
    CloseMenuUnderView();
}

// --- The commands that select -----------------------------------------------------

void CInGameIdler::HandleUnitsCommand(int32_t index)
{
    const CGameState* game = GetGameState();
    // Only the provinces there are.
    if (index < 1 || index >= game->GetProvinceCount())
        return;
    CProvince* province = game->GetProvince(index);
    if (province == nullptr)
        return;
    ClearSelection();
    const CCountryTag player = GetPlayerTag();
    // A copy, so the loop does not depend on the province's own list staying unchanged while units
    // are selected.
    const std::vector<CUnit*> units = province->GetUnits();
    for (CUnit* unit : units)
        if (unit != nullptr && player.IsValid() && unit->GetOwner() == player)
            SelectUnit(*unit);
}

void CInGameIdler::HandleProvinceTabCommand(const std::string& tab)
{
    const std::pair<const char*, void (CInGameIdler::*)()> tabs[] = {
        {"build_army", &CInGameIdler::ToggleArmyBuildView},
        {"build_navy", &CInGameIdler::ToggleNavyBuildView},
        {"build_buildings", &CInGameIdler::ToggleBuildingsView},
    };
    // Same order as tabs, as one index serves both arrays.
    const CBuildView* shown[] = {m_armyBuildView.get(), m_navyBuildView.get(), m_buildingsView.get()};
    for (size_t i = 0; i < std::size(tabs); ++i)
        if (tab == tabs[i].first) {
            // The methods are toggles, so one is called just when its view is missing or hidden; a
            // command for an open view leaves it open.
            if (shown[i] == nullptr || !shown[i]->IsShown())
                (this->*tabs[i].second)();
            return;
        }
    if (tab == "cot")
        ReportMissing("centre of trade tab");
}

void CInGameIdler::SetExclusive(bool exclusive)
{
    m_exclusive = exclusive;
    // Both locks follow the flag, so SetExclusive(false) frees scrolling and zoom together.
    m_camera.SetScrollLocked(exclusive);
    m_camera.SetZoomLocked(exclusive);
}

void CInGameIdler::HandleProvinceOpenCommand(int32_t index)
{
    const CGameState* game = GetGameState();
    // Valid ids run from 1 to the count less one: with a count of 100, 1 to 99 pass and 0 and 100
    // do not.
    if (index < 1 || index >= game->GetProvinceCount())
        return;
    CMapObjects* objects = GetMapObjects();
    CMapItem* item = objects != nullptr ? objects->GetProvinceItem(index) : nullptr;
    if (item == nullptr)
        return;
    ClearSelection();
    SelectUnit(*item);
    if (CProvince* province = game->GetProvince(index))
        ShowProvincePanel(*province);
}

void CInGameIdler::HandlePeaceCommand()
{
    const CCountry* country = GetPlayerCountry();
    // A country at war with nobody has nobody to make peace with.
    if (country == nullptr || country->GetEnemies().GetCount() == 0)
        return;
    // The count tested above is not zero, so the list has a head to read; the first enemy in it is
    // the one offered peace.
    const CCountryTag enemy = country->GetEnemies().GetHead()->GetValue();
    if (!enemy.IsValid() || enemy.GetCountry() == nullptr)
        return;
    OpenPeaceView(nullptr, enemy);
}
