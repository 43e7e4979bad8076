/*
 * Shows one siege in a window and keeps it up to date: Update checks that the siege still stands,
 * then sets the assault button, the town picture and the sounds, and calls Refresh for the
 * figures. The siege is held weakly and looked up on each use; the province number kept from
 * construction lets Update compare it with the siege now in that province. Clicks arrive through
 * two callbacks owned by the view: the assault posts a command through the screen, while closing
 * sets a flag that the next Update acts on.
 */
#include "game/interface/ingame/siegeview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/interface/portrait.h"
#include "game/map/province.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The least foot strength that may storm the walls, in thousandths.
constexpr int32_t MIN_ASSAULT_FOOT_STRENGTH = 10;
// The least average morale of the besiegers that may storm, in thousandths.
constexpr int32_t MIN_ASSAULT_MORALE = 500;
constexpr int32_t TOWN_FRAMES = 8;

// A missing window or icon is passed over, so callers need not check for either.
void SetFrame(CFixedWindow* window, const char* name, int32_t frame)
{
    if (CIcon* icon = window != nullptr ? window->GetIcon(name) : nullptr)
        icon->SetSecondFrame(static_cast<int16_t>(frame));
}

// Turns thousandths into whole units, so 2500 becomes 2.5; an invalid tag or one without a country
// gives 0.
float LandMoraleOf(const CCountryTag& tag)
{
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    return country != nullptr ? static_cast<float>(country->GetLandMorale().GetThousandths()) / 1000.0f : 0.0f;
}

// The draws of the effects as absolute values.
} // namespace

bool CanOrderAssault(const CSiegeCombat& siege, const CCountryTag& player)
{
    if (siege.IsAssault())
        return false;
    const CCombatSide& attackers = siege.GetAttacker();
    // The three foot categories count together, in thousandths: 4, 3 and 3 add up to 10 and pass,
    // while a sum of 9 is refused.
    const int64_t foot = unitpanel::CategoryStrength(attackers, SUBUNIT_MILITIA) +
                         unitpanel::CategoryStrength(attackers, SUBUNIT_HEAVY_INFANTRY) +
                         unitpanel::CategoryStrength(attackers, SUBUNIT_ARCHERS);
    if (foot < MIN_ASSAULT_FOOT_STRENGTH)
        return false;
    const CProvince* place = siege.GetLocationProvince();
    // Refuses a player who already controls the province; a siege without a known province is not
    // refused on this ground.
    if (place != nullptr && player.IsValid() && place->GetController() == player)
        return false;
    const std::vector<CCountryTag>& countries = attackers.GetCountries();
    // The first country in the list leads the besiegers, so a player further down cannot order the
    // assault. The empty test has to come before front().
    if (countries.empty() || !player.IsValid() || !(countries.front() == player))
        return false;
    return attackers.GetAverageMorale().GetThousandths() >= MIN_ASSAULT_MORALE;
}

// Frames count from 1: a result of -2 is raised to 0 and gives 1, a result of 4 gives 5, and 7 or
// more gives 8.
int32_t SiegeTownFrame(int32_t result)
{
    return std::min(std::max(result, 0) + 1, TOWN_FRAMES);
}

// A null siege leaves the window unfilled and the location 0; the first Update then answers false,
// as the weak reference yields nothing.
CSiegeView::CSiegeView(const std::shared_ptr<CSiegeCombat>& siege, IUnitPanelScreen& screen, CGuiManager& gui)
    : m_screen(screen), m_gui(gui), m_siege(siege), m_location(siege != nullptr ? siege->GetProvince() : 0)
{
    m_assaultCallback.onClick = [this] { OnAssault(); };
    m_closeCallback.onClick = [this] { OnClose(); };
    m_window = gui.CreateWindow("siege");
    if (m_window != nullptr && siege != nullptr) {
        unitpanel::SetText(m_window, "label_siegename", siege->GetName());
        const CCharacter* commander = siege->GetAttacker().GetHighestCommander();
        if (CIcon* portrait = m_window->GetIcon("character_portrait"))
            SetCharacterPortrait(portrait, commander != nullptr ? commander : &CCharacter::GetNullCharacter());
        m_window->Show();
        Refresh();
    }
    m_closeRequested = false;
    m_random.SeedWithTime();
    if (m_window != nullptr) {
        // The button is given a pointer to a callback inside this object, so the destructor has to
        // take it off again.
        if (CButton* assault = m_window->GetButton("assault_button"))
            assault->AddListener(&m_assaultCallback);
        if (CButton* close = m_window->GetButton("closebutton"))
            close->AddListener(&m_closeCallback);
    }
}

CSiegeView::~CSiegeView()
{
    CSoundManager& sounds = GetSoundManager();
    const int32_t background = sounds.FindSound("land_battle_background", true);
    // The background sound is looped, so it would play on after the panel has gone if it were not
    // stopped here.
    if (sounds.IsPlaying(background))
        sounds.Stop(background);
    // The window pointer is used only once the GUI confirms that it still holds the window. The
    // listeners come off before Close, while the buttons can still be reached.
    if (m_window != nullptr && m_gui.Contains(m_window)) {
        if (CButton* assault = m_window->GetButton("assault_button"))
            assault->RemoveListener(&m_assaultCallback);
        if (CButton* close = m_window->GetButton("closebutton"))
            close->RemoveListener(&m_closeCallback);
        m_window->Close();
    }
    m_assaultCallback.Reset();
    m_closeCallback.Reset();
}

// The province's controller stands for the defending side. With the controller at 2.5 and
// besiegers at 3.0 and 2.0 the scale is 3.0; without a siege it is 0.
float CSiegeView::GetMaxMorale() const
{
    const CSiegeCombat* siege = GetSiege();
    if (siege == nullptr)
        return 0.0f;
    const CProvince* place = siege->GetLocationProvince();
    float maximum = place != nullptr ? LandMoraleOf(place->GetController()) : 0.0f;
    for (const CCountryTag& tag : siege->GetAttacker().GetCountries())
        maximum = std::max(maximum, LandMoraleOf(tag));
    return maximum;
}

void CSiegeView::Refresh()
{
    const CSiegeCombat* siege = GetSiege();
    if (siege == nullptr || m_window == nullptr)
        return;
    const CCombatSide& attackers = siege->GetAttacker();
    const CProvince* place = siege->GetLocationProvince();
    if (CIcon* shield = m_window->GetIcon("attacker_shield"); shield != nullptr && !attackers.GetCountries().empty())
        shield->SetIndex(attackers.GetCountries().front().GetIndex());
    if (CIcon* shield = m_window->GetIcon("defender_shield"); shield != nullptr && place != nullptr)
        shield->SetIndex(place->GetController().GetIndex());
    // The list must hold a unit before begin() may be read. The attrition shown is that of the
    // first unit, not an average over the besiegers.
    if (!attackers.GetUnits().IsEmpty())
        if (const CUnit* first = *attackers.GetUnits().begin())
            unitpanel::SetText(m_window, "attacker_attrition_value",
                         FixedPointToStringFixed(first->GetAttritionRate().GetThousandths(), 1) + "%");
    unitpanel::ShowLeaderStats(m_window, attackers.GetHighestCommander());
    if (place != nullptr)
        unitpanel::SetText(m_window, "wall_size", std::to_string(place->GetFortLevel()));
    unitpanel::SetText(m_window, "attacker_morale_text", unitpanel::Text("MORALE"));
    unitpanel::SetText(m_window, "defender_morale_text", unitpanel::Text("MORALE"));
    float maximum = GetMaxMorale();
    const float attackerMorale = static_cast<float>(attackers.GetAverageMorale().GetThousandths()) / 1000.0f;
    // Raising the scale to the besiegers' own average keeps their bar at 100 or below. On a scale
    // of 3.0, a morale of 1.5 gives frame 50 and a garrison at 3.6 about 120. A scale of 0 must
    // not be divided by, so both bars then take frame 0.
    if (attackerMorale > maximum)
        maximum = attackerMorale;
    const float defenderMorale = static_cast<float>(siege->GetMorale().GetThousandths()) / 1000.0f;
    SetFrame(m_window, "attacker_morale", maximum > 0.0f ? static_cast<int32_t>(attackerMorale * 100.0f / maximum) : 0);
    // The defender's bar is not capped: a garrison above the scale shows it.
    SetFrame(m_window, "defender_morale", maximum > 0.0f ? static_cast<int32_t>(defenderMorale / maximum * 100.0f) : 0);
    // Categories count from 0 but the widgets and frames from 1, so category 0 fills "unit_type_1"
    // and "attacker_unit1_value".
    for (int32_t category = 0; category < 6; ++category) {
        const std::string number = std::to_string(category + 1);
        SetFrame(m_window, ("unit_type_" + number).c_str(), category + 1);
        const auto strength = static_cast<int32_t>(unitpanel::CategoryStrength(attackers, category));
        unitpanel::SetText(m_window, ("attacker_unit" + number + "_value").c_str(),
                     FormatAmount(CFixedPoint::FromThousandths(strength)));
    }
    unitpanel::SetText(m_window, "garrison_value", std::to_string(siege->GetGarrisonSize()));
    unitpanel::ShowIf(m_window->GetIcon("has_assault"), siege->IsAssault());
    unitpanel::ShowIf(m_window->GetIcon("has_breach"), siege->IsBreached());
    unitpanel::SetText(m_window, "defender_status", siege->GetLastReport());
}

bool CSiegeView::Update()
{
    CSiegeCombat* siege = GetSiege();
    const CProvince* place = GetGameState() != nullptr ? GetGameState()->GetProvince(m_location) : nullptr;
    // Another siege of the province, even one at the same address, is not
    // this one: the weak reference has expired.
    if (siege == nullptr || place == nullptr || place->GetSiege().get() != siege || siege->IsFinished() ||
        siege->GetAttacker().GetCountries().empty())
        return false;
    // Comes after the siege checks: if the siege has gone as well, the panel goes without clearing
    // the player's selection.
    if (m_closeRequested) {
        m_screen.DeselectAll();
        return false;
    }
    if (m_window != nullptr)
        unitpanel::SetEnabled(m_window->GetButton("assault_button"),
                              CanOrderAssault(*siege, m_screen.GetUnitIdler().GetPlayerTag()));
    SetFrame(m_window, "siege_town", SiegeTownFrame(siege->GetResult()));
    StartBackgroundSound();
    PlayEffects(*siege);
    Refresh();
    return true;
}

// Runs on each Update and does nothing while the loop plays on. A loop that is being stopped
// counts as not playing and is started again.
void CSiegeView::StartBackgroundSound()
{
    CSoundManager& sounds = GetSoundManager();
    const int32_t background = sounds.FindSound("land_battle_background", true);
    if (sounds.IsStopping(background) || !sounds.IsPlaying(background))
        sounds.PlayWithLoop(background, 1);
}

// Rolls once per call, so how often effects sound depends on how often Update runs.
void CSiegeView::PlayEffects(const CSiegeCombat& siege)
{
    CSoundManager& sounds = GetSoundManager();
    std::string name;
    if (siege.IsAssault()) {
        // During an assault a new effect waits for the last one to end, which is why its number is
        // kept in a member between calls.
        if (sounds.IsPlaying(m_effectSound))
            return;
        if (unitpanel::Draw(m_random) % 20 != 0)
            return;
        // Gives 1 to 11: the first three are archery sounds and the other eight sword sounds. A
        // remainder of 3 becomes 4 and picks "land_battle_sword_1"; a remainder of 10 becomes 11
        // and picks "land_battle_sword_8".
        const int32_t effect = unitpanel::Draw(m_random) % 11 + 1;
        name = effect <= 3 ? "land_battle_archery_" + std::to_string(effect)
                           : "land_battle_sword_" + std::to_string(effect - 3);
    } else {
        if (unitpanel::Draw(m_random) % 50 != 0)
            return;
        name = "land_battle_archery_" + std::to_string(unitpanel::Draw(m_random) % 3 + 1);
    }
    m_effectSound = sounds.FindSound(name, false);
    if (m_effectSound >= 0)
        sounds.PlayOnce(m_effectSound);
}

// The first besieging unit carries the order. Nothing in the siege is changed here; the button is
// judged anew by the next Update.
void CSiegeView::OnAssault()
{
    const CSiegeCombat* siege = GetSiege();
    if (siege == nullptr || siege->GetAttacker().GetUnits().IsEmpty())
        return;
    if (const CUnit* first = *siege->GetAttacker().GetUnits().begin())
        m_screen.PostUnitCommand(std::make_unique<CAssaultCommand>(*first));
    StartBackgroundSound();
}

// Only notes the click, so the panel is not torn down from within its own button's callback.
// Update then clears the selection and answers false.
void CSiegeView::OnClose()
{
    m_closeRequested = true;
}
