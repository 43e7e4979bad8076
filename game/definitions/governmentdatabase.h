// The governments of "governments.txt", with the office terms of
// "officeterms.txt": the type database pattern (a 511-bucket name hash and an
// index vector whose element 0 is the null government "nogovernment"), with
// a post-pass that resolves the conversions between governments. The
// application reads the governments after the ideas and before the second
// technology phase, and the office terms later, after the titles.
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "game/definitions/government.h"
#include "game/definitions/namehash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScriptReader;

class CGovernmentDatabase
{
public:
    CGovernmentDatabase() = default;

    CGovernmentDatabase(const CGovernmentDatabase&) = delete;
    CGovernmentDatabase& operator=(const CGovernmentDatabase&) = delete;

    // Reads every entry "name = { ... }" of the file after the null
    // government, resolves every government's conversions and logs one line
    // per government on the setup channel. Governments of an earlier load
    // stay alive (countries may point at them) but are no longer listed or
    // found. A statement without a block is logged and passed over.
    void Load(CScriptReader& reader);
    // Reads the office terms, one block per government. The block of a name
    // that names no government is logged and passed over.
    void LoadOfficeTerms(CScriptReader& reader);

    // The government read last under exactly this name (the null
    // government's included), or null.
    CGovernment* GetGovernment(const std::string& name) const { return m_names.Find(name); }
    // Indexes come from saves and network messages: one outside the vector
    // gives the null government and an error line.
    CGovernment& GetByIndex(int32_t index) const;
    // Every government in index order, the null government first.
    const std::vector<CGovernment*>& GetElements() const { return m_elements; }

private:
    CNameHash<CGovernment> m_names;
    std::vector<CGovernment*> m_elements;
    std::vector<std::unique_ptr<CGovernment>> m_owned;
};

// The database, made empty on first use.
CGovernmentDatabase& GetGovernmentDatabase();
// Deletes the database, its governments and the null government (shut-down).
void DestroyGovernmentDatabase();
