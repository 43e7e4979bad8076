/*
 * Ties the keyword id of each economy command to a function that makes a blank command of that
 * type.
 */
#include "game/economy/economycommands.h"

#include "engine/script/keywordids.h"
#include "engine/session/commandregistry.h"
#include "game/economy/decisioncommands.h"
#include "game/economy/mission.h"
#include "game/economy/trademanager.h"

#include <memory>

namespace
{
// Each instantiation gives the table a plain function pointer. The type needs a default
// constructor; its fields are filled afterwards through HandleToken.
template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}
} // namespace

void InstallEconomyCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_CREATE_TRADEROUTE, &MakePrototype<CCreateTradeRouteCommand>);
    SetCommandTypeMaker(KEYWORD_REMOVE_TRADEROUTE, &MakePrototype<CRemoveTradeRouteCommand>);
    SetCommandTypeMaker(KEYWORD_CANCEL_MISSION_COMMAND, &MakePrototype<CCancelMissionCommand>);
    SetCommandTypeMaker(KEYWORD_EXECUTE_DECISION_COMMAND, &MakePrototype<CExecuteDecisionCommand>);
    SetCommandTypeMaker(KEYWORD_REVOKE_DECISION_COMMAND, &MakePrototype<CRevokeDecisionCommand>);
}
