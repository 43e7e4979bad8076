// The commands that the game posts on its own in a running game, through
// the session of the game state's current screen, so that every machine
// carries them out in command order:
//
// The units' automatic orders in a running game (a navy leaving a port it
// may not use, an empty navy or a broken mercenary regiment disbanded):
// "move_order", "disband_unit" and "disband_regiment" commands posted to the
// session of the game state's current screen, so that every machine carries
// them out in command order. The host of that session (and a game on one
// machine) is the master that gives the orders of the computer's units.
// Without a screen or a session nothing is posted and no machine is master,
// as in a headless run. The game state installs it (SetUnitOrders) for as
// long as it lives.
//
// Thread use: the main thread only.
#pragma once

#include "game/diplomacy/diplomaticaction.h"
#include "game/military/unitrules.h"

class CGameState;
class CSession;

class CSessionUnitOrders final : public IUnitOrders
{
public:
    explicit CSessionUnitOrders(const CGameState& game) : m_game(game) {}

    bool IsMaster() const override;
    void PostMoveOrder(const CUnit& unit, const CProvince& target) override;
    void PostDisbandUnit(const CUnit& unit) override;
    void PostDisbandRegiment(const CSubunit& subunit) override;
    void PostPlayerMoveOrder(const CUnit& unit, const CProvince& target, bool replacePath) override;
    void PostCancelMovement(const CUnit& unit) override;

private:
    // The current screen's session; null for none.
    CSession* GetSession() const;

    const CGameState& m_game;
};

// The diplomacy's and the computer players' commands (answers, seizures, the
// computer players' decisions) as commands of the current screen's session;
// the host (and a game on one machine) chooses for the computer's
// countries. Without a screen or a session nothing is posted. The game
// state installs it (SetDiplomacyPoster) unless another poster is installed
// already.
class CSessionDiplomacyPoster final : public IDiplomacyPoster
{
public:
    explicit CSessionDiplomacyPoster(const CGameState& game) : m_game(game) {}

    bool ChoosesForComputers() const override;
    void PostCommand(std::unique_ptr<CCommand> command) override;

private:
    const CGameState& m_game;
};
