/*
 * Turns an actor type's script block into drawing data shared by the figures made from it.
 * HandleToken collects file names and settings, and Load does the work: it reads the actor with
 * its motions, creates the vertex declaration, settles the effect names and then builds the
 * submeshes from them. CreateObject can follow once an actor is present and the kit runs, and
 * FindMotion answers from the map that LoadMotions filled. Each built submesh holds texture
 * references, which ReleaseSubmeshes gives back on a new load, on unload and on destruction.
 */
#include "engine/graphics/emfxactortype.h"

#include "engine/graphics/animationkit/actor.h"
#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <cstring>

namespace {

// The offsets follow the fields of SEmfxVertex: 12 bytes of position, 12 of normal, 16 of tangent,
// 8 of uv, then 16 each for bones and weights, which ends at 80. Bone indices are declared as four
// floats, matching the float array they are stored in. Changing a field there means changing its
// offset here.
constexpr std::array<SVertexElement, 7> SKINNED_DECLARATION = {{
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 40, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 48, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
    {0, 64, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
    D3DDECL_END,
}};

// The material layer types of texture slots 0, 1 and 2.
constexpr std::array<uint8_t, 3> SLOT_LAYERS = {MATERIAL_LAYER_DIFFUSE, MATERIAL_LAYER_NORMAL, MATERIAL_LAYER_MASK};

} // namespace

// Motion entries ------------------------------------------------------------------

void CEmfxAnimationEntry::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_FILE:
        reader.ReadString(m_file);
        break;
    case KEYWORD_DEFAULTANIMATIONTIME:
        reader.ReadFloat(m_defaultAnimationTime);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

// The type --------------------------------------------------------------------------

CEmfxActorType::CEmfxActorType(CGraphics& graphics, CEffectHandler& effects) : m_graphics(graphics), m_effects(effects)
{
}

CEmfxActorType::~CEmfxActorType()
{
    // Goes through m_graphics to reach the texture handler, so the graphics object must still
    // exist when a type is destroyed.
    ReleaseSubmeshes();
}

void CEmfxActorType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ACTORFILE:
        reader.ReadString(m_actorFile);
        break;
    case KEYWORD_ANIMATION: {
        CEmfxAnimationEntry entry;
        reader.Read(entry);
        m_entries.push_back(std::move(entry));
        break;
    }
    // These three keys carry just a motion file. The key itself supplies the motion's name, and
    // the entry keeps its default animation time of 1.
    case KEYWORD_IDLE:
    case KEYWORD_ATTACK:
    case KEYWORD_MOVE: {
        std::string file;
        reader.ReadString(file);
        const char* name = keyId == KEYWORD_IDLE ? "idle" : keyId == KEYWORD_ATTACK ? "attack" : "move";
        m_entries.emplace_back(name, file);
        break;
    }
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_EFFECT:
        reader.ReadString(m_effectName);
        break;
    case KEYWORD_SCALE:
        reader.ReadFloat(m_scale);
        break;
    case KEYWORD_STATIC:
        reader.ReadBool(m_static);
        break;
    case KEYWORD_RETARGETING:
        reader.ReadBool(m_retargeting);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CEmfxActorType::Load(CGraphics& graphics)
{
    // An actor that is already set, for example through SetActor, is kept. The actor file and the
    // motions are then not read, since LoadMotions runs from ReadActorFile.
    if (m_actor == nullptr)
        ReadActorFile();
    m_declaration.reset();
    graphics.GetDevice().CreateVertexDeclaration(SKINNED_DECLARATION, m_declaration);
    // The name is settled first: an empty pair is the default file under
    // the default name.
    if (m_effectName.empty())
        m_effectName = m_effectFile.empty() ? DEFAULT_EFFECT_NAME : m_effectFile;
    // A block that names just an effect file uses that path as the effect name too, while one that
    // names just an effect gets the default file. The settled values stay in the members, so a
    // later load finds them filled.
    if (m_effectFile.empty())
        m_effectFile = DEFAULT_EFFECT_FILE;
    // A load after an unload builds the one set again.
    ReleaseSubmeshes();
    // Has to come after the effect file and name are settled, because each submesh looks up its
    // effect by them.
    BuildSubmeshes(0);
}

void CEmfxActorType::Unload(CGraphics&)
{
    // With the actor gone the next Load reads the file again. The motion map is left as it is, and
    // that load overwrites its entries by name.
    m_actor.reset();
    m_declaration.reset();
    ReleaseSubmeshes();
}

void CEmfxActorType::ReadActorFile()
{
    if (m_actorFile.empty())
        return;
    std::shared_ptr<CActor> actor = LoadActor(m_actorFile);
    if (actor == nullptr) {
        TARN_LOG(LOG_KERNEL_DEBUG) << "Failed to read actor file: " << m_actorFile << "." << std::endl;
        return;
    }
    // Stored after a successful read, so a failed one leaves m_actor null: no submeshes are built
    // and CreateObject returns null.
    m_actor = std::move(actor);
    if (CActorManager* manager = GetActorManager())
        manager->RegisterActor(m_actor);
    LoadMotions();
}

void CEmfxActorType::LoadMotions()
{
    // Entries replaced here stay alive while an instance plays them.
    for (const CEmfxAnimationEntry& entry : m_entries) {
        if (entry.GetFile().empty())
            continue;
        // A motion that fails to load leaves the map untouched, and among entries of one name the
        // last that loads wins. With files A and then B both named "idle", B is found, or A when B
        // cannot be loaded.
        if (std::shared_ptr<CMotion> motion = LoadMotion(entry.GetFile()))
            m_motions[entry.GetName()] = {std::move(motion), entry.GetDefaultAnimationTime()};
    }
}

void CEmfxActorType::ReleaseSubmeshes()
{
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    for (const std::unique_ptr<CEmfxSubmesh>& submesh : m_submeshes)
        for (const int32_t slot : submesh->textures)
            if (slot != CEmfxSubmesh::NO_TEXTURE)
                textures.Release(slot);
    // Comes last because the submeshes hold the slot numbers the loop above needs.
    m_submeshes.clear();
}

// Appends to m_submeshes without clearing it, so a caller wanting a single set must release the
// old one first, as Load does.
void CEmfxActorType::BuildSubmeshes(uint32_t level)
{
    if (m_actor == nullptr)
        return;
    CDevice& device = m_graphics.GetDevice();
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    const CActor& actor = *m_actor;
    for (uint32_t node = 0; node < actor.GetNumNodes(); ++node) {
        const SActorMesh* mesh = actor.GetMesh(node, level);
        if (mesh == nullptr || mesh->GetNumVertices() == 0 || mesh->GetNumIndices() == 0)
            continue;
        const uint32_t vertexCount = mesh->GetNumVertices();
        const bool normals = mesh->HasLayer(ACTOR_LAYER_NORMALS);
        const bool tangents = mesh->HasLayer(ACTOR_LAYER_TANGENTS);
        const bool uvs = mesh->HasLayer(ACTOR_LAYER_UVS);
        // When this is false, for a static type or a mesh without skinning data, the vertices keep
        // bone indices and weights of 0.
        const bool skinned = !m_static && mesh->HasLayer(ACTOR_LAYER_SKIN_VERTICES) && !mesh->skinning.empty();
        // The range sums below are made in 64 bits so they cannot wrap: a start of 0xFFFFFFFF plus
        // a count of 2 would be 1 in 32 bits and pass the check.
        for (const SActorSubMesh& part : mesh->subMeshes) {
            // A part reaching past the mesh's layers is the kit's fault;
            // it is not drawn.
            if (uint64_t{part.startVertex} + part.vertexCount > vertexCount ||
                uint64_t{part.startIndex} + part.indexCount > mesh->GetNumIndices() || part.vertexCount == 0 ||
                part.indexCount == 0)
                continue;
            // Indices are 16 bits and must name the part's own vertices.
            if (part.vertexCount > 0x10000 ||
                std::any_of(mesh->indices.begin() + part.startIndex,
                            mesh->indices.begin() + part.startIndex + part.indexCount, [&](uint32_t index) {
                                // With startVertex 100 and vertexCount 50, indices 100 to 149
                                // pass, while a single 99 or 150 drops the whole part.
                                const uint32_t low = index & 0xFFFF;
                                return low < part.startVertex || low - part.startVertex >= part.vertexCount;
                            }))
                continue;
            auto submesh = std::make_unique<CEmfxSubmesh>();
            submesh->bones = part.bones;

            // Indices are rebased to the part's own vertex buffer: with startVertex 100, mesh
            // index 120 becomes 20. The check above guarantees that the subtraction does not go
            // below 0.
            submesh->indices.reserve(part.indexCount);
            for (uint32_t i = 0; i < part.indexCount; ++i)
                submesh->indices.push_back(
                    static_cast<uint16_t>((mesh->indices[part.startIndex + i] & 0xFFFF) - part.startVertex));

            submesh->vertices.resize(part.vertexCount);
            for (uint32_t i = 0; i < part.vertexCount; ++i) {
                const uint32_t v = part.startVertex + i;
                SEmfxVertex& out = submesh->vertices[i];
                // Layers the mesh lacks and influences beyond a vertex's own count are not written
                // below, so they rely on these zeros.
                std::memset(&out, 0, sizeof(out));
                const CVector3& position = mesh->positions[v];
                out.position[0] = position.x;
                out.position[1] = position.y;
                out.position[2] = position.z;
                if (normals) {
                    out.normal[0] = mesh->normals[v].x;
                    out.normal[1] = mesh->normals[v].y;
                    out.normal[2] = mesh->normals[v].z;
                }
                if (tangents)
                    std::copy(mesh->tangents[v].begin(), mesh->tangents[v].end(), out.tangent);
                if (uvs) {
                    out.uv[0] = mesh->uvs[v][0];
                    out.uv[1] = mesh->uvs[v][1];
                }
                if (!skinned || mesh->skinVertices[v] >= mesh->skinning.size())
                    continue;
                const std::vector<SActorInfluence>& influences = mesh->skinning[mesh->skinVertices[v]];
                // Beyond the fourth influence the weights are dropped as
                // they are, without making the rest add up to 1.
                for (size_t k = 0; k < std::min<size_t>(4, influences.size()); ++k) {
                    // Kit node numbers become positions in the part's bone list, which is how the
                    // palette is ordered. With bones 7, 12 and 30, an influence of node 12 is
                    // stored as 1.
                    const auto found = std::find(part.bones.begin(), part.bones.end(), influences[k].node);
                    out.bones[k] = found != part.bones.end() ? static_cast<float>(found - part.bones.begin())
                                                             : MISSING_BONE;
                    out.weights[k] = influences[k].weight;
                }
            }

            // Textures of the material's layers.
            if (const SActorMaterial* material = actor.GetMaterial(level, part.materialIndex)) {
                // The first layer of the wanted type is used. A slot with no such layer stays
                // NO_TEXTURE, which the release loops skip.
                for (size_t slot = 0; slot < SLOT_LAYERS.size(); ++slot) {
                    const auto layer =
                        std::find_if(material->layers.begin(), material->layers.end(),
                                     [&](const SActorMaterialLayer& entry) { return entry.type == SLOT_LAYERS[slot]; });
                    if (layer != material->layers.end())
                        submesh->textures[slot] =
                            textures.GetTexture("gfx\\anims\\" + GetKitString(layer->nameId) + ".tga", true);
                }
            }

            submesh->effectIndex = m_effects.GetEffect(m_effectFile, m_effectName, device);
            // Without an effect the submesh is still built: it keeps the technique "Standard" and
            // skips the palette check.
            CShaderEffect* effect = m_effects.GetEffectByIndex(submesh->effectIndex);
            if (effect != nullptr) {
                const SActorMaterial* material = actor.GetMaterial(level, part.materialIndex);
                if (material != nullptr && !material->name.empty() &&
                    effect->GetTechniqueByName(material->name) != nullptr)
                    submesh->technique = material->name;
                // The effect skins with a palette of fixed length: a part
                // with more bones would read past it.
                const CEffectParameter* palette = effect->GetParameterBySemantic("Bones");
                // A part may fill the palette exactly: with 50 elements, 50 bones are drawn and 51
                // are not. Static types are exempt, as their vertices carry no bone weights.
                if (!m_static && palette != nullptr && submesh->bones.size() > palette->GetElementCount()) {
                    TARN_LOG(LOG_KESTROWIND_ERROR)
                        << "Actor " << m_actorFile << ": a submesh of " << submesh->bones.size()
                        << " bones does not fit the " << palette->GetElementCount() << " of effect " << m_effectName
                        << "; it is not drawn.\n";
                    // This submesh never reaches m_submeshes, so ReleaseSubmeshes would not see it
                    // and its texture references must be given back here.
                    for (const int32_t slot : submesh->textures)
                        if (slot != CEmfxSubmesh::NO_TEXTURE)
                            textures.Release(slot);
                    continue;
                }
            }

            submesh->geometry = std::make_unique<CPrimitivesContainer>(true, PRIMITIVE_TRIANGLE_LIST);
            CPrimitivesContainer& geometry = *submesh->geometry;
            geometry.SetManaged(true);
            geometry.CreateVertexBuffer(device, static_cast<int32_t>(part.vertexCount), sizeof(SEmfxVertex), 0, false,
                                        false);
            geometry.CreateIndexBuffer(device, static_cast<int32_t>(part.indexCount), true);
            // The copy fits because the buffer was created for part.vertexCount vertices and the
            // array was resized to the same count. The index copy below matches part.indexCount in
            // the same way.
            if (void* vertices = geometry.LockVertices()) {
                std::memcpy(vertices, submesh->vertices.data(), submesh->vertices.size() * sizeof(SEmfxVertex));
                geometry.UnlockVertices();
            }
            if (void* indices = geometry.LockIndices()) {
                std::memcpy(indices, submesh->indices.data(), submesh->indices.size() * sizeof(uint16_t));
                geometry.UnlockIndices();
            }
            m_submeshes.push_back(std::move(submesh));
        }
    }
}

void CEmfxActorType::DrawInstance(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    device.SetVertexDeclaration(m_declaration);
}

std::unique_ptr<CGraphicalObject> CEmfxActorType::CreateObject()
{
    CActorManager* manager = GetActorManager();
    if (m_actor == nullptr || manager == nullptr)
        return nullptr;
    // Repeats the registration done in ReadActorFile, which is skipped while the kit is not
    // running and never happens for an actor given through SetActor.
    manager->RegisterActor(m_actor);
    std::shared_ptr<CActorInstance> instance = manager->CreateInstance(m_actor);
    if (instance == nullptr)
        return nullptr;
    // The object shares ownership of the instance but holds the graphics and this type as plain
    // pointers, so both must outlive it.
    return std::make_unique<CEmfxActor>(&m_graphics, this, std::move(instance));
}

CEmfxActorType::SMotionEntry CEmfxActorType::FindMotion(const std::string& name) const
{
    // Uses find so that asking for an unknown name adds no entry. The result is a copy whose
    // shared pointer keeps the motion alive even if the map entry is replaced later.
    const auto found = m_motions.find(name);
    return found != m_motions.end() ? found->second : SMotionEntry{};
}
