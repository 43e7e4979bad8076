// The kit's actors and motions. An actor is a skeleton of nodes (each with
// its bind transform and, optionally, a mesh), the materials its meshes use,
// and nothing that changes while it plays: instances of it (CActorInstance)
// hold the pose. A motion is a set of key tracks by node name.
//
// Both are read from ".x" files: an actor from a file's frame tree (frames
// are the nodes, in the file's order, parents first) with its meshes, a
// motion from the first animation set of a file. A skinned mesh's weights
// name the nodes that move its vertices, and its bones' offset matrices are
// the nodes' inverse bind matrices; the vertices of a mesh without weights
// are taken into the actor's space and follow the node of their frame
// alone. Other nodes' inverse bind matrices are the inverses of their bind
// world matrices.
//
// A mesh is split into one submesh per material (in material order): each
// submesh's vertices lie together from its start vertex, its indices count
// from the mesh's first vertex, and its bone list holds the node numbers of
// every node moving one of its vertices, in ascending order.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/device/xfile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The kit's string table: material layers name their textures by an id.
uint32_t AddKitString(const std::string& text);
// Empty for an id the table does not hold.
const std::string& GetKitString(uint32_t id);

// The attribute layers of a mesh by type.
enum EActorMeshLayer : uint32_t
{
    ACTOR_LAYER_POSITIONS = 0,
    ACTOR_LAYER_NORMALS = 1,
    ACTOR_LAYER_TANGENTS = 2,
    ACTOR_LAYER_UVS = 3,
    ACTOR_LAYER_SKIN_VERTICES = 5,
};

// The layer types of a material's textures.
enum EActorMaterialLayer : uint8_t
{
    MATERIAL_LAYER_DIFFUSE = 2,
    MATERIAL_LAYER_NORMAL = 3,
    MATERIAL_LAYER_MASK = 5,
};

struct SActorInfluence
{
    uint16_t node = 0;
    float weight = 0.0f;
};

struct SActorSubMesh
{
    uint32_t startVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t startIndex = 0;
    uint32_t indexCount = 0;
    uint32_t materialIndex = 0;
    std::vector<uint32_t> bones;
};

// A layer the mesh lacks is empty; a layer that is not empty has one entry
// a vertex. The skinning layer has one entry a skin vertex number.
struct SActorMesh
{
    std::vector<CVector3> positions;
    std::vector<CVector3> normals;
    std::vector<std::array<float, 4>> tangents;
    std::vector<std::array<float, 2>> uvs;
    std::vector<uint32_t> skinVertices;
    std::vector<std::vector<SActorInfluence>> skinning;
    std::vector<uint32_t> indices;
    std::vector<SActorSubMesh> subMeshes;

    uint32_t GetNumVertices() const { return static_cast<uint32_t>(positions.size()); }
    uint32_t GetNumIndices() const { return static_cast<uint32_t>(indices.size()); }
    // Whether the layer of the type is there for every vertex.
    bool HasLayer(EActorMeshLayer layer) const;
};

struct SActorMaterialLayer
{
    uint8_t type = MATERIAL_LAYER_DIFFUSE;
    // The texture's name (no folder, no extension) in the string table.
    uint32_t nameId = 0;
};

struct SActorMaterial
{
    std::string name;
    std::vector<SActorMaterialLayer> layers;
};

struct SActorNode
{
    std::string name;
    // -1 for a root.
    int32_t parent = -1;
    CMatrix4 bindLocal;
    CMatrix4 inverseBind;
    std::unique_ptr<SActorMesh> mesh;
};

class CActor
{
public:
    // The meshes and materials are kept at this one detail level.
    static constexpr uint32_t DETAIL_LEVELS = 1;

    CActor() = default;
    CActor(const CActor&) = delete;
    CActor& operator=(const CActor&) = delete;

    uint32_t GetNumNodes() const { return static_cast<uint32_t>(m_nodes.size()); }
    const SActorNode& GetNode(uint32_t node) const { return m_nodes[node]; }
    // -1 for a name no node has.
    int32_t FindNode(const std::string& name) const;
    // Null outside the nodes and levels, or for a node without mesh.
    const SActorMesh* GetMesh(uint32_t node, uint32_t level) const;
    uint32_t GetNumMaterials(uint32_t level) const;
    // Null outside the materials and levels.
    const SActorMaterial* GetMaterial(uint32_t level, uint32_t index) const;

    // Building: nodes come parents first. The inverse bind matrix of an
    // added node is the inverse of its bind world matrix.
    uint32_t AddNode(const std::string& name, int32_t parent, const CMatrix4& bindLocal);
    SActorNode& GetNode(uint32_t node) { return m_nodes[node]; }
    uint32_t AddMaterial(SActorMaterial material);
    // The bind world matrix: bindLocal times the parents'.
    CMatrix4 GetBindWorld(uint32_t node) const;

private:
    std::vector<SActorNode> m_nodes;
    std::vector<SActorMaterial> m_materials;
};

class CMotion
{
public:
    explicit CMotion(SXAnimationSetData data) : m_data(std::move(data)) {}

    const std::string& GetName() const { return m_data.name; }
    // Seconds; 0 for a motion without keys.
    double GetDuration() const { return m_data.period; }
    // The node's scale, rotation and translation at the time (taken into
    // the duration: motions repeat); false for a node it does not move.
    bool Sample(const std::string& node, double time, CVector3& scale, std::array<float, 4>& rotation,
                CVector3& translation) const;

private:
    SXAnimationSetData m_data;
};

// Null (with a line in the kit's log) when the file cannot be read or holds
// no frame.
std::shared_ptr<CActor> LoadActor(const std::string& path);
// Null when the file cannot be read or holds no animation set.
std::shared_ptr<CMotion> LoadMotion(const std::string& path);

// The rotation of a matrix's upper 3 x 3 (rows of any length) as a unit
// quaternion x, y, z, w, and the rows' lengths as the scale.
void DecomposeMatrix(const CMatrix4& matrix, CVector3& scale, std::array<float, 4>& rotation,
                     CVector3& translation);
// scale x rotation x translation, for row vectors.
CMatrix4 ComposeMatrix(const CVector3& scale, const std::array<float, 4>& rotation, const CVector3& translation);
// The affine product of the two: the upper 3 x 3 parts multiplied, the
// second's translation added to the first's transformed translation.
CMatrix4 MultiplyAffine(const CMatrix4& a, const CMatrix4& b);

// A line in the kit's log ("logs\EMFXLog.log" while the kit runs).
void WriteKitLog(const std::string& line);
