/*
 * Holds the state fonts share and gives the optional text calls empty defaults for font kinds to
 * override. The colour is kept twice, as given and packed to ARGB; push and pop move both forms
 * together, and GetColor reads the packed one, so a colour comes back rounded to 8-bit steps.
 */
#include "engine/graphics/font.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CFont::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_EFFECT)
        reader.ReadBool(m_formatting);
    else
        CObjectType::HandleToken(reader, keyId);
}

void CFont::DrawWorldText(const std::string&, int32_t, int32_t, const CVector3&, const CVector3&, const CVector3&,
                          float, float)
{
}

void CFont::TruncateToFit(const std::string&, std::string&, int32_t, int32_t, int32_t, int32_t) {}

std::shared_ptr<CTexture> CFont::RenderToTexture(CTextTextureRequest&)
{
    return nullptr;
}

void CFont::MeasureText(const std::string&, int32_t, int32_t, int32_t, int32_t, std::array<uint16_t, 2>&) {}

void CFont::PushColor(const CColor& color)
{
    m_savedColor = m_color;
    m_savedColorValue = m_colorValue;
    m_colorValue = color;
    m_color = PackColor(color);
}

CColor CFont::GetColor() const
{
    return UnpackColor(m_color);
}

void CFont::PopColor()
{
    m_color = m_savedColor;
    m_colorValue = m_savedColorValue;
}

uint32_t CFont::PackColor(const CColor& color)
{
    const auto [red, green, blue, alpha] = color.GetRGBA();
    // Going through a signed integer gives negative channels a defined bit pattern to mask. 0.5
    // becomes 127, while 1.5 becomes 382 and wraps to 126, not 255.
    const auto channel = [](float value) { return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFF; };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

CColor CFont::UnpackColor(uint32_t argb)
{
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    return CColor(channel(16), channel(8), channel(0), channel(24));
}
