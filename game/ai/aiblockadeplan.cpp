/*
 * Keeps navies on a target sea zone. Each update sends idle navies there, then decides from their
 * pooled strength whether the plan succeeds, goes on or fails. Navies enter through TakeNavy and
 * stay in m_navies until released or until Stop hands them to the parent. Start subscribes the
 * plan to navy events and Stop ends that subscription, so the two belong together.
 */
#include "game/ai/aiblockadeplan.h"

#include "game/ai/aiadmiral.h"
#include "game/country/country.h"
#include "game/map/province.h"
#include "game/military/unit.h"

#include <cstdint>
#include <vector>

namespace
{
// The strength a blockading navy must keep on average, in thousandths of a
// full-strength ship.
constexpr int64_t kLeastStrengthPerNavy = 330;
// The days between two searches for a better target.
constexpr int32_t kRetargetCountdown = 2;
} // namespace

void CAINavalPlan::SetTarget(const CProvince* seaZone)
{
    ResetPriority();
    m_target = seaZone;
}

CAIBlockadePlan::~CAIBlockadePlan()
{
    m_navies.Clear();
}

void CAIBlockadePlan::Start()
{
    SetCountdown(1);
    CAIPlan::Start();
    CAIAgentSubscribe(AI_EVENT_NAVY_EVENT, this, true);
}

void CAIBlockadePlan::Stop()
{
    if (CAIAgent* parent = GetParent()) {
        // The copy keeps the loop valid even when a hand-over removes the navy from m_navies.
        const std::vector<CUnit*> held(m_navies.begin(), m_navies.end());
        for (CUnit* navy : held)
            parent->TakeNavy(*navy);
    }
    CAIAgentUnsubscribe(AI_EVENT_NAVY_EVENT, this);
    CAIAgent::Stop();
}

bool CAIBlockadePlan::TakeNavy(CUnit& navy)
{
    TakeUnit(navy);
    return true;
}

void CAIBlockadePlan::Update()
{
    const CProvince* target = GetTarget();
    {
        CListWalk walk(m_navies);
        for (CUnit* navy : m_navies)
            if (target != nullptr && !navy->IsMoving() && !navy->IsInCombat() &&
                navy->GetLocation() != target->GetId())
                MoveUnitTo(*navy, *target, 0);
    }
    if (!m_navies.IsEmpty()) {
        const int64_t count = m_navies.GetCount();
        int64_t strength = 0;
        for (const CUnit* navy : m_navies)
            strength += navy->GetTotalStrength().GetThousandths();
        // The test pools all navies: two need 660 thousandths together, so one at 700 carries
        // another at 0. Exactly 660 still passes.
        if (strength >= count * kLeastStrengthPerNavy) {
            const CCountry* country = GetCountry();
            if (country == nullptr || !country->IsAtWar()) {
                Succeed();
            } else {
                if (auto* admiral = dynamic_cast<CAIAdmiral*>(GetParent()))
                    admiral->RetargetBlockade(*this);
                SetCountdown(kRetargetCountdown);
            }
            return;
        }
    }
    Fail();
}
