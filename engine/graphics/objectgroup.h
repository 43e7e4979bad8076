// Graphical objects placed, drawn and lit together: the map's models, the
// city view, the screens' objects and the root of the interface's windows
// each keep one. Every member hangs under the group's root node, so moving,
// turning or scaling the root moves the whole group. The owner fills the
// draw queue (QueueAllMembers or QueueMember) and hands the group to the
// graphics manager, which draws the queue with each member's world matrix.
//
// Ownership: the group deletes its members in DeleteMembers and when it is
// destroyed; ClearMembers and RemoveMember forget them without deleting them,
// handing them back to the caller, which then owns them (their owner link is
// cleared). The lights are never owned. An object queued for drawing, member
// or not, leaves every queue that holds it when it is destroyed.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"

#include <deque>
#include <set>
#include <vector>

class CDevice;
class CLight;

class CObjectGroup : public CObjectOwner
{
public:
    CObjectGroup() = default;
    ~CObjectGroup() override;

    CObjectGroup(const CObjectGroup&) = delete;
    CObjectGroup& operator=(const CObjectGroup&) = delete;

    // Detaches and deletes every member; empties the queue.
    virtual void DeleteMembers();
    // Empties the members and the queue; the members stay attached and alive.
    virtual void ClearMembers();
    // World matrices of the root and everything under it, from the identity.
    virtual void UpdateTransforms();
    // Owns the object, makes the group its owner and attaches it as the
    // root's last child. An object already a member is left as it is.
    virtual void AddMember(CGraphicalObject* object);
    // Detaches the object, forgets it and takes its first queue entry out;
    // the object is not deleted.
    virtual void RemoveMember(CGraphicalObject* object);
    // The owner's name for RemoveMember.
    void RemoveChild(CGraphicalObject* object) override;
    virtual const std::set<CGraphicalObject*>& GetMembers() const { return m_members; }
    virtual void ClearDrawQueue();
    virtual void QueueMember(CGraphicalObject* object);
    virtual const std::deque<CGraphicalObject*>& GetDrawQueue() const { return m_drawQueue; }
    // Sets the shown lights on the device as lights 0, 1 ... in list order,
    // switching each index off before it is reused and the rest up to 7 off
    // afterwards; answers the number set. The device has eight lights: shown
    // lights beyond the eighth are not set.
    virtual uint32_t ApplyLights(CDevice& device);
    virtual void AddLight(CLight* light);
    virtual void ClearLights();
    virtual std::vector<CLight*> GetLights() const { return m_lights; }

    // The queue becomes every member in the members' order.
    void QueueAllMembers();

    C3DObject& GetRoot() { return m_root; }

private:
    friend class CGraphicalObject;
    // Takes every entry of the object out of the queue (it is going).
    void Unqueue(CGraphicalObject* object);
    // Takes the queue's links off its entries and empties it.
    void UnlinkQueue();
    // Takes the first entry of the object out, and the link once none is left.
    void EraseQueued(CGraphicalObject* object);

    // In address order: fixed while the membership does not change.
    std::set<CGraphicalObject*> m_members;
    std::deque<CGraphicalObject*> m_drawQueue;
    C3DObject m_root;
    std::vector<CLight*> m_lights;
};
