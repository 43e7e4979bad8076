// Test helpers that seed the synchronised generator: from a seed with the
// draw counter at 0, or so that its next draws pass a test, which the code
// under test then makes again. A system object must be installed.
#pragma once

#include "engine/platform/random.h"
#include "engine/platform/system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace platformtest
{
inline void SeedRandom(uint32_t seed)
{
    GetSystem()->SetRandomSeed(seed);
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
}

// Tries the seeds from 1 on until the next `count` draws pass the test;
// fails the test when none of the first 200000 does.
inline void SeedRandomSoThat(int32_t count, const std::function<bool(const std::vector<int32_t>&)>& accept)
{
    for (uint32_t seed = 1; seed < 200000; ++seed) {
        SeedRandom(seed);
        std::vector<int32_t> draws;
        for (int32_t i = 0; i < count; ++i)
            draws.push_back(Random(0));
        if (accept(draws)) {
            SeedRandom(seed);
            return;
        }
    }
    FAIL() << "no seed gives such draws";
}
} // namespace platformtest
