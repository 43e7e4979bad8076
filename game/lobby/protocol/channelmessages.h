// The lobby's channel, chat and user messages: list requests and their
// answers, joining a channel, a chat text, the chat lines the server
// distributes, the membership of a channel, and finding and banning users.
// Fields are listed in the order they are written.
#pragma once

#include "engine/script/id.h"
#include "game/lobby/protocol/metaserverchannel.h"
#include "game/lobby/protocol/metaservercommand.h"
#include "game/lobby/protocol/metaserveruserinfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChatMessage;

// "request": "type", the list asked for (1 channels, 2 announced games,
// 3 all users, 4 own stored games, 5 games the sender is in, 6 ladder top).
class CRequestCommand final : public CMetaserverCommand
{
public:
    CRequestCommand();
    CRequestCommand(int32_t type, const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    int32_t GetRequestType() const { return m_type; }

private:
    int32_t m_type = 0;
};

// "channellistreply": "channellist" of "channel" records, each with an empty
// password whatever the channel's is.
class CChannelListReplyCommand final : public CMetaserverAnswer
{
public:
    CChannelListReplyCommand();
    CChannelListReplyCommand(uint32_t address, uint16_t port, const std::vector<const CMetaserverChannel*>& channels);
    CChannelListReplyCommand(const CChannelListReplyCommand& other);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::vector<std::unique_ptr<CMetaserverChannel>>& GetChannels() const { return m_channels; }

private:
    std::vector<std::unique_ptr<CMetaserverChannel>> m_channels;
};

// "joinchannel": "user", "channel", "handler", "password".
class CJoinChannelCommand final : public CMetaserverCommand
{
public:
    CJoinChannelCommand();
    CJoinChannelCommand(const std::string& channel, uint32_t user, const std::string& channelPassword,
                        const std::string& userName, const std::string& password, const CId& handler);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    uint32_t GetUser() const { return m_user; }
    const std::string& GetChannel() const { return m_channel; }
    const CId& GetHandler() const { return m_handler; }
    const std::string& GetChannelPassword() const { return m_password; }

private:
    uint32_t m_user = 0;
    std::string m_channel;
    CId m_handler;
    std::string m_password;
};

// "message": "chattext", "user". A text travels as one token, so a longer
// one arrives cut to the token's length: a text read at that length is
// marked cut, since the line its sender wrote may have been longer.
class CMessageCommand final : public CMetaserverCommand
{
public:
    CMessageCommand();
    CMessageCommand(const std::string& text, uint32_t user, const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetText() const { return m_text; }
    uint32_t GetUser() const { return m_user; }
    bool IsTextCut() const { return m_textCut; }

private:
    std::string m_text;
    uint32_t m_user = 0;
    bool m_textCut = false;
};

// "distributechat": a standard chat message with the line and no sender,
// and "type": yes for a notice to one user alone.
class CDistributeChatCommand final : public CMetaserverAnswer
{
public:
    CDistributeChatCommand();
    CDistributeChatCommand(const std::string& text, uint32_t address, uint16_t port, bool notice);
    CDistributeChatCommand(const CDistributeChatCommand& other);
    ~CDistributeChatCommand() override;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    // Null when the block carried no chat message.
    const CChatMessage* GetMessage() const { return m_message.get(); }
    bool IsNotice() const { return m_notice; }

private:
    std::unique_ptr<CChatMessage> m_message;
    bool m_notice = false;
};

// "channeluserlist": "handler", "userslist", "channel".
class CChannelUserListCommand final : public CMetaserverAnswer
{
public:
    CChannelUserListCommand();
    CChannelUserListCommand(const std::string& channel, uint32_t address, uint16_t port,
                            std::vector<std::string> users, const CId& handler);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const CId& GetHandler() const { return m_handler; }
    const std::vector<std::string>& GetUsers() const { return m_users; }
    const std::string& GetChannel() const { return m_channel; }

private:
    CId m_handler;
    std::vector<std::string> m_users;
    std::string m_channel;
};

// "chatuserschange": "user", "type" (yes joined, no left), "channel".
class CChatUsersChangeCommand final : public CMetaserverAnswer
{
public:
    CChatUsersChangeCommand();
    CChatUsersChangeCommand(bool joined, const std::string& user, const std::string& channel, uint32_t address,
                            uint16_t port);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUser() const { return m_user; }
    bool HasJoined() const { return m_joined; }
    const std::string& GetChannel() const { return m_channel; }

private:
    std::string m_user;
    bool m_joined = false;
    std::string m_channel;
};

// "alluserlist": "userslist" of "user" records, "type" (digit: 0 all users,
// 1 the ladder's top). No receiver of this client takes it.
class CAllUserListCommand final : public CMetaserverAnswer
{
public:
    CAllUserListCommand();
    CAllUserListCommand(uint32_t address, uint16_t port, std::vector<std::unique_ptr<CMetaserverUserInfo>> users,
                        int32_t type);
    CAllUserListCommand(const CAllUserListCommand& other);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::vector<std::unique_ptr<CMetaserverUserInfo>>& GetUsers() const { return m_users; }
    int32_t GetListType() const { return m_type; }

private:
    std::vector<std::unique_ptr<CMetaserverUserInfo>> m_users;
    int32_t m_type = 0;
};

// "finduser": "user", "type" (digit).
class CFindUserCommand final : public CMetaserverCommand
{
public:
    CFindUserCommand();
    CFindUserCommand(std::string user, int32_t type, const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUser() const { return m_user; }
    int32_t GetFindType() const { return m_type; }

private:
    std::string m_user;
    int32_t m_type = 0;
};

// "finduserresponce": "user" (a record), "type" (digit).
class CFindUserResponceCommand final : public CMetaserverAnswer
{
public:
    CFindUserResponceCommand();
    CFindUserResponceCommand(const CMetaserverUserInfo& user, uint32_t address, uint16_t port, int32_t type);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const CMetaserverUserInfo& GetUser() const { return m_user; }
    int32_t GetFindType() const { return m_type; }

private:
    CMetaserverUserInfo m_user;
    int32_t m_type = 0;
};

// "banuser": "user", "type" (yes ban, no lift the ban).
class CBanUserCommand final : public CMetaserverCommand
{
public:
    CBanUserCommand();
    CBanUserCommand(std::string user, bool ban, const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUser() const { return m_user; }
    bool IsBan() const { return m_ban; }

private:
    std::string m_user;
    bool m_ban = false;
};
