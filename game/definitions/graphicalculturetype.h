// Graphical culture types: the names of the families of pictures and models
// ("greekgfx") that cultures and countries choose by their key
// "graphical_culture". The types are a plain list of words in
// "graphicalculturetype.txt", read at start-up before the databases that
// name them; the null type "noCultureType" stands at index 0. The map's
// city models ("<name>_city_<size>") and the portraits are chosen by them.
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/localise.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGraphicalCultureType
{
public:
    // Registers the name as a keyword, like every type name.
    CGraphicalCultureType(std::string name, int32_t index)
        : m_name(std::move(name)), m_keywordId(::GetKeywordId(m_name)), m_index(index)
    {
    }

    const std::string& GetName() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    // The localised text of the name.
    std::string GetDisplayName() const { return Localise(m_name); }

private:
    std::string m_name;
    int32_t m_keywordId;
    int32_t m_index;
};

class CGraphicalCultureTypeDatabase
{
public:
    CGraphicalCultureTypeDatabase() { m_types.push_back(std::make_unique<CGraphicalCultureType>("noCultureType", 0)); }

    // Every token up to the end of the file is one type's name, indexed 1,
    // 2, ... in file order; the types of an earlier load are replaced.
    void Load(CScriptReader& reader)
    {
        m_types.resize(1);
        for (CTokenSource& source = reader.GetSource(); source.ReadToken();)
            m_types.push_back(std::make_unique<CGraphicalCultureType>(std::string(source.GetToken().GetTextView()),
                                                                      static_cast<int32_t>(m_types.size())));
    }

    // The type read last under exactly this name, or null.
    const CGraphicalCultureType* GetType(const std::string& name) const
    {
        for (auto type = m_types.rbegin(); type != m_types.rend(); ++type)
            if ((*type)->GetName() == name)
                return type->get();
        return nullptr;
    }
    int32_t GetCount() const { return static_cast<int32_t>(m_types.size()); }
    // The type of an index; null outside 0 to the count - 1.
    const CGraphicalCultureType* GetByIndex(int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_types[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CGraphicalCultureType>> m_types;
};

inline constinit CSingletonOwner<CGraphicalCultureTypeDatabase> g_graphicalCultureTypeDatabase;

// The database, made with the null type only on first use.
inline CGraphicalCultureTypeDatabase& GetGraphicalCultureTypeDatabase()
{
    return g_graphicalCultureTypeDatabase.Get();
}

inline void FreeGraphicalCultureTypeDatabase()
{
    g_graphicalCultureTypeDatabase.Destroy();
}
