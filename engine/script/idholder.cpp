/*
 * Keeps an object's id and its entry in the id tables in step. Registering files the holder and
 * remembers the id it was filed under, so removal and rekeying find the right bucket even after a
 * script has changed the id it reports. The tables hold bare pointers, so the destructor has to
 * take the entry out.
 */
#include "engine/script/idholder.h"

#include "engine/platform/log.h"
#include "engine/script/idstate.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

CIdHolder::CIdHolder(const CId& id)
{
    Register(id);
}

CIdHolder::~CIdHolder()
{
    // Not virtual dispatch: the derived parts are gone, the entry is ours.
    CIdHolder::Unregister();
}

void CIdHolder::Write(CScriptWriter& writer) const
{
    CPersistent::Write(writer);
    writer.WriteKeyedId(KEYWORD_ID, m_id);
}

void CIdHolder::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_ID)
    {
        m_id = reader.ReadId();
        // The entry stays where it was filed, but answers to the new id.
        if (CIdTable* table = m_registered ? GetIdState().TableOf(m_filedId) : nullptr)
            table->Rekey(*this, m_filedId, m_id);
    }
    else
        CPersistent::HandleToken(reader, keyId);
}

bool CIdHolder::Register(const CId& id)
{
    SIdState& state = GetIdState();
    if (const CIdTable* table = state.TableOf(id); table != nullptr && table->Find(id) != nullptr)
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Failed to create id " << id.GetNumber() << " " << id.GetType()
                                       << ". Allready exists in game.\n";

    const CId newId = id.IsNull() ? state.NextRunTimeId() : id;
    if (m_registered)
    {
        // This must come before m_filedId is overwritten: without the old id the bucket could not
        // be found again, and the table would keep a pointer to the holder past its destruction.
        if (CIdTable* oldTable = state.TableOf(m_filedId))
            oldTable->Remove(*this, m_filedId);
    }
    m_id = newId;
    m_filedId = newId;
    m_registered = true;

    CIdTable* table = state.TableOf(newId);
    if (table == nullptr)
        return false;
    table->Insert(*this, newId);
    return true;
}

bool CIdHolder::AssignNewId()
{
    return Register(GetIdState().NextRunTimeId());
}

bool CIdHolder::Unregister()
{
    SIdState& state = GetIdState();
    if (!state.fixedTable || !state.runTimeTable || !m_registered)
        return false;
    // A holder registered while no tables existed has no entry here; Remove then changes nothing.
    state.TableOf(m_filedId)->Remove(*this, m_filedId);
    m_registered = false;
    return true;
}
