/*
 * Turns the state of several kinds of button into what the player sees and hears: a sprite frame,
 * a tooltip and, for CGuiButton, sounds. UpdateVisual reads m_state and drives the rest;
 * CGuiButton splits it into one handler per state, which CMultiSpriteButton extends to the small
 * sprites laid out on its face. Close hides and detaches the graphical objects and marks the
 * widget closed, while the destructors release them. A CGuiButton may have a sprite, a label over
 * it, or a label that is also its visual, and much of its code depends on telling these apart.
 */
#include "engine/gui/guibutton.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/textspritetype.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitext.h"
#include "engine/gui/quadbutton.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>

// Frames count from 1 here, and a state without a case of its own shows frame 1, like a button
// that is up.
int16_t FrameOfState(int32_t state)
{
    switch (state) {
    case CButton::STATE_DOWN: return 2;
    case CButton::STATE_OVER: return 3;
    case CButton::STATE_DISABLED: return 4;
    default: return 1;
    }
}

namespace {

// An empty name gives -1 without a lookup, and the playing methods skip negative ids, so a button
// type that names no sound stays silent.
int32_t FindSound(const std::string& name)
{
    return name.empty() ? -1 : GetSoundManager().FindSound(name, true);
}

} // namespace

// CGuiButton -------------------------------------------------------------------

CGuiButton::CGuiButton(CGuiButtonType* type, CGraphics* graphics, CGuiManager* manager, const SArguments& arguments)
    : CButton(type, manager), m_graphics(graphics), m_position(arguments.position),
      m_homePosition(arguments.position), m_spriteType(arguments.spriteType), m_text(arguments.text),
      m_fontName(arguments.font), m_drawParent(arguments.drawParent), m_orientation(arguments.orientation),
      m_anchorWidth(arguments.anchorWidth), m_anchorHeight(arguments.anchorHeight), m_size(arguments.size),
      m_buttonType(type), m_rotation(arguments.rotation)
{
    // The manager's keyboard resolves the key name when there is one; without it the name goes
    // through KeyFromName directly. A type with no shortcut leaves m_shortcut at its initial
    // value.
    if (!type->GetShortcut().empty()) {
        const CDirectInput* keyboard = manager->GetKeyboard();
        m_shortcut = keyboard != nullptr ? keyboard->KeyFromName(type->GetShortcut()) : KeyFromName(type->GetShortcut());
    }
    // Has to come before the sounds are looked up, because the click sound may take its name from
    // the finished visual.
    BuildVisual(m_spriteType);
    m_overSound = FindSound(type->GetOverSound());
    m_upSound = FindSound(type->GetUpSound());
    m_downSound = FindSound(type->GetDownSound());
    // The name comes from the type, else from the visual's resource, else from the manager's
    // default. The search stops at the first name that is not empty, whether or not a sound is
    // then found for it.
    std::string clickSound = type->GetClickSound();
    if (clickSound.empty() && m_visual != nullptr)
        clickSound = m_visual->GetResourceName();
    if (clickSound.empty())
        clickSound = manager->GetDefaultClickSound();
    m_clickSound = FindSound(clickSound);
    // Made even when the texts are empty, since the state handlers, Hide and Close use m_tooltip
    // without a null check.
    m_tooltip = std::make_unique<CButtonTooltip>(manager, type->GetTooltip(), arguments.tooltipText,
                                                 arguments.delayedTooltipText, m_position);
}

CGuiButton::~CGuiButton()
{
    // A button of text alone has one object behind both pointers. Clearing m_visual makes sure
    // that it is deleted once, as the label, and is not released a second time below.
    if (m_visual == m_label)
        m_visual = nullptr;
    if (m_label != nullptr) {
        // The label must leave the listeners before it is deleted, or the graphics would keep a
        // pointer to a dead object.
        m_graphics->RemoveGuiListener(m_label, this);
        delete m_label;
    }
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

// The first rule that fits: a text alone (no sprite type named), a text
// rendered over a text sprite type's background, a sprite with a text over
// it, a sprite alone. A button with neither sprite nor text has no visual.
void CGuiButton::BuildVisual(const std::string& spriteType)
{
    // A text counts only together with a font; with either one empty the button is built as if it
    // had no text.
    const bool text = !m_text.empty() && !m_fontName.empty();
    const bool textSprite = text && !spriteType.empty() && IsTextSpriteType(spriteType);
    if (textSprite)
        m_visual = CreateTextSprite(spriteType);
    else if (!spriteType.empty())
        m_visual = CreateWidgetSprite(*m_graphics, this, spriteType, m_drawParent);
    if (text && !textSprite) {
        m_label = new CGuiText(*m_graphics, m_fontName);
        // Each axis falls back by itself: a size of (120, 0) gives a box 120 wide and
        // DEFAULT_TEXT_BOX_SIZE high.
        const int32_t width = m_size.x != 0 ? m_size.x : DEFAULT_TEXT_BOX_SIZE;
        const int32_t height = m_size.y != 0 ? m_size.y : DEFAULT_TEXT_BOX_SIZE;
        m_label->SetTextAndFont(m_text, m_fontName, "", width, height, 0, 0, m_buttonType->GetFormat(),
                                m_visual != nullptr);
        // The label becomes a neighbour of the sprite, not its child, so it does not move with it;
        // SetPosition, Show, Hide and SetDrawParent each handle the label separately for this
        // reason.
        if (m_visual != nullptr)
            m_label->InsertAfter(m_visual);
        else
            m_label->AttachTo(m_drawParent != nullptr ? m_drawParent : &m_graphics->GetGuiTree());
        m_graphics->AddGuiListener(m_label, this);
        // Without a sprite the label doubles as the visual. This must follow the test above, which
        // decides where the label is attached, and it is why other methods compare m_label with
        // m_visual before they treat them as two objects.
        if (m_visual == nullptr)
            m_visual = m_label;
    }
    if (m_visual != nullptr) {
        m_visual->SetSecondaryValue(m_rotation);
        m_visual->SetFrame(1);
    }
    // Goes through SetPosition with the stored position, so that the orientation is applied and
    // both sprite and label are placed.
    SetPosition(PackPoint(m_position.x, m_position.y));
}

// An unknown type name is simply not a text sprite type: the lookup gives null, and a dynamic_cast
// of null is null again.
bool CGuiButton::IsTextSpriteType(const std::string& spriteType) const
{
    return !spriteType.empty() &&
           dynamic_cast<const CTextSpriteType*>(m_graphics->FindSpriteType(spriteType)) != nullptr;
}

// The button text in its font over the background of the text sprite type,
// cut to the background's size, registered as the button's.
CGraphicalObject* CGuiButton::CreateTextSprite(const std::string& spriteType)
{
    CGraphicalObject* visual =
        m_graphics->CreateTextObject(spriteType, m_text, m_fontName, "", 0, 0, 0, 0,
                                     m_drawParent != nullptr ? m_drawParent : &m_graphics->GetGuiTree(),
                                     m_buttonType->GetFormat(), true);
    if (visual != nullptr)
        m_graphics->AddGuiListener(visual, this);
    return visual;
}

// The orientation is worked out afresh from m_position and never written back. That lets other
// methods call SetPosition with the stored value as often as they like without shifting the button
// further each time.
CPoint CGuiButton::GetPlacedPosition() const
{
    return ApplyOrientation(m_orientation, m_position, m_anchorWidth, m_anchorHeight);
}

// The tooltip is not moved here, because OnOver hands it the current screen position whenever it
// asks for it.
void CGuiButton::SetPosition(uint32_t packed)
{
    m_position = UnpackPoint(packed);
    const CPoint placed = GetPlacedPosition();
    if (m_visual != nullptr)
        m_visual->SetPosition(placed);
    if (m_label != nullptr && m_label != m_visual)
        m_label->SetPosition(placed);
}

// The frame is remembered even when there is no sprite to show it: OnOver compares against it to
// notice the mouse entering, and SetSprite gives it to a new sprite. A label has no frames to
// switch and is left out.
void CGuiButton::SetFrame(int16_t frame)
{
    m_frame = frame;
    if (m_visual != nullptr && m_visual != m_label)
        m_visual->SetFrame(frame);
}

void CGuiButton::PlaySound(int32_t id) const
{
    if (id >= 0)
        GetSoundManager().Play(id);
}

// A state without a case leaves frame, sound and tooltip as they were.
void CGuiButton::UpdateVisual(CInputHandler* handler)
{
    switch (m_state) {
    case STATE_UP: OnUp(); break;
    case STATE_DOWN: OnDown(); break;
    case STATE_OVER: OnOver(handler); break;
    case STATE_DISABLED: OnDisabled(); break;
    default: break;
    }
}

void CGuiButton::OnUp()
{
    SetFrame(1);
    m_tooltip->Reset();
    PlaySound(m_upSound);
}

void CGuiButton::OnDown()
{
    SetFrame(2);
    m_tooltip->Reset();
    PlaySound(m_downSound);
}

void CGuiButton::OnOver(CInputHandler*)
{
    // m_frame still holds the frame of the previous state, so anything but 3 means the mouse has
    // just arrived. The check must stay ahead of SetFrame(3), or the sound and the listeners'
    // notice would never come; with it they come once per entry, however often the state is
    // updated.
    if (m_frame != 3) {
        PlaySound(m_overSound);
        m_listeners.NotifyMouseEnter();
    }
    SetFrame(3);
    // A sticky button held in this state by its owner (a folded toolpane's
    // button) shows its tooltip only while the mouse is on it.
    if (m_sticky && !IsHovered()) {
        m_tooltip->Reset();
        return;
    }
    // The stored position is relative to the draw parent; the tooltip is a
    // box of the screen.
    m_tooltip->Hover(GetScreenPosition());
}

void CGuiButton::OnDisabled()
{
    SetFrame(4);
    m_tooltip->Reset();
}

void CGuiButton::PlayClickSound()
{
    // A click while the sound is still running lets it finish instead of starting it again.
    if (m_clickSound >= 0 && !GetSoundManager().IsPlaying(m_clickSound))
        GetSoundManager().Play(m_clickSound);
}

void CGuiButton::Close()
{
    m_tooltip->Close();
    // The cast gives both entries the one type that the braced list needs. For a button of text
    // alone they are the same object, which is then detached and hidden twice.
    for (CGraphicalObject* object : {m_visual, static_cast<CGraphicalObject*>(m_label)})
        if (object != nullptr) {
            object->Detach();
            object->Hide();
        }
    // The objects themselves stay allocated until the destructor runs; closing only takes them off
    // the screen.
    MarkClosed();
}

void CGuiButton::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
    if (m_label != nullptr)
        m_label->Show();
}

void CGuiButton::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
    if (m_label != nullptr)
        m_label->Hide();
    // The tooltip is a box of its own on the screen and would otherwise stay behind. Show does not
    // bring it back; OnOver asks for it again.
    m_tooltip->Hide();
}

void CGuiButton::BringChildrenToFront()
{
    m_tooltip->BringToTop();
}

// The value is kept twice: in the visual's tag, which GetSecondFrame reads, and in m_secondFrame,
// from which SetSprite tags a replacement visual.
void CGuiButton::SetSecondFrame(int16_t frame)
{
    m_secondFrame = frame;
    if (m_visual != nullptr)
        m_visual->SetTag(frame);
}

// Without a visual the answer is -1, even if a second frame has been set.
int32_t CGuiButton::GetSecondFrame() const
{
    return m_visual != nullptr ? m_visual->GetTag() : -1;
}

CPoint CGuiButton::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

void CGuiButton::SetDrawParent(CGraphicalObject* parent)
{
    m_drawParent = parent;
    ReattachVisual(*m_graphics, m_visual, parent);
    // Only the sprite has been moved so far. The label is taken out of its old place and put in
    // right after the sprite again, so that the text still lies over it.
    if (m_label != nullptr && m_label != m_visual) {
        m_label->Detach();
        m_label->InsertAfter(m_visual);
    }
}

// Drawing order and the manager's order of widgets are separate, so both have to be changed for
// the button to be seen and reached in the same order. RemoveFromScreen does the reverse for both.
void CGuiButton::AddToScreen()
{
    if (m_visual != nullptr)
        m_graphics->MoveObjectToList(m_visual, m_drawParent);
    m_manager->BringToFront(this);
}

void CGuiButton::RemoveFromScreen()
{
    if (m_visual != nullptr)
        m_graphics->InsertObjectBefore(m_visual, m_drawParent);
    m_manager->SendToBack(this);
}

// The visual's own index wins; the stored one serves when there is no visual or the visual reports
// -1.
int32_t CGuiButton::GetIndex() const
{
    const int32_t index = m_visual != nullptr ? m_visual->GetIndex() : -1;
    return index == -1 ? m_index : index;
}

void CGuiButton::SetIndex(int32_t index)
{
    m_index = index;
    if (m_visual != nullptr)
        m_visual->SetIndex(index);
}

// Widget and visual each hold the setting, so the base method is called as well to keep the two in
// step.
void CGuiButton::SetBlocking(bool blocking)
{
    CWidget::SetBlocking(blocking);
    if (m_visual != nullptr)
        m_visual->SetBlocking(blocking);
}

// The text is stored even if nothing can be rendered, and SetSprite uses it for a later sprite. A
// font passed in serves this call alone: m_fontName stays as it was, so the next call without a
// font goes back to it.
void CGuiButton::SetText(const std::string& text, const std::string* font)
{
    m_text = text;
    const std::string& fontName = font != nullptr ? *font : m_fontName;
    // With no label and a text sprite type, the text is part of the visual's own image and has to
    // be rendered into it again.
    if (m_visual != nullptr && m_label == nullptr && IsTextSpriteType(m_spriteType) && !fontName.empty()) {
        // A button given a size renders its text in a box of that size (a
        // row of a list, say); otherwise the background image gives the box.
        if (m_size.x > 0 && m_size.y > 0)
            m_visual->SetTextAndFont(text, fontName, "", m_size.x, m_size.y, 0, 0, m_buttonType->GetFormat(), true);
        else
            m_visual->SetFormattedText(*m_graphics, text, fontName, m_buttonType->GetFormat());
        m_visual->Rebuild();
    }
    if (m_label != nullptr && !fontName.empty()) {
        // The label keeps its present box. The last argument is true only for a label over a
        // sprite, the same choice BuildVisual makes when it creates the label.
        m_label->SetTextAndFont(text, fontName, "", m_label->GetSize().width, m_label->GetSize().height, 0, 0,
                                m_buttonType->GetFormat(), m_label != m_visual);
    }
}

void CGuiButton::SetSprite(const std::string& spriteType)
{
    // An unknown type is refused before anything is released, so the button keeps its old look. A
    // button of text alone is refused too, since its visual is the label and there is no sprite to
    // replace.
    if (m_graphics->FindSpriteType(spriteType) == nullptr || m_visual == nullptr || m_visual == m_label)
        return;
    // Place and visibility have to be read while the old visual still exists; the release below
    // ends its use.
    const SDrawingPlace place = DrawingPlaceOf(m_visual);
    const bool shown = m_visual->IsShown();
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
    m_visual = !m_text.empty() && !m_fontName.empty() && IsTextSpriteType(spriteType)
                   ? CreateTextSprite(spriteType)
                   : CreateWidgetSprite(*m_graphics, this, spriteType, m_drawParent);
    if (m_visual == nullptr)
        return;
    m_spriteType = spriteType;
    PutInDrawingPlace(*m_visual, place);
    // The new sprite knows nothing of the button's state, so frame, tag, visibility and position
    // are all carried over by hand.
    m_visual->SetFrame(m_frame);
    m_visual->SetTag(m_secondFrame);
    if (shown)
        m_visual->Show();
    SetPosition(PackPoint(m_position.x, m_position.y));
}

void CGuiButton::SetVisualSize(uint32_t packed)
{
    if (m_visual == nullptr)
        return;
    m_visual->SetSize(packed);
    // The size moves the corner the position is kept for.
    SetPosition(PackPoint(m_position.x, m_position.y));
}

// CBasicButton -------------------------------------------------------------------

CBasicButton::CBasicButton(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                           const CPoint& position, const std::string& tooltipType, const std::string& tooltipText,
                           const std::string& delayedTooltipText, CGraphicalObject* drawParent)
    : CButton(type, manager), m_graphics(graphics), m_position(position), m_drawParent(drawParent)
{
    // The position is used as given, with none of the orientation or anchor that CGuiButton
    // applies.
    m_visual = CreateWidgetSprite(*graphics, this, spriteType, drawParent);
    if (m_visual != nullptr)
        m_visual->SetPosition(position);
    m_tooltip = std::make_unique<CButtonTooltip>(manager, tooltipType, tooltipText, delayedTooltipText, position);
    m_tooltip->SetDepth(10.0f);
}

CBasicButton::~CBasicButton()
{
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

// Simpler than CGuiButton: no sounds and no notice to listeners, just the tooltip and the frame.
// Any state but over resets the tooltip, disabled included.
void CBasicButton::UpdateVisual(CInputHandler*)
{
    if (m_state == STATE_OVER)
        m_tooltip->Hover(GetScreenPosition());
    else
        m_tooltip->Reset();
    if (m_visual != nullptr)
        m_visual->SetFrame(FrameOfState(m_state));
}

void CBasicButton::Close()
{
    if (m_visual != nullptr) {
        m_visual->Hide();
        m_visual->Detach();
    }
    m_tooltip->Close();
    MarkClosed();
}

void CBasicButton::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CBasicButton::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
}

void CBasicButton::BringChildrenToFront()
{
    m_tooltip->BringToTop();
}

CPoint CBasicButton::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

void CBasicButton::SetDrawParent(CGraphicalObject* parent)
{
    ReattachVisual(*m_graphics, m_visual, parent);
}

void CBasicButton::AddToScreen()
{
    if (m_visual != nullptr)
        m_graphics->MoveObjectToList(m_visual, m_drawParent);
    m_manager->BringToFront(this);
}

void CBasicButton::RemoveFromScreen()
{
    if (m_visual != nullptr)
        m_graphics->InsertObjectBefore(m_visual, m_drawParent);
    m_manager->SendToBack(this);
}

void CBasicButton::SetPosition(uint32_t packed)
{
    m_position = UnpackPoint(packed);
    if (m_visual != nullptr)
        m_visual->SetPosition(m_position);
    // Unlike CGuiButton, this button tells the tooltip of every move.
    m_tooltip->MoveTo(m_position);
}

void CBasicButton::SetVisualSize(uint32_t packed)
{
    if (m_visual != nullptr)
        m_visual->SetSize(packed);
}

// CHoverButton -------------------------------------------------------------------

CHoverButton::CHoverButton(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                           const CPoint& position, const std::string& tooltipType, const std::string& tooltipText,
                           const std::string& delayedTooltipText, CGraphicalObject* drawParent)
    : CButton(type, manager), m_graphics(graphics), m_position(position)
{
    m_visual = CreateWidgetSprite(*graphics, this, spriteType, drawParent);
    if (m_visual != nullptr)
        m_visual->SetPosition(position);
    m_tooltip = std::make_unique<CButtonTooltip>(manager, tooltipType, tooltipText, delayedTooltipText, position);
}

CHoverButton::~CHoverButton()
{
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

void CHoverButton::Close()
{
    if (m_visual != nullptr) {
        m_visual->Hide();
        m_visual->Detach();
    }
    m_tooltip->Close();
    MarkClosed();
}

void CHoverButton::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CHoverButton::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
}

void CHoverButton::BringChildrenToFront()
{
    m_tooltip->BringToTop();
}

void CHoverButton::SetPosition(uint32_t packed)
{
    m_position = UnpackPoint(packed);
    if (m_visual != nullptr)
        m_visual->SetPosition(m_position);
    m_tooltip->MoveTo(m_position);
}

void CHoverButton::SetVisualSize(uint32_t packed)
{
    // The size is remembered even when there is no visual to apply it to.
    m_visualSize = UnpackPoint(packed);
    if (m_visual != nullptr)
        m_visual->SetSize(packed);
}

// Derives the state from the mouse buttons and m_hovered, informs the listeners and then refreshes
// the visual. A null handler counts as no button pressed, so it takes the same path as a release.
void CHoverButton::HandleMouseState(CInputHandler* handler)
{
    const bool leftDown = handler != nullptr && handler->IsLeftButtonDown();
    const bool anyDown =
        leftDown || (handler != nullptr && (handler->IsMiddleButtonDown() || handler->IsRightButtonDown()));
    if (m_hovered) {
        // Letting go over the button sends one last NotifyHeld here, before the NotifyRelease
        // further down.
        if (!leftDown && (m_state == STATE_DOWN || m_state == STATE_HELD)) {
            m_state = STATE_OVER;
            m_listeners.NotifyHeld();
        }
        if (leftDown)
            m_state = STATE_HELD;
        if (!anyDown)
            m_state = STATE_OVER;
    } else if (m_state == STATE_DOWN && !leftDown) {
        m_state = STATE_UP;
    }
    if (!leftDown) {
        m_state = STATE_UP;
        m_listeners.NotifyRelease();
    } else if (m_state == STATE_HELD) {
        // Sent on every call while the left button stays down, not just on the first. Moving the
        // mouse off the button does not end it, because nothing above leaves STATE_HELD before the
        // left button is up.
        m_listeners.NotifyHeld();
    }
    UpdateVisual(handler);
}

// Only frames 1 and 4 are used: being hovered or held shows no frame of its own. When disabled,
// the tooltip's clock is stopped rather than the tooltip reset. The last condition leaves out the
// over state without a handler, which changes nothing about the tooltip.
void CHoverButton::UpdateVisual(CInputHandler* handler)
{
    int16_t frame = 1;
    if (m_state == STATE_OVER && handler != nullptr) {
        m_mouse = handler->GetCursorPosInWindow();
        m_tooltip->Hover(TruncatedScreenPosition(m_visual), true);
    } else if (m_state == STATE_DISABLED) {
        frame = 4;
        m_tooltip->GetClock().Stop();
    } else if (m_state != STATE_OVER) {
        m_tooltip->Reset();
    }
    if (m_visual != nullptr)
        m_visual->SetFrame(frame);
}

// CMultiSpriteButton ---------------------------------------------------------------

CMultiSpriteButton::~CMultiSpriteButton()
{
    // The small sprites were created as children of the visual. This destructor runs before the
    // one of CGuiButton, so they are released while their parent still exists.
    for (CGraphicalObject*& sprite : m_sprites)
        ReleaseWidgetVisual(*GetGraphics(), this, sprite);
}

void CMultiSpriteButton::ApplyProperties(CPropertyList& properties)
{
    SetSprites(properties.GetEntry("sprites").GetText());
}

// Splits the list at semicolons and lays the sprites out in a grid on the button, filling each
// column from top to bottom before starting the next one to the right. Sprites are added to those
// already held, and without a visual nothing happens.
void CMultiSpriteButton::SetSprites(const std::string& names)
{
    CGraphicalObject* visual = GetVisual();
    if (visual == nullptr)
        return;
    std::vector<std::string> list;
    // Empty names are dropped, so "a;;b" gives a and b. At the end of the text, find has no match,
    // end becomes the length and start moves past it, which ends the loop.
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find(';', start), names.size());
        if (end > start)
            list.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    const SObjectSize button = visual->GetSize();
    const auto [width, height] = GetGraphics()->GetResolution();
    // A child's offset counts from the visual's origin (its translation,
    // y up), which sprites keep at their lower-left corner and cornered
    // frames at their upper-left one: the visual's upper-left corner lies
    // this far from it.
    const CPoint placed = GetPlacedPosition();
    const CMatrix4& origin = visual->GetLocalTransform();
    // On an 800 x 600 screen, a sprite 40 high placed at (100, 50) has its lower-left origin at
    // (-300, 210), so the corner lies at (0, 40) from it. A cornered frame at the same place has
    // its origin at (-300, 250), and the corner is (0, 0).
    const int32_t cornerX =
        static_cast<int32_t>(std::lround(static_cast<float>(placed.x) - static_cast<float>(width) * 0.5f -
                                         origin.m[3][0]));
    const int32_t cornerY =
        static_cast<int32_t>(std::lround(static_cast<float>(height) * 0.5f - static_cast<float>(placed.y) -
                                         origin.m[3][1]));
    const int32_t count = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < count; ++i) {
        // As a child of the visual, the sprite follows the button when it moves.
        CGraphicalObject* sprite = GetGraphics()->CreateObject(list[static_cast<size_t>(i)], visual, false, "");
        if (sprite == nullptr)
            continue;
        // A sprite knows its size once shown; shown, it places itself, so
        // its offset from the visual's lower-left corner (y up) comes after.
        sprite->Show();
        const SObjectSize size = sprite->GetSize();
        // A sprite without a size would make the division below fail. It is passed over, but i
        // still advances, so its cell in the grid stays empty, as it does for one that could not
        // be created.
        if (size.width <= 0 || size.height <= 0) {
            sprite->Hide();
            continue;
        }
        // At least one row, even for a sprite taller than the button, as the next lines divide by
        // it. Rows and step come from each sprite's own size, so the grid is even only when all
        // sprites are equally large.
        const int32_t rows = std::max(1, button.height / size.height);
        // Three sprites of 20 x 20 on a button of 100 x 40 make 2 rows: the first two go to column
        // 0, the third to column 1, which starts at 80.
        const int32_t column = i / rows;
        // Rows are numbered from the bottom because y grows upward: with 2 rows, the first sprite
        // of a column gets row 1, the upper one.
        const int32_t row = rows - (i % rows) - 1;
        const int32_t columns = count / rows + 1;
        // With fewer sprites than rows there is a single column, and the test avoids dividing by
        // zero.
        const int32_t step = columns > 1 ? (button.width - size.width) / (columns - 1) : 0;
        // Its upper-left corner (step * column, bh - h * (row + 1)) right of
        // and below the visual's, so its lower-left one lies (step * column,
        // h * row - bh) from the visual's upper-left corner, y up. A
        // position of (W / 2 + x, H / 2 - h - y) is the offset (x, y) from
        // the visual's origin.
        const int32_t x = cornerX + step * column;
        const int32_t y = cornerY + size.height * row - button.height;
        sprite->SetPosition({width / 2 + x, height / 2 - size.height - y});
        sprite->SetFrame(1);
        m_sprites.push_back(sprite);
    }
}

// The sprites are objects of their own that SetFrame does not reach, so each state handler below
// passes them the same frame number as the button's.
void CMultiSpriteButton::SetSpriteFrames(int16_t frame)
{
    for (CGraphicalObject* sprite : m_sprites)
        sprite->SetFrame(frame);
}

void CMultiSpriteButton::OnUp()
{
    CGuiButton::OnUp();
    SetSpriteFrames(1);
}

void CMultiSpriteButton::OnDown()
{
    CGuiButton::OnDown();
    SetSpriteFrames(2);
}

void CMultiSpriteButton::OnOver(CInputHandler* handler)
{
    // For a sticky button that is not hovered, the base handler returns early, but only after
    // setting its frame; the sprites still get theirs below.
    CGuiButton::OnOver(handler);
    SetSpriteFrames(3);
}

void CMultiSpriteButton::OnDisabled()
{
    CGuiButton::OnDisabled();
    SetSpriteFrames(4);
}
