// A reference to an object registered under an id (a CIdHolder): the id, the
// object's name kept beside it for display and for writing, and the pointer
// found by the last lookup. Characters refer to their parents, spouse and
// children this way, and many game objects refer to characters.
//
// Ids arrive from saves and from other machines, so a lookup can ask for the
// kind of object the id must name: an object of another kind counts as not
// found.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/id.h"
#include "engine/script/idholder.h"
#include "engine/script/idtables.h"

#include <string>
#include <utility>

class CIdRef
{
public:
    // The null id, no name, no object.
    CIdRef() = default;
    CIdRef(const CId& id, std::string name) : m_id(id), m_name(std::move(name)) {}

    const CId& GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    // The pointer of the last Resolve or IsValid; it may be null or stale.
    CIdHolder* GetCached() const { return m_object; }

    // The object registered under the id when it is a T, else null; the
    // cached pointer does not change.
    template <typename T = CIdHolder>
    T* Get() const
    {
        return FindObjectById<T>(m_id);
    }
    // The same lookup, stored as the cached pointer.
    template <typename T = CIdHolder>
    T* Resolve()
    {
        T* object = Get<T>();
        m_object = object;
        return object;
    }
    // Resolve, answering whether an object was found.
    template <typename T = CIdHolder>
    bool IsValid()
    {
        return Resolve<T>() != nullptr;
    }

private:
    CIdHolder* m_object = nullptr;
    CId m_id;
    std::string m_name;
};
