// One update of the in-game lobby of a joined machine on the sample world:
// idle (the lobby waits out the five seconds between two searches) and
// while it searches for a host that does not answer (an address of the
// loopback network where nothing listens, so every search runs its whole
// probe window). The goal: an update during the search costs at most twice
// an idle one, and under 1 ms. Each is reported by its minimum and median
// of ten repetitions.
//
// The lobby lives on the in-game screen, which builds its windows from the
// game's interface files, so the benchmark needs a display: run it under
// xvfb-run -a.

#include "bench/reported.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/tests/guitest.h"
#include "engine/platform/localisation.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/session/gameversion.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/gamescreens.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/lobby/ingame/ingamelobby.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/tarnapplication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kSeed = 4711;

// The screen of the joined machine: it runs the frames the main loop is
// given, never waits for the display, and stays entered when the main loop
// ends until it is let go.
class CBenchScreen final : public CInGameIdler
{
public:
    using CInGameIdler::CInGameIdler;

    CTarnApplication* application = nullptr;
    int32_t framesLeft = 1;
    bool holdLeave = true;

    void Leave() override
    {
        if (!holdLeave)
            CInGameIdler::Leave();
    }

    void Update() override
    {
        CInGameIdler::Update();
        if (--framesLeft <= 0)
            application->GetMessageQueue().PostQuitMessage(0);
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}
};

// The sample world in a scratch folder, the game's start-up, a new game
// and the joined machine's screen entered, its lobby open.
struct SScene
{
    fs::path root;
    fs::path previous;
    CGameSettings settings;
    std::unique_ptr<CTarnApplication> application;
    CBenchScreen* screen = nullptr;
    CIngameLobby* lobby = nullptr;
    // What the lobby's clock reads, wound on by the benchmark: a search
    // starts only once it shows more than five seconds.
    double now = 0.0;
    std::string error;

    SScene()
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            error = "no display";
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "tarn_bench_lobby_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = "no scratch folder";
            return;
        }
        root = pattern;
        previous = fs::current_path();
        fs::copy(TARN_DATA_DIR, root, fs::copy_options::recursive);
        fs::current_path(root);
        std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no }\n";
        SetSystem(std::make_unique<CWinSystem>());
        CreateDirectorySettings();
        InitIdTables(0, 1);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        settings.Load("settings.txt");

        application = std::make_unique<CTarnApplication>(GetSystem(), &settings, std::make_unique<CGameScreens>());
        application->Init();
        InstallGameCommandTypes();
        application->BuildGraphicalMap();
        application->GetGuiManager()->SetClockFactory([this] { return std::make_unique<guitest::CFakeClock>(now); });

        CGameState* game = GetGameState();
        const CCountryTag tag = GetCountryDatabase().FindTag("ALD");
        game->AddPlayer({"Bencher", 1, tag});
        game->SetController(tag, CGameState::CONTROLLER_LOCAL_HUMAN);
        PrepareHeadlessGame(GetDefines().GetStartDate(), kSeed);

        InstallInGameLobby();
        CGameLaunchRecord launch;
        launch.name = "Bencher";
        launch.host = false;
        launch.gameInfo = CGameInfo("Client", "127.0.0.77", 0, "game", 0, CIngameLobby::HOSTED_GAME_TYPE,
                                    SESSION_MODE_CLIENT, 0, CGameVersion("Tarn 1.0"));
        auto owned = std::make_unique<CBenchScreen>(*application->GetGraphics(), *application->GetGuiManager(),
                                                    *application, true, launch);
        owned->application = application.get();
        screen = owned.get();
        application->SetIdler(std::move(owned));
        application->Run();
        lobby = dynamic_cast<CIngameLobby*>(screen->GetInGameLobby());
        if (lobby == nullptr)
            error = "no in-game lobby";
    }

    ~SScene()
    {
        if (root.empty())
            return;
        if (screen != nullptr)
            screen->holdLeave = false;
        screen = nullptr;
        lobby = nullptr;
        application.reset();
        CInGameIdler::SetInGameLobbyMaker(nullptr);
        SetTextDatabase(nullptr);
        FreeIdTables();
        DestroyDirectorySettings();
        DeleteSystem();
        fs::current_path(previous);
        fs::remove_all(root);
    }
};

std::unique_ptr<SScene>& HeldScene()
{
    static std::unique_ptr<SScene> scene;
    return scene;
}

SScene& Scene()
{
    if (HeldScene() == nullptr)
        HeldScene() = std::make_unique<SScene>();
    return *HeldScene();
}

// Between two searches: the clock stands below five seconds.
void BM_Update_Idle(benchmark::State& state)
{
    SScene& scene = Scene();
    if (scene.lobby == nullptr) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state) {
        scene.lobby->Update();
        if (scene.lobby->IsSearching())
            state.SkipWithError("a search started");
    }
}

// During a search: a search that has ended is followed by the next at once
// (the clock is wound on outside the timing).
void BM_Update_Searching(benchmark::State& state)
{
    SScene& scene = Scene();
    if (scene.lobby == nullptr) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    int64_t searches = 0;
    for (auto _ : state) {
        if (!scene.lobby->IsSearching()) {
            state.PauseTiming();
            scene.now += 6.0;
            scene.lobby->Update();
            ++searches;
            state.ResumeTiming();
        }
        scene.lobby->Update();
    }
    state.counters["searches"] = static_cast<double>(searches);
}
} // namespace

BENCHMARK(BM_Update_Idle)->Apply(ReportedInMicroseconds);
BENCHMARK(BM_Update_Searching)->Apply(ReportedInMicroseconds);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRelease(argc, argv, [] { HeldScene().reset(); });
}
