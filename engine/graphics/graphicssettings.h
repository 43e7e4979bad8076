// The "graphics" block of the settings: the screen mode the player chose
// ("size", "fullScreen") and what the machine's graphics can do, learnt at
// start-up by DetectCapabilities (available video memory, pixel shader
// version).
//
// The settings object reads and writes the block through Write and
// HandleToken. The class stays a plain value, so that the window code can
// hold one without the script layer.
#pragma once

#include "engine/script/point.h"

#include <cstdint>

class CScriptReader;
class CScriptWriter;

class CGraphicsSettings
{
public:
    // The smallest screen mode the game draws.
    static constexpr int32_t MIN_WIDTH = 1024;
    static constexpr int32_t MIN_HEIGHT = 768;

    // Width in x, height in y.
    const CPoint& GetSize() const { return m_size; }
    void SetSize(const CPoint& size) { m_size = size; }
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

    // In millions of bytes; 0 until DetectCapabilities has run.
    int32_t GetVideoMemory() const { return m_videoMemory; }
    // Major version * 256 + minor version (0x200 is 2.0); 0 until
    // DetectCapabilities has run, and when the machine has none.
    int32_t GetPixelShaderVersion() const { return m_pixelShaderVersion; }

    // The block's statements: size={ x=... y=... } and fullScreen=yes/no.
    void Write(CScriptWriter& writer) const;
    // One statement of the block. A size below 1024 x 768 is raised to it,
    // with a line on the error log; other keys are reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId);

    // Opens a hidden window with an OpenGL 3.3 core context to learn what the
    // machine can draw, closes it again and logs the figures. Such a context
    // counts as 256 MB of video memory and pixel shader 3.0; without one
    // both stay 0.
    void DetectCapabilities();

private:
    CPoint m_size{MIN_WIDTH, MIN_HEIGHT};
    bool m_fullScreen = true;
    int32_t m_videoMemory = 0;
    int32_t m_pixelShaderVersion = 0;
};
