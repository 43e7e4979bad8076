// A word that names another scope, as a script block is opened under it: a
// scope keyword ("owner", "ruler", "from" ...), a province id or a country
// tag. Resolve turns it, in a given scope, into a new scope whose country,
// province or character is the target; the current scope never changes,
// except that "ally" draws from its generator. A target that is not found
// gives a scope whose valid flag is false; a word that names no target at
// all (neither a keyword, a number, a tag nor a character objective) also
// sets the unresolved flag.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/token.h"
#include "game/country/countrytag.h"
#include "game/script/scope.h"

#include <cstdint>

class CScopeSelector
{
public:
    // A text whose leading number is not 0 names that province; otherwise a
    // string token names the country of its text ("---" for an unknown one).
    explicit CScopeSelector(CToken key);

    const CToken& GetKey() const { return m_key; }
    int32_t GetProvinceId() const { return m_provinceId; }
    const CCountryTag& GetTag() const { return m_tag; }

    // The scope the word names in `current`, written into `result`.
    void Resolve(CScope& result, CScope& current) const;
    CScope Resolve(CScope& current) const;

private:
    CToken m_key;
    int32_t m_provinceId = 0;
    CCountryTag m_tag;
};
