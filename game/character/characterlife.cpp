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

bool CCharacter::CanMarry(const CCharacter& other, const CDate& today) const
{
    const int32_t adult = GetAdultAge();
    return &other != this && other.IsValid() && IsLiving(today) && other.IsLiving(today) && m_age >= adult &&
           other.m_age >= adult && m_female != other.m_female && !IsMarried(today) && !other.IsMarried(today) &&
           !IsCloseRelative(other);
}

void CCharacter::Marry(CCharacter& partner)
{
    AddSpouse(MakeCharacterRef(partner));
    partner.AddSpouse(MakeCharacterRef(*this));
}

void CCharacter::Die(const CDate& today)
{
    m_deathDate = today;
    CFamilyDatabase::GetInstance().MarkDead(*this);
    if (CCountry* country = m_country.GetCountry(); country != nullptr && m_country.IsValid())
        country->OnCharacterDeath(*this);
}

CFixedPoint CCharacter::GetHeirScore(bool)
{
    constexpr int64_t CHILD = 1000000000;
    constexpr int64_t BROTHER = 10000000;
    constexpr int64_t OTHER = 1000000;
    const CCountry* country = m_country.GetCountry();
    int64_t score = 0;
    if (country == nullptr || country->GetGovernment().GetKind() != GOVERNMENT_MONARCHY) {
        score = int64_t{2 * GetEffectiveAttribute(ATTRIBUTE_MARTIAL) + GetEffectiveAttribute(ATTRIBUTE_CHARISMA) +
                        GetEffectiveAttribute(ATTRIBUTE_FINESSE)} *
                    1000 +
                m_popularity.GetThousandths();
    } else {
        const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
        const int32_t law = country->GetSuccessionLaw();
        const bool sonsOnly = law == SUCCESSION_AGNATIC || law == SUCCESSION_AGNATIC_SENIORITY;
        score = OTHER;
        if (ruler != nullptr && ruler->IsChild(MakeCharacterRef(*this)) && !(sonsOnly && m_female)) {
            // Children rank by birth among those the law admits.
            int32_t rank = 1;
            for (const auto* node = ruler->GetChildren().GetHead(); node != nullptr; node = node->GetNext()) {
                const CCharacter* child = FindCharacter(node->GetValue());
                if (child == this)
                    break;
                if (child != nullptr && !(sonsOnly && child->IsFemale()))
                    ++rank;
            }
            score = CHILD / rank;
        } else if (ruler != nullptr && !m_female && ruler->IsSibling(MakeCharacterRef(*this))) {
            score = BROTHER;
        }
        if (m_female)
            score = score * 3 / 4;
        if (m_age < GetAdultAge())
            score /= 2;
    }
    m_heirScore = Thousandths(score);
    return m_heirScore;
}
