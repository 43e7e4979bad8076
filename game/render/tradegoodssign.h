// The trade-goods signs: a small picture of a province's trade good standing
// on the map, always facing the camera. Each picture is a type
// ("tradeGoodsSignType", one per good, named "tradegoods_<good>"): a square
// of half side "scale" (12 map units by default) textured with "texture" and
// drawn with the effect "gfx/FX/tradegoods.fx", turned so that it lies
// parallel to the screen, upright, at the sign's position.
//
// Main thread only.
#pragma once

#include "game/render/mapinstance.h"

#include <memory>
#include <string>

class CPrimitivesContainer;
class CVertexDeclaration;

class CTradeGoodsSignType final : public CMapObjectType
{
public:
    static constexpr const char* EFFECT_FILE = "gfx/FX/tradegoods.fx";
    static constexpr const char* EFFECT_NAME = "TradeGoods";

    explicit CTradeGoodsSignType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CTradeGoodsSignType() override;

    // "scale" and "texture"; other keys the base's.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void OnDeviceLost() override {}
    std::unique_ptr<CGraphicalObject> CreateObject() override;
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;

    // The square's corners (x, y, z, u, v): lower left, upper left, lower
    // right, upper right.
    static std::array<std::array<float, 5>, 4> SquareCorners(float scale);
    // The sign's world matrix seen by a camera of that view: the view's
    // rotation undone (the square faces the camera, upright on screen) at
    // the position of the sign's own world matrix.
    static CMatrix4 FacingMatrix(const CMatrix4& view, const CMatrix4& world);

    float GetScale() const { return m_scale; }
    const std::string& GetTextureFile() const { return m_textureFile; }

private:
    CGraphics& m_graphics;
    std::unique_ptr<CPrimitivesContainer> m_square;
    std::shared_ptr<CVertexDeclaration> m_declaration;
    int32_t m_effectIndex = -1;
    int32_t m_textureIndex = -1;
    float m_scale = 12.0f;
    std::string m_textureFile;
};

// A sign: an instance of its type, which draws it.
class CTradeGoodsSign final : public C3DInstance
{
public:
    explicit CTradeGoodsSign(CTradeGoodsSignType& type) : C3DInstance(&type) {}
};
