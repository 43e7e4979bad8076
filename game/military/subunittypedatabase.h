// The unit types in the order they were made, found by name through a
// 511-bucket name hash. The technology loader adds one type per "enable" of
// the technology files. Unlike the other type databases it has no null entry
// at position 0.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/globals.h"
#include "game/definitions/namehash.h"
#include "game/military/subunittype.h"

#include <memory>
#include <string>
#include <vector>

class CSubunitTypeDatabase
{
public:
    // The database, made on first use.
    static CSubunitTypeDatabase& GetInstance();
    // Deletes the database and its types (shut-down).
    static void DestroyInstance();

    // Takes the type; a type of a name already held is found in its place.
    CSubunitType& Add(std::unique_ptr<CSubunitType> type)
    {
        CSubunitType& added = *type;
        m_names.Add(added.GetName(), added);
        m_types.push_back(std::move(type));
        return added;
    }
    // The type added last under exactly this name, or null.
    CSubunitType* Find(const std::string& name) const { return m_names.Find(name); }
    // Every type in the order of adding.
    const std::vector<std::unique_ptr<CSubunitType>>& GetTypes() const { return m_types; }

private:
    CNameHash<CSubunitType> m_names;
    std::vector<std::unique_ptr<CSubunitType>> m_types;
};

inline constinit CSingletonOwner<CSubunitTypeDatabase> g_subunitTypeDatabase;

inline CSubunitTypeDatabase& CSubunitTypeDatabase::GetInstance()
{
    return g_subunitTypeDatabase.Get();
}

inline void CSubunitTypeDatabase::DestroyInstance()
{
    g_subunitTypeDatabase.Destroy();
}
