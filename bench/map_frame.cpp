// Frames of the world map on the large generated world (about 3,000
// provinces on 4096 x 2048, written into the build tree by
// scripts/make_map.py --large, drawn with the sample terrain textures and
// its trees thinned to one forest pixel in fifty): the map's per-frame
// update and every pass of the default map rendering bits, finished on the
// device each frame, from three fixed cameras (far, middle, near). The world
// is created once, before the first frame, in a scratch folder that is
// removed at the end. Run under a display at 1280 x 1024 (xvfb-run -a -s
// "-screen 0 1280x1024x24"), on the driver the game uses.
//
// Goal: the frame within 16.7 ms at each camera.
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/compression.h"
#include "engine/platform/localisation.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/platform/point.h"
#include "engine/platform/system.h"
#include "game/definitions/directorysettings.h"
#include "game/map/map.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcamera.h"
#include "game/render/provincemanager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr uint32_t ScreenWidth = 1280;
constexpr uint32_t ScreenHeight = 1024;

// A camera fixed above a map point, looking down at a slant.
class CBenchCamera final : public IMapViewCamera
{
public:
    explicit CBenchCamera(CViewport& viewport) : m_viewport(viewport) {}

    void Place(float x, float z, float height)
    {
        CCamera& camera = m_viewport.GetCamera();
        camera.SetAspect(static_cast<float>(ScreenWidth) / static_cast<float>(ScreenHeight));
        camera.SetFarPlane(5000.0f);
        camera.SetEye(CVector3{x, height, z - height * 0.5f});
        camera.SetTarget(CVector3{x, 0.0f, z});
        m_viewport.Update();
        m_x = x;
        m_z = z;
        m_height = height;
    }

    CCamera& GetFrustumCamera() override { return m_viewport.GetCamera(); }
    float GetMapX() const override { return m_x; }
    float GetMapZ() const override { return m_z; }
    float GetHeight() const override { return m_height; }
    int32_t GetMaxHeight() const override { return 1000; }

private:
    CViewport& m_viewport;
    float m_x = 0.0f;
    float m_z = 0.0f;
    float m_height = 0.0f;
};

// Every table of the sample localisation folder, in name order.
void InstallTexts()
{
    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator(fs::path(TARN_DATA_DIR) / "localisation"))
        if (entry.path().extension() == ".csv")
            tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    CByteBuffer buffer;
    for (const fs::path& table : tables) {
        std::ifstream in(table, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        buffer.AppendData(bytes.data(), static_cast<int>(bytes.size()));
    }
    CreateTextDatabase(buffer, LANGUAGE_ENGLISH);
}

// The window, the game's graphics, the large world's map in a scratch
// folder (the working directory, which sees the sample graphics and terrain
// textures through links) and its world, made once.
struct SScene
{
    COsMessageQueue queue;
    std::unique_ptr<COsWindow> window;
    CGraphicsSettings settings;
    std::unique_ptr<CGameGraphics> graphics;
    std::array<std::unique_ptr<CObjectGroup>, 5> groups;
    std::unique_ptr<CProvinceManager> manager;
    std::unique_ptr<CViewport> viewport;
    std::unique_ptr<CBenchCamera> camera;
    fs::path root;
    std::string error;

    SScene()
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            error = "no display";
            return;
        }
        root = fs::temp_directory_path() / "tarn_bench_map_frame";
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(TARN_LARGE_WORLD) / "map", root / "map", fs::copy_options::recursive);
        // The sample densities put a tree on nearly every forest pixel: on
        // this map several gigabytes of tree geometry, more than the machine
        // holds. One forest pixel in fifty keeps the trees' pass in the
        // frame at a size the map can hold.
        std::ofstream(root / "map" / "trees.txt", std::ios::binary | std::ios::trunc)
            << "textureFile = \"gfx/models/leaf_color.tga\"\n"
               "pine = { texture = \"pine.dds\" xFile = \"pine.x\" tree_density = 0.02 }\n"
               "oak = { texture = \"oak.dds\" xFile = \"oak.x\" tree_density = 0.02 }\n";
        const fs::path data(TARN_DATA_DIR);
        fs::create_directory_symlink(data / "map" / "terrain", root / "map" / "terrain");
        fs::create_symlink(data / "map" / "colormap.txt", root / "map" / "colormap.txt");
        for (const char* folder : {"gfx", "interface"})
            fs::create_directory_symlink(data / folder, root / folder);
        fs::current_path(root);
        SetSystem(std::make_unique<CWinSystem>());
        InstallTexts();
        CreateDirectorySettings();

        COsWindow::SDescription description;
        description.title = "map frame benchmark";
        description.width = static_cast<int32_t>(ScreenWidth);
        description.height = static_cast<int32_t>(ScreenHeight);
        window = COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
        if (window == nullptr)
            return;
        settings.SetFullScreen(false);
        settings.SetSize(CPoint(static_cast<int32_t>(ScreenWidth), static_cast<int32_t>(ScreenHeight)));
        graphics = std::make_unique<CGameGraphics>(window.get(), &settings);
        graphics->ReadDefinitionFile("interface\\core.gfx");
        graphics->ReadDefinitionFile("interface\\map.gfx");
        graphics->ReadDefinitionFile(CProvinceManager::TREE_LIGHT_FILE);
        graphics->LoadAllObjectTypes();
        for (auto& group : groups)
            group = std::make_unique<CObjectGroup>();
        CMap& map = *CreateMap(graphics.get());
        map.CheckCacheVersion();
        manager = std::make_unique<CProvinceManager>(
            *graphics, map,
            CProvinceManager::ObjectGroups{groups[0].get(), groups[1].get(), groups[2].get(), groups[3].get(),
                                           groups[4].get()});
        const auto start = std::chrono::steady_clock::now();
        manager->CreateWorld();
        creationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        viewport = std::make_unique<CViewport>(ScreenWidth, ScreenHeight);
        camera = std::make_unique<CBenchCamera>(*viewport);
    }

    ~SScene()
    {
        camera.reset();
        viewport.reset();
        manager.reset();
        for (auto& group : groups)
            group.reset();
        graphics.reset();
        window.reset();
        DestroyMap();
        if (!root.empty()) {
            fs::current_path(fs::temp_directory_path());
            fs::remove_all(root);
        }
    }

    double creationSeconds = 0.0;
};

SScene& Scene()
{
    static SScene scene;
    return scene;
}

// The camera heights of the three positions, above the map's middle.
constexpr std::array<float, 3> Heights = {900.0f, 300.0f, 90.0f};

void BM_MapFrame(benchmark::State& state)
{
    SScene& scene = Scene();
    if (scene.manager == nullptr) {
        state.SkipWithError(scene.error.empty() ? "no world" : scene.error.c_str());
        return;
    }
    const CMap& map = *GetMap();
    scene.camera->Place(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, Heights[static_cast<size_t>(state.range(0))]);
    CDevice& device = scene.graphics->GetDevice();
    double updateSeconds = 0.0;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.manager->Update(*scene.camera, *scene.viewport, false);
        const auto updated = std::chrono::steady_clock::now();
        device.BeginScene();
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        scene.manager->Draw(*scene.camera, *scene.viewport);
        device.EndScene();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        updateSeconds += std::chrono::duration<double>(updated - start).count();
        frameSeconds += std::chrono::duration<double>(end - start).count();
    }
    state.counters["ms/frame"] = benchmark::Counter(frameSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ms/update"] = benchmark::Counter(updateSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(scene.manager->GetVisibleQuads().size());
    state.counters["passes"] = static_cast<double>(scene.manager->GetDrawnPasses().size());
    state.counters["world s"] = scene.creationSeconds;
}
BENCHMARK(BM_MapFrame)->DenseRange(0, 2)->ArgName("far0_middle1_near2")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
