// A technology group: the countries of a group share how fast they research.
// The research cost of a country is divided by its group's modifier, so a
// group with the modifier 0.5 pays twice as much as one with 1.0. The groups
// are read from the "groups" block of "technology.txt"; unit types and
// countries that belong to no group hold the null group "notechgroup".
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/definitions/typeobject.h"

#include <cstdint>
#include <string>

class CTechnologyGroup : public CTypeObject
{
public:
    // The modifier must be above 0: the technology database sees to it.
    CTechnologyGroup(std::string name, int32_t index, CFixedPoint modifier);
    virtual ~CTechnologyGroup() = default;

    CTechnologyGroup(const CTechnologyGroup&) = delete;
    CTechnologyGroup& operator=(const CTechnologyGroup&) = delete;

    CFixedPoint GetModifier() const { return m_modifier; }

    // False only for the null group.
    virtual bool IsValid() const;

private:
    CFixedPoint m_modifier;
};

// The null group: "notechgroup", index 0, modifier 1.0; made on first use.
CTechnologyGroup& GetNoTechnologyGroup();
// Deletes the null group (with the technology database, at shut-down).
void DestroyNoTechnologyGroup();
