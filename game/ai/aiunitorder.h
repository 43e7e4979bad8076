// A timed reference to a unit that the computer players' order tables keep:
// the unit by id, the province it is sent to, and the date the order falls
// due. The unit is looked up again on every use, so an order outlives a
// unit that was merged, captured or deleted meanwhile: Resolve then answers
// null.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/id.h"

#include <cstdint>

class CUnit;

// What an order along a path came to (CAIAgent::MoveUnitTo).
enum EAIMoveResult : int32_t
{
    AI_MOVE_ORDERED = 0,     // the move_order commands were posted
    AI_MOVE_NOTHING_TO_DO = 1, // already there, or nothing left to walk
    AI_MOVE_NO_PATH = 2,
    AI_MOVE_CANNOT_MOVE = 3,
};

class CAIUnitOrder
{
public:
    CAIUnitOrder() = default;
    // Due the given number of days after today.
    CAIUnitOrder(const CUnit& unit, int32_t target, int32_t days);

    const CId& GetUnitId() const { return m_unit; }
    int32_t GetTarget() const { return m_target; }
    void SetTarget(int32_t target) { m_target = target; }
    const CDate& GetDueDate() const { return m_due; }
    // The unit, or null when it no longer exists.
    CUnit* Resolve() const;

private:
    CId m_unit;
    int32_t m_target = 0;
    CDate m_due;
};

// The greater of the two; the first when they are equal.
inline float MaxFloat(float a, float b)
{
    return b > a ? b : a;
}
