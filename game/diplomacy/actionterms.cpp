// Terms the diplomatic actions share: the envoy and the ruler in a computer's
// answer, the diplomat under way, texts and party opinions of the offers.
#include "game/diplomacy/actionterms.h"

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

int32_t Charisma(const CCharacter& character)
{
    // The modifier is cut to whole units before it is added: 1.9 adds 1. Charisma 5 with a
    // modifier of -7.5 gives -2, which is raised to 0.
    return std::max(0, character.GetCharisma() + offers::Whole(character.GetModifier().GetValue(KIND_CHARISMA)));
}
} // namespace

float GetEnvoyWeight(const CDiplomaticAction& action)
{
    const CCharacter* envoy = action.GetCharacter();
    if (envoy == nullptr || !envoy->IsValid())
        return 0.0f;
    const float missions =
        static_cast<float>(envoy->GetModifier().GetValue(KIND_DIPLOMATIC_MISSIONS).GetThousandths()) / 1000.0f;
    // The modifier scales the charisma as a fraction: charisma 8 with 250 thousandths gives 8 *
    // 1.25 = 10.
    return static_cast<float>(Charisma(*envoy)) * (1.0f + missions);
}

float GetRulerCharm(const CCountryTag& tag)
{
    // A tag without a country and a country without a monarch both end at 0, so callers need not
    // test either.
    const CCountry* country = CountryOf(tag);
    const CCharacter* monarch = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
    return monarch != nullptr ? static_cast<float>(Charisma(*monarch)) : 0.0f;
}

bool IsDiplomatEnRoute(const CDiplomaticAction& action)
{
    // The cooldown is kept by the actor for each recipient's index, so the recipient must be valid
    // before its index is used.
    const CCountry* actor = CountryOf(action.GetActor());
    return actor != nullptr && action.GetRecipient().IsValid() &&
           actor->HasDiplomatCooldown(action.GetRecipient().GetIndex());
}

std::string GetEnRouteText(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
    // Without an actor or a valid recipient the text is still returned, but its DATE variable
    // stays unset.
    if (actor != nullptr && action.GetRecipient().IsValid())
        text.AddVariable("DATE", actor->GetDiplomatDate(action.GetRecipient().GetIndex())
                                     .ToLongText(false, GetSettings().GetTextFormat()));
    return text.GetString(GetSettings().GetTextFormat());
}

namespace offers
{
std::string RecipientText(const CDiplomaticAction& action, const char* key)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    // The name comes from the tag, so no country has to be looked up.
    text.AddVariable("COUNTRY", action.GetRecipient().GetName());
    return text.GetString(GetSettings().GetTextFormat());
}

bool RecordAtWar(const CDiplomaticAction& action)
{
    // Reads the relation record, and the actor's side of it alone.
    const CCountry* actor = CountryOf(action.GetActor());
    return actor != nullptr && action.GetRecipient().IsValid() && actor->GetRelation(action.GetRecipient()).IsAtWar();
}

int32_t ByReligion(const CCountry& self, const CCountry& other, int32_t groups, int32_t within, int32_t same)
{
    const CReligion& a = self.GetReligion();
    const CReligion& b = other.GetReligion();
    // Religions and groups are compared by address, which relies on each being a single shared
    // object. With the values 100, 50 and -50, two different religions of one group give 50.
    return &a.GetGroup() != &b.GetGroup() ? groups : &a != &b ? within : same;
}

int32_t ByCulture(const CCountry& self, const CCountry& other, int32_t groups, int32_t within, int32_t same)
{
    // The primary culture alone is weighed, by the same address comparison as in ByReligion.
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
