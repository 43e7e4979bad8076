// The units' automatic orders and the diplomacy's commands as commands of
// the current screen's session.
#include "game/state/unitorders.h"

#include "engine/session/session.h"
#include "game/map/province.h"
#include "game/military/unitcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

// Looked up afresh on each call, so an order goes to the session of the screen that is current at
// that moment. Both the screen and its session may be null.
CSession* CSessionUnitOrders::GetSession() const
{
    IGameIdler* idler = m_game.GetIdler();
    return idler != nullptr ? idler->GetSession() : nullptr;
}

bool CSessionUnitOrders::IsMaster() const
{
    // No session counts as not being the master, so a headless run answers false.
    const CSession* session = GetSession();
    return session != nullptr && session->IsHost();
}

void CSessionUnitOrders::PostMoveOrder(const CUnit& unit, const CProvince& target)
{
    // The trailing true is the replacePath argument: an automatic order replaces the unit's path,
    // while PostPlayerMoveOrder passes on its caller's choice.
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CMoveOrderCommand>(unit, target.GetId(), true));
}

void CSessionUnitOrders::PostDisbandUnit(const CUnit& unit)
{
    // Without a session the order is dropped, not kept for later.
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CDisbandUnitCommand>(unit));
}

void CSessionUnitOrders::PostDisbandRegiment(const CSubunit& subunit)
{
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CDisbandRegimentCommand>(subunit));
}

void CSessionUnitOrders::PostPlayerMoveOrder(const CUnit& unit, const CProvince& target, bool replacePath)
{
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CMoveOrderCommand>(unit, target.GetId(), replacePath));
}

void CSessionUnitOrders::PostCancelMovement(const CUnit& unit)
{
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CCancelMovementCommand>(unit));
}

bool CSessionDiplomacyPoster::ChoosesForComputers() const
{
    // The same null-guarded lookup as in CSessionUnitOrders::GetSession, repeated because this
    // class has its own game reference.
    IGameIdler* idler = m_game.GetIdler();
    const CSession* session = idler != nullptr ? idler->GetSession() : nullptr;
    return session != nullptr && session->IsHost();
}

void CSessionDiplomacyPoster::PostCommand(std::unique_ptr<CCommand> command)
{
    IGameIdler* idler = m_game.GetIdler();
    // Without a session the command is destroyed with the parameter on return.
    if (CSession* session = idler != nullptr ? idler->GetSession() : nullptr)
        session->PostCommand(std::move(command));
}
