// The determinism check: runs the fixed workload and prints one digest of
// its results, after the digest of each step.
//
//     tarn_determinism <data folder> <large map folder> <playable world> <scratch folder>
//
// With --years it runs only the playable world, every country the
// computer's, for that many years, and prints what they showed:
//
//     tarn_determinism --years <years> <playable world> <scratch folder>
//
// With --saved-games it plays the world (a data folder) with its computer
// players, or without them, saves it after 1, 5 and 10 years and runs each
// save, loaded in a process of its own, for two more years beside the
// unbroken game, and prints each case; that process is the program itself
// with --loaded-game, and the determinism step plays the unbroken game in
// one with --saved-games-run (savedgames.h). It fails when a loaded game parts from
// the unbroken one; with --computer-players-afresh the unbroken game's
// computer players start afresh at each save, as the loaded game's do:
//
//     tarn_determinism --saved-games [--without-computer-players|--computer-players-afresh] <world> <scratch folder>
#include "app/determinism/playableworld.h"
#include "app/determinism/savedgames.h"
#include "app/determinism/workload.h"

#include "engine/platform/exception.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace
{
int Run(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--loaded-game")
        return RunLoadedGameProcess(std::vector<std::string>(argv + 2, argv + argc));
    if (argc >= 2 && std::string(argv[1]) == "--saved-games-run")
        return RunSavedGamesProcess(std::vector<std::string>(argv + 2, argv + argc));
    const bool savedGames = argc >= 2 && std::string(argv[1]) == "--saved-games";
    const std::string option = argc == 5 && savedGames ? argv[2] : "";
    if (savedGames &&
        (argc == 4 || option == "--without-computer-players" || option == "--computer-players-afresh")) {
        const bool computerPlayers = option != "--without-computer-players";
        const std::string world = argv[argc - 2];
        SWorkloadContext context{{}, {}, argv[argc - 1], {}, {}};
        const SSavedGamesPlan plan{{1, 5, 10}, {0, 1, 2, 5, 10, 30, 60, 120, 240, 365, 730}, 3, computerPlayers,
                                   option == "--computer-players-afresh"};
        const std::vector<SSavedGameCase> cases = RunSavedGames(context, "saved games", world, plan);
        std::printf("computer players %s:\n%s",
                    !computerPlayers ? "off" : (plan.afreshAtSave ? "on, afresh at each save" : "on"),
                    FormatSavedGameCases(world, cases).c_str());
        return std::all_of(cases.begin(), cases.end(),
                           [](const SSavedGameCase& entry) { return entry.firstDifferingDay == kNoDifference; })
                   ? 0
                   : 1;
    }
    if (argc == 5 && std::string(argv[1]) == "--years") {
        const int years = std::atoi(argv[2]);
        if (years < 1 || years > 200) {
            std::fprintf(stderr, "years: 1 to 200\n");
            return 2;
        }
        SWorkloadContext context{{}, {}, argv[4], {}, argv[3]};
        const SPlayableWorldFigures figures = RunPlayableWorld(context, "playable world years", years * 365);
        std::printf("%d years of the playable world\n%s", years, FormatPlayableWorldFigures(figures).c_str());
        return 0;
    }
    if (argc != 5 || savedGames) {
        std::fprintf(stderr,
                     "usage: %s <data folder> <large map folder> <playable world> <scratch folder>\n"
                     "       %s --years <years> <playable world> <scratch folder>\n"
                     "       %s --saved-games [--without-computer-players|--computer-players-afresh] <world> "
                     "<scratch folder>\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    SWorkloadContext context{argv[1], argv[2], argv[4], {}, argv[3]};
    for (const SWorkloadStep& step : GetWorkloadSteps()) {
        step.run(context);
        std::printf("%-12s %016llx\n", step.name, static_cast<unsigned long long>(context.digest.GetValue()));
    }
    std::printf("digest %016llx\n", static_cast<unsigned long long>(context.digest.GetValue()));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const CException& exception) {
        std::fprintf(stderr, "%s\n", exception.GetText().c_str());
        return 1;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 1;
    }
}
