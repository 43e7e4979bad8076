/*
 * Fills and runs the common part of a province panel: figures, building rows, timed modifiers,
 * cores, the city button and the tooltips. SetProvince is the centre: it stores the province,
 * writes the texts and rebuilds the rows; Show then makes the window visible, so a province has to
 * be set first. Update compares the timed modifiers with a snapshot taken when their rows were
 * built and runs SetProvince again on a difference. The screen supplies the GUI, the player's tag
 * and the city view. A window or element the template lacks is skipped over.
 */
#include "game/interface/panels/provinceview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/characterview.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/religion.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/timedmodifier.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/interface/idler.h"
#include "game/interface/panels/provincepanelscreen.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// End, exclusive, of the building table positions that go to the first box: 1 to 5 there, 6 and up
// in the second.
constexpr int32_t FIRST_LIST_END = 6;
// Highest level GetFortBuilding accepts, and the figure after the slash in the fort tooltip.
// Levels 2 to 4 match the three types fort2 to fort4; with a 5 here and no further type, level 5
// would index one past the table's end.
constexpr int32_t MAX_FORT_LEVEL = 4;

// A province without owner: the tag of index 0 or "XXX".
bool HasRealOwner(const CProvince& province)
{
    const CCountryTag owner = province.GetOwner();
    return owner.GetIndex() != 0 && owner.GetLetters() != "XXX";
}

// Null for a missing window as well as for a missing box, so callers test one pointer.
CListBox* Box(CFixedWindow* window, const char* name)
{
    return window != nullptr ? window->GetListBox(name) : nullptr;
}

// The description of the named modifier scaled by the value: what the
// province's civilization or barbarian power does.
std::string ScaledDescription(int32_t slot, CFixedPoint value)
{
    const CStaticModifier* source = GetModifierDatabase().GetNamedModifier(slot);
    if (source == nullptr)
        return std::string();
    // The scaling is done on a local modifier with the same key, so the shared database entry
    // keeps its own values.
    CStaticModifier scaled(source->GetKey());
    scaled.CopyScaled(*source, value);
    return scaled.GetDescription();
}

// What the province spreads into the target, in thousandths; none for a
// province that is not there.
int64_t SpreadFrom(const CProvince* source, const CProvince& target)
{
    return source != nullptr ? source->GetCivilizationSpread(target).GetThousandths() : 0;
}

// Empties the box and leaves it hidden; whoever fills it again has to show it. For a province
// without a real owner nobody refills the building boxes, so they stay out of sight.
void ClearBox(CListBox* box)
{
    if (box == nullptr)
        return;
    box->Hide();
    box->DestroyAllRows();
}
} // namespace

// Wires the handlers, creates the window from the named template and leaves it hidden. When the
// template is missing, the object lives on with a null window, which is why the other methods test
// m_window before using it.
CProvinceView::CProvinceView(CProvincePanelScreen& screen, const std::string& templateName) : m_screen(screen)
{
    m_closeHandler.onClick = [this] { Close(); };
    m_cityHandler.onClick = [this] { ViewCity(); };
    m_window = screen.GetPanelIdler().GetGui().CreateWindow(templateName);
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "No window type " << templateName << " for the province panel\n";
        return;
    }
    m_window->Hide();
    if (CButton* close = m_window->GetButton("button_close"))
        close->AddListener(&m_closeHandler);
    SetOwnerName();
    if (CButton* city = m_window->GetButton("view_city"))
        city->AddListener(&m_cityHandler);
    // Static, so the building table is checked once a run and not for each panel created. A table
    // in another order is logged here, and FillBuildings and GetFortBuilding then do without the
    // fort types.
    static bool fortsChecked = false;
    if (!fortsChecked) {
        fortsChecked = true;
        if (!HasFortTypesLast())
            TARN_LOG(LOG_ERROR) << "The building table does not end in fort2, fort3 and fort4: the province "
                                   "panel's fort row shows what the last three types are\n";
    }
}

// Touches the window only while the GUI still holds it, since the GUI may have dropped it before
// the panel goes. The rows of the four boxes this class fills are destroyed and the listeners
// removed before the window is closed.
CProvinceView::~CProvinceView()
{
    if (m_window != nullptr && m_screen.GetPanelIdler().GetGui().Contains(m_window)) {
        for (const char* box : {"buildings_box1", "buildings_box2", "temp_mods_box", "core_box"})
            if (CListBox* list = Box(m_window, box))
                list->DestroyAllRows();
        if (CButton* close = m_window->GetButton("button_close"))
            close->RemoveListener(&m_closeHandler);
        if (CButton* city = m_window->GetButton("view_city"))
            city->RemoveListener(&m_cityHandler);
        m_window->CloseAll();
    }
    // The callbacks capture this, so they are emptied even when the window is already gone.
    m_closeHandler.Reset();
    m_cityHandler.Reset();
}

std::string CProvinceView::Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// Writes to a text box by name and does nothing when the template has none, so one caller can
// serve templates with different elements.
void CProvinceView::SetText(const char* element, const std::string& text) const
{
    if (m_window == nullptr)
        return;
    if (CTextBox* box = m_window->GetTextBox(element))
        box->SetText(text);
}

void CProvinceView::SetOwnerName()
{
    if (m_window != nullptr)
        m_window->SetName(PROVINCE_VIEW_NAME);
}

CCountryTag CProvinceView::GetPlayerTag() const
{
    return m_screen.GetPanelIdler().GetPlayerTag();
}

// Tells whether the element belongs to this panel. The lookup by type name is followed by a
// comparison of addresses, because another window may hold an element of the same type name. Row
// elements are searched box by box; the list also names boxes that this class does not fill, and a
// template without them passes through as null.
bool CProvinceView::OwnsElement(const CWidget& element) const
{
    if (m_window == nullptr)
        return false;
    if (&element == m_window)
        return true;
    if (m_window->FindElement(element.GetTypeName()) == &element)
        return true;
    for (const char* box : {"buildings_box1", "buildings_box2", "temp_mods_box", "core_box", "traderoutes_box",
                            "action_list", "info_list"})
        if (CListBox* list = Box(m_window, box))
            for (const CListEntry* row : list->GetRows())
                if (row != nullptr && row->ContainsElement(&element))
                    return true;
    return false;
}

// Does nothing until SetProvince has stored a province. The city button works for the player's own
// provinces and is disabled for others, and the strait icon depends on the province having sea
// links.
void CProvinceView::Show()
{
    if (m_province == nullptr || m_window == nullptr)
        return;
    m_window->Show();
    m_shown = true;
    if (CButton* city = m_window->GetButton("view_city")) {
        if (m_province->GetOwner().GetIndex() == GetGameState()->GetPlayerTagIndex())
            city->Enable();
        else
            city->Disable();
        // Frame 1 is the button's state with the city view closed; ViewCity switches between 1 and
        // 2.
        city->SetIndex(1);
    }
    if (CIcon* strait = m_window->GetIcon("icon_strait")) {
        if (!m_province->GetSeaLinks().empty())
            strait->Show();
        else
            strait->Hide();
    }
}

// The answer to the close button: it goes through the screen, which drops the selection and hides
// whichever panel is up, whereas Hide deals with this panel's own window. The city button returns
// to frame 1 because the city view is closed with it.
void CProvinceView::Close()
{
    m_screen.ClearPanelSelection();
    m_screen.HideProvincePanels();
    m_screen.CloseCityView();
    if (CButton* city = m_window != nullptr ? m_window->GetButton("view_city") : nullptr)
        city->SetIndex(1);
}

// Also closes the city view, so that it does not stay open for a province whose panel is gone.
void CProvinceView::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
    m_screen.CloseCityView();
    if (CButton* city = m_window != nullptr ? m_window->GetButton("view_city") : nullptr)
        city->SetIndex(1);
    m_shown = false;
}

// Rebuilds the panel for the province. Update calls it again for the same province, so it must be
// repeatable: texts are overwritten and boxes cleared before they are filled. It is virtual, and a
// call from Update reaches the derived panel's version too.
void CProvinceView::SetProvince(CProvince* province)
{
    // Taken before the new value is stored. After a refresh both pointers are equal, which
    // distinguishes a refresh from a change of province.
    m_previousProvince = m_province;
    m_province = province;
    // A null province is stored all the same: Show, Update and GetTooltip then return early. The
    // texts and rows already in the window stay as they were.
    if (province == nullptr || m_window == nullptr)
        return;
    m_controller = province->GetController();
    m_screen.CloseCityView();
    if (CButton* city = m_window->GetButton("view_city"))
        city->SetIndex(1);
    SetText("province_name", province->GetName());
    const std::vector<const CRegion*>& regions = province->GetRegions();
    // The first region gives the name; a province in no region gets an empty text.
    SetText("region_name", !regions.empty() && regions.front() != nullptr ? regions.front()->GetDisplayName() : "");
    SetText("barb_power", IntToString(province->GetBarbarianPower().ToInt()));
    // Despite its name, this element shows the garrison without decimals. The fort level itself
    // appears in the tooltip and in the fort row.
    SetText("fort_level", FixedPointToStringFixed(province->GetGarrison().GetThousandths(), 0));
    SetText("civilization", FixedPointToStringFixed(province->GetCivilizationValue().GetThousandths(), 1) + "%");
    SetText("capital", province->GetCapitalName());
    SetText("culture", province->GetCulture().GetLocalisedName());
    SetText("religion", province->GetReligion().GetLocalisedName());
    SetText("maxattrition", IntToString(province->GetMaxAttrition()));
    SetText("supply_limit", FixedPointToStringFixed(province->GetSupplyLimit(GetPlayerTag()).GetThousandths(), 0));
    // Frames count from 1 and goods from 0, so goods of index 0 take frame 1.
    if (CIcon* goods = m_window->GetIcon("strip_tradegoods"))
        goods->SetSecondFrame(static_cast<int16_t>(province->GetTradeGoods().GetIndex() + 1));
    // Cleared here and not in FillBuildings, so that a province without a real owner loses the
    // rows of the one shown before.
    ClearBox(Box(m_window, "buildings_box1"));
    ClearBox(Box(m_window, "buildings_box2"));
    if (HasRealOwner(*province)) {
        FillBuildings();
        FillTimedModifiers();
    }
    FillCores();
    SetOwnerName();
    m_screen.SetCityViewProvince(province);
}

// Adds a row for each building type the province's trade goods allow, built or not, and one for
// the fort. It appends without clearing, so SetProvince has to empty both boxes first. With 12
// types ending in the three forts, last is 9: positions 1 to 5 go to the first box, 6 to 8 to the
// second, followed by the fort row.
void CProvinceView::FillBuildings()
{
    const std::vector<CBuilding*>& types = GetBuildingDatabase().GetElements();
    // The fort types stand last and have the fort row of their own; a table
    // without them lists every building.
    const int32_t last = static_cast<int32_t>(types.size()) - (HasFortTypesLast() ? 3 : 0);
    CListBox* first = Box(m_window, "buildings_box1");
    CListBox* second = Box(m_window, "buildings_box2");
    // A type the trade goods rule out gets no row, while an allowed type that is not built gets a
    // row with a null building. The split between the boxes goes by table position, so a skipped
    // type leaves the first box shorter and does not pull one over from the second.
    const auto add = [&](CListBox* box, int32_t index) {
        const CBuilding* type = types[static_cast<size_t>(index)];
        if (box == nullptr || type == nullptr || !type->AllowsTradeGoods(m_province->GetTradeGoods()))
            return;
        box->AddRow(new CProvinceBuildingEntry(*this, *box, m_province->HasBuilding(*type) ? type : nullptr));
    };
    // Position 0 of the table is left out of the panel.
    int32_t index = 1;
    for (; index < std::min(FIRST_LIST_END, last); ++index)
        add(first, index);
    if (first != nullptr)
        first->Show();
    for (; index < last; ++index)
        add(second, index);
    if (second != nullptr) {
        // The fort row is added whatever the level; below level 2 it holds a null building and
        // shows the same frame as a type that is not built.
        second->AddRow(new CProvinceBuildingEntry(*this, *second, GetFortBuilding(m_province->GetFortLevel())));
        second->Show();
    }
}

// Maps levels 2 to 4 to the last three types. With 12 types, level 2 gives 12 - 3 + 2 - 2 = 9 and
// level 4 gives 11, the last. Other levels, or a table that does not end in the forts, give null.
const CBuilding* CProvinceView::GetFortBuilding(int32_t fortLevel)
{
    const std::vector<CBuilding*>& types = GetBuildingDatabase().GetElements();
    const int32_t count = static_cast<int32_t>(types.size());
    if (fortLevel < 2 || fortLevel > MAX_FORT_LEVEL || !HasFortTypesLast())
        return nullptr;
    return types[static_cast<size_t>(count - 3 + fortLevel - 2)];
}

// Compares the last three keys in order. At least four types are required, which keeps count - 3
// from wrapping below zero and leaves one type ahead of the forts.
bool CProvinceView::HasFortTypesLast()
{
    const std::vector<CBuilding*>& types = GetBuildingDatabase().GetElements();
    if (types.size() < 4)
        return false;
    const size_t count = types.size();
    return types[count - 3]->GetKey() == "fort2" && types[count - 2]->GetKey() == "fort3" &&
           types[count - 1]->GetKey() == "fort4";
}

// Rebuilds the modifier rows and the snapshot together, so that Update compares against what is
// shown. The snapshot is filled even when the template has no box; otherwise Update would see a
// difference on each call and rebuild the panel each time.
void CProvinceView::FillTimedModifiers()
{
    CListBox* box = Box(m_window, "temp_mods_box");
    ClearBox(box);
    m_snapshot.clear();
    for (const CTimedModifier& modifier : m_province->GetTimedModifiers()) {
        m_snapshot.emplace_back(modifier.GetModifier(), modifier.GetDate().GetHours());
        if (box != nullptr)
            box->AddRow(new CProvinceTempModifierEntry(*this, *box, modifier));
    }
    if (box != nullptr)
        box->Show();
}

// One row for each core, except those of civil war factions that no longer exist. A tag without a
// country object is kept.
void CProvinceView::FillCores()
{
    CListBox* box = Box(m_window, "core_box");
    if (box == nullptr)
        return;
    ClearBox(box);
    for (const CCountryTag& core : m_province->GetCores()) {
        const CCountry* country = core.GetCountry();
        if (country != nullptr && country->IsCivilWarFaction() && !country->Exists())
            continue;
        box->AddRow(new CProvinceCoreEntry(*this, *box, core));
    }
    box->Show();
}

// Cheap refresh: the panel is rebuilt when forced or when the timed modifiers differ from the
// snapshot. Other figures that change in between wait for the next rebuild.
void CProvinceView::Update(float, bool force)
{
    if (m_province == nullptr)
        return;
    if (force) {
        SetProvince(m_province);
        return;
    }
    const std::vector<CTimedModifier>& modifiers = m_province->GetTimedModifiers();
    // A different size settles it at once. With equal sizes the loop can index both lists with i,
    // and it stops at the first pair whose modifier or date differs.
    bool changed = modifiers.size() != m_snapshot.size();
    for (size_t i = 0; !changed && i < modifiers.size(); ++i)
        changed = modifiers[i].GetModifier() != m_snapshot[i].first ||
                  modifiers[i].GetDate().GetHours() != m_snapshot[i].second;
    if (changed && HasRealOwner(*m_province))
        SetProvince(m_province);
}

// Hands over the province before toggling, so that a city view about to open already has the right
// one.
void CProvinceView::ViewCity()
{
    m_screen.SetCityViewProvince(m_province);
    m_screen.ToggleCityView();
    // Turns 1 into 2 and 2 into 1, in step with the toggle above. This holds because the places
    // here that close the city view also put the frame back to 1.
    if (CButton* city = m_window != nullptr ? m_window->GetButton("view_city") : nullptr)
        city->SetIndex(city->GetIndex() % 2 + 1);
}

CPoint CProvinceView::GetBackgroundPosition() const
{
    const CIcon* background = m_window != nullptr ? m_window->GetIcon("bg_province") : nullptr;
    return background != nullptr ? background->GetScreenPosition() : CPoint{};
}

CPoint CProvinceView::GetBackgroundSize() const
{
    const CIcon* background = m_window != nullptr ? m_window->GetIcon("bg_province") : nullptr;
    return background != nullptr ? background->GetVisualSize() : CPoint{};
}

const CCharacterView* CProvinceView::GetGovernorOrRuler(const CProvince* province)
{
    if (province == nullptr)
        return nullptr;
    const CCountry* owner = province->GetOwner().GetCountry();
    const CCharacterView* character = owner != nullptr ? province->GetGovernorOrRuler(owner) : nullptr;
    // Resolved by id: a character gone since is none.
    if (character == nullptr)
        return nullptr;
    const auto* found = FindObjectById<CCharacterView>(character->GetId());
    return found != nullptr && found->IsValid() ? found : nullptr;
}

// Lists what raises the province's civilization, in thousandths, for the tooltip. Neighbours come
// first, then for the owner's capital the overlord and the tributaries, then the trade routes.
// Entries of zero may be in the list; GetTooltip leaves them out.
std::vector<CProvinceView::SCivilizationSource> CProvinceView::GetCivilizationSources(const CProvince& province)
{
    std::vector<SCivilizationSource> sources;
    const CMap* map = GetMap();
    const CProvinceTemplate* provinceTemplate = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    int64_t neighbours = 0;
    const int32_t count = provinceTemplate != nullptr ? provinceTemplate->GetAdjacencyCount() : 0;
    for (int32_t index = 0; index < count; ++index)
        neighbours += SpreadFrom(FindProvince(provinceTemplate->GetNeighbourId(index)), province);
    // The average runs over all adjacencies, including those where no province is found, which add
    // 0. Spreads of 30, 0, 60 and 0 give 90 / 4 = 22, with the remainder dropped. The test avoids
    // a division by zero for a province without neighbours.
    if (count > 0)
        neighbours /= count;
    sources.push_back({"CIV_FROM_NEIGHBOURS", neighbours, nullptr});
    const CCountry* owner = province.GetOwner().GetCountry();
    // Overlord and tributaries spread from capital to capital, so other provinces of the owner get
    // neither entry.
    if (owner != nullptr && owner->GetCapital() == province.GetId()) {
        const auto capitalOf = [](const CCountryTag& tag) {
            const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
            return country != nullptr ? country->GetCapitalProvince() : nullptr;
        };
        if (owner->IsSubject())
            sources.push_back({"CIV_FROM_OVERLORD", SpreadFrom(capitalOf(owner->GetOverlord()), province), nullptr});
        int64_t tributaries = 0;
        // The tributaries are summed into a single entry, not averaged as the neighbours are.
        for (const CCountryTag& tributary : owner->GetTributaries())
            tributaries += SpreadFrom(capitalOf(tributary), province);
        sources.push_back({"CIV_FROM_VASSALS", tributaries, nullptr});
    }
    // A route carries the trade define's share of what its other end
    // spreads.
    const int64_t carried = GetDefines().GetTrade(0).GetThousandths();
    // Routes that are not set up or are blockaded carry nothing. The product is formed before the
    // division to keep precision: a spread of 200 at a share of 500 thousandths gives 200 * 500 /
    // 1000 = 100. Each route has an entry of its own, with the partner for its name in the
    // tooltip.
    for (const CTradeRoute* route : province.GetTradeRoutes()) {
        const CProvince* partner = route != nullptr ? route->GetOtherEnd(province) : nullptr;
        if (partner != nullptr && route->IsSetUp() && !route->IsBlockaded())
            sources.push_back({"CIV_FROM_TRADE", SpreadFrom(partner, province) * carried / 1000, partner});
    }
    return sources;
}

// The scale is in thousandths, so 1000 leaves the values as they are. An unknown keyword gives an
// empty text, which JoinLines drops.
std::string CProvinceView::Breakdown(const CModifier& modifier, int32_t keywordId, int32_t scale)
{
    const CModifierKind* kind = FindModifierKind(keywordId);
    return kind != nullptr ? modifier.GetBreakdownText(kind->GetIndex(), CFixedPoint::FromThousandths(scale))
                           : std::string();
}

// Trims the line breaks at the end of each part and puts one between parts; a part that is empty
// or holds nothing but line breaks is skipped. "A" with one break, an empty part and "B" with two
// become "A" and "B" on two lines.
std::string CProvinceView::JoinLines(const std::vector<std::string>& parts)
{
    // A breakdown may end with a line break: no part leaves an empty line.
    std::string text;
    for (const std::string& part : parts) {
        const size_t end = part.find_last_not_of('\n');
        if (end == std::string::npos)
            continue;
        if (!text.empty())
            text += "\n";
        text.append(part, 0, end + 1);
    }
    return text;
}

// Chooses the text by the element's type name, and looks through the rows of the boxes when no
// name matches. An icon and its figure or label often share a branch. An element that matches
// nothing gets an empty tooltip, as does any element while no province is set.
CTooltipText CProvinceView::GetTooltip(const CWidget& element)
{
    CTooltipText tooltip;
    if (m_province == nullptr)
        return tooltip;
    const std::string& name = element.GetTypeName();
    const CProvince& province = *m_province;
    const CCountry* owner = province.GetOwner().GetCountry();
    if (name == "pv_shield" || name == "country_name") {
        if (owner != nullptr)
            tooltip.SetHeader(Text("CULTURE") + ": \xA7Y" + owner->GetPrimaryCulture().GetLocalisedName() + "\xA7W\n" +
                              Text("RELIGION") + ": \xA7Y" + owner->GetReligion().GetLocalisedName() + "\xA7W");
    } else if (name == "religion" || name == "label_religion") {
        tooltip.SetHeader(province.GetReligion().GetLocalisedName());
        tooltip.SetBody(province.GetReligion().GetProvinceModifier().GetDescription());
    } else if (name == "supply_limit" || name == "label_supply_limit") {
        // Rendered once a run, in the language of the first time.
        static const std::string header = Text("SUPPLYLIMIT_INSTANT");
        tooltip.SetHeader(header);
        tooltip.SetBody(province.GetSupplyText(GetPlayerTag()));
    } else if (name == "maxattrition" || name == "label_maxattrition") {
        static const std::string header = Text("PROV_MAX_ATTR");
        tooltip.SetHeader(header);
        tooltip.SetBody(Breakdown(province.GetModifiers(), KEYWORD_MAX_ATTRITION, 1000));
    } else if (name == "strip_tradegoods") {
        const CTradeGoods& goods = province.GetTradeGoods();
        tooltip.SetHeader(goods.GetLocalisedName());
        tooltip.SetBody(goods.GetDescription() + "\n" + goods.GetLocalisedDescription());
    } else if (name == "icon_civilization" || name == "civilization") {
        tooltip.SetHeader(Text("CIVILIZATION_VALUE_TOOLTIP") + "\n" +
                          ScaledDescription(NAMED_CIVILIZATION_VALUE, province.GetCivilizationValue()));
        std::string lines;
        for (const SCivilizationSource& source : GetCivilizationSources(province)) {
            if (source.thousandths <= 0)
                continue;
            lines += "+\xA7G" + FixedPointToStringFixed(source.thousandths, 2) + " \xA7W" + Text(source.key);
            lines += source.partner != nullptr ? " (" + source.partner->GetName() + ")\n" : "\n";
        }
        if (!lines.empty())
            tooltip.SetBody(Text("CIV_INCREASED_BY") + "\n" + lines);
    } else if (name == "icon_fortification" || name == "fort_level") {
        std::string header =
            Text("FORT_LEVEL") + ": \xA7G" + IntToString(province.GetFortLevel()) + "\xA7W/" + IntToString(MAX_FORT_LEVEL);
        // The garrison figures are added when the player's country controls the province, not when
        // it merely owns it.
        if (province.GetController() == GetPlayerTag())
            header += "\n" + Text("GARRISON") + ": \xA7G" +
                      FixedPointToString(province.GetGarrison().GetThousandths()) + "\xA7W/" +
                      FixedPointToString(province.GetMaxGarrison().GetThousandths());
        tooltip.SetHeader(header);
        std::vector<std::string> parts;
        // The country's share of the defence comes from the controller, who holds the fort, and
        // not from the owner. Without an owner the province's own modifiers stand alone.
        if (const CCountry* controller = province.GetController().GetCountry(); controller != nullptr && province.HasOwner())
            parts.push_back(Breakdown(controller->GetModifier(), KEYWORD_GLOBAL_DEFENSIVE, 1000));
        parts.push_back(Breakdown(province.GetModifiers(), KEYWORD_LOCAL_DEFENSIVE, 1000));
        tooltip.SetBody(Text("DEFENSIVENESS_ON_SIEGE") + "\n" + JoinLines(parts));
    } else if (name == "label_culture" || name == "culture") {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "PROV_CULTURE");
        text.AddVariable("CULTURE", province.GetCulture().GetLocalisedName());
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
        std::string others;
        // The province's own culture is left out, so a culture alone in its group gets no body
        // text.
        for (const CCulture* culture : province.GetCulture().GetCultureGroup().GetCultures())
            if (culture != nullptr && culture != &province.GetCulture())
                others += "\n  " + culture->GetLocalisedName();
        if (!others.empty())
            tooltip.SetBody(Text("same_culture_group") + others);
    } else if (name == "icon_barb_power") {
        tooltip.SetHeader(Text("BARBARIAN_POWER"));
        tooltip.SetBody(Text("BARBARIAN_POWER_DESC"));
    } else if (name == "barb_power") {
        tooltip.SetHeader(Text("BARBARIAN_POWER_VALUE_TOOLTIP") + "\n" +
                          ScaledDescription(NAMED_BARBARIAN_POWER, province.GetBarbarianPower()));
    } else if (name == "icon_strait") {
        // One line for each crossing: the province across and the sea between.
        std::string header;
        for (const CProvince::SSeaLink& link : m_province->GetSeaLinks()) {
            const CProvince* across = GetGameState()->GetProvince(link.neighbour);
            const CProvince* sea = GetGameState()->GetProvince(link.through);
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "STRAITS");
            text.AddVariable("PROV", across != nullptr ? across->GetName() : std::string());
            text.AddVariable("SEA", sea != nullptr ? sea->GetName() : std::string());
            header += text.GetString(GetSettings().GetTextFormat()) + "\n";
        }
        tooltip.SetHeader(header);
        tooltip.SetBody(Text("STRAITSDESC"));
    } else if (name == "view_city") {
        tooltip.SetHeader(Text("VIEW_CITY"));
    } else if (const auto* building = FindRowOf<CProvinceBuildingEntry>(m_window, "buildings_box1", element)) {
        tooltip = building->GetTooltip();
    } else if (const auto* second = FindRowOf<CProvinceBuildingEntry>(m_window, "buildings_box2", element)) {
        tooltip = second->GetTooltip();
    } else if (const auto* modifier = FindRowOf<CProvinceTempModifierEntry>(m_window, "temp_mods_box", element)) {
        tooltip = modifier->GetTooltip();
    } else if (const auto* core = FindRowOf<CProvinceCoreEntry>(m_window, "core_box", element)) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CORE_PROV");
        text.AddVariable("NATION", core->GetCountry().GetName());
        text.AddVariable("PROV", province.GetName());
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
    }
    return tooltip;
}

// --- Rows ---------------------------------------------------------------------

CProvinceBuildingEntry::CProvinceBuildingEntry(CProvinceView& panel, CListBox& box, const CBuilding* building)
    : CListEntry(panel.GetScreen().GetPanelIdler().GetGui(), box.GetContainer(), "pv_building_entry"), m_building(building)
{
    // Without a window there is no icon to set; the row still holds its building.
    if (GetWindow() == nullptr)
        return;
    // Frame 1 stands for no building, and a built type takes its index plus 1: index 3 gives frame
    // 4.
    if (CIcon* icon = GetWindow()->GetIcon("strip_buildings"))
        icon->SetSecondFrame(static_cast<int16_t>(building != nullptr ? building->GetIndex() + 1 : 1));
}

CProvinceBuildingEntry::~CProvinceBuildingEntry() = default;

CTooltipText CProvinceBuildingEntry::GetTooltip() const
{
    CTooltipText tooltip;
    if (m_building != nullptr) {
        tooltip.SetHeader(m_building->GetName());
        tooltip.SetBody(m_building->GetDescription());
    }
    return tooltip;
}

// Keeps the modifier's definition and the date as hours instead of a reference to the timed
// modifier, which belongs to the province's list and may leave it while the row is shown.
CProvinceTempModifierEntry::CProvinceTempModifierEntry(CProvinceView& panel, CListBox& box, const CTimedModifier& modifier)
    : CListEntry(panel.GetScreen().GetPanelIdler().GetGui(), box.GetContainer(), "pv_tempmod_entry"),
      m_modifier(modifier.GetModifier()), m_hours(modifier.GetDate().GetHours())
{
    if (GetWindow() == nullptr)
        return;
    // An icon below 0 is raised to 0 and so gives frame 1, as does a missing modifier; icon 4
    // gives frame 5.
    if (CIcon* icon = GetWindow()->GetIcon("strip_temp_mods"))
        icon->SetSecondFrame(static_cast<int16_t>(m_modifier != nullptr ? std::max(m_modifier->GetIcon(), 0) + 1 : 1));
}

CTooltipText CProvinceTempModifierEntry::GetTooltip() const
{
    CTooltipText tooltip;
    if (m_modifier == nullptr)
        return tooltip;
    tooltip.SetHeader(m_modifier->GetName() + "\n" + m_modifier->GetDescription());
    // The longer description is found under the modifier's key with "desc_" in front.
    std::string body = GetText(TARN_SOURCE_LOCATION, "desc_" + m_modifier->GetKey()).GetString(GetSettings().GetTextFormat());
    const CDate date = CDate::FromHours(m_hours);
    // The null date marks a modifier without an end, which gets no expiry line.
    if (date != kNullDate) {
        CInternationalizedText expires = GetText(TARN_SOURCE_LOCATION, "EXPIRES_ON");
        expires.AddVariable("DATE", date.ToLongText(false, GetSettings().GetTextFormat()));
        body += "\n" + expires.GetString(GetSettings().GetTextFormat());
    }
    tooltip.SetBody(body);
    return tooltip;
}

CProvinceCoreEntry::CProvinceCoreEntry(CProvinceView& panel, CListBox& box, const CCountryTag& country)
    : CListEntry(panel.GetScreen().GetPanelIdler().GetGui(), box.GetContainer(), "pv_core_entry"), m_country(country)
{
    // The country is stored before this test, so the row can name it in the tooltip even without a
    // window.
    if (GetWindow() == nullptr)
        return;
    // The core country's shield.
    if (CIcon* flag = GetWindow()->GetIcon("core_flag"))
        flag->SetIndex(country.GetIndex());
}

