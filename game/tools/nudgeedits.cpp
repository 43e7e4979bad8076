/*
 * Stateless arithmetic on object kinds, text sizes and angles; stepping and showing a rotation
 * both go through ToDegrees, which first brings the stored radians into one turn.
 */
#include "game/tools/nudgeedits.h"

#include <cmath>

namespace NudgeEdits
{
namespace
{
constexpr double DEGREES_PER_RADIAN = 57.29577791868205;
constexpr double FULL_TURN = 6.2831855;

// Corrects by one turn at most, so the input must lie in [-360, 720).
double Wrap(double degrees)
{
    if (degrees >= 360.0)
        degrees -= 360.0;
    else if (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}
} // namespace

bool HasHeight(int32_t kind)
{
    return kind == KIND_CITY || kind == KIND_MANUFACTORY || kind == KIND_SIEGE;
}

bool HasRotation(int32_t kind)
{
    return kind == KIND_PORT || kind == KIND_TEXT;
}

float RaiseTextSize(float size)
{
    // The bound is tested before the step, so 19.8 still becomes 20.3.
    return size < TEXT_SIZE_UPPER ? size + TEXT_SIZE_UP_STEP : size;
}

float LowerTextSize(float size)
{
    return size > TEXT_SIZE_LOWER ? size - TEXT_SIZE_DOWN_STEP : size;
}

double ToDegrees(float radians)
{
    const double degrees = static_cast<double>(radians) * DEGREES_PER_RADIAN;
    // A rotation from a file may lie outside one turn.
    const double turned = std::fmod(degrees, 360.0);
    // fmod keeps the sign: -450 degrees leaves -90, which becomes 270 here.
    return Wrap(turned);
}

float Rotate(float radians, int32_t stepDegrees)
{
    // 355 plus 5 wraps to 0; the step itself must not exceed one turn either way.
    const double degrees = Wrap(ToDegrees(radians) + stepDegrees);
    return static_cast<float>(degrees / 360.0 * FULL_TURN);
}

int32_t ShownDegrees(float radians)
{
    return static_cast<int32_t>(ToDegrees(radians));
}
} // namespace NudgeEdits
