#include "engine/platform/floatmath.h"

#include <cmath>
#include <limits>

namespace
{

constexpr double kLn2 = 0.6931471805599453094;
// ln 2 split so that n * kLn2High is exact for every |n| < 2^20.
constexpr double kLn2High = 0.693147180369123816490;
constexpr double kLn2Low = 1.90821492927058770002e-10;

} // namespace

float SyncLogf(float value)
{
    const double x = value;
    if (std::isnan(x) || x < 0.0)
        return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0)
        return -std::numeric_limits<float>::infinity();
    if (std::isinf(x))
        return value;

    // x = m * 2^e with m in [sqrt(1/2), sqrt(2)); frexp and ldexp are exact.
    int exponent = 0;
    double m = std::frexp(x, &exponent); // m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m = std::ldexp(m, 1);
        exponent -= 1;
    }
    // ln m = 2 (s + s^3/3 + s^5/5 + ...), s = (m - 1) / (m + 1), |s| < 0.172:
    // thirteen terms leave an error far below a double's last place.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (int k = 25; k >= 3; k -= 2)
        sum = (sum + 1.0 / k) * s2;
    const double lnM = 2.0 * (s + s * sum);
    return static_cast<float>(exponent * kLn2 + lnM);
}

float SyncExpf(float value)
{
    const double x = value;
    if (std::isnan(x))
        return value;
    if (x > 89.0)
        return std::numeric_limits<float>::infinity();
    if (x < -104.0)
        return 0.0f;

    // x = n ln 2 + r with |r| <= ln2 / 2; e^r by its series (twenty terms
    // leave an error below 1e-20), then scaled by 2^n exactly.
    const double n = std::nearbyint(x / kLn2);
    const double r = (x - n * kLn2High) - n * kLn2Low;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 20; ++k) {
        term = term * r / k;
        sum = sum + term;
    }
    const double result = std::ldexp(sum, static_cast<int>(n));
    // From halfway between the largest float and 2^128 on, the float is
    // infinite (a conversion out of range is not defined in C++).
    if (result >= 0x1.ffffffp+127)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(result);
}
