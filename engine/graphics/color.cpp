#include "engine/graphics/color.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <cmath>
#include <utility>

namespace {

// A float truncated toward zero as a 64-bit integer. Values the conversion
// cannot hold (NaN, infinities, magnitudes of 2^63 and more) give 0, as the
// processor's own conversion yields no usable bits for them either.
int64_t Truncate(float value)
{
    if (!(std::fabs(value) < 9.2233720368547758e18f))
        return 0;
    return static_cast<int64_t>(value);
}

// Components are written in 0..255 and may be written by hand in 0..1.
float ToUnitRange(float value)
{
    return value > 1.0f ? value / 255.0f : value;
}

bool IsNumber(const CToken& token)
{
    return token.Is(TOKEN_INTEGER) || token.Is(TOKEN_FLOAT) || token.Is(TOKEN_UNSIGNED);
}

bool IsBlockEnd(const CToken& token)
{
    return token.Is(TOKEN_CLOSE_BRACE) || token.Is(TOKEN_END_OF_INPUT);
}

// Consumes tokens up to and including the "}" that closes the current block.
void SkipToBlockEnd(CTokenSource& source)
{
    int depth = 1;
    while (depth > 0 && source.ReadToken()) {
        if (source.GetToken().Is(TOKEN_OPEN_BRACE))
            ++depth;
        else if (source.GetToken().Is(TOKEN_CLOSE_BRACE))
            --depth;
    }
}

} // namespace

CColor::CColor(float red, float green, float blue, float alpha)
{
    Set(red, green, blue, alpha);
}

void CColor::Set(float red, float green, float blue, float alpha)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_alpha = alpha;
    UpdateOpaqueWhite();
}

void CColor::SetAlpha(float alpha)
{
    m_alpha = alpha;
    UpdateOpaqueWhite();
}

void CColor::UpdateOpaqueWhite()
{
    m_opaqueWhite = m_red > 0.999f && m_green > 0.999f && m_blue > 0.999f && m_alpha > 0.999f;
}

uint32_t CColor::ToArgb() const
{
    auto byte = [](float component) { return static_cast<uint32_t>(Truncate(component * 255.0f)) & 0xFFu; };
    return byte(m_alpha) << 24 | byte(m_red) << 16 | byte(m_green) << 8 | byte(m_blue);
}

uint64_t CColor::ToPackedPixel(int blueBits, int greenBits, int redBits, int alphaBits) const
{
    uint64_t pixel = 0;
    int shift = 0;
    const std::pair<float, int> channels[4] = {
        {m_blue, blueBits}, {m_green, greenBits}, {m_red, redBits}, {m_alpha, alphaBits}};
    for (const auto& [component, bits] : channels) {
        // A width outside 0..32 names no pixel format; such a channel and
        // those above it are left out rather than shifted past 64 bits.
        if (bits < 0 || bits > 32 || shift + bits > 64)
            break;
        const float maximum = static_cast<float>((uint64_t{1} << bits) - 1);
        pixel += static_cast<uint64_t>(Truncate(component * maximum)) << shift;
        shift += bits;
    }
    return pixel;
}

void CColor::WriteBlock(CScriptWriter& writer) const
{
    auto writeComponent = [&writer](float component) {
        writer.WriteValue(CToken(static_cast<int>(Truncate(component * 255.0f))));
        writer.WriteToken(TOKEN_SPACE);
    };
    writer.WriteToken(TOKEN_SPACE);
    writer.WriteToken(TOKEN_OPEN_BRACE);
    writer.WriteToken(TOKEN_SPACE);
    writeComponent(m_red);
    writeComponent(m_green);
    writeComponent(m_blue);
    if (m_alpha != 1.0f)
        writeComponent(m_alpha);
    writer.WriteToken(TOKEN_SPACE);
    writer.WriteToken(TOKEN_CLOSE_BRACE);
    writer.WriteToken(TOKEN_LINE_BREAK);
}

void CColor::ReadBlock(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    CTokenSource& source = reader.GetSource();

    float* const components[3] = {&m_red, &m_green, &m_blue};
    for (float* component : components) {
        if (IsBlockEnd(reader.PeekToken())) {
            reader.ReportMalformed();
            break;
        }
        source.ReadToken();
        float value = 0.0f;
        if (!IsNumber(source.GetToken()) || !source.GetToken().ToFloat(value)) {
            reader.ReportMalformed();
            if (source.GetToken().Is(TOKEN_OPEN_BRACE))
                SkipToBlockEnd(source);
            continue;
        }
        *component = ToUnitRange(value);
    }

    // Alpha is read like the other components: the writer puts it out in
    // the 0..255 range, so taking it as written would turn a saved 0.5 into
    // 127 on the next load.
    float alpha = 1.0f;
    if (IsNumber(reader.PeekToken())) {
        source.ReadToken();
        source.GetToken().ToFloat(alpha);
    }
    m_alpha = ToUnitRange(alpha);
    UpdateOpaqueWhite();

    if (reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.ReportMalformed();
        return;
    }
    source.ReadToken();
    if (!source.GetToken().Is(TOKEN_CLOSE_BRACE)) {
        // Whatever else the block holds is dropped with it, so that none of
        // it is taken for statements of the enclosing block.
        reader.ReportMalformed();
        if (source.GetToken().Is(TOKEN_OPEN_BRACE))
            SkipToBlockEnd(source);
        SkipToBlockEnd(source);
    }
}
