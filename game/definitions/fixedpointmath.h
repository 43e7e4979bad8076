// Products and quotients of fixed-point numbers as the game rules compute
// them: integer arithmetic on thousandths through 64-bit intermediates,
// truncated toward zero, so that no product of two in-range values overflows
// and every machine gets the same result. A result beyond 32 bits wraps.
#pragma once

#include "engine/platform/fixedpoint.h"

#include <algorithm>
#include <cstdint>

// The number of so many thousandths; a count beyond 32 bits wraps.
inline CFixedPoint FixedFromThousandths(int64_t thousandths)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(thousandths));
}

// The same, held within the 32-bit range.
inline CFixedPoint ClampedFixedFromThousandths(int64_t thousandths)
{
    return FixedFromThousandths(std::clamp<int64_t>(thousandths, INT32_MIN, INT32_MAX));
}

// a x b / 1000.
inline CFixedPoint MultiplyFixed(CFixedPoint a, CFixedPoint b)
{
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(int64_t{a.GetThousandths()} * b.GetThousandths() / 1000));
}

// a x 1000 / b; a divisor of 0 gives -0.001, the rules' mark of an undefined
// ratio.
inline CFixedPoint DivideFixed(CFixedPoint a, CFixedPoint b)
{
    if (b.GetThousandths() == 0)
        return CFixedPoint::FromThousandths(-1);
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(int64_t{a.GetThousandths()} * 1000 / b.GetThousandths()));
}

inline CFixedPoint MinFixed(CFixedPoint a, CFixedPoint b)
{
    return a.GetThousandths() <= b.GetThousandths() ? a : b;
}

// The value, or 0 for a negative one.
inline CFixedPoint NotNegative(CFixedPoint value)
{
    return value.GetThousandths() < 0 ? CFixedPoint() : value;
}
