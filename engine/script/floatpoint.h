// The persistent floating-point twin of CPoint. Script form: x = <float> and
// y = <float>, in this order.
#pragma once

#include "engine/platform/point.h"
#include "engine/script/persistent.h"

#include <cstdint>

class CFloatPoint : public CPersistent
{
public:
    float x = 0.0f;
    float y = 0.0f;

    CFloatPoint() = default;
    CFloatPoint(float px, float py) : x(px), y(py) {}
    explicit CFloatPoint(const CPoint& point) : x(static_cast<float>(point.x)), y(static_cast<float>(point.y)) {}
    CFloatPoint(const CFloatPoint&) = default;
    CFloatPoint& operator=(const CFloatPoint&) = default;
    CFloatPoint& operator=(const CPoint& point) { return *this = CFloatPoint(point); }

    // Float comparison: a NaN coordinate is never equal.
    friend bool operator==(const CFloatPoint& a, const CFloatPoint& b) { return a.x == b.x && a.y == b.y; }

    // Coordinates truncated toward zero. Coordinates come from data files, so
    // values beyond the int range are held at its ends and a NaN gives 0.
    CPoint ToPoint() const;

    void Write(CScriptWriter& writer) const override;
    // "x" and "y"; other keys are reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
};
