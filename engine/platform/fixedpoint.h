// A fixed-point number: a signed 32-bit count of thousandths, so 1.5 is 1500.
// Game rules compute with it instead of floats so that every machine gets the
// same results; script files write it as "%d.%03d".
#pragma once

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

    friend constexpr bool operator==(CFixedPoint, CFixedPoint) = default;

private:
    int32_t m_thousandths = 0;
};
