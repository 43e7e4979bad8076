/*
 * Turns a path of points into a ribbon with an arrow head and draws it with the effect of its
 * arrow type. The constructor runs the whole chain once: SimplifyArrowPath thins the path,
 * BuildArrowStrip turns the kept points into pairs of left and right vertices, and BuildMesh lays
 * those on the ground in a vertex buffer. Drawing reuses that buffer, so a changed path or ground
 * needs a new arrow, while the progress value may change between draws.
 */
#include "game/render/movearrow.h"

#include "engine/graphics/arrowtype.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "game/render/mapcamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float MERGE_TOLERANCE = 0.1f;
constexpr double TURN_LIMIT = 90.0;
// Rounding can push the dot product of two unit vectors just past 1 or -1, where acos gives NaN.
// With the clamp a straight path measures about 179.92 degrees.
constexpr double DOT_LIMIT = 0.9999989867210388;
// Slightly below 180 / pi: a cosine of exactly 0 gives about 89.9999975 degrees, under TURN_LIMIT,
// so an exact right angle counts as turning back.
constexpr double DEGREES = 57.29577791868205;
constexpr float FAR_AWAY = 3.4028235e38f;

// The vertex of the buffer: position and two pairs of coordinates.
struct SStripVertex
{
    float x, y, z;
    float u, unused;
    float head, side;
};
// Must agree with D3DFVF_XYZ | D3DFVF_TEX2 in BuildMesh: 12 bytes of position and two pairs of 8
// bytes.
static_assert(sizeof(SStripVertex) == 28);

} // namespace

std::vector<CVector3> SimplifyArrowPath(const std::vector<CVector3>& path)
{
    std::vector<CVector3> kept;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i == 0 || i + 1 == path.size()) {
            kept.push_back(path[i]);
            continue;
        }
        if (path[i].IsNear(path[i + 1], MERGE_TOLERANCE)) {
            // Both go; the walk goes on after the next point.
            ++i;
            continue;
        }
        // The angle is taken between the neighbours in the input path, not the points kept so far,
        // so earlier removals do not change it.
        const CVector3 toPrevious = Vec3Normalize(path[i - 1] - path[i]);
        const CVector3 toNext = Vec3Normalize(path[i + 1] - path[i]);
        const double cosine = std::clamp(static_cast<double>(Dot(toPrevious, toNext)), -DOT_LIMIT, DOT_LIMIT);
        if (std::acos(cosine) * DEGREES >= TURN_LIMIT) {
            kept.push_back(path[i]);
        } else if (!kept.empty()) {
            // The path turns back: the turning point and the one before go.
            kept.pop_back();
        }
    }
    return kept;
}

std::vector<SArrowVertex> BuildArrowStrip(const std::vector<CVector3>& p)
{
    constexpr int32_t W = CMoveArrow::HEAD_SEGMENTS;
    constexpr int32_t S = CMoveArrow::SAMPLES;
    std::vector<SArrowVertex> strip;
    // Each spline segment runs from p[i] to p[i + 1] and needs a point beyond both ends, so the
    // outermost points only shape the curve. Five points give n = 3, two segments, four samples
    // and eight vertices; an empty path gives -2 and no pass of the loop.
    const int32_t n = static_cast<int32_t>(p.size()) - 2;
    // The distance from here to a real point overflows to infinity when squared, so the first
    // point of each side passes the step test below.
    SArrowVertex left{{FAR_AWAY, FAR_AWAY, FAR_AWAY}};
    SArrowVertex right = left;
    CVector3 previousSide;
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = 0; j < S; ++j) {
            const auto at = static_cast<size_t>(i);
            const float t = static_cast<float>(j) / static_cast<float>(S);
            const CVector3 a = Vec3CatmullRom(p[at - 1], p[at], p[at + 1], p[at + 2], t);
            const CVector3 b = Vec3CatmullRom(p[at - 1], p[at], p[at + 1], p[at + 2], t + 1.0f / S);
            const CVector3 d = b - a;
            const CVector3 raw = Vec3Normalize(CVector3{-d.z, 0.0f, d.x});
            CVector3 side = raw;
            if (i > 1)
                side = Vec3Normalize((previousSide + raw) * 0.5f);
            // The unblended direction is kept, so each side averages two neighbouring samples and
            // does not drag older turns along.
            previousSide = raw;
            const CVector3 leftPoint = a + side * CMoveArrow::HALF_WIDTH;
            const CVector3 rightPoint = a - side * CMoveArrow::HALF_WIDTH;
            float head = 0.5f;
            // The head value grows by 0.125 a sample. With n = 6 it runs from 0.5 at i = 3 to
            // 1.125 at i = 5, j = 1; a path with fewer than three segments starts higher but ends
            // at the same value.
            if (i >= n - W)
                head = 0.5f + 0.5f * (1.0f / S) / (W - 1) * static_cast<float>((W - n + i) * S + j);
            const auto place = [&strip, head](SArrowVertex& pending, const CVector3& point, float sideValue) {
                const CVector3 step = point - pending.position;
                // A side that moved too little, as on the inside of a bend, repeats its last
                // vertex, which keeps left and right paired in the strip. The limit is compared
                // with a squared length.
                if (Dot(step, step) >= CMoveArrow::SMALLEST_STEP)
                    pending = SArrowVertex{point, head, sideValue};
                strip.push_back(pending);
            };
            place(left, leftPoint, 0.0f);
            place(right, rightPoint, 0.5f);
        }
    return strip;
}

CMoveArrow::CMoveArrow(CArrowType* type, CGraphics& graphics, CGraphicalObject* drawList, const IMapGround* ground,
                       const std::vector<CVector3>& path)
    : m_type(type), m_graphics(graphics), m_drawList(drawList), m_ground(ground),
      m_points(SimplifyArrowPath(path))
{
    SetType(type);
    BuildMesh();
}

// Defined here because the unique_ptr needs the complete CPrimitivesContainer, which the header
// only declares.
CMoveArrow::~CMoveArrow() = default;

void CMoveArrow::BuildMesh()
{
    m_container = std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_STRIP);
    m_strip = BuildArrowStrip(m_points);
    if (m_strip.empty() || !m_graphics.IsDeviceUsable())
        return;
    const auto count = static_cast<int32_t>(m_strip.size());
    m_container->CreateVertexBuffer(m_graphics.GetDevice(), count, sizeof(SStripVertex),
                                    D3DFVF_XYZ | D3DFVF_TEX2, true, false);
    auto* vertices = static_cast<SStripVertex*>(m_container->LockVertices());
    if (vertices == nullptr)
        return;
    for (int32_t k = 0; k < count; ++k) {
        const SArrowVertex& record = m_strip[static_cast<size_t>(k)];
        const float ground = m_ground != nullptr ? m_ground->GetHeightAt(record.position.x, record.position.z) : 0.0f;
        // The height comes from the ground alone, not from the spline. The integer k / 2 gives
        // both vertices of a pair the same u: with eight vertices the pairs get 0, 0.25, 0.5 and
        // 0.75.
        vertices[k] = SStripVertex{record.position.x,
                                   ground + HEIGHT,
                                   record.position.z,
                                   static_cast<float>(k / 2) / (static_cast<float>(count) * 0.5f),
                                   0.0f,
                                   record.head,
                                   record.side};
    }
    m_container->UnlockVertices();
}

int32_t CMoveArrow::GetVertexCount() const
{
    return m_container != nullptr ? m_container->GetVertexCount() : 0;
}

void CMoveArrow::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    if (m_type == nullptr || m_container == nullptr || m_container->GetVertexCount() == 0)
        return;
    CShaderEffect* effect = m_type->GetArrowEffect();
    const CViewport* viewport = graphics.GetCurrentViewport();
    if (effect == nullptr || viewport == nullptr)
        return;
    const CCamera& camera = viewport->GetCamera();
    effect->SetTechnique("tec0");
    effect->SetMatrix("WorldViewProjectionMatrix", world * camera.GetViewMatrix() * camera.GetProjectionMatrix());
    effect->SetFloat("CurrentProgress", m_progress);
    // A texture name the handler does not know draws without a texture.
    effect->SetTexture("tex0", graphics.GetTextureHandler().FindTexture(m_type->GetBodyTextureName()));
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        m_container->Draw(device);
        effect->EndPass();
    }
    effect->End();
}

void CMoveArrow::DrawUntransformed(CGraphics& graphics, CDevice& device)
{
    Draw(graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
}
