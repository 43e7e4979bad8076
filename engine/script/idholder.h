// The base of every object that others refer to by id. A registered holder is
// filed in one of the two id tables (fixed types up to 4712, run-time types
// above) and FindObjectById finds it again. The tables hold pointers only: a
// holder unregisters itself when destroyed.
#pragma once

#include "engine/script/id.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>

class CIdTable;

class CIdHolder : public CPersistent
{
public:
    // The null id, not registered.
    CIdHolder() = default;
    // Registers under `id` (a new run-time id when it is the null id).
    explicit CIdHolder(const CId& id);
    ~CIdHolder() override;

    // A copy would claim a registration it does not have.
    CIdHolder(const CIdHolder&) = delete;
    CIdHolder& operator=(const CIdHolder&) = delete;

    CId GetId() const { return m_id; }
    bool IsRegistered() const { return m_registered; }

    // The statement id = { id = number type = type }.
    void Write(CScriptWriter& writer) const override;
    // "id" reads an id block into the holder's id and leaves the tables
    // alone (owners register the holder afterwards); other keys are
    // reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Files the holder under `id`; the null id takes a new run-time id of
    // this machine. An id that another holder (or this one) already has is
    // logged and filed all the same, so lookups find the latest holder. A
    // holder already registered leaves its old entry first. False when no
    // table exists (the holder still counts as registered).
    virtual bool Register(const CId& id);
    // Registers under the next run-time id of this machine.
    virtual bool AssignNewId();
    // Removes the holder's entry; false when it is not registered or no
    // table exists. The holder keeps its id.
    virtual bool Unregister();

protected:
    // Free for derived classes; the base neither reads nor writes it.
    std::string m_text;

private:
    friend class CIdTable; // clears the registered flag when it drops entries

    CId m_id;
    // The id the holder was filed under. The holder's own id may change
    // afterwards (HandleToken) without moving the entry, so removal looks
    // for the entry where it was made.
    CId m_filedId;
    bool m_registered = false;
};
