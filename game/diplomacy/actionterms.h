// Terms the diplomatic actions share: the envoy's weight and the ruler's
// charm in a computer's answer, the diplomat under way and its text; and,
// for the offers of offeractions.h, the request texts naming the recipient,
// the opinion of a party that weighs religions or cultures, and the reading
// of amounts in whole units.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCountry;
class CDiplomaticAction;

// The envoy's charisma (with its modifier's whole units, at least 0) times
// one plus his "diplomatic_missions" modifier; 0 without a real envoy.
float GetEnvoyWeight(const CDiplomaticAction& action);
// The charisma of the country's monarch (with its modifier, at least 0); 0
// without one.
float GetRulerCharm(const CCountryTag& tag);
// The actor's diplomat is still on his way to the recipient.
bool IsDiplomatEnRoute(const CDiplomaticAction& action);
// "ENROUTE" with the day the actor's diplomat is free again.
std::string GetEnRouteText(const CDiplomaticAction& action);

namespace offers
{
using Variables = std::vector<std::pair<std::string, std::string>>;

// The amount in whole units, truncated toward zero.
inline int32_t Whole(CFixedPoint amount)
{
    return amount.GetThousandths() / 1000;
}

// The localised key with COUNTRY, the recipient's name.
std::string RecipientText(const CDiplomaticAction& action, const char* key);
// The actor's record says the two are at war.
bool RecordAtWar(const CDiplomaticAction& action);
// The party that weighs the two countries' religions (cultures): the first
// value for different groups, the second for different ones of one group,
// the third for the same.
int32_t ByReligion(const CCountry& self, const CCountry& other, int32_t groups, int32_t within, int32_t same);
int32_t ByCulture(const CCountry& self, const CCountry& other, int32_t groups, int32_t within, int32_t same);
// ACTOR, RECIPIENT and MESSENGER, in this order.
Variables PartyVariables(const CDiplomaticAction& action);
} // namespace offers
