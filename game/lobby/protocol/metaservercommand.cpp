/*
 * Puts the sender's name and password digest behind the common command keys, reads them back, and
 * passes the sender check on to the registered lobby server.
 */
#include "game/lobby/protocol/metaservercommand.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverreceivers.h"

CMetaserverCommand::CMetaserverCommand(int32_t typeId, const std::string& userName, const std::string& password)
    : CCommand(typeId, true), m_verifiedUser(userName), m_verifiedPass(MD5HexDigest(password))
{
}

void CMetaserverCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_VERIFIEDUSER, m_verifiedUser);
    writer.WriteString(KEYWORD_VERIFIEDPASS, m_verifiedPass);
}

// Keys other than the pair must go to CCommand, or the common command keys would be lost in
// reading.
void CMetaserverCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_VERIFIEDUSER)
        reader.ReadString(m_verifiedUser);
    else if (keyId == KEYWORD_VERIFIEDPASS)
        reader.ReadString(m_verifiedPass);
    else
        CCommand::HandleToken(reader, keyId);
}

// With no server registered, as on a client, the check fails instead of passing.
bool CMetaserverCommand::Authenticate() const
{
    CMetaserverServer* server = FindMetaserverServer();
    return server != nullptr && server->Authenticate(*this);
}
