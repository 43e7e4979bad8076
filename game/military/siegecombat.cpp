// A siege's besieging armies and the odds of an assault.
#include "game/military/siegecombat.h"

#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
// Military define values: the weight of the garrison and of the besiegers.
constexpr int32_t kGarrisonWeightDefine = 1;
constexpr int32_t kBesiegerWeightDefine = 2;
// Besiegers of lower morale than this do no harm.
constexpr int32_t kLeastMorale = 200;

// The siege's own weight of the garrison, before the combat subsystem's
// modifiers.
const CFixedPoint kSiegeFactor = CFixedPoint::FromThousandths(1000);

template <typename Visit>
void ForEachBesieger(const CSiegeCombat& siege, Visit visit)
{
    for (const CId& id : siege.GetBesiegingUnits())
        if (const CUnit* unit = FindObjectById<CUnit>(id))
            visit(*unit);
}
} // namespace

void CSiegeCombat::AddBesiegingUnit(const CId& unit)
{
    if (std::find(m_units.begin(), m_units.end(), unit) == m_units.end())
        m_units.push_back(unit);
}

void CSiegeCombat::RemoveBesiegingUnit(const CId& unit)
{
    std::erase(m_units, unit);
}

void CSiegeCombat::AddToResult(int32_t change)
{
    m_result = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_result} + change, 0, MAX_RESULT));
}

CFixedPoint CSiegeCombat::GetAverageMorale() const
{
    int64_t sum = 0;
    int64_t count = 0;
    ForEachBesieger(*this, [&](const CUnit& unit) {
        for (const auto& regiment : unit.GetSubunits()) {
            const int32_t category = regiment->GetCategory();
            if (category == SUBUNIT_MILITIA || category == SUBUNIT_HEAVY_INFANTRY || category == SUBUNIT_ARCHERS) {
                sum += regiment->GetMorale().GetThousandths();
                ++count;
            }
        }
    });
    return CFixedPoint::FromThousandths(count > 0 ? static_cast<int32_t>(sum / count) : 0);
}

CFixedPoint CSiegeCombat::GetAssaultRatio() const
{
    int64_t strength = 0;
    ForEachBesieger(*this, [&](const CUnit& unit) { strength += unit.GetTotalStrength().GetThousandths(); });
    CFixedPoint morale = GetAverageMorale();
    if (morale.GetThousandths() < kLeastMorale)
        morale = CFixedPoint();
    const CDefines& defines = GetDefines();
    const CFixedPoint attack = MultiplyFixed(
        MultiplyFixed(CFixedPoint::FromThousandths(static_cast<int32_t>(std::min<int64_t>(strength, INT32_MAX))),
                      defines.GetMilitary(kBesiegerWeightDefine)),
        morale);
    const CProvince* province = FindProvince(m_province);
    const CFixedPoint garrison = province != nullptr ? province->GetGarrison() : CFixedPoint();
    const CFixedPoint defence =
        MultiplyFixed(MultiplyFixed(garrison, defines.GetMilitary(kGarrisonWeightDefine)), kSiegeFactor);
    return DivideFixed(attack, defence);
}
