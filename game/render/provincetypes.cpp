/*
 * Implements the two kinds of province object on the map and the types that create them. Both
 * kinds stand at their province's anchor, with the map's y used as world z. A CProvinceObject owns
 * a mesh built from its pixels and heights and answers ray tests against it. Water objects have no
 * geometry of their own: they all draw the single quad held by their type, so Load has to run
 * before they are drawn.
 */
#include "game/render/provincetypes.h"

#include "engine/graphics/graphics.h"

#include <cstring>

namespace
{

// The sea square's corners and the height it stands at within its object.
constexpr float WATER_HALF_SIDE = 50.0f;
// Added to the object's own height: with an object at 0.3 and no scaling, the water surface lies
// at 0.65.
constexpr float WATER_QUAD_HEIGHT = 0.35f;
// The height of the sea objects themselves.
constexpr float WATER_OBJECT_HEIGHT = 0.3f;

} // namespace

// The object is given this type by reference and keeps it as its type, so the type must outlive
// the objects it creates.
std::unique_ptr<CProvinceObject> CProvinceType::CreateProvinceObject(const std::vector<CPoint>& pixels,
                                                                     const CPoint& anchor, const CPoint& origin,
                                                                     const float* heights, int32_t stride,
                                                                     int32_t provinceId)
{
    return std::make_unique<CProvinceObject>(*this, pixels, anchor, origin, heights, stride, provinceId);
}

CProvinceWaterType::CProvinceWaterType() : m_quad(true, PRIMITIVE_TRIANGLE_LIST) {}

CProvinceWaterType::~CProvinceWaterType()
{
    m_quad.Release();
}

// Any earlier buffers are released first, so loading again replaces the quad. If a lock gives
// null, that buffer's copy is skipped and the load carries on.
void CProvinceWaterType::Load(CGraphics& graphics)
{
    static constexpr float VERTICES[4][3] = {{-WATER_HALF_SIDE, WATER_QUAD_HEIGHT, -WATER_HALF_SIDE},
                                             {-WATER_HALF_SIDE, WATER_QUAD_HEIGHT, WATER_HALF_SIDE},
                                             {WATER_HALF_SIDE, WATER_QUAD_HEIGHT, WATER_HALF_SIDE},
                                             {WATER_HALF_SIDE, WATER_QUAD_HEIGHT, -WATER_HALF_SIDE}};
    // Two triangles, 0-1-2 and 2-3-0, share the diagonal from corner 0 to corner 2 and cover the
    // 100 x 100 square.
    static constexpr uint16_t INDICES[6] = {0, 1, 2, 2, 3, 0};
    m_quad.Release();
    m_quad.SetManaged(true);
    CDevice& device = graphics.GetDevice();
    // A vertex is a bare position, three floats or 12 bytes, so the 4 vertices take the same 48
    // bytes that are copied from VERTICES below.
    m_quad.CreateVertexBuffer(device, 4, 12, D3DFVF_XYZ, false, false);
    m_quad.CreateIndexBuffer(device, 6, true);
    if (void* vertices = m_quad.LockVertices()) {
        std::memcpy(vertices, VERTICES, sizeof VERTICES);
        m_quad.UnlockVertices();
    }
    if (void* indices = m_quad.LockIndices()) {
        std::memcpy(indices, INDICES, sizeof INDICES);
        m_quad.UnlockIndices();
    }
}

void CProvinceWaterType::Unload(CGraphics&)
{
    m_quad.Release();
}

void CProvinceWaterType::DrawInstance(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    m_quad.Draw(device);
}

std::unique_ptr<CProvinceWaterObject> CProvinceWaterType::CreateWaterObject(const CPoint& anchor,
                                                                            int32_t provinceId)
{
    return std::make_unique<CProvinceWaterObject>(*this, anchor, provinceId);
}

CProvinceObjectBase::CProvinceObjectBase(CObjectType& type, const CPoint& anchor, int32_t provinceId)
    : m_anchor(anchor), m_provinceId(provinceId)
{
    SetType(&type);
}

CProvinceObject::CProvinceObject(CProvinceType& type, const std::vector<CPoint>& pixels, const CPoint& anchor,
                                 const CPoint& origin, const float* heights, int32_t stride, int32_t provinceId)
    : CProvinceObjectBase(type, anchor, provinceId), m_mesh(pixels, anchor, origin, heights, stride)
{
    SetPosition3D({static_cast<float>(anchor.x), 0.0f, static_cast<float>(anchor.y)});
    // Taken after the position is set, so that the copy includes the anchor. IntersectRay and
    // GetWorldCentre use this copy, and neither refreshes it: if the object is moved later, the
    // copy has to be renewed as well.
    m_worldCopy = GetLocalTransform();
}

// Tests the mesh in its own space by bringing the ray there, which is cheaper than transforming
// the vertices. The direction is in view space and the ray starts at the eye. A hidden object or a
// matrix without an inverse gives -1, which HitTest takes as a miss.
float CProvinceObject::IntersectRay(const CMatrix4& matrix, const CVector3& direction) const
{
    if (!IsShown())
        return -1.0f;
    const std::optional<CMatrix4> inverse = MatrixInverse(m_worldCopy * matrix);
    if (!inverse)
        return -1.0f;
    const CMatrix4& m = *inverse;
    // The eye is the origin of view space, so its place in object space is simply the translation
    // row of the inverse.
    const CVector3 origin{m.m[3][0], m.m[3][1], m.m[3][2]};
    // A direction takes the 3 x 3 part alone, without the translation. It is not normalised
    // afterwards, so a distance along it means the same multiple of the view-space ray, which
    // HitTest relies on.
    const CVector3 turned{direction.x * m.m[0][0] + direction.y * m.m[1][0] + direction.z * m.m[2][0],
                          direction.x * m.m[0][1] + direction.y * m.m[1][1] + direction.z * m.m[2][1],
                          direction.x * m.m[0][2] + direction.y * m.m[1][2] + direction.z * m.m[2][2]};
    return m_mesh.IntersectRay(origin, turned);
}

float CProvinceObject::HitTest(float, float, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint, bool)
{
    const float distance = IntersectRay(matrix, ray);
    if (distance >= 0.0f && hitPoint != nullptr) {
        // The ray runs from the eye in view space: back to the map through
        // the view's inverse.
        if (const std::optional<CMatrix4> inverse = MatrixInverse(matrix))
            *hitPoint = Vec3TransformCoord(ray * distance, *inverse);
    }
    return distance;
}

CVector3 CProvinceObject::GetWorldCentre() const
{
    return Vec3TransformCoord(m_mesh.GetCentre(), m_worldCopy);
}

CProvinceWaterObject::CProvinceWaterObject(CProvinceWaterType& type, const CPoint& anchor, int32_t provinceId)
    : CProvinceObjectBase(type, anchor, provinceId)
{
    SetPosition3D({static_cast<float>(anchor.x), WATER_OBJECT_HEIGHT, static_cast<float>(anchor.y)});
}

void CProvinceWaterObject::DrawMesh(CGraphics& graphics, CDevice& device)
{
    // The matrix, the numbers and the null texture can be neutral values, because
    // CProvinceWaterType::DrawInstance uses nothing but the device.
    if (GetType() != nullptr)
        GetType()->DrawInstance(graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
}
