// The ranges a country's values are held to.
#pragma once

#include <cstdint>

namespace countrylimits {
// Stability from -3 to 3, the treasury from -99,999 to 99,999, both in
// thousandths.
constexpr int32_t STABILITY_LIMIT = 3000;
constexpr int32_t TREASURY_LIMIT = 99999000;
} // namespace countrylimits
