// The base of everything the engine draws: screen objects (text elements and
// sprites), 3D objects, cameras, lights and the draw lists of the graphics
// manager. It holds what every drawable shares: a name, the type that made
// it, a colour, visibility flags, a local and a world transform, and its
// place in a tree of drawables. The base draws nothing: almost every virtual
// operation is empty or answers a neutral value, and the drawable kinds
// override what they need.
//
// The tree. Children are kept as first-child / next-sibling links with one
// back link: the previous sibling, or the parent for a first child. A draw
// list is a root (no back link) whose subtree is drawn; putting an object on
// screen is attaching it under such a root, taking it off is detaching it.
// All links are written through SetPrevious, SetFirstChild, SetNext and
// ClearNext, so that a derived kind may watch them. Children are not
// destroyed with their parent; a destroyed parent leaves them a detached
// chain.
//
// Transforms are row-vector matrices (translation in the fourth row), and a
// child's world matrix is its local matrix times its parent's world matrix.
// A root keeps whatever world matrix it was given. An object notes whether
// its world matrix is still the one a walk of its tree placed it at: set by
// the walk, cleared by every change of its local or world matrix and of its
// place in the tree (SetPrevious), so that a walk under a parent that kept
// its place skips the objects that kept theirs.
//
// Shown and visible. Show and Hide switch the shown flag (drawables load
// their resources on Show and release them on Hide); SetVisible is a second,
// cheap switch. An object is drawn only when both are on (IsDrawable).
//
// The process counts its live graphical objects (GetLiveCount); the debug
// overlay shows the figure.
//
// Main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/vector2.h"
#include "engine/platform/point.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBaseTexture;
class CCamera;
class CDevice;
class CShaderEffect;
class CGraphics;
class CGraphicalObject;
class CObjectGroup;
class CObjectType;

// What the scene pass hands every part it draws: the object's world matrix,
// the camera's view and projection, the first shadow light's direction,
// colour and ambient colour, and the fog range.
struct CSceneParameters
{
    CMatrix4 world;
    CMatrix4 view;
    CMatrix4 projection;
    CVector3 lightDirection;
    std::array<float, 3> lightColour{};
    std::array<float, 3> lightAmbient{};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

// One drawable part of a model (a mesh subset with its material). A model
// that draws in parts lists them, and the group number of the object that
// draws the model reaches every part. The scene pass draws the parts of all
// objects batched by their first texture; the materials supply the drawing,
// the base draws nothing.
class CRenderPart
{
public:
    virtual ~CRenderPart() = default;
    virtual void SetGroup(int32_t group) = 0;
    // The texture-handler slot of the part's first texture, -1 for none.
    virtual int32_t GetFirstTexture() const { return -1; }
    virtual bool HasEffect() const { return false; }
    virtual void SelectTechnique(const std::string&) {}
    virtual void SelectDefaultTechnique() {}
    // Draws the part with the parameters, the object's colour and whether
    // the colour stage is on.
    virtual void Draw(CGraphics&, CDevice&, CSceneParameters&, const CColor&, bool) {}
    // Draws the geometry alone, setting no state (shadow and depth passes).
    virtual void DrawSubset(CDevice&) {}
};

using RenderPartList = std::vector<CRenderPart*>;

// What owns a graphical object (an object group, a widget ...): the graphics
// manager asks it to give the object up when it destroys the object.
class CObjectOwner
{
public:
    virtual ~CObjectOwner() = default;
    // Forgets the object and unlinks it; it is not deleted. Nothing for an
    // object the owner does not hold.
    virtual void RemoveChild(CGraphicalObject* object) = 0;
};

// A width and a height in pixels.
struct SObjectSize
{
    int16_t width = 0;
    int16_t height = 0;

    friend constexpr bool operator==(const SObjectSize&, const SObjectSize&) = default;
};

class CGraphicalObject
{
public:
    CGraphicalObject();
    // Detaches the object; its children become a detached chain.
    virtual ~CGraphicalObject();

    CGraphicalObject(const CGraphicalObject&) = delete;
    CGraphicalObject& operator=(const CGraphicalObject&) = delete;

    // The number of graphical objects alive in the process.
    static int32_t GetLiveCount();

    // Resources and effect values ----------------------------------------

    // The name of the resource the object draws (a texture, a technique);
    // empty in the base.
    virtual const std::string& GetResourceName() const;
    virtual const std::string& GetSecondaryResourceName() const;
    virtual void SetFloatProperty(float value);
    virtual void SetIntProperty(int32_t value);
    // Sets the object's own values on its effect just before it is drawn.
    virtual void ApplyEffectParameters();
    virtual bool IsAnimated() const;
    // Animated and multi-state objects rebuild their state from the frame.
    virtual void Refresh();

    // The object's own effect when it has one, else its type's, else null.
    CShaderEffect* GetEffect() const;
    void SetEffect(CShaderEffect* effect) { m_effect = effect; }

    // Drawing --------------------------------------------------------------

    // Draws the object with its world matrix, a value and a frame; a texture
    // override, when not null, replaces the object's own texture.
    virtual void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride);
    // Draws only the geometry, changing no device state (the shadow and depth
    // passes); `flag` is the pass's own and handed on unchanged.
    virtual void PrepareDraw(CGraphics& graphics, bool flag);
    // The parts of the object's model, or null for an object drawn whole.
    virtual RenderPartList* GetParts();
    // Per-frame preparation before a draw.
    virtual void Update();
    virtual void Animate();

    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const;
    virtual void SetVisible(bool visible);
    // Shown and visible.
    virtual bool IsDrawable() const;
    // Whether the camera can see the object; the visible flag in the base.
    virtual bool IsVisibleTo(const CCamera& camera) const;

    virtual void SetOwner(CObjectOwner* owner);
    virtual CObjectOwner* GetOwner() const;
    // Category bits: walks over the map's objects visit only objects whose
    // mask shares a bit with the walk's.
    virtual void SetMask(uint32_t mask);
    virtual uint32_t GetMask() const;

    // Picking ----------------------------------------------------------------

    // How the point (x, y) or the pick ray meets the object: screen objects
    // answer 1.0 inside and 0.0 outside, 3D objects the distance along the
    // ray (origin and direction from the matrix and the ray vector; the hit
    // point is written when asked for). The base answers -1.0: never hit.
    virtual float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                          bool orthographic);

    // Values, frames and tags ------------------------------------------------

    virtual void SetValue(float value);
    virtual float GetValue() const;
    virtual void AddToValue(float amount);
    virtual void SetSecondaryValue(float value);
    virtual void SetFloatValue2(float value);
    virtual float GetFloatValue2() const;
    // Frames count from 1.
    virtual void SetFrame(int16_t frame);
    virtual int16_t GetFrame() const;
    virtual void SetTag(int16_t tag);
    virtual int32_t GetTag() const;
    virtual void SetIndex(int32_t index);
    virtual int32_t GetIndex() const;
    virtual void SetGroup(int32_t group);
    virtual int32_t GetGroup() const;
    virtual void MarkDirty(int32_t flags);
    virtual void Rebuild();
    // Starts the object's animation; nothing in the base. A timed object is
    // told to play when the graphics manager starts to run it.
    virtual void PlayAnimation(int32_t index);
    // Puts the texture of the name on the object; false for an object that
    // takes none (the base).
    virtual bool SetTextureName(const std::string& name);
    // Raised by a timed object that is done: the graphics manager's next
    // update of its timed objects destroys it.
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished) { m_finished = finished; }

    // The tree --------------------------------------------------------------

    // Appends the object as the parent's last child. The object's own next
    // link is kept: detach an object before attaching it elsewhere.
    virtual void AttachTo(CGraphicalObject* parent);
    virtual void AttachAsFirstChild(CGraphicalObject* parent);
    virtual void InsertAfter(CGraphicalObject* sibling);
    // Unlinks the object (with its subtree) from its parent or sibling
    // chain. True, also for an object that was not attached.
    virtual bool Detach();
    // The first of the objects drawn as this one, in the tree's order: the
    // object itself, or the first of the pieces a composed object places
    // just before it. Where it stands is where the object stands.
    virtual CGraphicalObject* GetLeadingObject() { return this; }
    virtual void SetPrevious(CGraphicalObject* previous);
    virtual void SetFirstChild(CGraphicalObject* firstChild);
    virtual void SetNext(CGraphicalObject* next);
    virtual void ClearNext();

    CGraphicalObject* GetPrevious() const { return m_previous; }
    CGraphicalObject* GetFirstChild() const { return m_firstChild; }
    CGraphicalObject* GetNext() const { return m_next; }
    // Found by walking the back links; null for a root.
    CGraphicalObject* GetParent() const;

    // Transforms -------------------------------------------------------------

    virtual void Translate(const CVector3& offset);
    // Radians about x, then y, then z.
    virtual void Rotate(float rx, float ry, float rz);
    virtual void SetRotationX(float angle);
    virtual void SetRotationY(float angle);
    virtual void SetRotationZ(float angle);
    virtual void SetScale(float scale);
    virtual float GetScale() const;
    virtual void SetLocalTransform(const CMatrix4& matrix);
    virtual void SetOrientation(float rx, float ry, float rz, const CVector3& position);
    virtual void Transform(const CMatrix4& matrix);
    // World = local x the parent's world, passed down the subtree. A root
    // keeps its world matrix.
    virtual void UpdateTransform();
    virtual CMatrix4 GetDefaultTransform() const;

    const CMatrix4& GetLocalTransform() const { return m_local; }
    const CMatrix4& GetWorldTransform() const { return m_world; }
    // The draw passes place the objects of their trees.
    void SetWorldTransform(const CMatrix4& world)
    {
        m_world = world;
        m_worldPlaced = false;
    }
    // Places the object at its local matrix times the parent's world matrix
    // and answers whether its world matrix may differ from the one its
    // subtree was last placed under: false only when the object was placed
    // by a walk or by this call, changed nothing since, and comes to the same
    // matrix bit for bit.
    bool PlaceUnder(const CMatrix4& parentWorld);
    // Where the next 2D pass will place it: its parents' places from the
    // top of its tree down (PlaceInScreenTree), also after a window moved
    // since the last pass. A root answers its world matrix as it stands.
    CMatrix4 GetPlacedTransform() const;

    // Screen placement --------------------------------------------------------

    // Position in screen pixels (screen objects).
    virtual CPoint GetPosition() const;
    virtual void SetPosition(const CPoint& position);
    virtual void SetScreenPosition(const CPoint& position);
    virtual CVector2 GetScreenPosition() const;
    virtual void Move(const CPoint& offset);
    virtual SObjectSize GetSize() const;
    // Width in the low 16 bits, height in the high 16 bits.
    virtual void SetSize(uint32_t packedSize);
    virtual void SetCornerSize(int16_t width, int16_t height);
    virtual void SetCornerSize2(int16_t width, int16_t height);

    // Text --------------------------------------------------------------------

    // False in the base, which keeps no text.
    virtual bool SetText(const std::string& text);
    virtual const std::string& GetText() const;
    // Text with a font and an alignment.
    virtual void SetFormattedText(CGraphics& graphics, const std::string& text, const std::string& font,
                                  int32_t alignment);
    // Draws the texts with the font and format into the object.
    virtual void RenderText(CGraphics& graphics, const std::string& text, const std::string& font,
                            const std::string& background, int32_t width, int32_t height, int32_t marginX,
                            int32_t marginY, int32_t alignment, bool fixedSize);
    // Stores the texts and values, then renders them.
    virtual void SetTextAndFont(const std::string& text, const std::string& font, const std::string& background,
                                int32_t width, int32_t height, int32_t marginX, int32_t marginY, int32_t alignment,
                                bool fixedSize);

    // Colour and transparency ------------------------------------------------

    // Stores the colour and the flag, then marks the object transparent when
    // the alpha is below 1.
    virtual void SetColor(const CColor& colour, bool flag);
    virtual const CColor& GetColor() const;
    virtual bool GetColorFlag() const;
    virtual bool IsTransparent() const;
    virtual void SetTransparent(bool transparent);
    virtual void SetExtraFlag(bool flag);
    virtual bool GetExtraFlag() const;

    // Bounds of the object's model.
    virtual std::array<float, 4> GetBounds() const;
    virtual std::array<float, 4> GetBounds2() const;
    virtual bool QueryParts(int32_t first, int32_t second);

    // Name and type -----------------------------------------------------------

    // The own name, else the type's name, else empty.
    std::string GetName() const;
    void SetName(std::string name) { m_name = std::move(name); }
    CObjectType* GetType() const { return m_type; }
    void SetType(CObjectType* type) { m_type = type; }
    bool IsBlocking() const { return m_blocking; }
    void SetBlocking(bool blocking) { m_blocking = blocking; }

protected:
    friend void PropagateWorldTransform(CGraphicalObject* first, const CMatrix4& parentWorld, bool parentMoved);
    // The groups keep the list of the draw queues that hold the object.
    friend class CObjectGroup;

    CShaderEffect* m_effect = nullptr;
    std::string m_name;
    CObjectType* m_type = nullptr;
    bool m_blocking = false;
    bool m_shown = false;
    bool m_finished = false;
    int32_t m_group = 0;
    CColor m_colour;
    bool m_colourFlag = true;
    bool m_visible = true;
    int16_t m_tag = -1;
    // The local matrix to change: the object is to be placed again.
    CMatrix4& ChangeLocal()
    {
        m_worldPlaced = false;
        return m_local;
    }
    CGraphicalObject* m_previous = nullptr;
    CGraphicalObject* m_firstChild = nullptr;
    CGraphicalObject* m_next = nullptr;
    CObjectOwner* m_owner = nullptr;
    uint32_t m_mask = 0xFFFFFFFFu;
    // The groups whose draw queue holds the object: it leaves them when it is
    // destroyed, so that no queue is drawn with a dead entry.
    std::vector<CObjectGroup*> m_drawQueues;

private:
    // Written through ChangeLocal and SetWorldTransform only.
    CMatrix4 m_local;
    CMatrix4 m_world;
    bool m_worldPlaced = false;
};

// Recomputes the world matrices of the sibling chain that starts at `first`
// and of all their subtrees below a parent whose world matrix is given. With
// `parentMoved` false the caller vouches that the parent's world matrix is
// the one the chain was last placed under (PlaceUnder answered false): only
// the objects not placed since their last change, and their subtrees, are
// computed again, to the same matrices a full walk gives.
void PropagateWorldTransform(CGraphicalObject* first, const CMatrix4& parentWorld, bool parentMoved = true);
// A screen object's place in its 2D tree: its parent's moved by its own
// translation, in front (z -1).
CMatrix4 PlaceInScreenTree(const CGraphicalObject& node, const CMatrix4& parent);
