// The in-game screen's tooltip of an element: the window that owns it
// answers, or a builder explains the value it shows (tooltipbuilders.h), or
// the screen element's own text; then the anchor at the element.
//
// An element is known by its type name and by its tooltip source name (the
// widget's name, which a window passes on to its children and where several
// windows store the id of what the element shows). The tests run in a fixed
// order and the first that matches decides, even when its answer is empty.
#include "game/interface/ingame/ingameidler.h"
#include "game/interface/ingame/siegeview.h"
#include "game/interface/ingame/singleunitview.h"
#include "game/interface/tooltipbuilders.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"

#include "engine/gui/popupdialog.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/quadbutton.h"
#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/ledger.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/tradegoods.h"
#include "game/events/event.h"
#include "game/interface/ingame/eventwindow.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/interface/diplomacy/peaceview.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/ingame/combatview.h"
#include "game/interface/ingame/gamesettingsmenu.h"
#include "game/interface/ledger/ledgerwindow.h"
#include "game/interface/messages/alertmanager.h"
#include "game/interface/outliner/outliner.h"
#include "game/interface/panels/buildview.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/panels/provinceview.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"

#include <array>
#include <string_view>

namespace
{
// A text shorter than the prefix is simply unequal. Position 0 is valid even for an empty text, so
// compare cannot throw.
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whole names are compared, case included; no prefix or part of a name matches.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// Takes text keys, not finished texts. Without a body key the body stays as a new tooltip has it.
CTooltipText Header(const char* key, const char* body = nullptr)
{
    CTooltipText tooltip;
    tooltip.SetHeader(tooltips::Text(key));
    if (body != nullptr)
        tooltip.SetBody(tooltips::Text(body));
    return tooltip;
}

// The parts of a source name split at the separator.
std::vector<std::string> Split(const std::string& text, char separator)
{
    // The result has at least one part, since an empty text gives one empty part. "4_17" gives "4"
    // and "17", and "4_" gives "4" and an empty part, so callers check the count before they read
    // the second part.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        // Goes on behind the separator; two in a row therefore leave an empty part between them
        // and later parts keep their places.
        start = at + 1;
    }
}

// The object of the id of the two numbers, only when it is of the kind.
template <typename T>
T* FindOfKind(const std::string& type, const std::string& number)
{
    // The ranges are tested on the signed numbers, before the casts. Without the test a type of
    // 70000 would wrap to 4464 in 16 bits and could find an object of quite another kind.
    const int32_t kind = StringToInt(type);
    const int32_t value = StringToInt(number);
    if (kind < 0 || kind >= 0xFFFE || value < 0)
        return nullptr;
    // The cast gives null both when no object has the id and when the object is of another class,
    // so callers need only one test.
    return dynamic_cast<T*>(FindObjectById(CId(static_cast<uint16_t>(kind), static_cast<uint32_t>(value))));
}

// A character by the number of its id; null for none or one no longer valid.
const CCharacter* FindCharacter(const std::string& number)
{
    // Here the name holds only the number; the kind is always the characters' own, unlike in
    // FindOfKind, which reads it from the name.
    const int32_t value = StringToInt(number);
    if (value < 0)
        return nullptr;
    const auto* character =
        dynamic_cast<const CCharacter*>(FindObjectById(CId(CCharacter::ID_TYPE, static_cast<uint32_t>(value))));
    // An object may still be found after it stopped being valid, so the lookup alone is not
    // enough.
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// The regiment of a row's source name "type_number".
const CSubunit* FindRegiment(const std::string& name)
{
    // Further parts are ignored: "4_17_x" finds the same regiment as "4_17". A caller that wants
    // exactly two parts has to count them itself.
    const std::vector<std::string> parts = Split(name, '_');
    return parts.size() >= 2 ? FindOfKind<CSubunit>(parts[0], parts[1]) : nullptr;
}
} // namespace

// Runs one long else-if chain over the element's type name T and source name S. Several conditions
// already ask a window for its tooltip, and a non-empty answer claims the element; the branch then
// asks again for the result. Moving a branch changes the answer for elements that match more than
// one: a "character_portrait" named "province_view" goes to the province panel before the portrait
// test is reached. A new branch therefore needs its place chosen against those above and below it.
CTooltipText CInGameIdler::GetTooltip(CWidget& element)
{
    const std::string& T = element.GetTypeName();
    const std::string& S = element.GetName();
    CTooltipText tooltip;
    // Stays true unless a branch has settled the tooltip's place itself; then the common anchor at
    // the end would overwrite that place.
    bool anchored = true;
    // May be null, so each branch that explains one of the player's values tests it and otherwise
    // leaves the tooltip empty.
    const CCountry* player = GetPlayerCountry();
    CSiegeView* siege = GetUnitPanel().GetSiegeView();
    // Set only while the siege view's window is shown. The branches below use it both as the siege
    // to explain and as the test for whether a siege is on the screen.
    const CSiegeCombat* siegeCombat = siege != nullptr && siege->GetWindow() != nullptr && siege->GetWindow()->IsShown() ? siege->GetSiege() : nullptr;
    // The domestic views own whatever they have a tooltip for. It is a lambda so that the question
    // is asked only when the chain gets that far.
    const auto domesticOwns = [&] { return !GetDomesticViewTooltip(element).IsEmpty(); };
    // Finds the unit whose entry in the unit panel holds the element; entries without a window are
    // passed over, and null means that the element lies in none of them.
    const auto unitOf = [&]() -> const CUnit* {
        for (const auto& view : GetUnitPanel().GetEntries())
            if (view->GetWindow() != nullptr && view->GetWindow()->HoldsElement(&element))
                return view->GetUnit();
        return nullptr;
    };
    // The open dialogs are asked in their order, and the first that has something to say about the
    // element answers.
    const auto offers = [&] {
        for (const CDialogInterface* popup : GetTrackedPopups())
            if (const auto* dialog = dynamic_cast<const CPopupDialog*>(popup))
                if (CTooltipText answer = dialog->GetTooltip(&element); !answer.IsEmpty())
                    return answer;
        return CTooltipText();
    };

    if (S == "message_setting_item" || !BuildMessageSettingTooltip(element).IsEmpty()) {
        tooltip = BuildMessageSettingTooltip(element);
    } else if (S == "diplo_message" || (m_diploMessages != nullptr && m_diploMessages->OwnsElement(element))) {
        // The name alone can lead here without a handler. The tooltip then stays empty, and the
        // later tests are not tried.
        if (m_diploMessages != nullptr)
            tooltip = m_diploMessages->GetTooltip(element);
    } else if (S == "diplo_offer_dialog") {
        // Only the name "diplo_offer_dialog" leads to the dialogs; which of them is meant is found
        // by asking each one.
        tooltip = offers();
    } else if (S == "outliner" || (m_outliner != nullptr && m_outliner->OwnsElement(element))) {
        // Same pattern as for the messages: the name claims the element even when there is no
        // outliner to answer.
        if (m_outliner != nullptr)
            tooltip = m_outliner->GetTooltip(element);
    } else if (T == "icon_stability") {
        if (player != nullptr)
            tooltip = tooltips::StabilityValue(*player);
    } else if (T == "closebutton" || T == "remove_unit_from_selection_button") {
        tooltip = Header("CLOSE");
    } else if (S == "navy_option" || S == "combat_view") {
        // Without a combat view the result is empty; the two names are not tried on other windows.
        if (const CCombatView* combat = GetUnitPanel().GetCombatView())
            tooltip = combat->GetTooltip(element);
    } else if (T == "shield" && S == "chatplayer") {
        tooltip = BuildChatShieldTooltip(element);
        // The shield keeps whatever place its builder gave the tooltip.
        anchored = false;
    } else if (IsOneOf(S, {"court_view", "country_overview", "idea_slots", "military_view", "government_view",
                           "character_view", "economy_view", "dynastic_view_tree", "dynastic_view_info",
                           "dynastic_actions", "character_history", "overview_temp_mod_box"}) ||
               T == "idea_group" || (S != "character_select" && S != "character_select_province" &&
                                     S != "commander_selection" && domesticOwns())) {
        // The three selection names are kept out of the ownership test because lists under them
        // are shared between windows. They have branches of their own further down, where a second
        // window can be asked.
        tooltip = GetDomesticViewTooltip(element);
    } else if (S == "character_select") {
        tooltip = GetDomesticViewTooltip(element);
        // Only the header decides: an answer with a body but no header is replaced by the province
        // panel's.
        if (tooltip.GetHeader().empty())
            tooltip = GetProvincePanelTooltip(element);
    } else if (S == "alert_scope" || (m_alertManager != nullptr && m_alertManager->OwnsElement(element))) {
        if (m_alertManager != nullptr)
            tooltip = m_alertManager->GetTooltip(element);
    } else if (T == "icon_manpower") {
        if (player != nullptr)
            tooltip = tooltips::ManpowerValue(*player);
    } else if (T == "icon_gold") {
        if (player != nullptr)
            tooltip = tooltips::TreasuryValue(*player);
    } else if (T == "overview_religion_icon") {
        if (player != nullptr)
            tooltip = tooltips::StateReligion(*player);
    } else if (T == "domestic_military_morale_value" || T == "domestic_military_morale_value_naval") {
        // Both types share the builder; the flag is true for the naval figure only.
        if (player != nullptr)
            tooltip = tooltips::MoraleValue(*player, T == "domestic_military_morale_value_naval");
    } else if (IsOneOf(T, {"domesticpanel_slider_progress", "actual_slider", "ds_TrackButton", "ds_SliderButton",
                           "ds_downButton", "ds_upButton"})) {
        // Sliders explain themselves by their values.
    } else if (S == "province_view") {
        tooltip = GetProvincePanelTooltip(element);
    } else if (S == "character_select_province") {
        // A choice waiting in the ledger goes before the province panel, since both use this
        // source name for their lists.
        const CCharacterSelectionView* choice = m_ledger != nullptr ? m_ledger->GetPendingChoice() : nullptr;
        tooltip = choice != nullptr ? choice->GetTooltip(element) : GetProvincePanelTooltip(element);
    } else if (IsOneOf(S, {"build_army_view", "build_army_queue_box", "build_army_box", "build_navy_view",
                           "build_navy_queue_box", "build_navy_box", "build_buildings_view", "build_buildings_box",
                           "build_unit_box"}) ||
               !GetBuildPanelTooltip(element).IsEmpty()) {
        // The listed names claim the element even if the build panels have no text for it; any
        // other name gets here only with a non-empty answer.
        tooltip = GetBuildPanelTooltip(element);
    } else if (T == "character_portrait") {
        // In a siege the source name is a character's number. If that finds nobody the tooltip
        // stays empty: the unit panel is asked only when no siege is shown.
        if (siegeCombat != nullptr) {
            if (const CCharacter* character = FindCharacter(S))
                tooltip = character->GetInfoText();
        } else if (const CUnit* unit = unitOf(); unit != nullptr && unit->HasCommander()) {
            // The commander is read only after HasCommander, which keeps a unit without one from
            // being followed to nothing.
            tooltip = unit->GetCommander()->GetInfoText();
        }
    } else if (T == "unitstrength") {
        if (const CUnit* unit = unitOf())
            tooltip = tooltips::UnitStrength(*unit);
    } else if (T == "unitattrition") {
        // A unit that is no army is taken for a navy, and the two explain different things: supply
        // on land, attrition at sea.
        if (const CUnit* unit = unitOf())
            tooltip.SetHeader(unit->IsArmy() ? unit->AsArmy()->GetSupplyText() : unit->AsNavy()->GetAttritionText());
    } else if (T == "attacker_attrition_icon" || T == "attacker_attrition_value") {
        // The ids of the besiegers may name units that are not found, and those are skipped. The
        // first unit found speaks for the whole siege, hence the break.
        if (siegeCombat != nullptr)
            for (const CId& id : siegeCombat->GetBesiegingUnits())
                if (const CUnit* unit = FindObjectById<CUnit>(id)) {
                    tooltip.SetHeader(unit->IsArmy() ? unit->AsArmy()->GetSupplyText()
                                                     : unit->AsNavy()->GetAttritionText());
                    break;
                }
    } else if (T == "unit_morale") {
        // Needs the unit as well as the player's country, since the builder takes both.
        if (const CUnit* unit = unitOf(); unit != nullptr && player != nullptr)
            tooltip = tooltips::UnitMorale(*unit, *player);
    } else if (S == "commander_selection") {
        // The unit panel is asked first and the domestic views only if it has nothing at all,
        // header or body.
        tooltip = GetUnitPanel().GetTooltip(element);
        if (tooltip.IsEmpty())
            tooltip = GetDomesticViewTooltip(element);
    } else if (T == "domestictext_reputation" || T == "label_reputation") {
        // The figure and its label share one builder; the flag tells it which of the two the mouse
        // is over.
        if (player != nullptr)
            tooltip = tooltips::Reputation(*player, T == "domestictext_reputation");
    } else if (T == "domestictext_culture") {
        if (player != nullptr)
            tooltip = tooltips::PrimaryCulture(*player);
    } else if (const char* figure = unitpanel::LeaderStatKey(T)) {
        // The condition has already looked up the key: the type is a leader's figure exactly when
        // the key is not null, so the chain goes on for every other type.
        tooltip = Header(figure);
    } else if (T == "counter") {
        // A counter's name is split at dots, and its first part is not read: "x.4.17" finds the
        // regiment of type 4 and number 17. Fewer than three parts leave the tooltip empty.
        const std::vector<std::string> parts = Split(S, '.');
        if (parts.size() >= 3)
            if (const CSubunit* regiment = FindOfKind<CSubunit>(parts[1], parts[2]))
                tooltip.SetHeader(regiment->GetTooltip());
    } else if (StartsWith(T, "EventOptionButton")) {
        tooltip = GetEventOptionTooltip(S);
        // An option's tooltip goes beside its event window, so that it does not cover the other
        // options. If no event window lists the button, the usual anchor applies.
        anchored = !PlaceBesideEventWindow(tooltip, element);
    } else if (T == "disbandbutton") {
        tooltip = Header("DISBAND_UNIT", "DISBAND_UNIT_DRO");
    } else if (IsOneOf(T, {"newunitbutton", "leader_button", "unitleader", "unit_leader_portrait"})) {
        for (const auto& view : GetUnitPanel().GetEntries())
            if (view->GetWindow() != nullptr && view->GetWindow()->HoldsElement(&element)) {
                // The entry's view answers here rather than its unit, because the text depends on
                // which of its buttons is meant.
                tooltip = view->GetTooltip(element);
                break;
            }
    } else if (IsOneOf(T, {"consolidate_button", "attach_to_region_button", "detach_from_region_button"})) {
        // These buttons are answered only while there is a view of a single unit.
        if (const CSingleUnitView* single = GetUnitPanel().GetSingleUnitView())
            tooltip = single->GetTooltip(element);
    } else if (T == "mergebutton") {
        tooltip = Header("MERGE_UNITS", "MERGE_UNITS_DRO");
    } else if (T == "reinforcebutton") {
        tooltip = Header("REINFORCE_UNITS", "REINFORCE_UNITS_DRO");
    } else if (T == "reorganizebutton") {
        // With three or more selected, the header says that reorganising is not possible; the body
        // stays the same.
        tooltip = Header(GetSelectionCount() < 3 ? "REORGANISE_UNITS" : "NO_REORGANISE_UNITS", "REORGANISE_UNITS_DRO");
    } else if (T == "transferbutton") {
        tooltip = Header("TRANSFER_SUB", "TRANSFER_SUB_DRO");
    } else if (IsOneOf(T, {"dice", "shock", "fire", "terrain", "crossing"})) {
        static constexpr std::array<std::array<const char*, 2>, 5> KEYS = {{{"dice", "COMBAT_DICE"},
                                                                            {"shock", "COMBAT_SHOCK"},
                                                                            {"fire", "COMBAT_FIRE"},
                                                                            {"terrain", "COMBAT_TERRAIN"},
                                                                            {"crossing", "COMBAT_CROSSING"}}};
        // The condition lets through just the five types of the table, so one row matches. A type
        // added to the condition without a row here would get an empty tooltip and be kept from
        // all later tests.
        for (const auto& [type, key] : KEYS)
            if (T == type)
                tooltip = Header(key);
    } else if (T == "modifier_icon") {
        // The builder fills the tooltip and returns true if the name is a triggered modifier. Only
        // then are the player's timed modifiers left out.
        if (!tooltips::TriggeredModifierTooltip(S, tooltip) && player != nullptr)
            tooltip = tooltips::TimedModifierTooltip(player->GetTimedModifiers(), S);
    } else if (T == "province_modifier") {
        // The panel may be absent or show no province; both end in an empty tooltip.
        const CProvinceView* panel = GetProvincePanel();
        if (const CProvince* province = panel != nullptr ? panel->GetProvince() : nullptr)
            tooltip = tooltips::TimedModifierTooltip(province->GetTimedModifiers(), S);
    } else if (StartsWith(T, "mapmode_") && T.size() == 9 && T[8] >= '1' && T[8] <= '7') {
        // The prefix has 8 characters, so T[8] is the digit: "mapmode_3" gives index 2,
        // MAPMODE_REL. The tests for length 9 and for '1' to '7' keep the index within the seven
        // keys, so another mode needs both the range and the table extended.
        static constexpr std::array<const char*, 7> KEYS = {"MAPMODE_TER", "MAPMODE_POL", "MAPMODE_REL", "MAPMODE_EMP",
                                                            "MAPMODE_TRA", "MAPMODE_DIP", "MAPMODE_REG"};
        tooltip = Header(KEYS[static_cast<size_t>(T[8] - '1')]);
    } else if (T == "zoom_in" || T == "zoom_out") {
        tooltip = Header(T == "zoom_in" ? "ZOOM_IN" : "ZOOM_OUT");
    } else if (T == "has_breach" && siegeCombat != nullptr) {
        // Without a shown siege the condition fails, and this type goes on to the later tests
        // instead of ending here empty. The next two branches work the same way.
        tooltip = Header("CRBBREACH");
    } else if (T == "siege_town" && siegeCombat != nullptr) {
        tooltip = tooltips::SiegeProgress(siegeCombat->GetResult());
    } else if (StartsWith(T, "unit_type_") && siegeCombat != nullptr) {
        // The whole type name is handed on, and the builder finds the kind of unit in it.
        tooltip = tooltips::AssaultStrength(T);
    } else if (tooltips::LedgerHeading(S, tooltip)) {
        // The heading's texts are in.
    } else if (IsLedgerElement(T, S)) {
        // Reached only if the source name is not one of the ledger's headings, which are tried
        // just before and fill the tooltip as they are tested.
        tooltip = GetLedgerElementTooltip(element);
    } else if (T == "icon_type") {
        // The row's name gives the regiment as "type_number"; a name that finds none leaves the
        // tooltip empty.
        if (const CSubunit* regiment = FindRegiment(S))
            tooltip = tooltips::RegimentType(*regiment);
    } else if (T == "icon_loyalty" || T == "icon_loyal") {
        if (const CSubunit* regiment = FindRegiment(S))
            tooltip = tooltips::PersonalLoyalty(*regiment);
    } else if (IsOneOf(T, {"subunit_entry", "band_regiment", "band_mercenary_regiment", "subunit_type"})) {
        // Exactly "type_number".
        if (Split(S, '_').size() == 2)
            if (const CSubunit* regiment = FindRegiment(S))
                tooltip = tooltips::RegimentMaintenance(*regiment);
    } else if (m_peaceView != nullptr && m_peaceView->IsShown()) {
        // While the peace view is shown, it takes every element that reached this point, even
        // those it has no text for. The buttons, portraits, buildings and screen elements below
        // are then not asked, so a tooltip that must work beside the peace view belongs above this
        // branch.
        tooltip = m_peaceView->GetTooltip(element);
    } else if (IsOneOf(T, {"button_home", "button_goto", "ledger_button", "menu_button"})) {
        static constexpr std::array<std::array<const char*, 2>, 4> KEYS = {{{"button_home", "M_HOME_BUTTON"},
                                                                            {"button_goto", "M_GOTO_BUTTON"},
                                                                            {"ledger_button", "M_LEDGER_BUTTON"},
                                                                            {"menu_button", "M_MENU_BUTTON"}}};
        // The table repeats the four types of the condition, so the two have to be changed
        // together.
        for (const auto& [type, key] : KEYS)
            if (T == type)
                tooltip = Header(key);
    } else if (StartsWith(S, "EVENTPORTRAIT_")) {
        // "EVENTPORTRAIT_42" splits into the prefix and "42", the number of the character.
        const std::vector<std::string> parts = Split(S, '_');
        if (const CCharacter* character = parts.size() >= 2 ? FindCharacter(parts[1]) : nullptr)
            tooltip = character->GetInfoText();
    } else if (tooltips::BuildingTooltip(S, tooltip)) {
        // The building's texts are in.
    } else {
        // The last resort for everything not matched above. Only texts from here are trimmed; the
        // other branches deliver theirs as built.
        tooltip = GetElementTooltip(element);
        tooltip.SetHeader(TrimTooltip(tooltip.GetHeader()));
        tooltip.SetBody(TrimTooltip(tooltip.GetBody()));
    }
    // Runs for empty tooltips as well, because the chain does not return early.
    if (anchored)
        AnchorTooltip(tooltip, element);
    return tooltip;
}

// The name of an option is "event_option": "12_1" asks for option 1 of event 12. The text is built
// with the scope kept in m_openEvents, because the effects depend on whom the event was fired for.
// An event that exists but is not open gives an empty tooltip.
CTooltipText CInGameIdler::GetEventOptionTooltip(const std::string& sourceName)
{
    CTooltipText tooltip;
    const std::vector<std::string> parts = Split(sourceName, '_');
    if (parts.size() < 2)
        return tooltip;
    const CEvent* event = FindEvent(StringToInt(parts[0]));
    if (event == nullptr)
        return tooltip;
    // Taken by reference and not const, since the random state of the stored scope is set back
    // before each description.
    for (SOpenEvent& open : m_openEvents)
        if (open.event == event) {
            // The same draws every time: random effects describe one outcome.
            open.scope.ResetRandom();
            tooltip.SetHeader(event->GetOptionDescription(open.scope, StringToInt(parts[1])));
            // The first open entry of the event decides, so an event open twice is described with
            // the scope of the earlier entry.
            break;
        }
    return tooltip;
}

// Returns false and leaves the tooltip untouched if no open event window lists the button; the
// caller then anchors it in the usual way.
bool CInGameIdler::PlaceBesideEventWindow(CTooltipText& tooltip, const CWidget& option) const
{
    constexpr int32_t GAP = 4;
    for (const auto& popup : GetPopups()) {
        // Other kinds of popups and event windows without a frame are passed over.
        const auto* window = dynamic_cast<const CEventWindow*>(popup.get());
        const CFixedWindow* frame = window != nullptr ? window->GetWindow() : nullptr;
        if (frame == nullptr)
            continue;
        // The button is recognised by its address, not by its name, so two windows with options of
        // the same name are kept apart.
        const std::vector<CButton*>& options = window->GetButtons();
        if (std::find(options.begin(), options.end(), &option) == options.end())
            continue;
        // Right of the window, or left of it where the screen ends first;
        // top level with the option, and above its bottom where the screen
        // ends below. The window's frame is its background (a window
        // without one stands at its own place on the screen): an option's
        // offset tells where the window stands only for an option that is
        // the window's own child.
        const CQuadButton* background = frame->GetBackground();
        const int32_t left = background != nullptr ? background->GetScreenPosition().x : frame->GetPosition().x;
        const int32_t right = left + frame->GetSize().x;
        // Both sides are handed over, so that the choice can be made once the tooltip's width is
        // known. With a window from 200 to 600, the place on the right is 604 and the one on the
        // left is 196.
        tooltip.SetFirstValue(static_cast<int16_t>(right + GAP));
        tooltip.SetSecondValue(static_cast<int16_t>(option.GetScreenPosition().y));
        tooltip.SetFlag(true);
        tooltip.SetLeftAlternative(static_cast<int16_t>(left - GAP));
        return true;
    }
    return false;
}

// Has to list the same names that GetLedgerElementTooltip answers. A type only listed here would
// end in an empty tooltip, and one only answered there would not be reached. Names are compared
// letter by letter, "ledger_national_stastistics" included, so a spelling is changed in both
// places or in neither.
bool CInGameIdler::IsLedgerElement(const std::string& typeName, const std::string& sourceName)
{
    return IsOneOf(typeName, {"ledger_trade_goods", "ledger_trade_goods_not_done", "ledger_national_stastistics",
                              "ledger_national_comparison", "ledger_economics", "ledger_gov_portrait", "ledger_portrait",
                              "TableItemText", "ledger_military_statistics", "RowLedgerText", "ledger_relations"}) ||
           sourceName == "ledger_flags";
}

// Answers for the types of IsLedgerElement: fixed headings by key, and table cells by the object
// whose number or index the element carries. A number that finds nothing leaves the texts empty,
// except for a governor's portrait.
CTooltipText CInGameIdler::GetLedgerElementTooltip(const CWidget& element) const
{
    const std::string& T = element.GetTypeName();
    const std::string& S = element.GetName();
    CTooltipText tooltip;
    // Without an input handler the cursor counts as being at 0, 0.
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    // Puts the tooltip up and to the left of the cursor: with the mouse at 300, 200 it gets 290,
    // 168. GetTooltip still hands the result to AnchorTooltip afterwards.
    const auto atCursor = [&] {
        tooltip.SetFirstValue(static_cast<int16_t>(mouse.x - 10));
        tooltip.SetSecondValue(static_cast<int16_t>(mouse.y - 32));
    };
    if (T == "ledger_trade_goods") {
        const auto& goods = GetTradeGoodsDatabase().GetElements();
        // The picture's second frame doubles as the index into the list of goods. A negative one
        // is refused before the cast, which would turn it into a huge index, and an entry of the
        // list may be null.
        const int32_t frame = element.GetSecondFrame();
        if (frame >= 0 && static_cast<size_t>(frame) < goods.size() && goods[static_cast<size_t>(frame)] != nullptr) {
            tooltip.SetHeader(goods[static_cast<size_t>(frame)]->GetName());
            tooltip.SetBody(goods[static_cast<size_t>(frame)]->GetDescription());
        }
    } else if (T == "ledger_trade_goods_not_done") {
        tooltip = Header("LEDGER_SETTING_UP");
    } else if (T == "ledger_national_stastistics") {
        tooltip = Header("LEDGER_COUNTRY_OVERVIEW");
    } else if (T == "ledger_national_comparison") {
        tooltip = Header("LEDGER_NATIONAL_COMPARISON");
    } else if (T == "ledger_economics") {
        tooltip = Header("LEDGER_ECONOMY_OVERVIEW");
    } else if (T == "ledger_gov_portrait") {
        // The name is the number of a province. 0 and anything outside the game's provinces return
        // an empty tooltip, without the text about a missing governor.
        const int32_t index = StringToInt(S);
        const CGameState* game = GetGameState();
        const CProvince* province =
            game != nullptr && index > 0 && index < game->GetProvinceCount() ? game->GetProvince(index) : nullptr;
        if (province == nullptr)
            return tooltip;
        // Stands unless a ruler or governor is found below.
        tooltip = Header("NO_GOVERNOR");
        const CCountry* owner = province != nullptr && province->GetOwner().IsValid() ? province->GetOwner().GetCountry()
                                                                                      : nullptr;
        // The ruler governs the capital, whoever holds its post.
        if (owner != nullptr && owner->GetCapital() == province->GetId()) {
            // A capital whose ruler is not found keeps the text about the missing governor; its
            // own governor is not looked up.
            if (const CCharacter* ruler = owner->GetMonarch().Get<CCharacter>())
                tooltip = ruler->GetInfoText();
        } else if (province->HasGovernor()) {
            // The post may be held by something that is no character, so the cast is tested before
            // its text is used.
            if (const auto* governor = dynamic_cast<const CCharacter*>(province->GetGovernor()))
                tooltip = governor->GetInfoText();
        }
    } else if (T == "ledger_portrait") {
        if (const CCharacter* character = FindCharacter(S))
            tooltip = character->GetInfoText();
    } else if (T == "TableItemText") {
        // Only on page 5 do the cells' names count as numbers of characters; on other pages the
        // same type gets no tooltip.
        if (m_ledger != nullptr && m_ledger->GetPage() == 5) {
            atCursor();
            // Both the character and its location may be missing, and then only the place at the
            // cursor is set.
            if (const CCharacter* character = FindCharacter(S))
                if (const CProvince* place = character->GetLocation())
                    tooltip.SetHeader(tooltips::Text("LEDGER_LOCATION") + ": " + place->GetName());
        }
    } else if (T == "ledger_military_statistics") {
        tooltip = Header("LEDGER_MILITARY_OVERVIEW");
    } else if (T == "RowLedgerText") {
        atCursor();
        if (const CCountry* player = GetPlayerCountry()) {
            // Only the two texts are copied over. Assigning the whole row would also replace the
            // place that atCursor has just set.
            const CTooltipText row = tooltips::ModifierRow(*player, StringToInt(S));
            tooltip.SetHeader(row.GetHeader());
            tooltip.SetBody(row.GetBody());
        }
    } else if (T == "ledger_relations") {
        tooltip = Header("LEDGER_DIPLOMACY_OVERVIEW");
    } else if (S == "ledger_flags") {
        // Only an index of the country table names a country.
        const int32_t index = element.GetIndex();
        // Index 0 is refused along with those beyond the table, so it gets no name.
        if (index > 0 && index < GetCountryDatabase().GetCount())
            if (const CCountry* country = GetCountryDatabase().GetCountry(index))
                tooltip.SetHeader(country->GetName());
    }
    return tooltip;
}

// The second stage, for elements that no branch of GetTooltip took. It tries the domestic views by
// name or ownership, then some single types, then the tables of the top bar, and hands the rest to
// GetScreenElementTooltip.
CTooltipText CInGameIdler::GetElementTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const std::string& T = element.GetTypeName();
    const std::string& S = element.GetName();
    const CCountry* country = GetPlayerCountry();
    // The domestic view of the index answers for its element.
    const auto viewTooltip = [&](int32_t index) {
        // An index may have no view yet; the answer is then empty instead of a failure.
        const CDomesticView* view = GetDomesticView(index);
        return view != nullptr ? view->GetTooltip(element) : CTooltipText();
    };
    // Ownership counts only for a view that is shown, so a hidden one cannot claim an element. A
    // match by source name in the chain below does not ask whether the view is shown.
    const auto viewOwns = [&](int32_t index) {
        const CDomesticView* view = GetDomesticView(index);
        return view != nullptr && view->IsShown() && !view->GetTooltip(element).IsEmpty();
    };
    static constexpr std::array<std::array<const char*, 2>, 10> VIEW_BUTTONS = {{
        {"icon_topbar_nation", "NATION_OVERVIEW_MENU"},
        {"icon_topbar_economy", "ECONOMY_MENU"},
        {"icon_topbar_diplomacy", "DIPLOMACY_MENU"},
        {"icon_topbar_religion", "RELIGION_MENU"},
        {"icon_topbar_military", "MILITARY_MENU"},
        {"icon_topbar_technology", "TECHNOLOGY_MENU"},
        {"icon_topbar_dynastic", "DYNASTIC_MENU"},
        {"icon_topbar_government", "GOVERNMENT_MENU"},
        {"icon_topbar_decisions", "DECISIONS_MENU"},
        {"icon_topbar_characters", "CHARACTERS_MENU"},
    }};
    // The top bar's icons: a title and what the figure means.
    static constexpr std::array<std::array<const char*, 4>, 6> ICONS = {{
        {"icon_topbar_stability", "stability", "STABILITY", "STABILITY_DESC"},
        {"icon_topbar_research", "research", "RESEARCH_MONTHLY", "RESEARCH_DESC"},
        {"icon_topbar_manpower", "manpower", "MANPOWER", "MANPOWER_DESC"},
        {"icon_topbar_gold", "gold", "GOLD", "GOLD_DESC"},
        {"icon_topbar_tyranny", "tyranny", "TYRANNY", "TYRANNY_DESC"},
        {"icon_topbar_badboy", "badboy", "BADBOY", "BADBOY_DESC"},
    }};
    // Gives the header for one of the top bar's figures, read from the country at the moment of
    // asking. The last return serves every name not tested before it, so a new row in ICONS needs
    // its own test here or it would show the text of "badboy".
    const auto figure = [&](const std::string& name) -> std::string {
        if (country == nullptr)
            return {};
        if (name == "stability") {
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "STAB_BOOST_IRO");
            text.AddVariable("AMOUNT", FixedPointToStringFixed(country->GetStabilityCost().GetThousandths(), 1));
            // Written straight into the captured tooltip, as only this figure has a body. The
            // caller sets the header after this returns, which leaves the body in place.
            tooltip.SetBody(tooltips::Breakdown(*country, KEYWORD_STABILITY_COST_MODIFIER));
            return text.GetString(GetSettings().GetTextFormat());
        }
        if (name == "research")
            return ResearchTooltip(*country);
        if (name == "manpower")
            return ManpowerTooltip(*country);
        if (name == "gold")
            return GoldTooltip(*country);
        if (name == "tyranny")
            return country->GetTyrannyText();
        return country->GetBadboyText();
    };

    if (T == "hre_button") {
        tooltip = Header("M_HRE_BUTTON");
    } else if (S == "diplomatic_view" || viewOwns(CDomesticView::DIPLOMACY)) {
        tooltip = viewTooltip(CDomesticView::DIPLOMACY);
    } else if (S == "technology_view" || viewOwns(CDomesticView::TECHNOLOGY)) {
        tooltip = viewTooltip(CDomesticView::TECHNOLOGY);
    } else if (S == "government_view" || viewOwns(CDomesticView::GOVERNMENT)) {
        tooltip = viewTooltip(CDomesticView::GOVERNMENT);
    } else if (S == "decisions_view" || viewOwns(CDomesticView::DECISIONS)) {
        tooltip = viewTooltip(CDomesticView::DECISIONS);
    } else if (S == "character_view" || viewOwns(CDomesticView::CHARACTERS)) {
        tooltip = viewTooltip(CDomesticView::CHARACTERS);
    } else if (S == "grant_title_view") {
        // The title list can belong to either view. The dynastic one is asked first, and an answer
        // without a header passes the question to the characters' view.
        tooltip = viewTooltip(CDomesticView::DYNASTIC);
        if (tooltip.GetHeader().empty())
            tooltip = viewTooltip(CDomesticView::CHARACTERS);
    } else if (T == "button_speedup" || T == "button_speeddown") {
        // Only the host sets the speed of a game of several players. The
        // program's session is the application's.
        const CSession* session = m_application != nullptr ? m_application->GetSession() : m_session;
        // A missing session counts as not being the host. In a single player game, and for the
        // host, the buttons have no tooltip.
        if (IsMultiplayer() && !(session != nullptr && session->IsHost()))
            tooltip = Header("ONLY_HOST_SPEED");
    } else if (IsOneOf(T, {"maneuver_icon", "siege_icon", "fire_icon", "shock_icon"})) {
        // The condition allows four types, so "SHOCK" is what remains after the other three.
        tooltip = Header(T == "maneuver_icon" ? "MANEUEVER" : T == "siege_icon" ? "SIEGE" : T == "fire_icon" ? "FIRE" : "SHOCK");
    } else if (T == "difficulty_value") {
        if (m_settingsMenu != nullptr)
            tooltip = tooltips::DifficultyTooltip(m_settingsMenu->GetSelectedDifficulty());
    } else if (T == "domestictext_taxes_modifier") {
        if (country != nullptr)
            tooltip = tooltips::TaxLine(*country);
    } else {
        // Returns at the first match, so the tables are searched before anything reaches the last
        // stage.
        for (const auto& [button, key] : VIEW_BUTTONS)
            if (T == button)
                return Header(key);
        // Each row answers for two elements: "icon_topbar_gold" gets the fixed title and
        // description, while "gold" beside it gets the current figure.
        for (const auto& [icon, value, header, body] : ICONS) {
            if (T == icon)
                return Header(header, body);
            if (T == value) {
                tooltip.SetHeader(figure(value));
                return tooltip;
            }
        }
        tooltip = GetScreenElementTooltip(element);
    }
    return tooltip;
}

// The last stage of the dispatch: fixed keys first, then types whose text depends on the state of
// the game or of another window. An element that matches nothing gets an empty tooltip, which
// GetTooltip still trims and anchors.
CTooltipText CInGameIdler::GetScreenElementTooltip(const CWidget& element) const
{
    // The tests after the top bar's figures, in their order.
    CTooltipText tooltip;
    const std::string& T = element.GetTypeName();
    const std::string& S = element.GetName();
    const CCountry* country = GetPlayerCountry();
    static constexpr std::array<std::array<const char*, 2>, 11> FIXED = {{
        {"icon_topbar_pause", "TIME_PAUSE"},
        {"icon_topbar_speedup", "TIME_SPEED_UP"},
        {"icon_topbar_speeddown", "TIME_SPEED_DOWN"},
        {"icon_topbar_outliner", "OUTLINER"},
        {"icon_toolpane_diplomaticaction", "DIPLOMATIC_ACTION"},
        {"icon_toolpane_dynastic", "DYNASTIC"},
        {"icon_toolpane_build", "BUILD"},
        {"icon_toolpane_recruitarmy", "RECRUIT_ARMY"},
        {"icon_toolpane_home", "HOME"},
        {"icon_toolpane_search", "FIND_PROVINCE"},
        {"icon_toolpane_ledger", "LEDGER_MENU"},
    }};
    if (T == "topbar_date") {
        tooltip.SetHeader(GetGameState()->GetDate().ToEraText(false, GetSettings().GetTextFormat()));
        tooltip.SetFlag(false);
        return tooltip;
    }
    // A pause goes before the speed, so the number is shown only while time is running.
    if (T == "strip_gamespeed") {
        // The speed the strip shows, and how to change it.
        if (m_paused)
            return Header("GAME_SPEED_PAUSED");
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "GAME_SPEED_IS");
        text.AddVariable("SPEED", std::to_string(GetGameState()->GetSpeed()));
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
        return tooltip;
    }
    // These types need nothing but their key and return at once; those that depend on some state
    // are tested one by one below.
    for (const auto& [type, key] : FIXED)
        if (T == type)
            return Header(key);
    // Null while there is no main window or no such pane, so its user below has to test it.
    CFixedWindow* right = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane_right") : nullptr;
    if (T == "icon_toolpane_barbarian_diplomaticaction") {
        tooltip = Header("BARBARIAN_NEGOTIATE");
        const CButton* button = right != nullptr ? right->GetIcon(BARBARIAN_DIPLOMACY_BUTTON) : nullptr;
        // The header is the same either way; only a disabled button adds the reason why it cannot
        // be used. A button that is not found counts as usable.
        if (button != nullptr && button->GetState() == CButton::STATE_DISABLED)
            tooltip.SetBody(tooltips::Text("BARBARIAN_NO_NEGOTIATE"));
    } else if (T == "icon_toolpane_recruitnavy") {
        tooltip = Header("RECRUIT_NAVY");
        const CBuildView* ships = GetNavyBuildView();
        // The reasons go from general to particular and replace the plain header. No acceptable
        // province at all comes first; the missing wood is named only if the province panel is
        // open on a province that cannot build a trireme.
        if (ships == nullptr || !ships->HasAcceptableProvince()) {
            tooltip = Header("CANNOT_BUILD_NAVIES");
        } else if (const CProvinceView* panel = GetProvincePanel();
                   panel != nullptr && panel->IsShown() && panel->GetProvince() != nullptr &&
                   !panel->GetProvince()->CanRecruitUnitType(SUBUNIT_TRIREME)) {
            tooltip = Header("PROVINCE_LACKS_WOOD");
        }
    } else if (T == "icon_toolpane_menu") {
        tooltip = Header("MAIN_MENU");
    } else if (T == "icon_toolpane_minimize") {
        CFixedWindow* toolpane = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane") : nullptr;
        CFixedWindow* log = toolpane != nullptr ? toolpane->GetWindow("messagelog_window") : nullptr;
        // A log window that is missing is treated like a hidden one, so the text then offers to
        // enlarge it.
        tooltip = Header(log != nullptr && log->IsShown() ? "MINIMIZE_MESSAGELOG" : "MAXIMIZE_MESSAGELOG");
    } else if (T == "province_tradegoods") {
        // An empty name is not looked up, and a name without goods leaves the tooltip empty.
        if (const CTradeGoods* goods = S.empty() ? nullptr : GetTradeGoodsDatabase().GetTradeGoods(S)) {
            tooltip.SetHeader(goods->GetName());
            tooltip.SetBody(goods->GetDescription());
        }
    } else if (T == "active_good_omen" || T == "active_bad_omen") {
        // For the omens the source name says which one is meant, so one element type can serve the
        // whole list.
        if (country != nullptr)
            tooltip = tooltips::ActiveOmen(*country, S);
    } else if (T == "omen_invoke" || T == "omen_name") {
        if (country != nullptr)
            tooltip = tooltips::InvokableOmen(*country, S);
    } else if (T == "omen_chance") {
        if (country != nullptr)
            tooltip = tooltips::OmenChance(*country, S);
    } else if (T == "sacrifice_button") {
        if (country != nullptr)
            tooltip = tooltips::SacrificeVerdict(*country, GetGameState()->GetDate());
    } else if (T == "rel_name" || T == "religion") {
        tooltip = tooltips::ReligionTooltip(S);
    } else if (S == "declare_war_dialog" && (T == "OptionButtonC" || T == "OptionButtonD")) {
        // The two buttons differ only in the entry they read: C uses number 3 of the diplomacy
        // defines and D number 2.
        const CFixedPoint change = GetDefines().GetDiplomacy(T == "OptionButtonC" ? 3 : 2);
        const int32_t index = element.GetIndex();
        // The element's index names the other country. One outside the table gives null, and its
        // name is then bound as an empty text, so that the sentence is still built.
        const CCountry* other =
            index >= 0 && index < GetCountryDatabase().GetCount() ? GetCountryDatabase().GetCountry(index) : nullptr;
        // The player's country is the passive side of both texts and the other country the active
        // one.
        const std::string passive = country != nullptr ? country->GetName() : std::string();
        const std::string active = other != nullptr ? other->GetName() : std::string();
        CInternationalizedText relation = GetText(TARN_SOURCE_LOCATION, "RELATION_CHANGE");
        tooltips::BindValue(relation, "PASSIVE", passive);
        tooltips::BindValue(relation, "ACTIVE", active);
        tooltips::BindValue(relation, "MUCH", FixedPointToStringFixed(change.GetThousandths(), 0));
        CInternationalizedText gain = GetText(TARN_SOURCE_LOCATION, "REV_GAIN_CB");
        tooltips::BindValue(gain, "ACTIVE", active);
        tooltips::BindValue(gain, "PASSIVE", passive);
        const CTextAttributes& format = GetSettings().GetTextFormat();
        // Both sentences go into the header directly behind each other; any space between them has
        // to come from the texts themselves.
        tooltip.SetHeader(relation.GetString(format) + gain.GetString(format));
    }
    return tooltip;
}
