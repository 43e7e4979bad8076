// The "gui" block of the settings: the language the texts are shown in, as
// language=l_english ... l_finnish. It holds the text format every localised
// text is rendered with: the language and the grammar attributes, which
// start as singular, subject, masculine.
#pragma once

#include "engine/platform/localisedtext.h"
#include "engine/script/persistent.h"

#include <cstdint>

class CLanguageRecord final : public CPersistent
{
public:
    CLanguageRecord();

    const CTextAttributes& GetTextFormat() const { return m_textFormat; }
    // 1 (English) to 13 (Finnish), the column of the localisation tables.
    int32_t GetLanguage() const { return m_textFormat.m_language; }

    void Write(CScriptWriter& writer) const override;
    // "language", which also sets the language of the system fonts made
    // afterwards; a word that names no language is malformed and changes
    // nothing. Other keys are reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CTextAttributes m_textFormat;
};
