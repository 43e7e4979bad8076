// What the offers share: texts, the envoy's weight, party opinions.
#include "game/diplomacy/offersupport.h"

#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticaction.h"

#include <algorithm>

namespace
{
// Modifier kinds of a character.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;
constexpr int32_t KIND_CHARISMA = 112;
} // namespace

namespace offers
{
std::string CooldownText(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    // The validity test stands before the recipient's index is used, and the date below is read
    // only once a cooldown toward that recipient is known.
    if (actor == nullptr || !action.GetRecipient().IsValid() ||
        !actor->HasDiplomatCooldown(action.GetRecipient().GetIndex()))
        return std::string();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
    text.AddVariable("DATE", actor->GetDiplomatDate(action.GetRecipient().GetIndex())
                                 .ToLongText(false, GetSettings().GetTextFormat()));
    return text.GetString(GetSettings().GetTextFormat());
}

std::string RecipientText(const CDiplomaticAction& action, const char* key)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("COUNTRY", action.GetRecipient().GetName());
    return text.GetString(GetSettings().GetTextFormat());
}

float EnvoyWeight(const CDiplomaticAction& action)
{
    const CCharacter* envoy = action.GetCharacter();
    if (envoy == nullptr || !envoy->IsValid())
        return 0.0f;
    const CModifier& modifier = envoy->GetModifier();
    // The modifier is cut to whole points before it is added, so 1.900 adds 1 and -0.900 takes
    // nothing. The floor keeps a charisma of 2 with a modifier of -5 at 0 instead of -3.
    const int32_t charisma = std::max(0, envoy->GetCharisma() + Whole(modifier.GetValue(KIND_CHARISMA)));
    const float missions = static_cast<float>(modifier.GetValue(KIND_DIPLOMATIC_MISSIONS).GetThousandths()) / 1000.0f;
    // The missions part keeps its thousandths: charisma 6 with 0.250 gives 6 * 1.25 = 7.5.
    return static_cast<float>(charisma) * (1.0f + missions);
}

bool RecordAtWar(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    // The chain stops before GetRelation when the actor has no country or the recipient is
    // invalid; both cases count as not at war.
    return actor != nullptr && action.GetRecipient().IsValid() && actor->GetRelation(action.GetRecipient()).IsAtWar();
}

int32_t ByReligion(const CCountry& self, const CCountry& other, int32_t groups, int32_t within, int32_t same)
{
    const CReligion& a = self.GetReligion();
    const CReligion& b = other.GetReligion();
    // The objects are compared by address, so two religions with equal names would still differ.
    // Groups come first: with the values -50, -20 and 10, two religions of one group give -20.
    return &a.GetGroup() != &b.GetGroup() ? groups : &a != &b ? within : same;
}

int32_t ByCulture(const CCountry& self, const CCountry& other, int32_t groups, int32_t within, int32_t same)
{
    const CCulture& a = self.GetPrimaryCulture();
    const CCulture& b = other.GetPrimaryCulture();
    return &a.GetCultureGroup() != &b.GetCultureGroup() ? groups : &a != &b ? within : same;
}

Variables PartyVariables(const CDiplomaticAction& action)
{
    return {{"ACTOR", action.GetActor().GetName()},
            {"RECIPIENT", action.GetRecipient().GetName()},
            {"MESSENGER", Localise("MESSAGE_HEAD_CHAN")}};
}
} // namespace offers
