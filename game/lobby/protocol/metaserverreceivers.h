// Where a lobby message goes when it runs. On the lobby server a request is
// handed to the server registered under the fixed id (23, 25); on the lobby
// client an answer is handed to the receiver registered under its fixed id
// (or under the id the answer names). A message whose receiver is not
// registered, or is of another kind, is dropped.
#pragma once

#include "engine/script/id.h"
#include "engine/script/idholder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChatMessage;
class CMetaserverChannel;
class CMetaserverCommand;
class CMetaserverGame;
class CRequestLoginCommand;
class CLogoutCommand;
class CRequestCommand;
class CJoinChannelCommand;
class CMessageCommand;
class CAnnounceCommand;
class CRemoveGameCommand;
class CJoinGameCommand;
class CGameRecordRequest;
class CGameDataRequest;
class CUpdateGameStatusCommand;
class CChangeOwnerCommand;
class CRequestUsersGamesCommand;
class CFindUserCommand;
class CBanUserCommand;
class CInGameLoginCommand;

// The fixed ids of the lobby's receivers.
inline constexpr CId kMetaserverServerId{23, 25};
inline constexpr CId kChatReceiverId{27, 28};
inline constexpr CId kChannelReceiverId{28, 29};
inline constexpr CId kGameListReceiverId{28, 30};
inline constexpr CId kAnnounceDoneReceiverId{28, 31};
inline constexpr CId kGameLaunchedReceiverId{28, 32};
inline constexpr CId kConnectionReceiverId{28, 34};
inline constexpr CId kJoinAdmittedReceiverId{28, 35};
inline constexpr CId kLoginReceiverId{43, 39};

// The lobby server's request handling.
class CMetaserverServer : public CIdHolder
{
public:
    CMetaserverServer() : CIdHolder(kMetaserverServerId) {}
    // The sender check of every request but the logins.
    virtual bool Authenticate(const CMetaserverCommand& command) = 0;
    virtual void OnRequestLogin(const CRequestLoginCommand& command) = 0;
    virtual void OnLogout(const CLogoutCommand& command) = 0;
    virtual void OnRequest(const CRequestCommand& command) = 0;
    virtual void OnJoinChannel(const CJoinChannelCommand& command) = 0;
    virtual void OnMessage(const CMessageCommand& command) = 0;
    virtual void OnAnnounce(const CAnnounceCommand& command) = 0;
    virtual void OnRemoveGame(const CRemoveGameCommand& command) = 0;
    virtual void OnJoinGame(const CJoinGameCommand& command) = 0;
    // "requeststartown" (forStart) or "requestgame".
    virtual void OnRequestStoredGame(const CGameRecordRequest& command, bool forStart) = 0;
    virtual void OnRequestUsersGames(const CRequestUsersGamesCommand& command) = 0;
    virtual void OnUpdateGame(const CGameDataRequest& command) = 0;
    virtual void OnLaunch(const CGameDataRequest& command) = 0;
    virtual void OnUpdateGameStatus(const CUpdateGameStatusCommand& command) = 0;
    virtual void OnChangeOwner(const CChangeOwnerCommand& command) = 0;
    virtual void OnFindUser(const CFindUserCommand& command) = 0;
    virtual void OnBanUser(const CBanUserCommand& command) = 0;
    virtual void OnInGameLogin(const CInGameLoginCommand& command) = 0;
};
CMetaserverServer* FindMetaserverServer();

class CLoginReceiver : public CIdHolder
{
public:
    explicit CLoginReceiver(const CId& id) : CIdHolder(id) {}
    virtual void OnLoginResponce(int32_t result, uint32_t user, int32_t type) = 0;
};

class CChatReceiver : public CIdHolder
{
public:
    CChatReceiver() : CIdHolder(kChatReceiverId) {}
    // A line of channel chat (notice false) or a notice to this user alone.
    virtual void OnChatMessage(const CChatMessage& message, bool notice) = 0;
};

class CChannelReceiver : public CIdHolder
{
public:
    CChannelReceiver() : CIdHolder(kChannelReceiverId) {}
    virtual void OnChannelList(const std::vector<std::unique_ptr<CMetaserverChannel>>& channels) = 0;
    virtual void OnChannelUsers(const std::vector<std::string>& users, const std::string& channel) = 0;
    virtual void OnUserChange(const std::string& user, const std::string& channel, bool joined) = 0;
};

class CGameListReceiver : public CIdHolder
{
public:
    CGameListReceiver() : CIdHolder(kGameListReceiverId) {}
    virtual void OnGameList(const std::vector<std::unique_ptr<CMetaserverGame>>& games) = 0;
};

class CAnnounceDoneReceiver : public CIdHolder
{
public:
    CAnnounceDoneReceiver() : CIdHolder(kAnnounceDoneReceiverId) {}
    // The key with which the host checks the tokens of the players the
    // server lets in (JoinAdmissionToken).
    virtual void OnAnnounceDone(const CMetaserverGame& game, const std::string& admissionKey) = 0;
};

class CGameLaunchedReceiver : public CIdHolder
{
public:
    CGameLaunchedReceiver() : CIdHolder(kGameLaunchedReceiverId) {}
    virtual void OnStartGame() = 0;
};

// The server's answer to joining a game: the token to show its host, or
// empty when the server refused the join (a wrong game password).
class CJoinAdmittedReceiver : public CIdHolder
{
public:
    CJoinAdmittedReceiver() : CIdHolder(kJoinAdmittedReceiverId) {}
    virtual void OnJoinAdmitted(const std::string& token) = 0;
};

class CConnectionNoticeReceiver : public CIdHolder
{
public:
    CConnectionNoticeReceiver() : CIdHolder(kConnectionReceiverId) {}
    virtual void OnNotConnected() = 0;
    virtual void OnMotd(const std::string& text) = 0;
};
