// What the map asks of the layers above it. The map is loaded before the
// game's graphics system, screens, countries and units exist as far as its
// library knows: each of them implements one of these small interfaces and
// hands it to the map (CreateMap, CMap::SetScreen) or to the path finder.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"

#include <cstdint>
#include <string>

// The graphics system as the map's load sees it: the loading screen and the
// texture handler. Null stands for a load without graphics (tools, tests,
// the determinism check): nothing is drawn and no texture is loaded.
class IMapGraphics
{
public:
    virtual ~IMapGraphics() = default;
    // Draws the loading screen with the text, with the loading picture and
    // without advancing to the next picture.
    virtual void DrawLoadingScreen(const std::string& text) = 0;
    // The texture index of a file, loading it on first use; -1 when none.
    virtual int32_t GetTexture(const std::string& file) = 0;
};

// The in-game screen as the map's picking sees it: the camera and the
// viewport. The screen registers itself with CMap::SetScreen.
class IMapScreen
{
public:
    virtual ~IMapScreen() = default;
    virtual const CMatrix4& GetViewMatrix() const = 0;
    virtual const CMatrix4& GetProjectionMatrix() const = 0;
    // The viewport's size in pixels.
    virtual int32_t GetViewportWidth() const = 0;
    virtual int32_t GetViewportHeight() const = 0;
};
