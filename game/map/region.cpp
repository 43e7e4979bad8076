#include "game/map/region.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"

#include <utility>

void ReadIdBlock(CScriptReader& reader, std::vector<int32_t>& ids)
{
    std::vector<std::string> words;
    ReadNamesBlock(reader, words);
    for (const std::string& word : words)
        ids.push_back(CToken(TOKEN_STRING, word).ToInt());
}

CRegion::CRegion(std::string name) : m_name(std::move(name))
{
    m_displayName = Localise(m_name);
}

void CRegion::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_PROVINCES) {
        ReadIdBlock(reader, m_provinces);
    } else if (keyId == KEYWORD_TAG) {
        if (!SkipMisplacedBlock(reader))
            reader.ReadString(m_tag);
    } else {
        reader.SkipBlock();
    }
}
