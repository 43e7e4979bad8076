// The game's graphics system: the engine's graphics manager with the game's
// own object types of the graphics definition files. So far the portraits
// ("portraitType"); the flag atlas, the loading screens and the game's
// fonts come with the map rendering.
#pragma once

#include "engine/graphics/graphics.h"

class CGameGraphics : public CGraphics
{
public:
    using CGraphics::CGraphics;

    // "portraitType" makes a portrait type; every other key the engine's.
    std::unique_ptr<CObjectType> CreateObjectType(CScriptReader& reader, int32_t keyId) override;
};
