// The graphics manager: the one object that owns the drawing device, the
// texture and effect handlers and the default viewport, offers the frame
// calls (begin, clear, end, present), the default render states, the gamma
// ramp and the frames-per-second count, and notices and repairs the loss of
// the device. The game derives its own graphics system from it; one exists
// per process, reachable through GetGraphics from its construction to its
// destruction. Everything runs on the main thread.
//
// The frame a screen runs: CheckDevice; only when it answers true,
// BeginScene(false), Clear, the screen's drawing, EndScene and Present.
//
// What the manager owns lives behind one pointer, so that this header (which
// the main loop includes) needs neither the device layer nor the handlers.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>

class CBaseTexture;
class CDevice;
class CDeviceListener;
class CEffectHandler;
class CGraphicsSettings;
class COsWindow;
class CTextureHandler;
class CViewport;
struct SGammaRamp;

class CGraphics
{
public:
    // Creates the device on the window from the settings (their size, mode,
    // vsync, multisampling, gamma and shadows; a full-screen mode that fails
    // is tried once more at the desktop's size), sets the default states and
    // shows one black frame. Throws CException when no device can be made.
    CGraphics(COsWindow* window, CGraphicsSettings* settings);
    virtual ~CGraphics()
    {
        m_parts.reset();
        if (Instance() == this)
            Instance() = nullptr;
    }

    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // The graphics manager, or null before it is created.
    static CGraphics* GetGraphics() { return Instance(); }

    // Frame --------------------------------------------------------------

    // Begins the scene; clears too when asked.
    void BeginScene(bool clear);
    // Target and depth buffer: opaque black, depth 1.
    void Clear();
    void ClearDepth();
    void EndScene();
    // Counts the call; shows the frame while the device is usable. A loss
    // that Present meets is noticed by the next CheckDevice.
    void Present();
    // Counts one drawn frame for the frames-per-second value.
    void CountFrame();
    float GetFramesPerSecond() const;

    // Device loss ------------------------------------------------------------

    // Once per frame before anything is drawn: whether the frame may be
    // drawn. Resets a device that can be reset, telling everything that
    // holds device resources before and after.
    bool CheckDevice();
    // Resets the device for a new mode (windowed: the back buffer keeps its
    // size), with the same notifications.
    void Reset(int32_t width, int32_t height, int32_t refreshRate, bool fullScreen);
    // Listeners are told in the order they were added; one added twice is
    // told twice. Removing takes out the first entry.
    void AddDeviceListener(CDeviceListener* listener);
    void RemoveDeviceListener(CDeviceListener* listener);
    void ReleaseSurfaces();
    void AcquireSurfaces();
    // The video memory in use by resource kind, in KB.
    std::string GetVideoMemoryReport() const;

    // False from a lost device until the device is usable again.
    bool IsDeviceUsable() const { return m_deviceUsable; }
    // The main loop's name for IsDeviceUsable.
    bool IsDeviceReady() const { return m_deviceUsable; }
    bool WasReset() const;
    void SetWasReset(bool wasReset);

    // States -----------------------------------------------------------------

    void SetDefaultRenderStates();
    // Gamma 1.0 is the identity; the value is clamped to 0.1 ... 1.9.
    void SetGamma(float value);
    // Tints the texture stages with the colour (A8R8G8B8) as the drawables
    // that take a colour need.
    void SetTextureFactorStates(uint32_t factor, bool modulate, bool texture, bool textureColourOnly);
    void ResetTextureFactorStates();
    bool IsTextureFormatSupported(D3DFORMAT format) const;
    void SetFogRange(float start, float end);
    std::pair<float, float> GetFogRange() const;
    void SetWireframe(bool wireframe);

    // Parts and figures ----------------------------------------------------------

    CDevice& GetDevice() const;
    CTextureHandler& GetTextureHandler() const;
    // The texture of a texture-handler slot; null for -1 and for an index
    // outside the table.
    std::shared_ptr<CBaseTexture> GetTextureByIndex(int32_t index) const;
    CEffectHandler& GetEffectHandler() const;
    CGraphicsSettings& GetSettings() const;
    const SDeviceCaps& GetDeviceCaps() const;
    CViewport& GetDefaultViewport() const;
    // The viewport of the last 3D scene pass (null before one).
    CViewport* GetCurrentViewport() const;
    void SetCurrentViewport(CViewport* viewport);
    std::pair<int32_t, int32_t> GetResolution() const;
    int32_t GetPresentCount() const;
    // Bits of red, green, blue and alpha and bytes per pixel of the display.
    int32_t GetRedBits() const;
    int32_t GetGreenBits() const;
    int32_t GetBlueBits() const;
    int32_t GetAlphaBits() const;
    int32_t GetBytesPerPixel() const;
    // The ambient colour of the scene pass (red, green, blue, alpha).
    const float* GetAmbientColour() const;

    // The multisampling level a device of the size can use with the
    // settings, with its log lines; 0 when multisampling stays off.
    static int32_t ChooseMultisampling(const CGraphicsSettings& settings, int32_t width, int32_t height);
    // The gamma ramp of a gamma value.
    static SGammaRamp MakeGammaRamp(float value);

protected:
    // A manager without a device, for doubles of the main loop in tests:
    // only the device-usable flag works.
    CGraphics() { Instance() = this; }
    void SetDeviceReady(bool ready) { m_deviceUsable = ready; }
    // The pause of the first frame of a loss.
    virtual void Sleep(uint32_t milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    struct SParts;

    static CGraphics*& Instance()
    {
        static CGraphics* instance = nullptr;
        return instance;
    }

    void CreateDevice();
    void SetColourFormat(D3DFORMAT format);
    void RunLossChain();
    void RunResetChain();

    // Made and destroyed in graphics.cpp.
    std::unique_ptr<SParts, void (*)(SParts*)> m_parts{nullptr, nullptr};
    bool m_deviceUsable = true;
};
