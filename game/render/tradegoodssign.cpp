/*
 * Draws a textured square that turns to face the camera wherever its instance stands on the map.
 * HandleToken reads the size and the texture name, Load builds the buffers from them, and
 * DrawInstance then needs what Load made: the square, the texture index and the effect index.
 * Unload gives back the texture and the buffers and leaves the type ready for another Load.
 */
#include "game/render/tradegoodssign.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <cstring>

namespace
{
// Three position floats fill bytes 0 to 11 and two texture floats bytes 12 to 19, which gives the
// stride of 20. SquareCorners' rows of five floats must keep this order, because Load copies them
// raw.
constexpr std::array<SVertexElement, 3> SIGN_DECLARATION = {{
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
}};
constexpr int32_t SIGN_STRIDE = 20;
} // namespace

CTradeGoodsSignType::~CTradeGoodsSignType()
{
    if (m_textureIndex >= 0)
        m_graphics.GetTextureHandler().Release(m_textureIndex);
}

void CTradeGoodsSignType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SCALE:
        reader.ReadFloat(m_scale);
        break;
    case KEYWORD_TEXTURE:
        reader.ReadString(m_textureFile);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

std::array<std::array<float, 5>, 4> CTradeGoodsSignType::SquareCorners(float s)
{
    return {{{-s, -s, 0.0f, 0.0f, 1.0f}, {-s, s, 0.0f, 0.0f, 0.0f}, {s, -s, 0.0f, 1.0f, 1.0f}, {s, s, 0.0f, 1.0f, 0.0f}}};
}

CMatrix4 CTradeGoodsSignType::FacingMatrix(const CMatrix4& view, const CMatrix4& world)
{
    // The inverted view holds the camera's axes in its first three rows and its position in the
    // fourth. The axes are kept, the sign's own position replaces the camera's, and a rotation or
    // scale in world is dropped.
    CMatrix4 facing = MatrixInverse(view).value_or(CMatrix4{});
    for (int row = 0; row < 3; ++row)
        facing.m[row][3] = 0.0f;
    for (int column = 0; column < 3; ++column)
        facing.m[3][column] = world.m[3][column];
    facing.m[3][3] = 1.0f;
    return facing;
}

void CTradeGoodsSignType::Load(CGraphics& graphics)
{
    CDevice& device = graphics.GetDevice();
    device.CreateVertexDeclaration(SIGN_DECLARATION, m_declaration);
    m_square = std::make_unique<CPrimitivesContainer>(true, PRIMITIVE_TRIANGLE_LIST);
    m_square->CreateVertexBufferWithDeclaration(m_declaration, device, 4, SIGN_STRIDE, 0, false, false);
    m_square->CreateIndexBuffer(device, 6, true);
    const auto corners = SquareCorners(m_scale);
    if (void* memory = m_square->LockVertices()) {
        std::memcpy(memory, corners.data(), sizeof(corners));
        m_square->UnlockVertices();
    }
    // Both triangles share the edge 1-2 and wind the same way, so one culling mode treats them
    // alike.
    constexpr std::array<uint16_t, 6> INDICES = {0, 1, 2, 2, 1, 3};
    if (void* memory = m_square->LockIndices()) {
        std::memcpy(memory, INDICES.data(), sizeof(INDICES));
        m_square->UnlockIndices();
    }
    // A second Load without Unload keeps the texture reference it has, so one Release balances it.
    if (m_textureIndex < 0)
        m_textureIndex = graphics.GetTextureHandler().GetTexture(m_textureFile, true);
    m_effectIndex = static_cast<int32_t>(graphics.GetEffectHandler().GetEffect(EFFECT_FILE, EFFECT_NAME, device));
}

void CTradeGoodsSignType::Unload(CGraphics& graphics)
{
    if (m_textureIndex >= 0)
        graphics.GetTextureHandler().Release(m_textureIndex);
    // The -1 keeps the destructor from releasing the texture a second time.
    m_textureIndex = -1;
    m_square.reset();
    m_declaration.reset();
}

std::unique_ptr<CGraphicalObject> CTradeGoodsSignType::CreateObject()
{
    return std::make_unique<CTradeGoodsSign>(*this);
}

void CTradeGoodsSignType::DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t,
                                       CBaseTexture*)
{
    const CViewport* viewport = graphics.GetCurrentViewport();
    CShaderEffect* effect =
        m_effectIndex >= 0 ? graphics.GetEffectHandler().GetEffectByIndex(static_cast<uint32_t>(m_effectIndex))
                           : nullptr;
    if (effect == nullptr || viewport == nullptr || m_square == nullptr)
        return;
    device.SetVertexDeclaration(m_declaration);
    effect->SetTexture("tex0", graphics.GetTextureByIndex(m_textureIndex));
    const CMatrix4& view = viewport->GetCamera().GetViewMatrix();
    // Vectors stand on the left of a matrix here, so the view comes before the projection.
    effect->SetMatrix("ViewProjectionMatrix", view * viewport->GetCamera().GetProjectionMatrix());
    effect->SetMatrix("WorldMatrix", FacingMatrix(view, world));
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        m_square->Draw(device);
        effect->EndPass();
    }
    effect->End();
}
