// What the trait, title and objective databases share: the types read from
// one data file, found by name through a 511-bucket name hash (a name given
// twice finds the later type) and by index through a vector whose entry 0
// is the kind's null object. Each type reads its own block.
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/namehash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <typename T>
class CCharacterModifierDatabase
{
public:
    using NullObjectAccessor = T& (*)();

    CCharacterModifierDatabase(const CCharacterModifierDatabase&) = delete;
    CCharacterModifierDatabase& operator=(const CCharacterModifierDatabase&) = delete;

    // The type read last under exactly this name, or null.
    T* FindByName(const std::string& name) const { return m_names.Find(name); }
    // The same, the null object when absent.
    T& GetByName(const std::string& name) const
    {
        T* found = FindByName(name);
        return found != nullptr ? *found : m_getNullObject();
    }
    // Indices come from saves: one outside the database gives the null
    // object.
    T& GetByIndex(int32_t index) const
    {
        if (index >= 0 && index < GetCount())
            return *m_elements[static_cast<size_t>(index)];
        return m_getNullObject();
    }
    // The number of types, the null object included; 0 before loading.
    int32_t GetCount() const { return static_cast<int32_t>(m_elements.size()); }
    // Every type in index order, the null object first.
    const std::vector<T*>& GetElements() const { return m_elements; }

protected:
    explicit CCharacterModifierDatabase(NullObjectAccessor getNullObject) : m_getNullObject(getNullObject) {}
    ~CCharacterModifierDatabase() = default;

    // The null object at index 0, then one T(key, index) per entry of the
    // file in file order, each reading its block. Types of an earlier load
    // stay alive (characters may point at them) but are no longer listed.
    void ReadEntries(CScriptReader& reader)
    {
        m_names.Clear();
        m_elements.clear();
        T& nullObject = m_getNullObject();
        m_names.Add(nullObject.GetKey(), nullObject);
        m_elements.push_back(&nullObject);
        while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
            if (!ReadEntryStatement(reader))
                continue;
            auto element = std::make_unique<T>(std::string(reader.GetKey().GetTextView()), GetCount());
            T& added = *element;
            m_owned.push_back(std::move(element));
            m_names.Add(added.GetKey(), added);
            m_elements.push_back(&added);
            added.ReadBlock(reader);
        }
    }

private:
    NullObjectAccessor m_getNullObject;
    CNameHash<T> m_names;
    std::vector<T*> m_elements;
    std::vector<std::unique_ptr<T>> m_owned;
};
