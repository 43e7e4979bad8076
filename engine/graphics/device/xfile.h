// ".x" models: the file read into plain records (frames with their
// transforms, meshes with their materials and skin weights, animation sets
// with their keys), and the drawable mesh made from one mesh's records.
//
// The records keep the file's own conventions: positions in the engine's
// left-handed space, faces clockwise, texture coordinates with v = 0 at the
// top of the picture, matrices for row vectors. Each mesh keeps the
// materials its faces name, in the file's order; a mesh the file declares
// with several materials arrives as one mesh, each face with the index of
// its material.
//
// A mesh made for drawing (CXMesh) keeps its vertices and faces in memory as
// well as in the device's buffers: the faces are sorted by material, so that
// each material's faces (its subset) are drawn by one call, and the vertices
// can be read (bounds, ray tests, heights) and rewritten (skinning on the
// processor).
//
// Main thread only.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexDeclaration;

// A material as the file gives it, with its texture file name (empty for
// none) as written, and its name.
struct SXMaterial
{
    SMaterial material;
    std::string textureFile;
    std::string name;
};

// The vertex of the meshes: position, normal, one pair of texture
// coordinates (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32 bytes).
struct SXVertex
{
    CVector3 position;
    CVector3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(SXVertex) == 32);

constexpr uint32_t XVERTEX_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The weights of one bone: the vertices it moves, how much, and the matrix
// that takes the mesh into the bone's space.
struct SXSkinWeights
{
    std::string bone;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    CMatrix4 offset;
};

struct SXMeshData
{
    std::string name;
    std::vector<SXVertex> vertices;
    // Three a face.
    std::vector<uint32_t> indices;
    // One a face: the index in `materials`.
    std::vector<uint32_t> faceMaterials;
    std::vector<SXMaterial> materials;
    std::vector<SXSkinWeights> bones;
};

struct SXFrameData
{
    std::string name;
    CMatrix4 transform;
    std::vector<SXMeshData> meshes;
    std::vector<SXFrameData> children;
};

// A key at a time in seconds.
template <typename Value>
struct SXKey
{
    double time = 0.0;
    Value value{};
};

// The keys on both sides of a time in keys sorted by time, and how far
// between them (0 to 1) it lies; before the first key and after the last
// both are that key. False without keys.
template <typename Value>
bool FindKeys(const std::vector<SXKey<Value>>& keys, double time, size_t& first, size_t& second, float& t)
{
    if (keys.empty())
        return false;
    first = second = 0;
    t = 0.0f;
    if (keys.size() == 1 || time <= keys.front().time)
        return true;
    if (time >= keys.back().time) {
        first = second = keys.size() - 1;
        return true;
    }
    second = 1;
    while (second < keys.size() - 1 && keys[second].time < time)
        ++second;
    first = second - 1;
    const double span = keys[second].time - keys[first].time;
    t = span > 0.0 ? static_cast<float>((time - keys[first].time) / span) : 0.0f;
    return true;
}

// The keys of one frame in an animation set: positions, rotations (unit
// quaternions x, y, z, w) and scales.
struct SXAnimationData
{
    std::string frame;
    std::vector<SXKey<CVector3>> positions;
    std::vector<SXKey<std::array<float, 4>>> rotations;
    std::vector<SXKey<CVector3>> scales;
};

struct SXAnimationSetData
{
    std::string name;
    // Seconds.
    double period = 0.0;
    std::vector<SXAnimationData> animations;
};

struct SXFileData
{
    SXFrameData root;
    std::vector<SXAnimationSetData> animationSets;
};

// Reads the model at the engine path. D3DERR_NOTFOUND when the file cannot
// be opened, D3DXERR_INVALIDDATA (with the reader's message) when it is not
// a model.
HRESULT ReadXFile(const std::string& path, SXFileData& data, std::string& error);
// The same for a file's bytes; the path names it in the log. A text that
// would mislead the reader (see xfilecheck.h) is refused and logged with
// the path and the reason.
HRESULT ReadXFileText(std::string_view bytes, const std::string& path, SXFileData& data, std::string& error);

// Every mesh of the tree in one, each taken into the space of the root by
// its frames' transforms, with the materials one after the other in the
// order the meshes come (a frame's own meshes, then its children's).
SXMeshData MergeMeshes(const SXFrameData& root);

// The matrix of a rotation quaternion (x, y, z, w), for row vectors.
CMatrix4 MatrixRotationQuaternion(const std::array<float, 4>& rotation);
// Spherical interpolation between two unit quaternions, the short way.
std::array<float, 4> QuaternionSlerp(const std::array<float, 4>& a, std::array<float, 4> b, float t);

// The bounding box and sphere of points laid out with the stride: the
// sphere's centre is the box's centre, its radius the distance of the
// farthest point from it.
void ComputeBoundingBox(const void* points, uint32_t count, uint32_t stride, CVector3& minimum, CVector3& maximum);
void ComputeBoundingSphere(const void* points, uint32_t count, uint32_t stride, CVector3& centre, float& radius);

// A range of faces of one material and the vertices they use.
struct SAttributeRange
{
    uint32_t attribute = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

// Blend data of a skinned vertex: up to four bones and their weights.
struct SXBlend
{
    std::array<float, 4> weights{};
    std::array<float, 4> bones{};
};

class CXMesh
{
public:
    // Makes the buffers (managed pool). With blend data (one per vertex) the
    // vertices also carry four weights and four bone numbers
    // (inBlendWeight, inBlendIndices) for skinning programs.
    static HRESULT Create(CDevice& device, const SXMeshData& data, const std::vector<SXBlend>* blend,
                          std::unique_ptr<CXMesh>& mesh);
    ~CXMesh();

    CXMesh(const CXMesh&) = delete;
    CXMesh& operator=(const CXMesh&) = delete;

    uint32_t GetNumVertices() const { return static_cast<uint32_t>(m_vertices.size()); }
    uint32_t GetNumFaces() const { return static_cast<uint32_t>(m_indices.size() / 3); }
    uint32_t GetFVF() const { return XVERTEX_FVF; }
    uint32_t GetNumBytesPerVertex() const { return sizeof(SXVertex); }
    bool HasBlendData() const { return m_blended; }
    // The vertices and the faces (three indices each, sorted by material).
    const std::vector<SXVertex>& GetVertices() const { return m_vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }
    const std::vector<SAttributeRange>& GetAttributeTable() const { return m_ranges; }
    // The material of face i.
    uint32_t GetFaceAttribute(uint32_t face) const { return m_faceAttributes[face]; }

    // New positions and normals for every vertex (as many as the mesh has);
    // D3DERR_INVALIDCALL for another count.
    HRESULT UpdateVertices(const std::vector<SXVertex>& vertices);
    // Draws the faces of the material; nothing for a material no face has.
    HRESULT DrawSubset(uint32_t attribute);

private:
    CXMesh(CDevice& device) : m_device(device) {}

    CDevice& m_device;
    std::vector<SXVertex> m_vertices;
    std::vector<SXBlend> m_blend;
    std::vector<uint32_t> m_indices;
    std::vector<uint32_t> m_faceAttributes;
    std::vector<SAttributeRange> m_ranges;
    bool m_blended = false;
    uint32_t m_stride = sizeof(SXVertex);
    std::shared_ptr<CVertexBuffer> m_vertexBuffer;
    std::shared_ptr<CIndexBuffer> m_indexBuffer;
    std::shared_ptr<CVertexDeclaration> m_declaration;
};
