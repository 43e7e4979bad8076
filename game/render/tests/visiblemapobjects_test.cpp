// The visibility walk over the map's objects: an object in view joins its
// group's queue; its children take its answer, and only those of the wanted
// kinds are queued, tinted and walked further.

#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"
#include "game/render/visiblemapobjects.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// An object whose place in the view the test decides.
class CPlacedObject final : public C3DObject
{
public:
    explicit CPlacedObject(uint32_t mask, bool inView = true) : m_inView(inView)
    {
        SetMask(mask);
        Show();
    }
    bool IsVisibleTo(const CCamera&) const override { return m_inView; }
    bool m_inView;
};

bool Queued(const CObjectGroup& group, const CGraphicalObject* object)
{
    const auto& queue = group.GetDrawQueue();
    return std::find(queue.begin(), queue.end(), object) != queue.end();
}

} // namespace

TEST(VisibleMapObjects, ChildrenOfTheWantedKindsFollowTheirParent)
{
    CViewport viewport(64, 48);
    CObjectGroup group;
    auto* parent = new CPlacedObject(0);
    group.AddMember(parent);
    // Kind 1 is wanted, kind 2 is not; the grandchildren hang under each.
    CPlacedObject wanted(1, false);
    CPlacedObject other(2);
    CPlacedObject underWanted(1);
    CPlacedObject underOther(1);
    wanted.AttachTo(parent);
    other.AttachTo(parent);
    underWanted.AttachTo(&wanted);
    underOther.AttachTo(&other);
    underOther.SetVisible(false);

    struct SCase
    {
        bool parentInView;
        uint32_t mask;
        float tint;
    };
    const SCase cases[] = {{true, 1, 0.6f}, {true, 5, 1.0f}, {false, 1, 0.6f}};
    for (const SCase& c : cases) {
        group.ClearDrawQueue();
        for (CGraphicalObject* object : {static_cast<CGraphicalObject*>(&wanted), static_cast<CGraphicalObject*>(&other),
                                         static_cast<CGraphicalObject*>(&underWanted)})
            object->SetColor(CColor(0.1f, 0.2f, 0.3f, 1.0f), true);
        parent->m_inView = c.parentInView;
        CollectVisibleMapObjects(*parent, viewport, c.mask);

        const bool in = c.parentInView;
        EXPECT_EQ(Queued(group, parent), in) << c.mask;
        // A child's own place in the view plays no part: it takes the
        // parent's answer.
        EXPECT_EQ(wanted.IsDrawable(), in);
        EXPECT_EQ(Queued(group, &wanted), in);
        EXPECT_EQ(Queued(group, &underWanted), in);
        EXPECT_FLOAT_EQ(wanted.GetColor().GetRGBA()[0], in ? c.tint : 0.1f);
        EXPECT_FLOAT_EQ(underWanted.GetColor().GetGreen(), in ? c.tint : 0.2f);
        // The unwanted child takes the answer but is neither queued nor
        // tinted, and its children are not walked.
        EXPECT_EQ(other.IsDrawable(), in);
        EXPECT_FALSE(Queued(group, &other));
        EXPECT_FLOAT_EQ(other.GetColor().GetRGBA()[0], 0.1f);
        EXPECT_FALSE(underOther.IsDrawable());
        EXPECT_EQ(group.GetDrawQueue().size(), in ? 3u : 0u);
    }
    // An object out of view last frame is asked again.
    parent->m_inView = true;
    group.ClearDrawQueue();
    CollectVisibleMapObjects(*parent, viewport, 1);
    EXPECT_TRUE(Queued(group, parent));
    for (CGraphicalObject* object : {static_cast<CGraphicalObject*>(&underWanted),
                                     static_cast<CGraphicalObject*>(&other), static_cast<CGraphicalObject*>(&wanted)})
        object->Detach();
}
