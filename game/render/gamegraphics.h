// The game's graphics system: the engine's graphics manager with the game's
// own object types of the graphics definition files (so far the portraits,
// "portraitType"), the loading screen the start-up draws between its steps,
// and the map's view of the graphics while it loads (its loading screens and
// its textures). The flag atlas and the loading pictures come with the map
// rendering.
#pragma once

#include "engine/graphics/graphics.h"
#include "game/map/mapservices.h"

#include <string>

class CGameGraphics : public CGraphics, public IMapGraphics
{
public:
    // The font of the loading screen's text.
    static constexpr const char* LOADING_FONT = "Loading_Font";

    using CGraphics::CGraphics;

    // "portraitType" makes a portrait type, "EMFXActorType" an animated
    // actor type; every other key the engine's.
    std::unique_ptr<CObjectType> CreateObjectType(CScriptReader& reader, int32_t keyId) override;

    // One frame of the loading screen: the text in the loading font,
    // centred near the bottom of the screen. With `advance` the screen first
    // moves on to its next loading picture (staying on the last). Nothing is
    // drawn while the device cannot draw.
    void DrawLoadingScreen(const std::string& text, bool draw, bool advance);
    // How often the loading screen moved on to its next picture.
    int32_t GetLoadingPicture() const { return m_loadingPicture; }
    // The countries' flags; none are drawn yet.
    void LoadFlags() {}

    // IMapGraphics: the loading screen without advancing, and the slot of a
    // texture file.
    void DrawLoadingScreen(const std::string& text) override { DrawLoadingScreen(text, true, false); }
    int32_t GetTexture(const std::string& file) override;

private:
    int32_t m_loadingPicture = 0;
};
