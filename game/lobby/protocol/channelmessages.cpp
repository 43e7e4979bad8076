#include "game/lobby/protocol/channelmessages.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "engine/session/chatmessage.h"
#include "game/lobby/protocol/lobbyforms.h"
#include "game/lobby/protocol/metaserverreceivers.h"

CRequestCommand::CRequestCommand() : CRequestCommand(0, "", "")
{
}

CRequestCommand::CRequestCommand(int32_t type, const std::string& userName, const std::string& password)
    : CMetaserverCommand(KEYWORD_REQUEST, userName, password), m_type(type)
{
}

void CRequestCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteInt(KEYWORD_TYPE, m_type);
}

void CRequestCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TYPE)
        reader.ReadInt(m_type);
    else if (keyId == KEYWORD_HANDLER)
        reader.SkipBlock();
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CRequestCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnRequest(*this);
}

std::unique_ptr<CCommand> CRequestCommand::Clone(const std::string&) const
{
    return std::make_unique<CRequestCommand>(*this);
}

CChannelListReplyCommand::CChannelListReplyCommand() : CMetaserverAnswer(KEYWORD_CHANNELLISTREPLY, 0, 0)
{
}

CChannelListReplyCommand::CChannelListReplyCommand(uint32_t address, uint16_t port,
                                                   const std::vector<const CMetaserverChannel*>& channels)
    : CMetaserverAnswer(KEYWORD_CHANNELLISTREPLY, address, port)
{
    for (const CMetaserverChannel* channel : channels) {
        auto record = std::make_unique<CMetaserverChannel>(*channel);
        record->SetPassword("");
        m_channels.push_back(std::move(record));
    }
}

CChannelListReplyCommand::CChannelListReplyCommand(const CChannelListReplyCommand& other) : CMetaserverAnswer(other)
{
    for (const auto& channel : other.m_channels)
        m_channels.push_back(std::make_unique<CMetaserverChannel>(*channel));
}

void CChannelListReplyCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    lobbyforms::WriteBlockList(writer, KEYWORD_CHANNELLIST, KEYWORD_CHANNEL, m_channels);
}

void CChannelListReplyCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CHANNELLIST)
        lobbyforms::ReadBlockList(reader, KEYWORD_CHANNEL, m_channels);
    else
        CCommand::HandleToken(reader, keyId);
}

void CChannelListReplyCommand::Execute()
{
    if (CChannelReceiver* receiver = FindObjectById<CChannelReceiver>(kChannelReceiverId))
        receiver->OnChannelList(m_channels);
}

std::unique_ptr<CCommand> CChannelListReplyCommand::Clone(const std::string&) const
{
    return std::make_unique<CChannelListReplyCommand>(*this);
}

CJoinChannelCommand::CJoinChannelCommand() : CJoinChannelCommand("", 0, "", "", "", CId())
{
}

CJoinChannelCommand::CJoinChannelCommand(const std::string& channel, uint32_t user, const std::string& channelPassword,
                                         const std::string& userName, const std::string& password, const CId& handler)
    : CMetaserverCommand(KEYWORD_JOINCHANNEL, userName, password),
      m_user(user),
      m_channel(channel),
      m_handler(handler),
      m_password(channelPassword)
{
}

void CJoinChannelCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteUnsigned(KEYWORD_USER, m_user);
    writer.WriteString(KEYWORD_CHANNEL, m_channel);
    writer.WriteKeyedId(KEYWORD_HANDLER, m_handler);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
}

void CJoinChannelCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        reader.ReadUnsigned(m_user);
    else if (keyId == KEYWORD_CHANNEL)
        reader.ReadString(m_channel);
    else if (keyId == KEYWORD_HANDLER)
        m_handler = reader.ReadId();
    else if (keyId == KEYWORD_PASSWORD)
        reader.ReadString(m_password);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CJoinChannelCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnJoinChannel(*this);
}

std::unique_ptr<CCommand> CJoinChannelCommand::Clone(const std::string&) const
{
    return std::make_unique<CJoinChannelCommand>(*this);
}

CMessageCommand::CMessageCommand() : CMessageCommand("", 0, "", "")
{
}

CMessageCommand::CMessageCommand(const std::string& text, uint32_t user, const std::string& userName,
                                 const std::string& password)
    : CMetaserverCommand(KEYWORD_MESSAGE, userName, password), m_text(text), m_user(user)
{
}

void CMessageCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_CHATTEXT, m_text);
    writer.WriteUnsigned(KEYWORD_USER, m_user);
}

void CMessageCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CHATTEXT) {
        reader.ReadString(m_text);
        m_textCut = m_text.size() >= static_cast<size_t>(CToken::MaxTextLength);
    } else if (keyId == KEYWORD_USER) {
        reader.ReadUnsigned(m_user);
    } else {
        CMetaserverCommand::HandleToken(reader, keyId);
    }
}

void CMessageCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnMessage(*this);
}

std::unique_ptr<CCommand> CMessageCommand::Clone(const std::string&) const
{
    return std::make_unique<CMessageCommand>(*this);
}

CDistributeChatCommand::CDistributeChatCommand() : CMetaserverAnswer(KEYWORD_DISTRIBUTECHAT, 0, 0)
{
}

CDistributeChatCommand::CDistributeChatCommand(const std::string& text, uint32_t address, uint16_t port, bool notice)
    : CMetaserverAnswer(KEYWORD_DISTRIBUTECHAT, address, port),
      m_message(std::make_unique<CStandardChatMessage>(text, "")),
      m_notice(notice)
{
}

CDistributeChatCommand::CDistributeChatCommand(const CDistributeChatCommand& other)
    : CMetaserverAnswer(other),
      m_message(other.m_message != nullptr ? other.m_message->Clone() : nullptr),
      m_notice(other.m_notice)
{
}

CDistributeChatCommand::~CDistributeChatCommand() = default;

void CDistributeChatCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    if (m_message != nullptr)
        writer.WriteObject(m_message->GetType(), *m_message);
    writer.WriteBool(KEYWORD_TYPE, m_notice);
}

void CDistributeChatCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TYPE) {
        reader.ReadBool(m_notice);
        return;
    }
    std::unique_ptr<CChatMessage> message = CreateChatMessage(keyId);
    if (message == nullptr) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    lobbyforms::ReadObject(reader, *message);
    m_message = std::move(message);
}

void CDistributeChatCommand::Execute()
{
    if (m_message == nullptr)
        return;
    if (CChatReceiver* receiver = FindObjectById<CChatReceiver>(kChatReceiverId))
        receiver->OnChatMessage(*m_message, m_notice);
}

std::unique_ptr<CCommand> CDistributeChatCommand::Clone(const std::string&) const
{
    return std::make_unique<CDistributeChatCommand>(*this);
}

CChannelUserListCommand::CChannelUserListCommand() : CMetaserverAnswer(KEYWORD_CHANNELUSERLIST, 0, 0)
{
}

CChannelUserListCommand::CChannelUserListCommand(const std::string& channel, uint32_t address, uint16_t port,
                                                 std::vector<std::string> users, const CId& handler)
    : CMetaserverAnswer(KEYWORD_CHANNELUSERLIST, address, port),
      m_handler(handler),
      m_users(std::move(users)),
      m_channel(channel)
{
}

void CChannelUserListCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteKeyedId(KEYWORD_HANDLER, m_handler);
    lobbyforms::WriteStringList(writer, KEYWORD_USERSLIST, m_users);
    writer.WriteString(KEYWORD_CHANNEL, m_channel);
}

void CChannelUserListCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_HANDLER)
        m_handler = reader.ReadId();
    else if (keyId == KEYWORD_USERSLIST)
        lobbyforms::ReadStringList(reader, m_users);
    else if (keyId == KEYWORD_CHANNEL)
        reader.ReadString(m_channel);
    else
        CCommand::HandleToken(reader, keyId);
}

void CChannelUserListCommand::Execute()
{
    if (CChannelReceiver* receiver = FindObjectById<CChannelReceiver>(m_handler))
        receiver->OnChannelUsers(m_users, m_channel);
}

std::unique_ptr<CCommand> CChannelUserListCommand::Clone(const std::string&) const
{
    return std::make_unique<CChannelUserListCommand>(*this);
}

CChatUsersChangeCommand::CChatUsersChangeCommand() : CMetaserverAnswer(KEYWORD_CHATUSERSCHANGE, 0, 0)
{
}

CChatUsersChangeCommand::CChatUsersChangeCommand(bool joined, const std::string& user, const std::string& channel,
                                                 uint32_t address, uint16_t port)
    : CMetaserverAnswer(KEYWORD_CHATUSERSCHANGE, address, port), m_user(user), m_joined(joined), m_channel(channel)
{
}

void CChatUsersChangeCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_USER, m_user);
    writer.WriteBool(KEYWORD_TYPE, m_joined);
    writer.WriteString(KEYWORD_CHANNEL, m_channel);
}

void CChatUsersChangeCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        reader.ReadString(m_user);
    else if (keyId == KEYWORD_TYPE)
        reader.ReadBool(m_joined);
    else if (keyId == KEYWORD_CHANNEL)
        reader.ReadString(m_channel);
    else
        CCommand::HandleToken(reader, keyId);
}

void CChatUsersChangeCommand::Execute()
{
    if (CChannelReceiver* receiver = FindObjectById<CChannelReceiver>(kChannelReceiverId))
        receiver->OnUserChange(m_user, m_channel, m_joined);
}

std::unique_ptr<CCommand> CChatUsersChangeCommand::Clone(const std::string&) const
{
    return std::make_unique<CChatUsersChangeCommand>(*this);
}

CAllUserListCommand::CAllUserListCommand() : CMetaserverAnswer(KEYWORD_ALLUSERLIST, 0, 0)
{
}

CAllUserListCommand::CAllUserListCommand(uint32_t address, uint16_t port,
                                         std::vector<std::unique_ptr<CMetaserverUserInfo>> users, int32_t type)
    : CMetaserverAnswer(KEYWORD_ALLUSERLIST, address, port), m_users(std::move(users)), m_type(type)
{
}

CAllUserListCommand::CAllUserListCommand(const CAllUserListCommand& other) : CMetaserverAnswer(other), m_type(other.m_type)
{
    for (const auto& user : other.m_users)
        m_users.push_back(std::make_unique<CMetaserverUserInfo>(*user));
}

void CAllUserListCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    lobbyforms::WriteBlockList(writer, KEYWORD_USERSLIST, KEYWORD_USER, m_users);
    writer.WriteInt(KEYWORD_TYPE, m_type);
}

void CAllUserListCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USERSLIST)
        lobbyforms::ReadBlockList(reader, KEYWORD_USER, m_users);
    else if (keyId == KEYWORD_TYPE)
        lobbyforms::ReadDigit(reader, m_type);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAllUserListCommand::Clone(const std::string&) const
{
    return std::make_unique<CAllUserListCommand>(*this);
}

CFindUserCommand::CFindUserCommand() : CMetaserverCommand(KEYWORD_FINDUSER, "", "")
{
}

CFindUserCommand::CFindUserCommand(std::string user, int32_t type, const std::string& userName,
                                   const std::string& password)
    : CMetaserverCommand(KEYWORD_FINDUSER, userName, password), m_user(std::move(user)), m_type(type)
{
}

void CFindUserCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_USER, m_user);
    writer.WriteInt(KEYWORD_TYPE, m_type);
}

void CFindUserCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        reader.ReadString(m_user);
    else if (keyId == KEYWORD_TYPE)
        lobbyforms::ReadDigit(reader, m_type);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CFindUserCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnFindUser(*this);
}

std::unique_ptr<CCommand> CFindUserCommand::Clone(const std::string&) const
{
    return std::make_unique<CFindUserCommand>(*this);
}

CFindUserResponceCommand::CFindUserResponceCommand() : CMetaserverAnswer(KEYWORD_FINDUSERRESPONCE, 0, 0)
{
}

CFindUserResponceCommand::CFindUserResponceCommand(const CMetaserverUserInfo& user, uint32_t address, uint16_t port,
                                                   int32_t type)
    : CMetaserverAnswer(KEYWORD_FINDUSERRESPONCE, address, port), m_user(user), m_type(type)
{
}

void CFindUserResponceCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteObject(KEYWORD_USER, m_user);
    writer.WriteInt(KEYWORD_TYPE, m_type);
}

void CFindUserResponceCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        lobbyforms::ReadObject(reader, m_user);
    else if (keyId == KEYWORD_TYPE)
        lobbyforms::ReadDigit(reader, m_type);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CFindUserResponceCommand::Clone(const std::string&) const
{
    return std::make_unique<CFindUserResponceCommand>(*this);
}

CBanUserCommand::CBanUserCommand() : CMetaserverCommand(KEYWORD_BANUSER, "", "")
{
}

CBanUserCommand::CBanUserCommand(std::string user, bool ban, const std::string& userName,
                                 const std::string& password)
    : CMetaserverCommand(KEYWORD_BANUSER, userName, password), m_user(std::move(user)), m_ban(ban)
{
}

void CBanUserCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_USER, m_user);
    writer.WriteBool(KEYWORD_TYPE, m_ban);
}

void CBanUserCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        reader.ReadString(m_user);
    else if (keyId == KEYWORD_TYPE)
        reader.ReadBool(m_ban);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CBanUserCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnBanUser(*this);
}

std::unique_ptr<CCommand> CBanUserCommand::Clone(const std::string&) const
{
    return std::make_unique<CBanUserCommand>(*this);
}
