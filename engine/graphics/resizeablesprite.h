// The resizeable sprite ("resizeableSpriteType"): a rectangle of any size
// filled with copies of one frame of a texture, side by side and downwards;
// with no frame number given, the draw value runs through the frames once per
// animation time. Cells overlap their neighbours by one pixel; the last row
// of each column shows the top of the frame over what height is left (at
// least two pixels), and the strip to the right of the last whole column gets
// one cell of the strip's width at the top. No border, effect or colour; the
// cells are built at every draw, at most 1666 of them (10000 vertices).
#pragma once

#include "engine/graphics/objecttype.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/spritetype.h"

#include <vector>

class CResizeableSpriteType final : public C2DObjectType
{
public:
    static constexpr size_t MAX_VERTICES = 10000;

    explicit CResizeableSpriteType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CResizeableSpriteType() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;

    // origin < point < origin + size, both ends excluded.
    bool HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const override;
    std::pair<int32_t, int32_t> GetTextureSize() const override { return {m_textureWidth, m_textureHeight}; }
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    void SetSize(int32_t width, int32_t height);
    CPoint GetDefaultSize() const { return m_defaultSize; }
    // The frame a draw shows.
    uint32_t ChooseFrame(float value, int16_t frame) const;
    // The cells of a draw of the frame, as a triangle list.
    std::vector<SSpriteVertex> BuildCells(uint32_t frame) const;

private:
    CGraphics& m_graphics;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    float m_animationTime = 1.0f;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    CPoint m_defaultSize;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureIndex = -1;
    std::shared_ptr<CBaseTexture> m_texture;
};

class CResizeableSprite final : public CSprite
{
public:
    CResizeableSprite(uint32_t packedScreenSize, CResizeableSpriteType& type);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    void SetValue(float value) override { m_value = value; }
    float GetValue() const override { return m_value; }
    void SetFrame(int16_t frame) override { m_frame = frame; }
    int16_t GetFrame() const override { return m_frame; }
    // Hands the size to the type.
    void Update() override;
    SObjectSize GetSize() const override;
    void SetSize(uint32_t packedSize) override;
    const CSpriteTexture* GetTexture() const override { return nullptr; }
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

private:
    CResizeableSpriteType& m_resizeableType;
    float m_value = 0.0f;
    int16_t m_frame = 0;
    uint16_t m_width;
    uint16_t m_height;
};
