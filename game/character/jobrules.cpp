// Who may hold which post, what a governorship brings its holder, and the
// office titles as each country names them.
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/technology.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"

#include <algorithm>

namespace
{
constexpr int32_t HEIRS_STANDING = 3;
constexpr int32_t TERM_ENDING_DAYS = 40;

// Shared test behind the technology, command and governor checks. Availability comes first; then a
// title type without a valid title asks nothing more, while a valid one must also be grantable to
// him.
bool CanTakeOffice(const CCharacter& character, const CCountryTag& country, int32_t titleType)
{
    if (!IsAvailableForPost(character, country))
        return false;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(titleType);
    return !title.IsValid() || character.CanBeGrantedTitle(title, false);
}

std::string OfficeTitleName(const CCountryTag& country, int32_t titleType)
{
    return CTitleDatabase::GetInstance().GetTitleByType(titleType).GetNameForCountry(country);
}

bool Lists(const std::vector<CIdRef>& list, size_t count, const CCharacter& character)
{
    // The count is cut to the list's length, so asking for the first three of a list of two looks
    // at both and an empty list matches nobody.
    const auto end = list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size()));
    return std::any_of(list.begin(), end, [&](const CIdRef& entry) { return entry.GetId() == character.GetId(); });
}

// A republic's candidate for the next election may not go abroad while the
// ruler's term ends within 40 days.
bool StandsForElection(const CCharacter& character, const CCountry& country)
{
    // A party leader is held back at any time; the ruler's remaining term matters only for the
    // heirs tested below.
    for (int32_t party = 0; party < CCharacter::PARTY_COUNT; ++party)
        if (country.GetParty(party).GetLeader().GetId() == character.GetId())
            return true;
    if (!Lists(country.GetHeirs(), HEIRS_STANDING, character))
        return false;
    const CTitle& rulerTitle = CTitleDatabase::GetInstance().GetTitleByType(TITLE_RULER);
    if (!rulerTitle.IsValid())
        return false;
    const int64_t term = country.GetGovernment().GetOfficeTerm(rulerTitle.GetKey());
    CDate start;
    const auto& accessions = country.GetRulersByDate();
    // The last accession counts only if it belongs to the present monarch. Otherwise the start
    // keeps its default date, and the sum below is reckoned from that.
    if (!accessions.empty() && accessions.back().first.GetId() == country.GetMonarch().GetId())
        start = accessions.back().second;
    const int64_t today = GetToday().GetHours() / 24;
    // Days left are start plus term minus today. With a start on day 1000 and a term of 365, day
    // 1330 leaves 35 and holds him back, while day 1325 leaves exactly 40 and does not. A term
    // already past gives a negative number and also holds him back.
    return term - today + start.GetHours() / 24 < TERM_ENDING_DAYS;
}
} // namespace

std::string CJob::GetOfficeTitleName() const
{
    return GetTitle().GetNameForCountry(GetCountry());
}

std::string CDiploJob::GetOfficeTitleName() const
{
    // An envoy has no lookup by country as the other offices do, so the country's primary culture
    // is found first and the name is made by GetOfficeName.
    const CCountry* country = CountryOf(GetCountry());
    return GetOfficeName(country != nullptr ? country->GetPrimaryCulture().GetName() : std::string());
}

bool CProvinceJob::IsCurrent() const
{
    const CCountry* country = CountryOf(GetCountry());
    // The country's record decides, not the job: once the record names someone else, or the
    // country or record is gone, this job is no longer current although it still exists.
    const CGovernorRecord* record = country != nullptr ? country->FindGovernorRecord(m_region) : nullptr;
    return record != nullptr && record->GetCharacter() == GetHolder().GetId();
}

CFixedPoint CProvinceJob::GetMonthlyIncome() const
{
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(m_region) : nullptr;
    const CCharacter* holder = FindCharacter(GetHolder());
    if (region == nullptr || holder == nullptr)
        return CFixedPoint();
    const int64_t corruption = holder->GetCorruption().GetThousandths();
    int64_t income = 0;
    // The controller counts, not the owner, so an occupied province pays nothing here. Both
    // factors are in thousandths: a base tax of 5.000 and a corruption of 0.200 give 5000 * 200 /
    // 1000 = 1000, which is 1.000. The division is made for each province and drops its remainder
    // there; dividing the sum once would change the totals.
    for (const int32_t id : region->GetProvinces())
        if (const CProvince* province = FindProvince(id);
            province != nullptr && province->GetController().GetIndex() == GetCountry().GetIndex())
            income += province->GetBaseTax().GetThousandths() * corruption / 1000;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(income));
}

bool IsAvailableForPost(const CCharacter& character, const CCountryTag& country)
{
    return character.IsLiving(GetToday()) && character.GetAge() >= CCharacter::GetAdultAge() &&
           !character.IsPrisoner() && character.GetEmployerTag().GetIndex() == country.GetIndex();
}

bool CanHoldTechOffice(const CCharacter& character, const CCountryTag& country, const CTechnology& technology)
{
    // The index + 1 must match CCountryJob::GetTitleType, or a man would be tested for another
    // office than the one the job names.
    return CanTakeOffice(character, country, technology.GetIndex() + 1);
}

bool CanCommandUnit(const CCharacter& character, const CCountryTag& country, bool navy)
{
    return CanTakeOffice(character, country, navy ? TITLE_ADMIRAL : TITLE_GENERAL);
}

// The region is not looked at, so the answer is the same for every region of the country.
bool CanAppointGovernor(const CCharacter& character, const CCountryTag& country, const std::string&)
{
    return CanTakeOffice(character, country, TITLE_GOVERNOR);
}

bool CanActAsEnvoy(const CCharacter& character, const CCountryTag& tag)
{
    if (character.IsFemale() || character.HasCourtierOrSenatorialTitle())
        return false;
    if (!IsAvailableForPost(character, tag) || character.HasJob())
        return false;
    const CCountry* country = CountryOf(tag);
    // A tag without a country has no ruler, heirs or chiefs to check against, so the personal
    // checks above are enough.
    if (country == nullptr)
        return true;
    if (country->GetMonarch().GetId() == character.GetId())
        return false;
    switch (country->GetGovernment().GetKind()) {
    case GOVERNMENT_REPUBLIC:
        return !StandsForElection(character, *country);
    case GOVERNMENT_TRIBAL:
        // The whole list of chiefs bars a tribesman, whereas a monarchy below bars just its first
        // three heirs.
        return !Lists(country->GetClanChiefs(), country->GetClanChiefs().size(), character);
    case GOVERNMENT_MONARCHY:
        return !Lists(country->GetHeirs(), HEIRS_STANDING, character);
    default:
        return true;
    }
}

std::string GetTechOfficeTitleName(const CCountryTag& country, const CTechnology& technology)
{
    return OfficeTitleName(country, technology.GetIndex() + 1);
}

std::string GetGovernorTitleName(const CCountryTag& country)
{
    return OfficeTitleName(country, TITLE_GOVERNOR);
}

std::string GetCommanderTitleName(const CCountryTag& country, bool navy)
{
    // The choice must agree with CUnitJob::GetTitleType, so that the name shown belongs to the
    // title a commander's job answers.
    return OfficeTitleName(country, navy ? TITLE_ADMIRAL : TITLE_GENERAL);
}
