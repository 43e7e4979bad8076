#include "engine/graphics/mathtables.h"

#include <cmath>
#include <numbers>

namespace {

constinit std::array<float, SINE_TABLE_SIZE> g_sineTable{};
constinit std::array<float, ARCSINE_TABLE_SIZE> g_arcsineTable{};

} // namespace

void BuildTrigTables()
{
    // Pi rounded to single precision (3.1415927410125732), the product and
    // quotient formed in extended precision and only the angle rounded to a
    // float: these exact values are the table (entry 180 is about -8.74e-8
    // and entry 360 about 1.75e-7, not 0), and every machine holds the same.
    constexpr long double pi = std::numbers::pi_v<float>;
    for (int32_t degrees = 0; degrees < SINE_TABLE_SIZE; ++degrees) {
        const float radians = static_cast<float>(static_cast<long double>(degrees) * pi / 180.0L);
        g_sineTable[static_cast<size_t>(degrees)] = static_cast<float>(std::sin(static_cast<double>(radians)));
    }
}

void BuildMathTables()
{
    BuildTrigTables();
    constexpr int32_t half = ARCSINE_TABLE_SIZE / 2;
    for (int32_t i = 0; i < ARCSINE_TABLE_SIZE; ++i)
        g_arcsineTable[static_cast<size_t>(i)] = static_cast<float>(std::asin(static_cast<double>(i - half) / half));
}

const std::array<float, SINE_TABLE_SIZE>& GetSineTable()
{
    return g_sineTable;
}

const std::array<float, ARCSINE_TABLE_SIZE>& GetArcsineTable()
{
    return g_arcsineTable;
}
