#include "game/interface/ingame/combatview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/terrain.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/interface/portrait.h"
#include "game/military/combat.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
// Categories of the land side's row: militia to archers.
constexpr int32_t LAND_CATEGORIES = 6;
constexpr int32_t LAND_EFFECTS = 11;
constexpr int32_t NAVAL_EFFECTS = 14;

int32_t CountSubunits(const CCombatSide& side)
{
    int32_t count = 0;
    for (const CUnit* unit : side.GetUnits())
        if (unit != nullptr)
            count += unit->GetSubunitCount();
    return count;
}

const char* BackgroundSound(bool naval)
{
    return naval ? "naval_battle_background" : "land_battle_background";
}
} // namespace

std::string CombatEffectSound(int32_t effect)
{
    if (effect <= 3)
        return "land_battle_archery_" + std::to_string(effect);
    if (effect <= LAND_EFFECTS)
        return "land_battle_sword_" + std::to_string(effect - 3);
    return "naval_battle_splash_" + std::to_string(effect - LAND_EFFECTS);
}

CCombatView::CCombatView(const std::shared_ptr<CCombat>& combat, IUnitPanelScreen& screen, CGuiManager& gui)
    : m_screen(screen), m_gui(gui), m_combat(combat), m_naval(combat != nullptr && combat->GetKind() == COMBAT_NAVAL)
{
    m_window = gui.CreateWindow("combat");
    if (m_window != nullptr && combat != nullptr) {
        if (!m_naval && combat->GetTerrain() != nullptr)
            for (const char* name : {"combat_terrain1", "combat_terrain2"})
                if (CIcon* terrain = m_window->GetIcon(name))
                    terrain->SetSprite("GFX_combatterrain_" + combat->GetTerrain()->GetName());
        Refresh();
        m_window->Show();
        unitpanel::ShowIf(m_window->GetIcon("combat_bg"), !m_naval);
        unitpanel::ShowIf(m_window->GetIcon("combat_terrain1"), !m_naval);
        unitpanel::ShowIf(m_window->GetIcon("combat_terrain2"), !m_naval);
        unitpanel::ShowIf(m_window->GetWindow("naval"), m_naval);
        unitpanel::ShowIf(m_window->GetIcon("combat_naval_bg"), m_naval);
        unitpanel::SetText(m_window, "label_battlename", combat->GetName());
    }
    m_random.SeedWithTime();
    CSoundManager& sounds = GetSoundManager();
    const int32_t background = sounds.FindSound(BackgroundSound(m_naval), true);
    if (sounds.IsStopping(background) || !sounds.IsPlaying(background))
        sounds.PlayWithLoop(background, 1);
}

CCombatView::~CCombatView()
{
    CSoundManager& sounds = GetSoundManager();
    for (const bool naval : {true, false}) {
        const int32_t background = sounds.FindSound(BackgroundSound(naval), true);
        if (sounds.IsPlaying(background))
            sounds.Stop(background);
    }
    if (m_window != nullptr && m_gui.Contains(m_window))
        m_window->Close();
}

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
    unitpanel::SetText(window, "morale_label", unitpanel::Text("MORALE"));
    float scale = GetMoraleScale();
    const float morale = static_cast<float>(side.GetAverageMorale().GetThousandths()) / 1000.0f;
    if (morale > scale)
        scale = morale;
    if (CIcon* bar = window->GetIcon("morale"))
        bar->SetSecondFrame(static_cast<int16_t>(morale * 100.0f / scale + 0.5f));
    for (int32_t category = 0; category < LAND_CATEGORIES; ++category) {
        const std::string icon = "unit_type_" + std::to_string(category + 1);
        const std::string value = icon + "_value";
        unitpanel::ShowIf(window->GetIcon(icon), !m_naval);
        unitpanel::ShowIf(window->FindElement(value), !m_naval);
        if (m_naval)
            continue;
        if (CIcon* type = window->GetIcon(icon))
            type->SetSecondFrame(static_cast<int16_t>(category + 1));
        const int64_t strength = unitpanel::CategoryStrength(side, category);
        unitpanel::SetText(window, value.c_str(),
                           FormatAmount(CFixedPoint::FromThousandths(static_cast<int32_t>(strength))));
    }
    if (m_naval) {
        int32_t ships = 0;
        for (const CUnit* unit : side.GetUnits())
            if (unit != nullptr)
                ships += unit->CountSubunitsOfCategory(SUBUNIT_TRIREME);
        unitpanel::SetText(m_window->GetWindow("naval"), ("value_" + std::string(name)).c_str(), std::to_string(ships));
    }
    (void)combat;
}

void CCombatView::Refresh()
{
    const CCombat* combat = GetCombat();
    if (combat == nullptr || m_window == nullptr)
        return;
    unitpanel::ShowIf(m_window->GetIcon("icon_noretreat"), !combat->CanRetreat(m_screen.GetUnitIdler().GetPlayerTag()));
    RefreshSide(*combat, combat->GetAttacker(), "attacker");
    RefreshSide(*combat, combat->GetDefender(), "defender");
}

void CCombatView::Update()
{
    const CCombat* combat = GetCombat();
    if (combat == nullptr || combat->IsFinished()) {
        m_close = true;
    } else {
        Refresh();
        if (CountSubunits(combat->GetAttacker()) == 0 || CountSubunits(combat->GetDefender()) == 0)
            m_close = true;
        CSoundManager& sounds = GetSoundManager();
        if (!sounds.IsPlaying(m_effectSound) && unitpanel::Draw(m_random) % 20 == 0) {
            const int32_t effect = unitpanel::Draw(m_random) % (m_naval ? NAVAL_EFFECTS : LAND_EFFECTS) + 1;
            m_effectSound = sounds.FindSound(CombatEffectSound(effect), false);
            if (m_effectSound >= 0)
                sounds.PlayOnce(m_effectSound);
        }
    }
    // Until the screen deletes the panel.
    if (m_close)
        m_screen.DeselectAll();
}
