// A game run without a screen, as the tests, the determinism check and the
// benchmark run one: the world's databases must be loaded
// (worlddatabases.h) with the data folders under the working directory.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/session/session.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/state/gameidler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCommand;

// The synchronised generator takes the seed with a draw count of 0, and the
// game state starts a new game at the date, not yet entered: what a
// launched game holds when the in-game screen is built on it.
void PrepareHeadlessGame(const CDate& start, int32_t seed);
// The game prepared and entered (its first month is processed).
void StartHeadlessGame(const CDate& start, int32_t seed);
// The game prepared and entered for play as the in-game screen enters it
// (CGameState::EnterGame): its winter and the countries' strategies first.
void StartHeadlessPlay(const CDate& start, int32_t seed);
// Starts the game and runs the days one after the other.
void RunHeadlessGame(const CDate& start, int32_t seed, int32_t days);

// The host of a game without a network, as the computer players' replay
// runs it: this machine answers for every computer country, and what they
// post waits for the day's end, when the caller carries out what is still
// valid then (TakePosted). From its construction it is the diplomacy's
// poster; StartComputerPlayers makes it the game's idler too. Its end
// takes both back and ends the replay.
class CHeadlessHost : public IDiplomacyPoster, public IGameIdler
{
public:
    struct SPosted
    {
        std::unique_ptr<CCommand> command;
        // Whether it was valid when posted: one that was and is not at its
        // turn met a state changed by a command before it.
        bool validWhenPosted = false;
    };

    CHeadlessHost();
    ~CHeadlessHost() override;

    // The game's idler, the computer players in replay with their own
    // generator seeded, and started (CGameState::StartAI).
    void StartComputerPlayers(uint32_t seed);
    // What was posted since the last call, in order.
    std::vector<SPosted> TakePosted();

    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override;
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}

private:
    CSession m_session;
    std::vector<SPosted> m_posted;
};
