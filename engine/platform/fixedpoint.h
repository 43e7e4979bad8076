// A fixed-point number: a signed 32-bit count of thousandths, so 1.5 is 1500.
// Game rules compute with it instead of floats so that every machine gets the
// same results; script files write it as "%d.%03d".
#pragma once

#include <cmath>
#include <cstdint>

class CFixedPoint
{
public:
    constexpr CFixedPoint() = default;

    static constexpr CFixedPoint FromThousandths(int32_t thousandths)
    {
        CFixedPoint value;
        value.m_thousandths = thousandths;
        return value;
    }

    constexpr int32_t GetThousandths() const { return m_thousandths; }
    // The value as a single-precision number rounded to the nearest whole
    // number, halves to the even one.
    int32_t ToInt() const { return static_cast<int32_t>(std::nearbyint(static_cast<float>(m_thousandths) / 1000.0f)); }

    friend constexpr bool operator==(CFixedPoint, CFixedPoint) = default;

private:
    int32_t m_thousandths = 0;
};
