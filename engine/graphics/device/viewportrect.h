// The rectangle of the back buffer that a view draws into, with its depth
// range: the record the device layer's viewport call takes and that
// unprojecting a screen point needs. Six 32-bit fields, in the order of the
// device's own viewport record.
#pragma once

#include <cstdint>

struct CViewportRect
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;

    friend constexpr bool operator==(const CViewportRect&, const CViewportRect&) = default;
};

static_assert(sizeof(CViewportRect) == 24);
