// Frames of the world map on three worlds: the sample world of data/ from
// the game's three camera heights, the playable world (written into
// the build tree by scripts/make_world.py, with its own terrain and trees)
// from the camera heights a player reaches (the farthest, the one the game
// enters at and the closest), and the large generated world (about 3,000
// provinces on 4096 x 2048, written into the build tree by
// scripts/make_map.py --large, drawn with the sample terrain textures and
// its trees thinned to one forest pixel in fifty) from three fixed cameras
// (far, middle, near): the map's per-frame update and every pass of the
// default map rendering bits, finished on the device each frame. Each world
// is created once, before its first frame, in a scratch folder that is
// removed when the next world or the end comes. Run under a display at 1280
// x 1024 (xvfb-run -a -s "-screen 0 1280x1024x24"), on the driver the game
// uses, by default rasterising on one thread (LP_NUM_THREADS=0, unless the
// environment sets it): the figures are then the renderer's work, not how
// the host's load lets its threads run.
//
// Each camera's frame is also drawn in rounds, one after the other in each
// round so that the machine's load falls alike on all of them: the whole
// frame, the same camera's buffers drawn with plain OpenGL, the frame with
// each pass that a map rendering bit switches masked off in turn, and the
// frame with all of them off ("ms terrain+pti"). Each of these draws runs
// from a cleared screen to the device's finish, after the map's update of
// the same camera (the caches warm), and reports its median ("ms frame
// med", "ms plain"), its fastest ("ms frame min", "ms plain min") and the
// median processor time of the whole process, the renderer's threads too
// ("cpu ms frame", "cpu ms plain"); a pass's time is the whole frame's
// median over the median without it ("ms water", "cpu ms water" ...). The
// plain draw draws the same vertex and index buffers of the visible quads'
// province surfaces (of a distant province its coarse surface or its far
// form, as the frame draws it), PTI meshes, water planes (where the frame draws them: a sea
// of one colour in a view on the map is the screen cleared to it), waves and border strips (of a distant
// province their coarse form) and the tree buffers the frame keeps after
// its culling, through one trivial shader of a single colour, with nothing
// bound between draws but the buffers ("x plain": the frame's median over
// the plain draw's; "x plain min" of the fastest, "x plain cpu" of the
// processor time). The map objects' models are left out of it: they are a
// handful of small meshes, drawn each with its own transform.
// Each camera also reports its frames per second ("fps"), the passes of its
// whole frame, the draws and triangles of the whole frame ("draws", "k
// tris"), the draws and triangles of each switched pass (the frame's over
// the frame without it, "draws names", "k tris water" ...), the triangles
// of the frame with every switched pass off ("k tris terrain+pti"), the
// triangles of the trees it draws ("k tree tris") and the processor time
// a frame of all the process's threads over the timed frames ("ms
// cpu/frame"); the plain draw draws of each tree buffer the same faces as
// the frame does (its far figure where the frame draws that). After its
// frames each camera reports the bytes of the province surfaces the map
// holds ("surface MB"), of its far form ("far MB") and the process's
// resident memory ("rss MB").
//
// With MAP_FRAME_GEOMETRY set in the environment each camera also prints,
// pass by pass, what one frame hands the renderer: its draws, triangles,
// indices and the distinct vertices they name, the triangles wholly
// beyond one side of the view ("offscr"), those on screen under a pixel
// ("subpix") or of no area ("flat"), those wound clockwise on the screen
// ("away": the faces the ground's passes cull, the other passes draw both
// faces), and from the renderer's own statistics the vertex shader's runs
// ("shaded"), the triangles its clipping keeps ("clipkept") and the pixel
// shader's runs ("pixels"), and the pixels that pass the depth test and
// are written ("covered"). The software renderer runs the pixel shader on
// squares of 4 x 4 pixels, a square for each triangle that reaches it, so
// small and thin triangles run it on many more pixels than they cover.
//
// Goal: the frame within 16.7 ms at each camera, and within 1.5 times the
// plain draw.
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/compression.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memorymeter.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/platform/point.h"
#include "engine/platform/system.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/stripdetail.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcamera.h"
#include "game/render/mapquad.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/render/treeset.h"

#include "bench/reported.h"
#include "bench/texts.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace
{
// A tree buffer the frame draws and the runs it draws of it.
struct SDrawnTrees
{
    const CPrimitivesContainer* buffer = nullptr;
    std::vector<SPrimitiveRange> ranges;
};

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

class CPlainDrawer;

// The worlds the frames are drawn on.
enum class EWorld
{
    SAMPLE,
    PLAYABLE,
    LARGE,
};

// The window, the game's graphics, a world's map in a scratch folder (the
// working directory, which sees the sample graphics through links, and the
// large world the sample terrain textures) and its world, made once.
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
    // Made on the first frame, in this scene's window and let go with it.
    std::unique_ptr<CPlainDrawer> plain;
    fs::path root;
    std::string error;

    explicit SScene(EWorld world)
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            error = "no display";
            return;
        }
        root = fs::temp_directory_path() / ("tarn_bench_map_frame." + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path data(TARN_DATA_DIR);
        if (world == EWorld::SAMPLE) {
            fs::create_directories(root / "map");
            for (const auto& entry : fs::directory_iterator(data / "map"))
                if (entry.path().filename() != "cache")
                    fs::copy(entry.path(), root / "map" / entry.path().filename(), fs::copy_options::recursive);
        } else if (world == EWorld::PLAYABLE) {
            fs::copy(fs::path(TARN_PLAYABLE_WORLD) / "map", root / "map", fs::copy_options::recursive);
        } else {
            fs::copy(fs::path(TARN_LARGE_WORLD) / "map", root / "map", fs::copy_options::recursive);
            // The sample densities put a tree on nearly every forest pixel:
            // on this map several gigabytes of tree geometry, more than the
            // machine holds. One forest pixel in fifty keeps the trees' pass
            // in the frame at a size the map can hold.
            std::ofstream(root / "map" / "trees.txt", std::ios::binary | std::ios::trunc)
                << "textureFile = \"gfx/models/leaf_color.tga\"\n"
                   "pine = { texture = \"pine.dds\" xFile = \"pine.x\" tree_density = 0.02 }\n"
                   "oak = { texture = \"oak.dds\" xFile = \"oak.x\" tree_density = 0.02 }\n";
            fs::create_directory_symlink(data / "map" / "terrain", root / "map" / "terrain");
            fs::create_symlink(data / "map" / "colormap.txt", root / "map" / "colormap.txt");
        }
        for (const char* folder : {"gfx", "interface"})
            fs::create_directory_symlink(data / folder, root / folder);
        fs::current_path(root);
        SetSystem(std::make_unique<CWinSystem>());
        benchtexts::InstallTexts(fs::path(TARN_DATA_DIR) / "localisation");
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

    ~SScene();

    double creationSeconds = 0.0;
};

// The plain draw: one program that places each vertex by the camera's view
// and projection and paints it one colour.
class CPlainDrawer
{
public:
    CPlainDrawer()
    {
        const char* vertexSource = "#version 330 core\n"
                                   "layout(location = 0) in vec3 position;\n"
                                   "uniform mat4 viewProjection;\n"
                                   "void main() {\n"
                                   "    gl_Position = viewProjection * vec4(position, 1.0);\n"
                                   "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
                                   "}\n";
        const char* fragmentSource = "#version 330 core\n"
                                     "out vec4 colour;\n"
                                     "void main() { colour = vec4(0.2, 0.6, 0.3, 1.0); }\n";
        const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
        m_program = glCreateProgram();
        glAttachShader(m_program, vertex);
        glAttachShader(m_program, fragment);
        glLinkProgram(m_program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        m_ready = linked == GL_TRUE;
        m_viewProjection = glGetUniformLocation(m_program, "viewProjection");
        glGenVertexArrays(1, &m_vertexArray);
    }
    ~CPlainDrawer()
    {
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteProgram(m_program);
    }
    CPlainDrawer(const CPlainDrawer&) = delete;
    CPlainDrawer& operator=(const CPlainDrawer&) = delete;

    bool IsReady() const { return m_ready; }

    // Draws the visible quads' meshes (their sea planes where the frame
    // draws them) and the trees' buffers; the device's
    // program, vertex array, buffer and depth, blend and cull states are as
    // the device left them afterwards, so that its record of them stays
    // true.
    void Draw(const CProvinceManager& manager, bool seaPlanes,
              const std::vector<SDrawnTrees>& trees,
              const CMatrix4& viewProjection, const CVector3& eye, float pixelsPerUnit)
    {
        GLint program = 0;
        GLint vertexArray = 0;
        GLint arrayBuffer = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        GLboolean depthWrite = GL_TRUE;
        GLint depthFunc = GL_LESS;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
        const GLboolean blend = glIsEnabled(GL_BLEND);
        const GLboolean cull = glIsEnabled(GL_CULL_FACE);
        glUseProgram(m_program);
        glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, viewProjection.GetData());
        glBindVertexArray(m_vertexArray);
        glEnableVertexAttribArray(0);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        const std::vector<CMapQuad>& quads = manager.GetQuads();
        for (const int32_t q : manager.GetVisibleQuads()) {
            const CMapQuad& quad = quads[static_cast<size_t>(q)];
            const CPrimitivesContainer* far = manager.GetFarMesh(q);
            for (size_t slot = 0; slot < quad.provinceMeshes.size(); ++slot) {
                // A far province's far form, as the frame draws it.
                if (far != nullptr && slot < quad.homeProvinces.size()) {
                    const float distance = DistanceToBox(quad.homeProvinces[slot]->GetTemplate(), eye);
                    if (CProvinceManager::DrawsFarTerrain(distance, pixelsPerUnit, manager.GetFarTerrainPixels())) {
                        const CProvinceManager::SSurfaceRange range =
                            manager.FarRange(q, slot, distance, pixelsPerUnit);
                        if (range.count > 0)
                            DrawMesh(*far, range.count, range.first);
                        continue;
                    }
                }
                // A distant province's coarse surface, as the frame draws it.
                const CPrimitivesContainer& mesh = *quad.provinceMeshes[slot];
                const CProvinceManager::SSurfaceRange range =
                    slot < quad.coarseTriangles.size() && slot < quad.homeProvinces.size()
                        ? CProvinceManager::SurfaceRange(quad.coarseTriangles[slot], mesh.GetPrimitiveCount(),
                                                         DistanceToBox(quad.homeProvinces[slot]->GetTemplate(), eye),
                                                         pixelsPerUnit)
                        : CProvinceManager::SSurfaceRange{};
                if (range.count > 0)
                    DrawMesh(mesh, range.count, range.first);
                else
                    DrawMesh(mesh);
            }
            DrawMesh(quad.ptiMesh);
            if (seaPlanes)
                DrawMesh(quad.waterPlane);
            DrawMesh(quad.waves);
            for (size_t group = 0; group < quad.borderStrips.size(); ++group)
                for (size_t slot = 0; slot < quad.borderStrips[group].size(); ++slot) {
                    // A distant province's coarse border strips, as the
                    // frame draws them.
                    const CPrimitivesContainer& strip = *quad.borderStrips[group][slot];
                    const int32_t coarse = CoarseBorderTriangles(strip);
                    if (coarse > 0 && slot < quad.homeProvinces.size() &&
                        DrawsCoarseStrip(
                            DistanceToBox(quad.homeProvinces[slot]->GetTemplate(), eye), pixelsPerUnit))
                        DrawMesh(strip, coarse, strip.GetPrimitiveCount());
                    else
                        DrawMesh(strip);
                }
        }
        for (const SDrawnTrees& drawn : trees)
            DrawRanges(*drawn.buffer, drawn.ranges);
        const auto restore = [](GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); };
        restore(GL_DEPTH_TEST, depthTest);
        restore(GL_BLEND, blend);
        restore(GL_CULL_FACE, cull);
        glDepthMask(depthWrite);
        glDepthFunc(static_cast<GLenum>(depthFunc));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glUseProgram(static_cast<GLuint>(program));
    }

private:
    static GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    // The distance from the eye to the province's box on the map's plane.
    static float DistanceToBox(const CProvinceTemplate& province, const CVector3& eye)
    {
        const float lowX = static_cast<float>(province.GetBoxX());
        const float lowZ = static_cast<float>(province.GetBoxY());
        const float dx = std::max({lowX - eye.x, 0.0f, eye.x - lowX - static_cast<float>(province.GetBoxWidth())});
        const float dz = std::max({lowZ - eye.z, 0.0f, eye.z - lowZ - static_cast<float>(province.GetBoxHeight())});
        return std::sqrt(dx * dx + eye.y * eye.y + dz * dz);
    }

    // The whole mesh, or of an indexed one `faces` triangles from the first
    // given on.
    static void DrawMesh(const CPrimitivesContainer& mesh, int32_t faces = -1, int32_t first = 0)
    {
        if (mesh.GetVertexCount() == 0 || mesh.GetVertexBuffer() == nullptr)
            return;
        const GLenum mode = mesh.GetPrimitiveType() == PRIMITIVE_TRIANGLE_STRIP ? GL_TRIANGLE_STRIP
                            : mesh.GetPrimitiveType() == PRIMITIVE_TRIANGLE_FAN ? GL_TRIANGLE_FAN
                                                                                : GL_TRIANGLES;
        glBindBuffer(GL_ARRAY_BUFFER, mesh.GetVertexBuffer()->GetGlName());
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, mesh.GetStride(), nullptr);
        const int32_t primitives = faces < 0 ? mesh.GetPrimitiveCount() : std::min(faces, mesh.GetPrimitiveCount());
        const GLsizei indices = mode == GL_TRIANGLES ? primitives * 3 : primitives + 2;
        if (mesh.GetIndexBuffer() != nullptr) {
            if (primitives <= 0)
                return;
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.GetIndexBuffer()->GetGlName());
            const GLenum type = mesh.GetIndexBuffer()->GetFormat() == D3DFMT_INDEX32 ? GL_UNSIGNED_INT
                                                                                     : GL_UNSIGNED_SHORT;
            const size_t offset = static_cast<size_t>(first) * 3 * (type == GL_UNSIGNED_INT ? 4 : 2);
            glDrawElements(mode, indices, type, reinterpret_cast<const void*>(offset));
        } else {
            const GLsizei vertices = mode == GL_TRIANGLES ? mesh.GetVertexCount() - mesh.GetVertexCount() % 3
                                                          : mesh.GetVertexCount();
            glDrawArrays(mode, 0, vertices);
        }
    }

    // An indexed triangle list's runs in one draw, as the game draws them.
    static void DrawRanges(const CPrimitivesContainer& mesh, const std::vector<SPrimitiveRange>& ranges)
    {
        if (mesh.GetVertexCount() == 0 || mesh.GetVertexBuffer() == nullptr || mesh.GetIndexBuffer() == nullptr)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, mesh.GetVertexBuffer()->GetGlName());
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, mesh.GetStride(), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.GetIndexBuffer()->GetGlName());
        const GLenum type =
            mesh.GetIndexBuffer()->GetFormat() == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const size_t indexBytes = type == GL_UNSIGNED_INT ? 4 : 2;
        std::vector<GLsizei> counts;
        std::vector<const void*> offsets;
        std::vector<GLint> bases;
        for (const SPrimitiveRange& range : ranges) {
            counts.push_back(range.count * 3);
            offsets.push_back(reinterpret_cast<const void*>(static_cast<size_t>(range.first) * 3 * indexBytes));
            bases.push_back(range.baseVertex);
        }
        glMultiDrawElementsBaseVertex(GL_TRIANGLES, counts.data(), type, offsets.data(),
                                      static_cast<GLsizei>(counts.size()), bases.data());
    }

    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLint m_viewProjection = -1;
    bool m_ready = false;
};

// What each pass of one frame hands the renderer, counted at the GL's draw
// calls: the triangles and the vertex indices it submits, the distinct
// vertices they name, the triangles wholly beyond one side of the view,
// the ones on screen smaller than a pixel, of no area or facing away,
// and from the renderer's own statistics the vertex shader's runs, the
// triangles its clipping keeps, the pixel shader's runs and the pixels
// written.
class CGeometryCount
{
public:
    struct SPass
    {
        double draws = 0, triangles = 0, indices = 0, distinct = 0, offscreen = 0, subpixel = 0, flat = 0,
               away = 0, shaded = 0, clipped = 0, pixels = 0, covered = 0;
    };

    // Counts one map draw; the passes by name in the order first drawn.
    std::vector<std::pair<std::string, SPass>> Count(CProvinceManager& manager, const std::function<void()>& draw,
                                                     const CMatrix4& viewProjection)
    {
        s_this = this;
        m_viewProjection = viewProjection;
        m_passes.clear();
        m_current = nullptr;
        glGenQueries(static_cast<GLsizei>(Targets.size()), m_queries.data());
        const auto elements = epoxy_glDrawElementsBaseVertex;
        const auto multi = epoxy_glMultiDrawElementsBaseVertex;
        const auto plainElements = epoxy_glDrawElements;
        const auto arrays = epoxy_glDrawArrays;
        epoxy_glDrawElementsBaseVertex = &DrawElementsBaseVertex;
        epoxy_glMultiDrawElementsBaseVertex = &MultiDrawElementsBaseVertex;
        epoxy_glDrawElements = &DrawElements;
        epoxy_glDrawArrays = &DrawArrays;
        m_elements = elements;
        m_multi = multi;
        m_plainElements = plainElements;
        m_arrays = arrays;
        manager.SetPassObserver([this](const std::string& name) { Switch(name); });
        draw();
        manager.SetPassObserver(nullptr);
        epoxy_glDrawElementsBaseVertex = elements;
        epoxy_glMultiDrawElementsBaseVertex = multi;
        epoxy_glDrawElements = plainElements;
        epoxy_glDrawArrays = arrays;
        Switch(std::string());
        glDeleteQueries(static_cast<GLsizei>(Targets.size()), m_queries.data());
        s_this = nullptr;
        return m_passes;
    }

private:
    static constexpr std::array<GLenum, 5> Targets = {
        GL_VERTEX_SHADER_INVOCATIONS_ARB, GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, GL_FRAGMENT_SHADER_INVOCATIONS_ARB,
        GL_PRIMITIVES_SUBMITTED_ARB, GL_SAMPLES_PASSED};

    // Ends the statistics of the pass drawn so far and begins the next's.
    void Switch(const std::string& name)
    {
        if (m_current != nullptr) {
            for (const GLenum target : Targets)
                glEndQuery(target);
            glFinish();
            std::array<GLuint64, Targets.size()> values{};
            for (size_t i = 0; i < Targets.size(); ++i)
                glGetQueryObjectui64v(m_queries[i], GL_QUERY_RESULT, &values[i]);
            m_current->shaded += static_cast<double>(values[0]);
            m_current->clipped += static_cast<double>(values[1]);
            m_current->pixels += static_cast<double>(values[2]);
            m_current->covered += static_cast<double>(values[4]);
            m_current = nullptr;
        }
        if (name.empty())
            return;
        auto at = std::find_if(m_passes.begin(), m_passes.end(), [&](const auto& pass) { return pass.first == name; });
        if (at == m_passes.end()) {
            m_passes.emplace_back(name, SPass{});
            at = m_passes.end() - 1;
        }
        m_current = &at->second;
        for (size_t i = 0; i < Targets.size(); ++i)
            glBeginQuery(Targets[i], m_queries[i]);
    }

    // The triangles of one draw: indices (or consecutive vertices) from the
    // bound buffers, the positions read back from the vertex buffer.
    void Note(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base, GLint first)
    {
        if (m_current == nullptr || count <= 0 || (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP && mode != GL_TRIANGLE_FAN))
            return;
        std::vector<int64_t> names(static_cast<size_t>(count));
        GLint elementBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        if (type == 0) {
            for (GLsizei i = 0; i < count; ++i)
                names[static_cast<size_t>(i)] = first + i;
        } else {
            const size_t size = type == GL_UNSIGNED_INT ? 4 : type == GL_UNSIGNED_SHORT ? 2 : 1;
            std::vector<uint8_t> bytes(size * static_cast<size_t>(count));
            if (elementBuffer != 0)
                glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, reinterpret_cast<GLintptr>(indices),
                                   static_cast<GLsizeiptr>(bytes.size()), bytes.data());
            else
                std::memcpy(bytes.data(), indices, bytes.size());
            for (GLsizei i = 0; i < count; ++i) {
                uint32_t value = 0;
                std::memcpy(&value, bytes.data() + size * static_cast<size_t>(i), size);
                names[static_cast<size_t>(i)] = static_cast<int64_t>(value) + base;
            }
        }
        GLint buffer = 0;
        GLint stride = 0;
        GLint enabled = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        if (stride == 0)
            stride = 12;
        const int64_t highest = *std::max_element(names.begin(), names.end());
        const int64_t lowest = *std::min_element(names.begin(), names.end());
        if (lowest < 0 || enabled == 0 || buffer == 0)
            return;
        std::vector<uint8_t> vertexBytes(static_cast<size_t>((highest + 1) * stride));
        GLint previous = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        GLint64 bufferSize = 0;
        glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bufferSize);
        const size_t start = reinterpret_cast<size_t>(offset);
        const size_t wanted = std::min<size_t>(vertexBytes.size(), static_cast<size_t>(bufferSize) - std::min<size_t>(start, static_cast<size_t>(bufferSize)));
        glGetBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(wanted), vertexBytes.data());
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
        const auto position = [&](int64_t name) {
            std::array<float, 3> p{};
            const size_t at = static_cast<size_t>(name * stride);
            if (at + 12 <= wanted)
                std::memcpy(p.data(), vertexBytes.data() + at, 12);
            return p;
        };
        SPass& pass = *m_current;
        pass.draws += 1;
        pass.indices += count;
        std::vector<int64_t> distinct = names;
        std::sort(distinct.begin(), distinct.end());
        pass.distinct += static_cast<double>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        const auto triangle = [&](int64_t a, int64_t b, int64_t c) {
            pass.triangles += 1;
            std::array<std::array<float, 4>, 3> clip{};
            const std::array<int64_t, 3> corners = {a, b, c};
            for (size_t k = 0; k < 3; ++k) {
                const std::array<float, 3> p = position(corners[k]);
                const float* m = m_viewProjection.GetData();
                for (size_t col = 0; col < 4; ++col)
                    clip[k][col] = p[0] * m[col] + p[1] * m[4 + col] + p[2] * m[8 + col] + m[12 + col];
            }
            const auto outside = [&](auto test) { return test(clip[0]) && test(clip[1]) && test(clip[2]); };
            if (outside([](const auto& v) { return v[0] < -v[3]; }) || outside([](const auto& v) { return v[0] > v[3]; }) ||
                outside([](const auto& v) { return v[1] < -v[3]; }) || outside([](const auto& v) { return v[1] > v[3]; }) ||
                outside([](const auto& v) { return v[2] < 0.0f; }) || outside([](const auto& v) { return v[2] > v[3]; })) {
                pass.offscreen += 1;
                return;
            }
            if (clip[0][3] <= 0.0f || clip[1][3] <= 0.0f || clip[2][3] <= 0.0f)
                return;
            std::array<std::array<double, 2>, 3> screen{};
            for (size_t k = 0; k < 3; ++k) {
                screen[k][0] = (clip[k][0] / clip[k][3] + 1.0) * 0.5 * ScreenWidth;
                screen[k][1] = (1.0 - clip[k][1] / clip[k][3]) * 0.5 * ScreenHeight;
            }
            const double area = 0.5 * ((screen[1][0] - screen[0][0]) * (screen[2][1] - screen[0][1]) -
                                       (screen[2][0] - screen[0][0]) * (screen[1][1] - screen[0][1]));
            if (area == 0.0)
                pass.flat += 1;
            else if (std::abs(area) < 1.0)
                pass.subpixel += 1;
            if (area > 0.0)
                pass.away += 1;
        };
        if (mode == GL_TRIANGLES)
            for (size_t i = 0; i + 2 < names.size(); i += 3)
                triangle(names[i], names[i + 1], names[i + 2]);
        else if (mode == GL_TRIANGLE_STRIP)
            for (size_t i = 0; i + 2 < names.size(); ++i)
                i % 2 == 0 ? triangle(names[i], names[i + 1], names[i + 2]) : triangle(names[i + 1], names[i], names[i + 2]);
        else
            for (size_t i = 1; i + 1 < names.size(); ++i)
                triangle(names[0], names[i], names[i + 1]);
    }

    static void EPOXY_CALLSPEC DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
    {
        s_this->Note(mode, count, type, indices, base, 0);
        s_this->m_elements(mode, count, type, indices, base);
    }
    static void EPOXY_CALLSPEC MultiDrawElementsBaseVertex(GLenum mode, const GLsizei* counts, GLenum type,
                                                          const void* const* indices, GLsizei draws, const GLint* bases)
    {
        for (GLsizei i = 0; i < draws; ++i)
            s_this->Note(mode, counts[i], type, indices[i], bases[i], 0);
        s_this->m_multi(mode, counts, type, indices, draws, bases);
    }
    static void EPOXY_CALLSPEC DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        s_this->Note(mode, count, type, indices, 0, 0);
        s_this->m_plainElements(mode, count, type, indices);
    }
    static void EPOXY_CALLSPEC DrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        s_this->Note(mode, count, 0, nullptr, 0, first);
        s_this->m_arrays(mode, first, count);
    }

    static inline CGeometryCount* s_this = nullptr;
    CMatrix4 m_viewProjection;
    std::vector<std::pair<std::string, SPass>> m_passes;
    SPass* m_current = nullptr;
    std::array<GLuint, Targets.size()> m_queries{};
    PFNGLDRAWELEMENTSBASEVERTEXPROC m_elements = nullptr;
    PFNGLMULTIDRAWELEMENTSBASEVERTEXPROC m_multi = nullptr;
    PFNGLDRAWELEMENTSPROC m_plainElements = nullptr;
    PFNGLDRAWARRAYSPROC m_arrays = nullptr;
};

SScene::~SScene()
{
    plain.reset();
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

// The passes a map rendering bit switches, by the name they report under.
constexpr std::array<std::pair<const char*, int32_t>, 6> SwitchedPasses = {{
    {"water", MAP_WATER},
    {"rivers", MAP_RIVERS},
    {"borders", MAP_LAND_BORDERS},
    {"objects", MAP_OBJECTS},
    {"trees", MAP_TREES},
    {"names", MAP_NAMES},
}};

// The scene of the world, the one of another world let go first: one world's
// geometry at a time.
std::unique_ptr<SScene>& HeldScene()
{
    static std::unique_ptr<SScene> scene;
    return scene;
}

SScene& Scene(EWorld world)
{
    std::unique_ptr<SScene>& scene = HeldScene();
    static EWorld shown = EWorld::SAMPLE;
    if (scene == nullptr || shown != world) {
        scene.reset();
        scene = std::make_unique<SScene>(world);
        shown = world;
    }
    return *scene;
}

// The tree buffers the frame draws, with the faces it draws of each: those
// of the provinces in view whose box the frustum reaches, of each the trees
// the eye tells apart at its distance, whole or as their far figure.
std::vector<SDrawnTrees> DrawnTreeBuffers(const SScene& scene)
{
    std::vector<SDrawnTrees> drawn;
    const CTreeSet* trees = scene.manager->GetTrees();
    if (trees == nullptr)
        return drawn;
    const CCamera& frustum = scene.viewport->GetCamera();
    STreeView view;
    view.eye = frustum.GetEye();
    view.pixelsPerUnit = static_cast<float>(ScreenHeight) / (2.0f * std::tan(frustum.GetFieldOfView() / 2.0f));
    for (const auto& node : scene.manager->GetProvinceNodes()) {
        if (node == nullptr || !node->IsInView())
            continue;
        const int32_t id = node->GetTemplate().GetId();
        const auto& buffers = trees->GetBuffers(id);
        if (buffers.empty())
            continue;
        std::vector<SPrimitiveRange> ranges;
        trees->DrawnRanges(id, ranges, &frustum, &view);
        if (!ranges.empty())
            drawn.push_back({buffers.front().get(), std::move(ranges)});
    }
    return drawn;
}

// The wall time and the processor time of the whole process, in seconds.
struct SFrameTime
{
    double wall = 0.0;
    double processor = 0.0;

    static SFrameTime Now()
    {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
    }
};

// The median of the times, wall and processor each on its own.
SFrameTime Median(std::vector<SFrameTime> times)
{
    if (times.empty())
        return {};
    const auto middle = [&times](double SFrameTime::*field) {
        std::vector<double> values;
        values.reserve(times.size());
        for (const SFrameTime& time : times)
            values.push_back(time.*field);
        std::sort(values.begin(), values.end());
        const size_t half = values.size() / 2;
        return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
    };
    return {middle(&SFrameTime::wall), middle(&SFrameTime::processor)};
}

// The fastest of the times, wall and processor each on its own.
SFrameTime Fastest(const std::vector<SFrameTime>& times)
{
    if (times.empty())
        return {};
    SFrameTime fastest = times.front();
    for (const SFrameTime& time : times) {
        fastest.wall = std::min(fastest.wall, time.wall);
        fastest.processor = std::min(fastest.processor, time.processor);
    }
    return fastest;
}

// The frame of the world from above the map's middle at the height.
void MapFrame(benchmark::State& state, EWorld world, float height)
{
    SScene& scene = Scene(world);
    if (scene.manager == nullptr) {
        state.SkipWithError(scene.error.empty() ? "no world" : scene.error.c_str());
        return;
    }
    const CMap& map = *GetMap();
    scene.camera->Place(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, height);
    CDevice& device = scene.graphics->GetDevice();
    // One whole frame: the update and every pass, finished on the device;
    // the seconds of the update and of the whole.
    const auto frame = [&scene, &device] {
        const auto start = std::chrono::steady_clock::now();
        scene.manager->Update(*scene.camera, *scene.viewport, false);
        const auto updated = std::chrono::steady_clock::now();
        device.BeginScene();
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        scene.manager->Draw(*scene.camera, *scene.viewport);
        device.EndScene();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        return std::pair{std::chrono::duration<double>(updated - start).count(),
                         std::chrono::duration<double>(end - start).count()};
    };
    // The first frames at a camera upload what it newly sees.
    for (int32_t i = 0; i < 3; ++i)
        frame();
    // The draws and triangles of one frame's draw, the map's update left
    // out so that each count sees the same names placed.
    const auto counted = [&scene, &device] {
        const uint64_t draws = device.GetDrawCount();
        const uint64_t primitives = device.GetDrawnPrimitives();
        device.BeginScene();
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        scene.manager->Draw(*scene.camera, *scene.viewport);
        device.EndScene();
        glFinish();
        return std::pair{static_cast<double>(device.GetDrawCount() - draws),
                         static_cast<double>(device.GetDrawnPrimitives() - primitives)};
    };
    double updateSeconds = 0.0;
    double frameSeconds = 0.0;
    // The passes of the whole frame, before the ones below mask some off.
    const size_t passes = scene.manager->GetDrawnPasses().size();
    const double cpuStart = SFrameTime::Now().processor;
    for (auto _ : state) {
        const auto [update, whole] = frame();
        updateSeconds += update;
        frameSeconds += whole;
    }
    const double cpuSeconds = SFrameTime::Now().processor - cpuStart;

    // The draws and triangles of the whole frame and of each switched pass,
    // with the names the frames so far have placed, as the rounds below
    // draw them.
    const auto [wholeDraws, wholeTriangles] = counted();
    // A sea of one colour in a view on the map is drawn by clearing the
    // screen to it, without its planes.
    const std::vector<std::string>& drawn = scene.manager->GetDrawnPasses();
    const bool seaPlanes = std::find(drawn.begin(), drawn.end(), "WaterShader") != drawn.end();
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const int32_t mask = options.GetMask();
    for (const auto& [name, bit] : SwitchedPasses) {
        options.SetMask(mask & ~bit);
        const auto [draws, triangles] = counted();
        state.counters[std::string("draws ") + name] = wholeDraws - draws;
        state.counters[std::string("k tris ") + name] = (wholeTriangles - triangles) / 1000.0;
    }
    int32_t allBits = 0;
    for (const auto& [name, bit] : SwitchedPasses)
        allBits |= bit;
    options.SetMask(mask & ~allBits);
    state.counters["k tris terrain+pti"] = counted().second / 1000.0;
    options.SetMask(mask);
    if (std::getenv("MAP_FRAME_GEOMETRY") != nullptr) {
        const CCamera& seen = scene.viewport->GetCamera();
        CGeometryCount geometry;
        device.BeginScene();
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        const auto passes = geometry.Count(
            *scene.manager, [&scene] { scene.manager->Draw(*scene.camera, *scene.viewport); },
            seen.GetViewMatrix() * seen.GetProjectionMatrix());
        device.EndScene();
        std::fprintf(stderr, "%-28s %6s %8s %8s %8s %8s %8s %8s %6s %8s %8s %9s %9s\n", "pass", "draws", "tris",
                     "indices", "distinct", "shaded", "offscr", "subpix", "flat", "away", "clipkept", "pixels",
                     "covered");
        for (const auto& [name, pass] : passes)
            std::fprintf(stderr, "%-28s %6.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %6.0f %8.0f %8.0f %9.0f %9.0f\n",
                         name.c_str(), pass.draws, pass.triangles, pass.indices, pass.distinct, pass.shaded,
                         pass.offscreen, pass.subpixel, pass.flat, pass.away, pass.clipped, pass.pixels, pass.covered);
    }

    // The steady measure: rounds of the whole frame, the plain draw and the
    // frame without each switched pass in turn, one after the other, so
    // that the machine's load falls alike on all of them; of each its
    // median and its fastest, in wall time and in the processor time of
    // the whole process (the renderer's threads too). Each is the draw of
    // the camera's frame from a cleared screen to the device's finish; the
    // map's update is reported on its own.
    const std::vector<SDrawnTrees> trees = DrawnTreeBuffers(scene);
    if (scene.plain == nullptr)
        scene.plain = std::make_unique<CPlainDrawer>();
    CPlainDrawer& plain = *scene.plain;
    const CCamera& frustum = scene.viewport->GetCamera();
    const CMatrix4 viewProjection = frustum.GetViewMatrix() * frustum.GetProjectionMatrix();
    const float pixelsPerUnit = static_cast<float>(ScreenHeight) / (2.0f * std::tan(frustum.GetFieldOfView() / 2.0f));
    const auto timed = [&device](const auto& draw) {
        device.BeginScene();
        const SFrameTime start = SFrameTime::Now();
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        draw();
        glFinish();
        const SFrameTime end = SFrameTime::Now();
        device.EndScene();
        return SFrameTime{end.wall - start.wall, end.processor - start.processor};
    };
    const auto mapDraw = [&scene] { scene.manager->Draw(*scene.camera, *scene.viewport); };
    const auto plainDraw = [&] { plain.Draw(*scene.manager, seaPlanes, trees, viewProjection, frustum.GetEye(), pixelsPerUnit); };
    std::vector<SFrameTime> whole;
    std::vector<SFrameTime> plainTimes;
    std::array<std::vector<SFrameTime>, SwitchedPasses.size()> without;
    std::vector<SFrameTime> bare;
    // As many rounds as fit in about four seconds, from 5 to 41.
    const double frameMs = frameSeconds * 1000.0 / static_cast<double>(state.iterations());
    const int32_t rounds = std::clamp(static_cast<int32_t>(4000.0 / std::max(frameMs * 9.0, 1.0)), 5, 41);
    for (int32_t round = 0; round < rounds; ++round) {
        whole.push_back(timed(mapDraw));
        if (plain.IsReady())
            plainTimes.push_back(timed(plainDraw));
        for (size_t i = 0; i < SwitchedPasses.size(); ++i) {
            options.SetMask(mask & ~SwitchedPasses[i].second);
            without[i].push_back(timed(mapDraw));
            options.SetMask(mask);
        }
        options.SetMask(mask & ~allBits);
        bare.push_back(timed(mapDraw));
        options.SetMask(mask);
    }
    const SFrameTime wholeMedian = Median(whole);
    state.counters["ms frame med"] = wholeMedian.wall * 1000.0;
    state.counters["ms frame min"] = Fastest(whole).wall * 1000.0;
    state.counters["cpu ms frame"] = wholeMedian.processor * 1000.0;
    for (size_t i = 0; i < SwitchedPasses.size(); ++i) {
        const SFrameTime less = Median(without[i]);
        state.counters[std::string("ms ") + SwitchedPasses[i].first] = (wholeMedian.wall - less.wall) * 1000.0;
        state.counters[std::string("cpu ms ") + SwitchedPasses[i].first] =
            (wholeMedian.processor - less.processor) * 1000.0;
    }
    state.counters["ms terrain+pti"] = Median(bare).wall * 1000.0;
    if (!plainTimes.empty()) {
        const SFrameTime plainMedian = Median(plainTimes);
        const SFrameTime plainFastest = Fastest(plainTimes);
        state.counters["ms plain"] = plainMedian.wall * 1000.0;
        state.counters["ms plain min"] = plainFastest.wall * 1000.0;
        state.counters["cpu ms plain"] = plainMedian.processor * 1000.0;
        state.counters["x plain"] = plainMedian.wall > 0.0 ? wholeMedian.wall / plainMedian.wall : 0.0;
        state.counters["x plain min"] = plainFastest.wall > 0.0 ? Fastest(whole).wall / plainFastest.wall : 0.0;
        state.counters["x plain cpu"] =
            plainMedian.processor > 0.0 ? wholeMedian.processor / plainMedian.processor : 0.0;
    }
    state.counters["rounds"] = rounds;
    state.counters["ms/frame"] = benchmark::Counter(frameSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ms cpu/frame"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ms/update"] = benchmark::Counter(updateSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(scene.manager->GetVisibleQuads().size());
    state.counters["passes"] = static_cast<double>(passes);
    state.counters["fps"] = frameMs > 0.0 ? 1000.0 / frameMs : 0.0;
    state.counters["draws"] = wholeDraws;
    state.counters["k tris"] = wholeTriangles / 1000.0;
    // The triangles of the trees the frame draws, in thousands.
    if (scene.manager->GetTrees() != nullptr) {
        double triangles = 0.0;
        for (const SDrawnTrees& drawn : trees)
            for (const SPrimitiveRange& range : drawn.ranges)
                triangles += range.count;
        state.counters["k tree tris"] = triangles / 1000.0;
    }
    state.counters["world s"] = scene.creationSeconds;
    // What the map holds after the camera's frames: the province surfaces'
    // bytes on the device and the process's resident memory.
    state.counters["surface MB"] = static_cast<double>(scene.manager->GetSurfaceBytes()) / (1 << 20);
    state.counters["far MB"] = static_cast<double>(scene.manager->GetFarBytes()) / (1 << 20);
    state.counters["rss MB"] = static_cast<double>(GetUsedMemoryKB()) / 1024.0;
}

// The heights of the game's camera: its farthest, the one the game enters
// at, its closest.
constexpr std::array<float, 3> GameHeights = {static_cast<float>(CMapCamera::MAX_HEIGHT),
                                              static_cast<float>(CMapCamera::START_HEIGHT),
                                              static_cast<float>(CMapCamera::MIN_HEIGHT)};

// The sample world from the heights of the game's camera.
void BM_SampleMapFrame(benchmark::State& state)
{
    MapFrame(state, EWorld::SAMPLE, GameHeights[static_cast<size_t>(state.range(0))]);
}
BENCHMARK(BM_SampleMapFrame)
    ->DenseRange(0, 2)
    ->ArgName("farthest0_entered1_closest2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The playable world from the heights of the game's camera.
void BM_PlayableMapFrame(benchmark::State& state)
{
    MapFrame(state, EWorld::PLAYABLE, GameHeights[static_cast<size_t>(state.range(0))]);
}
BENCHMARK(BM_PlayableMapFrame)
    ->DenseRange(0, 2)
    ->ArgName("farthest0_entered1_closest2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The large world from three fixed heights.
void BM_MapFrame(benchmark::State& state)
{
    constexpr std::array<float, 3> heights = {900.0f, 300.0f, 90.0f};
    MapFrame(state, EWorld::LARGE, heights[static_cast<size_t>(state.range(0))]);
}
BENCHMARK(BM_MapFrame)->DenseRange(0, 2)->ArgName("far0_middle1_near2")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The software renderer rasterises on the main thread unless the
    // environment says otherwise: its raster threads, starved on a loaded
    // host, made the same frame take from one to three times as long
    // from one run to the next, where one thread's work is the same
    // within a few per cent at any load.
    setenv("LP_NUM_THREADS", "0", 0);
    // The window and its drawer go while the system they use is still there.
    return RunBenchmarksThenRelease(argc, argv, [] { HeldScene().reset(); });
}
