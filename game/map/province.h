// A province of the map: so far the part of its state that the rating of
// modifiers reads (its id and name, its owner, its cores and its port). The
// rest of the province (population, buildings, its modifier, constructions,
// its save-game block) is built on top of this.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CCountry;

class CProvince
{
public:
    // A province without owner, cores or port.
    CProvince(int32_t id, std::string name);

    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    int32_t GetId() const { return m_id; }
    // The display name (its template's name).
    const std::string& GetName() const { return m_name; }

    // The owning country; null while the province has none.
    const CCountry* GetOwnerCountry() const { return m_owner; }
    void SetOwner(const CCountry* owner) { m_owner = owner; }
    // The owner's tag; the empty tag "---" without an owner.
    CCountryTag GetOwner() const;
    // An owner whose tag names a real country (not "XXX").
    bool HasOwner() const;
    // True when the province is its owner's capital.
    bool IsOwnerCapital() const;

    // Cores are compared by country index.
    void AddCore(const CCountryTag& tag);
    bool IsCore(const CCountryTag& tag) const;

    void SetPort(bool port) { m_port = port; }
    // A port of an owner.
    bool HasOwnedPort() const { return HasOwner() && m_port; }

private:
    int32_t m_id;
    std::string m_name;
    const CCountry* m_owner = nullptr;
    std::vector<CCountryTag> m_cores;
    bool m_port = false;
};
