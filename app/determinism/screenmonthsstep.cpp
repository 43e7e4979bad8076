// Two months of a game launched as the front end launches one, against the
// same game started without a set-up. The launch takes the game state's
// steps of the front end and the in-game screen: the set-up prepares the
// world at the start date so that the player can pick a country, the pick
// reaches the game as a set-controller command, the launch prepares the
// game once more and hands the countries of absent humans to the computer,
// the screen starts the computer players and enters the game. This program
// has no display, so the screen's own drawing is not built; its game runs
// the days as the screen's frames run them: each day, then the computer
// players' jobs, then the commands they posted. Both games must save the
// same bytes; the trace of their draws must match the golden trace kept
// here, and the save goes into the digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/platform/random.h"
#include "game/ai/aiagent.h"
#include "game/ai/airandom.h"
#include "game/character/family.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/events/event.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
// What the step must see happen, one line each.
constexpr const char* GOLDEN_TRACE = "launched: date 474.3.1, draws 5576\n"
                                     "without a set-up: date 474.3.1, draws 5576\n";

constexpr int32_t kSeed = 4711;
// The computer players' own generator follows no other machine's: each
// game starts it from the same seed, as a test repeating a run does.
constexpr uint32_t kAISeed = 4712;
constexpr int32_t kDays = 59;
constexpr const char* kPlayer = "ALD";

// The commands of the computer players (and the pick), run as the next
// frame runs them.
void ExecuteCommands(CSession& session)
{
    SetInSyncSection(false);
    session.ExecuteCommands();
}

void RunAIJobs(CGameState& game)
{
    while (game.GetAIJobCount() > 0)
        game.RunAIJobs();
}

// The entered game's days; returns the trace line and the save's bytes.
std::string PlayAndSave(CGameState& game, CSession& session, const std::string& file, std::string& trace,
                        const char* name)
{
    RunAIJobs(game);
    ExecuteCommands(session);
    for (int32_t day = 0; day < kDays; ++day) {
        game.StoreRandomState();
        game.AdvanceDay();
        RunAIJobs(game);
        ExecuteCommands(session);
    }
    trace += std::string(name) + ": date " + game.GetDate().ToString() + ", draws " +
             std::to_string(GetSystem()->GetRandomCount()) + "\n";
    game.SaveGameFile(file);
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

void SampleScreenMonths(SWorkloadContext& context)
{
    SetSystem(std::make_unique<CWinSystem>());
    InstallGameCommandTypes();
    std::string trace;
    std::string launched;
    std::string direct;
    // Each game on a world loaded for it: the computer players of a game
    // that ran before in the process leave the characters otherwise.
    const auto play = [&](const char* name, bool throughSetUp) {
        const CSampleWorld world(context, name);
        const CDate start = GetDefines().GetStartDate();
        CGameState& game = *GetGameState();
        game.SetDate(start);
        game.Setup();
        const CCountryTag tag = GetCountryDatabase().FindTag(kPlayer);
        std::string save;
        {
            CSession session("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
            CUnwatchedScreen screen(session);
            const int32_t machine = session.GetLocalPlayer();
            game.ResetControllers();
            if (throughSetUp) {
                // The set-up: no country yet, the world at the start date.
                game.AddPlayer({"Tester", machine, CCountryTag()});
                PrepareHeadlessGame(start, kSeed);
                // A click on one of the player's provinces.
                session.PostCommand(std::make_unique<CSetControllerCommand>(tag, CCountryTag(), machine));
                ExecuteCommands(session);
                // The launch.
                PrepareHeadlessGame(start, kSeed);
                game.DropMissingHumans();
            } else {
                game.AddPlayer({"Tester", machine, tag});
                game.SetController(tag, CGameState::CONTROLLER_LOCAL_HUMAN);
                PrepareHeadlessGame(start, kSeed);
            }
            game.SetIdler(&screen);
            SeedAIRandom(kAISeed);
            game.StartAI();
            game.EnterGame();
            save = PlayAndSave(game, session, std::string(name) + ".tarn", trace, name);
            game.SetIdler(nullptr);
        }
        DestroyGameState();
        CAIAgentClearSubscriptions();
        CFamilyDatabase::Destroy();
        return save;
    };
    launched = play("launched", true);
    direct = play("without a set-up", false);
    ClearCommandRegistry();
    DeleteSystem();
    context.digest.Add(launched.data(), launched.size());
    context.digest.Add(trace.data(), trace.size());
    if (launched.empty() || launched != direct)
        throw std::runtime_error("screen months: the launched game is not the game started without a set-up");
    if (trace != GOLDEN_TRACE)
        throw std::runtime_error("screen months: the trace differs from the golden trace:\n" + trace);
}
