/*
 * Reads icon types from script and builds clickable icons from them, either as sprites in the
 * interface or as models in the 3D scene. The kind is fixed when the icon is built and decides how
 * its visual is created, placed and released; SetSprite can later turn a model into a sprite. The
 * setters store their values and pass them on to the visual when there is one, so an icon without
 * a visual stays usable. PlaceVisual applies scale and position from the stored values.
 */
#include "engine/gui/icon.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

CIconType::CIconType(CGraphics*, CGuiManager*) {}

void CIconType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SPRITETYPE:
    case KEYWORD_BUTTONMESH:
        reader.ReadString(m_spriteName);
        break;
    case KEYWORD_3DPOSITION:
        reader.ReadVector3(m_position3D);
        // Both position keys set this flag, so the one read last decides the kind of icon.
        m_is2D = false;
        break;
    case KEYWORD_POSITION:
        reader.ReadPoint(m_position);
        m_is2D = true;
        break;
    case KEYWORD_SCALE:
        reader.ReadFloat(m_scale);
        break;
    case KEYWORD_ORIENTATION: {
        std::string text;
        reader.ReadString(text);
        // The keyword is turned into its number at once, so Resolve has nothing left to do for
        // icons.
        m_orientation = ParseOrientation(text);
        break;
    }
    case KEYWORD_FRAME:
        reader.ReadInt(m_frame);
        break;
    case KEYWORD_ROTATION:
        reader.ReadFloat(m_rotation);
        break;
    default:
        CGuiType::HandleToken(reader, keyId);
        break;
    }
}

std::unique_ptr<CIcon> CIconType::CreateIcon(CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawParent,
                                             int32_t anchorWidth, int32_t anchorHeight)
{
    // A model gets its rotation through the constructor and starts at frame 1; the type's frame is
    // used for sprites only.
    if (!m_is2D)
        return std::make_unique<CIcon>(this, graphics, manager, m_position3D, m_scale, m_rotation);
    auto icon = std::make_unique<CIcon>(this, graphics, manager, drawParent, m_position, m_orientation, anchorWidth,
                                        anchorHeight, m_scale);
    icon->SetSecondFrame(static_cast<int16_t>(m_frame));
    // For a sprite the rotation travels as the visual's secondary value, since PlaceVisual turns
    // models only.
    if (CGraphicalObject* visual = icon->GetVisual())
        visual->SetSecondaryValue(m_rotation);
    return icon;
}

CIcon::CIcon(CIconType* type, CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawParent,
             const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight, float scale)
    : CButton(type, manager), m_graphics(graphics), m_drawParent(drawParent), m_position(position),
      m_orientation(orientation), m_anchorWidth(anchorWidth), m_anchorHeight(anchorHeight), m_scale(scale)
{
    m_visual = CreateWidgetSprite(*graphics, this, type->GetSpriteName(), drawParent);
    PlaceVisual();
}

CIcon::CIcon(CIconType* type, CGraphics* graphics, CGuiManager* manager, const std::array<float, 3>& position,
             float scale, float rotation)
    : CButton(type, manager), m_graphics(graphics), m_drawParent(nullptr), m_orientation(0), m_anchorWidth(0),
      m_anchorHeight(0), m_scale(scale), m_3D(true), m_position3D(position), m_rotation(rotation)
{
    // The model is created in the manager's root group, so a 3D icon needs a manager, both here
    // and when the model is destroyed.
    m_visual = graphics->CreateMapObject(type->GetSpriteName(), manager->GetRootGroup());
    if (m_visual == nullptr)
        return;
    graphics->AddObjectListener(m_visual, this);
    m_visual->SetFrame(1);
    PlaceVisual();
}

CIcon::~CIcon()
{
    ReleaseVisual();
}

void CIcon::ReleaseVisual()
{
    // The visual must be released the way it was created, so m_3D has to describe the current
    // visual whenever this runs.
    if (!m_3D) {
        ReleaseWidgetVisual(*m_graphics, this, m_visual);
        return;
    }
    if (m_visual == nullptr)
        return;
    // The icon stops listening before the model is destroyed, while the pointer is still valid.
    m_graphics->RemoveObjectListener(m_visual, this);
    m_graphics->DestroyObject(m_visual, &m_manager->GetRootGroup());
    m_visual = nullptr;
}

void CIcon::PlaceVisual()
{
    if (m_visual == nullptr)
        return;
    if (m_3D) {
        m_visual->SetOrientation(0.0f, 0.0f, 0.0f, {m_position3D[0], m_position3D[1], m_position3D[2]});
        m_visual->SetScale(m_scale);
        m_visual->SetRotationY(m_rotation);
        return;
    }
    m_visual->SetScale(m_scale);
    // The position is worked out from the stored offset each time, so repeated calls do not add
    // the anchor twice.
    m_visual->SetPosition(ApplyOrientation(m_orientation, m_position, m_anchorWidth, m_anchorHeight));
}

void CIcon::SetPosition3D(float x, float y, float z)
{
    // For a 2D icon the values are only stored, as PlaceVisual then places by m_position.
    m_position3D = {x, y, z};
    PlaceVisual();
}

void CIcon::Update(CInputHandler* handler)
{
    // The colour follows the hover state as it stands before the base class runs. Without an
    // earlier SetColor the visual's own colour is left alone.
    if (m_highlighting && m_visual != nullptr)
        m_visual->SetColor(m_hovered && !IsDisabled() ? CColor() : m_highlight, true);
    CButton::Update(handler);
}

void CIcon::HandleMouseState(CInputHandler* handler)
{
    if (m_highlighting && m_visual != nullptr)
        m_visual->SetColor(m_hovered && !IsDisabled() ? CColor() : m_highlight, true);
    CButton::HandleMouseState(handler);
}

void CIcon::Close()
{
    // The visual is taken out of the drawing but not destroyed; that is left to the destructor.
    if (m_visual != nullptr) {
        m_visual->Detach();
        m_visual->Hide();
    }
    MarkClosed();
}

void CIcon::Show()
{
    if (m_hiddenForGood)
        return;
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CIcon::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
}

void CIcon::HideForGood()
{
    // Hiding comes first and the flag then makes Show return early, so the icon stays hidden.
    Hide();
    m_hiddenForGood = true;
}

void CIcon::SetSecondFrame(int16_t frame)
{
    m_secondFrame = frame;
    if (m_visual != nullptr)
        m_visual->SetFrame(frame);
}

void CIcon::SetState(int32_t state)
{
    m_state = state;
    if (m_visual != nullptr)
        m_visual->SetFrame(static_cast<int16_t>(state + 1));
}

CPoint CIcon::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

// A model stays in the 3D group it is drawn with.
void CIcon::SetDrawParent(CGraphicalObject* parent)
{
    // The parent is remembered even for a model, because SetSprite creates its new sprite under
    // it.
    m_drawParent = parent;
    if (!m_3D)
        ReattachVisual(*m_graphics, m_visual, parent);
}

void CIcon::SetColor(const CColor& colour)
{
    m_highlighting = true;
    m_highlight = colour;
    if (m_visual != nullptr)
        m_visual->SetColor(colour, true);
}

void CIcon::SetPosition(uint32_t packed)
{
    // Each half is read as a signed 16-bit number, so a low half of 0xFFFB gives x = -5.
    m_position = UnpackPoint(packed);
    PlaceVisual();
}

int32_t CIcon::GetIndex() const
{
    // An index of -1 from the visual counts as none, and the stored one is used instead.
    const int32_t index = m_visual != nullptr ? m_visual->GetIndex() : -1;
    return index == -1 ? m_index : index;
}

void CIcon::SetIndex(int32_t index)
{
    m_index = index;
    if (m_visual != nullptr)
        m_visual->SetIndex(index);
}

void CIcon::SetSprite(const std::string& spriteType)
{
    // The name is checked before anything is released, so a failed lookup leaves the old visual in
    // place.
    if (m_graphics->FindSpriteType(spriteType) == nullptr)
        return;
    // Whether the icon is shown has to be read now, since ReleaseVisual gives up the old visual.
    const bool shown = m_visual != nullptr && m_visual->IsShown();
    // The new picture takes the old one's place in the drawing: an icon
    // drawn under the elements after it stays under them.
    const SDrawingPlace place = DrawingPlaceOf(!m_3D ? m_visual : nullptr);
    ReleaseVisual();
    // The flag changes only after the release, which needs the old kind, and before PlaceVisual,
    // which must now place a sprite.
    m_3D = false;
    m_visual = CreateWidgetSprite(*m_graphics, this, spriteType, m_drawParent);
    if (m_visual == nullptr)
        return;
    PutInDrawingPlace(*m_visual, place);
    m_visual->SetFrame(m_secondFrame);
    PlaceVisual();
    if (shown)
        m_visual->Show();
}

void CIcon::SetScale(float scale)
{
    m_scale = scale;
    PlaceVisual();
}

CPoint CIcon::GetVisualSize() const
{
    if (m_visual == nullptr)
        return {};
    const SObjectSize size = m_visual->GetSize();
    return {size.width, size.height};
}
