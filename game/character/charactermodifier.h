// The base of the modifiers that characters carry: traits, titles and
// objective types. Besides its values it has the key it was read under and
// that key's text, which explanations of a character's modifier show.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/modifier.h"

#include <string>

class CCharacterModifier : public CModifier
{
public:
    // Registers the key as a keyword, so that files and saves hold it as one,
    // and looks up the display name, the key's text in the settings'
    // language.
    explicit CCharacterModifier(std::string key);
    // The same with a display name of its own.
    CCharacterModifier(std::string key, std::string displayName);

    // The key in the data file.
    const std::string& GetKey() const { return m_key; }
    // The keyword of the key; 0 for the null object's empty key.
    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetLocalisedName() const { return m_displayName; }
    std::string GetName() const override { return m_displayName; }

    // False only for the null object of each kind.
    virtual bool IsValid() const { return true; }

private:
    std::string m_key;
    int32_t m_keywordId = 0;
    std::string m_displayName;
};
