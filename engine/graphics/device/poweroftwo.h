// Textures are padded to powers of two: an image of width W lies in the
// top-left corner of a texture NextPowerOfTwo(W) wide, so that pixel column c
// has the texture coordinate c / NextPowerOfTwo(W).
#pragma once

#include <cstdint>

// The smallest power of two not below n, found by doubling from 1: 1 for 0
// and 1, and 0 when the doubling overflows.
constexpr uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t power = 1;
    while (power != 0 && power < n)
        power <<= 1;
    return power;
}

static_assert(NextPowerOfTwo(0) == 1 && NextPowerOfTwo(1) == 1 && NextPowerOfTwo(100) == 128);
static_assert(NextPowerOfTwo(128) == 128 && NextPowerOfTwo(0x80000001u) == 0);
