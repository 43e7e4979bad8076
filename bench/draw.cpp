// Drawing speed of the 2D pass: frames of 10,000 button sprites drawn
// through the graphics manager (the default tree, one draw per sprite, the
// sprite effect begun once), beside the same quads submitted straight to
// OpenGL in the same run (one program, one texture, per quad a matrix, an
// offset and a draw). Run under a display (xvfb-run -a), on the driver the
// game uses (not the tests' softpipe: leave GALLIUM_DRIVER unset).
//
// Goals: the engine's frame within 1.5 times the straight submission's, and
// the engine's own CPU time per draw (the "layer" counter: the engine's time
// per draw minus the straight one's) below the straight one's time per draw.
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/platform/system.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both benchmarks draw this many quads a frame, and every per-draw figure divides by it, so the
// two stay comparable only while they share it.
constexpr int32_t SpriteCount = 10000;
constexpr uint32_t ScreenWidth = CGraphicsSettings::MIN_WIDTH;
constexpr uint32_t ScreenHeight = CGraphicsSettings::MIN_HEIGHT;

// The window, the graphics manager with the sample interface and the
// sprites, made once for both benchmarks.
struct SScene
{
    // Members are destroyed in reverse order: the graphics manager goes first, then the settings
    // and the window whose raw pointers it was given, and the queue last. Keep this order when
    // adding members.
    COsMessageQueue queue;
    std::unique_ptr<COsWindow> window;
    CGraphicsSettings settings;
    std::unique_ptr<CGraphics> graphics;
    std::string error;

    // Every early return leaves graphics null, which is what the benchmarks test before they use
    // the scene. They then skip with the text in error.
    SScene()
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
        {
            error = "no display";
            return;
        }
        SetSystem(std::make_unique<CWinSystem>());
        COsWindow::SDescription description;
        description.title = "draw benchmark";
        description.width = static_cast<int32_t>(ScreenWidth);
        description.height = static_cast<int32_t>(ScreenHeight);
        window = COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
        if (window == nullptr)
            return;
        settings.SetFullScreen(false);
        // The definition file below is named by a relative path, so the folder must change first.
        // The change holds for the whole process and is not undone here.
        std::filesystem::current_path(TARN_DATA_DIR);
        graphics = std::make_unique<CGraphics>(window.get(), &settings);
        graphics->ReadDefinitionFile("interface\\core.gfx");
        graphics->LoadAllObjectTypes();
        for (int32_t i = 0; i < SpriteCount; ++i)
        {
            CGraphicalObject* sprite = graphics->CreateObject("GFX_button", nullptr, false, "");
            // The remainders keep a 32 by 16 quad inside the screen: the largest x is ScreenWidth
            // - 33, so the right edge ends at ScreenWidth - 1. The straight loop repeats this
            // formula, and both must change together to cover the same pixels.
            sprite->SetPosition({(i * 37) % static_cast<int32_t>(ScreenWidth - 32),
                                 (i * 53) % static_cast<int32_t>(ScreenHeight - 16)});
            // Frames count from 1 here: i = 5 gives frame 2. The straight loop takes its quarter
            // of the texture from the same i % 4, counted from 0.
            sprite->SetFrame(static_cast<int16_t>(1 + i % 4));
            sprite->Show();
        }
    }
};

// Built on the first call, by whichever benchmark runs first, and kept until the process exits. A
// scene that failed to build is not tried again.
SScene& Scene()
{
    static SScene scene;
    return scene;
}

// Takes the seconds of the whole run, as kAvgIterations divides by the iterations. With 2 seconds
// over 100 frames it reports 20 ms/frame and, for 10,000 sprites, 2 us/draw.
void Finish(benchmark::State& state, double seconds)
{
    state.counters["ms/frame"] = benchmark::Counter(seconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["us/draw"] =
        benchmark::Counter(seconds * 1.0e6 / SpriteCount, benchmark::Counter::kAvgIterations);
}

// Zero until the straight benchmark has run. A later run of it overwrites the value, so the last
// one is what BM_SceneDraw compares with.
double g_straightSecondsPerFrame = 0.0;

// Draws none of the scene's sprites but still needs the scene, since OpenGL calls require a
// current context. Shaders, texture and object names are made before the timed loop.
void BM_StraightOpenGl(benchmark::State& state)
{
    SScene& scene = Scene();
    if (scene.graphics == nullptr)
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // Scales a unit corner to 32 by 16 pixels and maps it to a quarter of the texture's width,
    // with v flipped. Corner (1, 0) with offset 0.5 gets uv (0.75, 1).
    const char* vertexCode = "#version 330 core\n"
                             "layout(location = 0) in vec2 position;\n"
                             "uniform mat4 transform; uniform float offset; out vec2 uv;\n"
                             "void main() { gl_Position = transform * vec4(position * vec2(32.0, 16.0), 1.0, 1.0);"
                             " uv = vec2(position.x * 0.25 + offset, 1.0 - position.y); }\n";
    const char* fragmentCode = "#version 330 core\n"
                               "uniform sampler2D tex; in vec2 uv; out vec4 colour;\n"
                               "void main() { colour = texture(tex, uv); }\n";
    const auto compile = [](GLenum kind, const char* code) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &code, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexCode);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentCode);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Ordered for a triangle strip: four corners make the quad's two triangles.
    const float corners[] = {0, 0, 0, 1, 1, 0, 1, 1};
    GLuint array = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &buffer);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    std::vector<uint32_t> texels(128 * 16, 0xFF8040C0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Only mipmap level 0 is uploaded. OpenGL's default minifying filter expects the further
    // levels, and without this line the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLint transform = glGetUniformLocation(program, "transform");
    const GLint offset = glGetUniformLocation(program, "offset");

    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        glBindVertexArray(array);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        glUseProgram(program);
        // The sampler uniform is never set, so it keeps its initial value 0, which is this unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // All quads land at the same depth, so a depth test left enabled could reject those that
        // overlap earlier ones.
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int32_t i = 0; i < SpriteCount; ++i)
        {
            const float x = static_cast<float>((i * 37) % static_cast<int32_t>(ScreenWidth - 32));
            const float y = static_cast<float>((i * 53) % static_cast<int32_t>(ScreenHeight - 16));
            // Column by column, as OpenGL reads it: pixels from the top left become clip
            // coordinates. Position (0, 0) moves to (-1, 1), and the negative y scale makes y grow
            // downwards.
            const float matrix[16] = {2.0f / ScreenWidth, 0, 0, 0, 0, -2.0f / ScreenHeight, 0, 0, 0, 0, 0, 0,
                                      2.0f * x / ScreenWidth - 1.0f, 1.0f - 2.0f * y / ScreenHeight, 0, 1};
            glUniformMatrix4fv(transform, 1, GL_FALSE, matrix);
            glUniform1f(offset, static_cast<float>(i % 4) * 0.25f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // Waits until the driver has finished the frame; without it the clock would cover little
        // more than queueing the calls.
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_straightSecondsPerFrame = seconds / static_cast<double>(state.iterations());
    Finish(state, seconds);
    // Unbinding comes before deleting, because OpenGL keeps a program that is still in use alive
    // until it is released.
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // The device's own bindings are unknown after this.
    scene.graphics->GetDevice().SetTexture(0, nullptr);
}
BENCHMARK(BM_StraightOpenGl)->Unit(benchmark::kMillisecond);

void BM_SceneDraw(benchmark::State& state)
{
    SScene& scene = Scene();
    if (scene.graphics == nullptr)
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    CGraphics& graphics = *scene.graphics;
    CDevice& device = graphics.GetDevice();
    // The statistic is read as a running total, so the count from before the loop is subtracted:
    // 30,000 more after 3 frames reports 10,000 sprites/frame.
    const int32_t drawnBefore = graphics.GetDrawStatistics().objects2D;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        graphics.BeginScene(false);
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        graphics.DrawDefaultTree(false);
        graphics.EndScene();
        // Ends the timed span at the same point as the straight loop, so both times include the
        // drawing itself.
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Finish(state, seconds);
    state.counters["sprites/frame"] = benchmark::Counter(graphics.GetDrawStatistics().objects2D - drawnBefore,
                                                         benchmark::Counter::kAvgIterations);
    const double perFrame = seconds / static_cast<double>(state.iterations());
    // Without a straight time, as when a filter leaves that benchmark out, the two comparisons are
    // omitted rather than divided by zero.
    if (g_straightSecondsPerFrame > 0.0)
    {
        state.counters["x straight"] = perFrame / g_straightSecondsPerFrame;
        // Both times are already per frame, so no averaging flag is used. At 30 ms against 20 ms,
        // "x straight" is 1.5 and the layer costs 1 us per draw.
        state.counters["layer us/draw"] = (perFrame - g_straightSecondsPerFrame) * 1.0e6 / SpriteCount;
    }
}
// Registered after the straight benchmark, since by default they run in this order and the
// comparison needs its result.
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMillisecond);
} // namespace
