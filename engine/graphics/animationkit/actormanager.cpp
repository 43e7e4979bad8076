/*
 * Poses and schedules the animated instances. The manager is held in a function-local static that
 * is null outside a run of the kit, and its Update reaches instances through the installed
 * callback. A pose is computed when UpdateTransformations is called with the matrices flag: motion
 * times and weights first, then the instance's world matrix, then the nodes, and last the box,
 * since each step reads the results of those before it. Attachment links are raw pointers in both
 * directions, so they are cut before the manager lets an instance go, and removals asked for
 * during an update wait until its loops are done.
 */
#include "engine/graphics/animationkit/actormanager.h"

#include "engine/graphics/animationkit/actor.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

constexpr const char* KIT_LOG = "logs\\EMFXLog.log";

std::unique_ptr<CActorManager>& Manager()
{
    static std::unique_ptr<CActorManager> manager;
    return manager;
}

std::ofstream& KitLog()
{
    static std::ofstream log;
    return log;
}

CVector3 Lerp(const CVector3& a, const CVector3& b, float t)
{
    return a + (b - a) * t;
}

// The sixteen values are read row by row, so values 12 to 14, the translation, land in the first
// three columns of the fourth row.
CMatrix4 ToMatrix(const std::array<float, 16>& values)
{
    CMatrix4 matrix;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix.m[row][column] = values[static_cast<size_t>(row * 4 + column)];
    return matrix;
}

const CMatrix4& Identity()
{
    // Static so that the getters below can return a reference to it that outlives the call.
    static const CMatrix4 identity;
    return identity;
}

void ReportMissingCallback(const char* operation)
{
    // Goes to the program's log, not the kit's, and is written again on every call.
    TARN_LOG(LOG_KERNEL_RELEASE) << "ActorUpdateCallBack::" << operation
                                 << ": install an update callback of the program's own.\n";
}

} // namespace

// The kit's own callback -----------------------------------------------------

void ActorUpdateCallBack::OnUpdateVisibilityFlags(CActorInstance&, float)
{
    ReportMissingCallback("OnUpdateVisibilityFlags");
}

void ActorUpdateCallBack::OnUpdate(CActorInstance&, float)
{
    ReportMissingCallback("OnUpdate");
}

void ActorUpdateCallBack::OnRender(CActorInstance&)
{
    ReportMissingCallback("OnRender");
}

// Instances --------------------------------------------------------------------

CActorInstance::CActorInstance(std::shared_ptr<const CActor> actor) : m_actor(std::move(actor))
{
    if (m_actor == nullptr)
        return;
    // The nodes stand in the bind pose until the first update of the matrices. The size set here
    // stays the instance's node count, and the loops over m_nodeWorld rely on it matching the
    // actor's nodes.
    m_nodeWorld.resize(m_actor->GetNumNodes());
    for (uint32_t node = 0; node < m_actor->GetNumNodes(); ++node)
        m_nodeWorld[node] = m_actor->GetBindWorld(node);
}

const CMatrix4& CActorInstance::GetNodeWorldMatrix(uint32_t node) const
{
    return node < m_nodeWorld.size() ? m_nodeWorld[node] : Identity();
}

const CMatrix4& CActorInstance::GetInverseBindMatrix(uint32_t node) const
{
    return m_actor != nullptr && node < m_actor->GetNumNodes() ? m_actor->GetNode(node).inverseBind : Identity();
}

CMotionInstance* CActorInstance::PlayMotion(std::shared_ptr<const CMotion> motion)
{
    if (motion == nullptr)
        return nullptr;
    auto instance = std::make_unique<CMotionInstance>(std::move(motion));
    // Nothing to blend from for the first.
    instance->m_weight = m_motions.empty() ? 1.0f : 0.0f;
    // The vector holds pointers, so the returned motion instance stays where it is when later
    // motions make the vector grow.
    return m_motions.emplace_back(std::move(instance)).get();
}

void CActorInstance::AdvanceMotions(float timeDelta)
{
    for (const std::unique_ptr<CMotionInstance>& motion : m_motions) {
        motion->m_time += timeDelta;
        // With steps of 0.1 s a new motion goes from weight 0 to about 0.33, 0.67 and 1. A
        // negative step turns the time back but leaves the weight as it is.
        if (motion->m_weight < 1.0f)
            motion->m_weight = std::min(1.0f, motion->m_weight + std::max(timeDelta, 0.0f) / BLEND_IN_SECONDS);
    }
    // What lies under a motion that is fully in no longer shows.
    for (size_t i = m_motions.size(); i-- > 1;)
        if (m_motions[i]->m_weight >= 1.0f) {
            // The search runs from the newest motion down and stops above index 0, which has
            // nothing under it. With weights 1, 1 and 0.4 it stops at index 1 and erases index 0,
            // leaving 1 and 0.4. Pointers that PlayMotion returned for the erased motions are
            // invalid from here on.
            m_motions.erase(m_motions.begin(), m_motions.begin() + static_cast<long>(i));
            break;
        }
}

void CActorInstance::UpdateNodes()
{
    const CMatrix4 world = ToMatrix(m_world);
    for (uint32_t node = 0; node < m_nodeWorld.size(); ++node) {
        const SActorNode& data = m_actor->GetNode(node);
        CVector3 scale;
        std::array<float, 4> rotation{};
        CVector3 translation;
        DecomposeMatrix(data.bindLocal, scale, rotation, translation);
        // Kept apart because the blending below overwrites translation, while retargeting needs
        // the untouched bind value for every motion.
        const CVector3 bindTranslation = translation;
        for (const std::unique_ptr<CMotionInstance>& motion : m_motions) {
            CVector3 s;
            std::array<float, 4> r{};
            CVector3 t;
            // A motion without keys for this node leaves the pose blended so far as it is.
            if (!motion->GetMotion().Sample(data.name, motion->m_time, s, r, t))
                continue;
            if (motion->IsRetargeting() && data.parent >= 0)
                t = bindTranslation;
            const float weight = motion->m_weight;
            // Each motion is laid over the result of the older ones, so the order of m_motions
            // matters. Weights 1, 0.5 and 0.5 give the three motions shares of 0.25, 0.25 and 0.5
            // of the final pose.
            scale = Lerp(scale, s, weight);
            rotation = QuaternionSlerp(rotation, r, weight);
            translation = Lerp(translation, t, weight);
        }
        const CMatrix4 local = ComposeMatrix(scale, rotation, translation);
        // The parent's entry already holds this update's matrix because nodes are stored parents
        // first. Roots hang from the instance's own world matrix.
        m_nodeWorld[node] = local * (data.parent >= 0 ? m_nodeWorld[static_cast<size_t>(data.parent)] : world);
    }
}

void CActorInstance::UpdateBox()
{
    // Compared bit for bit: equal bits are the same inputs, where == would
    // take -0 for 0 and never find a NaN equal.
    const bool same = m_boxFitted && std::memcmp(m_boxWorld.data(), m_world.data(), sizeof(m_world)) == 0 &&
                      std::memcmp(m_boxPosition.data(), m_position.data(), sizeof(m_position)) == 0 &&
                      m_boxNodes.size() == m_nodeWorld.size() &&
                      (m_nodeWorld.empty() ||
                       std::memcmp(m_boxNodes.data(), m_nodeWorld.data(), m_nodeWorld.size() * sizeof(CMatrix4)) == 0);
    if (same)
        return;
    m_boxFitted = true;
    // These copies are what the next call compares against. Any further input the box comes to
    // depend on has to be both compared above and copied here, or a stale box would be kept.
    m_boxWorld = m_world;
    m_boxPosition = m_position;
    m_boxNodes = m_nodeWorld;
    constexpr float MAX = std::numeric_limits<float>::max();
    // The box starts inside out, so the first point added sets both corners.
    CVector3 low{MAX, MAX, MAX};
    CVector3 high{-MAX, -MAX, -MAX};
    const auto add = [&](const CVector3& p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    };
    bool any = false;
    if (m_actor != nullptr) {
        // For row vectors the inverse bind matrix comes first: it takes a vertex from bind space
        // into the node's space, and the node's world matrix takes it on into the world.
        std::vector<CMatrix4> palette(m_nodeWorld.size());
        for (uint32_t node = 0; node < m_nodeWorld.size(); ++node)
            palette[node] = MultiplyAffine(m_actor->GetNode(node).inverseBind, m_nodeWorld[node]);
        const CMatrix4 world = ToMatrix(m_world);
        for (uint32_t node = 0; node < m_actor->GetNumNodes(); ++node) {
            const SActorMesh* mesh = m_actor->GetMesh(node, 0);
            if (mesh == nullptr)
                continue;
            const bool skinned = mesh->HasLayer(ACTOR_LAYER_SKIN_VERTICES);
            for (uint32_t v = 0; v < mesh->GetNumVertices(); ++v) {
                const CVector3& position = mesh->positions[v];
                CVector3 moved;
                float total = 0.0f;
                if (skinned && mesh->skinVertices[v] < mesh->skinning.size())
                    for (const SActorInfluence& influence : mesh->skinning[mesh->skinVertices[v]])
                        if (influence.node < palette.size()) {
                            // The sum is not divided by the total, so it relies on a vertex's
                            // weights adding up to 1.
                            moved += Vec3TransformCoord(position, palette[influence.node]) * influence.weight;
                            total += influence.weight;
                        }
                // A vertex that no node moves is placed by the instance's world matrix instead.
                add(total > 0.0f ? moved : Vec3TransformCoord(position, world));
                any = true;
            }
        }
        if (!any)
            for (const CMatrix4& node : m_nodeWorld) {
                add({node.m[3][0], node.m[3][1], node.m[3][2]});
                any = true;
            }
    }
    // Also reached for an actor with neither vertices nor nodes. The box is then a single point,
    // and its corners never keep their inside-out start values.
    if (!any)
        add({m_position[0], m_position[1], m_position[2]});
    m_boxMin = low;
    m_boxMax = high;
}

void CActorInstance::SetVisible(bool visible)
{
    m_flags = visible ? (m_flags | FLAG_VISIBLE) : (m_flags & ~FLAG_VISIBLE);
}

void CActorInstance::SetRenderEnabled(bool enabled)
{
    m_flags = enabled ? (m_flags | FLAG_RENDER) : (m_flags & ~FLAG_RENDER);
}

void CActorInstance::UpdateTransformations(float timeDelta, bool updateMatrices)
{
    // Time and motions advance even without the matrices flag; the world matrix, nodes and box
    // then stay as they were last computed.
    m_time += timeDelta;
    AdvanceMotions(timeDelta);
    if (!updateMatrices)
        return;
    const auto [x, y, z, w] = m_rotation;
    // Expects a unit quaternion. A quarter turn about z (z and w about 0.7071) makes the first row
    // 0, 1, 0, so the x axis turns onto y.
    const float rotation[3][3] = {
        {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)},
        {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)},
        {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)},
    };
    // Scaling whole rows applies the scale before the rotation: with an x scale of 2, the quarter
    // turn's first row becomes 0, 2, 0.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            m_world[row * 4 + column] = m_scale[row] * rotation[row][column];
        m_world[row * 4 + 3] = 0.0f;
        m_world[12 + row] = m_position[row];
    }
    m_world[15] = 1.0f;
    if (m_actor != nullptr)
        UpdateNodes();
    UpdateBox();
}

void CActorInstance::Attach(CActorInstance& child)
{
    // A child has one parent at a time. Attaching it again to the same parent moves it to the end
    // of the order.
    if (child.m_attachedTo != nullptr)
        child.m_attachedTo->Detach(child);
    child.m_attachedTo = this;
    m_attachments.push_back(&child);
}

void CActorInstance::Detach(CActorInstance& child)
{
    // A child attached elsewhere keeps its link.
    if (child.m_attachedTo != this)
        return;
    child.m_attachedTo = nullptr;
    std::erase(m_attachments, &child);
}

// The manager ---------------------------------------------------------------------

CActorManager::CActorManager() : m_callback(std::make_unique<ActorUpdateCallBack>()) {}

// Cutting each instance's link to its parent also removes it from that parent's list, so one pass
// clears both directions.
CActorManager::~CActorManager()
{
    // Instances whose owners outlive the kit keep no links to the others.
    for (const std::shared_ptr<CActorInstance>& instance : m_instances)
        if (instance->GetAttachedTo() != nullptr)
            instance->GetAttachedTo()->Detach(*instance);
}

void CActorManager::SetCallback(std::unique_ptr<ActorUpdateCallBack> callback)
{
    // The callback is never left null, which is why Update and GetCallback use it without a test.
    m_callback = callback != nullptr ? std::move(callback) : std::make_unique<ActorUpdateCallBack>();
}

void CActorManager::RegisterActor(const std::shared_ptr<CActor>& actor)
{
    // Registration holds weak references and does not keep an actor alive; entries of actors that
    // are gone are dropped on each call.
    std::erase_if(m_actors, [](const std::weak_ptr<CActor>& entry) { return entry.expired(); });
    if (actor != nullptr && std::none_of(m_actors.begin(), m_actors.end(), [&](const std::weak_ptr<CActor>& entry) {
            return entry.lock() == actor;
        }))
        m_actors.push_back(actor);
}

std::shared_ptr<CActorInstance> CActorManager::CreateInstance(std::shared_ptr<const CActor> actor)
{
    if (actor != nullptr && std::none_of(m_actors.begin(), m_actors.end(), [&](const std::weak_ptr<CActor>& entry) {
            return entry.lock() == actor;
        }))
        return nullptr;
    return m_instances.emplace_back(std::make_shared<CActorInstance>(std::move(actor)));
}

void CActorManager::DestroyInstance(CActorInstance& instance)
{
    const auto held = std::find_if(m_instances.begin(), m_instances.end(),
                                   [&](const std::shared_ptr<CActorInstance>& entry) { return entry.get() == &instance; });
    if (held == m_instances.end())
        return;
    if (instance.GetAttachedTo() != nullptr)
        instance.GetAttachedTo()->Detach(instance);
    // Detach removes the entry from the list being read, so the loop takes the last one until none
    // is left.
    while (!instance.GetAttachments().empty())
        instance.Detach(*instance.GetAttachments().back());
    // The links are cut at once, but the entry stays: erasing it now would shift the indices
    // Update is walking and could free an instance still in use.
    if (m_updating) {
        if (std::find(m_doomed.begin(), m_doomed.end(), &instance) == m_doomed.end())
            m_doomed.push_back(&instance);
        return;
    }
    // Gives up the manager's share; an owner still holding the instance keeps it alive.
    m_instances.erase(held);
}

void CActorManager::Update(float timeDelta)
{
    m_updating = true;
    // Instances made during the update wait for the next one.
    const size_t count = m_instances.size();
    // Walked by index because a callback that creates an instance can reallocate m_instances.
    for (size_t i = 0; i < count; ++i)
        if (!IsDoomed(*m_instances[i]))
            m_callback->OnUpdateVisibilityFlags(*m_instances[i], timeDelta);
    for (size_t i = 0; i < count; ++i)
        if (m_instances[i]->GetAttachedTo() == nullptr)
            UpdateAndRender(*m_instances[i], timeDelta);
    // Cleared before the loop below, since DestroyInstance would otherwise only find the instances
    // already queued and erase nothing.
    m_updating = false;
    for (CActorInstance* doomed : m_doomed)
        DestroyInstance(*doomed);
    m_doomed.clear();
}

void CActorManager::UpdateAndRender(CActorInstance& instance, float timeDelta)
{
    // An instance that is hidden or waiting for removal is skipped together with everything
    // attached to it. The second test also catches one destroyed after the copy of the attachments
    // was taken.
    if (!instance.IsVisible() || IsDoomed(instance))
        return;
    m_callback->OnUpdate(instance, timeDelta);
    // Tested after OnUpdate, so the callback can still switch rendering on or off for this frame.
    if (instance.IsRenderEnabled())
        m_callback->OnRender(instance);
    // A callback may attach or detach: walk a copy.
    const std::vector<CActorInstance*> attachments = instance.GetAttachments();
    for (CActorInstance* attached : attachments)
        UpdateAndRender(*attached, timeDelta);
}

bool CActorManager::IsDoomed(const CActorInstance& instance) const
{
    return std::find(m_doomed.begin(), m_doomed.end(), &instance) != m_doomed.end();
}

// The kit ---------------------------------------------------------------------------

void StartAnimationKit()
{
    if (Manager() != nullptr)
        return;
    Manager() = std::make_unique<CActorManager>();
    const std::string path = ToSystemPath(KIT_LOG);
    std::error_code error;
    // The error code overload does not throw on a file system error; if the log then cannot be
    // opened, the kit runs without one.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    KitLog().open(path, std::ios::trunc);
    WriteKitLog("The animation kit started.");
}

void StopAnimationKit()
{
    if (Manager() == nullptr)
        return;
    // The manager goes before the log closes, so lines written while the callback and instances
    // are destroyed still reach the file.
    Manager().reset();
    WriteKitLog("The animation kit stopped.");
    KitLog().close();
}

void WriteKitLog(const std::string& line)
{
    // Lines written while the log is not open are dropped. Flushing each line keeps it in the file
    // if the program ends abruptly.
    if (KitLog().is_open())
        KitLog() << line << '\n' << std::flush;
}

CActorManager* GetActorManager()
{
    return Manager().get();
}
