/*
 * Writes texts into the unit panels' windows and shows, hides or enables their elements; a null
 * window, element or button is passed over, so callers need no check of their own. A commander's
 * figures all come from his martial value. LEADER_STATS pairs each figure with its icon and header
 * key, and one index runs through both arrays, so their order has to change together.
 */
#include "game/interface/ingame/unitpanelparts.h"

#include <algorithm>

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/definitions/gamesettings.h"
#include "game/military/combat.h"
#include "game/military/unit.h"

namespace unitpanel
{
void SetText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (window == nullptr)
        return;
    if (CTextBox* box = window->GetTextBox(name))
        box->SetText(text);
    else if (CInstantTextBox* instant = window->GetInstantTextBox(name))
        instant->SetText(text);
}

void ShowIf(CWidget* element, bool shown)
{
    if (element == nullptr)
        return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

void SetEnabled(CButton* button, bool enabled)
{
    if (button == nullptr)
        return;
    if (enabled && button->IsDisabled())
        button->Enable();
    else if (!enabled && !button->IsDisabled())
        button->Disable();
}

std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

int64_t CategoryStrength(const CCombatSide& side, int32_t category)
{
    // Adding whole thousandths in 64 bits keeps the sum exact: units of 1.250 and 0.500 add up to
    // 1750.
    int64_t total = 0;
    for (const CUnit* unit : side.GetUnits())
        if (unit != nullptr)
            total += unit->GetStrengthOfCategory(category).GetThousandths();
    return total;
}

CPoint PositionOf(CGuiManager& gui, const std::string& name)
{
    // The cast gives null for a missing type as well as for one that is not a position type, so
    // both end in the default point.
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    return type != nullptr ? type->GetPosition() : CPoint{};
}

int32_t Draw(CRandom& random)
{
    const int64_t value = random.Next();
    return static_cast<int32_t>(value < 0 ? -value : value);
}

namespace
{
// The figures' icons in the order of LeaderStats, with their header keys.
constexpr std::array<std::array<const char*, 2>, 4> LEADER_STATS = {{{"leader_maneuever", "MANEUEVER"},
                                                                     {"leader_siege", "SIEGE"},
                                                                     {"leader_fire", "FIRE"},
                                                                     {"leader_shock", "SHOCK"}}};
} // namespace

std::array<int32_t, 4> LeaderStats(const CCharacter& commander)
{
    // A negative martial value counts as 0. A value of 7 gives 7, 1, 4 and 7: the division drops
    // the remainder and the third figure stops at 4.
    const int32_t martial = std::max(GetMartialValue(commander), 0);
    return {martial, martial / 5, std::min(martial, 4), martial};
}

void ShowLeaderStats(CFixedWindow* window, const CCharacter* commander)
{
    if (window == nullptr)
        return;
    const bool shown = commander != nullptr && commander->IsValid();
    // The zeros are never written, since the loop sets texts only while a commander is shown.
    const std::array<int32_t, 4> figures = shown ? LeaderStats(*commander) : std::array<int32_t, 4>{};
    for (size_t k = 0; k < LEADER_STATS.size(); ++k) {
        const std::string icon = LEADER_STATS[k][0];
        const std::string value = icon + "_value";
        if (shown)
            SetText(window, value.c_str(), std::to_string(figures[k]));
        ShowIf(window->GetIcon(icon), shown);
        // Looked up as a plain element, because SetText accepts either kind of text box under this
        // name.
        ShowIf(window->FindElement(value), shown);
    }
}

const char* LeaderStatKey(const std::string& name)
{
    // Whole names are compared, so "leader_fire_value" finds nothing. The key returned is a string
    // literal and stays valid for the program's life.
    for (const auto& [icon, key] : LEADER_STATS)
        if (name == icon)
            return key;
    return nullptr;
}
} // namespace unitpanel
