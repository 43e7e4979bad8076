/*
 * Saves and loads pairs of a tag and a number, one class for whole numbers and one for floats,
 * both reading their tag through the same helper.
 */
#include "game/country/tagvalue.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/country/countrydatabase.h"

#include <string>

namespace
{
// The tag whose letters the statement's value holds.
void ReadTag(CScriptReader& reader, CCountryTag& tag)
{
    std::string letters;
    // When the read fails the tag keeps its earlier value; a repeated id replaces it.
    if (reader.ReadString(letters))
        tag = GetCountryDatabase().FindTag(letters);
}
} // namespace

void CTagValue::Write(CScriptWriter& writer) const
{
    // The tag is saved as letters, which ReadTag looks up again on load.
    writer.WriteString(KEYWORD_ID, m_tag.GetLetters());
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CTagValue::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_ID)
        ReadTag(reader, m_tag);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadInt(m_value);
    else
        reader.SkipBlock();
}

void CTagFloatValue::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_ID, m_tag.GetLetters());
    writer.WriteFloat(KEYWORD_VALUE, m_value);
}

void CTagFloatValue::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Keys may come in either order, since neither branch depends on the other.
    if (keyId == KEYWORD_ID)
        ReadTag(reader, m_tag);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadFloat(m_value);
    else
        reader.SkipBlock();
}
