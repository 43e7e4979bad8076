// A modifier with a name: an entry of "static_modifiers.txt" or
// "event_modifiers.txt", and the base of triggered modifiers, omens,
// inventions, traits, religions and titles. The name is the entry's key in
// its data file and also the localisation key of its display name.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/modifier.h"

#include <string>

class CStaticModifier : public CModifier
{
public:
    // An empty name.
    CStaticModifier() = default;
    explicit CStaticModifier(std::string name) : m_name(std::move(name)) {}

    // The key in the data file.
    const std::string& GetKey() const { return m_name; }
    void SetKey(const std::string& name) { m_name = name; }

    // The text of the name in the user settings' language.
    std::string GetName() const override;
    // The text of "desc_" followed by the name.
    virtual std::string GetDescriptionText() const;

private:
    std::string m_name;
};

// Makes the copy the source's values under the source's name, multiplied by
// the factor, and adds it to the sum; a null source leaves both as they
// were. The copy must stay where it is while the sum links it.
void AddScaledCopy(CModifier& sum, CStaticModifier& copy, const CStaticModifier* source, CFixedPoint factor);
