// The outliner's refresh of one frame on the large generated world of about
// 3,000 provinces, its player holding 200 provinces and 150 units, every
// group wanted: a frame in which nothing changed, a frame in which ten army
// rows change their text (ten armies renamed), and beside them the refresh
// of an outliner that shows nothing (no group wanted). The goal: an
// unchanged frame within 1/50 of a frame at 60 Hz (0.33 ms). Each is
// reported by its minimum and median of ten repetitions.
//
// The outliner builds its windows and rows from the game's interface
// files, so the benchmark needs a display: run it under xvfb-run -a.
#include "bench/reported.h"
#include "bench/worldrun.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/gameguimanager.h"
#include "game/interface/outliner/outliner.h"
#include "game/map/province.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kSeed = 7;
constexpr int32_t kPlayerProvinces = 200;
constexpr int32_t kPlayerUnits = 150;
constexpr int32_t kChangedRows = 10;

// The screen as the outliner sees it: the GUI, the player, and clicks that
// go nowhere (none is made here).
class CBenchOutlinerScreen final : public IOutlinerScreen
{
public:
    CBenchOutlinerScreen(CGuiManager& gui, const CCountryTag& player) : m_gui(gui), m_player(player) {}

    CGuiManager& GetWindowFactory() override { return m_gui; }
    CGraphicalObject* GetWindowParent() override { return nullptr; }
    CCountryTag GetPlayerTag() const override { return m_player; }
    void GoToProvince(int32_t) override {}
    void CentreOnProvince(const CProvince&) override {}
    void ClearSelection() override {}
    void Select(CMapItem&) override {}
    void SelectProvince(const CProvince&) override {}
    bool IsProvinceSelected(const CProvince&) override { return false; }
    void Deselect(CMapItem&) override {}
    void CloseOpenViews() override {}
    int32_t FindUnitGroup(const CUnit&) const override { return -1; }

private:
    CGuiManager& m_gui;
    CCountryTag m_player;
};

// The world with its player, a window, the graphics and the GUI with the
// game's interface files; made once, taken down by main after the runs
// (the GUI before the graphics, both before the world).
struct SScene
{
    std::unique_ptr<benchworld::CWorldRun> world;
    COsMessageQueue queue;
    std::unique_ptr<COsWindow> window;
    CGraphicsSettings settings;
    std::unique_ptr<CGraphics> graphics;
    std::unique_ptr<CGameGuiManager> gui;
    std::unique_ptr<CBenchOutlinerScreen> screen;
    std::vector<CUnit*> armies;
    std::string error;

    SScene()
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            error = "no display";
            return;
        }
        world = std::make_unique<benchworld::CWorldRun>(
            benchworld::CWorldRun::SWholeWorld{fs::path(TARN_GENERATED_WORLDS) / "3008"}, kSeed);
        // The interface files and their art, as the game reads them.
        const fs::path data = TARN_DATA_DIR;
        for (const char* folder : {"interface", "gfx"})
            if (!fs::exists(folder))
                fs::create_directory_symlink(data / folder, folder);
        COsWindow::SDescription description;
        description.title = "outliner benchmark";
        description.width = static_cast<int32_t>(CGraphicsSettings::MIN_WIDTH);
        description.height = static_cast<int32_t>(CGraphicsSettings::MIN_HEIGHT);
        window = COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
        if (window == nullptr)
            return;
        settings.SetFullScreen(false);
        graphics = std::make_unique<CGraphics>(window.get(), &settings);
        for (const char* file : {"interface\\core.gfx", "interface\\art.gfx", "interface\\portraits.gfx"})
            graphics->ReadDefinitionFile(file);
        graphics->LoadAllObjectTypes();
        gui = std::make_unique<CGameGuiManager>(graphics.get());
        gui->LoadInterfaceFiles(ListInterfaceFiles("interface", "", 0));
        const CCountryTag player = MakePlayer();
        screen = std::make_unique<CBenchOutlinerScreen>(*gui, player);
    }

    // The country of the most provinces, grown to 200 provinces with the
    // land of others and to 150 units with new armies and navies in its
    // capital.
    CCountryTag MakePlayer()
    {
        const CCountryDatabase& countries = GetCountryDatabase();
        CCountry* player = nullptr;
        for (int32_t i = 0; i < countries.GetCount(); ++i)
            if (CCountry* country = countries.GetCountry(i); country != nullptr && country->Exists() &&
                                                             (player == nullptr || country->GetOwnedProvinces().GetCount() >
                                                                                       player->GetOwnedProvinces().GetCount()))
                player = country;
        if (player == nullptr)
            return {};
        const CDate today = GetGameState()->GetDate();
        for (int32_t id = 1; id < GetGameState()->GetProvinceCount() &&
                             player->GetOwnedProvinces().GetCount() < kPlayerProvinces;
             ++id)
            if (CProvince* province = GetGameState()->GetProvince(id);
                province != nullptr && province->IsLand() && !(province->GetOwner() == player->GetTag())) {
                province->SetOwner(player->GetTag(), today, false, false);
                province->SetController(player->GetTag(), today, false);
            }
        const CSubunitTypeDatabase& types = CSubunitTypeDatabase::GetInstance();
        const CSubunitType* regiment = types.Find("hoplites");
        const CSubunitType* ship = types.Find("triremes");
        for (int32_t k = player->GetUnits().GetCount(); k < kPlayerUnits; ++k) {
            const bool navy = k % 5 == 4;
            std::unique_ptr<CUnit> unit = navy ? std::unique_ptr<CUnit>(std::make_unique<CNavy>(CId::Generate()))
                                               : std::make_unique<CArmy>(CId::Generate());
            std::unique_ptr<CSubunit> subunit =
                navy ? std::unique_ptr<CSubunit>(std::make_unique<CShip>(CId::Generate()))
                     : std::make_unique<CRegiment>(CId::Generate());
            subunit->SetType(navy ? ship : regiment);
            subunit->SetName("Bench " + std::to_string(k));
            unit->AddSubunit(std::move(subunit));
            unit->SetName("Bench unit " + std::to_string(k));
            CUnit& held = *unit;
            player->AddUnit(std::move(unit));
            held.SetLocation(player->GetCapital());
        }
        for (CUnit* unit : player->GetUnits())
            if (unit->IsArmy() && static_cast<int32_t>(armies.size()) < kChangedRows)
                armies.push_back(unit);
        std::printf("the player %s: %d provinces, %d units\n", player->GetTag().GetLetters().c_str(),
                    player->GetOwnedProvinces().GetCount(), player->GetUnits().GetCount());
        return player->GetTag();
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

void DestroyScene()
{
    std::unique_ptr<SScene>& scene = HeldScene();
    if (scene == nullptr)
        return;
    scene->screen.reset();
    scene->gui.reset();
    scene->graphics.reset();
    scene->window.reset();
    scene->world.reset();
    scene.reset();
}

// An outliner open on the groups of the list (11 opens it).
std::unique_ptr<COutliner> MakeOutliner(SScene& scene, const std::vector<int32_t>& groups)
{
    CList<int32_t>& list = GetSettings().GetOutliner();
    list.Clear();
    for (const int32_t group : groups)
        list.PushBack(group);
    auto outliner = std::make_unique<COutliner>(*scene.screen);
    outliner->Open();
    outliner->Refresh();
    return outliner;
}

std::vector<int32_t> EveryGroup()
{
    std::vector<int32_t> groups;
    for (int32_t group = 1; group < OUTLINER_GROUP_COUNT; ++group)
        groups.push_back(group);
    groups.push_back(OUTLINER_OPEN_VALUE);
    return groups;
}

template <typename Between>
void RunRefresh(benchmark::State& state, const std::vector<int32_t>& groups, Between between)
{
    SScene& scene = Scene();
    if (scene.screen == nullptr) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    std::unique_ptr<COutliner> outliner = MakeOutliner(scene, groups);
    state.counters["rows"] = static_cast<double>(outliner->GetListedRows().size());
    int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between(scene, frame++);
        state.ResumeTiming();
        outliner->Refresh();
    }
}

void BM_Refresh_Unchanged(benchmark::State& state)
{
    RunRefresh(state, EveryGroup(), [](SScene&, int64_t) {});
}

void BM_Refresh_TenRowsChange(benchmark::State& state)
{
    RunRefresh(state, EveryGroup(), [](SScene& scene, int64_t frame) {
        for (CUnit* army : scene.armies)
            army->SetName("Renamed " + std::to_string(frame % 2));
    });
}

void BM_Refresh_Empty(benchmark::State& state)
{
    RunRefresh(state, {OUTLINER_OPEN_VALUE}, [](SScene&, int64_t) {});
}
} // namespace

BENCHMARK(BM_Refresh_Unchanged)->Apply(ReportedInMicroseconds);
BENCHMARK(BM_Refresh_Empty)->Apply(ReportedInMicroseconds);
BENCHMARK(BM_Refresh_TenRowsChange)->Apply(ReportedInMicroseconds);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRelease(argc, argv, DestroyScene);
}
