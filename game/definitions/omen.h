// Omens: signs a country asks of its gods. For twelve months an omen changes
// the country's values by its modifier, scaled by the power with which it
// was called. The omens are read once at start-up from "omens.txt"
// (COmenDatabase); the null omen "noOmen" stands at index 0 and is the omen
// of every country that has none. An omen's name on screen depends on the
// religion of the country that calls it: the text of "<omen>_<religion>".
//
//     omen_of_mars = {
//         land_morale = 0.1
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "game/definitions/namehash.h"
#include "game/definitions/staticmodifier.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CReligion;

class COmen : public CStaticModifier
{
public:
    // The name becomes a keyword. The named-modifier base keeps no name: the
    // omen's texts come from its own name and the religion.
    COmen(std::string name, int32_t index);
    ~COmen() override;

    // The text of the omen's name (the breakdowns of a country's values
    // show it).
    std::string GetName() const override;
    // The text of the omen's name, "_" and the religion's name.
    virtual std::string GetNameForReligion(const CReligion& religion) const;
    // False for the null omen only.
    virtual bool IsValid() const { return true; }

    // The key in the file.
    const std::string& GetOmenName() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }

private:
    int32_t m_keywordId;
    std::string m_name;
    int32_t m_index;
};

class COmenDatabase
{
public:
    COmenDatabase() = default;
    ~COmenDatabase();

    COmenDatabase(const COmenDatabase&) = delete;
    COmenDatabase& operator=(const COmenDatabase&) = delete;

    // Reads every omen of the file, then logs every omen on the setup
    // channel. Omens of an earlier load stay alive (countries may point at
    // them) but are no longer listed or found.
    void Load(CScriptReader& reader);

    // The omen read last under exactly this name ("noOmen" included), or
    // null.
    COmen* GetOmen(const std::string& name) const { return m_names.Find(name); }
    // The omen of an index. Indices come from saves and network messages:
    // one outside 0 to the count - 1 gives the null omen and an error line.
    COmen& GetByIndex(int32_t index) const;
    // The omens in file order, the null omen first.
    const std::vector<COmen*>& GetElements() const { return m_omens; }

private:
    CNameHash<COmen> m_names;
    std::vector<COmen*> m_omens;
    std::vector<std::unique_ptr<COmen>> m_owned;
};

COmenDatabase& GetOmenDatabase();
void DestroyOmenDatabase();
// The null omen "noOmen", made on first use.
COmen& GetNoOmen();
