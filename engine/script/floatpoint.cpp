/*
 * Converts a pair of float coordinates to whole numbers and writes or reads it as script text,
 * where x and y are separate keyed values that may be read in either order.
 */
#include "engine/script/floatpoint.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <cmath>
#include <limits>

namespace
{
int32_t TruncateToInt(float value)
{
    // A NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(value))
        return 0;
    // 2^31 is exact in float; every float below it truncates into range.
    constexpr float kLimit = 2147483648.0f;
    if (value >= kLimit)
        return std::numeric_limits<int32_t>::max();
    // Strictly less, as -2^31 itself fits an int32_t and converts normally.
    if (value < -kLimit)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

CPoint CFloatPoint::ToPoint() const
{
    return CPoint(TruncateToInt(x), TruncateToInt(y));
}

void CFloatPoint::Write(CScriptWriter& writer) const
{
    writer.WriteFloat(KEYWORD_X, x);
    writer.WriteFloat(KEYWORD_Y, y);
}

void CFloatPoint::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_X)
        reader.ReadFloat(x);
    else if (keyId == KEYWORD_Y)
        reader.ReadFloat(y);
    else
        CPersistent::HandleToken(reader, keyId);
}
