// The cornered tile sprite ("corneredTileSpriteType"): a frame of any size
// drawn from one texture in nine parts. The corners keep their size, the
// edges repeat the texture's edge parts along their length, and the middle
// repeats its centre part both ways; a remainder too short for a whole tile
// shows the first pixels of the tile. Frames lie side by side across the
// texture; with an effect, the frame number also picks the button-state
// technique (frame 0 draws without the effect).
//
// The type holds one triangle list, rebuilt whenever the size or the frame
// number differs from the last draw's, so objects of different sizes that
// share a type rebuild it at each draw. A frame needs at most 3333
// rectangles (the shared scratch list's 20000 vertices); further ones are
// left out. A border of half the texture or more leaves no tile to repeat:
// such a type draws nothing and says so once.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/sizedscreentype.h"
#include "engine/graphics/spritetype.h"

#include <vector>

class CCorneredTileSpriteType final : public CSizedScreenType
{
public:
    static constexpr int32_t SCRATCH_VERTICES = 20000;

    using CSizedScreenType::CSizedScreenType;

    // The shared keys, "effectFile" and "borderSize".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // Draws the frame for the size and colour set last.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;

    // origin <= point <= origin + size, both ends included.
    bool HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const override;
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    // A change of size forces a rebuild.
    void SetSize(int32_t width, int32_t height) override;
    void SetColour(const CColor& colour) { m_colour = colour; }
    void BuildGeometry(int32_t frame);

    const std::vector<SSpriteVertex>& GetVertices() const { return m_vertices; }

private:
    CColor m_colour;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    std::vector<SSpriteVertex> m_vertices;
    int32_t m_builtFrame = 0;
    std::string m_effectFile;
    CShaderEffect* m_ownEffect = nullptr;
    bool m_refusalLogged = false;
};

class CCorneredTileSprite final : public CSizedSprite
{
public:
    CCorneredTileSprite(uint32_t packedScreenSize, CCorneredTileSpriteType& type);

    // Hands the size and the colour to the type.
    void Update() override;
    // The local matrix moves the frame's top-left corner to the pixel.
    void SetPosition(const CPoint& position) override;
    CPoint GetPosition() const override;
    // The top-left corner on the screen from the world matrix: the frame's
    // translation is that corner, not the lower-left one of other sprites.
    CVector2 GetScreenPosition() const override;
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

private:
    CCorneredTileSpriteType& m_tileType;
};
