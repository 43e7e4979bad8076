/*
 * Turns the value the reader stands on into a block, a date, an id reference or a country tag, and
 * reports a wrong form to that reader. The block and id functions touch their target only after
 * seeing the opening brace. ReadTagValue assigns first and reports afterwards, so unknown letters
 * replace the earlier tag.
 */
#include "game/character/scriptvalues.h"

#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "game/country/countrydatabase.h"

void ReadBlockValue(CScriptReader& reader, CPersistent& target)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        target.ReadBlock(reader);
    else
        reader.ReportMalformed();
}

void ReadDateValue(CScriptReader& reader, CDate& date)
{
    if (!ReadDateInRange(reader, reader.GetKey().GetTextView(), date))
        reader.ReportMalformed();
}

void ReadIdRefValue(CScriptReader& reader, CIdRef& reference)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        reference = CIdRef(reader.ReadId(), std::string());
    else
        reader.ReportMalformed();
}

void ReadTagValue(CScriptReader& reader, CCountryTag& tag)
{
    const std::string_view letters = reader.GetValue().GetTextView();
    tag = GetCountryDatabase().FindTag(letters);
    if (tag.GetIndex() == 0 && letters != "---")
        reader.ReportMalformed();
}
