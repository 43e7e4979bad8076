// The rebels' and the pirates' orders as the running game's screen posts
// them: a "move_order" or a "buildunit" command on the screen's session,
// only while the session has started and only on the host, whose commands
// every machine then carries out in order. The others' rebels and pirates
// decide too (with generators of their own) but post nothing.
//
// Thread use: the main thread only.
#pragma once

#include "game/state/gamestate.h"

#include <functional>

class CSession;

class CScreenWorldOrders final : public CWorldOrderPoster
{
public:
    // The session asked at each order (it may come and go with the screen).
    explicit CScreenWorldOrders(std::function<CSession*()> session) : m_session(std::move(session)) {}

    void PostMoveOrder(const CUnit& unit, const CProvince& target) override;
    void PostBuildUnit(const CCountryTag& country, const CSubunitType& type, const CProvince& province,
                       bool mercenary) override;

private:
    // The session when this machine may post on it; else null.
    CSession* GetPostingSession() const;

    std::function<CSession*()> m_session;
};
