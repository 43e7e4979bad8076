#include "engine/session/commandregistry.h"

#include "engine/platform/hashtable.h"
#include "engine/script/keywordids.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/command.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/decreasegamespeedcommand.h"
#include "engine/session/doautosavecommand.h"
#include "engine/session/increasegamespeedcommand.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/setrandomcommand.h"
#include "engine/session/transfercommands.h"
#include "engine/session/writetochatbuffercommand.h"

#include <array>

namespace {

constexpr uint32_t kRegistryBucketCount = 511;

CHashTable<CCommand>& Registry()
{
    // Lives until the program ends; ClearCommandRegistry only empties it.
    static CHashTable<CCommand> registry(kRegistryBucketCount);
    return registry;
}

template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}

// Every command type, in registration order. A row without a maker is a
// type whose class comes with a later subsystem (named in its comment); its
// maker is filled in when that class is built: in this file for the engine's
// own classes, through SetCommandTypeMaker for the game's.
std::array<SCommandType, 105> kCommandTypes = {{
    {KEYWORD_APPOINT_TO_OFFICE, nullptr}, // CAppointToOfficeCommand
    {KEYWORD_APPOINT_TO_COURT, nullptr}, // CAppointToCourtCommand
    {KEYWORD_GRANT_TITLE_COMMAND, nullptr}, // CGrantTitleCommand
    {KEYWORD_SIEZE_ENVOY_COMMAND, nullptr}, // CSiezeEnvoyCommand
    {KEYWORD_TOGGLE_PRISON_COMMAND, nullptr}, // CTogglePrisonCommand
    {KEYWORD_EXECUTE_CHARACTER_COMMAND, nullptr}, // CExecuteCharacterCommand
    {KEYWORD_BANISH_CHARACTER_COMMAND, nullptr}, // CBanishCharacterCommand
    {KEYWORD_ASSASSINATE_CHARACTER_COMMAND, nullptr}, // CAssassinateCharacterCommand
    {KEYWORD_SMEAR_CHARACTER_COMMAND, nullptr}, // CSmearCharacterCommand
    {KEYWORD_BRIBE_CHARACTER_COMMAND, nullptr}, // CBribeCharacterCommand
    {KEYWORD_CHANGE_PREFERED_UNIT, nullptr}, // CChangePreferredUnitCommand
    {KEYWORD_CONSTRUCTBUILDING, nullptr}, // CConstructBuildingCommand
    {KEYWORD_BUILDUNIT, nullptr}, // CBuildUnitCommand
    {KEYWORD_CREATE_UNIT, nullptr}, // CCreateUnitCommand
    {KEYWORD_CANCEL_UNIT, nullptr}, // CCancelUnitCommand
    {KEYWORD_SEND_COLONIST, nullptr}, // CSendColonistCommand
    {KEYWORD_SET_CONTROLLER, nullptr}, // CSetControllerCommand
    {KEYWORD_CLEAR_ALL_CONTROLLERS, nullptr}, // CClearAllControllersCommand
    {KEYWORD_CREATEVASSAL, nullptr}, // CCreateVassalCommand
    {KEYWORD_CREATE_SUCCESSION_WAR, nullptr}, // CCreateSuccessionWarCommand
    {KEYWORD_CHANGEIDEA, nullptr}, // CChangeIdeaCommand
    {KEYWORD_CHANGEFOG, nullptr}, // CChangeGovernmentCommand
    {KEYWORD_EXECUTE_DECISION_COMMAND, nullptr}, // decision command
    {KEYWORD_REVOKE_DECISION_COMMAND, nullptr}, // law-revoking command
    {KEYWORD_DIPLOMATICACTIONCOMMAND, nullptr}, // CDiplomaticActionCommand
    {KEYWORD_BOOST, nullptr}, // CBoostStabilityCommand
    {KEYWORD_CHANGE_MAINTENANCE, nullptr}, // CChangeMaintenanceCommand
    {KEYWORD_CALL_OMEN, nullptr}, // CCallOmenCommand
    {KEYWORD_SELECT_EVENT_OPTION, nullptr}, // event-option command
    {KEYWORD_STARTGAME, nullptr}, // CStartGameCommand
    {KEYWORD_QUIT, nullptr}, // CQuitCommand
    {KEYWORD_SELECTBOOKMARK, nullptr}, // CSelectBookmarkCommand
    {KEYWORD_CLEARBOOKMARK, nullptr}, // CClearBookmarkCommand
    {KEYWORD_LOADGAME, nullptr}, // CLoadGameCommand
    {KEYWORD_LOADGAMESTART, nullptr}, // CLoadGameStartCommand
    {KEYWORD_RESETGAME, nullptr}, // CResetGameCommand
    {KEYWORD_SETDIFFICULTY, nullptr}, // CSetDifficultyCommand
    {KEYWORD_SETHISTORICALDATE, nullptr}, // CSetHistoricalDateCommand
    {KEYWORD_ADDPLAYER, nullptr}, // CAddPlayerCommand
    {KEYWORD_PLAYERCONNECTED, nullptr}, // CPlayerConnectedCommand
    {KEYWORD_SETRANDOM, &MakePrototype<CSetRandomCommand>},
    {KEYWORD_PAUSEGAME, &MakePrototype<CPauseGameCommand>},
    {KEYWORD_DOAUTOSAVE, &MakePrototype<CDoAutosaveCommand>},
    {KEYWORD_ASSIGN_LEADER, nullptr}, // CAssignLeaderCommand
    {KEYWORD_GOVERNOR, nullptr}, // CGovernorCommand
    {KEYWORD_CONQUERCOMMAND, nullptr}, // CConquerCommand
    {KEYWORD_CANCEL_MISSION_COMMAND, nullptr}, // mission-cancelling command
    {KEYWORD_DAILY_TICK, &MakePrototype<CDailyTickCommand>},
    {KEYWORD_INCREASE_GAME_SPEED, &MakePrototype<CIncreaseGameSpeedCommand>},
    {KEYWORD_DECREASE_GAME_SPEED, &MakePrototype<CDecreaseGameSpeedCommand>},
    {KEYWORD_CREATE_TRADEROUTE, nullptr}, // trade-route creating command
    {KEYWORD_REMOVE_TRADEROUTE, nullptr}, // trade-route removing command
    {KEYWORD_MOVE_ORDER, nullptr}, // CMoveOrderCommand
    {KEYWORD_CANCEL_MOVEMENT, nullptr}, // CCancelMovementCommand
    {KEYWORD_EMBARK_ARMY, nullptr}, // CEmbarkArmyCommand
    {KEYWORD_ASSAULT, nullptr}, // CAssaultCommand
    {KEYWORD_DISBAND_UNIT, nullptr}, // CDisbandUnitCommand
    {KEYWORD_DISBAND_REGIMENT, nullptr}, // CDisbandRegimentCommand
    {KEYWORD_MERGE_UNITS, nullptr}, // CMergeUnitsCommand
    {KEYWORD_REINFORCE, nullptr}, // CReinforceCommand
    {KEYWORD_TRANSFER_SUBUNIT, nullptr}, // CTransferSubunitCommand
    {KEYWORD_RENAME_UNIT, nullptr}, // CRenameUnitCommand
    {KEYWORD_RENAME_SUB_UNIT, nullptr}, // CRenameSubunitCommand
    {KEYWORD_CONSOLIDATE, nullptr}, // CConsolidateCommand
    {KEYWORD_ATTACH_TO_REGION, nullptr}, // CAttachToRegionCommand
    {KEYWORD_CHATMESSAGE, &MakePrototype<CChatMessageCommand>},
    {KEYWORD_WRITETOCHATBUFFER, &MakePrototype<CWriteToChatBufferCommand>},
    {KEYWORD_STARTTRANSFER, &MakePrototype<CStartFileTransfer>},
    {KEYWORD_SENDCHUNK, &MakePrototype<CSendChunkCommand>},
    {KEYWORD_CHUNKRECEIVED, &MakePrototype<CChunkReceivedCommand>},
    // Two of this game's own: the marks of the computer players' plans on
    // an army, and the report of a game that parted.
    {KEYWORD_BASE, nullptr}, // CArmyPlanCommand
    {KEYWORD_WARNING, nullptr}, // CStateReportCommand
    // The lobby protocol messages (CMetaserverCommand and its classes).
    {KEYWORD_REQUESTLOGIN, nullptr},
    {KEYWORD_INGAMELOGIN, nullptr},
    {KEYWORD_LOGINRESPONCE, nullptr},
    {KEYWORD_LOGOUT, nullptr},
    {KEYWORD_REQUEST, nullptr},
    {KEYWORD_CHANNELLISTREPLY, nullptr},
    {KEYWORD_CHANNELUSERLIST, nullptr},
    {KEYWORD_JOINCHANNEL, nullptr},
    {KEYWORD_MESSAGE, nullptr},
    {KEYWORD_DISTRIBUTECHAT, nullptr},
    {KEYWORD_CHATUSERSCHANGE, nullptr},
    {KEYWORD_GAMELIST, nullptr},
    {KEYWORD_ANNOUNCE, nullptr},
    {KEYWORD_ANNOUNCEDONE, nullptr},
    {KEYWORD_REMOVEGAME, nullptr},
    {KEYWORD_JOINGAME, nullptr},
    {KEYWORD_LAUNCH, nullptr},
    {KEYWORD_GAMELAUNCHED, nullptr},
    {KEYWORD_KEEPALIVE, nullptr},
    {KEYWORD_UPDATEGAME, nullptr},
    {KEYWORD_ALLUSERLIST, nullptr},
    {KEYWORD_FINDUSER, nullptr}, // CFindUser
    {KEYWORD_FINDUSERRESPONCE, nullptr},
    {KEYWORD_BANUSER, nullptr},
    {KEYWORD_NOTCONNECTED, nullptr},
    {KEYWORD_MOTD, nullptr},
    {KEYWORD_UPDATEGAMESTATUS, nullptr},
    {KEYWORD_REQUESTSTARTOWN, nullptr},
    {KEYWORD_STARTOWN, nullptr},
    {KEYWORD_CHANGEOWNER, nullptr},
    {KEYWORD_REQUESTUSERSGAMES, nullptr},
    {KEYWORD_REQUESTGAME, nullptr},
    {KEYWORD_SENDGAME, nullptr},
}};

} // namespace

std::span<const SCommandType> GetCommandTypeTable()
{
    return kCommandTypes;
}

bool SetCommandTypeMaker(int32_t typeId, std::unique_ptr<CCommand> (*makePrototype)())
{
    for (SCommandType& type : kCommandTypes)
        if (type.typeId == typeId) {
            type.makePrototype = makePrototype;
            return true;
        }
    return false;
}

void RegisterCommandPrototype(std::unique_ptr<CCommand> prototype)
{
    const uint32_t key = static_cast<uint32_t>(prototype->GetType());
    Registry().Insert(key, std::move(prototype));
}

const CCommand* FindCommandPrototype(int32_t typeId)
{
    return Registry().Find(static_cast<uint32_t>(typeId),
                           [typeId](const CCommand& prototype) { return prototype.GetType() == typeId; });
}

int32_t GetRegisteredCommandCount()
{
    return Registry().GetCount();
}

void RegisterAllCommands()
{
    for (const SCommandType& type : kCommandTypes)
        if (type.makePrototype != nullptr)
            RegisterCommandPrototype(type.makePrototype());
}

void ClearCommandRegistry()
{
    Registry().DeleteAll();
}
