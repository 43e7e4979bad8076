// The animation kit that plays the animated figures of the map. The kit keeps
// actor instances, each carrying an opaque pointer to the object that owns it
// (its user data) and the position, rotation and scale that owner writes
// before every update. Once per drawn frame the actor manager's Update runs
// its scheduler, which hands every instance back to the program through the
// update callback:
//   1. OnUpdateVisibilityFlags for every instance, in creation order;
//   2. then for every root instance (attached to no other) whose visible flag
//      is set: OnUpdate, then OnRender when the instance is enabled for
//      rendering, then the same for its attached instances, in order.
// The callback decides the visible flag and asks the instances to update.
//
// The kit runs between StartAnimationKit and StopAnimationKit; the manager
// owns the callback and shares the instances with their owners, so that an
// owner that outlives the kit still holds its instance. While it runs, the
// kit writes its messages to "logs\EMFXLog.log".
//
// An instance of an actor poses the actor's nodes: each update advances the
// motions it plays and, with the matrices flag, blends them into every
// node's local transform (nodes no motion moves keep their bind transform),
// takes the nodes down the tree from the instance's own world matrix, and
// fits the world box round the skinned vertices of the actor's meshes (round
// the nodes for an actor without meshes, round the instance's position for
// an instance without actor). Instances hold their actor and motions, so
// neither goes while an instance plays it.
//
// Playing a motion with the default settings: it loops for ever at normal
// speed and blends in over BLEND_IN_SECONDS from the pose of the motions
// playing before (the first motion of an instance starts at full weight);
// once it is fully in, the motions before it stop. A motion instance with
// the retargeting option moves only the rotations and scales of the nodes
// below the root: each such node keeps its own bind translation, so that a
// motion fits skeletons of other proportions.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CActor;
class CActorInstance;
class CMotion;

// The program's side of the kit's update. The kit's own operations only log
// that the program has installed none of its own.
class ActorUpdateCallBack
{
public:
    virtual ~ActorUpdateCallBack() = default;

    // Sets or clears the instance's visible flag; the time is the update's
    // step in seconds.
    virtual void OnUpdateVisibilityFlags(CActorInstance& instance, float time);
    // Prepares and updates a visible instance by the step.
    virtual void OnUpdate(CActorInstance& instance, float timeDelta);
    // Draws a visible instance after its update.
    virtual void OnRender(CActorInstance& instance);
};

// One motion played by an instance.
class CMotionInstance
{
public:
    // The option bit of retargeting.
    static constexpr uint16_t OPTION_RETARGET = 0x80;

    explicit CMotionInstance(std::shared_ptr<const CMotion> motion) : m_motion(std::move(motion)) {}

    const CMotion& GetMotion() const { return *m_motion; }
    uint16_t GetOptions() const { return m_options; }
    void SetOptions(uint16_t options) { m_options = options; }
    bool IsRetargeting() const { return (m_options & OPTION_RETARGET) != 0; }
    // Seconds played.
    double GetTime() const { return m_time; }
    // 0 to 1 while it blends in.
    float GetWeight() const { return m_weight; }

private:
    friend class CActorInstance;

    std::shared_ptr<const CMotion> m_motion;
    uint16_t m_options = 0;
    double m_time = 0.0;
    float m_weight = 1.0f;
};

class CActorInstance
{
public:
    static constexpr float BLEND_IN_SECONDS = 0.3f;

    // An instance of no actor has no nodes.
    explicit CActorInstance(std::shared_ptr<const CActor> actor = nullptr);

    // Bits of the instance's flag byte.
    static constexpr uint8_t FLAG_VISIBLE = 1 << 1;
    static constexpr uint8_t FLAG_RENDER = 1 << 2;

    // The owner's object; null for none.
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* userData) { m_userData = userData; }

    uint8_t GetFlags() const { return m_flags; }
    bool IsVisible() const { return (m_flags & FLAG_VISIBLE) != 0; }
    void SetVisible(bool visible);
    // On for a new instance.
    bool IsRenderEnabled() const { return (m_flags & FLAG_RENDER) != 0; }
    void SetRenderEnabled(bool enabled);

    // Written by the owner before each update.
    void SetPosition(float x, float y, float z) { m_position = {x, y, z}; }
    // A quaternion x, y, z, w.
    void SetRotation(float x, float y, float z, float w) { m_rotation = {x, y, z, w}; }
    void SetScale(float x, float y, float z) { m_scale = {x, y, z}; }
    const std::array<float, 3>& GetPosition() const { return m_position; }
    const std::array<float, 4>& GetRotation() const { return m_rotation; }
    const std::array<float, 3>& GetScale() const { return m_scale; }

    // Advances the instance's time and its motions by the step; with the
    // matrices flag its world matrix becomes scale x rotation x translation
    // (row vectors, translation in the fourth row) of the values written,
    // and the nodes and the world box follow.
    void UpdateTransformations(float timeDelta, bool updateMatrices);
    float GetTime() const { return m_time; }
    // Row by row; the identity until the first update of the matrices.
    const std::array<float, 16>& GetWorldMatrix() const { return m_world; }

    // Null for an instance of no actor.
    const CActor* GetActor() const { return m_actor.get(); }
    uint32_t GetNumNodes() const { return static_cast<uint32_t>(m_nodeWorld.size()); }
    // The node's world matrix at the last update of the matrices, and its
    // inverse bind matrix (the identity for a node outside the actor).
    const CMatrix4& GetNodeWorldMatrix(uint32_t node) const;
    const CMatrix4& GetInverseBindMatrix(uint32_t node) const;
    // The world box at the last update of the matrices.
    const CVector3& GetBoxMin() const { return m_boxMin; }
    const CVector3& GetBoxMax() const { return m_boxMax; }

    // Starts the motion with the default settings (see above); null for a
    // null motion. The motion instance lives until a later motion is fully
    // in, or the instance goes.
    CMotionInstance* PlayMotion(std::shared_ptr<const CMotion> motion);
    // Newest last.
    const std::vector<std::unique_ptr<CMotionInstance>>& GetMotionInstances() const { return m_motions; }

    // Attached instances follow their root in the scheduler.
    void Attach(CActorInstance& child);
    void Detach(CActorInstance& child);
    CActorInstance* GetAttachedTo() const { return m_attachedTo; }
    const std::vector<CActorInstance*>& GetAttachments() const { return m_attachments; }

private:
    void AdvanceMotions(float timeDelta);
    void UpdateNodes();
    void UpdateBox();

    std::shared_ptr<const CActor> m_actor;
    void* m_userData = nullptr;
    uint8_t m_flags = FLAG_RENDER;
    std::array<float, 3> m_position{};
    std::array<float, 4> m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> m_scale{1.0f, 1.0f, 1.0f};
    float m_time = 0.0f;
    std::array<float, 16> m_world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CActorInstance* m_attachedTo = nullptr;
    std::vector<CActorInstance*> m_attachments;
    std::vector<std::unique_ptr<CMotionInstance>> m_motions;
    std::vector<CMatrix4> m_nodeWorld;
    CVector3 m_boxMin;
    CVector3 m_boxMax;
    // What the box was last fitted round: the instance's world matrix and
    // position and its nodes' world matrices. The box is a function of
    // these alone (an actor is built before its instances are made), so the
    // same bits give the same box and the vertices are not taken through
    // again: a figure standing still is updated by its view and by the
    // scheduler each frame.
    bool m_boxFitted = false;
    std::array<float, 16> m_boxWorld{};
    std::array<float, 3> m_boxPosition{};
    std::vector<CMatrix4> m_boxNodes;
};

class CActorManager
{
public:
    // With the kit's own callback.
    CActorManager();
    ~CActorManager();

    CActorManager(const CActorManager&) = delete;
    CActorManager& operator=(const CActorManager&) = delete;

    // Takes the callback over and deletes the one before; null puts the
    // kit's own back.
    void SetCallback(std::unique_ptr<ActorUpdateCallBack> callback);
    ActorUpdateCallBack& GetCallback() const { return *m_callback; }

    // Instances can be made of registered actors.
    void RegisterActor(const std::shared_ptr<CActor>& actor);
    // An instance of no actor without an argument; null for an actor that
    // is not registered.
    std::shared_ptr<CActorInstance> CreateInstance(std::shared_ptr<const CActor> actor = nullptr);
    // Detaches the instance from its root and its attachments from it, then
    // deletes it; during an update, once the update ends. Nothing for an
    // instance the manager does not hold.
    void DestroyInstance(CActorInstance& instance);
    size_t GetInstanceCount() const { return m_instances.size(); }

    // Runs the scheduler once with the step in seconds.
    void Update(float timeDelta);

private:
    void UpdateAndRender(CActorInstance& instance, float timeDelta);
    bool IsDoomed(const CActorInstance& instance) const;

    std::unique_ptr<ActorUpdateCallBack> m_callback;
    std::vector<std::shared_ptr<CActorInstance>> m_instances;
    std::vector<std::weak_ptr<CActor>> m_actors;
    std::vector<CActorInstance*> m_doomed;
    bool m_updating = false;
};

// The kit's start and stop; Stop deletes the manager with its instances.
// Start creates the log "logs\EMFXLog.log" anew, Stop closes it.
void StartAnimationKit();
void StopAnimationKit();
// The kit's actor manager, null while the kit is not running.
CActorManager* GetActorManager();
