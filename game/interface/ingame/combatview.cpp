/*
 * Shows one battle, on land or at sea, in a window built from the "combat" template, and keeps it
 * current until the battle ends. The constructor creates the counters and modifiers once; Refresh
 * then only changes, shows and hides them, while the ship rows are rebuilt when a side's number of
 * ships changes. RefreshCounters records which regiment stands at each place in m_counters, and
 * GetTooltip reads it back when asked about a counter. Regiments and ships are held by id and
 * looked up at each use, so one that has died gives an empty tooltip. The panel does not delete
 * itself: Update sets m_close and asks the screen to deselect.
 */
#include "game/interface/ingame/combatview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/guitype.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/terrain.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/interface/panels/buildview.h"
#include "game/interface/portrait.h"
#include "game/military/combat.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Categories of the land side's row: militia to archers.
constexpr int32_t LAND_CATEGORIES = 6;
// Effect numbers start at 1: 1 to 3 are archery and 4 to 11 swords.
constexpr int32_t LAND_EFFECTS = 11;
// A draw for a naval battle spans 1 to 14, so it takes in the land numbers as well; 12 to 14 are
// the splashes.
constexpr int32_t NAVAL_EFFECTS = 14;
// The name by which the screen's tooltips ask the panel for its elements.
constexpr const char* TOOLTIP_OWNER = "combat_view";

// Counts as RefreshShipLists does, null units passed over. Update compares the two results, so a
// difference in counting would rebuild the ship lists at each call.
int32_t CountSubunits(const CCombatSide& side)
{
    int32_t count = 0;
    for (const CUnit* unit : side.GetUnits())
        if (unit != nullptr)
            count += unit->GetSubunitCount();
    return count;
}

// The constructor starts the sound and the destructor stops it by this name, so both have to get
// it here.
const char* BackgroundSound(bool naval)
{
    return naval ? "naval_battle_background" : "land_battle_background";
}

// The frames of the modifiers' icons, in the order of CCombatView::MODIFIERS
// (the shock and the fire share one picture), and their texts.
constexpr std::array<int16_t, 5> MODIFIER_FRAMES = {1, 2, 2, 3, 4};
// Index k means the same modifier here, in MODIFIER_FRAMES and in CCombatView::MODIFIERS; a change
// of order or length has to be made in all three.
constexpr std::array<const char*, 5> MODIFIER_TEXTS = {"COMBAT_DICE", "COMBAT_SHOCK", "COMBAT_FIRE", "COMBAT_TERRAIN",
                                                       "COMBAT_CROSSING"};

// SetUpSide adds the counters under this name, and RefreshCounters and GetTooltip find them by it,
// for instance "front_0" or "back_3".
std::string CounterName(bool back, int32_t place)
{
    return (back ? "back_" : "front_") + std::to_string(place);
}

// The rows of "left_side" and "right_side".
std::vector<CListBox*> ShipLists(CFixedWindow* window)
{
    // A missing list is left out, so the first element is surely the left side only when there are
    // two. Callers that tell the sides apart must check the size.
    std::vector<CListBox*> lists;
    CFixedWindow* naval = window != nullptr ? window->GetWindow("naval") : nullptr;
    if (naval != nullptr)
        for (const char* name : {"left_side", "right_side"})
            if (CListBox* list = naval->GetListBox(name))
                lists.push_back(list);
    return lists;
}
} // namespace

// Strength is in thousandths: 1000 gives 1.0, 500 gives 0.6 and 0 gives 0.2, so even a spent
// regiment's counter stays faintly visible.
float CounterAlpha(int32_t strength)
{
    return 0.2f + 0.8f * static_cast<float>(strength) / 1000.0f;
}

// The owner goes into the type's name, since GetUnitTypeName takes the country as well. It is null
// for an invalid tag, and a regiment without a type gets an empty type text.
CTooltipText GetCombatSubunitTooltip(const CSubunit& subunit)
{
    CTooltipText tooltip;
    const CCountry* owner = subunit.GetOwnerTag().IsValid() ? subunit.GetOwnerTag().GetCountry() : nullptr;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "NAVY_COMBAT_TOOLTIP");
    text.AddVariable("TYPE", subunit.GetType() != nullptr ? GetUnitTypeName(*subunit.GetType(), owner) : std::string());
    text.AddVariable("STR", subunit.GetStrengthText());
    tooltip.SetHeader(subunit.GetName() + "\n" + text.GetString(GetSettings().GetTextFormat()));
    return tooltip;
}

// --- A ship's row -------------------------------------------------------------------

CShipEntry::CShipEntry(const CSubunit& ship, CGuiManager& gui)
    : CListEntry(gui, nullptr, "ship_unit"), m_ship(ship.GetId()), m_name(ship.GetName())
{
    // Without the template the row exists but has no window, and OwnsElement then answers false
    // for every element.
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The screen's tooltips ask the battle panel for the row's elements.
    window->SetName("navy_option");
    unitpanel::SetText(window, "ship_name", ship.GetName());
    // The ship's type chooses the picture; a ship without a type gets frame 0.
    if (CIcon* icon = window->GetIcon("navy_icon"))
        icon->SetSecondFrame(static_cast<int16_t>(ship.GetType() != nullptr ? ship.GetType()->GetIndex() : 0));
}

// Compares addresses, not names, because all ship rows share the same element names. A missing
// icon or text box gives null, which equals no element.
bool CShipEntry::OwnsElement(const CWidget& element) const
{
    const CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return false;
    return &element == static_cast<const CWidget*>(window->GetIcon("navy_icon")) ||
           &element == static_cast<const CWidget*>(window->GetInstantTextBox("ship_name"));
}

// The ship is looked up by its id at each call, as it may have been sunk since the row was made;
// the tooltip is then empty.
CTooltipText CShipEntry::GetTooltip() const
{
    const CSubunit* ship = m_ship.IsNull() ? nullptr : FindObjectById<CSubunit>(m_ship);
    return ship != nullptr ? GetCombatSubunitTooltip(*ship) : CTooltipText();
}

// --- The panel ----------------------------------------------------------------------

std::string CombatEffectSound(int32_t effect)
{
    // The number is shifted for each group: 3 gives archery_3, 4 gives sword_1, 11 gives sword_8,
    // 12 gives splash_1 and 14 gives splash_3.
    if (effect <= 3)
        return "land_battle_archery_" + std::to_string(effect);
    if (effect <= LAND_EFFECTS)
        return "land_battle_sword_" + std::to_string(effect - 3);
    return "naval_battle_splash_" + std::to_string(effect - LAND_EFFECTS);
}

// The kind of battle is fixed here in m_naval, so the later methods can tell land from sea even
// when the battle itself is gone. Without a battle or a template the window is not filled, but the
// sound still starts.
CCombatView::CCombatView(const std::shared_ptr<CCombat>& combat, IUnitPanelScreen& screen, CGuiManager& gui)
    : m_screen(screen), m_gui(gui), m_combat(combat), m_naval(combat != nullptr && combat->GetKind() == COMBAT_NAVAL)
{
    m_attackerPortrait.onClick = [this] { OnAttackerPortrait(); };
    m_defenderPortrait.onClick = [this] { OnDefenderPortrait(); };
    m_window = gui.CreateWindow("combat");
    if (m_window != nullptr && combat != nullptr) {
        if (!m_naval && combat->GetTerrain() != nullptr)
            for (const char* name : {"combat_terrain1", "combat_terrain2"})
                if (CIcon* terrain = m_window->GetIcon(name))
                    terrain->SetSprite("GFX_combatterrain_" + combat->GetTerrain()->GetName());
        SetUpSide(GetSide(true), true);
        SetUpSide(GetSide(false), false);
        // Every element, the modifiers just added too, has its tooltip from
        // the panel.
        m_window->SetName(TOOLTIP_OWNER);
        // The first Refresh fills the window before it is shown.
        Refresh();
        if (m_naval)
            RefreshShipLists();
        m_window->Show();
        // Refresh runs again after Show, and the parts that depend on the kind of battle are set
        // after it, so that what they hide stays hidden whatever Show does to the window's
        // elements.
        Refresh();
        unitpanel::ShowIf(m_window->GetIcon("combat_bg"), !m_naval);
        unitpanel::ShowIf(m_window->GetIcon("combat_terrain1"), !m_naval);
        unitpanel::ShowIf(m_window->GetIcon("combat_terrain2"), !m_naval);
        unitpanel::ShowIf(m_window->GetWindow("naval"), m_naval);
        unitpanel::ShowIf(m_window->GetIcon("combat_naval_bg"), m_naval);
        unitpanel::SetText(m_window, "label_battlename", combat->GetName());
    }
    // The seed is the time, so the draws differ from machine to machine and must not decide
    // anything in the game itself. Update uses them for the effect sounds.
    m_random.SeedWithTime();
    CSoundManager& sounds = GetSoundManager();
    const int32_t background = sounds.FindSound(BackgroundSound(m_naval), true);
    // A background that is just stopping counts as not playing. This matters when one battle panel
    // follows another: the destructor of the first has asked the same sound to stop.
    if (sounds.IsStopping(background) || !sounds.IsPlaying(background))
        sounds.PlayWithLoop(background, 1);
    for (const bool attacker : {true, false})
        if (CFixedWindow* side = GetSide(attacker))
            if (CIcon* portrait = side->GetIcon(attacker ? "attacker_portrait" : "defender_portrait"))
                portrait->AddListener(attacker ? &m_attackerPortrait : &m_defenderPortrait);
}

CCombatView::~CCombatView()
{
    // Stops whichever background is playing, of either kind, not just the one this panel started.
    CSoundManager& sounds = GetSoundManager();
    for (const bool naval : {true, false}) {
        const int32_t background = sounds.FindSound(BackgroundSound(naval), true);
        if (sounds.IsPlaying(background))
            sounds.Stop(background);
    }
    if (m_window != nullptr && m_gui.Contains(m_window)) {
        // The window goes only at the manager's next pass; the portraits,
        // which still update until then, no longer call this panel.
        for (const bool attacker : {true, false})
            if (CFixedWindow* side = GetSide(attacker))
                if (CIcon* portrait = side->GetIcon(attacker ? "attacker_portrait" : "defender_portrait"))
                    portrait->RemoveListener(attacker ? &m_attackerPortrait : &m_defenderPortrait);
        m_window->Close();
    }
    m_attackerPortrait.Reset();
    m_defenderPortrait.Reset();
}

// Null without the window or the side's part of it; callers must check.
CFixedWindow* CCombatView::GetSide(bool attacker) const
{
    return m_window != nullptr ? m_window->GetWindow(attacker ? "attacker" : "defender") : nullptr;
}

// Runs once per side from the constructor, before the first Refresh, which expects the elements to
// exist. A missing "counter" template ends the method before the modifiers are made.
void CCombatView::SetUpSide(CFixedWindow* side, bool attacker)
{
    if (side == nullptr)
        return;
    if (!m_naval) {
        const CPoint start = unitpanel::PositionOf(m_gui, attacker ? "counter_start" : "counter_start2");
        const CPoint offset = unitpanel::PositionOf(m_gui, attacker ? "counter_offset" : "counter_offset2");
        int32_t x = start.x;
        for (int32_t place = 0; place < COUNTERS; ++place) {
            for (const bool back : {false, true}) {
                CIcon* counter = m_gui.CreateIcon("counter");
                if (counter == nullptr)
                    return;
                counter->Show();
                // Both rows share x, and the back row is moved by offset.y: the back counter at
                // place 2 stands at start.x + 2 * offset.x, start.y + offset.y.
                counter->SetPosition(PackPoint(x, back ? start.y + offset.y : start.y));
                side->AddWindow(CounterName(back, place), counter);
                // A widget added to a window keeps its own name when the
                // window is named: the counter takes the panel's itself.
                counter->SetName(TOOLTIP_OWNER);
            }
            x += offset.x;
        }
    }
    // All modifiers are created here, active or not; RefreshModifiers later shows and places those
    // the side has.
    for (size_t k = 0; k < MODIFIERS.size(); ++k) {
        CFixedWindow* modifier = m_gui.CreateWindow("combat_modifier");
        if (modifier == nullptr)
            return;
        side->AddSubWindow(MODIFIERS[k], modifier);
        if (CIcon* icon = modifier->GetIcon("modifier_icon"))
            icon->SetSecondFrame(MODIFIER_FRAMES[k]);
    }
}

// Returns a reference, so a place out of range is answered with a static null id rather than a
// temporary. The null id also stands for an empty place.
const CId& CCombatView::GetCounterRegiment(bool attacker, bool back, int32_t place) const
{
    static const CId none;
    if (place < 0 || place >= COUNTERS)
        return none;
    return m_counters[attacker ? 0 : 1][back ? 1 : 0][static_cast<size_t>(place)];
}

// Front and back are fetched afresh at each call, so a regiment that moved or fell is followed at
// the next Refresh. A side that is not a land side is treated as having only empty places.
void CCombatView::RefreshCounters(const CCombatSide& side, CFixedWindow& window, bool attacker)
{
    const auto* land = dynamic_cast<const CLandCombatSide*>(&side);
    for (const bool back : {false, true})
        for (int32_t place = 0; place < COUNTERS; ++place) {
            CSubunit* regiment = land == nullptr ? nullptr : back ? land->GetBack(place) : land->GetFront(place);
            // The id is stored before the icon is looked up, and reset for an empty place, so the
            // tooltips do not speak of a regiment that has left it.
            CId& shown = m_counters[attacker ? 0 : 1][back ? 1 : 0][static_cast<size_t>(place)];
            shown = regiment != nullptr ? regiment->GetId() : CId();
            auto* counter = dynamic_cast<CIcon*>(window.FindElement(CounterName(back, place)));
            if (counter == nullptr)
                continue;
            if (regiment == nullptr) {
                // An empty place is white at 0.2, the same alpha as strength 0 but without a
                // country's colour.
                counter->SetColor(CColor(1.0f, 1.0f, 1.0f, 0.2f));
                continue;
            }
            const CUnit* unit = regiment->GetUnit();
            const CCountry* owner =
                unit != nullptr && unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
            const std::array<float, 4> rgba = owner != nullptr ? owner->GetColor().GetRGBA() : CColor().GetRGBA();
            // The colour says whose regiment it is and the alpha how strong it still is. A
            // regiment without a valid owner gets the default colour.
            counter->SetColor(CColor(rgba[0], rgba[1], rgba[2], CounterAlpha(regiment->GetStrength().GetThousandths())));
            // The frames are one ahead of the categories: category 0 shows frame 1.
            counter->SetSecondFrame(static_cast<int16_t>(regiment->GetCategory() + 1));
        }
}

// Hides all modifiers first, then shows the active ones from the start position on. Without the
// hiding, a modifier that has ended would stay on the screen.
void CCombatView::RefreshModifiers(const CCombatSide& side, CFixedWindow& window, const char* name)
{
    for (const char* modifier : MODIFIERS)
        unitpanel::ShowIf(window.GetWindow(modifier), false);
    const CPoint start = unitpanel::PositionOf(m_gui, std::string(name) + "_modifier_start");
    const CPoint offset = unitpanel::PositionOf(m_gui, "modifier_offset");
    int32_t x = start.x;
    for (const auto& [key, value] : side.GetModifiers()) {
        const std::string& modifierName = key;
        // A modifier the panel has no element for is passed over before x moves on, so it leaves
        // no gap: two shown ones stand at start.x and start.x + offset.x, whatever lies between
        // them in the side's list.
        if (std::find_if(MODIFIERS.begin(), MODIFIERS.end(), [&](const char* m) { return modifierName == m; }) ==
            MODIFIERS.end())
            continue;
        CFixedWindow* modifier = window.GetWindow(key);
        if (modifier == nullptr)
            continue;
        unitpanel::SetText(modifier, "modifier_value", std::to_string(value));
        modifier->SetPosition(CPoint(x, start.y));
        modifier->Show();
        x += offset.x;
    }
}

// Rebuilds both lists from nothing and remembers the numbers of ships they were built for. If a
// list is missing the numbers stay 0, so Update tries again as long as a side has ships.
void CCombatView::RefreshShipLists()
{
    m_attackerShips = 0;
    m_defenderShips = 0;
    const CCombat* combat = GetCombat();
    const std::vector<CListBox*> lists = ShipLists(m_window);
    if (lists.size() != 2)
        return;
    // The rows are destroyed before the battle is checked, so a battle that is gone leaves empty
    // lists rather than old ships.
    for (CListBox* list : lists)
        list->DestroyAllRows();
    if (combat == nullptr)
        return;
    for (const bool attacker : {true, false}) {
        const CCombatSide& side = attacker ? combat->GetAttacker() : combat->GetDefender();
        CListBox* list = lists[attacker ? 0 : 1];
        int32_t& count = attacker ? m_attackerShips : m_defenderShips;
        for (const CUnit* unit : side.GetUnits()) {
            if (unit == nullptr)
                continue;
            count += unit->GetSubunitCount();
            // The rows are added without a layout of their own; Layout runs once per list after
            // the last one.
            for (const auto& ship : unit->GetSubunits())
                list->AddRow(new CShipEntry(*ship, m_gui), false);
        }
        list->Layout();
    }
}

// An invalid commander is treated as none, so callers have just null to test for.
const CCharacter* CCombatView::GetLeader(bool attacker) const
{
    const CCombat* combat = GetCombat();
    if (combat == nullptr)
        return nullptr;
    const CCharacter* leader = (attacker ? combat->GetAttacker() : combat->GetDefender()).GetHighestCommander();
    return leader != nullptr && leader->IsValid() ? leader : nullptr;
}

// A click on the portrait of a side without a commander does nothing.
void CCombatView::ShowLeader(bool attacker) const
{
    if (const CCharacter* leader = GetLeader(attacker))
        m_screen.ShowUnitCharacter(*leader);
}

void CCombatView::OnAttackerPortrait()
{
    ShowLeader(true);
}

void CCombatView::OnDefenderPortrait()
{
    ShowLeader(false);
}

// Chooses by the element's type name first and then checks which side holds it, because both sides
// are built with the same names. An element of another window fails the second check and gets an
// empty tooltip.
CTooltipText CCombatView::GetTooltip(const CWidget& element) const
{
    const CCombat* combat = GetCombat();
    CFixedWindow* attacker = GetSide(true);
    CFixedWindow* defender = GetSide(false);
    if (combat == nullptr || attacker == nullptr || defender == nullptr)
        return {};
    const std::string& name = element.GetTypeName();
    const auto leaderText = [this](bool ofAttacker) {
        const CCharacter* leader = GetLeader(ofAttacker);
        return leader != nullptr ? leader->GetInfoText() : CTooltipText();
    };
    const bool leaderElement = name == "leader_icon" || name == "leader_name";
    if (leaderElement && attacker->HoldsElement(&element) && GetLeader(true) != nullptr)
        return leaderText(true);
    if (name == "icon_noretreat" && m_window->HoldsElement(&element)) {
        CTooltipText tooltip;
        tooltip.SetHeader(unitpanel::Text("MAY_NOT_RETREAT"));
        return tooltip;
    }
    if (leaderElement && defender->HoldsElement(&element))
        return leaderText(false);
    // Ship rows are asked one by one, as their names are alike; the row that owns the element
    // answers.
    if (name == "navy_icon" || name == "ship_name") {
        for (const CListBox* list : ShipLists(m_window))
            for (const CListEntry* row : list->GetRows())
                if (const auto* ship = dynamic_cast<const CShipEntry*>(row); ship != nullptr && ship->OwnsElement(element))
                    return ship->GetTooltip();
        return {};
    }
    if (name == "attacker_portrait" && attacker->HoldsElement(&element))
        return leaderText(true);
    if (name == "defender_portrait" && defender->HoldsElement(&element))
        return leaderText(false);
    if (name.starts_with("unit_type_") && (attacker->HoldsElement(&element) || defender->HoldsElement(&element))) {
        // The number follows the 10 characters of "unit_type_" and counts from 1: "unit_type_3"
        // gives category 2. atoi stops at the first other character, so "unit_type_3_value" gives
        // 2 as well.
        const int32_t category = std::atoi(name.c_str() + 10) - 1;
        CTooltipText tooltip;
        std::string header = GetSubunitCategoryName(category) + "\n";
        // The description is that of the player's own country's type for this category, whichever
        // side the icon is on. Without a valid country the category's name stands alone.
        const CCountryTag player = m_screen.GetUnitIdler().GetPlayerTag();
        if (const CCountry* country = player.IsValid() ? player.GetCountry() : nullptr)
            if (const CSubunitType* type = country->GetSubunitType(category))
                header += type->GetTooltip();
        tooltip.SetHeader(header);
        return tooltip;
    }
    if (name == "modifier_icon") {
        for (const bool ofAttacker : {true, false}) {
            CFixedWindow* side = ofAttacker ? attacker : defender;
            const auto& active = (ofAttacker ? combat->GetAttacker() : combat->GetDefender()).GetModifiers();
            for (size_t k = 0; k < MODIFIERS.size(); ++k) {
                const CFixedWindow* modifier = side->GetWindow(MODIFIERS[k]);
                if (modifier == nullptr || !modifier->HoldsElement(&element))
                    continue;
                // The windows of inactive modifiers still exist, only hidden, so the side's active
                // list decides whether there is a text.
                if (std::any_of(active.begin(), active.end(), [&](const auto& entry) { return entry.first == MODIFIERS[k]; })) {
                    CTooltipText tooltip;
                    tooltip.SetHeader(unitpanel::Text(MODIFIER_TEXTS[k]));
                    return tooltip;
                }
            }
        }
        return {};
    }
    // A commander's figure says what it is, on either side.
    if (const char* figure = unitpanel::LeaderStatKey(name);
        figure != nullptr && (attacker->HoldsElement(&element) || defender->HoldsElement(&element))) {
        CTooltipText tooltip;
        tooltip.SetHeader(unitpanel::Text(figure));
        return tooltip;
    }
    // All counters have the same type name, so the place is found by comparing addresses, and the
    // place then leads to the regiment recorded by RefreshCounters.
    if (name == "counter")
        for (const bool ofAttacker : {true, false})
            for (const bool back : {false, true})
                for (int32_t place = 0; place < COUNTERS; ++place)
                    if ((ofAttacker ? attacker : defender)->FindElement(CounterName(back, place)) == &element) {
                        const CId& id = GetCounterRegiment(ofAttacker, back, place);
                        const CSubunit* regiment = id.IsNull() ? nullptr : FindObjectById<CSubunit>(id);
                        return regiment != nullptr ? GetCombatSubunitTooltip(*regiment) : CTooltipText();
                    }
    return {};
}

// One scale for both sides, so that their bars can be compared: the highest morale level among all
// countries taking part, but at least 1.0. Levels of 2.5 and 3.1 give 3.1.
float CCombatView::GetMoraleScale() const
{
    const CCombat* combat = GetCombat();
    int32_t scale = 1000;
    if (combat == nullptr)
        return 1.0f;
    for (const CCombatSide* side : {&combat->GetAttacker(), &combat->GetDefender()})
        for (const CCountryTag& tag : side->GetCountries())
            if (const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr) {
                const int32_t level =
                    (m_naval ? country->GetNavalMorale() : country->GetLandMorale()).GetThousandths();
                scale = std::max(scale, level);
            }
    return static_cast<float>(scale) / 1000.0f;
}

// The shield shows the commander's employer or, without a commander, the first country of the
// side. With neither, the tag stays at its default and the name and portrait are left as they
// were.
void CCombatView::RefreshSide(const CCombat& combat, const CCombatSide& side, const char* name)
{
    CFixedWindow* window = m_window != nullptr ? m_window->GetWindow(name) : nullptr;
    if (window == nullptr)
        return;
    CCountryTag tag;
    const CCharacter* leader = side.GetHighestCommander();
    CIcon* portrait = window->GetIcon(std::string(name) + "_portrait");
    if (leader != nullptr && leader->IsValid()) {
        tag = leader->GetEmployerTag();
        unitpanel::SetText(window, "leader_name", leader->GetShortName(24));
        SetCharacterPortrait(portrait, leader);
    } else if (!side.GetCountries().empty()) {
        tag = side.GetCountries().front();
        unitpanel::SetText(window, "leader_name", unitpanel::Text("NO_COMMANDER"));
        SetCharacterPortrait(portrait, &CCharacter::GetNullCharacter());
    }
    if (CIcon* shield = window->GetIcon("shield"))
        shield->SetIndex(tag.GetIndex());
    unitpanel::ShowLeaderStats(window, leader);
    unitpanel::SetText(window, "morale_label", unitpanel::Text("MORALE"));
    float scale = GetMoraleScale();
    const float morale = static_cast<float>(side.GetAverageMorale().GetThousandths()) / 1000.0f;
    // An average above the common scale raises the scale for this side alone, which holds the bar
    // at 100.
    if (morale > scale)
        scale = morale;
    // The frame is the percentage, rounded by the added 0.5: a morale of 2.0 on a scale of 3.0 is
    // 66.7 and gives frame 67.
    if (CIcon* bar = window->GetIcon("morale"))
        bar->SetSecondFrame(static_cast<int16_t>(morale * 100.0f / scale + 0.5f));
    // Categories 0 to 5 belong to the elements "unit_type_1" to "unit_type_6". In a naval battle
    // the loop just hides them.
    for (int32_t category = 0; category < LAND_CATEGORIES; ++category) {
        const std::string icon = "unit_type_" + std::to_string(category + 1);
        const std::string value = icon + "_value";
        unitpanel::ShowIf(window->GetIcon(icon), !m_naval);
        unitpanel::ShowIf(window->FindElement(value), !m_naval);
        if (m_naval)
            continue;
        if (CIcon* type = window->GetIcon(icon))
            type->SetSecondFrame(static_cast<int16_t>(category + 1));
        // The strength is summed in thousandths and turned into a fixed-point number for the text.
        const int64_t strength = unitpanel::CategoryStrength(side, category);
        unitpanel::SetText(window, value.c_str(),
                           FormatAmount(CFixedPoint::FromThousandths(static_cast<int32_t>(strength))));
    }
    if (m_naval) {
        int32_t ships = 0;
        // Counts one category of ship, whereas CountSubunits takes them all, so this figure can be
        // lower than the number of rows.
        for (const CUnit* unit : side.GetUnits())
            if (unit != nullptr)
                ships += unit->CountSubunitsOfCategory(SUBUNIT_TRIREME);
        unitpanel::SetText(m_window->GetWindow("naval"), ("value_" + std::string(name)).c_str(), std::to_string(ships));
    } else {
        // The side is recognised by its address, so RefreshSide must be given the battle's own
        // object; a copy would be taken for the defender.
        RefreshCounters(side, *window, &side == &combat.GetAttacker());
    }
    RefreshModifiers(side, *window, name);
}

// Reads everything anew from the battle and keeps no state of its own apart from the counters'
// ids, so it can be called at any time and any number of times.
void CCombatView::Refresh()
{
    const CCombat* combat = GetCombat();
    if (combat == nullptr || m_window == nullptr)
        return;
    unitpanel::ShowIf(m_window->GetIcon("icon_noretreat"), !combat->CanRetreat(m_screen.GetUnitIdler().GetPlayerTag()));
    RefreshSide(*combat, combat->GetAttacker(), "attacker");
    RefreshSide(*combat, combat->GetDefender(), "defender");
}

// The battle may have gone or ended since the last call, so this is tested before anything is read
// from it.
void CCombatView::Update()
{
    const CCombat* combat = GetCombat();
    if (combat == nullptr || combat->IsFinished()) {
        m_close = true;
    } else {
        Refresh();
        const int32_t attackers = CountSubunits(combat->GetAttacker());
        const int32_t defenders = CountSubunits(combat->GetDefender());
        // A rebuild throws all rows away, so it is done when a side's number has changed and not
        // at each call.
        if (m_naval && (attackers != m_attackerShips || defenders != m_defenderShips))
            RefreshShipLists();
        // A side without regiments or ships closes the panel even if the battle does not yet count
        // as finished.
        if (attackers == 0 || defenders == 0)
            m_close = true;
        CSoundManager& sounds = GetSoundManager();
        // One effect at a time: while the last one plays nothing is drawn, and after that each
        // call has a chance of 1 in 20.
        if (!sounds.IsPlaying(m_effectSound) && unitpanel::Draw(m_random) % 20 == 0) {
            // The remainder starts at 0 and CombatEffectSound counts from 1: on land 0 to 10
            // becomes 1 to 11.
            const int32_t effect = unitpanel::Draw(m_random) % (m_naval ? NAVAL_EFFECTS : LAND_EFFECTS) + 1;
            m_effectSound = sounds.FindSound(CombatEffectSound(effect), false);
            // A negative index means the sound was not found; this effect is then skipped and a
            // later call draws again.
            if (m_effectSound >= 0)
                sounds.PlayOnce(m_effectSound);
        }
    }
    // Until the screen deletes the panel.
    if (m_close)
        m_screen.DeselectAll();
}
