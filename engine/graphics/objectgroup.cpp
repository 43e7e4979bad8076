/*
 * Ties three lists together: a set of members under one root node, a queue of objects to draw, and
 * the lights. Members and queue are separate, so an object may be queued without being a member,
 * and more than once. A queued object carries one link back to the group in its m_drawQueues,
 * however many entries it has, and the helpers below keep entries and links in step.
 */
#include "engine/graphics/objectgroup.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/light.h"

#include <algorithm>

CObjectGroup::~CObjectGroup()
{
    // In a destructor any derived part is already gone; the qualified name makes it plain that
    // this class's version runs.
    CObjectGroup::DeleteMembers();
}

void CObjectGroup::DeleteMembers()
{
    // Links come off while the queued objects can still be reached, before the loop deletes
    // members among them.
    UnlinkQueue();
    for (CGraphicalObject* member : m_members) {
        member->Detach();
        delete member;
    }
    m_members.clear();
}

void CObjectGroup::ClearMembers()
{
    for (CGraphicalObject* member : m_members)
        member->SetOwner(nullptr);
    m_members.clear();
    UnlinkQueue();
}

void CObjectGroup::UpdateTransforms()
{
    PropagateWorldTransform(&m_root, CMatrix4{});
}

void CObjectGroup::AddMember(CGraphicalObject* object)
{
    if (m_members.contains(object))
        return;
    object->SetOwner(this);
    object->AttachTo(&m_root);
    m_members.insert(object);
}

void CObjectGroup::RemoveMember(CGraphicalObject* object)
{
    object->Detach();
    // The owner is cleared only if the object was a member and still names this group, so one that
    // has since passed to another owner keeps it.
    if (m_members.erase(object) > 0 && object->GetOwner() == this)
        object->SetOwner(nullptr);
    EraseQueued(object);
}

void CObjectGroup::RemoveChild(CGraphicalObject* object)
{
    RemoveMember(object);
}

void CObjectGroup::ClearDrawQueue()
{
    UnlinkQueue();
}

void CObjectGroup::QueueMember(CGraphicalObject* object)
{
    m_drawQueue.push_back(object);
    // One link per group is enough: with the queue A, B, A, object A lists this group once, and
    // EraseQueued drops the link with the last A.
    std::vector<CObjectGroup*>& queues = object->m_drawQueues;
    if (std::find(queues.begin(), queues.end(), this) == queues.end())
        queues.push_back(this);
}

void CObjectGroup::Unqueue(CGraphicalObject* object)
{
    std::erase(m_drawQueue, object);
}

void CObjectGroup::UnlinkQueue()
{
    // Every entry is alive: a destroyed object has left the queue.
    for (CGraphicalObject* object : m_drawQueue)
        std::erase(object->m_drawQueues, this);
    m_drawQueue.clear();
}

void CObjectGroup::EraseQueued(CGraphicalObject* object)
{
    const auto queued = std::find(m_drawQueue.begin(), m_drawQueue.end(), object);
    if (queued == m_drawQueue.end())
        return;
    m_drawQueue.erase(queued);
    if (std::find(m_drawQueue.begin(), m_drawQueue.end(), object) == m_drawQueue.end())
        std::erase(object->m_drawQueues, this);
}

uint32_t CObjectGroup::ApplyLights(CDevice& device)
{
    uint32_t index = 0;
    for (const CLight* light : m_lights) {
        if (index == MAX_ACTIVE_LIGHTS)
            break;
        // The index moves on for shown lights alone. With shown, hidden, shown: 0 is set, 1 is
        // switched off, then 1 is set by the third light, 2 to 7 go off and the answer is 2.
        if (light->IsShown()) {
            device.SetLight(index, light->GetD3DLight());
            device.LightEnable(index, true);
            ++index;
        } else {
            device.LightEnable(index, false);
        }
    }
    for (uint32_t rest = index; rest < MAX_ACTIVE_LIGHTS; ++rest)
        device.LightEnable(rest, false);
    return index;
}

void CObjectGroup::AddLight(CLight* light)
{
    m_lights.push_back(light);
}

void CObjectGroup::ClearLights()
{
    m_lights.clear();
}

void CObjectGroup::QueueAllMembers()
{
    // Emptied first, or members queued earlier would stand in the queue twice and be drawn twice.
    UnlinkQueue();
    for (CGraphicalObject* member : m_members)
        QueueMember(member);
}
