// How the country stands towards another, as the map texts show it.
#include "game/country/country.h"

#include <algorithm>

CFixedPoint CCountry::GetRelationValue(const CCountryTag& other) const
{
    // In thousandths, so a stored 250000 reads as 200, while the record itself stays untouched.
    constexpr int32_t kLimit = 200000;
    return CFixedPoint::FromThousandths(std::clamp(GetRelation(other).GetValue().GetThousandths(), -kLimit, kLimit));
}

EMapStanding CCountry::GetStanding(const CCountryTag& other) const
{
    // The first test that holds decides, so the order is the priority: a tributary that is also an
    // ally shows as a tributary, and war hides both.
    const CCountryRelation& relation = GetRelation(other);
    if (relation.IsAtWar())
        return STANDING_AT_WAR;
    if (relation.IsWarAlly())
        return STANDING_WAR_ALLY;
    if (relation.OtherReceivesTribute())
        return STANDING_OVERLORD;
    if (relation.OtherPaysTribute())
        return STANDING_TRIBUTARY;
    if (relation.HasAlliance())
        return STANDING_ALLIED;
    return STANDING_NONE;
}
