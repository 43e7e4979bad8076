#include "engine/graphics/objectgroup.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/light.h"

#include <algorithm>

CObjectGroup::~CObjectGroup()
{
    CObjectGroup::DeleteMembers();
}

void CObjectGroup::DeleteMembers()
{
    for (CGraphicalObject* member : m_members) {
        member->Detach();
        delete member;
    }
    m_members.clear();
    m_drawQueue.clear();
}

void CObjectGroup::ClearMembers()
{
    for (CGraphicalObject* member : m_members)
        member->SetOwner(nullptr);
    m_members.clear();
    m_drawQueue.clear();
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
    if (m_members.erase(object) > 0 && object->GetOwner() == this)
        object->SetOwner(nullptr);
    const auto queued = std::find(m_drawQueue.begin(), m_drawQueue.end(), object);
    if (queued != m_drawQueue.end())
        m_drawQueue.erase(queued);
}

void CObjectGroup::RemoveChild(CGraphicalObject* object)
{
    RemoveMember(object);
}

void CObjectGroup::ClearDrawQueue()
{
    m_drawQueue.clear();
}

void CObjectGroup::QueueMember(CGraphicalObject* object)
{
    m_drawQueue.push_back(object);
}

uint32_t CObjectGroup::ApplyLights(CDevice& device)
{
    uint32_t index = 0;
    for (const CLight* light : m_lights) {
        if (index == MAX_ACTIVE_LIGHTS)
            break;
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
    m_drawQueue.assign(m_members.begin(), m_members.end());
}
