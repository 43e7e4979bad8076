// What the offers of offeractions.h share: the diplomat-under-way text, the
// request texts naming the recipient, the envoy's weight in a computer's
// answer, the opinion of a party that weighs religions or cultures, and
// the reading of amounts in whole units.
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

namespace offers
{
using Variables = std::vector<std::pair<std::string, std::string>>;

// The amount in whole units, truncated toward zero.
inline int32_t Whole(CFixedPoint amount)
{
    return amount.GetThousandths() / 1000;
}

// "ENROUTE" with the day the actor's diplomat toward the recipient comes
// back; empty when none is under way.
std::string CooldownText(const CDiplomaticAction& action);
// The localised key with COUNTRY, the recipient's name.
std::string RecipientText(const CDiplomaticAction& action, const char* key);
// The envoy's charisma (with its modifier, at least 0) times one plus his
// "diplomatic_missions" modifier; 0 without a real envoy.
float EnvoyWeight(const CDiplomaticAction& action);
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
