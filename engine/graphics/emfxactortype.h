// Skinned figures played by the animation kit ("EMFXActorType", made by the
// game's graphics system): the type reads one kit actor and the motions its
// block names, turns every submesh of the actor's meshes into a buffer of
// 80-byte skinned vertices with 16-bit indices, resolves the submesh's
// textures ("gfx\anims\" + the material layer's name + ".tga" for the layers
// of types 2, 3 and 5, in texture slots 0, 1 and 2) and its effect, and
// makes the objects (CEmfxActor), each playing one kit instance.
//
// Load reads the actor and the motions when there is no actor yet; Unload
// gives up the actor, the vertex declaration and the submeshes with their
// texture references, so that every load builds exactly one set of them.
// Instances hold what they play: objects still alive keep the actor and
// their motions until they go. A submesh whose bones do not fit the bone
// palette of its effect is left out (with a log line), since the effect
// could not skin it.
//
// Main thread only.
#pragma once

#include "engine/graphics/objecttype.h"
#include "engine/script/persistent.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CActor;
class CEffectHandler;
class CMotion;
class CPrimitivesContainer;
class CVertexDeclaration;

// One motion entry of a type: "animation = { name file defaultAnimationTime }".
class CEmfxAnimationEntry : public CPersistent
{
public:
    CEmfxAnimationEntry() = default;
    CEmfxAnimationEntry(std::string name, std::string file) : m_name(std::move(name)), m_file(std::move(file)) {}
    CEmfxAnimationEntry(const CEmfxAnimationEntry&) = default;
    CEmfxAnimationEntry& operator=(const CEmfxAnimationEntry&) = default;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetFile() const { return m_file; }
    float GetDefaultAnimationTime() const { return m_defaultAnimationTime; }

private:
    std::string m_name;
    std::string m_file;
    float m_defaultAnimationTime = 1.0f;
};

// The vertex of the submeshes.
struct SEmfxVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
    float uv[2];
    float bones[4];
    float weights[4];
};

static_assert(sizeof(SEmfxVertex) == 80);

// One drawable part of the actor.
struct CEmfxSubmesh
{
    // A texture slot without texture.
    static constexpr int32_t NO_TEXTURE = -1;

    std::unique_ptr<CPrimitivesContainer> geometry;
    // Texture-handler slots of the material layers of types 2, 3 and 5;
    // slot 3 stays empty.
    std::array<int32_t, 4> textures{NO_TEXTURE, NO_TEXTURE, NO_TEXTURE, NO_TEXTURE};
    // The kit node numbers of the bones; a vertex's bone index is a
    // position in this list.
    std::vector<uint32_t> bones;
    uint32_t effectIndex = 0;
    std::string technique = "Standard";
    // What was written into the buffers (kept for the hit tests and checks).
    std::vector<SEmfxVertex> vertices;
    std::vector<uint16_t> indices;
};

class CEmfxActorType : public C3DObjectType
{
public:
    static constexpr const char* DEFAULT_EFFECT_FILE = "gfx\\FX\\avatar.fx";
    static constexpr const char* DEFAULT_EFFECT_NAME = "avatar";
    // The bone index of an influence whose node is not among the submesh's
    // bones.
    static constexpr float MISSING_BONE = 255.0f;

    CEmfxActorType(CGraphics& graphics, CEffectHandler& effects);
    ~CEmfxActorType() override;

    // "actorfile", "animation", "idle", "attack", "move", "effectFile",
    // "effect", "scale", "static", "retargeting"; the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // Sets the skinned vertex declaration on the device; the objects draw
    // the submeshes themselves.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;
    // An object playing a new kit instance of the actor; null without an
    // actor or while the kit is not running.
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    struct SMotionEntry
    {
        std::shared_ptr<CMotion> motion;
        float defaultTime = 1.0f;
    };
    // The motion of the name, or a null motion and time 1.
    SMotionEntry FindMotion(const std::string& name) const;

    const std::shared_ptr<CActor>& GetActor() const { return m_actor; }
    const std::vector<std::unique_ptr<CEmfxSubmesh>>& GetSubmeshes() const { return m_submeshes; }
    const std::vector<CEmfxAnimationEntry>& GetAnimationEntries() const { return m_entries; }
    const std::map<std::string, SMotionEntry>& GetMotions() const { return m_motions; }
    const std::string& GetActorFile() const { return m_actorFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetEffectName() const { return m_effectName; }
    bool IsStatic() const { return m_static; }
    bool IsRetargeting() const { return m_retargeting; }
    float GetScale() const { return m_scale; }
    CGraphics& GetGraphics() const { return m_graphics; }

    // Building from an actor made elsewhere (the kit's importer does it
    // for the files): the submeshes of the detail level.
    void SetActor(std::shared_ptr<CActor> actor) { m_actor = std::move(actor); }
    void BuildSubmeshes(uint32_t level);

private:
    void ReadActorFile();
    void LoadMotions();
    void ReleaseSubmeshes();

    CGraphics& m_graphics;
    CEffectHandler& m_effects;
    std::shared_ptr<CVertexDeclaration> m_declaration;
    std::string m_actorFile;
    std::shared_ptr<CActor> m_actor;
    std::vector<CEmfxAnimationEntry> m_entries;
    std::map<std::string, SMotionEntry> m_motions;
    std::vector<std::unique_ptr<CEmfxSubmesh>> m_submeshes;
    bool m_static = false;
    float m_scale = 4.0f;
    std::string m_effectFile;
    std::string m_effectName;
    bool m_retargeting = false;
};
