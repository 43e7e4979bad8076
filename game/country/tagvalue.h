// Records of a country tag and a number that the computer players keep in
// lists. Written as "id" (the tag's letters, quoted) and "value"; read in any
// order, the letters looked up in the country database. Other keys are
// skipped without an error.
#pragma once

#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <cstdint>

class CTagValue : public CPersistent
{
public:
    // The empty tag "---" and 0.
    CTagValue() = default;
    CTagValue(const CCountryTag& tag, int32_t value) : m_tag(tag), m_value(value) {}

    const CCountryTag& GetTag() const { return m_tag; }
    int32_t GetValue() const { return m_value; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CCountryTag m_tag;
    int32_t m_value = 0;
};

// As CTagValue with a floating-point value.
class CTagFloatValue : public CPersistent
{
public:
    CTagFloatValue() = default;
    CTagFloatValue(const CCountryTag& tag, float value) : m_tag(tag), m_value(value) {}

    const CCountryTag& GetTag() const { return m_tag; }
    float GetValue() const { return m_value; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CCountryTag m_tag;
    float m_value = 0.0f;
};
