// The country's provinces: its lists, its capital, the sums over its
// provinces and the change of its tag.
#include "game/country/country.h"

#include "engine/script/keywordids.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/technologygroup.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <variant>

namespace
{
CFixedPoint Fixed(int64_t thousandths)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(thousandths));
}

void AddOnce(CList<int32_t>& list, int32_t id)
{
    if (!list.Contains(id))
        list.PushBack(id);
}
} // namespace

void CCountry::AddOwnedProvince(int32_t provinceId)
{
    AddOnce(m_ownedProvinces, provinceId);
}

void CCountry::AddControlledProvince(int32_t provinceId)
{
    AddOnce(m_controlledProvinces, provinceId);
}

int32_t CCountry::GetHistoricalCapital() const
{
    for (const CHistoryBlock& block : m_history.GetBlocks())
        for (const CHistoryEntry& entry : block.GetEntries())
            if (entry.GetKeyId() == KEYWORD_CAPITAL)
                if (const auto* id = std::get_if<int32_t>(&entry.GetValue()))
                    return *id;
    return m_capital;
}

int32_t CCountry::PickNewCapital() const
{
    const int32_t historical = GetHistoricalCapital();
    int32_t best = 0;
    int64_t bestScore = 0;
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        int64_t score = int64_t{province->GetBaseTax().GetThousandths()} + 1000;
        if (province->IsCore(m_tag))
            score *= 100;
        if (id == historical)
            score *= 200;
        if (!(province->GetControllerOrBesieger() == m_tag))
            score /= 200;
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

const CProvince* CCountry::PickMostCivilizedProvince(const CList<int32_t>* provinceIds) const
{
    const CProvince* best = FindProvince(m_capital);
    int32_t bestValue = 0;
    if (provinceIds == nullptr)
        return best;
    for (const int32_t id : *provinceIds)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->GetOwner() == m_tag &&
                                                          province->GetCivilizationValue().GetThousandths() > bestValue) {
            best = province;
            bestValue = province->GetCivilizationValue().GetThousandths();
        }
    return best;
}

void CCountry::AddPopulation(int32_t populationClass, CFixedPoint amount)
{
    if (CProvince* capital = FindProvince(m_capital))
        capital->AddPopulation(populationClass, MultiplyFixed(Fixed(300), amount));
    const CFixedPoint each =
        DivideFixed(MultiplyFixed(Fixed(700), amount), Fixed(int64_t{m_ownedProvinces.GetCount()} * 1000));
    for (const int32_t id : m_ownedProvinces)
        if (CProvince* province = FindProvince(id))
            province->AddPopulation(populationClass, each);
}

int32_t CCountry::GetManpowerStrength() const
{
    int64_t sum = 0;
    for (const CProvince* province : GetHeldProvinces())
        sum += province->GetBaseManpower().GetThousandths();
    return MultiplyFixed(Fixed(sum), m_technologyGroup->GetModifier()).GetThousandths() / 1000;
}

CFixedPoint CCountry::GetCultureShare(const CCulture& culture) const
{
    int64_t total = 0;
    int64_t part = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id)) {
            total += province->GetTotalPopulation().GetThousandths();
            if (&province->GetCulture() == &culture)
                part += province->GetTotalPopulation().GetThousandths();
        }
    // A country of empty provinces has no share of any culture.
    return total > 0 ? Fixed(part * 1000 / total) : CFixedPoint();
}

bool CCountry::CanRecruitAnywhere(const CSubunitType& type) const
{
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr &&
                                                          province->CanRecruitUnitType(type.GetCategory()))
            return true;
    return false;
}

bool CCountry::HasAnyPort() const
{
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->HasOwnedPort())
            return true;
    return false;
}

bool CCountry::CanBuildShips() const
{
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id);
            province != nullptr && province->GetController() == m_tag && !province->HasSiege() &&
            province->HasOwnedPort() && province->CanRecruitUnitType(SUBUNIT_TRIREME))
            return true;
    return false;
}

void CCountry::ReturnControlTo(const CCountryTag& tag)
{
    for (const int32_t id : m_controlledProvinces)
        if (CProvince* province = FindProvince(id); province != nullptr && province->GetOwner() == tag)
            province->SetController(tag);
}

void CCountry::ChangeTag(const CCountryTag& tag)
{
    for (CUnit* unit : m_units)
        unit->SetOwner(tag);
    for (CParty& party : m_parties)
        party.SetCountry(tag);
    for (const int32_t id : m_ownedProvinces)
        if (CProvince* province = FindProvince(id)) {
            province->SetOwner(tag);
            for (const auto& item : province->GetConstructions())
                item->SetCountry(tag);
        }
    for (const int32_t id : m_controlledProvinces)
        if (CProvince* province = FindProvince(id))
            province->SetController(tag);
    for (const int32_t id : m_coreProvinces)
        if (CProvince* province = FindProvince(id); province != nullptr && !province->IsCore(tag))
            province->AddCore(tag);
    m_tag = tag;
}
