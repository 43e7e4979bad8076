/*
 * Loads a model from ".x" text and makes it drawable. The text is checked, imported by Assimp and
 * copied into the engine's own records: a tree of frames with meshes, and animation sets timed in
 * seconds. MergeMeshes flattens such a tree into one mesh in the root's space, and CXMesh::Create
 * turns mesh data, with blend data if given, into vertex and index buffers with one range of faces
 * per material, which DrawSubset draws. The rest is mathematics for animation and bounds:
 * quaternions to matrices, interpolation between quaternions, and boxes and spheres around points.
 */
#include "engine/graphics/device/xfile.h"

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/vertexformat.h"
#include "engine/graphics/device/xfilecheck.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>

namespace {

// The reader turns ".x" data into a right-handed space with counter-
// clockwise faces; these steps turn it back into the file's own.
constexpr unsigned READ_STEPS = aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder | aiProcess_Triangulate;

// Transposes: the engine multiplies a row vector by the matrix, so the translation, which the
// reader keeps in a4, b4 and c4, ends up in the fourth row.
CMatrix4 ToMatrix(const aiMatrix4x4& m)
{
    // The reader's matrices work on column vectors.
    CMatrix4 result;
    const float rows[4][4] = {{m.a1, m.b1, m.c1, m.d1}, {m.a2, m.b2, m.c2, m.d2}, {m.a3, m.b3, m.c3, m.d3},
                              {m.a4, m.b4, m.c4, m.d4}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[row][column] = rows[row][column];
    return result;
}

SColorValue ToColour(const aiColor4D& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

// A property that the source lacks leaves its field as SXMaterial initialises it, since the value
// is assigned only after a successful read.
SXMaterial ToMaterial(const aiMaterial& source)
{
    SXMaterial material;
    aiColor4D colour(0.0f, 0.0f, 0.0f, 1.0f);
    if (source.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
        material.material.diffuse = ToColour(colour);
    colour = aiColor4D(0.0f, 0.0f, 0.0f, 1.0f);
    if (source.Get(AI_MATKEY_COLOR_SPECULAR, colour) == AI_SUCCESS)
        material.material.specular = ToColour(colour);
    colour = aiColor4D(0.0f, 0.0f, 0.0f, 1.0f);
    if (source.Get(AI_MATKEY_COLOR_EMISSIVE, colour) == AI_SUCCESS)
        material.material.emissive = ToColour(colour);
    // The file has no ambient colour.
    material.material.ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    float power = 0.0f;
    if (source.Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS)
        material.material.power = power;
    aiString texture;
    if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
        material.textureFile = texture.C_Str();
    aiString name;
    if (source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
        material.name = name.C_Str();
    return material;
}

// The reader splits a mesh into one per material; the parts of one node
// become one mesh again, the materials in the order the parts come.
SXMeshData JoinNodeMeshes(const aiScene& scene, const aiNode& node)
{
    SXMeshData mesh;
    mesh.name = node.mName.C_Str();
    std::map<unsigned, uint32_t> materialSlots;
    // Bones are matched by name across the parts, because each part brings a bone list of its own.
    std::map<std::string, size_t> boneSlots;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& part = *scene.mMeshes[node.mMeshes[i]];
        // Indices of a part count from its own first vertex, so base shifts them into the joined
        // list: after a part of 100 vertices, index 2 of the next becomes 102. The bones' vertex
        // numbers need the same shift.
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        auto [slot, added] = materialSlots.emplace(part.mMaterialIndex, static_cast<uint32_t>(mesh.materials.size()));
        if (added)
            mesh.materials.push_back(part.mMaterialIndex < scene.mNumMaterials
                                         ? ToMaterial(*scene.mMaterials[part.mMaterialIndex])
                                         : SXMaterial{});
        for (unsigned v = 0; v < part.mNumVertices; ++v) {
            SXVertex vertex;
            vertex.position = {part.mVertices[v].x, part.mVertices[v].y, part.mVertices[v].z};
            if (part.mNormals != nullptr)
                vertex.normal = {part.mNormals[v].x, part.mNormals[v].y, part.mNormals[v].z};
            if (part.mTextureCoords[0] != nullptr) {
                // The reader counts v from the bottom.
                vertex.u = part.mTextureCoords[0][v].x;
                vertex.v = 1.0f - part.mTextureCoords[0][v].y;
            }
            mesh.vertices.push_back(vertex);
        }
        for (unsigned f = 0; f < part.mNumFaces; ++f) {
            const aiFace& face = part.mFaces[f];
            // Triangulation leaves points and lines as they are; skipping them keeps three indices
            // for each entry of faceMaterials, which CXMesh::Create demands.
            if (face.mNumIndices != 3)
                continue;
            for (unsigned k = 0; k < 3; ++k)
                mesh.indices.push_back(base + face.mIndices[k]);
            mesh.faceMaterials.push_back(slot->second);
        }
        for (unsigned b = 0; b < part.mNumBones; ++b) {
            const aiBone& bone = *part.mBones[b];
            auto [boneSlot, newBone] = boneSlots.emplace(bone.mName.C_Str(), mesh.bones.size());
            if (newBone) {
                SXSkinWeights weights;
                weights.bone = bone.mName.C_Str();
                // The offset matrix is taken from the first part that names the bone; later parts
                // add only vertices and weights.
                weights.offset = ToMatrix(bone.mOffsetMatrix);
                mesh.bones.push_back(std::move(weights));
            }
            SXSkinWeights& weights = mesh.bones[boneSlot->second];
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                weights.vertices.push_back(base + bone.mWeights[w].mVertexId);
                weights.weights.push_back(bone.mWeights[w].mWeight);
            }
        }
    }
    return mesh;
}

// The node tree into frames, a level at a time (the file's depth is bounded,
// but the walk does not rest on it).
void ReadFrames(const aiScene& scene, const aiNode& root, SXFrameData& rootFrame)
{
    std::vector<std::pair<const aiNode*, SXFrameData*>> pending{{&root, &rootFrame}};
    // The stack gives a depth-first walk; pushing the children from last to first brings the first
    // one out first.
    while (!pending.empty()) {
        const auto [node, frame] = pending.back();
        pending.pop_back();
        frame->name = node->mName.C_Str();
        frame->transform = ToMatrix(node->mTransformation);
        if (node->mNumMeshes > 0)
            frame->meshes.push_back(JoinNodeMeshes(scene, *node));
        frame->children.resize(node->mNumChildren);
        // The children's vectors are sized before any is filled, so the
        // pointers stay valid.
        for (unsigned i = node->mNumChildren; i-- > 0;)
            pending.emplace_back(node->mChildren[i], &frame->children[i]);
    }
}

void ReadAnimations(const aiScene& scene, std::vector<SXAnimationSetData>& sets)
{
    for (unsigned i = 0; i < scene.mNumAnimations; ++i) {
        const aiAnimation& source = *scene.mAnimations[i];
        // Key times and duration come in ticks and are stored in seconds. A source without a rate
        // is read at 4800 ticks a second, so a key at 2400 then lies at 0.5 s.
        const double ticks = source.mTicksPerSecond > 0.0 ? source.mTicksPerSecond : 4800.0;
        SXAnimationSetData set;
        set.name = source.mName.C_Str();
        set.period = source.mDuration / ticks;
        for (unsigned c = 0; c < source.mNumChannels; ++c) {
            const aiNodeAnim& channel = *source.mChannels[c];
            SXAnimationData animation;
            animation.frame = channel.mNodeName.C_Str();
            for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
                const aiVectorKey& key = channel.mPositionKeys[k];
                animation.positions.push_back({key.mTime / ticks, {key.mValue.x, key.mValue.y, key.mValue.z}});
            }
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
                const aiQuatKey& key = channel.mRotationKeys[k];
                // Stored as x, y, z, w, the order MatrixRotationQuaternion reads; the reader's own
                // type has w first.
                animation.rotations.push_back(
                    {key.mTime / ticks, {key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w}});
            }
            for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
                const aiVectorKey& key = channel.mScalingKeys[k];
                animation.scales.push_back({key.mTime / ticks, {key.mValue.x, key.mValue.y, key.mValue.z}});
            }
            set.animations.push_back(std::move(animation));
        }
        sets.push_back(std::move(set));
    }
}

// A frame's own meshes, then its children's in order, each in the space of
// the root; walked with a stack of its own, so a deep tree cannot exhaust
// the thread's.
void MergeFrames(const SXFrameData& root, SXMeshData& merged)
{
    std::vector<std::pair<const SXFrameData*, CMatrix4>> pending{{&root, CMatrix4{}}};
    while (!pending.empty()) {
        const auto [frame, parent] = pending.back();
        pending.pop_back();
        // Row vectors meet the left factor first: the frame's own transform, then that of its
        // parents.
        const CMatrix4 combined = frame->transform * parent;
        CMatrix4 normalMatrix = combined;
        // A normal is a direction, so the translation must not act on it: a shift of 10 along x
        // would turn (0, 1, 0) into (10, 1, 0). Normalising afterwards takes out the change of
        // length that scaling brings.
        normalMatrix.m[3][0] = normalMatrix.m[3][1] = normalMatrix.m[3][2] = 0.0f;
        for (const SXMeshData& mesh : frame->meshes) {
            const auto base = static_cast<uint32_t>(merged.vertices.size());
            // Each mesh's materials are appended as a block, with no search for equal ones, so its
            // face materials move by the number already there: slot 1 behind 3 materials becomes
            // 4.
            const auto materialBase = static_cast<uint32_t>(merged.materials.size());
            for (SXVertex vertex : mesh.vertices) {
                vertex.position = Vec3TransformCoord(vertex.position, combined);
                vertex.normal = Vec3Normalize(Vec3TransformCoord(vertex.normal, normalMatrix));
                merged.vertices.push_back(vertex);
            }
            for (const uint32_t index : mesh.indices)
                merged.indices.push_back(base + index);
            for (const uint32_t material : mesh.faceMaterials)
                merged.faceMaterials.push_back(materialBase + material);
            merged.materials.insert(merged.materials.end(), mesh.materials.begin(), mesh.materials.end());
        }
        for (size_t i = frame->children.size(); i-- > 0;)
            pending.emplace_back(&frame->children[i], combined);
    }
}

// The stride is in bytes, and each point is taken to start with three floats. Widening the index
// before the multiplication keeps 200000000 x 32 from wrapping at 32 bits.
const CVector3& PointAt(const void* points, uint32_t index, uint32_t stride)
{
    return *reinterpret_cast<const CVector3*>(static_cast<const uint8_t*>(points) + size_t{index} * stride);
}

} // namespace

HRESULT ReadXFile(const std::string& path, SXFileData& data, std::string& error)
{
    std::ifstream file(ToSystemPath(path), std::ios::binary);
    if (!file) {
        error = "cannot open the file";
        return D3DERR_NOTFOUND;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ReadXFileText(bytes, path, data, error);
}

HRESULT ReadXFileText(std::string_view bytes, const std::string& path, SXFileData& data, std::string& error)
{
    // The reader trusts the counts, indices and depth of the text; a file
    // that would mislead it is refused here.
    if (!CheckXFileText(bytes, error)) {
        TARN_LOG(LOG_ERROR) << "Refused the model " << path << ": " << error << "\n";
        return D3DXERR_INVALIDDATA;
    }
    // The importer owns the scene and frees it on return, so everything kept is copied into data.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), READ_STEPS, "x");
    if (scene == nullptr || scene->mRootNode == nullptr) {
        error = importer.GetErrorString();
        return D3DXERR_INVALIDDATA;
    }
    // Cleared only once the import has worked; after a refusal data still holds what the caller
    // had.
    data = SXFileData{};
    ReadFrames(*scene, *scene->mRootNode, data.root);
    ReadAnimations(*scene, data.animationSets);
    return D3D_OK;
}

SXMeshData MergeMeshes(const SXFrameData& root)
{
    // Carries over vertices, faces and materials; the names and bone weights of the single meshes
    // stay in the frame tree.
    SXMeshData merged;
    MergeFrames(root, merged);
    return merged;
}

// Expects a unit quaternion in x, y, z, w order and builds the rotation for row vectors. A quarter
// turn about z is (0, 0, 0.7071, 0.7071): m[0][1] becomes 1 and m[1][0] becomes -1, so (1, 0, 0)
// turns into (0, 1, 0).
CMatrix4 MatrixRotationQuaternion(const std::array<float, 4>& q)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    CMatrix4 m;
    m.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.m[0][1] = 2.0f * (x * y + z * w);
    m.m[0][2] = 2.0f * (x * z - y * w);
    m.m[1][0] = 2.0f * (x * y - z * w);
    m.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.m[1][2] = 2.0f * (y * z + x * w);
    m.m[2][0] = 2.0f * (x * z + y * w);
    m.m[2][1] = 2.0f * (y * z - x * w);
    m.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

std::array<float, 4> QuaternionSlerp(const std::array<float, 4>& a, std::array<float, 4> b, float t)
{
    float cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation. A negative cosine means that the way to
    // b is the longer one, so b, which is a copy, is negated to take the shorter.
    if (cosine < 0.0f) {
        cosine = -cosine;
        for (float& component : b)
            component = -component;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal quaternions keep the linear weights: the sine would be close to 0 as a divisor,
    // and rounding can push the cosine above 1, where acos gives NaN. In the other case, an angle
    // of 90 degrees and t = 0.5 make both weights 0.7071.
    if (cosine < 0.9999f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    std::array<float, 4> result{};
    float length = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        result[i] = wa * a[i] + wb * b[i];
        length += result[i] * result[i];
    }
    // Linear weights shorten the result a little, so it is brought back to length 1; a length of 0
    // is left alone to avoid dividing by it.
    length = std::sqrt(length);
    if (length > 0.0f)
        for (float& component : result)
            component /= length;
    return result;
}

void ComputeBoundingBox(const void* points, uint32_t count, uint32_t stride, CVector3& minimum, CVector3& maximum)
{
    minimum = maximum = CVector3{};
    if (count == 0)
        return;
    // Starts from the first point, not from zero, or a box around points with x from 5 to 7 would
    // stretch to the origin.
    minimum = maximum = PointAt(points, 0, stride);
    for (uint32_t i = 1; i < count; ++i) {
        const CVector3& point = PointAt(points, i, stride);
        minimum = {std::min(minimum.x, point.x), std::min(minimum.y, point.y), std::min(minimum.z, point.z)};
        maximum = {std::max(maximum.x, point.x), std::max(maximum.y, point.y), std::max(maximum.z, point.z)};
    }
}

void ComputeBoundingSphere(const void* points, uint32_t count, uint32_t stride, CVector3& centre, float& radius)
{
    centre = CVector3{};
    radius = 0.0f;
    if (count == 0)
        return;
    // The centre is the mean of the points and the radius reaches the farthest of them, which need
    // not give the smallest sphere: x values 0, 0 and 3 give centre 1 and radius 2, where 1.5
    // would do.
    for (uint32_t i = 0; i < count; ++i)
        centre += PointAt(points, i, stride);
    centre = centre * (1.0f / static_cast<float>(count));
    for (uint32_t i = 0; i < count; ++i)
        radius = std::max(radius, Length(PointAt(points, i, stride) - centre));
}

// CXMesh -------------------------------------------------------------------------

HRESULT CXMesh::Create(CDevice& device, const SXMeshData& data, const std::vector<SXBlend>* blend,
                       std::unique_ptr<CXMesh>& mesh)
{
    mesh.reset();
    const size_t faceCount = data.indices.size() / 3;
    // Every face needs one material entry and, when blending, every vertex one blend record, since
    // the loops below index these arrays without further tests.
    if (data.vertices.empty() || faceCount == 0 || data.faceMaterials.size() != faceCount ||
        (blend != nullptr && blend->size() != data.vertices.size()))
        return D3DERR_INVALIDCALL;
    for (const uint32_t index : data.indices)
        if (index >= data.vertices.size())
            return D3DERR_INVALIDCALL;

    std::unique_ptr<CXMesh> made(new CXMesh(device));
    // Vertices keep the order of data; only faces are sorted. A list passed to UpdateVertices
    // later must follow that same order.
    made->m_vertices = data.vertices;
    if (blend != nullptr) {
        made->m_blend = *blend;
        made->m_blended = true;
        made->m_stride = sizeof(SXVertex) + sizeof(SXBlend);
    }
    // Faces sorted by material, keeping their order within one material.
    std::vector<uint32_t> order(faceCount);
    // Sorting face numbers rather than single indices keeps the three indices of a face together.
    // Materials {1, 0, 1} give the order {1, 0, 2}, and from it one range with face 0 and one with
    // faces 1 and 2.
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return data.faceMaterials[a] < data.faceMaterials[b]; });
    for (const uint32_t face : order) {
        for (int k = 0; k < 3; ++k)
            made->m_indices.push_back(data.indices[face * 3 + k]);
        made->m_faceAttributes.push_back(data.faceMaterials[face]);
    }
    for (uint32_t face = 0; face < faceCount; ++face) {
        const uint32_t attribute = made->m_faceAttributes[face];
        if (made->m_ranges.empty() || made->m_ranges.back().attribute != attribute)
            made->m_ranges.push_back({attribute, face, 0, 0, 0});
        ++made->m_ranges.back().faceCount;
    }
    for (SAttributeRange& range : made->m_ranges) {
        const auto first = made->m_indices.begin() + range.faceStart * 3;
        const auto last = first + range.faceCount * 3;
        // The draw call takes a span of vertices, not the number of different ones: indices 4, 5
        // and 9 give start 4 and count 6.
        const uint32_t low = *std::min_element(first, last);
        const uint32_t high = *std::max_element(first, last);
        range.vertexStart = low;
        range.vertexCount = high - low + 1;
    }

    const auto vertexBytes = static_cast<uint32_t>(made->m_vertices.size() * made->m_stride);
    const uint32_t fvf = made->m_blended ? 0u : XVERTEX_FVF;
    HRESULT result = device.CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED,
                                               made->m_vertexBuffer);
    if (Failed(result))
        return result;
    const auto indexBytes = static_cast<uint32_t>(made->m_indices.size() * sizeof(uint32_t));
    result = device.CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                      made->m_indexBuffer);
    if (Failed(result))
        return result;
    void* target = nullptr;
    if (Failed(result = made->m_indexBuffer->Lock(0, 0, &target, 0)))
        return result;
    std::memcpy(target, made->m_indices.data(), indexBytes);
    made->m_indexBuffer->Unlock();
    if (made->m_blended) {
        // The offsets must match what UpdateVertices writes: SXVertex fills bytes 0 to 31 and
        // SXBlend follows at 32, with the weights first and the indices, as floats, at 48.
        static constexpr SVertexElement ELEMENTS[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
            {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
            {0, 32, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
            {0, 48, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
            D3DDECL_END,
        };
        if (Failed(result = device.CreateVertexDeclaration(ELEMENTS, made->m_declaration)))
            return result;
    }
    // Needs the vertex buffer, m_stride and m_blend in place, so it comes last; the caller's
    // pointer is set only after it succeeds.
    if (Failed(result = made->UpdateVertices(made->m_vertices)))
        return result;
    mesh = std::move(made);
    return D3D_OK;
}

CXMesh::~CXMesh() = default;

HRESULT CXMesh::UpdateVertices(const std::vector<SXVertex>& vertices)
{
    // The buffer and m_blend were sized for this count, so the number of vertices cannot change
    // after Create.
    if (vertices.size() != m_vertices.size())
        return D3DERR_INVALIDCALL;
    if (&vertices != &m_vertices)
        m_vertices = vertices;
    void* target = nullptr;
    const HRESULT result = m_vertexBuffer->Lock(0, 0, &target, 0);
    if (Failed(result))
        return result;
    auto* bytes = static_cast<uint8_t*>(target);
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        std::memcpy(bytes + i * m_stride, &m_vertices[i], sizeof(SXVertex));
        if (m_blended)
            std::memcpy(bytes + i * m_stride + sizeof(SXVertex), &m_blend[i], sizeof(SXBlend));
    }
    return m_vertexBuffer->Unlock();
}

HRESULT CXMesh::DrawSubset(uint32_t attribute)
{
    // Create makes at most one range for an attribute, so the first match ends the search; an
    // attribute without faces draws nothing and counts as success.
    for (const SAttributeRange& range : m_ranges) {
        if (range.attribute != attribute)
            continue;
        m_device.SetStreamSource(0, m_vertexBuffer, 0, m_stride);
        m_device.SetIndices(m_indexBuffer);
        if (m_blended)
            m_device.SetVertexDeclaration(m_declaration);
        else
            m_device.SetFVF(XVERTEX_FVF);
        // faceStart counts triangles and the call wants the first index, hence the factor 3; the
        // base vertex is 0, as the indices already count from the start of the buffer.
        return m_device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.vertexStart, range.vertexCount,
                                             range.faceStart * 3, range.faceCount);
    }
    return D3D_OK;
}
