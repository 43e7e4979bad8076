// The country's money and the other running values it keeps within bounds.
#include "game/country/country.h"
#include "game/country/countrylimits.h"

#include "engine/platform/audio/sound.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/gamelink.h"

#include <algorithm>

namespace
{
// In thousandths, like the sums it bounds.
constexpr int64_t kTreasuryLimit = countrylimits::TREASURY_LIMIT;
// Income of these ledger categories is this month's income as well.
constexpr int32_t kMonthlyIncomeCategories = 3;

// The sum, at least 0.
CFixedPoint AddNotNegative(CFixedPoint value, CFixedPoint amount)
{
    // Added in 64 bits so that it cannot overflow before the clamp. 3000 and -5000 make -2000,
    // which becomes 0.
    const int64_t sum = int64_t{value.GetThousandths()} + amount.GetThousandths();
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

// The player hears money move; a sound already playing is not started again.
void PlayMoneySound(const CCountryTag& tag, const char* sound)
{
    if (IsPlayerCountry(tag))
        GetSoundManager().PlaySound(sound);
}
} // namespace

void CCountry::ChangeTreasury(CFixedPoint amount)
{
    const int64_t sum = int64_t{m_treasury.GetThousandths()} + amount.GetThousandths();
    m_treasury = CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp(sum, -kTreasuryLimit, kTreasuryLimit)));
    // The AI hears the full amount in whole units, 1500 thousandths as 1.5, even when the limit
    // cut the change.
    if (m_aiController != nullptr)
        m_aiController->OnMoneyChange(static_cast<float>(amount.GetThousandths()) / 1000.0f);
}

void CCountry::AddIncome(int32_t category, CFixedPoint amount)
{
    // Categories 0 to 2 count here. The sum is made in unsigned numbers, where overflow wraps
    // around instead of being undefined.
    if (category >= 0 && category < kMonthlyIncomeCategories)
        m_currentIncome = CFixedPoint::FromThousandths(
            static_cast<int32_t>(static_cast<uint32_t>(m_currentIncome.GetThousandths()) +
                                 static_cast<uint32_t>(amount.GetThousandths())));
    ChangeTreasury(amount);
    m_ledger.AddIncome(category, amount);
    PlayMoneySound(m_tag, "money_in");
}

void CCountry::AddExpense(int32_t category, CFixedPoint amount)
{
    m_ledger.AddExpense(category, amount);
    // The ledger gets the amount as given, the treasury its negative. Negating in unsigned numbers
    // keeps the lowest int32_t from being undefined behaviour.
    ChangeTreasury(CFixedPoint::FromThousandths(static_cast<int32_t>(0u - static_cast<uint32_t>(amount.GetThousandths()))));
    PlayMoneySound(m_tag, "money_out");
}

void CCountry::ChangeManpower(CFixedPoint amount)
{
    // The clamp only keeps the sum within int32_t; the result goes through SetManpower and not
    // straight into the field.
    SetManpower(CFixedPoint::FromThousandths(static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_manpower.GetThousandths()} + amount.GetThousandths(), INT32_MIN, INT32_MAX))));
}

void CCountry::ChangeBadboy(CFixedPoint amount)
{
    m_badboy = AddNotNegative(m_badboy, amount);
}

CFixedPoint CCountry::ChangeTyranny(CFixedPoint amount)
{
    m_tyranny = AddNotNegative(m_tyranny, amount);
    // Returns the amount asked for, not the change made: -3000 on a tyranny of 1000 leaves 0 and
    // returns -3000. ChangeWarExhaustion does the same.
    return amount;
}

CFixedPoint CCountry::ChangeWarExhaustion(CFixedPoint amount)
{
    m_warExhaustion = AddNotNegative(m_warExhaustion, amount);
    return amount;
}

void CCountry::SetMaintenance(CFixedPoint land, CFixedPoint naval)
{
    // Both values are stored as given, without a range check.
    m_landMaintenance = land;
    m_navalMaintenance = naval;
}

CFixedPoint CCountry::GetCashUnit() const
{
    // A fifth of the averaged income, as 5000 thousandths are 5: an income of 20 gives 4.
    return DivideFixed(m_averagedIncome, CFixedPoint::FromThousandths(5000));
}
