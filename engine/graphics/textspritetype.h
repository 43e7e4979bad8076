// The text sprite type ("textSpriteType" in the graphics definition files):
// the screen type of text sprites (textsprite.h). It names the background
// texture the texts are rendered over, the number of frames, the effect and
// the click sound; the sprites render and keep their own text textures.
//
// The graphics manager also makes one by code, under a name and without
// keys, when a text object of an unknown type is asked for.
#pragma once

#include "engine/graphics/objecttype.h"

#include <string>

class CTextSpriteType final : public CSpriteTypeBase
{
public:
    explicit CTextSpriteType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CTextSpriteType() override;

    // Registers the effect file under the sprites' effect name; a
    // "norefcount" type also keeps its background loaded until Unload.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // The effect-handler index of the effect file, 0 for none.
    int32_t GetEffectIndex() const override { return m_effectIndex; }
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    CGraphics& GetGraphics() const { return m_graphics; }

private:
    void ReleaseBackground();

    int32_t m_textureIndex = -1;
    CGraphics& m_graphics;
    int32_t m_effectIndex = 0;
};
