/*
 * Turns orders into commands on the session that the stored function returns at that moment. Both
 * order methods go through GetPostingSession, and a null from it drops the order silently, before
 * a command is built or an id is drawn.
 */
#include "game/interface/ingame/worldorders.h"

#include "engine/script/id.h"
#include "engine/session/session.h"
#include "game/country/countrycommands.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"

#include <memory>

CSession* CScreenWorldOrders::GetPostingSession() const
{
    CSession* session = m_session ? m_session() : nullptr;
    if (session == nullptr || !session->IsStarted() || !session->IsHost())
        return nullptr;
    return session;
}

void CScreenWorldOrders::PostMoveOrder(const CUnit& unit, const CProvince& target)
{
    if (CSession* session = GetPostingSession())
        session->PostCommand(std::make_unique<CMoveOrderCommand>(unit, target.GetId(), true));
}

void CScreenWorldOrders::PostBuildUnit(const CCountryTag& country, const CSubunitType& type,
                                       const CProvince& province, bool mercenary)
{
    CSession* session = GetPostingSession();
    if (session == nullptr)
        return;
    // The regiment's id first.
    const CId regiment = CId::Generate();
    // Each id is drawn in a statement of its own, because the evaluation order of function
    // arguments is unspecified and either could come first inside the call.
    const CId unit = CId::Generate();
    session->PostCommand(
        std::make_unique<CBuildUnitCommand>(country, province.GetId(), &type, unit, regiment, mercenary));
}
