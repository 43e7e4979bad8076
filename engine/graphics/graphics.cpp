/*
 * Brings up the Direct3D device, carries it through loss and reset, and sets the render states,
 * gamma and shadow map that drawing relies on. State sits in one SParts, filled by CreateDevice
 * from the settings. Present marks a lost device in m_deviceUsable and CheckDevice later revives
 * it; CheckDevice and Reset share one order: RunLossChain, ReleaseSurfaces, device reset,
 * AcquireSurfaces, fonts, effects, default states, RunResetChain. Shadows take two steps:
 * RenderShadowMap draws casters into a texture, then BeginShadowReceive and EndShadowReceive
 * bracket the drawing that darkens the scene with it.
 */
#include "engine/graphics/graphics.h"

#include "engine/graphics/animatedmeshtype.h"
#include "engine/graphics/device/adapters.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/resulttext.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/devicelistener.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/shadowmap.h"
#include "engine/graphics/framecounter.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/clock.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace {

// The leak report and texture messages go to this channel.
constexpr uint32_t LOG_TEXTURES = LOG_APPLICATION_DEBUG;
constexpr uint32_t CLEAR_COLOUR = 0xFF000000;
// Serves twice: as the texture factor that changes nothing when multiplied in, and as the colour
// the shadow texture is cleared to.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
// Video memory a multisampled back buffer must leave free, in MB.
constexpr int32_t MULTISAMPLE_MEMORY_MARGIN = 60;

// The frames-per-second count of the process.
CFrameCounter g_frameCounter;

// Milliseconds on the monotonic clock, wrapping in 32 bits.
uint32_t GetTickMilliseconds()
{
    // The steady clock does not jump when the system time is changed, so frame intervals stay
    // true.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count starts over after about 49.7 days. Unsigned
    // subtraction of two such values still gives the right interval across the wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

// Holds the state behind CGraphics. Members are destroyed in reverse order of declaration, so the
// device, declared before the handlers and surfaces, outlives them. A new member that holds device
// resources belongs below the device.
struct CGraphics::SParts
{
    COsWindow* window = nullptr;
    // Not owned, like the window: both must outlive the Graphics, which reads the settings again
    // at each reset and shadow pass.
    CGraphicsSettings* settings = nullptr;
    // The device goes last: everything below may hold its resources.
    std::unique_ptr<CDevice> device;
    // The mode last asked for, or what the device reported after creation. CheckDevice resets with
    // it, so it must stay current after CreateDevice.
    SPresentParameters parameters;
    // Held references to the swap chain's own surfaces. Direct3D 9 refuses a reset while they are
    // held, hence ReleaseSurfaces before and AcquireSurfaces after.
    std::shared_ptr<CSurface> backBuffer;
    std::shared_ptr<CSurface> depthSurface;
    CTextureHandler textureHandler;
    CEffectHandler effectHandler;
    CAnimationLibrary animationLibrary;
    SDeviceCaps caps;
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreen = false;
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    int32_t bytesPerPixel = 0;
    std::array<float, 4> ambient{};
    // Only remembered here; SetDefaultRenderStates turns it into the fill mode.
    bool wireframe = false;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    std::unique_ptr<CViewport> defaultViewport;
    // Not owned, and null until SetCurrentViewport is called.
    CViewport* currentViewport = nullptr;
    // Counts calls of Present, including those skipped while the device is unusable.
    int32_t presentCount = 0;
    // Not owned: a listener has to remove itself before it is destroyed, or the next loss calls a
    // dead object.
    std::vector<CDeviceListener*> listeners;
    // Raised by RunResetChain and never lowered by this class itself; whoever acts on it clears it
    // through SetWasReset.
    bool wasReset = false;
    // The loss and reset chains release and remake the shadow map only
    // while it is supported.
    bool shadowSupported = false;
    std::shared_ptr<CTexture> shadowTexture;
    std::shared_ptr<CSurface> shadowSurface;
    std::unique_ptr<CShaderEffect> shadowEffect;
    std::unique_ptr<CClock> clock;

    // Runs before the members' own destructors, so the order written here wins over the order of
    // declaration. It also runs when CreateDevice throws, so each step must cope with parts that
    // were never made.
    ~SParts()
    {
        clock.reset();
        defaultViewport.reset();
        // Null when device creation failed; there is then nothing worth reporting.
        if (device) {
            TARN_LOG(LOG_TEXTURES) << "Textures still loaded when Graphics exists:\n";
            textureHandler.Report();
        }
        // Comes after the report, which would otherwise find the list already emptied.
        textureHandler.ReleaseAll();
        // Effects and surfaces go while the device still lives.
        shadowEffect.reset();
        shadowSurface.reset();
        shadowTexture.reset();
        backBuffer.reset();
        depthSurface.reset();
    }
};

// Construction ---------------------------------------------------------------

CGraphics::CGraphics(COsWindow* window, CGraphicsSettings* settings)
    : m_parts(new SParts, [](SParts* parts) { delete parts; })
{
    m_parts->window = window;
    m_parts->settings = settings;
    // Set before CreateDevice so that code reached from there can already find this object through
    // Instance().
    Instance() = this;
    try {
        CreateDevice();
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the pointer is taken back
        // here; otherwise Instance() would point at a dead object. m_parts is already complete and
        // cleans itself up.
        Instance() = nullptr;
        throw;
    }
    CreateScene();
}

// Objects and the scene go first because they may still use the device and handlers in m_parts.
// Instance() stays set until the end for their destructors, and is cleared only if it still names
// this object.
CGraphics::~CGraphics()
{
    DestroyObjects();
    m_scene.reset();
    m_parts.reset();
    if (Instance() == this)
        Instance() = nullptr;
}

// Turns the settings into present parameters, creates the device with one fallback for full
// screen, then fills in whatever depends on a live device. Throws CException if no device can be
// made; the constructor then undoes the instance pointer.
void CGraphics::CreateDevice()
{
    SParts& parts = *m_parts;
    CGraphicsSettings& settings = *parts.settings;
    const SDisplayMode desktop = GetDesktopMode(0);
    TARN_LOG(LOG_KERNEL_RELEASE) << "Direct3D Created\n";
    parts.clock = GetSystem()->CreateClock();
    if (parts.clock)
        parts.clock->Start();

    settings.EnumerateModes();
    // The size asked for is only a wish: the settings answer with a resolution from the modes just
    // enumerated, so EnumerateModes has to come first.
    const CPoint resolution =
        settings.ChooseResolution(settings.GetSize().x, settings.GetSize().y, CGraphicsSettings::REFRESH_NEAREST);
    parts.width = resolution.x;
    parts.height = resolution.y;
    parts.fullScreen = settings.IsFullScreen();

    SPresentParameters& parameters = parts.parameters;
    parameters = SPresentParameters{};
    parameters.deviceWindow = parts.window;
    if (parts.fullScreen) {
        settings.ChooseRefreshRate();
        parameters.backBufferWidth = static_cast<uint32_t>(parts.width);
        parameters.backBufferHeight = static_cast<uint32_t>(parts.height);
        parameters.windowed = false;
        parameters.fullScreenRefreshRate = static_cast<uint32_t>(settings.GetRefreshRate());
    } else {
        // The back buffer size is left at its initial value here; only full screen names one.
        parameters.windowed = true;
        parameters.fullScreenRefreshRate = 0;
    }
    parameters.backBufferFormat = D3DFMT_A8R8G8B8;
    parameters.backBufferCount = 1;
    parameters.swapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = D3DFMT_D24X8;
    // The depth buffer's contents may be thrown away at Present, so each frame must clear depth
    // before relying on it.
    parameters.flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    parameters.presentationInterval = settings.IsVsync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    parameters.multiSampleQuality = 0;
    // Uses the resolution chosen above, since the memory a multisampled buffer takes grows with
    // it.
    parameters.multiSampleType = static_cast<uint32_t>(ChooseMultisampling(settings, parts.width, parts.height));

    {
        std::ostringstream text;
        text << "Creating device with: "
             << (settings.GetVertexProcessing() == static_cast<int32_t>(D3DCREATE_HARDWARE_VERTEXPROCESSING)
                     ? "D3DCREATE_HARDWARE_VERTEXPROCESSING\n"
                     : "D3DCREATE_SOFTWARE_VERTEXPROCESSING\n");
        if (parts.fullScreen)
            text << "\tFullscreen=yes\n\tRefreshRate=" << parameters.fullScreenRefreshRate << "\n";
        else
            text << "\tFullscreen=no\n";
        text << "\tResolution=" << parts.width << "x" << parts.height << "\n";
        TARN_LOG(LOG_KERNEL_RELEASE) << text.str();
    }

    // The debug monitor asked for the second adapter; the device layer
    // draws on the window's display whatever the adapter.
    HRESULT result = CDevice::Create(parameters, parts.device);
    // Only full screen gets a second try, at the desktop's resolution and the lowest refresh rate,
    // as an unsupported mode is a likely cause. A windowed failure goes straight to the throw
    // below.
    if (Failed(result) && parts.fullScreen) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "Failed!  Trying desktop resolution: " << desktop.width << "x"
                                     << desktop.height << "  and default refresh.\n";
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Failed!  Trying desktop resolution and default refresh!\n";
        Sleep(100);
        const CPoint fallback =
            settings.ChooseResolution(static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height),
                                      CGraphicsSettings::REFRESH_LOWEST);
        parts.width = fallback.x;
        parts.height = fallback.y;
        parameters.backBufferWidth = static_cast<uint32_t>(fallback.x);
        parameters.backBufferHeight = static_cast<uint32_t>(fallback.y);
        parameters.fullScreenRefreshRate = static_cast<uint32_t>(settings.GetRefreshRate());
        result = CDevice::Create(parameters, parts.device);
        settings.SetSize(fallback);
    }
    if (Failed(result))
        TARN_THROW(CException, "Failed to create a graphics device: " + GetResultDescription(result));
    TARN_LOG(LOG_KERNEL_RELEASE) << "Done creating device.\n";
    // The device may have settled on other values than those asked for. The copy is what later
    // resets reuse, so it is read back once here.
    parameters = parts.device->GetPresentParameters();
    // A reported rate of zero means the default and would overwrite the configured rate with
    // nothing useful.
    if (!parameters.windowed && parameters.fullScreenRefreshRate != 0)
        settings.SetRefreshRate(static_cast<int32_t>(parameters.fullScreenRefreshRate));

    AcquireSurfaces();
    parts.textureHandler.SetDevice(parts.device.get());
    SetDefaultRenderStates();
    SetColourFormat(parts.device->GetDisplayMode().format);
    // Must come before CreateShadowMap, which picks its format by the pixel shader version in
    // these caps.
    parts.caps = parts.device->GetDeviceCaps();
    parts.ambient = {0.0f, 0.0f, 0.0f, 0.0f};

    if (settings.HasShadows())
        CreateShadowMap();
    // Shadows that could not be set up are switched off in the settings too, so that other readers
    // of the settings see the real state.
    if (settings.HasShadows() && !parts.shadowSupported)
        settings.SetShadows(false);

    // The setting is centred on 50: 50 gives 1.0, an unchanged ramp, and 75 gives 1.5.
    // MakeGammaRamp limits the result to 0.1 to 1.9.
    SetGamma(settings.GetGamma() / 50.0f);
    parts.defaultViewport =
        std::make_unique<CViewport>(static_cast<uint32_t>(parts.width), static_cast<uint32_t>(parts.height));
    CDevice& device = *parts.device;
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    device.SetTransform(D3DTS_VIEW, CMatrix4{});
    device.SetTransform(D3DTS_PROJECTION, parts.defaultViewport->GetCamera().GetProjectionMatrix());
    device.SetViewport(parts.defaultViewport->GetViewport());

    // Shows one cleared frame at once, so the window does not display leftover contents while the
    // rest loads.
    device.BeginScene();
    Clear();
    device.EndScene();
    device.Present();
}

// Returns the sample count to use, or 0 for none. It starts from the configured level, lowers it
// until the buffers leave enough memory free, then steps down to a level the hardware supports. A
// configured level that is below 2 or unsupported gives 0 right away.
int32_t CGraphics::ChooseMultisampling(const CGraphicsSettings& settings, int32_t width, int32_t height)
{
    const int32_t configured = settings.GetMultisampling();
    const int32_t counted = configured >= 2 && settings.IsMultisampleSupported(configured) ? configured : 0;
    int32_t level = counted;
    if (counted >= 2) {
        const int32_t memory = settings.GetVideoMemory();
        const auto bufferMegabytes = [&](int32_t samples) {
            // Widened to 64 bits because width * height * samples * 4 can pass the 32-bit range.
            // At 1920x1080 with 4 samples it is 33177600 bytes, which rounds down to 31 MB.
            return static_cast<int32_t>(static_cast<int64_t>(width) * height * samples * 4 / 1048576);
        };
        // Two buffers of that size are counted. With 100 MB at 1920x1080, level 4 leaves 100 - 62
        // = 38 and level 3 leaves 100 - 46 = 54, both under the margin of 60; level 2 leaves 100 -
        // 30 = 70 and is kept.
        while (level > 1 && memory - 2 * bufferMegabytes(level) < MULTISAMPLE_MEMORY_MARGIN)
            --level;
    }
    if (level <= 1) {
        if (counted >= 2)
            TARN_LOG(LOG_KERNEL_RELEASE)
                << "Multisampling disabled because your graphics card doesn't have enough memory.\n";
        else
            TARN_LOG(LOG_KERNEL_RELEASE) << "Not using multisampling.\n";
        return 0;
    }
    // The memory loop steps by one and can stop at a count the card lacks. If it stops at 3 and
    // only 2 and 4 are supported, 3 is passed over and 2 is returned.
    for (int32_t samples = level; samples >= 2; --samples) {
        if (!settings.IsMultisampleSupported(samples))
            continue;
        if (samples != configured)
            TARN_LOG(LOG_KERNEL_RELEASE)
                << "Multisampling level was lowered because your graphics card doesn't have enough memory.\n";
        TARN_LOG(LOG_KERNEL_RELEASE) << "Using multisampling: " << samples << "\n";
        return samples;
    }
    // Reached only after the level was lowered, because the configured level itself was checked as
    // supported.
    TARN_LOG(LOG_KERNEL_RELEASE) << "Multisampling disabled because your graphics card doesn't have enough memory.\n";
    return 0;
}

// Records the bits per channel and bytes per pixel of a display format. X formats have padding
// instead of alpha and report 0 alpha bits, though they still count in the size: D3DFMT_X1R5G5B5
// is 2 bytes.
void CGraphics::SetColourFormat(D3DFORMAT format)
{
    SParts& parts = *m_parts;
    const auto set = [&](int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t bytes) {
        parts.redBits = red;
        parts.greenBits = green;
        parts.blueBits = blue;
        parts.alphaBits = alpha;
        parts.bytesPerPixel = bytes;
    };
    switch (format) {
    case D3DFMT_A8R8G8B8:
        set(8, 8, 8, 8, 4);
        break;
    case D3DFMT_X8R8G8B8:
        set(8, 8, 8, 0, 4);
        break;
    case D3DFMT_R5G6B5:
        set(5, 6, 5, 0, 2);
        break;
    case D3DFMT_X1R5G5B5:
        set(5, 5, 5, 0, 2);
        break;
    case D3DFMT_A1R5G5B5:
        set(5, 5, 5, 1, 2);
        break;
    case D3DFMT_A2R10G10B10:
        set(10, 10, 10, 2, 4);
        break;
    // An unlisted format keeps the previous figures, which are zeros at the first call.
    default:
        break;
    }
}

// Frame ----------------------------------------------------------------------

void CGraphics::BeginScene(bool clear)
{
    m_parts->device->BeginScene();
    if (clear)
        Clear();
}

void CGraphics::Clear()
{
    m_parts->device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR_COLOUR, 1.0f, 0);
}

void CGraphics::ClearDepth()
{
    // Leaves the colours alone, so what is drawn next lands on top of the picture so far whatever
    // its depth.
    m_parts->device->Clear(D3DCLEAR_ZBUFFER, CLEAR_COLOUR, 1.0f, 0);
}

void CGraphics::EndScene()
{
    m_parts->device->EndScene();
}

void CGraphics::Present()
{
    // Counted before the check, so the number goes on rising while the device is lost.
    ++m_parts->presentCount;
    if (!m_deviceUsable)
        return;
    // Only a lost device stops later presents; other failures are ignored and the next frame tries
    // again. CheckDevice or RunResetChain makes the device usable again.
    if (m_parts->device->Present() == D3DERR_DEVICELOST)
        m_deviceUsable = false;
}

void CGraphics::CountFrame()
{
    g_frameCounter.Count(GetTickMilliseconds());
}

float CGraphics::GetFramesPerSecond() const
{
    return g_frameCounter.GetFramesPerSecond();
}

float CGraphics::GetClockTime() const
{
    return m_parts->clock ? static_cast<float>(m_parts->clock->GetTime()) : 0.0f;
}

// Device loss ------------------------------------------------------------------

void CGraphics::RunLossChain()
{
    // Tells everything that holds device resources to let go, which Direct3D 9 demands before a
    // reset for resources in the default pool. Callers must follow with ReleaseSurfaces, since the
    // back buffer and depth surface are not dropped here.
    SParts& parts = *m_parts;
    // The font types first: their faces and sprites.
    GetTypeTable(TABLE_FONTS).ForEach([](CObjectType& type) { type.OnDeviceLost(); });
    parts.effectHandler.OnLostDevice();
    // shadowSupported stays true after the release; that is how RunResetChain knows to build the
    // map again.
    if (parts.shadowSupported)
        ReleaseShadowMap();
    for (const EObjectTypeTable table : {TABLE_SPRITE_TYPES, TABLE_OBJECT_TYPES})
        GetTypeTable(table).ForEach([](CObjectType& type) { type.OnDeviceLost(); });
    // Copied: a listener may remove itself while it is told.
    const std::vector<CDeviceListener*> listeners = parts.listeners;
    for (CDeviceListener* listener : listeners)
        listener->OnLostDevice();
}

void CGraphics::RunResetChain()
{
    // The second half of recovery, run after surfaces, fonts and effects are back. It does not
    // restore those itself, so callers must do so first.
    SParts& parts = *m_parts;
    // CreateShadowMap decides shadowSupported afresh. If it fails, later resets no longer try.
    if (parts.shadowSupported)
        CreateShadowMap();
    for (const EObjectTypeTable table : {TABLE_SPRITE_TYPES, TABLE_OBJECT_TYPES})
        GetTypeTable(table).ForEach([](CObjectType& type) { type.OnDeviceReset(); });
    // Copied for the same reason as in RunLossChain. A listener removed by another one during the
    // loop is still told in this round, so it must stay alive until the round ends.
    const std::vector<CDeviceListener*> listeners = parts.listeners;
    for (CDeviceListener* listener : listeners)
        listener->OnResetDevice();
    parts.wasReset = true;
    m_deviceUsable = true;
    // Repeated after the callbacks, so any states they changed are back at the defaults when
    // drawing resumes.
    SetDefaultRenderStates();
}

// Returns true only when the device is ready to draw. Recovery spans several calls: one may note
// the loss and wait, a later one resets, and the call after a successful reset returns true.
// Callers should skip drawing whenever it returns false.
bool CGraphics::CheckDevice()
{
    SParts& parts = *m_parts;
    const HRESULT result = parts.device->TestCooperativeLevel();
    if (result == D3D_OK) {
        m_deviceUsable = true;
        return true;
    }
    if (m_deviceUsable) {
        // The first frame of a loss waits a second.
        Sleep(1000);
        m_deviceUsable = false;
        return false;
    }
    // This code means the device can now be reset. While it is still plainly lost, for instance
    // with another program in full screen, the call just returns false.
    if (result == D3DERR_DEVICENOTRESET) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "Used video memory before alt tab: " << GetVideoMemoryReport() << "\n";
        RunLossChain();
        ReleaseSurfaces();
        // On failure m_deviceUsable stays false, so the next call runs the loss chain again.
        // Handlers of a loss must therefore bear being called twice with no reset between.
        if (Succeeded(parts.device->Reset(parts.parameters))) {
            AcquireSurfaces();
            ResetFontTypes();
            parts.effectHandler.OnResetDevice();
            SetDefaultRenderStates();
            RunResetChain();
            TARN_LOG(LOG_KERNEL_RELEASE) << "Used video memory after alt tab: " << GetVideoMemoryReport() << "\n";
        }
    }
    return false;
}

// Changes mode on purpose, where CheckDevice restores the current one. The refresh rate is used
// only in full screen, and vsync is read again from the settings so that a change takes effect
// here.
void CGraphics::Reset(int32_t width, int32_t height, int32_t refreshRate, bool fullScreen)
{
    SParts& parts = *m_parts;
    RunLossChain();
    ReleaseSurfaces();
    SPresentParameters& parameters = parts.parameters;
    if (fullScreen) {
        parameters.windowed = false;
        parameters.backBufferWidth = static_cast<uint32_t>(width);
        parameters.backBufferHeight = static_cast<uint32_t>(height);
        parameters.fullScreenRefreshRate = static_cast<uint32_t>(refreshRate);
    } else {
        parameters.windowed = true;
        parameters.fullScreenRefreshRate = 0;
    }
    parameters.presentationInterval =
        parts.settings->IsVsync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    const HRESULT result = parts.device->Reset(parameters);
    // The stored parameters already hold the new mode, so a CheckDevice that finds
    // D3DERR_DEVICENOTRESET tries again with them. fullScreen is left as it was, because the
    // change did not happen.
    if (Failed(result)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Reset failed.  HRESULT: " << result << "   " << GetResultName(result)
                                       << "\n";
        return;
    }
    TARN_LOG(LOG_KERNEL_RELEASE) << "Reset occurred.\n";
    parts.fullScreen = fullScreen;
    AcquireSurfaces();
    ResetFontTypes();
    parts.effectHandler.OnResetDevice();
    SetDefaultRenderStates();
    RunResetChain();
}

void CGraphics::ResetFontTypes()
{
    // Kept apart from RunResetChain because fonts come back before the effects, while the other
    // types come after.
    GetTypeTable(TABLE_FONTS).ForEach([](CObjectType& type) { type.OnDeviceReset(); });
}

void CGraphics::AddDeviceListener(CDeviceListener* listener)
{
    // Duplicates are not filtered: a listener added twice is told twice and needs two removals.
    m_parts->listeners.push_back(listener);
}

void CGraphics::RemoveDeviceListener(CDeviceListener* listener)
{
    std::vector<CDeviceListener*>& listeners = m_parts->listeners;
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    // A listener that was never added, or is already gone, is quietly ignored.
    if (found != listeners.end())
        listeners.erase(found);
}

void CGraphics::ReleaseSurfaces()
{
    m_parts->backBuffer.reset();
    m_parts->depthSurface.reset();
}

void CGraphics::AcquireSurfaces()
{
    // The surfaces are new after each reset. RenderShadowMap puts depthSurface back on the device
    // after its pass, so this must have run before it.
    m_parts->device->GetBackBuffer(m_parts->backBuffer);
    m_parts->device->GetDepthStencilSurface(m_parts->depthSurface);
}

std::string CGraphics::GetVideoMemoryReport() const
{
    struct SRow
    {
        D3DRESOURCETYPE type;
        const char* name;
    };
    static constexpr SRow ROWS[] = {
        {D3DRTYPE_SURFACE, "Surface        "},       {D3DRTYPE_VOLUME, "Volume         "},
        {D3DRTYPE_TEXTURE, "Texture        "},       {D3DRTYPE_VOLUMETEXTURE, "VolumeTexture  "},
        {D3DRTYPE_CUBETEXTURE, "CubeTexture    "},   {D3DRTYPE_VERTEXBUFFER, "VertexBuffer   "},
        {D3DRTYPE_INDEXBUFFER, "IndexBuffer    "},
    };
    std::ostringstream report;
    report << "\n\t[Video Memory usage]\n";
    uint64_t total = 0;
    for (const SRow& row : ROWS) {
        // Each row is rounded down before it is added, so the total can fall short: two rows of
        // 1536 bytes show 1 KB each and 2 KB together, not 3.
        const uint64_t kilobytes = m_parts->device->GetResourceBytes(row.type) / 1024;
        total += kilobytes;
        report << "\t" << row.name << ": " << kilobytes << " KB\n";
    }
    report << "\t          Total: " << total << " KB\n";
    return report.str();
}

bool CGraphics::WasReset() const
{
    return m_parts->wasReset;
}

void CGraphics::SetWasReset(bool wasReset)
{
    m_parts->wasReset = wasReset;
}

// States ---------------------------------------------------------------------------

void CGraphics::SetDefaultRenderStates()
{
    // Puts the device in the state that drawing starts from. A reset wipes render states, so both
    // recovery paths call this; code that changes a state for its own use is expected to return to
    // these values.
    CDevice& device = *m_parts->device;
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_DITHERENABLE, 0);
    // With GREATEREQUAL, a pixel with alpha 8 or more of 255 is drawn and one with 7 is dropped,
    // so nearly clear pixels never reach the depth buffer.
    device.SetRenderState(D3DRS_ALPHAREF, 8);
    device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // Blending is on, but ONE and ZERO write the source unchanged. Transparent drawing has only to
    // set its own factors.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    SMaterial material;
    material.diffuse = material.ambient = material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    material.power = 1.0f;
    device.SetMaterial(material);
    // The one place where a call of SetWireframe reaches the device, so the change shows from the
    // next run of this method.
    device.SetRenderState(D3DRS_FILLMODE, m_parts->wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    for (uint32_t stage = 0; stage < 4; ++stage) {
        device.SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device.SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    // The first disabled stage ends the texture cascade, so only stage 0 works by default. The
    // arguments set above are ready for code that enables another stage.
    for (uint32_t stage = 1; stage < 4; ++stage) {
        device.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device.SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

// Builds one curve for all three channels: entry i is i / 255 of the clamped value times 65535. At
// 1.0, entry 128 is 32896; at 1.9, entries from 135 up hit the 65535 limit, which brightens the
// picture and flattens the highlights.
SGammaRamp CGraphics::MakeGammaRamp(float value)
{
    const float clamped = std::clamp(value, 0.1f, 1.9f);
    const auto step = static_cast<int32_t>(clamped * 65535.0f);
    SGammaRamp ramp;
    for (int32_t i = 0; i < 256; ++i) {
        // Multiplied before dividing to keep precision. The largest product, 255 * 124516, still
        // fits in 32 bits.
        const auto entry = static_cast<uint16_t>(std::clamp(i * step / 255, 0, 65535));
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
    }
    return ramp;
}

void CGraphics::SetGamma(float value)
{
    m_parts->device->SetGammaRamp(MakeGammaRamp(value));
}

// Sets up tinting by a constant colour. The factor is multiplied in, or added when modulate is
// false; texture says whether a texture takes part, and textureColourOnly overrides both.
// ResetTextureFactorStates undoes the stage settings.
void CGraphics::SetTextureFactorStates(uint32_t factor, bool modulate, bool texture, bool textureColourOnly)
{
    CDevice& device = *m_parts->device;
    device.SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Stage 0 takes its colour from the texture alone, while alpha is texture times factor. The
    // factor can thus fade the image without tinting it there.
    if (textureColourOnly) {
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        return;
    }
    // Stage 0 multiplies texture and vertex colour, and stage 1 brings in the factor. With texture
    // 0.5, vertex 1.0 and factor 0.5, modulating gives 0.25 and adding gives 1.0. Alpha takes the
    // factor in stage 0, as stage 1 alpha is off.
    if (texture) {
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        device.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        device.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        if (!modulate) {
            device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
            // Leaves before the stage 0 operations are set below, so they stay as found;
            // SetDefaultRenderStates leaves them at modulate.
            return;
        }
    } else {
        // Without a texture the factor meets the vertex colour directly in stage 0, where
        // D3DTA_CURRENT stands for the diffuse colour.
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_CURRENT);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        if (!modulate) {
            device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
            return;
        }
    }
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void CGraphics::ResetTextureFactorStates()
{
    CDevice& device = *m_parts->device;
    // White multiplies to no change, so a stage that still reads the factor is unaffected.
    device.SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
    SetModulatingStage(device);
    device.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// Restores stage 0 to texture times current colour, for colour and alpha alike.
void CGraphics::SetModulatingStage(CDevice& device)
{
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

bool CGraphics::IsTextureFormatSupported(D3DFORMAT format) const
{
    return m_parts->device->CheckDeviceFormat(0, D3DRTYPE_TEXTURE, format) == D3D_OK;
}

void CGraphics::SetFogRange(float start, float end)
{
    // Only stored for GetFogRange; no fog state is sent to the device here.
    m_parts->fogStart = start;
    m_parts->fogEnd = end;
}

std::pair<float, float> CGraphics::GetFogRange() const
{
    return {m_parts->fogStart, m_parts->fogEnd};
}

void CGraphics::SetWireframe(bool wireframe)
{
    m_parts->wireframe = wireframe;
}

// Parts and figures ------------------------------------------------------------------

CDevice& CGraphics::GetDevice() const
{
    return *m_parts->device;
}

CTextureHandler& CGraphics::GetTextureHandler() const
{
    return m_parts->textureHandler;
}

std::shared_ptr<CBaseTexture> CGraphics::GetTextureByIndex(int32_t index) const
{
    return m_parts->textureHandler.GetTextureByIndex(index);
}

CAnimationLibrary& CGraphics::GetAnimationLibrary() const
{
    return m_parts->animationLibrary;
}

CEffectHandler& CGraphics::GetEffectHandler() const
{
    return m_parts->effectHandler;
}

CGraphicsSettings& CGraphics::GetSettings() const
{
    return *m_parts->settings;
}

const SDeviceCaps& CGraphics::GetDeviceCaps() const
{
    // Filled once in CreateDevice and not refreshed by a reset.
    return m_parts->caps;
}

CViewport& CGraphics::GetDefaultViewport() const
{
    return *m_parts->defaultViewport;
}

CViewport* CGraphics::GetCurrentViewport() const
{
    return m_parts->currentViewport;
}

void CGraphics::SetCurrentViewport(CViewport* viewport)
{
    m_parts->currentViewport = viewport;
}

std::pair<int32_t, int32_t> CGraphics::GetResolution() const
{
    return {m_parts->width, m_parts->height};
}

bool CGraphics::IsFullScreen() const
{
    return m_parts->fullScreen;
}

int32_t CGraphics::GetPresentCount() const
{
    return m_parts->presentCount;
}

int32_t CGraphics::GetRedBits() const
{
    return m_parts->redBits;
}

int32_t CGraphics::GetGreenBits() const
{
    return m_parts->greenBits;
}

int32_t CGraphics::GetBlueBits() const
{
    return m_parts->blueBits;
}

int32_t CGraphics::GetAlphaBits() const
{
    return m_parts->alphaBits;
}

int32_t CGraphics::GetBytesPerPixel() const
{
    return m_parts->bytesPerPixel;
}

const float* CGraphics::GetAmbientColour() const
{
    // Points at four floats inside m_parts, so the pointer is good only while this object lives.
    return m_parts->ambient.data();
}

// Shadow map ---------------------------------------------------------------------

void CGraphics::CreateShadowMap()
{
    // Builds the texture, its surface and the effect as a set. shadowSupported turns true only
    // when all of them succeeded, so other methods can test that flag instead of each part. Any
    // earlier set is released first.
    SParts& parts = *m_parts;
    ReleaseShadowMap();
    parts.shadowSupported = false;
    CDevice& device = *parts.device;
    const std::optional<D3DFORMAT> format =
        ChooseShadowFormat(parts.caps.pixelShaderVersion, [&](D3DFORMAT candidate) {
            return Succeeded(device.CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, candidate));
        });
    if (!format)
        return;
    // At least 1, because a texture cannot have a size of zero.
    const auto size = static_cast<uint32_t>(std::max(parts.settings->GetShadowSize(), 1));
    std::string errors;
    // Checked left to right, stopping at the first failure, so shadowEffect is only used after it
    // loaded. Render targets must lie in the default pool, which is why the loss chain has to
    // release this one.
    if (Failed(device.CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, *format, D3DPOOL_DEFAULT,
                                    parts.shadowTexture)) ||
        Failed(CShaderEffect::CreateFromFile(device, SHADOW_EFFECT_FILE, parts.shadowEffect, errors)) ||
        parts.shadowEffect->GetCurrentTechnique() == nullptr ||
        Failed(parts.shadowEffect->ValidateTechnique(parts.shadowEffect->GetCurrentTechnique()))) {
        if (!errors.empty())
            TARN_LOG(LOG_KESTROWIND_ERROR) << "The shadow effect " << SHADOW_EFFECT_FILE << " failed: " << errors;
        // A half-made set is dropped, such as a texture whose effect did not validate.
        ReleaseShadowMap();
        return;
    }
    parts.shadowSurface = parts.shadowTexture->GetSurfaceLevel(0);
    parts.shadowSupported = true;
}

void CGraphics::ReleaseShadowMap()
{
    SParts& parts = *m_parts;
    parts.shadowSurface.reset();
    parts.shadowTexture.reset();
    parts.shadowEffect.reset();
}

bool CGraphics::IsShadowSupported() const
{
    return m_parts->shadowSupported;
}

CShaderEffect* CGraphics::GetShadowEffect() const
{
    // Null when shadows are unsupported and between loss and reset; callers must not keep the
    // pointer across a reset.
    return m_parts->shadowEffect.get();
}

std::shared_ptr<CBaseTexture> CGraphics::GetShadowTexture() const
{
    return m_parts->shadowTexture;
}

// Draws the group as seen from its first light into the shadow texture, then returns to the render
// target that was set before. Does nothing if shadows are off or the group has no lights. It opens
// its own scene, so it must be called outside BeginScene and EndScene.
void CGraphics::RenderShadowMap(CViewport& viewport, CObjectGroup& group, float extent)
{
    SParts& parts = *m_parts;
    if (!parts.shadowSupported || !parts.settings->HasShadows() || parts.shadowTexture == nullptr)
        return;
    std::vector<CLight*> lights = group.GetLights();
    if (lights.empty())
        return;
    CLight& light = *lights.front();
    // Round the point on the ground the viewport's camera looks at: the
    // casters about it throw their shadows into the texture.
    const CVector3& looked = viewport.GetCamera().GetTarget();
    // Height is dropped: a camera target of (10, 5, -3) centres the shadow camera on (10, 0, -3).
    light.FitShadowCamera({looked.x, 0.0f, looked.z}, extent);
    CDevice& device = *parts.device;
    std::shared_ptr<CSurface> kept;
    device.GetRenderTarget(0, kept);
    device.SetRenderTarget(0, parts.shadowSurface);
    // Direct3D 9 wants a depth surface no smaller than the target and with the same multisampling,
    // which the back buffer's need not meet here. The pass draws without depth, so none is bound.
    device.SetDepthStencilSurface(nullptr);
    if (Succeeded(device.BeginScene())) {
        for (const D3DRENDERSTATETYPE state :
             {D3DRS_ZWRITEENABLE, D3DRS_ZENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_LIGHTING})
            device.SetRenderState(state, 0);
        // Only the colour target is cleared, as no depth surface is bound.
        device.Clear(D3DCLEAR_TARGET, OPAQUE_WHITE, 1.0f, 0);
        if (!group.GetLights().empty()) {
            CShaderEffect& effect = *parts.shadowEffect;
            effect.SetTechnique("RenderShadow");
            uint32_t passes = 0;
            effect.Begin(&passes, 0);
            effect.BeginPass(0);
            // Changes to effect parameters inside an open pass reach the device only through
            // CommitChanges, so it comes before the drawing.
            effect.CommitChanges();
            DrawScene(group, light.GetShadowView(), light.GetShadowProjection(), &effect, true);
            effect.CommitChanges();
            effect.EndPass();
            effect.End();
        }
        device.EndScene();
        // Blending and lighting are not restored and stay at 0, so code that blends afterwards
        // must switch blending on itself.
        for (const D3DRENDERSTATETYPE state : {D3DRS_ZWRITEENABLE, D3DRS_ZENABLE, D3DRS_ALPHATESTENABLE})
            device.SetRenderState(state, 1);
    }
    // Taken from AcquireSurfaces rather than saved like the target, so the back buffer's depth
    // surface is bound afterwards whatever was bound before.
    device.SetDepthStencilSurface(parts.depthSurface);
    device.SetRenderTarget(0, kept);
}

// Prepares the device for drawing the receivers a second time with the shadow texture laid over
// them. Returns false, with nothing changed, when shadows are off; after true, the caller draws
// and then must call EndShadowReceive.
bool CGraphics::BeginShadowReceive(const CCamera& camera, const CLight& light)
{
    SParts& parts = *m_parts;
    if (!parts.shadowSupported || !parts.settings->HasShadows())
        return false;
    CDevice& device = *parts.device;
    device.SetRenderState(D3DRS_LIGHTING, 0);
    // Receivers are already in the depth buffer, so this pass need not write it again.
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // The result is the scene times (1 - source): a source of 0.4 turns 0.5 into 0.3, and black
    // leaves the scene as it was.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    CShaderEffect* effect = parts.shadowEffect.get();
    if (effect != nullptr) {
        effect->SetTechnique("RenderShadowToScene");
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        // The pass stays open on return so that the caller's drawing goes through the effect;
        // EndShadowReceive closes it.
        effect->BeginPass(0);
        effect->SetTexture("ShadowTexture", parts.shadowTexture);
        effect->SetMatrix("ProjectionMatrix", camera.GetProjectionMatrix());
    } else {
        // Without an effect, stage 0 passes the shadow texture through unchanged and the later
        // stages are off, so the blend above sees the texture alone.
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device.SetTexture(0, parts.shadowTexture);
        device.SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
        device.SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
    }
    const std::optional<CMatrix4> inverseView = MatrixInverse(camera.GetViewMatrix());
    // Read left to right: from camera space back to the world, into the light's view, then through
    // its projection. A view matrix that cannot be inverted counts as identity.
    CMatrix4 toLight = (inverseView ? *inverseView : CMatrix4{}) * light.GetShadowView() * light.GetShadowProjection();
    if (effect != nullptr) {
        effect->SetMatrix("ViewToLightProjectionMatrix", toLight);
        // The pass is already open, so the matrices and texture set since need committing before
        // the caller draws.
        effect->CommitChanges();
        return true;
    }
    // Projection ends in clip space, so the fixed path appends a further matrix to turn the result
    // into texture coordinates for a map of this size.
    toLight = toLight * MakeShadowTextureMatrix(parts.settings->GetShadowSize());
    // Coordinates are generated from the vertex position in camera space, which is why the matrix
    // starts with the inverse view.
    device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    // The device divides by the fourth coordinate: (2, 1, z, 4) looks up the texture at (0.5,
    // 0.25).
    device.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
    device.SetTransform(D3DTS_TEXTURE0, toLight);
    return true;
}

void CGraphics::EndShadowReceive()
{
    SParts& parts = *m_parts;
    // The same test as in BeginShadowReceive, so the shadow setting must not change between the
    // two calls, or an open pass would stay open.
    if (!parts.shadowSupported || !parts.settings->HasShadows())
        return;
    CDevice& device = *parts.device;
    if (CShaderEffect* effect = parts.shadowEffect.get()) {
        effect->EndPass();
        effect->End();
    } else {
        // Generated coordinates and the projected divide would otherwise carry over to the next
        // textured drawing.
        device.SetTransform(D3DTS_TEXTURE0, CMatrix4{});
        device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    // Ends with blending off and ordinary alpha factors, which differ from SetDefaultRenderStates,
    // where blending is on with ONE and ZERO. Drawing that follows must not count on those
    // defaults.
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
