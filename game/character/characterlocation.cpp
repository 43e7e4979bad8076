// Where a character is: from his role first (prison, service abroad, post,
// court), then from his holdings, his husband, his own province and, for a
// child, his parents.
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"

namespace
{
// Family links are followed this deep at most: malformed family data (two
// wives of each other, a child who is his own parent) ends at the capital.
constexpr int32_t MAX_FAMILY_DEPTH = 8;

CProvince* CapitalOf(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    return country != nullptr ? country->GetCapitalProvince() : nullptr;
}

// A province job's post: the most civilised province of the region that
// the job's country picks; null when the region is unknown.
CProvince* PostProvince(const CProvinceJob& job)
{
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(job.GetRegion()) : nullptr;
    const CCountry* country = CountryOf(job.GetCountry());
    if (region == nullptr || country == nullptr)
        return nullptr;
    CList<int32_t> provinces;
    for (const int32_t id : region->GetProvinces())
        provinces.PushBack(id);
    const CProvince* picked = country->PickMostCivilizedProvince(&provinces);
    return picked != nullptr ? FindProvince(picked->GetId()) : nullptr;
}

bool CommandsUnit(const CCharacter& character)
{
    return character.HasJob() && character.GetJob().IsUnitJob();
}

bool SameCountry(const CCharacter& a, const CCharacter& b)
{
    return a.GetCountryTag().GetIndex() == b.GetCountryTag().GetIndex();
}

CProvince* LocationOf(const CCharacter& character, int32_t depth)
{
    const CCountryTag& own = character.GetCountryTag();
    if (character.IsPrisoner() || character.GetEmployerTag().GetIndex() != own.GetIndex())
        return CapitalOf(own);
    if (character.HasJob()) {
        const CJob& job = character.GetJob();
        if (job.IsProvinceJob()) {
            if (CProvince* post = PostProvince(static_cast<const CProvinceJob&>(job)))
                return post;
        } else if (job.IsCountryJob()) {
            return CapitalOf(job.GetCountry());
        }
    }
    if (character.IsRuler() || character.HasCourtierOrSenatorialTitle())
        return CapitalOf(own);
    if (character.HasHoldings())
        return FindProvince(character.GetHoldings());
    const CDate today = GetToday();
    if (depth >= MAX_FAMILY_DEPTH)
        return CapitalOf(own);
    if (character.IsFemale() && character.IsMarried(today)) {
        const CCharacter* husband = FindCharacter(character.GetSpouses().GetTail()->GetValue());
        if (SameCountry(character, *husband) && !CommandsUnit(*husband))
            return LocationOf(*husband, depth + 1);
    }
    if (CProvince* province = FindProvince(character.GetProvince());
        province != nullptr && province->GetController().GetIndex() == own.GetIndex() && own.IsValid())
        return province;
    if (character.GetAge() >= CCharacter::GetAdultAge())
        return CapitalOf(own);
    const CCharacter* mother = FindCharacter(character.GetMotherRef());
    if (mother != nullptr && mother->IsLiving(today) && SameCountry(character, *mother))
        return LocationOf(*mother, depth + 1);
    const CCharacter* father = FindCharacter(character.GetFatherRef());
    if (father != nullptr && father->IsLiving(today) && SameCountry(character, *father) && !CommandsUnit(*father))
        return LocationOf(*father, depth + 1);
    return CapitalOf(own);
}
} // namespace

CProvince* CCharacter::GetLocation() const
{
    return LocationOf(*this, 0);
}
