// A month's research in one technology, and what a new level brings: newer
// ship types, unit types for empty categories, and the player's news.
#include "game/country/country.h"

#include "engine/platform/audio/sound.h"
#include "game/definitions/localise.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologygroup.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/military/subunittype.h"

#include <string>

void CCountry::AdvanceTechnology(const CTechnology& technology, CFixedPoint points)
{
    if (m_technology.IsMaxedOut(technology) || !m_technology.Invest(technology, points))
        return;

    // Walked from the newest entry: a newer ship type always replaces the
    // old one; other categories only take a type of no technology group,
    // and only while they have none.
    const std::vector<const CSubunitType*>& available = m_technology.GetEnabledUnitTypes();
    for (auto entry = available.rbegin(); entry != available.rend(); ++entry) {
        const CSubunitType* type = *entry;
        const int32_t category = type->GetCategory();
        const CSubunitType* current = GetSubunitType(category);
        if (category == SUBUNIT_TRIREME && (current == nullptr || type->GetIndex() > current->GetIndex()))
            SetSubunitType(category, type);
        else if (current == nullptr && !type->GetTechnologyGroup().IsValid())
            SetSubunitType(category, type);
    }

    if (!IsPlayerCountry())
        return;
    GetSoundManager().PlaySound("tech_advance" + technology.GetName());
    const int32_t level = m_technology.GetLevel(technology);
    const CTechnologyLevel* reached = technology.GetLevelEntry(level);
    std::string effect = reached != nullptr ? reached->GetEffectText(*this) : std::string();
    if (effect.empty())
        effect = Localise("none");
    CTextVariables variables;
    variables.Add("LEVEL", std::to_string(level));
    variables.Add("TYPE", technology.GetLocalisedName());
    variables.Add("TITLE", GetRulerTitle());
    variables.Add("BONUSEFFECT", effect);
    variables.Add("EFFECT", std::string());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    CMessageHandler::GetInstance().PostMessage(
        CMessage("TECH", std::move(variables), m_tag, CCountryTag(), 0, std::string()));
}
