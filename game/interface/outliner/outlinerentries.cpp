/*
 * Fills the rows of the outliner list with texts and icons, keeps them current and answers
 * tooltips and clicks. A row's constructor writes its first texts and remembers the values shown;
 * Update reads the game again and rewrites a text when its value differs. Rows about a place work
 * from a province and look up its siege, battle or construction anew on each call, while unit rows
 * keep an id and resolve it before use. Tooltips are composed when asked for, from the game's
 * present state and some of the remembered values. Clicks go through IOutlinerScreen, which moves
 * the view and changes the selection, with SelectSiege and SelectBattle choosing the unit for
 * sieges and battles.
 */
#include "game/interface/outliner/outlinerentries.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrytexts.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/interface/outliner/outlinertexts.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/state/gamestate.h"

#include <array>

namespace
{
// Serves texts without variables. A text with variables is built by its caller, since AddVariable
// has to run before GetString.
std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// Indexed by group number, so the order is fixed: group 3 reads "ENEMY_SIEGES" and group 8
// "NAVAL_COMBAT". Index 0 only fills the place before group 1. A group added to the count without
// a name here would still compile and leave a null pointer in the table.
constexpr std::array<const char*, OUTLINER_GROUP_COUNT> GROUP_NAMES = {
    "",          "PROVINCES",         "SIEGES",         "ENEMY_SIEGES",           "COMBATS", "ARMY_RECRUITMENTS",
    "NAVY_RECRUITMENTS", "BUILDING_CONSTRUCTIONS", "NAVAL_COMBAT", "ARMIES", "NAVIES",
};

// The siege's lines after its name: the last report, the breach and the
// state the progress has reached.
std::string SiegeLines(const CSiegeCombat& siege)
{
    std::string text = siege.GetName();
    // Each further line brings its own leading line break, so a siege without a report or a breach
    // leaves no blank line.
    if (!siege.GetLastReport().empty())
        text += "\n" + siege.GetLastReport();
    if (siege.IsBreached())
        text += "\n" + Text("CRBBREACH");
    return text + "\n" + Text(SiegeStateKey(siege.GetResult()));
}

// The commander of the side: among its units' commanders the one of the
// highest martial value (negative counts as 0), the earlier unit on a tie.
const CCharacter* SideCommander(const CCombatSide& side)
{
    // Stays null when no unit of the side has a commander; callers then leave the line out.
    const CCharacter* best = nullptr;
    // Starts below the lowest value a commander can count for, so even one of martial -2, counted
    // as 0, beats having none.
    int32_t bestValue = -1;
    for (const CUnit* unit : side.GetUnits()) {
        const CCharacter* commander = unit != nullptr ? unit->GetCommander() : nullptr;
        if (commander == nullptr)
            continue;
        const int32_t value = std::max(commander->GetMartial(), 0);
        // The strict comparison keeps the earlier unit's commander on a tie: with values 3, 5, 5
        // the second one stays.
        if (value > bestValue) {
            best = commander;
            bestValue = value;
        }
    }
    return best;
}

// The country's first unit on the sides, in the order given.
CUnit* FindCountryUnit(const CCombat& combat, const CCountryTag& country, bool attackersFirst)
{
    // Pointers are held so that the swap below only changes the order of the search and leaves the
    // combat's sides alone.
    const CCombatSide* sides[] = {&combat.GetAttacker(), &combat.GetDefender()};
    if (!attackersFirst)
        std::swap(sides[0], sides[1]);
    // The order is a preference, not a filter: a country found only on the second side still gets
    // its unit.
    for (const CCombatSide* side : sides)
        for (CUnit* unit : side->GetUnits())
            if (unit != nullptr && unit->GetOwner().GetIndex() == country.GetIndex())
                return unit;
    return nullptr;
}

// Centres the map in either case but leaves the selection alone when the province is already
// selected. Otherwise the old selection goes first, so that the province ends up selected by
// itself.
void SelectProvinceAlone(IOutlinerScreen& screen, const CProvince& province)
{
    screen.CentreOnProvince(province);
    if (!screen.IsProvinceSelected(province)) {
        screen.ClearSelection();
        screen.SelectProvince(province);
    }
}
} // namespace

std::string GetOutlinerGroupName(int32_t group)
{
    // Guards the table access below; 0 and numbers outside the table give an empty name.
    if (group < 1 || group >= OUTLINER_GROUP_COUNT)
        return {};
    return Text(GROUP_NAMES[static_cast<size_t>(group)]);
}

// Falls back to the province when the siege has ended. With a siege it only selects and does not
// move the map, so a caller that wants the place in view centres on it first, as
// COutlinerSiegeEntry::OnClick does. Nothing changes when the country has no unit there or the
// unit is already selected.
void SelectSiege(IOutlinerScreen& screen, const CProvince& province, const CCountryTag& country, bool attackers)
{
    if (!province.HasSiege()) {
        SelectProvinceAlone(screen, province);
        return;
    }
    CUnit* unit = FindCountryUnit(*province.GetSiege(), country, attackers);
    if (unit != nullptr && unit->Test() && !unit->IsSelected()) {
        screen.ClearSelection();
        screen.Select(*unit);
    }
}

void SelectBattle(IOutlinerScreen& screen, const CProvince& province, const CCountryTag& country, bool attackers)
{
    // The local shared pointer keeps the battle alive while its units are searched.
    const std::shared_ptr<CCombat> battle = province.GetBattle();
    if (battle == nullptr) {
        SelectProvinceAlone(screen, province);
        return;
    }
    CUnit* unit = FindCountryUnit(*battle, country, attackers);
    if (unit == nullptr || !unit->Test())
        return;
    if (!unit->IsSelected()) {
        screen.ClearSelection();
        screen.Select(*unit);
    }
    // Runs for a unit that was already selected too, so a repeated click still brings the map back
    // to it.
    screen.GoToProvince(unit->GetLocation());
}

// --- The base ----------------------------------------------------------------

COutlinerEntry::COutlinerEntry(IOutlinerScreen& screen, const std::string& templateName)
    : CListEntry(screen.GetWindowFactory(), screen.GetWindowParent(), templateName), m_screen(screen)
{
    // Hidden until its list lays it out.
    if (GetWindow() != nullptr)
        GetWindow()->Hide();
}

// The button holds a pointer to m_click, a member of this row, so the listener has to leave before
// the row does. The button may already have been deleted with its window; asking the factory
// whether it still contains the pointer comes before any use of it. Rows that never called
// BindClick have a null button.
COutlinerEntry::~COutlinerEntry()
{
    if (m_clickButton != nullptr && m_screen.GetWindowFactory().Contains(m_clickButton))
        m_clickButton->RemoveListener(&m_click);
}

// This and the two lookups below answer null for a row without a window, so callers test the
// result before using it.
CInstantTextBox* COutlinerEntry::GetInstantText(const std::string& name) const
{
    return GetWindow() != nullptr ? GetWindow()->GetInstantTextBox(name) : nullptr;
}

CIcon* COutlinerEntry::GetIcon(const std::string& name) const
{
    return GetWindow() != nullptr ? GetWindow()->GetIcon(name) : nullptr;
}

CButton* COutlinerEntry::GetButton(const std::string& name) const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton(name) : nullptr;
}

// Compares addresses, not names. A name does not tell the widget's kind, so each one is looked up
// as a button, an instant text box, an icon and a text box. A lookup that finds nothing gives
// null, which cannot equal the address of the element.
bool COutlinerEntry::IsChild(const CWidget& element, std::initializer_list<const char*> names) const
{
    const CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return false;
    for (const char* name : names) {
        const CWidget* children[] = {window->GetButton(name), window->GetInstantTextBox(name), window->GetIcon(name),
                                     window->GetTextBox(name)};
        for (const CWidget* child : children)
            if (child == &element)
                return true;
    }
    return false;
}

// Leaves the box alone when it already shows the text, so callers may repeat the same text without
// setting it again. A missing box is passed over.
void COutlinerEntry::SetText(const std::string& name, const std::string& text)
{
    if (CInstantTextBox* box = GetInstantText(name); box != nullptr && box->GetText() != text)
        box->SetText(text);
}

// Since the icon is shown only in a shown row, a row that has just appeared must call this again;
// the Show overrides of the province and unit rows do so.
void COutlinerEntry::ShowIcon(const std::string& name, bool shown)
{
    CIcon* icon = GetIcon(name);
    if (icon == nullptr)
        return;
    // A hidden row keeps its icons hidden until the row is shown.
    if (shown && IsShown())
        icon->Show();
    else
        icon->Hide();
}

void COutlinerEntry::SetIconFrame(const std::string& name, int32_t frame)
{
    CIcon* icon = GetIcon(name);
    // An unchanged frame is not set again, so this may be called on each refresh. The frame is
    // narrowed to 16 bits and must fit.
    if (icon != nullptr && icon->GetVisual() != nullptr && icon->GetVisual()->GetFrame() != frame)
        icon->GetVisual()->SetFrame(static_cast<int16_t>(frame));
}

// Called from the derived constructors with a handler that captures the row; the base destructor
// ends the listening. The button is remembered for that purpose. Without a button
// "outliner_standard" the handler is stored but nothing triggers it.
void COutlinerEntry::BindClick(std::function<void()> handler)
{
    m_click.onClick = std::move(handler);
    m_clickButton = GetButton("outliner_standard");
    if (m_clickButton != nullptr)
        m_clickButton->AddListener(&m_click);
}

// --- The header ----------------------------------------------------------------

COutlinerHeaderEntry::COutlinerHeaderEntry(IOutlinerScreen& screen, int32_t group)
    : COutlinerEntry(screen, "outliner_header_entry"), m_group(group)
{
    SetText("entry_text", GetOutlinerGroupName(group));
}

bool COutlinerHeaderEntry::OwnsElement(const CWidget& element) const
{
    return IsChild(element, {"entry_text", "outliner_standard"});
}

// --- Provinces ----------------------------------------------------------------

COutlinerProvinceEntry::COutlinerProvinceEntry(IOutlinerScreen& screen, CProvince& province)
    : COutlinerProvinceKeyedEntry(screen, "outliner_province_entry", province)
{
    // Only the name is written here. The markers wait for Show, because the row is still hidden
    // during construction.
    SetText("entry_text", province.GetName());
    BindClick([this] { OnClick(); });
}

void COutlinerProvinceEntry::Show()
{
    // The base comes first: ShowIcon asks IsShown and would hide the siege icon if the row did not
    // count as shown yet.
    COutlinerEntry::Show();
    UpdateMarkers();
}

void COutlinerProvinceEntry::Update()
{
    // UpdateMarkers shows the "occupied" box directly, without ShowIcon's test, so a hidden row
    // must not reach it.
    if (IsShown())
        UpdateMarkers();
}

void COutlinerProvinceEntry::UpdateMarkers()
{
    const CProvince& province = GetProvince();
    const CCountryTag& controller = province.GetController();
    CInstantTextBox* occupied = GetInstantText("occupied");
    // Occupied means that controller and owner differ. When they are the same the box is only
    // hidden; its text and m_lastOccupier stay, so they still match if the same occupier returns.
    if (controller.GetIndex() == province.GetOwner().GetIndex()) {
        if (occupied != nullptr)
            occupied->Hide();
    } else {
        if (controller.GetIndex() != m_lastOccupier) {
            m_lastOccupier = controller.GetIndex();
            SetText("occupied", "@" + controller.GetLetters());
        }
        if (occupied != nullptr)
            occupied->Show();
    }
    ShowIcon("siege", province.HasSiege());
}

CTooltipText COutlinerProvinceEntry::GetTooltip(const CWidget& element)
{
    CTooltipText tooltip;
    const CProvince& province = GetProvince();
    if (IsChild(element, {"siege"})) {
        std::string header = Text("UNDER_SIEGE");
        // The siege can end while the pointer rests on its icon; the tooltip then has only its
        // first line.
        if (province.HasSiege())
            header += "\n" + SiegeLines(*province.GetSiege());
        tooltip.SetHeader(header);
    } else if (IsChild(element, {"occupied"})) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "OCCUPIEDBY");
        text.AddVariable("NATION", province.GetController().GetName());
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
    } else {
        tooltip.SetHeader(Text("CULTURE") + ": \xA7Y" + Localise(province.GetCulture().GetName()) + "\xA7W\n" +
                          Text("RELIGION") + ": \xA7Y" + Localise(province.GetReligion().GetName()) + "\xA7W\n" +
                          Text("OL_MANPOWER") + ": \xA7Y" +
                          FixedPointToStringFixed(province.GetManpower().GetThousandths(), 0) + "\xA7W\n" +
                          Text("TAX_INCOME") + ": \xA7Y" +
                          FixedPointToStringFixed(province.GetTaxIncome().GetThousandths(), 0) + "\xA7W \xA4");
    }
    return tooltip;
}

bool COutlinerProvinceEntry::OwnsElement(const CWidget& element) const
{
    return IsChild(element, {"entry_text", "outliner_standard", "occupied", "siege"});
}

void COutlinerProvinceEntry::OnClick()
{
    // The map moves first, then the selection is replaced. Unlike SelectProvinceAlone this selects
    // the province anew even if it was selected already.
    GetScreen().GoToProvince(GetProvince().GetId());
    GetScreen().ClearSelection();
    GetScreen().SelectProvince(GetProvince());
}

// --- Sieges ----------------------------------------------------------------

COutlinerSiegeEntry::COutlinerSiegeEntry(IOutlinerScreen& screen, CProvince& province, bool enemy)
    : COutlinerProvinceKeyedEntry(screen, "outliner_siege_entry", province), m_enemy(enemy)
{
    // Without a siege the progress keeps its initial value, and the text below is made from that.
    if (province.HasSiege())
        m_shownProgress = province.GetSiege()->GetResult();
    SetText("info_text", SiegeProgressText(m_shownProgress, m_enemy));
    SetText("entry_text", province.GetName());
    BindClick([this] { OnClick(); });
}

void COutlinerSiegeEntry::Update()
{
    const CProvince& province = GetProvince();
    // When the siege is gone the last text stays as it is; taking the row out of the list is the
    // outliner's task.
    if (!province.HasSiege() || province.GetSiege()->GetResult() == m_shownProgress)
        return;
    m_shownProgress = province.GetSiege()->GetResult();
    SetText("info_text", SiegeProgressText(m_shownProgress, m_enemy));
}

// The element is ignored: the whole row has one tooltip, which is empty once the siege has ended.
CTooltipText COutlinerSiegeEntry::GetTooltip(const CWidget&)
{
    CTooltipText tooltip;
    if (GetProvince().HasSiege())
        tooltip.SetHeader(SiegeLines(*GetProvince().GetSiege()));
    return tooltip;
}

bool COutlinerSiegeEntry::OwnsElement(const CWidget& element) const
{
    return IsChild(element, {"entry_text", "outliner_standard", "info_text", "siege_status"});
}

void COutlinerSiegeEntry::OnClick()
{
    // Clearing and centring happen here because SelectSiege does neither when it finds no unit of
    // the player. Attackers are searched first for both kinds of siege row; where the player
    // defends, the search goes on to the defending side.
    GetScreen().ClearSelection();
    GetScreen().CentreOnProvince(GetProvince());
    SelectSiege(GetScreen(), GetProvince(), GetScreen().GetPlayerTag(), true);
}

// --- Battles ----------------------------------------------------------------

COutlinerCombatEntry::COutlinerCombatEntry(IOutlinerScreen& screen, CProvince& province, bool naval)
    : COutlinerProvinceKeyedEntry(screen, "outliner_combat_entry", province), m_naval(naval)
{
    // The sides and m_playerAttacks have to be set before ValueText reads them at the end. If
    // there is no battle they keep their initial values.
    MeasureSides(m_attacker, m_defender);
    BindClick([this] { OnClick(); });
    if (const std::shared_ptr<CCombat> battle = province.GetBattle())
        m_playerAttacks = battle->GetAttacker().HasCountry(screen.GetPlayerTag());
    SetText("entry_text", province.GetName());
    SetText("info_text", ValueText());
}

// Answers false without touching the outputs when there is no battle. Naval sides are measured in
// ships, land sides in strength converted from thousandths: 12500 becomes 12.5.
bool COutlinerCombatEntry::MeasureSides(float& attacker, float& defender) const
{
    const std::shared_ptr<CCombat> battle = GetProvince().GetBattle();
    if (battle == nullptr)
        return false;
    if (m_naval) {
        attacker = static_cast<float>(battle->GetAttacker().GetUnits().CountShips());
        defender = static_cast<float>(battle->GetDefender().GetUnits().CountShips());
    } else {
        attacker = static_cast<float>(battle->GetAttacker().GetUnits().GetTotalStrength().GetThousandths()) / 1000.0f;
        defender = static_cast<float>(battle->GetDefender().GetUnits().GetTotalStrength().GetThousandths()) / 1000.0f;
    }
    return true;
}

std::string COutlinerCombatEntry::ValueText() const
{
    return m_naval ? NavalCombatText(m_attacker, m_defender, m_playerAttacks)
                   : LandCombatText(m_attacker, m_defender, m_playerAttacks);
}

void COutlinerCombatEntry::Update()
{
    float attacker = 0.0f;
    float defender = 0.0f;
    // Measured into locals, so that the members keep what the row shows until the text is
    // rewritten. Comparing floats exactly is fine here: the same whole numbers go through the same
    // conversion and give the same result.
    if (!MeasureSides(attacker, defender) || (attacker == m_attacker && defender == m_defender))
        return;
    m_attacker = attacker;
    m_defender = defender;
    SetText("info_text", ValueText());
}

CTooltipText COutlinerCombatEntry::GetTooltip(const CWidget&)
{
    CTooltipText tooltip;
    const std::shared_ptr<CCombat> battle = GetProvince().GetBattle();
    if (battle == nullptr)
        return tooltip;
    std::string header;
    if (!m_naval) {
        header = Text("ATTACKER") + "\n" + FormatCountryList(battle->GetAttacker().GetCountries(), {});
        if (const CCharacter* commander = SideCommander(battle->GetAttacker()))
            header += "\n" + commander->GetDisplayName();
    } else {
        // The colour follows the player's side, not the attacker's. If the player defends, the
        // attacker's count gets theirs and the defender's gets mine.
        const char* mine = " \xA7G";
        const char* theirs = " \xA7R";
        header = battle->GetName();
        if (const CCharacter* commander = SideCommander(battle->GetAttacker()))
            header += "\n" + commander->GetDisplayName();
        // The count comes from the members, so it agrees with the one in the row. The std::string
        // at the start is needed because two character pointers cannot be joined with +.
        header += std::string("\n") + (m_playerAttacks ? mine : theirs) + FloatToString(m_attacker) + "\xA7W " +
                  Text("OL_SHIPS");
        header += "\n-";
        if (const CCharacter* commander = SideCommander(battle->GetDefender()))
            header += "\n" + commander->GetDisplayName();
        header += std::string("\n") + (m_playerAttacks ? theirs : mine) + FloatToString(m_defender) + "\xA7W " +
                  Text("OL_SHIPS");
    }
    tooltip.SetHeader(header);
    return tooltip;
}

bool COutlinerCombatEntry::OwnsElement(const CWidget& element) const
{
    return IsChild(element, {"entry_text", "outliner_standard", "info_text"});
}

void COutlinerCombatEntry::OnClick()
{
    // SelectBattle also covers a battle that has just ended, by turning to the province. Attackers
    // are searched first, then defenders.
    SelectBattle(GetScreen(), GetProvince(), GetScreen().GetPlayerTag(), true);
}

// --- Recruitments and constructions ---------------------------------------------

namespace
{
// Takes the kind as a parameter because it runs while the base is being constructed, before m_kind
// has its value.
const char* ConstructionTemplate(COutlinerConstructionEntry::EKind kind)
{
    switch (kind) {
    case COutlinerConstructionEntry::ARMY_RECRUITMENT:
        return "outliner_buildarmy_entry";
    case COutlinerConstructionEntry::NAVY_RECRUITMENT:
        return "outliner_buildnavy_entry";
    default:
        return "outliner_standard_entry";
    }
}
} // namespace

COutlinerConstructionEntry::COutlinerConstructionEntry(IOutlinerScreen& screen, CProvince& province, EKind kind)
    : COutlinerProvinceKeyedEntry(screen, ConstructionTemplate(kind), province), m_kind(kind)
{
    // Needs m_kind, which is already set here. The item is null if the construction has gone, and
    // then the days keep their initial value.
    const CConstruction* item = FindItem();
    if (item != nullptr)
        m_shownDays = DaysLeft(*item);
    if (!IsRecruitment()) {
        // A cast of a null item gives null, so a missing item and one of another type both end in
        // an empty name.
        const auto* building = dynamic_cast<const CBuildingConstruction*>(item);
        SetText("entry_text",
                building != nullptr && building->GetBuilding() != nullptr ? building->GetBuilding()->GetName() : "");
    } else {
        SetText("entry_text", province.GetName());
    }
    SetText("info_text", DaysText(m_shownDays));
    BindClick([this] { OnClick(); });
    if (IsRecruitment() && item != nullptr)
        SetUnitPicture(*item);
}

int32_t COutlinerConstructionEntry::GetGroup() const
{
    switch (m_kind) {
    case ARMY_RECRUITMENT:
        return OUTLINER_ARMY_RECRUITMENTS;
    case NAVY_RECRUITMENT:
        return OUTLINER_NAVY_RECRUITMENTS;
    default:
        return OUTLINER_CONSTRUCTIONS;
    }
}

// Answers the first matching item in the province's order. Rows keep no pointer to it, so after
// one construction leaves the list the row goes on with the next match. The result is meant for
// the current call only.
const CConstruction* COutlinerConstructionEntry::FindItem() const
{
    for (const std::unique_ptr<CConstruction>& item : GetProvince().GetConstructions()) {
        if (IsRecruitment() ? item->IsMilitary() : item->IsBuilding())
            return item.get();
    }
    return nullptr;
}

// Counts calendar days, not full spans of 24 hours: completion at hour 49 is day 2, now at hour 47
// is day 1, which leaves 1 day although only 2 hours remain. The result is negative once the
// completion day has passed.
int32_t COutlinerConstructionEntry::DaysLeft(const CConstruction& item)
{
    const auto day = [](const CDate& date) {
        const int32_t hours = date.GetHours();
        // Rounds down for negative hours too: -1 and -24 give day -1, and -25 gives day -2. Plain
        // division would give 0 for -1 and merge the days on both sides of zero.
        return hours >= 0 ? hours / CDate::kHoursPerDay : -((-hours + CDate::kHoursPerDay - 1) / CDate::kHoursPerDay);
    };
    return day(item.GetCompletionDate()) - day(GetGameState()->GetDate());
}

void COutlinerConstructionEntry::SetUnitPicture(const CConstruction& item)
{
    const auto* military = dynamic_cast<const CMilitaryConstruction*>(&item);
    // Frames are one above the category, so category 0 uses frame 1. An item without a unit type
    // leaves the picture unchanged.
    if (military != nullptr && military->GetUnitType() != nullptr)
        SetIconFrame("unit_type", military->GetUnitType()->GetCategory() + 1);
}

void COutlinerConstructionEntry::Update()
{
    const CConstruction* item = FindItem();
    if (item == nullptr)
        return;
    // Repeated on each update because FindItem may by now answer a different item; SetIconFrame
    // passes over an unchanged frame.
    if (IsRecruitment())
        SetUnitPicture(*item);
    const int32_t days = DaysLeft(*item);
    if (days != m_shownDays) {
        m_shownDays = days;
        SetText("info_text", DaysText(days));
    }
}

CTooltipText COutlinerConstructionEntry::GetTooltip(const CWidget&)
{
    CTooltipText tooltip;
    const CConstruction* item = FindItem();
    if (item == nullptr)
        return tooltip;
    const CProvince& province = GetProvince();
    if (IsRecruitment()) {
        const auto* military = dynamic_cast<const CMilitaryConstruction*>(item);
        CInternationalizedText text =
            GetText(TARN_SOURCE_LOCATION, m_kind == ARMY_RECRUITMENT ? "OL_BUILD_ARMY" : "OL_BUILD_NAVY");
        // Stays empty if the item has no unit type, and the sentence is then built with an empty
        // TYPE.
        std::string type;
        if (military != nullptr && military->GetUnitType() != nullptr) {
            // The type as the owner's primary culture calls it.
            const CCountry* owner = province.GetOwner().GetCountry();
            const std::string& name = military->GetUnitType()->GetName();
            // The key joins type and culture: type "a" with culture "b" looks for "a_b". If that
            // text does not exist, or the owner has no country, the plain name "a" is used.
            const std::string own = owner != nullptr ? name + "_" + owner->GetPrimaryCulture().GetName() : name;
            type = Localise(HasText(own) ? own : name);
        }
        text.AddVariable("TYPE", type);
        text.AddVariable("PROV", province.GetName());
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
    } else {
        tooltip.SetHeader(province.GetName() + "\n" + item->GetCompletionDate().ToString() + "(" +
                          IntToString(DaysLeft(*item)) + " " + Text("DAYS") + ")");
    }
    return tooltip;
}

bool COutlinerConstructionEntry::OwnsElement(const CWidget& element) const
{
    if (IsRecruitment())
        return IsChild(element, {"entry_text", "outliner_standard", "info_text", "unit_type"});
    return IsChild(element, {"entry_text", "outliner_standard", "info_text"});
}

void COutlinerConstructionEntry::OnClick()
{
    // Only moves the view; the player's selection stays as it was.
    GetScreen().GoToProvince(GetProvince().GetId());
}

// --- Armies and navies ----------------------------------------------------------

COutlinerUnitEntry::COutlinerUnitEntry(IOutlinerScreen& screen, CUnit& unit)
    : COutlinerEntry(screen, "outliner_unit_entry"), m_navy(unit.IsNavy()), m_id(unit.GetId())
{
    // The name is kept apart from the box's text, which also carries the group mark, so that
    // Update can compare it with the unit's name.
    m_shownName = unit.GetName();
    UpdateEntryText(unit);
    if (m_navy) {
        m_shownShips = unit.GetSubunitCount();
        SetText("info_text", IntToString(m_shownShips));
    } else {
        m_shownStrength = static_cast<float>(unit.GetTotalStrength().GetThousandths()) / 1000.0f;
        SetText("info_text", FormatAmount(unit.GetTotalStrength()));
    }
    BindClick([this] { OnClick(); });
}

// The way from the row to its unit. Since the unit may vanish between frames, the row holds an id
// and looks it up on each use. A unit of the other kind, or one no longer owned by the player,
// counts as gone. Callers must accept null and not keep the pointer.
CUnit* COutlinerUnitEntry::ResolveUnit() const
{
    // The type of "no id".
    constexpr uint32_t NO_ID_TYPE = 0xFFFE;
    if (m_id.IsNull() || m_id.GetType() == NO_ID_TYPE)
        return nullptr;
    CUnit* unit = FindObjectById<CUnit>(m_id);
    if (unit == nullptr || unit->IsNavy() != m_navy || unit->GetOwner().GetIndex() != GetScreen().GetPlayerTag().GetIndex())
        return nullptr;
    return unit;
}

void COutlinerUnitEntry::UpdateEntryText(const CUnit& unit)
{
    // The group is remembered here, while the name is remembered by the callers; both must match
    // the box for Update's comparison to hold.
    m_shownGroup = GetScreen().FindUnitGroup(unit);
    SetText("entry_text", unit.GetName() + UnitGroupMark(m_shownGroup));
}

void COutlinerUnitEntry::UpdateMovement(const CUnit& unit)
{
    ShowIcon("movment", unit.IsMoving());
}

void COutlinerUnitEntry::Show()
{
    // The base goes first so that IsShown holds when ShowIcon decides about the movement icon.
    COutlinerEntry::Show();
    if (const CUnit* unit = ResolveUnit())
        UpdateMovement(*unit);
}

void COutlinerUnitEntry::Update()
{
    const CUnit* unit = ResolveUnit();
    if (unit == nullptr)
        return;
    // Either part can change alone: putting the unit in another group changes the mark but not the
    // name.
    if (unit->GetName() != m_shownName || GetScreen().FindUnitGroup(*unit) != m_shownGroup) {
        UpdateEntryText(*unit);
        m_shownName = unit->GetName();
    }
    if (m_navy) {
        const int32_t ships = unit->GetSubunitCount();
        if (ships != m_shownShips) {
            m_shownShips = ships;
            SetText("info_text", IntToString(ships));
        }
        return;
    }
    const float strength = static_cast<float>(unit->GetTotalStrength().GetThousandths()) / 1000.0f;
    if (strength != m_shownStrength) {
        m_shownStrength = strength;
        // FormatAmount takes a fixed-point number, so the float goes back through thousandths, 2.5
        // becoming 2500.
        SetText("info_text", FormatAmount(CFixedPoint::FromThousandths(AmountToThousandths(strength))));
    }
    UpdateMovement(*unit);
}

CTooltipText COutlinerUnitEntry::GetTooltip(const CWidget& element)
{
    CTooltipText tooltip;
    const CUnit* unit = ResolveUnit();
    if (unit == nullptr)
        return tooltip;
    const CTextAttributes format = GetSettings().GetTextFormat();
    // A unit may have no next province, location or destination to name; the variable is then
    // filled with an empty text.
    const auto provinceName = [](const CProvince* province) {
        return province != nullptr ? province->GetName() : std::string();
    };
    // The icon has a tooltip of its own only for armies, in step with OwnsElement, which claims
    // the icon only for them. It names the next province on the way, while the general tooltip
    // below names the final destination.
    if (!m_navy && IsChild(element, {"movment"})) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "OL_UNIT_MOVING");
        text.AddVariable("TARGET", provinceName(unit->GetNextProvince()));
        tooltip.SetHeader(text.GetString(format));
        return tooltip;
    }
    // Finished first, because this whole phrase is put into the next text as its COMMANDER
    // variable.
    std::string commander;
    if (const CCharacter* leader = unit->GetCommander()) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "OL_COMMANDER");
        text.AddVariable("COMMANDER", leader->GetDisplayName());
        commander = text.GetString(format);
    } else {
        commander = Text("OL_NOCOMMANDER");
    }
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, m_navy ? "OL_NAVY" : "OL_ARMY");
    text.AddVariable("COMMANDER", commander);
    text.AddVariable("PROV", provinceName(unit->GetLocationProvince()));
    std::string header = text.GetString(format);
    if (unit->IsMoving()) {
        CInternationalizedText move = GetText(TARN_SOURCE_LOCATION, m_navy ? "OL_NAVY_MOVE" : "OL_ARMY_MOVE");
        move.AddVariable("DEST", provinceName(unit->GetDestination()));
        header += "\n" + move.GetString(format);
    }
    tooltip.SetHeader(header);
    return tooltip;
}

bool COutlinerUnitEntry::OwnsElement(const CWidget& element) const
{
    if (m_navy)
        return IsChild(element, {"entry_text", "outliner_standard", "info_text"});
    return IsChild(element, {"entry_text", "outliner_standard", "info_text", "movment"});
}

void COutlinerUnitEntry::OnClick()
{
    CUnit* unit = ResolveUnit();
    // The unit can be lost between the last refresh and the click; the click then does nothing,
    // and the selection and open views stay.
    if (unit == nullptr || !unit->Test())
        return;
    IOutlinerScreen& screen = GetScreen();
    if (unit->IsSelected())
        screen.Deselect(*unit);
    // Both branches clear the selection and close the open views, in opposite orders. Both steps
    // have to come before Select, as a later ClearSelection would drop the unit again.
    if (m_navy) {
        screen.ClearSelection();
        screen.CloseOpenViews();
    } else {
        screen.CloseOpenViews();
        screen.ClearSelection();
    }
    screen.Select(*unit);
    screen.GoToProvince(unit->GetLocation());
}
