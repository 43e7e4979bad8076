/*
 * Tests how the scope's country stands toward the country named in the condition, and words the
 * matching tooltips. The rival and threat conditions share IsListed, which looks the other country
 * up in one list of the computer player's strategy and asks for a positive value. The casus belli
 * condition reads the country's relation record instead, indexed by the other country's tag. A
 * scope without a country fails all three.
 */
#include "game/script/countryrelationtriggers.h"

#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/script/scope.h"

#include <vector>

namespace
{
// The value the country's strategy list gives the other country; 0 when it
// is not listed.
int32_t StrategyValue(const CCountry& country, CAIStrategy::EList list, const CCountryTag& other)
{
    // Tags are matched by index, and the first matching entry decides; a later one for the same
    // country is not read.
    for (const CAIStrategyEntry& entry : country.GetAIStrategy().GetEntries(list))
        if (entry.GetCountry().GetIndex() == other.GetIndex())
            return entry.GetValue();
    return 0;
}

bool IsListed(const CScope& scope, CAIStrategy::EList list, const CCountryTag& other)
{
    const CCountry* country = scope.GetThisCountry();
    // An unlisted country yields 0, so the strict comparison rejects it together with entries
    // valued at 0 or below.
    return country != nullptr && StrategyValue(*country, list, other) > 0;
}

// The country's name between colour codes.
std::string Highlighted(const CCountryTag& tag)
{
    // A hex escape swallows every hex digit that follows it. Y and W are none, so each escape ends
    // where it should; a colour letter from A to F would need the literal split in two.
    return " \xA7Y" + tag.GetName() + "\xA7W";
}
} // namespace

bool CIsRivalCountryTrigger::Evaluate(const CScope& scope) const
{
    return IsListed(scope, CAIStrategy::RIVALS, GetTag(scope));
}

std::string CIsRivalCountryTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_NOT_RIVAL_WITH" : "IS_RIVAL_WITH", Highlighted(GetTag(scope)));
}

bool CIsThreatCountryTrigger::Evaluate(const CScope& scope) const
{
    return IsListed(scope, CAIStrategy::THREATS, GetTag(scope));
}

std::string CIsThreatCountryTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // The sentence comes in two texts so that the name can stand between them. The space before
    // the second is added here, because Highlighted puts one only in front of the name.
    return GetTriggerLine(negated ? "IS_NOT_THREAT1" : "IS_THREAT1",
                          Highlighted(GetTag(scope)) + " " + GetTriggerText(negated ? "IS_NOT_THREAT2" : "IS_THREAT2"));
}

bool CCasusBelliTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    const int32_t target = GetRootOwnTag(scope).GetIndex();
    // Every tag read from the country database has a record; a tag from
    // elsewhere that the records do not reach holds no casus belli.
    if (country == nullptr || target < 0 || target >= country->GetRelationCount())
        return false;
    // The index is in range by now: with 200 records, only 0 to 199 get this far.
    return country->GetRelation(target).HasCasusBelli();
}

std::string CCasusBelliTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NOT_CASUS_BELLI_AGAINST" : "HAVE_CASUS_BELLI_AGAINST",
                          GetRootOwnTag(scope).GetName());
}

std::unique_ptr<CTrigger> CreateCountryRelationTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_IS_RIVAL_COUNTRY:
        return std::make_unique<CIsRivalCountryTrigger>();
    case KEYWORD_IS_THREAT_COUNTRY:
        return std::make_unique<CIsThreatCountryTrigger>();
    case KEYWORD_CASUS_BELLI:
        return std::make_unique<CCasusBelliTrigger>();
    default:
        return nullptr;
    }
}
