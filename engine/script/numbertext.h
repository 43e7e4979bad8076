// The texts of numbers as their value tokens hold them, written into a
// caller's buffer without a terminator.
#pragma once

#include "engine/platform/fixedpoint.h"

#include <cstddef>

// The room FormatFixedPoint needs at most ("-2147483.648").
constexpr size_t FixedPointTextLength = 16;

// "%d.%03d" with the sign kept, -0.500 included; returns the text's end.
char* FormatFixedPoint(char* out, CFixedPoint value);
