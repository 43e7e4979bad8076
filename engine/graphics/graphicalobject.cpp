/*
 * Keeps drawables in a tree of intrusive links and derives their world matrices from it, with
 * neutral defaults for what derived kinds override. The attach and insert operations and Detach
 * edit the links; GetParent reads them backwards, and UpdateTransform and GetPlacedTransform
 * depend on it. Two routes place objects: PlaceUnder and PropagateWorldTransform multiply full
 * matrices and share the m_worldPlaced flag to skip unchanged objects, while PlaceInScreenTree
 * carries only a translation down a 2D tree. Changing a back link clears that flag, so an object
 * that was attached again is computed again on the next walk.
 */
#include "engine/graphics/graphicalobject.h"

#include "engine/graphics/device/vector4.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttype.h"

#include <cstring>
#include <utility>

namespace {

int32_t g_liveObjects = 0;

const std::string& EmptyString()
{
    // Static, so that the getters returning a const reference to it hand out something that
    // outlives the call.
    static const std::string empty;
    return empty;
}

} // namespace

CGraphicalObject::CGraphicalObject()
{
    ++g_liveObjects;
}

CGraphicalObject::~CGraphicalObject()
{
    --g_liveObjects;
    // The list is moved out before the loop, so the loop runs over its own copy and a group that
    // edits m_drawQueues while unqueuing cannot disturb it.
    for (CObjectGroup* group : std::exchange(m_drawQueues, {}))
        group->Unqueue(this);
    // Derived parts are already gone here, so the base version is the one that runs; the qualified
    // name says so. The neighbours it relinks are whole objects, and their own overrides are
    // called.
    CGraphicalObject::Detach();
    // Clearing the first child's back link is enough to cut the chain off: GetParent on any of the
    // siblings walks back to this child and ends at null.
    if (m_firstChild != nullptr)
        m_firstChild->SetPrevious(nullptr);
}

int32_t CGraphicalObject::GetLiveCount()
{
    return g_liveObjects;
}

const std::string& CGraphicalObject::GetResourceName() const
{
    return EmptyString();
}

const std::string& CGraphicalObject::GetSecondaryResourceName() const
{
    return EmptyString();
}

void CGraphicalObject::SetFloatProperty(float) {}
void CGraphicalObject::SetIntProperty(int32_t) {}
void CGraphicalObject::ApplyEffectParameters() {}

bool CGraphicalObject::IsAnimated() const
{
    return false;
}

void CGraphicalObject::Refresh() {}

CShaderEffect* CGraphicalObject::GetEffect() const
{
    if (m_effect != nullptr)
        return m_effect;
    return m_type != nullptr ? m_type->GetEffect() : nullptr;
}

void CGraphicalObject::Draw(CGraphics&, CDevice&, const CMatrix4&, float, int16_t, CBaseTexture*) {}
void CGraphicalObject::PrepareDraw(CGraphics&, bool) {}

RenderPartList* CGraphicalObject::GetParts()
{
    return nullptr;
}

void CGraphicalObject::Update() {}
void CGraphicalObject::Animate() {}

void CGraphicalObject::Show()
{
    m_shown = true;
}

void CGraphicalObject::Hide()
{
    m_shown = false;
}

bool CGraphicalObject::IsShown() const
{
    return m_shown;
}

void CGraphicalObject::SetVisible(bool visible)
{
    m_visible = visible;
}

bool CGraphicalObject::IsDrawable() const
{
    return m_shown && m_visible;
}

bool CGraphicalObject::IsVisibleTo(const CCamera&) const
{
    // The shown flag does not count here, unlike in IsDrawable, so a hidden object can still
    // answer true.
    return m_visible;
}

void CGraphicalObject::SetOwner(CObjectOwner* owner)
{
    m_owner = owner;
}

CObjectOwner* CGraphicalObject::GetOwner() const
{
    return m_owner;
}

void CGraphicalObject::SetMask(uint32_t mask)
{
    m_mask = mask;
}

uint32_t CGraphicalObject::GetMask() const
{
    return m_mask;
}

float CGraphicalObject::HitTest(float, float, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    return -1.0f;
}

void CGraphicalObject::SetValue(float) {}

float CGraphicalObject::GetValue() const
{
    return 0.0f;
}

void CGraphicalObject::AddToValue(float) {}
void CGraphicalObject::SetSecondaryValue(float) {}
void CGraphicalObject::SetFloatValue2(float) {}

float CGraphicalObject::GetFloatValue2() const
{
    return 0.0f;
}

void CGraphicalObject::SetFrame(int16_t) {}

int16_t CGraphicalObject::GetFrame() const
{
    return 0;
}

void CGraphicalObject::SetTag(int16_t tag)
{
    m_tag = tag;
}

int32_t CGraphicalObject::GetTag() const
{
    return m_tag;
}

void CGraphicalObject::SetIndex(int32_t) {}

int32_t CGraphicalObject::GetIndex() const
{
    return -1;
}

void CGraphicalObject::SetGroup(int32_t group)
{
    m_group = group;
}

int32_t CGraphicalObject::GetGroup() const
{
    return 0;
}

void CGraphicalObject::MarkDirty(int32_t) {}
void CGraphicalObject::Rebuild() {}
void CGraphicalObject::PlayAnimation(int32_t) {}

bool CGraphicalObject::SetTextureName(const std::string&)
{
    return false;
}

void CGraphicalObject::AttachTo(CGraphicalObject* parent)
{
    if (parent->m_firstChild == nullptr) {
        SetPrevious(parent);
        parent->SetFirstChild(this);
        return;
    }
    // The last child. A next link back to the child itself, or to this
    // object, ends the walk too, so that a broken chain or attaching twice
    // cannot loop.
    CGraphicalObject* last = parent->m_firstChild;
    // The chain has no tail pointer, so appending costs a walk over the children. With children A
    // and B the walk stops at B, which then points to the new object, and the new object's back
    // link is B, not the parent.
    while (last->m_next != nullptr && last->m_next != last && last->m_next != this)
        last = last->m_next;
    last->SetNext(this);
    SetPrevious(last);
}

void CGraphicalObject::AttachAsFirstChild(CGraphicalObject* parent)
{
    // Remembered before SetFirstChild overwrites it; otherwise the old children would be lost.
    // With children A and B, attaching X gives X, A, B, and A's back link changes from the parent
    // to X.
    CGraphicalObject* const first = parent->m_firstChild;
    parent->SetFirstChild(this);
    SetPrevious(parent);
    if (first != nullptr) {
        SetNext(first);
        first->SetPrevious(this);
    }
}

void CGraphicalObject::InsertAfter(CGraphicalObject* sibling)
{
    // Read before SetNext replaces it. Inserting X after A in A, B gives A, X, B. The parent's
    // links need no change, because the sibling stays in front of the object.
    CGraphicalObject* const next = sibling->m_next;
    sibling->SetNext(this);
    SetPrevious(sibling);
    if (next != nullptr) {
        SetNext(next);
        next->SetPrevious(this);
    }
}

bool CGraphicalObject::Detach()
{
    CGraphicalObject* const previous = m_previous;
    if (previous != nullptr) {
        // The back link may name a sibling or the parent, and the forward link tells which: a
        // sibling points here through m_next, a parent through m_firstChild. Removing A from P's
        // children A, B therefore makes B the first child of P, with P as B's back link.
        if (previous->m_next == this)
            previous->SetNext(m_next);
        else
            previous->SetFirstChild(m_next);
    }
    if (m_next != nullptr)
        m_next->SetPrevious(previous);
    // The object's own links are cleared directly, without its SetNext or SetPrevious. The placed
    // flag stays as it was until attaching again calls SetPrevious. The first-child link is
    // untouched, so the subtree comes along.
    m_next = nullptr;
    m_previous = nullptr;
    return true;
}

void CGraphicalObject::SetPrevious(CGraphicalObject* previous)
{
    m_previous = previous;
    // A new back link can mean a new parent, so the world matrix must be computed again. When just
    // a sibling was put in front, this costs one needless computation.
    m_worldPlaced = false;
}

void CGraphicalObject::SetFirstChild(CGraphicalObject* firstChild)
{
    m_firstChild = firstChild;
}

void CGraphicalObject::SetNext(CGraphicalObject* next)
{
    m_next = next;
}

void CGraphicalObject::ClearNext()
{
    m_next = nullptr;
}

CGraphicalObject* CGraphicalObject::GetParent() const
{
    const CGraphicalObject* from = this;
    for (CGraphicalObject* back = m_previous; back != nullptr; back = back->m_previous) {
        // Only the parent has the node just left as its first child; a sibling does not. For B in
        // P's children A, B: A's first child is not B, so the walk steps on to P, whose first
        // child is A, and answers P. The cost grows with the number of siblings in front.
        if (back->m_firstChild == from)
            return back;
        from = back;
    }
    return nullptr;
}

void CGraphicalObject::Translate(const CVector3&) {}
void CGraphicalObject::Rotate(float, float, float) {}
void CGraphicalObject::SetRotationX(float) {}
void CGraphicalObject::SetRotationY(float) {}
void CGraphicalObject::SetRotationZ(float) {}
void CGraphicalObject::SetScale(float) {}

float CGraphicalObject::GetScale() const
{
    return 1.0f;
}

void CGraphicalObject::SetLocalTransform(const CMatrix4&) {}
void CGraphicalObject::SetOrientation(float, float, float, const CVector3&) {}
void CGraphicalObject::Transform(const CMatrix4&) {}

void CGraphicalObject::UpdateTransform()
{
    const CGraphicalObject* const parent = GetParent();
    if (parent == nullptr)
        return;
    // SetWorldTransform leaves the object marked as not placed, so the next walk computes it and
    // its subtree once more. The children are passed down as moved, so the whole subtree is
    // updated now.
    SetWorldTransform(m_local * parent->m_world);
    if (m_firstChild != nullptr)
        PropagateWorldTransform(m_firstChild, m_world);
}

CMatrix4 CGraphicalObject::GetDefaultTransform() const
{
    return CMatrix4{};
}

CPoint CGraphicalObject::GetPosition() const
{
    return CPoint{};
}

void CGraphicalObject::SetPosition(const CPoint&) {}
void CGraphicalObject::SetScreenPosition(const CPoint&) {}

CVector2 CGraphicalObject::GetScreenPosition() const
{
    return CVector2{};
}

void CGraphicalObject::Move(const CPoint&) {}

SObjectSize CGraphicalObject::GetSize() const
{
    return SObjectSize{};
}

void CGraphicalObject::SetSize(uint32_t) {}
void CGraphicalObject::SetCornerSize(int16_t, int16_t) {}
void CGraphicalObject::SetCornerSize2(int16_t, int16_t) {}

bool CGraphicalObject::SetText(const std::string&)
{
    return false;
}

const std::string& CGraphicalObject::GetText() const
{
    return EmptyString();
}

void CGraphicalObject::SetFormattedText(CGraphics&, const std::string&, const std::string&, int32_t) {}

void CGraphicalObject::RenderText(CGraphics&, const std::string&, const std::string&, const std::string&, int32_t,
                                  int32_t, int32_t, int32_t, int32_t, bool)
{
}

void CGraphicalObject::SetTextAndFont(const std::string&, const std::string&, const std::string&, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, bool)
{
}

void CGraphicalObject::SetColor(const CColor& colour, bool flag)
{
    m_colour = colour;
    m_colourFlag = flag;
    // Called after the colour is stored, so an override of SetTransparent already sees the new
    // one. An alpha of exactly 1 counts as opaque.
    SetTransparent(colour.GetAlpha() < 1.0f);
}

const CColor& CGraphicalObject::GetColor() const
{
    return m_colour;
}

bool CGraphicalObject::GetColorFlag() const
{
    return m_colourFlag;
}

bool CGraphicalObject::IsTransparent() const
{
    return false;
}

void CGraphicalObject::SetTransparent(bool) {}
void CGraphicalObject::SetExtraFlag(bool) {}

bool CGraphicalObject::GetExtraFlag() const
{
    return false;
}

std::array<float, 4> CGraphicalObject::GetBounds() const
{
    return {};
}

std::array<float, 4> CGraphicalObject::GetBounds2() const
{
    return {};
}

bool CGraphicalObject::QueryParts(int32_t, int32_t)
{
    return false;
}

std::string CGraphicalObject::GetName() const
{
    if (!m_name.empty())
        return m_name;
    return m_type != nullptr ? m_type->GetName() : std::string();
}

CMatrix4 PlaceInScreenTree(const CGraphicalObject& node, const CMatrix4& parent)
{
    CMatrix4 matrix = parent;
    // The parent's translation row goes through the node's local matrix, while the upper three
    // rows stay the parent's. A parent at (100, 50) and a local translation of (10, 20) give (110,
    // 70); a scale in the local matrix would scale the parent's position, not the result's axes.
    const CVector4 translation =
        CVector4{parent.m[3][0], parent.m[3][1], parent.m[3][2], parent.m[3][3]}.TransformedBy(
            node.GetLocalTransform());
    matrix.m[3][0] = translation.x;
    matrix.m[3][1] = translation.y;
    matrix.m[3][2] = -1.0f;
    matrix.m[3][3] = translation.w;
    return matrix;
}

CMatrix4 CGraphicalObject::GetPlacedTransform() const
{
    std::vector<const CGraphicalObject*> chain;
    // Collected from the object up to its root, then run through backwards. The stored world
    // matrices on the way are not used, since they may date from before a parent moved.
    for (const CGraphicalObject* node = this; node != nullptr; node = node->GetParent())
        chain.push_back(node);
    if (chain.size() == 1)
        return m_world;
    // The passes start at the top with the identity.
    CMatrix4 placed;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node)
        placed = PlaceInScreenTree(**node, placed);
    return placed;
}

bool CGraphicalObject::PlaceUnder(const CMatrix4& parentWorld)
{
    const CMatrix4 world = m_local * parentWorld;
    // Equal bits are not enough when the flag is clear: SetWorldTransform may have written this
    // very matrix after the subtree was placed under another. Comparing bytes treats 0.0 and -0.0
    // as different, which costs an extra walk but misses no change.
    const bool moved = !m_worldPlaced || std::memcmp(&world, &m_world, sizeof(world)) != 0;
    m_world = world;
    m_worldPlaced = true;
    return moved;
}

void PropagateWorldTransform(CGraphicalObject* first, const CMatrix4& parentWorld, bool parentMoved)
{
    for (CGraphicalObject* object = first; object != nullptr; object = object->m_next) {
        // An object placed under this parent's matrix that changed nothing
        // since holds local x parent already; below a moved one all move.
        const bool moved = parentMoved || !object->m_worldPlaced;
        if (moved) {
            object->m_world = object->m_local * parentWorld;
            object->m_worldPlaced = true;
        }
        // Descends even below an object that kept its place, because a deeper one may have
        // changed. With `parentMoved` false and only B changed among A, B, A keeps its matrix,
        // while B and everything under it are computed again. The recursion goes as deep as the
        // tree.
        if (object->m_firstChild != nullptr)
            PropagateWorldTransform(object->m_firstChild, object->m_world, moved);
    }
}
