/*
 * Ties each lobby message keyword to a function that makes an empty message of the matching class,
 * and finds the lobby server by its fixed id. The command registry needs these makers to build a
 * message from its keyword alone; the message then fills itself from the tokens that follow.
 */
#include "game/lobby/protocol/metaserverregistration.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/session/commandregistry.h"
#include "game/lobby/protocol/channelmessages.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/metaserverreceivers.h"

namespace
{
// Each instantiation is a plain function with the same signature, so its address fits the one
// maker type whatever the class. TCommand needs a default constructor, and the values that
// constructor sets are what a field keeps when its key is missing from the input.
template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}
} // namespace

// A new message class needs its own entry here under its own keyword. The round-trip test builds
// one message for each of these 33 entries and checks that number, so both must grow together.
void InstallMetaserverCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_REQUESTLOGIN, &MakePrototype<CRequestLoginCommand>);
    SetCommandTypeMaker(KEYWORD_LOGINRESPONCE, &MakePrototype<CLoginResponceCommand>);
    SetCommandTypeMaker(KEYWORD_LOGOUT, &MakePrototype<CLogoutCommand>);
    SetCommandTypeMaker(KEYWORD_CHANNELLISTREPLY, &MakePrototype<CChannelListReplyCommand>);
    SetCommandTypeMaker(KEYWORD_REQUEST, &MakePrototype<CRequestCommand>);
    SetCommandTypeMaker(KEYWORD_JOINCHANNEL, &MakePrototype<CJoinChannelCommand>);
    SetCommandTypeMaker(KEYWORD_MESSAGE, &MakePrototype<CMessageCommand>);
    SetCommandTypeMaker(KEYWORD_DISTRIBUTECHAT, &MakePrototype<CDistributeChatCommand>);
    SetCommandTypeMaker(KEYWORD_CHANNELUSERLIST, &MakePrototype<CChannelUserListCommand>);
    SetCommandTypeMaker(KEYWORD_CHATUSERSCHANGE, &MakePrototype<CChatUsersChangeCommand>);
    SetCommandTypeMaker(KEYWORD_GAMELIST, &MakePrototype<CGameListCommand>);
    SetCommandTypeMaker(KEYWORD_ANNOUNCE, &MakePrototype<CAnnounceCommand>);
    SetCommandTypeMaker(KEYWORD_REMOVEGAME, &MakePrototype<CRemoveGameCommand>);
    SetCommandTypeMaker(KEYWORD_JOINGAME, &MakePrototype<CJoinGameCommand>);
    SetCommandTypeMaker(KEYWORD_ANNOUNCEDONE, &MakePrototype<CAnnounceDoneCommand>);
    SetCommandTypeMaker(KEYWORD_LAUNCH, &MakePrototype<CLaunchCommand>);
    SetCommandTypeMaker(KEYWORD_GAMELAUNCHED, &MakePrototype<CGameLaunchedCommand>);
    SetCommandTypeMaker(KEYWORD_INGAMELOGIN, &MakePrototype<CInGameLoginCommand>);
    SetCommandTypeMaker(KEYWORD_KEEPALIVE, &MakePrototype<CKeepAliveCommand>);
    SetCommandTypeMaker(KEYWORD_UPDATEGAME, &MakePrototype<CUpdateGameCommand>);
    SetCommandTypeMaker(KEYWORD_ALLUSERLIST, &MakePrototype<CAllUserListCommand>);
    SetCommandTypeMaker(KEYWORD_FINDUSER, &MakePrototype<CFindUserCommand>);
    SetCommandTypeMaker(KEYWORD_FINDUSERRESPONCE, &MakePrototype<CFindUserResponceCommand>);
    SetCommandTypeMaker(KEYWORD_BANUSER, &MakePrototype<CBanUserCommand>);
    SetCommandTypeMaker(KEYWORD_NOTCONNECTED, &MakePrototype<CNotConnectedCommand>);
    SetCommandTypeMaker(KEYWORD_MOTD, &MakePrototype<CMotdCommand>);
    SetCommandTypeMaker(KEYWORD_UPDATEGAMESTATUS, &MakePrototype<CUpdateGameStatusCommand>);
    SetCommandTypeMaker(KEYWORD_REQUESTSTARTOWN, &MakePrototype<CRequestStartOwnCommand>);
    SetCommandTypeMaker(KEYWORD_STARTOWN, &MakePrototype<CStartOwnCommand>);
    SetCommandTypeMaker(KEYWORD_CHANGEOWNER, &MakePrototype<CChangeOwnerCommand>);
    SetCommandTypeMaker(KEYWORD_REQUESTUSERSGAMES, &MakePrototype<CRequestUsersGamesCommand>);
    SetCommandTypeMaker(KEYWORD_REQUESTGAME, &MakePrototype<CRequestGameCommand>);
    SetCommandTypeMaker(KEYWORD_SENDGAME, &MakePrototype<CSendGameCommand>);
}

// The result is null when no server is registered under the id, so callers must test it, as
// CMetaserverCommand::Authenticate does. Since the lookup is made afresh on each call, the pointer
// need not be kept between messages.
CMetaserverServer* FindMetaserverServer()
{
    return FindObjectById<CMetaserverServer>(kMetaserverServerId);
}
