// The button sprite: the screen object of sprite types and tile sprite
// types. It owns no geometry or texture; it keeps a button state (1 up,
// 2 down, 3 over, 4 disable, which also chooses the frame), a value, crops,
// a rotation and an alpha, and hands them to its type, which draws the
// shared quad for it. The state picks the effect technique by name.
#pragma once

#include "engine/graphics/sprite.h"

#include <string>

class CSpriteType;

class CButtonSprite : public CSprite
{
public:
    CButtonSprite(uint32_t packedScreenSize, CSpriteType& type);

    // The type's click sound.
    const std::string& GetResourceName() const override;
    // The alpha used while the colour is opaque white.
    void SetFloatProperty(float alpha) override { m_alpha = alpha; }
    // The type's transparency check (non-zero: on).
    void SetIntProperty(int32_t check) override;
    // The technique of the state.
    void Refresh() override;
    // The technique chosen by the last Refresh.
    const std::string& GetSecondaryResourceName() const override { return *m_technique; }
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The first Show takes a texture reference through the type and places
    // the object again, now that its size is known.
    void Show() override;
    void Hide() override;
    void SetValue(float value) override { m_value = value; }
    float GetValue() const override { return m_value; }
    // The button state.
    void SetFrame(int16_t state) override { m_state = state; }
    int16_t GetFrame() const override { return m_state; }
    // Quarter turns of the texture.
    void SetRotationZ(float rotation) override { m_rotation = rotation; }
    // The frame's size times the scale, truncated.
    SObjectSize GetSize() const override;
    // Crops (right, bottom) and (left, top) in texture pixels, handed to the
    // type at once.
    void SetCornerSize(int16_t right, int16_t bottom) override;
    void SetCornerSize2(int16_t left, int16_t top) override;
    // Hands rotation and crops to the shared type.
    void Rebuild() override;
    // The type's flag that lets the mouse through every object of it. A
    // colour's alpha (SetColor's transparency) leaves it alone: a faded
    // counter still takes the mouse.
    void SetAlwaysTransparent(bool alwaysTransparent);
    const CSpriteTexture* GetTexture() const override;

    CSpriteType& GetSpriteType() const { return m_spriteType; }

private:
    float m_rotation = 0.0f;
    CSpriteType& m_spriteType;
    float m_value = 0.0f;
    int16_t m_state = 0;
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropLeft = 0;
    uint16_t m_cropTop = 0;
    float m_alpha = 1.0f;
    const std::string* m_technique;
};
