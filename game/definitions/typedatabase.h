// The pattern of the game's type databases (buildings, trade goods, cultures,
// religions, ideas, governments ...): a singleton that owns the types read
// from one data file and finds them by name, through a 511-bucket name hash,
// and by index, through a vector whose element 0 is the type's null object.
// Elements are T(key, index) objects that read their own block (CPersistent)
// and carry a CTypeObject.
//
//     temple = { cost = 50 ... }
//     market = { ... }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/namehash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

template <typename T>
class CTypeDatabase
{
public:
    using NullObjectAccessor = T& (*)();

    // `logWord` starts each setup-log line ("Building #"); the accessor
    // gives the type's null object, which stays its own accessor's.
    CTypeDatabase(std::string logWord, NullObjectAccessor getNullObject)
        : m_logWord(std::move(logWord)), m_getNullObject(getNullObject)
    {
    }
    virtual ~CTypeDatabase() = default;

    CTypeDatabase(const CTypeDatabase&) = delete;
    CTypeDatabase& operator=(const CTypeDatabase&) = delete;

    // Files the element under its key; a second element of a key is found
    // in place of the first.
    void AddToNameHash(T& element) { m_names.Add(element.GetKey(), element); }
    // The element read last under exactly this key (the null object's key
    // included), or null.
    T* GetByName(const std::string& name) const { return m_names.Find(name); }
    // The element of an index. Indices come from saves and network messages:
    // one outside 0 to size - 1 gives the null object and an error line.
    T& GetByIndex(int32_t index) const
    {
        if (index >= 0 && static_cast<size_t>(index) < m_elements.size())
            return *m_elements[static_cast<size_t>(index)];
        TARN_LOG(LOG_ERROR) << "No " << m_logWord << index << " among " << m_elements.size()
                            << " elements: the null object stands in\n";
        return m_getNullObject();
    }
    // Every element in index order, the null object first.
    const std::vector<T*>& GetElements() const { return m_elements; }
    // The number of entries of the name hash.
    int32_t GetElementCount() const { return m_names.GetCount(); }

    // Reads the whole file: the null object at index 0, then one element per
    // top-level entry in file order, then the type's post-pass and one
    // setup-log line per element. Elements of an earlier load stay alive
    // (game objects may point at them) but are no longer listed or found.
    void Load(CScriptReader& reader)
    {
        m_names.Clear();
        m_elements.clear();
        T& nullObject = m_getNullObject();
        AddToNameHash(nullObject);
        m_elements.push_back(&nullObject);

        int32_t nextIndex = 1;
        while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
            if (!ReadEntryStatement(reader))
                continue;
            auto element = std::make_unique<T>(std::string(reader.GetKey().GetTextView()), nextIndex++);
            T& added = *element;
            m_owned.push_back(std::move(element));
            AddToNameHash(added);
            m_elements.push_back(&added);
            added.ReadBlock(reader);
        }

        PostLoad();
        for (const T* element : m_elements)
            LogDatabaseEntry(m_logWord.c_str(), element->GetIndex(), element->GetKey(), element->GetLocalisedName());
    }

protected:
    // The type's own pass after reading: names read from the blocks resolved
    // into other types.
    virtual void PostLoad() {}

private:
    std::string m_logWord;
    NullObjectAccessor m_getNullObject;
    CNameHash<T> m_names;
    std::vector<T*> m_elements;
    std::vector<std::unique_ptr<T>> m_owned;
};
