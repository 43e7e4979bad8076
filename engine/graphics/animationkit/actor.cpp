/*
 * Builds actors and motions from ".x" files and supplies the matrix arithmetic for posing them.
 * LoadActor flattens the frame tree into a node list with parents before children, then turns the
 * collected meshes into per-material submeshes whose vertices carry node influences. Materials
 * refer to textures by ids in a string table shared by the whole process. A motion samples its
 * keys by node name, and the decompose, compose and affine multiply functions move between
 * matrices and separate scale, rotation and translation.
 */
#include "engine/graphics/animationkit/actor.h"

#include "engine/platform/path.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

std::vector<std::string>& StringTable()
{
    // Entries are only ever appended, so an id, which is an index into this table, stays valid for
    // the life of the process.
    static std::vector<std::string> table;
    return table;
}

CVector3 Lerp(const CVector3& a, const CVector3& b, float t)
{
    return a + (b - a) * t;
}

// The texture's name as the materials keep it: no folder, no extension.
std::string TextureStem(const std::string& file)
{
    // The folder goes first so that a dot in a folder name is not taken for the extension. Only
    // the last dot counts: "gfx/wood.old.dds" gives "wood.old".
    const size_t slash = file.find_last_of("\\/");
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return stem;
}

// Reads in two passes: ReadNodes fills the actor's node list and notes the meshes, then ReadMeshes
// converts them. The notes point into the file data, which must stay alive and unchanged until
// ReadMeshes is done.
class CActorReader
{
public:
    CActorReader(CActor& actor, const std::string& path) : m_actor(actor), m_path(path) {}

    void ReadNodes(const SXFrameData& frame, int32_t parent)
    {
        // The node is added before its children, so a parent's index is always lower than its
        // child's. Only the first mesh of a frame is kept.
        const uint32_t node = m_actor.AddNode(frame.name, parent, frame.transform);
        if (!frame.meshes.empty())
            m_meshes.push_back({node, &frame.meshes.front()});
        for (const SXFrameData& child : frame.children)
            ReadNodes(child, static_cast<int32_t>(node));
    }

    void ReadMeshes()
    {
        // Offsets first: a mesh's bone list needs every node's final
        // inverse bind matrix only for drawing, but the weights name nodes
        // of the whole tree.
        for (const auto& [node, data] : m_meshes)
            ReadMesh(node, *data);
    }

private:
    void ReadMesh(uint32_t node, const SXMeshData& data)
    {
        const auto vertexCount = static_cast<uint32_t>(data.vertices.size());
        // The node stays without a mesh, and the materials of the empty mesh are not added to the
        // actor.
        if (vertexCount == 0 || data.indices.empty())
            return;
        // The influences of every vertex of the file's mesh.
        std::vector<std::vector<SActorInfluence>> influences(vertexCount);
        const bool skinned = !data.bones.empty();
        CMatrix4 toActor;
        if (skinned) {
            for (const SXSkinWeights& bone : data.bones) {
                const int32_t boneNode = m_actor.FindNode(bone.bone);
                // An influence stores its node in 16 bits, so a node above 0xFFFF cannot be named.
                // The bone's weights are dropped and the rest of the mesh is still read.
                if (boneNode < 0 || boneNode > 0xFFFF) {
                    WriteKitLog("Actor " + m_path + ": no node \"" + bone.bone + "\" for its skin weights.");
                    continue;
                }
                // The file's offset replaces the inverse bind matrix that AddNode worked out from
                // the node tree.
                m_actor.GetNode(static_cast<uint32_t>(boneNode)).inverseBind = bone.offset;
                const size_t count = std::min(bone.vertices.size(), bone.weights.size());
                for (size_t i = 0; i < count; ++i)
                    if (bone.vertices[i] < vertexCount && bone.weights[i] > 0.0f)
                        influences[bone.vertices[i]].push_back(
                            {static_cast<uint16_t>(boneNode), bone.weights[i]});
            }
        } else {
            // A rigid mesh is treated as skinned to its own node alone: its vertices move into
            // actor space by the node's bind matrix, and one influence of weight 1 ties them to
            // that node. A skinned mesh keeps its vertices as the file gives them.
            toActor = m_actor.GetBindWorld(node);
            for (std::vector<SActorInfluence>& list : influences)
                list.push_back({static_cast<uint16_t>(node), 1.0f});
        }
        CMatrix4 normalMatrix = toActor;
        // Vec3TransformCoord adds the translation row, which must not shift a direction.
        // Normalizing afterwards removes any scale.
        normalMatrix.m[3][0] = normalMatrix.m[3][1] = normalMatrix.m[3][2] = 0.0f;

        auto mesh = std::make_unique<SActorMesh>();
        // Taken before this mesh's materials are added, so the file's material numbers can be
        // shifted by it. With 3 materials already in the actor, the file's material 1 becomes 4.
        const auto materialBase = m_actor.GetNumMaterials(0);
        for (const SXMaterial& source : data.materials) {
            SActorMaterial material;
            material.name = source.name;
            if (!source.textureFile.empty())
                material.layers.push_back({MATERIAL_LAYER_DIFFUSE, AddKitString(TextureStem(source.textureFile))});
            m_actor.AddMaterial(std::move(material));
        }
        // A mesh without materials still gets one pass, so its faces are not lost.
        const size_t materialCount = std::max<size_t>(data.materials.size(), 1);
        const size_t faceCount = data.indices.size() / 3;
        for (size_t material = 0; material < materialCount; ++material) {
            SActorSubMesh subMesh;
            subMesh.startVertex = mesh->GetNumVertices();
            subMesh.startIndex = mesh->GetNumIndices();
            subMesh.materialIndex = materialBase + static_cast<uint32_t>(material);
            // Maps a file vertex to its new index within this submesh only. A vertex used by faces
            // of two materials is therefore copied once for each, which keeps every submesh's
            // vertices in one unbroken range.
            std::map<uint32_t, uint32_t> taken;
            std::set<uint32_t> bones;
            for (size_t face = 0; face < faceCount; ++face) {
                // Faces beyond the material list use material 0, and a number too high is clamped
                // to the last material: with 2 materials, 5 is drawn as 1.
                const uint32_t faceMaterial = face < data.faceMaterials.size() ? data.faceMaterials[face] : 0;
                if (std::min<size_t>(faceMaterial, materialCount - 1) != material)
                    continue;
                for (size_t k = 0; k < 3; ++k) {
                    const uint32_t source = data.indices[face * 3 + k];
                    if (source >= vertexCount)
                        continue;
                    // The count before the pushes below is the index the new vertex will have. It
                    // counts from the start of the mesh, not of the submesh.
                    auto [entry, added] = taken.emplace(source, mesh->GetNumVertices());
                    if (added) {
                        const SXVertex& vertex = data.vertices[source];
                        // Each vertex layer gets exactly one entry per new vertex; HasLayer
                        // reports a layer as absent once its length differs from the positions.
                        mesh->positions.push_back(Vec3TransformCoord(vertex.position, toActor));
                        mesh->normals.push_back(Vec3Normalize(Vec3TransformCoord(vertex.normal, normalMatrix)));
                        mesh->tangents.push_back({1.0f, 0.0f, 0.0f, 1.0f});
                        mesh->uvs.push_back({vertex.u, vertex.v});
                        mesh->skinVertices.push_back(static_cast<uint32_t>(mesh->skinning.size()));
                        mesh->skinning.push_back(influences[source]);
                        for (const SActorInfluence& influence : influences[source])
                            bones.insert(influence.node);
                    }
                    mesh->indices.push_back(entry->second);
                }
            }
            subMesh.vertexCount = mesh->GetNumVertices() - subMesh.startVertex;
            subMesh.indexCount = mesh->GetNumIndices() - subMesh.startIndex;
            // Materials no face uses leave no submesh, so a submesh's place in the list can differ
            // from its material number; materialIndex is the link to the material.
            if (subMesh.indexCount == 0)
                continue;
            // The set gives each node once, in ascending order.
            subMesh.bones.assign(bones.begin(), bones.end());
            mesh->subMeshes.push_back(std::move(subMesh));
        }
        m_actor.GetNode(node).mesh = std::move(mesh);
    }

    CActor& m_actor;
    std::string m_path;
    std::vector<std::pair<uint32_t, const SXMeshData*>> m_meshes;
};

} // namespace

uint32_t AddKitString(const std::string& text)
{
    std::vector<std::string>& table = StringTable();
    // The same text always gets the same id, so ids can be compared instead of texts. The search
    // is linear and exact in case.
    const auto found = std::find(table.begin(), table.end(), text);
    if (found != table.end())
        return static_cast<uint32_t>(found - table.begin());
    table.push_back(text);
    return static_cast<uint32_t>(table.size() - 1);
}

const std::string& GetKitString(uint32_t id)
{
    // An unknown id gets a reference to this lasting empty string. A reference to a table entry
    // holds only until AddKitString next adds a new text, since the table may move.
    static const std::string none;
    const std::vector<std::string>& table = StringTable();
    return id < table.size() ? table[id] : none;
}

bool SActorMesh::HasLayer(EActorMeshLayer layer) const
{
    // A layer counts only when it covers every vertex: 4 positions with 3 texture pairs have no uv
    // layer. A mesh without positions has no layers at all.
    const size_t count = positions.size();
    switch (layer) {
    case ACTOR_LAYER_POSITIONS:
        return count > 0;
    case ACTOR_LAYER_NORMALS:
        return count > 0 && normals.size() == count;
    case ACTOR_LAYER_TANGENTS:
        return count > 0 && tangents.size() == count;
    case ACTOR_LAYER_UVS:
        return count > 0 && uvs.size() == count;
    case ACTOR_LAYER_SKIN_VERTICES:
        return count > 0 && skinVertices.size() == count;
    }
    return false;
}

// Actors ------------------------------------------------------------------------

int32_t CActor::FindNode(const std::string& name) const
{
    // When names repeat, the node added first is found, which is the one nearest the start of the
    // depth-first order.
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

const SActorMesh* CActor::GetMesh(uint32_t node, uint32_t level) const
{
    // The level is only checked against the range; each valid level returns the same mesh. The
    // node keeps ownership, and the result is null for a node without a mesh.
    if (node >= m_nodes.size() || level >= DETAIL_LEVELS)
        return nullptr;
    return m_nodes[node].mesh.get();
}

uint32_t CActor::GetNumMaterials(uint32_t level) const
{
    return level < DETAIL_LEVELS ? static_cast<uint32_t>(m_materials.size()) : 0;
}

const SActorMaterial* CActor::GetMaterial(uint32_t level, uint32_t index) const
{
    if (level >= DETAIL_LEVELS || index >= m_materials.size())
        return nullptr;
    // Points into the material list, so the pointer must not be kept across AddMaterial.
    return &m_materials[index];
}

uint32_t CActor::AddNode(const std::string& name, int32_t parent, const CMatrix4& bindLocal)
{
    SActorNode node;
    node.name = name;
    // Only a node already in the list can be a parent; anything else makes this one a root. That
    // keeps parent indices below the child's, so the walk in GetBindWorld always ends.
    node.parent = parent >= 0 && static_cast<size_t>(parent) < m_nodes.size() ? parent : -1;
    node.bindLocal = bindLocal;
    m_nodes.push_back(std::move(node));
    const auto index = static_cast<uint32_t>(m_nodes.size() - 1);
    // GetBindWorld reads the node from the list, so this has to follow the push. A bind matrix
    // that cannot be inverted, such as one with zero scale, leaves a default matrix.
    m_nodes[index].inverseBind = MatrixInverse(GetBindWorld(index)).value_or(CMatrix4{});
    return index;
}

uint32_t CActor::AddMaterial(SActorMaterial material)
{
    m_materials.push_back(std::move(material));
    return static_cast<uint32_t>(m_materials.size() - 1);
}

CMatrix4 CActor::GetBindWorld(uint32_t node) const
{
    CMatrix4 world = m_nodes[node].bindLocal;
    // Vectors are rows here, so the child's matrix stands on the left and each ancestor is
    // multiplied on the right. The node index is not checked.
    for (int32_t parent = m_nodes[node].parent; parent >= 0; parent = m_nodes[static_cast<size_t>(parent)].parent)
        world = world * m_nodes[static_cast<size_t>(parent)].bindLocal;
    return world;
}

// Motions -----------------------------------------------------------------------

bool CMotion::Sample(const std::string& node, double time, CVector3& scale, std::array<float, 4>& rotation,
                     CVector3& translation) const
{
    for (const SXAnimationData& track : m_data.animations) {
        if (track.frame != node)
            continue;
        // Time loops over the period: with a period of 2, 5 samples at 1 and -0.5 at 1.5. Without
        // a period every time samples at 0.
        double local = 0.0;
        if (m_data.period > 0.0) {
            local = std::fmod(time, m_data.period);
            if (local < 0.0)
                local += m_data.period;
        }
        size_t a = 0, b = 0;
        float t = 0.0f;
        // Defaults for the kinds of key the track lacks. False is returned only when no track
        // names the node, and the outputs are then left as they were.
        scale = {1.0f, 1.0f, 1.0f};
        rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        translation = {};
        if (FindKeys(track.scales, local, a, b, t))
            scale = Lerp(track.scales[a].value, track.scales[b].value, t);
        if (FindKeys(track.rotations, local, a, b, t))
            rotation = QuaternionSlerp(track.rotations[a].value, track.rotations[b].value, t);
        if (FindKeys(track.positions, local, a, b, t))
            translation = Lerp(track.positions[a].value, track.positions[b].value, t);
        return true;
    }
    return false;
}

// Files ---------------------------------------------------------------------------

std::shared_ptr<CActor> LoadActor(const std::string& path)
{
    SXFileData data;
    std::string error;
    if (Failed(ReadXFile(path, data, error))) {
        WriteKitLog("Cannot read the actor " + path + ": " + error);
        return nullptr;
    }
    auto actor = std::make_shared<CActor>();
    CActorReader reader(*actor, path);
    // The whole tree must be in place before the meshes are read, because skin weights may name
    // any node and are looked up by name. The root frame becomes node 0.
    reader.ReadNodes(data.root, -1);
    reader.ReadMeshes();
    WriteKitLog("Read the actor " + path + " (" + std::to_string(actor->GetNumNodes()) + " nodes).");
    return actor;
}

std::shared_ptr<CMotion> LoadMotion(const std::string& path)
{
    SXFileData data;
    std::string error;
    if (Failed(ReadXFile(path, data, error))) {
        WriteKitLog("Cannot read the motion " + path + ": " + error);
        return nullptr;
    }
    if (data.animationSets.empty()) {
        WriteKitLog("The motion file " + path + " holds no animation set.");
        return nullptr;
    }
    // Only the first animation set is used; further sets in the file are ignored.
    return std::make_shared<CMotion>(std::move(data.animationSets.front()));
}

// Matrices --------------------------------------------------------------------------

void DecomposeMatrix(const CMatrix4& matrix, CVector3& scale, std::array<float, 4>& rotation,
                     CVector3& translation)
{
    const auto& m = matrix.m;
    float rows[3][3];
    float lengths[3];
    for (int row = 0; row < 3; ++row) {
        // The scale of an axis is the length of its row, and dividing by it leaves the pure
        // rotation. A row of length 0 is replaced by the identity's row to avoid dividing by zero.
        lengths[row] = std::sqrt(m[row][0] * m[row][0] + m[row][1] * m[row][1] + m[row][2] * m[row][2]);
        for (int column = 0; column < 3; ++column)
            rows[row][column] = lengths[row] > 0.0f ? m[row][column] / lengths[row] : (row == column ? 1.0f : 0.0f);
    }
    scale = {lengths[0], lengths[1], lengths[2]};
    translation = {m[3][0], m[3][1], m[3][2]};
    const float trace = rows[0][0] + rows[1][1] + rows[2][2];
    float x, y, z, w;
    // The four cases pick a quaternion component that is large enough to divide by. The identity
    // has trace 3, so s is 0.25 and w is 1. A half turn about x has the diagonal (1, -1, -1) and
    // trace -1: w is 0 there, so the next case starts from x, with s = 4 and x = 1.
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        w = 0.25f / s;
        x = (rows[1][2] - rows[2][1]) * s;
        y = (rows[2][0] - rows[0][2]) * s;
        z = (rows[0][1] - rows[1][0]) * s;
    } else if (rows[0][0] > rows[1][1] && rows[0][0] > rows[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + rows[0][0] - rows[1][1] - rows[2][2]);
        x = 0.25f * s;
        y = (rows[1][0] + rows[0][1]) / s;
        z = (rows[2][0] + rows[0][2]) / s;
        w = (rows[1][2] - rows[2][1]) / s;
    } else if (rows[1][1] > rows[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + rows[1][1] - rows[0][0] - rows[2][2]);
        x = (rows[1][0] + rows[0][1]) / s;
        y = 0.25f * s;
        z = (rows[2][1] + rows[1][2]) / s;
        w = (rows[2][0] - rows[0][2]) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + rows[2][2] - rows[0][0] - rows[1][1]);
        x = (rows[2][0] + rows[0][2]) / s;
        y = (rows[2][1] + rows[1][2]) / s;
        z = 0.25f * s;
        w = (rows[0][1] - rows[1][0]) / s;
    }
    rotation = {x, y, z, w};
}

CMatrix4 ComposeMatrix(const CVector3& scale, const std::array<float, 4>& rotation, const CVector3& translation)
{
    // Scaling the rows of the rotation applies the scale before the rotation, and the translation
    // comes last. A scale of (2, 1, 1) doubles the first row only. This is the order
    // DecomposeMatrix takes apart.
    CMatrix4 result = MatrixRotationQuaternion(rotation);
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.m[row][column] *= factors[row];
    result.m[3][0] = translation.x;
    result.m[3][1] = translation.y;
    result.m[3][2] = translation.z;
    return result;
}

// Multiplies two matrices whose last column is taken to be (0, 0, 0, 1); that column is not read,
// so projections do not belong here. As with the full product, a is applied first and b second.
CMatrix4 MultiplyAffine(const CMatrix4& a, const CMatrix4& b)
{
    CMatrix4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            // The last row of a counts as having a 1 in its fourth place, which brings in b's
            // translation. Two pure translations by 1 and 2 along x give 3.
            float sum = row == 3 ? b.m[3][column] : 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.m[row][k] * b.m[k][column];
            result.m[row][column] = sum;
        }
    result.m[0][3] = result.m[1][3] = result.m[2][3] = 0.0f;
    result.m[3][3] = 1.0f;
    return result;
}
