/*
 * Loads a model into a mesh with one drawable part per material, and answers culling, ray and
 * height queries on its geometry. Load runs LoadMesh first, because the extra textures go onto
 * parts that must already exist. The bounds computed at the end of LoadMesh feed the frustum test
 * behind both DrawInstance and IsVisibleFrom. Parts hold a bare pointer to the mesh and are also
 * listed outside the type, so teardown takes them off the graphics manager's list, deletes them,
 * then frees the mesh. Objects keep a reference to their type and pass drawing parts, visibility
 * and hits on to it.
 */
#include "engine/graphics/meshtype.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/vector4.h"
#include "engine/graphics/device/xfile.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/intersection.h"
#include "engine/graphics/meshmaterial.h"
#include "engine/graphics/plane.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// A part has four texture slots.
constexpr size_t PART_TEXTURE_COUNT = 4;

// The w of 1 lets the matrix's translation take part. The resulting w is dropped without a divide,
// so this suits world and view matrices, not projections.
CVector3 TransformPoint(const CVector3& point, const CMatrix4& matrix)
{
    const CVector4 transformed = CVector4{point.x, point.y, point.z, 1.0f}.TransformedBy(matrix);
    return {transformed.x, transformed.y, transformed.z};
}

} // namespace

std::string GetPathFolder(const std::string& path)
{
    size_t last = path.rfind('\\');
    if (last == std::string::npos)
        last = path.rfind('/');
    // Keeping the separator lets a file name be appended directly: "models\oak.x" gives "models\",
    // and a bare "oak.x" gives an empty string.
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool IsCulledByFrustum(const CMatrix4& view, const CMatrix4& projection, const CMatrix4& world,
                       const CVector3& sphereCentre, float radius, const CVector3& boxMinimum,
                       const CVector3& boxMaximum)
{
    // The inverse takes clip space back to world space. Without one no planes can be built, and
    // the answer is "not culled", so the model is still drawn.
    const std::optional<CMatrix4> inverse = MatrixInverse(view * projection);
    if (!inverse)
        return false;
    // The corners of the Direct3D clip volume, with x and y from -1 to 1 and z from 0 to 1. Bit 0
    // of the index selects x, bit 1 y and bit 2 z, so corner 5 is (1, -1, 1). The plane list below
    // relies on this numbering.
    static constexpr std::array<CVector3, 8> CLIP_CORNERS = {{{-1, -1, 0},
                                                              {1, -1, 0},
                                                              {-1, 1, 0},
                                                              {1, 1, 0},
                                                              {-1, -1, 1},
                                                              {1, -1, 1},
                                                              {-1, 1, 1},
                                                              {1, 1, 1}}};
    std::array<CVector3, 8> c;
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = Vec3TransformCoord(CLIP_CORNERS[i], *inverse);
    // The order of the three points decides which way a plane faces. Swapping two of them turns
    // that plane outward and makes the tests below reject what is in view.
    const std::array<CPlane, 6> planes = {
        PlaneFromPoints(c[0], c[1], c[2]), PlaneFromPoints(c[6], c[7], c[5]), PlaneFromPoints(c[2], c[6], c[4]),
        PlaneFromPoints(c[7], c[3], c[5]), PlaneFromPoints(c[2], c[3], c[6]), PlaneFromPoints(c[1], c[0], c[4]),
    };
    const CVector3 centre = TransformPoint(sphereCentre, world);
    const CVector3 low = TransformPoint(boxMinimum, world);
    const CVector3 high = TransformPoint(boxMaximum, world);
    // The cheaper sphere test runs first. With a radius of 2, a centre 3 behind a plane culls the
    // model, while one exactly 2 behind does not.
    for (const CPlane& plane : planes)
        if (plane.DotCoord(centre) < -radius)
            return true;
    for (const CPlane& plane : planes) {
        bool anyInside = false;
        // The three low bits of the counter pick high or low for x, y and z, so 0 is the low
        // corner and 7 the high one. The loop stops at the first corner in front of the plane,
        // since one is enough to pass it.
        for (int corner = 0; corner < 8 && !anyInside; ++corner) {
            const CVector3 point{(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                 (corner & 4) ? high.z : low.z};
            anyInside = plane.DotCoord(point) > 0.0f;
        }
        if (!anyInside)
            return true;
    }
    // No single plane rejected the bounds. A model near an edge of the frustum can pass and still
    // be out of view, which costs a needless draw but never hides something visible through this
    // last step.
    return false;
}

// The type ------------------------------------------------------------------------------

CMeshType::CMeshType(CEffectHandler& effects) : m_effects(effects) {}

CMeshType::CMeshType(const std::string& xFile, const std::string& effectFile, CEffectHandler& effects)
    : m_xFile(xFile), m_effectFile(effectFile), m_effectName(effectFile), m_effects(effects)
{
}

CMeshType::~CMeshType()
{
    // A null manager means that neither Load nor LoadMesh ran, so no parts were listed. After an
    // Unload both lists are empty, and nothing is removed or released twice.
    if (m_graphics != nullptr)
        m_graphics->RemoveRenderParts(m_partList);
    DeleteParts();
    if (m_textureHandler != nullptr)
        for (const int32_t handle : m_textureHandles)
            m_textureHandler->Release(handle);
}

void CMeshType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_XFILE:
        reader.ReadString(m_xFile);
        break;
    case KEYWORD_TEXTUREFILE: {
        std::string name;
        reader.ReadString(name);
        m_textureFiles.push_back(name);
        break;
    }
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_EFFECT:
        reader.ReadString(m_effectName);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CMeshType::DeleteParts()
{
    // The type owns its parts through this list. The second list holds the same pointers under
    // their base class, so both are cleared together and neither may be deleted from again.
    for (CMeshMaterial* part : m_parts)
        delete part;
    m_parts.clear();
    m_partList.clear();
}

void CMeshType::Load(CGraphics& graphics)
{
    m_graphics = &graphics;
    m_textureHandler = &graphics.GetTextureHandler();
    // The result is not checked: after a failed read there may be no parts to dress, but the
    // textures below are still fetched and their handles kept for release.
    LoadMesh(graphics, m_xFile);
    for (size_t i = 0; i < m_textureFiles.size(); ++i) {
        if (i >= PART_TEXTURE_COUNT) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "The mesh type \"" << m_name << "\" has more than four textures; \""
                                           << m_textureFiles[i] << "\" is ignored.\n";
            continue;
        }
        const int32_t index = m_textureHandler->GetTexture(m_textureFiles[i], true);
        // This is the type's own reference, given back by Unload or the destructor. SetTexture
        // takes a separate one for each part.
        m_textureHandles.push_back(index);
        // The position in the list is the texture number, so the second "textureFile" replaces
        // texture 1 on each part.
        for (CMeshMaterial* part : m_parts)
            part->SetTexture(static_cast<int32_t>(i), index);
    }
}

bool CMeshType::LoadMesh(CGraphics& graphics, const std::string& path)
{
    m_graphics = &graphics;
    m_textureHandler = &graphics.GetTextureHandler();
    m_mesh.reset();
    SXFileData file;
    std::string error;
    HRESULT result = ReadXFile(path, file, error);
    SXMeshData data;
    if (Succeeded(result)) {
        // The materials stay in this local data after the mesh is made, and the parts below are
        // built from them.
        data = MergeMeshes(file.root);
        result = CXMesh::Create(graphics.GetDevice(), data, nullptr, m_mesh);
        if (Failed(result))
            error = "the file holds no mesh";
    }
    if (Failed(result)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Error opeing file: " << path << " [" << error << "]\n";
        m_mesh.reset();
        return false;
    }
    CShaderEffect* effect = nullptr;
    int32_t effectIndex = -1;
    if (!m_effectFile.empty()) {
        if (m_effectName.empty()) {
            // The derived name is stored, so a later load reuses it. "fx\leaf.fx" registers as
            // "fx/leaf.fx", while the file path itself keeps its backslashes.
            m_effectName = m_effectFile;
            std::replace(m_effectName.begin(), m_effectName.end(), '\\', '/');
        }
        effectIndex = static_cast<int32_t>(m_effects.GetEffect(m_effectFile, m_effectName, graphics.GetDevice()));
        effect = m_effects.GetEffectByIndex(static_cast<uint32_t>(effectIndex));
        m_effect = effect;
    }
    // Only the first material gets its diffuse colour as ambient. This must come before the parts
    // are made, because they take their colours from this data.
    if (!data.materials.empty())
        data.materials[0].material.ambient = data.materials[0].material.diffuse;
    const std::string folder = GetPathFolder(path);
    for (size_t i = 0; i < data.materials.size(); ++i) {
        // The choice depends on whether an effect file is named, not on whether it loaded. The
        // material's index doubles as the subset number, so parts must follow the file's order.
        CMeshMaterial* part =
            m_effectFile.empty()
                ? new CMeshMaterial(m_mesh.get(), static_cast<uint32_t>(i), data.materials[i], *m_textureHandler,
                                    folder)
                : new CMeshMaterial(m_mesh.get(), static_cast<uint32_t>(i), data.materials[i], *m_textureHandler,
                                    effect, effectIndex, folder);
        m_parts.push_back(part);
        m_partList.push_back(part);
    }
    ComputeBoundingBox();
    ComputeBoundingSphere();
    return true;
}

void CMeshType::Unload(CGraphics& graphics)
{
    // The manager's list must not keep parts that are deleted here.
    graphics.RemoveRenderParts(m_partList);
    // Parts go before the mesh they point to.
    DeleteParts();
    m_mesh.reset();
    // Lets the parts of the next load be collected again.
    m_partsCollected = false;
    if (m_textureHandler != nullptr)
        for (const int32_t handle : m_textureHandles)
            m_textureHandler->Release(handle);
    m_textureHandles.clear();
}

void CMeshType::ComputeBoundingBox()
{
    if (m_mesh == nullptr)
        return;
    // The size of a whole vertex is passed as the stride, so the scan steps from one position to
    // the next over the other vertex data.
    const std::vector<SXVertex>& vertices = m_mesh->GetVertices();
    ::ComputeBoundingBox(vertices.data(), m_mesh->GetNumVertices(), sizeof(SXVertex), m_boxMinimum, m_boxMaximum);
}

void CMeshType::ComputeBoundingSphere()
{
    if (m_mesh == nullptr)
        return;
    const std::vector<SXVertex>& vertices = m_mesh->GetVertices();
    ::ComputeBoundingSphere(vertices.data(), m_mesh->GetNumVertices(), sizeof(SXVertex), m_sphereCentre,
                            m_sphereRadius);
}

void CMeshType::DrawInstance(CGraphics&, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    // The world matrix serves the culling test alone; the device must already hold the same
    // transform when the parts draw.
    if (IsCulledByFrustum(device.GetTransform(D3DTS_VIEW), device.GetTransform(D3DTS_PROJECTION), world,
                          m_sphereCentre, m_sphereRadius, m_boxMinimum, m_boxMaximum))
        return;
    for (CMeshMaterial* part : m_parts)
        part->DrawFixedFunction(device);
}

bool CMeshType::IsVisibleFrom(const CMatrix4& world, const CCamera& camera) const
{
    return !IsCulledByFrustum(camera.GetViewMatrix(), camera.GetProjectionMatrix(), world, m_sphereCentre,
                              m_sphereRadius, m_boxMinimum, m_boxMaximum);
}

std::unique_ptr<CGraphicalObject> CMeshType::CreateObject()
{
    return std::make_unique<CMeshObject>(*this);
}

void CMeshType::CollectRenderParts(std::vector<CRenderPart*>& parts)
{
    if (m_partsCollected)
        return;
    // Set even when the list is empty, so collecting has to come after the load.
    m_partsCollected = true;
    parts.insert(parts.end(), m_partList.begin(), m_partList.end());
}

float CMeshType::HitTestObject(const CVector3& origin, const CVector3& direction) const
{
    if (m_mesh == nullptr)
        return -1.0f;
    const std::vector<SXVertex>& vertices = m_mesh->GetVertices();
    const std::vector<uint32_t>& indices = m_mesh->GetIndices();
    float nearest = -1.0f;
    // Three indices make one face. Writing the test as i + 2 avoids subtracting from an unsigned
    // size, which would wrap for an empty mesh, and skips an incomplete last face: 7 indices give
    // two faces.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto hit = IntersectTri(vertices[indices[i]].position, vertices[indices[i + 1]].position,
                                      vertices[indices[i + 2]].position, origin, direction);
        // A negative value means no hit yet. Hits at 9, 4 and 6 leave 4.
        if (hit && (nearest < 0.0f || hit->distance < nearest))
            nearest = hit->distance;
    }
    return nearest;
}

float CMeshType::GetHeightAt(float x, float z) const
{
    float best = 4294967295.0f;
    float result = -1.0f;
    if (m_parts.empty() || m_mesh == nullptr)
        return result;
    for (const SXVertex& vertex : m_mesh->GetVertices()) {
        const float dx = x - vertex.position.x;
        const float dz = z - vertex.position.z;
        // Squared distances order the vertices just as true ones would, without a root. The
        // starting value limits the search to vertices within about 65536 units; beyond that the
        // result stays -1.
        const float distance = dx * dx + dz * dz;
        if (best >= distance) {
            best = distance;
            result = vertex.position.y;
        }
    }
    return result;
}

// The objects ---------------------------------------------------------------------------------

CMeshObject::CMeshObject(CMeshType& type) : m_meshType(type)
{
    SetType(&type);
}

RenderPartList* CMeshObject::GetParts()
{
    // All objects of the type share this one list; it is not a copy.
    return &m_meshType.GetParts();
}

bool CMeshObject::IsVisibleTo(const CCamera& camera) const
{
    // The base class test comes first, and the frustum is built only when it passes.
    return C3DObject::IsVisibleTo(camera) && m_meshType.IsVisibleFrom(GetWorldTransform(), camera);
}

float CMeshObject::HitTest(float, float, const CMatrix4& matrix, const CVector3& ray, CVector3*, bool orthographic)
{
    // World times view takes model space to view space, so the inverse brings the ray back. A
    // world scale of 0 has no inverse and counts as a miss.
    const std::optional<CMatrix4> inverse = MatrixInverse(GetWorldTransform() * matrix);
    if (!inverse)
        return -1.0f;
    const CMatrix4& i = *inverse;
    // Orthographic views cast parallel rays from the point on the near side.
    const CVector3 start = orthographic ? CVector3{ray.x, ray.y, 0.0f} : CVector3{};
    const CVector3 along = orthographic ? CVector3{0.0f, 0.0f, 1.0f} : ray;
    const CVector3 origin = TransformPoint(start, i);
    // Only the upper 3x3 part is applied, since a direction must not be moved by the translation.
    // The length is not normalised: a world scale of 2 halves it.
    const CVector3 direction{along.x * i.m[0][0] + along.y * i.m[1][0] + along.z * i.m[2][0],
                             along.x * i.m[0][1] + along.y * i.m[1][1] + along.z * i.m[2][1],
                             along.x * i.m[0][2] + along.y * i.m[1][2] + along.z * i.m[2][2]};
    return m_meshType.HitTestObject(origin, direction);
}
