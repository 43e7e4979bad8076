// Saved games that go on as the game: a world's game, with its computer
// players or without them, saved after some years in the text and the
// binary form; each save loaded by a process of its own as the program
// loads one (the front end's world at the start date, the load, the
// launch's seed, the computer players started, the game entered) and run on
// beside the unbroken game, whose saves it is compared with, to the byte,
// at every day of the check.
//
// A loaded game's computer players are made afresh, with their generator
// where the save left it: their plans, budgets and orders are not the
// game's to save. With them on, the loaded game parts from the unbroken one
// at their first decisions; without them (both games), it must not. Nor
// must it when the unbroken game's computer players too start afresh at
// each save: everything else that decides is the save's.
#pragma once

#include "app/determinism/workload.h"

#include <cstdint>
#include <string>
#include <vector>

struct SSavedGamesPlan
{
    // The years after which the game is saved, rising.
    std::vector<int32_t> saveYears;
    // The days after a save at which both games are compared, rising; the
    // last is how long a loaded game runs.
    std::vector<int32_t> checkDays;
    // The loaded games that run at once, each in its process.
    int32_t parallel = 2;
    // Whether both games start the computer players.
    bool computerPlayers = true;
    // With them: whether the unbroken game's start afresh at each save, as
    // the loaded game's do at the load.
    bool afreshAtSave = false;
};

// No day of the check differs.
constexpr int32_t kNoDifference = -1;

struct SSavedGameCase
{
    int32_t years = 0;
    bool binary = false;
    // The first day of the check on which the loaded game's save differs
    // from the unbroken one's (0: right after the load); kNoDifference when
    // none does.
    int32_t firstDifferingDay = kNoDifference;
    // What differed: the line of the save, with the top-level statement it
    // stands in.
    std::string difference;
};

// The world of the folder (a data folder) played, saved and loaded by the
// plan; the unbroken game's saves and every draw count go into the digest.
std::vector<SSavedGameCase> RunSavedGames(SWorkloadContext& context, const char* name, const std::string& world,
                                          const SSavedGamesPlan& plan);

// One line per case.
std::string FormatSavedGameCases(const std::string& world, const std::vector<SSavedGameCase>& cases);

// The process of a loaded game (the arguments after "--loaded-game"):
//     <world folder> <scratch folder> <name> <save> text|binary <seed>
//     computer-players|no-computer-players <out> <day>...
// writes the text save of each day after the load to "<out>.<day>";
// answers the exit code.
int RunLoadedGameProcess(const std::vector<std::string>& arguments);

// The process of the plan's unbroken game (the arguments after
// "--saved-games-run"):
//     <world folder> <scratch folder> <name> <years,...> <days,...>
//     <parallel> computer-players|computer-players-afresh|no-computer-players <out>
// writes the digest and then one line per case to <out>; answers the exit
// code.
int RunSavedGamesProcess(const std::vector<std::string>& arguments);
