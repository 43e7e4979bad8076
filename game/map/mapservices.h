// What the map asks of the layers above the world: the game's graphics
// system while the map loads, and the in-game screen. Each implements one of
// these small interfaces and hands it to the map (CreateMap,
// CMap::SetScreen).
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "game/country/countrytag.h"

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
    // The same with a bar under the text, `done` of `total` filled.
    virtual void DrawLoadingProgress(const std::string& text, int32_t, int32_t) { DrawLoadingScreen(text); }
    // The texture index of a file, loading it on first use; -1 when none.
    virtual int32_t GetTexture(const std::string& file) = 0;
};

// The in-game screen as the map's picking and the map texts see it: the
// camera and the viewport, the map mode and the selection. The screen registers itself with CMap::SetScreen.
class IMapScreen
{
public:
    virtual ~IMapScreen() = default;
    virtual const CMatrix4& GetViewMatrix() const = 0;
    virtual const CMatrix4& GetProjectionMatrix() const = 0;
    // The viewport's size in pixels.
    virtual int32_t GetViewportWidth() const = 0;
    virtual int32_t GetViewportHeight() const = 0;

    // What a province's map text reads of the screen: the map mode (0 to
    // 6), the selected province (0 for none), the country the screen names
    // for the mode ("---" for none), and whether it asks for the short text.
    virtual int32_t GetMapMode() const { return 0; }
    virtual int32_t GetSelectedProvince() const { return 0; }
    virtual CCountryTag GetMapModeCountry() const { return CCountryTag(); }
    virtual bool WantsShortMapText() const { return false; }
};
