#include "engine/graphics/animationkit/actormanager.h"

#include "engine/platform/log.h"

#include <algorithm>

namespace {

std::unique_ptr<CActorManager>& Manager()
{
    static std::unique_ptr<CActorManager> manager;
    return manager;
}

void ReportMissingCallback(const char* operation)
{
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
    m_time += timeDelta;
    if (!updateMatrices)
        return;
    const auto [x, y, z, w] = m_rotation;
    const float rotation[3][3] = {
        {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)},
        {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)},
        {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            m_world[row * 4 + column] = m_scale[row] * rotation[row][column];
        m_world[row * 4 + 3] = 0.0f;
        m_world[12 + row] = m_position[row];
    }
    m_world[15] = 1.0f;
}

void CActorInstance::Attach(CActorInstance& child)
{
    if (child.m_attachedTo != nullptr)
        child.m_attachedTo->Detach(child);
    child.m_attachedTo = this;
    m_attachments.push_back(&child);
}

void CActorInstance::Detach(CActorInstance& child)
{
    if (child.m_attachedTo != this)
        return;
    child.m_attachedTo = nullptr;
    std::erase(m_attachments, &child);
}

// The manager ---------------------------------------------------------------------

CActorManager::CActorManager() : m_callback(std::make_unique<ActorUpdateCallBack>()) {}

CActorManager::~CActorManager()
{
    // Instances whose owners outlive the kit keep no links to the others.
    for (const std::shared_ptr<CActorInstance>& instance : m_instances)
        if (instance->GetAttachedTo() != nullptr)
            instance->GetAttachedTo()->Detach(*instance);
}

void CActorManager::SetCallback(std::unique_ptr<ActorUpdateCallBack> callback)
{
    m_callback = callback != nullptr ? std::move(callback) : std::make_unique<ActorUpdateCallBack>();
}

std::shared_ptr<CActorInstance> CActorManager::CreateInstance()
{
    return m_instances.emplace_back(std::make_shared<CActorInstance>());
}

void CActorManager::DestroyInstance(CActorInstance& instance)
{
    const auto held = std::find_if(m_instances.begin(), m_instances.end(),
                                   [&](const std::shared_ptr<CActorInstance>& entry) { return entry.get() == &instance; });
    if (held == m_instances.end())
        return;
    if (instance.GetAttachedTo() != nullptr)
        instance.GetAttachedTo()->Detach(instance);
    while (!instance.GetAttachments().empty())
        instance.Detach(*instance.GetAttachments().back());
    if (m_updating) {
        if (std::find(m_doomed.begin(), m_doomed.end(), &instance) == m_doomed.end())
            m_doomed.push_back(&instance);
        return;
    }
    m_instances.erase(held);
}

void CActorManager::Update(float timeDelta)
{
    m_updating = true;
    // Instances made during the update wait for the next one.
    const size_t count = m_instances.size();
    for (size_t i = 0; i < count; ++i)
        if (!IsDoomed(*m_instances[i]))
            m_callback->OnUpdateVisibilityFlags(*m_instances[i], timeDelta);
    for (size_t i = 0; i < count; ++i)
        if (m_instances[i]->GetAttachedTo() == nullptr)
            UpdateAndRender(*m_instances[i], timeDelta);
    m_updating = false;
    for (CActorInstance* doomed : m_doomed)
        DestroyInstance(*doomed);
    m_doomed.clear();
}

void CActorManager::UpdateAndRender(CActorInstance& instance, float timeDelta)
{
    if (!instance.IsVisible() || IsDoomed(instance))
        return;
    m_callback->OnUpdate(instance, timeDelta);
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
    if (Manager() == nullptr)
        Manager() = std::make_unique<CActorManager>();
}

void StopAnimationKit()
{
    Manager().reset();
}

CActorManager* GetActorManager()
{
    return Manager().get();
}
