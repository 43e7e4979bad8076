/*
 * Fills the track list from script keys, one key for each HandleToken call, and steps through it
 * as a ring.
 */
#include "engine/platform/audio/musicplaylist.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CMusicPlayList::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_DIR:
        reader.ReadString(m_dir);
        break;
    case KEYWORD_FILE: {
        std::string file;
        if (reader.ReadString(file))
            m_files.push_back(std::move(file));
        break;
    }
    default:
        reader.SkipBlock();
        break;
    }
}

int32_t CMusicPlayList::NextIndex()
{
    // With three tracks the index runs 0, 1, 2, 0. An empty list answers 0, for which GetTrackPath
    // gives an empty path.
    ++m_current;
    if (m_current >= static_cast<int32_t>(m_files.size()))
        m_current = 0;
    return m_current;
}

std::string CMusicPlayList::GetTrackPath(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_files.size()))
        return {};
    return m_dir + m_files[static_cast<size_t>(index)];
}
