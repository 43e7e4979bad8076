// The playable world run by its computer players: what its days show.
#pragma once

#include "app/determinism/workload.h"

#include <cstdint>
#include <string>

struct SPlayableWorldFigures
{
    int32_t computerPlayers = 0;
    int32_t countries = 0;
    int32_t warsDeclared = 0;
    int32_t warsEnded = 0;
    int32_t warsAtEnd = 0;
    int32_t battles = 0;
    int32_t sieges = 0;
    int32_t ownerChanges = 0;
    int32_t tradeRoutesMost = 0;
    int32_t tradeRoutesAtEnd = 0;
    int32_t missionsCompleted = 0;
    int32_t countriesGone = 0;
    int32_t countriesInDebt = 0;
    int64_t treasuryAtStart = 0;
    int64_t treasuryAtEnd = 0;
    int32_t commandsDone = 0;
    int32_t commandsRefused = 0;
};

// A new game of the context's playable world from a fixed seed, every
// country the computer's, for the days; its end state goes into the digest.
SPlayableWorldFigures RunPlayableWorld(SWorkloadContext& context, const char* name, int32_t days);
// One line per kind of figure.
std::string FormatPlayableWorldFigures(const SPlayableWorldFigures& figures);
