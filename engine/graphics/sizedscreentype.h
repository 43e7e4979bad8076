// What the cornered tile sprite and the resizeable sprite share: a type with
// a texture of frames side by side ("textureFile", "noOfFrames") and a
// default size ("size") that its objects start with and hand back before
// each of their draws; and the objects, which keep their own size and let
// the type draw for them.
#pragma once

#include "engine/graphics/objecttype.h"
#include "engine/graphics/sprite.h"

#include <memory>
#include <string>

class CSizedScreenType : public C2DObjectType
{
public:
    explicit CSizedScreenType(CGraphics& graphics) : m_graphics(graphics) {}
    // Gives back the texture when it is still held.
    ~CSizedScreenType() override;

    // "noOfFrames" (at least 1), "textureFile", "size"; other keys go to
    // the base.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::pair<int32_t, int32_t> GetTextureSize() const override { return {m_textureWidth, m_textureHeight}; }

    // The size of the object about to be drawn; negative values count as 0.
    virtual void SetSize(int32_t width, int32_t height);
    CPoint GetDefaultSize() const { return m_defaultSize; }

protected:
    // The texture with one reference; false when there is no slot.
    bool TakeTexture(CGraphics& graphics);
    void ReleaseTexture(CGraphics& graphics);

    CGraphics& m_graphics;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    int32_t m_textureIndex = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    std::shared_ptr<CBaseTexture> m_texture;
    CPoint m_defaultSize;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class CSizedSprite : public CSprite
{
public:
    // The type's default size.
    CSizedSprite(uint32_t packedScreenSize, CSizedScreenType& type);

    // Hands the size to the type.
    void Update() override;
    // Update, then the type draws.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    void SetFrame(int16_t frame) override { m_frame = frame; }
    int16_t GetFrame() const override { return m_frame; }
    SObjectSize GetSize() const override;
    // Width in the low 16 bits, height in the high 16 bits.
    void SetSize(uint32_t packedSize) override;
    const CSpriteTexture* GetTexture() const override { return nullptr; }

protected:
    // Whether the type's hit test takes the point, with the object's corner.
    float HitTestAt(float x, float y, const CPoint& corner) const;

    CSizedScreenType& m_sizedType;
    int16_t m_frame = 0;
    uint16_t m_width;
    uint16_t m_height;
};
