#include "game/map/region.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"

#include <set>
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
        // A province is listed once: each listing would add the region to
        // the province again.
        std::vector<int32_t> ids;
        ReadIdBlock(reader, ids);
        std::set<int32_t> listed(m_provinces.begin(), m_provinces.end());
        int32_t dropped = 0;
        for (const int32_t id : ids) {
            if (listed.insert(id).second)
                m_provinces.push_back(id);
            else
                ++dropped;
        }
        if (dropped > 0)
            TARN_LOG(LOG_ERROR) << "Region " << m_name << " in " << reader.GetFileName() << " lists provinces more than once; "
                                << dropped << " repeated entries dropped\n";
    } else if (keyId == KEYWORD_TAG) {
        if (!SkipMisplacedBlock(reader))
            reader.ReadString(m_tag);
    } else {
        reader.SkipBlock();
    }
}
