// Map positions as 3D vectors on the ground plane: the map's x becomes the
// vector's x, its y the vector's z, at height 0.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/platform/point.h"
#include "engine/script/floatpoint.h"

inline CVector3 ToVector3(const CPoint& point)
{
    return CVector3{static_cast<float>(point.x), 0.0f, static_cast<float>(point.y)};
}

inline CVector3 ToVector3(const CFloatPoint& point)
{
    return CVector3{point.x, 0.0f, point.y};
}
