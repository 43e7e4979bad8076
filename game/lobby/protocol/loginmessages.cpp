#include "game/lobby/protocol/loginmessages.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/lobby/protocol/lobbyforms.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverreceivers.h"

CRequestLoginCommand::CRequestLoginCommand() : CRequestLoginCommand("", "", CId())
{
}

CRequestLoginCommand::CRequestLoginCommand(const std::string& userName, const std::string& password,
                                           const CId& loginClient)
    : CMetaserverCommand(KEYWORD_REQUESTLOGIN, "", ""),
      m_name(userName),
      m_password(MD5HexDigest(password)),
      m_loginClient(loginClient)
{
}

void CRequestLoginCommand::Write(CScriptWriter& writer) const
{
    WriteCommandKeys(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
    writer.WriteKeyedId(KEYWORD_LOGINCLIENT, m_loginClient);
}

void CRequestLoginCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else if (keyId == KEYWORD_PASSWORD)
        reader.ReadString(m_password);
    else if (keyId == KEYWORD_LOGINCLIENT)
        m_loginClient = reader.ReadId();
    else
        CCommand::HandleToken(reader, keyId); // a verified pair is not this message's
}

void CRequestLoginCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnRequestLogin(*this);
}

std::unique_ptr<CCommand> CRequestLoginCommand::Clone(const std::string&) const
{
    return std::make_unique<CRequestLoginCommand>(*this);
}

CLoginResponceCommand::CLoginResponceCommand() : CMetaserverAnswer(KEYWORD_LOGINRESPONCE, 0, 0)
{
}

CLoginResponceCommand::CLoginResponceCommand(const CId& loginClient, int32_t result, uint32_t user, int32_t type,
                                             uint32_t address, uint16_t port)
    : CMetaserverAnswer(KEYWORD_LOGINRESPONCE, address, port),
      m_loginClient(loginClient),
      m_result(result),
      m_user(user),
      m_userType(type)
{
}

void CLoginResponceCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteKeyedId(KEYWORD_LOGINCLIENT, m_loginClient);
    writer.WriteInt(KEYWORD_LOGINRESULT, m_result);
    writer.WriteUnsigned(KEYWORD_USER, m_user);
    writer.WriteInt(KEYWORD_TYPE, m_userType);
}

void CLoginResponceCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_LOGINCLIENT)
        m_loginClient = reader.ReadId();
    else if (keyId == KEYWORD_LOGINRESULT)
        lobbyforms::ReadDigit(reader, m_result);
    else if (keyId == KEYWORD_USER)
        reader.ReadUnsigned(m_user);
    else if (keyId == KEYWORD_TYPE)
        lobbyforms::ReadDigit(reader, m_userType);
    else
        CCommand::HandleToken(reader, keyId);
}

void CLoginResponceCommand::Execute()
{
    if (CLoginReceiver* receiver = FindObjectById<CLoginReceiver>(m_loginClient))
        receiver->OnLoginResponce(m_result, m_user, m_userType);
}

std::unique_ptr<CCommand> CLoginResponceCommand::Clone(const std::string&) const
{
    return std::make_unique<CLoginResponceCommand>(*this);
}

CLogoutCommand::CLogoutCommand() : CLogoutCommand("", "")
{
}

CLogoutCommand::CLogoutCommand(const std::string& userName, const std::string& password)
    : CMetaserverCommand(KEYWORD_LOGOUT, userName, password), m_name(userName)
{
}

void CLogoutCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
}

void CLogoutCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CLogoutCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnLogout(*this);
}

std::unique_ptr<CCommand> CLogoutCommand::Clone(const std::string&) const
{
    return std::make_unique<CLogoutCommand>(*this);
}

CInGameLoginCommand::CInGameLoginCommand() : CMetaserverCommand(KEYWORD_INGAMELOGIN, "", "")
{
}

CInGameLoginCommand::CInGameLoginCommand(const std::string& userName, const std::string& password)
    : CMetaserverCommand(KEYWORD_INGAMELOGIN, userName, password), m_name(userName), m_password(GetVerifiedPass())
{
}

void CInGameLoginCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnInGameLogin(*this);
}

void CInGameLoginCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
}

void CInGameLoginCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else if (keyId == KEYWORD_PASSWORD)
        reader.ReadString(m_password);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CInGameLoginCommand::Clone(const std::string&) const
{
    return std::make_unique<CInGameLoginCommand>();
}

CKeepAliveCommand::CKeepAliveCommand() : CKeepAliveCommand("", "")
{
}

CKeepAliveCommand::CKeepAliveCommand(const std::string& userName, const std::string& password)
    : CMetaserverCommand(KEYWORD_KEEPALIVE, userName, password)
{
}

void CKeepAliveCommand::Execute()
{
    Authenticate();
}

std::unique_ptr<CCommand> CKeepAliveCommand::Clone(const std::string&) const
{
    return std::make_unique<CKeepAliveCommand>(*this);
}

CNotConnectedCommand::CNotConnectedCommand(uint32_t address, uint16_t port)
    : CMetaserverAnswer(KEYWORD_NOTCONNECTED, address, port)
{
}

void CNotConnectedCommand::Execute()
{
    if (CConnectionNoticeReceiver* receiver = FindObjectById<CConnectionNoticeReceiver>(kConnectionReceiverId))
        receiver->OnNotConnected();
}

std::unique_ptr<CCommand> CNotConnectedCommand::Clone(const std::string&) const
{
    return std::make_unique<CNotConnectedCommand>(*this);
}

CMotdCommand::CMotdCommand() : CMetaserverAnswer(KEYWORD_MOTD, 0, 0)
{
}

CMotdCommand::CMotdCommand(std::string text, uint32_t address, uint16_t port)
    : CMetaserverAnswer(KEYWORD_MOTD, address, port), m_text(std::move(text))
{
}

void CMotdCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_CHATTEXT, m_text);
}

void CMotdCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CHATTEXT)
        reader.ReadString(m_text, true);
    else
        CCommand::HandleToken(reader, keyId);
}

void CMotdCommand::Execute()
{
    if (CConnectionNoticeReceiver* receiver = FindObjectById<CConnectionNoticeReceiver>(kConnectionReceiverId))
        receiver->OnMotd(m_text);
}

std::unique_ptr<CCommand> CMotdCommand::Clone(const std::string&) const
{
    return std::make_unique<CMotdCommand>(*this);
}
