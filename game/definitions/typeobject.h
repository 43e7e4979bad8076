// What every element of a type database has: the key it was read under (also
// a keyword token from then on, so that later files read it as one), its
// index in the database and its display name, fetched once when it is made.
// Element types derive from it beside their own base.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>

class CTypeObject
{
public:
    // Registers the key as a keyword (GetKeywordId) and fetches the text of
    // the key in the user settings' language.
    CTypeObject(std::string key, int32_t index);

    // The key in the data file; compared byte for byte.
    const std::string& GetKey() const { return m_key; }
    // The position in the database's index vector; 0 for the null object.
    int32_t GetIndex() const { return m_index; }
    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetLocalisedName() const { return m_localisedName; }

private:
    std::string m_key;
    int32_t m_index;
    int32_t m_keywordId;
    std::string m_localisedName;
};
