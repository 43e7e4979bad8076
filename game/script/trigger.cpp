/*
 * Evaluates a condition block for a country alone, in a fresh scope, and resolves a modifier's
 * name while the script is read.
 */
#include "game/script/trigger.h"

#include "game/definitions/modifierdatabase.h"
#include "game/map/gamelink.h"

bool CTriggerAnd::HoldsForCountry(const CCountryTag& country, int32_t seed, bool today) const
{
    CScope scope(seed);
    scope.SetThis(country);
    // Otherwise the scope keeps the date it was made with.
    if (today)
        scope.SetDate(GetToday());
    return Evaluate(scope);
}

void CTriggerModifier::HandleValue(CToken value)
{
    m_modifier = GetModifierDatabase().GetModifier(std::string(value.GetTextView()));
}
