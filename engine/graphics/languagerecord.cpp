#include "engine/graphics/languagerecord.h"

#include "engine/graphics/d3dxfont.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <array>
#include <string>

namespace {

// The settings word of each language, by language number from 1.
constexpr std::array<int32_t, LANGUAGE_COUNT> LANGUAGE_KEYWORDS = {
    KEYWORD_L_ENGLISH,   KEYWORD_L_FRENCH,  KEYWORD_L_GERMAN,    KEYWORD_L_POLISH, KEYWORD_L_SPANISH,
    KEYWORD_L_ITALIAN,   KEYWORD_L_SWEDISH, KEYWORD_L_CZECH,     KEYWORD_L_HUNGARIAN,
    KEYWORD_L_DUTCH,     KEYWORD_L_PORTUGESE, KEYWORD_L_RUSSIAN, KEYWORD_L_FINNISH,
};

} // namespace

CLanguageRecord::CLanguageRecord()
{
    m_textFormat.m_language = LANGUAGE_ENGLISH;
}

void CLanguageRecord::Write(CScriptWriter& writer) const
{
    writer.WriteKeyword(KEYWORD_LANGUAGE, LANGUAGE_KEYWORDS[static_cast<size_t>(m_textFormat.m_language - 1)]);
}

void CLanguageRecord::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_LANGUAGE) {
        reader.ReportUnexpected();
        return;
    }
    std::string word;
    reader.ReadString(word);
    // Keywords are matched without regard to case everywhere else too.
    MakeLower(word);
    const int32_t language = FindLanguageByKeyword(word);
    if (language == LANGUAGE_NONE) {
        reader.ReportMalformed();
        return;
    }
    m_textFormat.m_language = language;
    // The system fonts made from now on read texts of this language.
    CD3DXFont::SetTextLanguage(language);
}
