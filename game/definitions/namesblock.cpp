/*
 * Reads lists of bare words and single yes values from script files, guarding in each case against
 * a brace where none belongs. A stray block is consumed whole, so the enclosing block keeps its
 * own closing brace.
 */
#include "game/definitions/namesblock.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void ReadNamesBlock(CScriptReader& reader, std::vector<std::string>& names, bool singleLine)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    CTokenSource& source = reader.GetSource();
    // The depth counts stray inner blocks. In "{ a { b } c }" the inner brace raises it to 1, b is
    // dropped, the inner close lowers it to 0, and c is still appended.
    for (int32_t depth = 0;;) {
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_END_OF_INPUT))
            return;
        if (next.Is(TOKEN_CLOSE_BRACE) && depth == 0) {
            source.ReadToken();
            return;
        }
        source.ReadToken();
        const CToken& token = source.GetToken();
        if (token.Is(TOKEN_OPEN_BRACE)) {
            if (depth++ == 0)
                reader.ReportMalformed();
        } else if (token.Is(TOKEN_CLOSE_BRACE)) {
            --depth;
        } else if (depth == 0) {
            std::string name(token.GetTextView());
            if (singleLine && name.find('\n') != std::string::npos) {
                reader.ReportMalformed();
                name = "Unreadable String";
            }
            names.push_back(std::move(name));
        }
    }
}

bool ReadYes(CScriptReader& reader)
{
    if (SkipMisplacedBlock(reader))
        return false;
    return reader.GetValue().Is(KEYWORD_YES);
}

bool SkipMisplacedBlock(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE))
        return false;
    reader.ReportMalformed();
    reader.SkipBlock();
    return true;
}
