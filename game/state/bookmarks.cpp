/*
 * Reads start dates from script into the program's one list, and writes a single one out again for
 * a command. LoadBookmarks finds the file and hands it to ReadBookmarkFile, which lets each
 * CBookmark fill itself key by key and appends it only when whole. The same HandleToken reads a
 * bookmark that arrives in a command.
 */
#include "game/state/bookmarks.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"

#include <memory>

namespace
{
std::unique_ptr<CBookmarkList> g_bookmarks;

std::string Localised(const std::string& key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

void CBookmark::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_nameKey);
    writer.WriteString(KEYWORD_DESC, m_descriptionKey);
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    for (const CCountryTag& country : m_countries)
        writer.WriteString(KEYWORD_COUNTRY, country.GetLetters());
}

void CBookmark::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_nameKey);
        // An empty key is not looked up: the name simply stays empty.
        m_name = m_nameKey.empty() ? m_nameKey : Localised(m_nameKey);
        break;
    case KEYWORD_DESC:
        reader.ReadString(m_descriptionKey);
        m_description = m_descriptionKey.empty() ? m_descriptionKey : Localised(m_descriptionKey);
        break;
    case KEYWORD_DATE:
        m_date.Parse(std::string(reader.GetValue().GetTextView()));
        break;
    case KEYWORD_COUNTRY: {
        reader.ReadString(text);
        const CCountryTag tag = GetCountryDatabase().FindTag(text);
        if (tag.GetIndex() == 0 || tag.GetLetters() == "XXX") {
            // The bookmark goes on without this country and can still be whole. The line shows
            // m_name, which is empty while "name" has not been read yet.
            TARN_LOG(LOG_ERROR) << "Bad tag " << text << " in bookmark " << m_name << "\n";
            break;
        }
        // A bookmark names each country once at most: a longer list (from a
        // peer) stops growing at the country count and is refused whole.
        if (m_countries.size() >= static_cast<size_t>(GetCountryDatabase().GetCount())) {
            m_overlong = true;
            break;
        }
        m_countries.push_back(tag);
        break;
    }
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

CBookmarkList& GetBookmarkList()
{
    if (g_bookmarks == nullptr)
        g_bookmarks = std::make_unique<CBookmarkList>();
    return *g_bookmarks;
}

void DestroyBookmarkList()
{
    // References handed out by GetBookmarkList end here; a later call makes a new, empty list.
    g_bookmarks.reset();
}

void ReadBookmarkFile(CBookmarkList& list, CScriptReader& reader)
{
    list.Clear();
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        // A fresh object for each statement, so that no country or flag carries over from the one
        // before.
        CBookmark bookmark;
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            bookmark.ReadBlock(reader);
        else
            reader.ReportUnexpected();
        // The block's reader has logged its errors with the file.
        if (!bookmark.IsWhole() || !reader.HasNoErrors()) {
            // A value that is no block lands here too, since its bookmark was never read and so is
            // not whole.
            TARN_LOG(LOG_ERROR) << "Failed to read bookmarkfile.\n";
            return;
        }
        list.PushBack(bookmark);
    }
}

void LoadBookmarks()
{
    const std::string path = GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\bookmarks.txt");
    CBookmarkList& list = GetBookmarkList();
    // Cleared here as well as in ReadBookmarkFile, because the return for a missing file comes
    // before that call.
    list.Clear();
    if (!FileSystem::FileExists(path)) {
        TARN_LOG(LOG_SETUP) << "No bookmarks: " << path << " is missing\n";
        return;
    }
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    ReadBookmarkFile(list, reader);
}
