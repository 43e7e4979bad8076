// The bookmarks: named start dates of the game, each with a localised name
// and description and the countries the game set-up offers for it. They are
// read once at start-up from "bookmarks.txt" of the common folder (the
// mod's when it has one) into the program's one list, in the file's order,
// and never change afterwards; copies travel inside commands.
//
// The file holds one statement per bookmark: any key, "=", and a block of
// "name" and "desc" (text keys, localised when read), "date"
// (year.month.day) and repeated "country" (tags). An unknown tag (or "XXX")
// is logged ("Bad tag ...") and left out. Any other key, or a syntax error,
// ends the reading ("Failed to read bookmarkfile."): the bookmarks before
// it stay.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <cstddef>
#include <string>
#include <vector>

class CScriptReader;
class CScriptWriter;

class CBookmark final : public CPersistent
{
public:
    // Empty texts, no country, the date type's default.
    CBookmark() = default;

    // The keys, the date and each country on a line of its own: the keys
    // untranslated, so that another machine localises them again.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The block was read without an error.
    void OnReadEnd() override { m_whole = true; }
    bool IsWhole() const { return m_whole; }
    // More countries were read than the country database holds (the list
    // stopped at that count).
    bool IsOverlong() const { return m_overlong; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetNameKey() const { return m_nameKey; }
    const std::string& GetDescriptionKey() const { return m_descriptionKey; }
    const std::vector<CCountryTag>& GetCountries() const { return m_countries; }
    const CDate& GetDate() const { return m_date; }

private:
    std::string m_name;
    std::string m_description;
    std::string m_nameKey;
    std::string m_descriptionKey;
    std::vector<CCountryTag> m_countries;
    CDate m_date;
    bool m_whole = false;
    bool m_overlong = false;
};

class CBookmarkList
{
public:
    // Appends a copy at the end.
    void PushBack(const CBookmark& bookmark) { m_bookmarks.push_back(bookmark); }
    void Clear() { m_bookmarks.clear(); }
    size_t GetCount() const { return m_bookmarks.size(); }
    bool IsEmpty() const { return m_bookmarks.empty(); }
    // In the file's order.
    const std::vector<CBookmark>& GetBookmarks() const { return m_bookmarks; }

private:
    std::vector<CBookmark> m_bookmarks;
};

// The program's list, made empty on first use.
CBookmarkList& GetBookmarkList();
void DestroyBookmarkList();

// Empties the list, then reads the whole input into it.
void ReadBookmarkFile(CBookmarkList& list, CScriptReader& reader);
// "\bookmarks.txt" of the common folder into the program's list; a missing
// file leaves the list empty, with a line in the log.
void LoadBookmarks();
