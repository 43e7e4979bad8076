// How long the offices of a government are held, read from "officeterms.txt":
// one block per government, one term in days per title key.
//
//     oligarchic_republic = {
//         title_ruler = 1825
//         title_general = 365
//     }
//
// A title without a term is held for life (-1).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/keyedrecords.h"
#include "engine/script/persistent.h"
#include "game/definitions/namehash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The office terms of one government: the title keys in a 511-bucket name
// hash. Each statement of its block is title = days.
class COfficeTerms final : public CPersistent
{
public:
    // A title given twice answers with the later term.
    void AddTerm(const std::string& title, int32_t days);
    // The term of the title in days; -1 (for life) when there is none.
    int32_t GetTerm(const std::string& title) const;
    int32_t GetTermCount() const { return static_cast<int32_t>(m_terms.size()); }

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::vector<std::unique_ptr<CKeyValue>> m_terms;
    CNameHash<CKeyValue> m_titles;
};
