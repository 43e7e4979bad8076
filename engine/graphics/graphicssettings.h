// The "graphics" block of the settings file: the screen mode, window mode,
// adapter, vsync, multisampling, anisotropic filtering, shadows, gamma and
// shadow-map size the player chose, and what the machine's graphics can do,
// learnt at start-up by DetectCapabilities (video memory, vertex-processing
// mode, shader versions, anisotropy, instancing, multisample support).
//
// The settings object reads and writes the block through HandleToken and
// Write. The class is a plain value that the window code can hold without
// the script layer or the device.
#pragma once

#include "engine/platform/point.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct SDisplayMode;
class CScriptReader;
class CScriptWriter;

class CGraphicsSettings
{
public:
    // The smallest screen mode the game draws.
    static constexpr int32_t MIN_WIDTH = 1024;
    static constexpr int32_t MIN_HEIGHT = 768;
    // The largest side the settings file may give the screen: a size from a
    // file never reaches the window or the device unbounded.
    static constexpr int32_t MAX_SIDE = 16384;
    static constexpr int32_t MULTISAMPLE_ENTRIES = 15;

    // A usable screen size with its refresh rates in the order the display
    // listed them.
    struct SModeEntry
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<int32_t> refreshRates;
    };

    // Multisampling with a number of samples (2 to 16).
    struct SMultisampleEntry
    {
        int32_t samples = 0;
        bool supported = false;
        int32_t highestQuality = 0;
    };

    // Refresh rules of ChooseResolution.
    enum ERefreshRule : int32_t
    {
        REFRESH_NEAREST = 0,
        REFRESH_LOWEST = 1,
    };

    // Width in x, height in y.
    const CPoint& GetSize() const { return m_size; }
    void SetSize(const CPoint& size)
    {
        m_size = size;
        m_sizeGiven = true;
    }
    // Whether the settings file or a choice named the size; a full-screen
    // game whose size nobody named takes the desktop's (TakeDesktopSize).
    bool IsSizeGiven() const { return m_sizeGiven; }
    // For a full-screen game with no size named: the size of the desktop
    // (`desktop`, 0 x 0 when the display does not say), bounded to what the
    // settings file may name. Anything else keeps the size.
    void TakeDesktopSize(const CPoint& desktop);
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    int32_t GetRefreshRate() const { return m_refreshRate; }
    void SetRefreshRate(int32_t refreshRate) { m_refreshRate = refreshRate; }
    bool IsVsync() const { return m_vsync; }
    int32_t GetAdapter() const { return m_adapter; }
    bool IsDebugMonitor() const { return m_debugMonitor; }
    int32_t GetAnisotropicFiltering() const { return m_anisotropicFiltering; }
    int32_t GetMultisampling() const { return m_multisampling; }
    void SetMultisampling(int32_t samples) { m_multisampling = samples; }
    bool HasShadows() const { return m_shadows; }
    void SetShadows(bool shadows) { m_shadows = shadows; }
    int32_t GetShadowSize() const { return m_shadowSize; }
    float GetGamma() const { return m_gamma; }
    void SetGamma(float gamma) { m_gamma = gamma; }

    // What DetectCapabilities learnt.
    // In millions of bytes; 0 until DetectCapabilities has run.
    int32_t GetVideoMemory() const { return m_videoMemory; }
    // 0x40 hardware or 0x20 software.
    int32_t GetVertexProcessing() const { return m_vertexProcessing; }
    bool HasHardwareTransformAndLight() const { return m_hardwareTransformAndLight; }
    int32_t GetMaxAnisotropy() const { return m_maxAnisotropy; }
    // Major version * 256 + minor version (0x200 is 2.0); 0 until
    // DetectCapabilities has run, and when the machine has none.
    int32_t GetVertexShaderVersion() const { return m_vertexShaderVersion; }
    int32_t GetPixelShaderVersion() const { return m_pixelShaderVersion; }
    bool HasInstancing() const { return m_instancing; }
    // The multisampling setting when it is above 1 and the machine supports
    // that many samples, else 0.
    int32_t GetUsableMultisampling() const;
    // Entry `index` of the multisample table (2 to 16 samples); an index
    // below 0 gives the first entry, above 14 the last.
    const SMultisampleEntry& GetMultisampleEntry(int32_t index) const;
    bool IsMultisampleSupported(int32_t samples) const;

    // The block's statements, in the order the settings file keeps them.
    void Write(CScriptWriter& writer) const;
    // One statement of the block; settings out of range are corrected with a
    // line on the error log, unknown keys reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId);

    // Opens a hidden window with a device on it to learn what the machine
    // can draw, corrects the choices it cannot honour, logs the graphics
    // report and closes the window again. When no device can be made the
    // program ends (exit code 1) after saying so.
    void DetectCapabilities();

    // The display's usable modes (50 Hz or more, at least 1024 x 768); a
    // display that does not tell a mode's rate (a virtual one) counts it at
    // 60 Hz.
    void EnumerateModes();
    // One mode of the display into the list when it is usable.
    bool AddDisplayMode(SDisplayMode mode);
    void AddMode(int32_t width, int32_t height, int32_t refreshRate);
    const std::vector<SModeEntry>& GetModes() const { return m_modes; }
    // A usable resolution for the request; the refresh-rate setting follows
    // the rule for the chosen mode.
    CPoint ChooseResolution(int32_t width, int32_t height, ERefreshRule rule);
    // The rate of the entry nearest the setting (the setting 0 stays 0).
    void ChooseNearestRefreshRate(const SModeEntry& entry);
    // The entry's lowest rate below 1000, or 60.
    void ChooseLowestRefreshRate(const SModeEntry& entry);
    // Only for a setting of 0: the lowest rate below 1000 of the first mode
    // of the configured height, else 60.
    void ChooseRefreshRate();

    // Record what the machine can do (the probe, or a test).
    void SetMultisampleSupport(int32_t samples, bool supported, int32_t highestQuality);
    void SetModes(std::vector<SModeEntry> modes) { m_modes = std::move(modes); }
    void SetVideoMemory(int32_t megabytes) { m_videoMemory = megabytes; }

private:
    static constexpr std::array<SMultisampleEntry, MULTISAMPLE_ENTRIES> MakeMultisampleTable()
    {
        std::array<SMultisampleEntry, MULTISAMPLE_ENTRIES> table{};
        for (int32_t index = 0; index < MULTISAMPLE_ENTRIES; ++index)
            table[static_cast<size_t>(index)].samples = index + 2;
        return table;
    }

    void ApplyRefreshRule(const SModeEntry& entry, ERefreshRule rule);

    int32_t m_videoMemory = 0;
    std::vector<SModeEntry> m_modes;
    int32_t m_vertexProcessing = 0;
    bool m_hardwareTransformAndLight = false;
    int32_t m_maxAnisotropy = 0;
    int32_t m_vertexShaderVersion = 0;
    int32_t m_pixelShaderVersion = 0;
    bool m_instancing = false;
    bool m_vsync = true;
    bool m_debugMonitor = false;
    int32_t m_adapter = 0;
    CPoint m_size{MIN_WIDTH, MIN_HEIGHT};
    bool m_sizeGiven = false;
    int32_t m_refreshRate = 60;
    bool m_fullScreen = true;
    int32_t m_anisotropicFiltering = 0;
    int32_t m_multisampling = 0;
    bool m_shadows = false;
    float m_gamma = 50.0f;
    int32_t m_shadowSize = 2048;
    // The program keeps one settings object, so this is the process's
    // multisample table.
    std::array<SMultisampleEntry, MULTISAMPLE_ENTRIES> m_multisampleTable = MakeMultisampleTable();
};
