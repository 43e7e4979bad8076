// Envoys: characters who live at a foreign court in their country's service.
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"

namespace
{
// In thousandths: one whole point of loyalty.
constexpr int32_t ENVOY_LOYALTY = 1000;
} // namespace

void CFamilyDatabase::SendEnvoy(CCharacter& character, const CCountryTag& host)
{
    // Copied before SetCountry puts the host's tag in its place; the post and the diplomat list
    // below need the employer.
    const CCountryTag employer = character.GetCountryTag();
    character.SetCountry(host, false);
    character.AddLoyalty(CFixedPoint::FromThousandths(ENVOY_LOYALTY));
    character.GetFamily().AddPrestige(1);
    // The post keeps the employer's tag, which is where RecallDiplomat later finds the country to
    // send him back to.
    character.SetJob(std::make_unique<CDiploJob>(character, employer, host, GetToday()));
    if (CCountry* country = employer.IsValid() ? employer.GetCountry() : nullptr)
        country->GetDiplomatList().push_back(MakeCharacterRef(character));
}

// The order matters: the employer is read from the post before the post is cleared, and the host
// from the character's tag before that tag changes.
void CFamilyDatabase::RecallDiplomat(CCharacter& character)
{
    const CCountryTag employer = character.GetJob().GetCountry();
    // A dead envoy does not rejoin the court, but the host's lists, his tag and his post are still
    // put in order below.
    if (CCountry* country = CountryOf(employer); country != nullptr && character.IsLiving(GetToday()))
        CCourt::JoinCourt(*country, character);
    // Gone home, he is no longer the host's to seize.
    if (CCountry* host = character.GetCountryTag().IsValid() ? character.GetCountryTag().GetCountry() : nullptr) {
        host->RemoveDiplomat(character.GetId());
        host->RemoveSeizableEnvoy(character.GetId());
    }
    character.SetCountry(employer, false);
    character.SetJob(nullptr);
}
