/*
 * Implements surfaces placed in the 3D scene: water, panels that can turn towards the viewer, and
 * a progress bar. The types read their definitions, hold shared resources from Load to Unload and
 * create the objects. Water and panels build their geometry in their constructors, while the
 * progress bar keeps its vertices in the type and each bar adds only its progress. Hit tests
 * return a distance, or -1 for a miss. A panel's Draw also records the rotation that ApplyFacing
 * later uses.
 */
#include "engine/graphics/surfaces.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/effectquad.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/intersection.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

namespace {

// A list of numbers in braces; the closing brace is consumed.
void ReadNumbers(CScriptReader& reader, std::vector<float>& numbers)
{
    // A repeated key replaces the earlier list instead of adding to it. If the opening brace is
    // absent the list stays empty, which CPrimitiveType::CreateObject then rejects.
    numbers.clear();
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    for (;;) {
        // Peeking leaves the closing brace unread for the step after the loop, and the test for
        // the end of input stops an unclosed list from looping forever.
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
            break;
        reader.GetSource().ReadToken();
        float value = 0.0f;
        if (!reader.GetSource().GetToken().ToFloat(value)) {
            // The token has already been consumed, so the loop moves on: "{ 4 x 2 }" yields 4 and
            // 2 and one report.
            reader.ReportMalformed();
            continue;
        }
        numbers.push_back(value);
    }
    reader.GetSource().ReadToken(); // the "}"
}

} // namespace

// Types holding a texture -------------------------------------------------------------

CTextureHoldingType::~CTextureHoldingType()
{
    // The reference is given back by name, so m_textureFile must not change while m_holdsTexture
    // is true.
    if (m_holdsTexture)
        m_graphics.GetTextureHandler().ReleaseByName(m_textureFile);
}

void CTextureHoldingType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TEXTUREFILE)
        reader.ReadString(m_textureFile);
    else
        CObjectType::HandleToken(reader, keyId);
}

void CTextureHoldingType::Load(CGraphics& graphics)
{
    // The flag limits the type to one reference however often Load runs. A negative index leaves
    // it false, so nothing is released later and another Load tries again.
    if (!m_holdsTexture && !m_textureFile.empty())
        m_holdsTexture = graphics.GetTextureHandler().GetTexture(m_textureFile, true) >= 0;
}

void CTextureHoldingType::Unload(CGraphics& graphics)
{
    if (m_holdsTexture)
        graphics.GetTextureHandler().ReleaseByName(m_textureFile);
    // Cleared so that neither a second Unload nor the destructor releases the name again.
    m_holdsTexture = false;
}

// The primitive type and its water surfaces -------------------------------------------

void CPrimitiveType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SIZE:
        ReadNumbers(reader, m_size);
        break;
    case KEYWORD_POSITION:
        ReadNumbers(reader, m_position);
        break;
    default:
        CTextureHoldingType::HandleToken(reader, keyId);
        break;
    }
}

std::unique_ptr<CGraphicalObject> CPrimitiveType::CreateObject()
{
    // These counts protect the fixed indices used below. Extra numbers are accepted and ignored.
    if (m_size.size() < 2 || m_position.size() < 3) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The primitive type \"" << m_name
                                       << "\" needs two sizes and three position values for a water surface.\n";
        return nullptr;
    }
    return std::make_unique<CWater>(*this, m_graphics, m_textureFile, m_size[0], m_size[1], m_position[0],
                                    m_position[1], m_position[2]);
}

CWater::CWater(CObjectType& type, CGraphics& graphics, const std::string& textureFile, float width, float height,
               float x, float y, float z)
    : m_graphics(graphics), m_size{width, height}, m_position{x, y, z}, m_textureFile(textureFile)
{
    m_type = &type;
    // The corners are fixed in x and y, and of the position only z enters here. Width and height
    // go into the filler coordinates, which remain in the last three entries.
    std::vector<CVector3> positions = {{-0.625f, 0.5f, z}, {0.625f, 0.5f, z}, {-0.625f, -0.5f, z}};
    std::vector<CVector3> normals(3, CVector3{0.0f, 1.0f, 0.0f});
    const CVector2 filler{width, height};
    std::vector<STexturePairs> coordinates(6, STexturePairs{filler, filler});
    coordinates[0] = {CVector2{0.0f, 0.0f}, CVector2{0.0f, 0.0f}};
    coordinates[1] = {CVector2{1.0f, 0.0f}, CVector2{1.0f, 0.0f}};
    coordinates[2] = {CVector2{0.0f, 0.75f}, CVector2{0.0f, 0.75f}};
    CMatrix4 zero;
    zero.SetDiagonal(0.0f);
    m_primitive = graphics.CreateTexturedPrimitive(std::move(positions), std::move(normals), zero, 0, textureFile,
                                                   textureFile, std::move(coordinates));

    std::string errors;
    if (Failed(CShaderEffect::CreateFromFile(graphics.GetDevice(), WATER_EFFECT_FILE, m_effect, errors))) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "D3DXCreateEffectFromFile failed for file: " << WATER_EFFECT_FILE
                                       << " with error: " << errors << "\n";
        // Water without its effect is still a complete object; the null pointer makes the code
        // below skip the effect's textures.
        m_effect.reset();
    }
    CTextureHandler& textures = graphics.GetTextureHandler();
    // This reference is taken whether or not the effect loaded, and the destructor gives it back
    // in both cases.
    m_bumpTexture = textures.GetTexture(WATER_BUMP_TEXTURE, true);
    if (m_effect != nullptr) {
        // An effect file need not declare both textures, so each one is set only when its
        // parameter exists.
        if (m_effect->GetParameterByName("tex1") != nullptr)
            m_effect->SetTexture("tex1", textures.GetTextureByIndex(m_bumpTexture));
        if (m_effect->GetParameterByName("tex0") != nullptr)
            m_effect->SetTexture("tex0", textures.FindTexture(textureFile));
    }
}

CWater::~CWater()
{
    // The effect may still be using the bump texture, so the primitive and the effect go before
    // the texture's reference is returned.
    m_primitive.reset();
    m_effect.reset();
    m_graphics.GetTextureHandler().Release(m_bumpTexture);
}

float CWater::HitTest(float, float, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    // The same miss value as in CPanel::HitTest, so a water surface is not picked wherever the ray
    // goes.
    return -1.0f;
}

// The panel type and its panels -----------------------------------------------------------

std::unique_ptr<CGraphicalObject> CPanelType::CreateObject()
{
    return std::make_unique<CPanel>(*this, m_graphics, m_textureFile);
}

CPanel::CPanel(CObjectType& type, CGraphics& graphics, const std::string& textureFile) : m_graphics(graphics)
{
    m_type = &type;
    // A unit square as two triangles, with corners 1 and 2 repeated as 4 and 3. The texture's v
    // runs against y: the corner at y = 0 has v = 1.
    m_corners = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}};
    const std::array<CVector2, 6> uv = {{{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}}};
    std::vector<STexturePairs> pairs;
    for (const CVector2& pair : uv)
        pairs.push_back({pair, pair});
    m_texturedPrimitive = graphics.CreateTexturedPrimitive(
        std::vector<CVector3>(m_corners.begin(), m_corners.end()), std::vector<CVector3>(6, CVector3{0, 0, -1}),
        CMatrix4{}, 0xFFFFFFFFu, textureFile, "", std::move(pairs));
    // Corners 0, 1, 2 and 5 are the four distinct ones, in the order a triangle strip needs.
    m_stripPrimitive = graphics.CreateColouredPrimitive({m_corners[0], m_corners[1], m_corners[2], m_corners[5]},
                                                        {uv[0], uv[1], uv[2], uv[5]}, CMatrix4{}, {});
}

void CPanel::Draw(CGraphics& graphics, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    const bool tinted = !GetColor().IsOpaqueWhite();
    // The tint covers the strip only: the states are reset before the textured primitive draws.
    if (tinted)
        graphics.SetTextureFactorStates(GetColor().ToArgb(), true, true, false);
    // The transpose of a pure rotation is its inverse, so this undoes the turn of the view. It
    // also moves the view's translation from the last row into the last column, which the next
    // three lines clear.
    m_facing = MatrixTranspose(device.GetTransform(D3DTS_VIEW));
    m_facing.m[0][3] = 0.0f;
    m_facing.m[1][3] = 0.0f;
    m_facing.m[2][3] = 0.0f;
    if (m_stripPrimitive != nullptr) {
        device.SetStreamSource(0, m_stripPrimitive->vertexBuffer, 0, m_stripPrimitive->stride);
        device.SetFVF(m_stripPrimitive->fvf);
        // A strip of n vertices holds n - 2 triangles, here 4 - 2 = 2.
        device.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, m_stripPrimitive->vertexCount - 2u);
    }
    if (tinted)
        graphics.ResetTextureFactorStates();
    if (m_texturedPrimitive != nullptr)
        m_texturedPrimitive->Draw(graphics.GetTextureHandler());
}

float CPanel::HitTest(float, float, const CMatrix4& matrix, const CVector3& ray, CVector3*, bool)
{
    // The ray is brought into the panel's own space, so the test can use the unmoved unit square.
    // A transform that cannot be inverted, such as one with a scale of 0, counts as a miss.
    const std::optional<CMatrix4> inverse = MatrixInverse(GetLocalTransform() * matrix);
    if (!inverse)
        return -1.0f;
    const CMatrix4& i = *inverse;
    // The ray starts at the origin of the space the combined matrix leads to, and the inverse's
    // last row is that origin in panel space. The direction uses only the upper 3 x 3 part,
    // because a translation must not bend it.
    const CVector3 origin{i.m[3][0], i.m[3][1], i.m[3][2]};
    const CVector3 direction{ray.x * i.m[0][0] + ray.y * i.m[1][0] + ray.z * i.m[2][0],
                             ray.x * i.m[0][1] + ray.y * i.m[1][1] + ray.z * i.m[2][1],
                             ray.x * i.m[0][2] + ray.y * i.m[1][2] + ray.z * i.m[2][2]};
    if (const auto hit = IntersectTri(m_corners[0], m_corners[1], m_corners[2], origin, direction))
        return hit->distance;
    // The other half of the square; corner 3 has the same position as corner 2.
    if (const auto hit = IntersectTri(m_corners[1], m_corners[5], m_corners[3], origin, direction))
        return hit->distance;
    return -1.0f;
}

void CPanel::ApplyFacing(const CMatrix4& matrix)
{
    // The turn is applied before the given matrix, so the panel rotates about its own origin.
    // m_facing comes from the latest Draw and follows the view of that moment.
    ChangeLocal() = m_facing * matrix;
}

// The 3D progress bar ---------------------------------------------------------------------------

void CProgressBar3DType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SIZE:
        reader.ReadFloatPoint(m_width, m_height);
        break;
    case KEYWORD_COLOR:
        m_colour.ReadBlock(reader);
        break;
    case KEYWORD_COLORTWO:
        m_colourTwo.ReadBlock(reader);
        break;
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CProgressBar3DType::Load(CGraphics& graphics)
{
    // The file name also serves as the effect's name in the handler. The size must have been read
    // before this point, because the vertices below are computed from it once.
    m_effectIndex = graphics.GetEffectHandler().GetEffect(m_effectFile, m_effectFile, graphics.GetDevice());
    // World units of 1/50 pixel; the border 3 pixels wider on every side and
    // a little behind.
    const auto quad = [](float halfWidth, float halfHeight, float z) {
        return std::array<SSpriteVertex, 4>{{{-halfWidth, -halfHeight, z, 0.0f, 0.0f},
                                             {-halfWidth, halfHeight, z, 0.0f, 1.0f},
                                             {halfWidth, -halfHeight, z, 1.0f, 0.0f},
                                             {halfWidth, halfHeight, z, 1.0f, 1.0f}}};
    };
    // A width of 100 gives a half width of 100 / 2 / 50 = 1.0, and the border then reaches (50 +
    // 3) / 50 = 1.06.
    m_bar = quad(m_width / 2.0f / 50.0f, m_height / 2.0f / 50.0f, 0.0f);
    m_border = quad((m_width / 2.0f + 3.0f) / 50.0f, (m_height / 2.0f + 3.0f) / 50.0f, 0.01f);
}

std::unique_ptr<CGraphicalObject> CProgressBar3DType::CreateObject()
{
    return std::make_unique<CProgressBar3D>(*this);
}

void CProgressBar3DType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, uint16_t progress)
{
    CShaderEffect* effect = graphics.GetEffectHandler().GetEffectByIndex(m_effectIndex);
    if (effect == nullptr)
        return;
    effect->SetTechnique("tec0");
    effect->SetMatrix("WorldViewProjectionMatrix",
                      world * device.GetTransform(D3DTS_VIEW) * device.GetTransform(D3DTS_PROJECTION));
    SetBarColours(*effect, m_colour, m_colourTwo);
    // Progress is a percentage: 75 becomes 0.75. Values above 100 are not clamped here and give
    // more than 1.
    effect->SetFloat("CurrentState", static_cast<float>(progress) / 100.0f);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    effect->CommitChanges();
    device.SetFVF(SPRITE_VERTEX_FVF);
    // The vertices are drawn straight from the type's memory, so there is no vertex buffer to
    // restore after a device reset.
    device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_bar.data(), SPRITE_VERTEX_STRIDE);
    const CColor black(0.0f, 0.0f, 0.0f, 1.0f);
    // Both colours turn black, so the border looks the same at any progress. It is drawn after the
    // bar, so with depth testing on it is the offset in z that keeps the bar visible.
    SetBarColours(*effect, black, black);
    effect->CommitChanges();
    device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_border.data(), SPRITE_VERTEX_STRIDE);
    effect->CommitChanges();
    effect->EndPass();
    effect->End();
}

CProgressBar3D::CProgressBar3D(CProgressBar3DType& type) : m_barType(type)
{
    m_type = &type;
}

void CProgressBar3D::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    Update();
    // The bar contributes only its progress; size, colours and effect come from the type and are
    // shared by its bars.
    m_barType.Draw(graphics, device, world, m_progress);
}
