/*
 * Holds the state that every command shares and turns the written part of it into tokens and back.
 * Write emits three keys; when a block is read, HandleToken is given one key at a time and fills
 * the same fields, so the two must stay in step. Target address and port are left out of both.
 */
#include "engine/session/command.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

CCommand::CCommand(int32_t typeId, bool isTargetAsynchronous, uint32_t targetAddress, uint16_t targetPort)
    : m_targetAddress(targetAddress),
      m_targetPort(targetPort),
      m_typeId(typeId),
      m_isTargetAsynchronous(isTargetAsynchronous)
{
}

CCommand::CCommand(const CCommand& other)
    : CPersistent(other),
      m_targetAddress(other.m_targetAddress),
      m_targetPort(other.m_targetPort),
      m_typeId(other.m_typeId),
      m_tickstamp(other.m_tickstamp),
      m_isTargetAsynchronous(other.m_isTargetAsynchronous),
      m_identity(other.m_identity)
{
}

void CCommand::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_TICKSTAMP, static_cast<uint16_t>(m_tickstamp));
    writer.WriteBool(KEYWORD_ISTARGETASYNCHRONOUS, m_isTargetAsynchronous);
    writer.WriteUnsigned(KEYWORD_IDENTITY, m_identity);
}

void CCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (m_name.empty())
        m_name = reader.GetName();
    switch (keyId) {
    case KEYWORD_TICKSTAMP: {
        uint16_t tickstamp = 0;
        reader.ReadUnsignedShort(tickstamp);
        // Undoes the cast in Write: an unset stamp goes out as 65535 and comes back as -1, which
        // is kNoTickstamp.
        m_tickstamp = static_cast<int16_t>(tickstamp);
        break;
    }
    case KEYWORD_ISTARGETASYNCHRONOUS:
        reader.ReadBool(m_isTargetAsynchronous);
        break;
    case KEYWORD_IDENTITY:
        reader.ReadUnsigned(m_identity);
        break;
    default:
        // Keys of newer versions are ignored; a block value is passed over
        // whole so that its contents are not taken for keys of this block.
        reader.SkipBlock();
        break;
    }
}

void CCommand::Execute()
{
}
