// The engine's colour: four floats with a nominal range of 0..1 and a cached
// opaque-white flag that lets drawing skip colour modulation. It reads from
// and writes to script files as a block of three or four numbers and packs
// into Direct3D's 32-bit colour.
#pragma once

#include "engine/script/persistent.h"

#include <array>
#include <cstdint>

class CColor : public CPersistent
{
public:
    // Opaque white.
    CColor() = default;
    CColor(float red, float green, float blue, float alpha);
    CColor(const CColor&) = default;
    CColor& operator=(const CColor&) = default;
    ~CColor() override = default;

    // " { r g b [a] }" and a line break: each component times 255 as an
    // integer (truncated); alpha only when it is not exactly 1.
    void WriteBlock(CScriptWriter& writer) const override;
    // The reader's value must be "{"; then three numbers red, green, blue,
    // an optional fourth number alpha, and "}". Each number above 1 is
    // divided by 255, so 0..1 and 0..255 both read. A token out of place is
    // recorded as "Malformed" and the block is read to its end.
    void ReadBlock(CScriptReader& reader) override;

    void Set(float red, float green, float blue, float alpha);
    void SetAlpha(float alpha);

    // Red, green, blue, alpha.
    std::array<float, 4> GetRGBA() const { return {m_red, m_green, m_blue, m_alpha}; }
    float GetGreen() const { return m_green; }
    float GetAlpha() const { return m_alpha; }
    // Every component above 0.999.
    bool IsOpaqueWhite() const { return m_opaqueWhite; }

    // Alpha, red, green, blue from the most significant byte down: each
    // component times 255, truncated toward zero, its low 8 bits.
    uint32_t ToArgb() const;
    // A pixel of the given channel widths in bits: blue in the lowest bits,
    // then green, red and alpha, each component times (2^width - 1) truncated
    // toward zero; the parts are added.
    uint64_t ToPackedPixel(int blueBits, int greenBits, int redBits, int alphaBits) const;

    friend bool operator==(const CColor& a, const CColor& b) { return a.GetRGBA() == b.GetRGBA(); }

private:
    void UpdateOpaqueWhite();

    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
    float m_alpha = 1.0f;
    bool m_opaqueWhite = true;
};
