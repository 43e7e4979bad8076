#include "game/country/country.h"

#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"

#include <cmath>

namespace
{
constexpr int32_t kBadboyLimitKind = 31; // badboy_limit

CFixedPoint Thousandths(int32_t value)
{
    return CFixedPoint::FromThousandths(value);
}

// A whole count as a fixed-point number, wrapping like every 32-bit rule.
CFixedPoint Whole(int32_t count)
{
    return Thousandths(static_cast<int32_t>(static_cast<uint32_t>(count) * 1000u));
}
} // namespace

CCountry::CCountry(const CCountryTag& tag) : m_tag(tag)
{
}

int32_t CCountry::GetProvinceCountOfReligion(int32_t religionIndex) const
{
    if (religionIndex < 0 || static_cast<size_t>(religionIndex) >= m_provincesOfReligion.size())
        return 0;
    return m_provincesOfReligion[static_cast<size_t>(religionIndex)];
}

void CCountry::SetProvinceCountOfReligion(int32_t religionIndex, int32_t count)
{
    if (religionIndex < 0)
        return;
    if (static_cast<size_t>(religionIndex) >= m_provincesOfReligion.size())
        m_provincesOfReligion.resize(static_cast<size_t>(religionIndex) + 1);
    m_provincesOfReligion[static_cast<size_t>(religionIndex)] = count;
}

void CCountry::SetBadboy(CFixedPoint value)
{
    m_badboy = value.GetThousandths() < 0 ? CFixedPoint() : value;
}

CFixedPoint CCountry::GetLandNeed() const
{
    const CFixedPoint manpower = MultiplyFixed(Thousandths(1500), MultiplyFixed(Thousandths(1100), m_maxManpower));
    const CFixedPoint divisor = MultiplyFixed(Whole(m_numOfCities), GetDefines().GetMilitary(5));
    return MinFixed(DivideFixed(manpower, divisor), Thousandths(1000));
}

CFixedPoint CCountry::GetNavalNeed() const
{
    // The product goes through single precision, as a decimal constant does.
    // Converted only below the cap, so that no count of ports overflows.
    const float need = std::floor((static_cast<float>(m_numOfPorts) * 0.1f + 0.0005f) * 1000.0f);
    if (need >= 660.0f)
        return Thousandths(660);
    return Thousandths(static_cast<int32_t>(need));
}

CFixedPoint CCountry::GetTaxShare() const
{
    return DivideFixed(m_monthlyTaxIncome, m_estimatedMonthlyIncome);
}

CFixedPoint CCountry::GetOverseasShare() const
{
    const int32_t owned = m_ownedProvinces.GetCount();
    if (owned == 0)
        return CFixedPoint();
    return Whole(m_numOfOverseasProvinces / owned);
}

CFixedPoint CCountry::GetBadboyLimit() const
{
    const uint32_t base = static_cast<uint32_t>(GetDefines().GetCountry(2).GetThousandths());
    const uint32_t modifier = static_cast<uint32_t>(m_modifier.GetValue(kBadboyLimitKind).GetThousandths());
    return Thousandths(static_cast<int32_t>(base + modifier));
}
