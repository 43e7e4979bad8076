/*
 * Makes new characters from random draws and records deaths. A new character is registered with
 * the family database before his values are set, and the order of the draws decides which random
 * number goes to which value. His country, if the tag names one, then gives him religion, culture
 * and name. The modifier sums are made last because they read the age, sex and country set before.
 * A death is dated first, then passed to the family database and the country.
 */
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"

namespace
{
// Trace number of the draws that make a new character.
constexpr int32_t TAG_NEW_CHARACTER = 35;
constexpr int32_t HOURS_PER_YEAR = 8760;
constexpr int32_t HOURS_PER_DAY = 24;

int32_t Draw(int32_t modulo)
{
    return Random(TAG_NEW_CHARACTER) % modulo;
}

CFixedPoint Thousandths(int64_t value)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(value));
}
} // namespace

CCharacter& CreateRandomCharacter(const CCountryTag& tag, bool female)
{
    const CDate today = GetToday();
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    auto* character = new CCharacter(CId(CCharacter::ID_TYPE, families.NewCharacterIdNumber()));
    families.AddCharacter(*character);
    character->SetMartial(Draw(10));
    character->SetFinesse(Draw(10));
    character->SetCharisma(Draw(10));
    character->SetFertility(Thousandths(200 + 100 * Draw(9)));
    character->SetHealth(Thousandths(200 + 100 * Draw(9)));
    const int32_t years = female ? 16 + Draw(8) : 25 + Draw(15);
    // The drawn days move the birth later, so the age can fall below the drawn years: 16 years and
    // 364 days give 140160 - 8736 = 131424 hours, which is 15 years of 365 days and one day.
    character->SetBirthDate(CDate::FromHours(today.GetHours() - years * HOURS_PER_YEAR + Draw(365) * HOURS_PER_DAY));
    character->UpdateAge(today);
    character->SetFemale(female);

    const CCountry* country = tag.GetCountry();
    if (country != nullptr) {
        character->SetReligion(&country->GetReligion());
        character->SetCulture(&country->GetPrimaryCulture());
        if (country->GetPrimaryCulture().IsValid()) {
            const CCultureGroup& group = country->GetPrimaryCulture().GetCultureGroup();
            std::string excluded;
            if (const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
                ruler != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
                excluded = ruler->GetFamilyName();
            // The family name goes in before the full name is put together, because
            // GetFamilyDisplayName supplies its second half.
            character->SetFamilyName(group.PickRandomFamily(excluded));
            const std::string personal = group.GenerateCharacterName(female, nullptr, nullptr);
            character->SetName(personal + " " + character->GetFamilyDisplayName());
            character->SplitName();
        }
    }
    character->SetCountry(tag, false);
    character->InitPartyAffinities(today);
    character->RecalculateModifiers();
    return *character;
}

void CCharacter::Die(const CDate& today)
{
    m_deathDate = today;
    CFamilyDatabase::GetInstance().MarkDead(*this);
    if (CCountry* country = m_country.GetCountry(); country != nullptr && m_country.IsValid())
        country->OnCharacterDeath(*this);
}
