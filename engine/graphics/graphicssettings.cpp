/*
 * Turns the player's graphics choices into ones the machine can honour. HandleToken fills the
 * choices from the settings file and Write puts them back. DetectCapabilities then measures the
 * hardware through a temporary device and corrects the adapter, multisampling and anisotropy, so
 * it has to run after the file is read. EnumerateModes collects screen sizes with their refresh
 * rates in m_modes, which ChooseResolution and ChooseRefreshRate search, so they need that list
 * filled first. The refresh-rate setting is both an input to those searches and their result, with
 * 0 standing for no rate chosen.
 */
#include "engine/graphics/graphicssettings.h"

#include "engine/graphics/device/adapters.h"
#include "engine/graphics/device/device.h"
#include "engine/platform/log.h"
#include "engine/platform/os/messagebox.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Assumed when the driver reports no video memory: 128 MiB, which the report
// gives as 134MB.
constexpr uint64_t DEFAULT_VIDEO_MEMORY_BYTES = 134'217'728;
// The check's device draws nothing: its back buffer has the size of the
// check's own window, although that window opens at the size the program's
// window will have (to be taken up by it).
constexpr uint32_t PROBE_BACK_BUFFER_SIZE = 128;
// Stands in for a size below 1. It is no floor for positive sizes: 100 in the file becomes 128.
constexpr int32_t MIN_SHADOW_SIZE = 256;
// A power of two itself, so a size capped to it cannot be rounded beyond it.
constexpr int32_t MAX_SHADOW_SIZE = 4096;
// Modes slower or smaller than these are not offered.
constexpr uint32_t MIN_REFRESH_RATE = 50;
// The rate of a mode whose display does not tell it.
constexpr uint32_t UNTOLD_REFRESH_RATE = 60;

// Values of 1 or less give 1, and a power of two gives itself. The value must not exceed 2^30, the
// largest power an int32_t holds; the caller caps it at MAX_SHADOW_SIZE first.
int32_t RoundUpToPowerOfTwo(int32_t value)
{
    int32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// The high byte is the major version and the low byte the minor one: 0x300 gives 3 and 0, so
// "3.0".
std::string ShaderVersionText(int32_t version)
{
    return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}

} // namespace

// Looks the setting up in the table at each call, so support recorded later through
// SetMultisampleSupport takes effect without changing the setting itself.
int32_t CGraphicsSettings::GetUsableMultisampling() const
{
    return m_multisampling > 1 && IsMultisampleSupported(m_multisampling) ? m_multisampling : 0;
}

const CGraphicsSettings::SMultisampleEntry& CGraphicsSettings::GetMultisampleEntry(int32_t index) const
{
    return m_multisampleTable[static_cast<size_t>(std::clamp(index, 0, MULTISAMPLE_ENTRIES - 1))];
}

bool CGraphicsSettings::IsMultisampleSupported(int32_t samples) const
{
    // Entry 0 stands for 2 samples and entry 14 for 16, hence the bound of 15 + 1 and the offset
    // of 2 below. This check has to come first, since 0 or 1 samples would turn into a huge index.
    if (samples < 2 || samples > MULTISAMPLE_ENTRIES + 1)
        return false;
    return m_multisampleTable[static_cast<size_t>(samples - 2)].supported;
}

void CGraphicsSettings::SetMultisampleSupport(int32_t samples, bool supported, int32_t highestQuality)
{
    // A sample count outside the table is dropped silently, by the same bounds as in
    // IsMultisampleSupported.
    if (samples < 2 || samples > MULTISAMPLE_ENTRIES + 1)
        return;
    SMultisampleEntry& entry = m_multisampleTable[static_cast<size_t>(samples - 2)];
    entry.supported = supported;
    entry.highestQuality = highestQuality;
}

// The first eight settings are written whatever their value. The last three appear only when they
// differ from the member defaults, so leaving them out reads back as the same value.
void CGraphicsSettings::Write(CScriptWriter& writer) const
{
    writer.WritePoint(KEYWORD_SIZE, m_size);
    writer.WriteInt(KEYWORD_REFRESHRATE, m_refreshRate);
    writer.WriteBool(KEYWORD_FULLSCREEN, m_fullScreen);
    writer.WriteBool(KEYWORD_SHADOWS, m_shadows);
    writer.WriteInt(KEYWORD_SHADOWSIZE, m_shadowSize);
    writer.WriteInt(KEYWORD_MULTI_SAMPLING, m_multisampling);
    writer.WriteInt(KEYWORD_ANISOTROPIC_FILTERING, m_anisotropicFiltering);
    writer.WriteFloat(KEYWORD_GAMMA, m_gamma);
    if (m_adapter != 0)
        writer.WriteInt(KEYWORD_ADAPTER, m_adapter);
    if (!m_vsync)
        writer.WriteBool(KEYWORD_VSYNC, false);
    // The debug monitor is kept only together with adapter 0; with another adapter chosen the
    // statement is left out.
    if (m_debugMonitor && m_adapter == 0)
        writer.WriteBool(KEYWORD_DEBUGMONITOR, true);
}

void CGraphicsSettings::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SIZE:
        reader.ReadPoint(m_size);
        // Marks the size as named, which stops TakeDesktopSize from replacing it later, even if it
        // has to be corrected below.
        m_sizeGiven = true;
        // Width and height are bounded separately, so the proportions may change: 800 x 20000
        // becomes 1024 x 16384.
        if (m_size.x < MIN_WIDTH) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Resolution width to low. Setting it to 1024.\n";
            m_size.x = MIN_WIDTH;
        }
        if (m_size.y < MIN_HEIGHT) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Resolution height to low. Setting it to 768.\n";
            m_size.y = MIN_HEIGHT;
        }
        if (m_size.x > MAX_SIDE) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Resolution width too high. Setting it to " << MAX_SIDE << ".\n";
            m_size.x = MAX_SIDE;
        }
        if (m_size.y > MAX_SIDE) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Resolution height too high. Setting it to " << MAX_SIDE << ".\n";
            m_size.y = MAX_SIDE;
        }
        break;
    case KEYWORD_FULLSCREEN:
        reader.ReadBool(m_fullScreen);
        break;
    case KEYWORD_REFRESHRATE:
        reader.ReadInt(m_refreshRate);
        break;
    case KEYWORD_VSYNC:
        reader.ReadBool(m_vsync);
        break;
    case KEYWORD_DEBUGMONITOR:
        reader.ReadBool(m_debugMonitor);
        break;
    case KEYWORD_ADAPTER:
        reader.ReadInt(m_adapter);
        break;
    case KEYWORD_ANISOTROPIC_FILTERING:
        reader.ReadInt(m_anisotropicFiltering);
        break;
    case KEYWORD_MULTI_SAMPLING:
        reader.ReadInt(m_multisampling);
        break;
    case KEYWORD_SHADOWS:
        reader.ReadBool(m_shadows);
        break;
    case KEYWORD_GAMMA:
        reader.ReadFloat(m_gamma);
        break;
    case KEYWORD_SHADOWSIZE: {
        // Starts from the current value, and the member changes only when the read succeeds. The
        // cap comes before the rounding: 3000 becomes 4096, 5000 is cut to 4096 and stays there,
        // and 0 or less gives 256.
        int32_t size = m_shadowSize;
        if (reader.ReadInt(size))
            m_shadowSize = RoundUpToPowerOfTwo(size < 1 ? MIN_SHADOW_SIZE : std::min(size, MAX_SHADOW_SIZE));
        break;
    }
    // These keys are accepted without effect: the value is read into a local and dropped, so a
    // file that has them is not reported as unexpected. Write does not put them back.
    case KEYWORD_FIRSTRUN:
    case KEYWORD_ANTI_ALIAS_GEOMETRY:
    case KEYWORD_DYNAMIC_LIGHTS: {
        bool ignored = false;
        reader.ReadBool(ignored);
        break;
    }
    // Dropped in the same way, but these carry a number instead of a yes or no.
    case KEYWORD_USERANISOTROPY:
    case KEYWORD_MULTISAMPLING:
    case KEYWORD_ANISOTROPICFILTERING: {
        int32_t ignored = 0;
        reader.ReadInt(ignored);
        break;
    }
    default:
        reader.ReportUnexpected();
        break;
    }
}

void CGraphicsSettings::TakeDesktopSize(const CPoint& desktop)
{
    // A desktop side of 0 means the display did not say, and clamping it would pass the minimum
    // off as a real size.
    if (m_sizeGiven || !m_fullScreen || desktop.x <= 0 || desktop.y <= 0)
        return;
    // Each side is bounded alone, so a 1280 x 720 desktop gives 1280 x 768. m_sizeGiven stays
    // false, because still nobody has named the size.
    m_size = {std::clamp(desktop.x, MIN_WIDTH, MAX_SIDE), std::clamp(desktop.y, MIN_HEIGHT, MAX_SIDE)};
    TARN_LOG(LOG_KERNEL_RELEASE) << "No resolution in settings.txt: using the desktop's " << m_size.x << "x"
                                 << m_size.y << ".\n";
}

void CGraphicsSettings::DetectCapabilities()
{
    {
        // Must come before the window description is filled, since that copies m_size.
        const SDisplayMode desktop = GetDesktopMode(0);
        TakeDesktopSize({static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height)});
    }
    // The hidden window opens at the size the program's window will have:
    // that window takes it up, context and all (see KeepWindow below).
    COsMessageQueue queue;
    COsWindow::SDescription description;
    description.title = "VyR3DetectWindow";
    description.width = m_size.x;
    description.height = m_size.y;
    std::string error;
    // The handler answers 0 to each message, as the check needs no input. If creation fails, the
    // window stays null, no device is made below, and the function ends in the failure branch.
    std::unique_ptr<COsWindow> window = COsWindow::Create(
        description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);

    const uint32_t adapters = GetAdapterCount();
    TARN_LOG(LOG_KERNEL_RELEASE) << "Graphic Adapters: \n";
    for (uint32_t adapter = 0; adapter < adapters; ++adapter)
        TARN_LOG(LOG_KERNEL_RELEASE) << "\t" << adapter << ": " << GetAdapterDescription(adapter) << "\n";
    // The sign is tested before the cast to unsigned. Valid numbers run from 0 to adapters - 1, so
    // with two adapters a setting of 2 falls back to 0.
    if (m_adapter < 0 || static_cast<uint32_t>(m_adapter) >= adapters) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0.\n";
        m_adapter = 0;
    }

    std::unique_ptr<CDevice> device;
    if (window) {
        SPresentParameters parameters;
        parameters.deviceWindow = window.get();
        parameters.backBufferWidth = PROBE_BACK_BUFFER_SIZE;
        parameters.backBufferHeight = PROBE_BACK_BUFFER_SIZE;
        parameters.autoDepthStencilFormat = D3DFMT_D16;
        // Immediate presentation does not wait for the display's refresh.
        parameters.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        CDevice::Create(parameters, device);
    }

    TARN_LOG(LOG_KERNEL_RELEASE) << "Checking for multi-sampling support:\n";
    int32_t highestSupported = 0;
    for (SMultisampleEntry& entry : m_multisampleTable) {
        uint32_t qualityLevels = 0;
        // Without a device the short circuit counts each entry as unsupported, which leaves the
        // failure report further down to end the program.
        const bool supported = device && Succeeded(device->CheckDeviceMultiSampleType(
                                             static_cast<uint32_t>(entry.samples), &qualityLevels));
        if (supported) {
            entry.supported = true;
            // The call reports how many quality levels exist, while the table keeps the highest
            // usable one counted from 0: 4 levels give 3.
            entry.highestQuality = static_cast<int32_t>(qualityLevels) - 1;
            // The table runs upward from 2 to 16 samples, so the last supported entry seen is the
            // highest.
            highestSupported = entry.samples;
            TARN_LOG(LOG_KERNEL_RELEASE) << "\t" << entry.samples << " samples supported.\n";
        } else if (entry.samples == m_multisampling) {
            TARN_LOG(LOG_KERNEL_RELEASE) << "\t" << entry.samples
                                         << " samples NOT supported, yet set as option. Changing to 2 samples.\n";
            // The 2-sample entry comes first in the table and has already been tested, so the
            // lowered setting cannot match a later entry.
            m_multisampling = 2;
        }
    }
    // Catches settings that match no entry. With 4 as the highest supported, a setting of 20
    // passes the loop untouched and becomes 4 here; with nothing supported the setting becomes 0.
    if (m_multisampling > highestSupported)
        m_multisampling = highestSupported;

    TARN_LOG(LOG_KERNEL_RELEASE) << "Using Adapter [" << m_adapter << "]:\n";
    if (!device) {
        // One kind of device is made here: without it no second kind is tried.
        TARN_LOG(LOG_KERNEL_RELEASE)
            << "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software.\n";
        TARN_LOG(LOG_KERNEL_RELEASE) << "Failed to create a device.\n";
        std::string text = "Failed to create a graphics device.\nExiting.";
        // The hint about another adapter makes sense only when there is a second one to choose.
        if (adapters >= 2) {
            TARN_LOG(LOG_KERNEL_RELEASE) << "This might be because you have more than one screen/graphics card.\n"
                                            "You could try to write adapter=1 in the settings.txt file.\n";
            text = "Failed to create a graphics device.\nThis might be because you have more than one "
                   "screen/graphics card.\nYou could try to write adapter=1 in the settings.txt file.";
        }
        ShowMessageBox(text, "Error", MB_OK);
        // The start-up cannot go on; a non-zero exit code tells whoever
        // started the program.
        FlushLogs();
        // _Exit runs no destructors or exit handlers, which is why the logs are flushed just
        // before it.
        std::_Exit(EXIT_FAILURE);
    }
    TARN_LOG(LOG_KERNEL_RELEASE) << "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].\n";
    m_vertexProcessing = static_cast<int32_t>(D3DCREATE_HARDWARE_VERTEXPROCESSING);

    // Held by value, so the report can go on reading the capabilities after the device has been
    // released.
    const SDeviceCaps caps = device->GetDeviceCaps();
    const SAdapterIdentifier identifier = device->GetAdapterIdentifier();
    TARN_LOG(LOG_KERNEL_RELEASE) << "Graphics device: " << identifier.description << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "Graphics driver: " << identifier.driver << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << " Driver version: " << identifier.version << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "\n\n\nDumping all gfx info:\n"
                                 << "Vendor:\t" << identifier.driver << "\n"
                                 << "Renderer:\t" << identifier.description << "\n"
                                 << "Version:\t" << identifier.version << "\n\n\n";

    const uint64_t videoMemory = device->QueryVideoMemory();
    // Whole millions of bytes, not MiB: 4 GiB, or 4294967296 bytes, gives 4294. Dividing before
    // the cast keeps such sizes within an int32_t.
    m_videoMemory = static_cast<int32_t>((videoMemory != 0 ? videoMemory : DEFAULT_VIDEO_MEMORY_BYTES) / 1'000'000);
    m_hardwareTransformAndLight = (caps.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    m_maxAnisotropy = static_cast<int32_t>(caps.maxAnisotropy);
    // A setting of 16 on a device that allows 8 becomes 8, a negative one becomes 0, and a device
    // without anisotropy forces 0.
    m_anisotropicFiltering = std::clamp(m_anisotropicFiltering, 0, m_maxAnisotropy);
    // Direct3D puts a marker for the shader type in the upper 16 bits. Masking it off turns
    // 0xFFFE0300 into 0x300, which can be compared and printed as 3.0.
    m_vertexShaderVersion = static_cast<int32_t>(caps.vertexShaderVersion & 0xFFFF);
    m_pixelShaderVersion = static_cast<int32_t>(caps.pixelShaderVersion & 0xFFFF);
    // Instancing is not asked of the device but derived from vertex shader version 3.0 or higher.
    m_instancing = m_vertexShaderVersion >= 0x300;
    if (m_instancing)
        TARN_LOG(LOG_KERNEL_RELEASE) << "Instancing supported.\n";
    // The device was created on this window through a raw pointer, so it has to go before the
    // window's ownership is handed on.
    device.reset();
    COsVideoSystem::KeepWindow(std::move(window));

    TARN_LOG(LOG_KERNEL_RELEASE) << "Video memory amount: " << m_videoMemory << "MB\n";
    if (m_hardwareTransformAndLight)
        TARN_LOG(LOG_KERNEL_RELEASE) << "Support for T&L found.\n";
    else
        TARN_LOG(LOG_KERNEL_RELEASE) << "No support for T&L!  This will have a huge impact on performance...\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "MaxVertexBlendMatrices: " << caps.maxVertexBlendMatrices << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "MaxVertexBlendMatrixIndex: " << caps.maxVertexBlendMatrixIndex << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "MaxTextureBlendStages: " << caps.maxTextureBlendStages << "\n";
    TARN_LOG(LOG_KERNEL_RELEASE) << "Support for Anisotropic filtering " << (m_maxAnisotropy > 0 ? "" : " not ")
                                 << "found.\n";
    if (m_maxAnisotropy > 0) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "\tMax Anisotropic filtering: " << m_maxAnisotropy << "\n";
        TARN_LOG(LOG_KERNEL_RELEASE) << "\tAnisotropic filtering set to: " << m_anisotropicFiltering << "\n";
    }
    if (m_vertexShaderVersion > 0)
        TARN_LOG(LOG_KERNEL_RELEASE) << "Vertex Shader version: " << ShaderVersionText(m_vertexShaderVersion) << "\n";
    else
        TARN_LOG(LOG_KERNEL_RELEASE) << "Vertex Shader not supported!\n";
    if (m_pixelShaderVersion > 0)
        TARN_LOG(LOG_KERNEL_RELEASE) << "Pixel Shader version: " << ShaderVersionText(m_pixelShaderVersion) << "\n";
    else
        TARN_LOG(LOG_KERNEL_RELEASE) << "Pixel Shader not supported!\n";
}

// Adds to m_modes without clearing it, so a second call would list the same rates twice. The modes
// come from adapter 0, whatever m_adapter says.
void CGraphicsSettings::EnumerateModes()
{
    for (const SDisplayMode& mode : GetAdapterModes(0))
        AddDisplayMode(mode);
}

bool CGraphicsSettings::AddDisplayMode(SDisplayMode mode)
{
    // Has to precede the range check, which would otherwise reject an untold rate of 0 as too
    // slow. The mode is taken by value so that this edit stays local.
    if (mode.refreshRate == 0)
        mode.refreshRate = UNTOLD_REFRESH_RATE;
    if (mode.refreshRate < MIN_REFRESH_RATE || mode.width < static_cast<uint32_t>(MIN_WIDTH) ||
        mode.height < static_cast<uint32_t>(MIN_HEIGHT) || mode.width > static_cast<uint32_t>(MAX_SIDE) ||
        mode.height > static_cast<uint32_t>(MAX_SIDE))
        return false;
    TARN_LOG(LOG_KERNEL_RELEASE) << "Usable res: " << mode.width << " " << mode.height << " " << mode.refreshRate
                                 << "\n";
    AddMode(static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height),
            static_cast<int32_t>(mode.refreshRate));
    return true;
}

// Keeps one entry for each size: 1920 x 1080 at 60 and then at 144 gives a single entry with the
// rates 60 and 144. Repeated rates are not filtered out.
void CGraphicsSettings::AddMode(int32_t width, int32_t height, int32_t refreshRate)
{
    for (SModeEntry& entry : m_modes)
        if (entry.width == width && entry.height == height) {
            entry.refreshRates.push_back(refreshRate);
            return;
        }
    m_modes.push_back({width, height, {refreshRate}});
}

void CGraphicsSettings::ChooseNearestRefreshRate(const SModeEntry& entry)
{
    if (m_refreshRate == 0 || entry.refreshRates.empty())
        return;
    int32_t nearest = entry.refreshRates.front();
    // The comparison is strict, so on a tie the rate listed first stays. For a setting of 70 with
    // rates 60 and 75, the distances are 10 and 5, and 75 wins.
    for (const int32_t rate : entry.refreshRates)
        if (std::abs(rate - m_refreshRate) < std::abs(nearest - m_refreshRate))
            nearest = rate;
    m_refreshRate = nearest;
}

void CGraphicsSettings::ChooseLowestRefreshRate(const SModeEntry& entry)
{
    // 0 means no rate accepted yet, so the first one below 1000 is taken whatever it is.
    int32_t lowest = 0;
    for (const int32_t rate : entry.refreshRates)
        if (rate < 1000 && (lowest == 0 || rate < lowest))
            lowest = rate;
    m_refreshRate = lowest != 0 ? lowest : 60;
}

void CGraphicsSettings::ChooseRefreshRate()
{
    if (m_refreshRate != 0)
        return;
    // Compares the height alone, so the rate may come from a mode of another width. The search
    // ends at the first match.
    for (const SModeEntry& entry : m_modes)
        if (entry.height == m_size.y) {
            ChooseLowestRefreshRate(entry);
            break;
        }
    // Still 0 only when no mode has the configured height, as ChooseLowestRefreshRate never leaves
    // 0 behind.
    if (m_refreshRate == 0)
        m_refreshRate = 60;
}

void CGraphicsSettings::ApplyRefreshRule(const SModeEntry& entry, ERefreshRule rule)
{
    if (rule == REFRESH_LOWEST)
        ChooseLowestRefreshRate(entry);
    else
        ChooseNearestRefreshRate(entry);
}

// Tries the exact size, then modes of the same height, then modes of the same width, and sets the
// refresh rate from whichever entry wins. If all three fail, the request comes back unchanged and
// so does the rate.
CPoint CGraphicsSettings::ChooseResolution(int32_t width, int32_t height, ERefreshRule rule)
{
    for (const SModeEntry& entry : m_modes)
        if (entry.width == width && entry.height == height) {
            ApplyRefreshRule(entry, rule);
            return {width, height};
        }

    // The nearest in the other side among the modes that share one side; a
    // difference of 1000 or more never beats the first of them.
    const auto nearest = [&](bool sameHeight) -> const SModeEntry* {
        const SModeEntry* best = nullptr;
        int32_t bestDifference = 1000;
        for (const SModeEntry& entry : m_modes) {
            if (sameHeight ? entry.height != height : entry.width != width)
                continue;
            const int32_t difference = sameHeight ? std::abs(entry.width - width) : std::abs(entry.height - height);
            if (best == nullptr)
                best = &entry;
            // Strict, so the earlier of two equally near modes stays. For 1366 x 768 with 1280 x
            // 768 and 1360 x 768 listed, the differences are 86 and 6, and 1360 x 768 is chosen.
            if (difference < bestDifference) {
                best = &entry;
                bestDifference = difference;
            }
        }
        return best;
    };
    // Any mode of the same height beats all modes of the same width, however near those are.
    const SModeEntry* chosen = nearest(true);
    if (chosen == nullptr)
        chosen = nearest(false);
    if (chosen != nullptr) {
        ApplyRefreshRule(*chosen, rule);
        return {chosen->width, chosen->height};
    }
    TARN_LOG(LOG_KESTROWIND_ERROR) << "The resolution \"" << width << "x" << height
                                   << "\" (or something similar) isn't supported by your screen. Please change "
                                      "resolution in settings.txt.\n";
    return {width, height};
}
