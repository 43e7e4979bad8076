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
// owner that outlives the kit still holds its instance.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CActorInstance;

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

class CActorInstance
{
public:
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

    // Advances the instance's time by the step; with the matrices flag its
    // world matrix becomes scale x rotation x translation (row vectors,
    // translation in the fourth row) of the values written.
    void UpdateTransformations(float timeDelta, bool updateMatrices);
    float GetTime() const { return m_time; }
    // Row by row; the identity until the first update of the matrices.
    const std::array<float, 16>& GetWorldMatrix() const { return m_world; }

    // Attached instances follow their root in the scheduler.
    void Attach(CActorInstance& child);
    void Detach(CActorInstance& child);
    CActorInstance* GetAttachedTo() const { return m_attachedTo; }
    const std::vector<CActorInstance*>& GetAttachments() const { return m_attachments; }

private:
    void* m_userData = nullptr;
    uint8_t m_flags = FLAG_RENDER;
    std::array<float, 3> m_position{};
    std::array<float, 4> m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> m_scale{1.0f, 1.0f, 1.0f};
    float m_time = 0.0f;
    std::array<float, 16> m_world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CActorInstance* m_attachedTo = nullptr;
    std::vector<CActorInstance*> m_attachments;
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

    std::shared_ptr<CActorInstance> CreateInstance();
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
    std::vector<CActorInstance*> m_doomed;
    bool m_updating = false;
};

// The kit's start and stop; Stop deletes the manager with its instances.
void StartAnimationKit();
void StopAnimationKit();
// The kit's actor manager, null while the kit is not running.
CActorManager* GetActorManager();
