/*
 * Fills a text format from a script block: the reader hands the keys to HandleToken, and OnReadEnd
 * marks success, which ReadFrom returns.
 */
#include "engine/graphics/textformat.h"

#include "engine/platform/point.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CTextFormat::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FONT:
        reader.ReadString(font);
        break;
    case KEYWORD_TEXT:
        reader.ReadString(text);
        break;
    case KEYWORD_SIZE: {
        CPoint size;
        reader.ReadPoint(size);
        sizeX = size.x;
        sizeY = size.y;
        break;
    }
    case KEYWORD_POSITION: {
        CPoint position;
        reader.ReadPoint(position);
        // The size must change before the old position is overwritten. From position (0, 0) and
        // size 90 x 15, a move to (10, 5) leaves 80 x 10; a "size" read later replaces that.
        sizeX += positionX - position.x;
        sizeY += positionY - position.y;
        positionX = position.x;
        positionY = position.y;
        break;
    }
    case KEYWORD_COLOR:
        reader.Read(color);
        break;
    case KEYWORD_FORMAT: {
        const std::string_view value = reader.GetValue().GetTextView();
        if (value == "left")
            format = 0;
        else if (value == "right")
            format = 1;
        else if (value == "centre")
            format = 2;
        break;
    }
    default:
        reader.SkipBlock();
        break;
    }
}

bool CTextFormat::ReadFrom(CScriptReader& reader)
{
    // Cleared so that an earlier success cannot show through. The fields are not reset: absent
    // keys keep their values, even after a failed read.
    m_readWithoutErrors = false;
    reader.Read(*this);
    return m_readWithoutErrors;
}
