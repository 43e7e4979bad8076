/*
 * Runs a clickable box as a small state machine and ties several such boxes into a radio group.
 * HandleInput turns a left press into a new m_state and tells the listeners; the next Update maps
 * that state to a picture frame and drives the tooltip. A grouped box reports its click through
 * OnClickWidget to the group's m_checkListener, which clears the members, checks the clicked one
 * again and then tells the group's own listeners. Boxes and groups refer to each other by raw
 * pointer, so a group takes its listener off its boxes before it goes.
 */
#include "engine/gui/checkbox.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/platform/input.h"

#include <algorithm>

CCheckbox::CCheckbox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                     const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight,
                     CGraphicalObject* drawParent, CGuiButtonType* buttonType)
    : CSpriteWidget(type, graphics, manager, spriteType, position, drawParent), m_basePosition(position),
      m_orientation(orientation), m_anchorWidth(anchorWidth), m_anchorHeight(anchorHeight), m_drawParent(drawParent)
{
    if (buttonType != nullptr) {
        m_font = buttonType->GetButtonFont();
        if (!m_font.empty()) {
            // A box with a font is its text, drawn over the sprite type.
            ReleaseWidgetVisual(*graphics, this, m_visual);
            m_visual = graphics->CreateTextObject(spriteType, buttonType->GetButtonText(), m_font, "", 0, 0, 0, 0,
                                                  drawParent != nullptr ? drawParent : &graphics->GetGuiTree(),
                                                  buttonType->GetFormat(), true);
            if (m_visual != nullptr)
                graphics->AddGuiListener(m_visual, this);
        }
        if (!buttonType->GetTooltipTextKey().empty())
            m_tooltip = std::make_unique<CButtonTooltip>(manager, buttonType->GetTooltip(),
                                                         buttonType->GetTooltipText(),
                                                         buttonType->GetDelayedTooltipText(), position);
    }
    // Placement waits until the visual is final, since the text object above may have replaced the
    // earlier one.
    SetPosition(position);
    if (m_visual != nullptr) {
        m_visual->Show();
        m_visual->SetFrame(1);
    }
    if (m_tooltip != nullptr) {
        m_tooltip->SetDepth(10.0f);
        m_tooltip->Hide();
    }
    m_text = "CheckBox";
}

// Defined here because deleting m_tooltip needs the full CButtonTooltip, which the header only
// forward-declares.
CCheckbox::~CCheckbox() = default;

// The loop goes by index and reads the size afresh each turn, so a listener added during a call
// may grow the vector without breaking the walk.
template <typename F>
void CCheckbox::Notify(F call)
{
    // A listener may remove itself: its entry goes null and is dropped after.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        if (CMultiCallbackBase* listener = m_listeners[i])
            call(*listener);
    std::erase(m_listeners, nullptr);
}

// Only nulls the slot, so the entries behind it keep their indices while Notify is walking; the
// erase at the end of Notify drops it. An unknown listener is ignored, and one added twice needs
// two calls.
void CCheckbox::RemoveListener(CMultiCallbackBase* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        *it = nullptr;
}

void CCheckbox::Check()
{
    m_state = STATE_CHECKED;
    m_checked = 1;
}

void CCheckbox::Uncheck()
{
    // Keeps a group's sweep from turning a disabled member back into an enabled, unchecked one.
    if (m_inGroup && m_state == STATE_DISABLED)
        return;
    m_state = STATE_UNCHECKED;
    m_checked = 0;
}

void CCheckbox::CheckAndNotify()
{
    m_state = STATE_CHECKED;
    m_checked = 1;
    // Raised before the listeners run, so that CMemberListener::Notify spares this box when it
    // sweeps the group.
    if (m_inGroup)
        m_changed = true;
    Notify([](CMultiCallbackBase& listener) { listener.OnChecked(); });
}

void CCheckbox::UncheckAndNotify()
{
    m_state = STATE_UNCHECKED;
    m_checked = 0;
    Notify([](CMultiCallbackBase& listener) { listener.OnUnchecked(); });
}

void CCheckbox::SetText(const std::string& text, const std::string* font)
{
    m_text = text;
    // A font passed in serves this call only; m_font stays as it was.
    const std::string& used = font != nullptr ? *font : m_font;
    if (!used.empty() && m_visual != nullptr) {
        m_visual->SetFormattedText(*m_graphics, text, used, 2);
        // The text is drawn into the box's picture, made anew.
        m_visual->Rebuild();
    }
}

void CCheckbox::SetPosition(const CPoint& position)
{
    // m_position keeps the point as given, which GetPosition and the tooltip use; only the visual
    // gets the oriented one.
    m_position = position;
    if (m_visual != nullptr)
        m_visual->SetPosition(ApplyOrientation(m_orientation, position, m_anchorWidth, m_anchorHeight));
}

void CCheckbox::HandleInput(CGuiEvent& event, CInputHandler*)
{
    if (m_state == STATE_DISABLED || event.IsKeyEvent() || !m_hovered || !m_clickable)
        return;
    if (event.GetAction() != MOUSE_ACTION_PRESS || event.GetButton() != MOUSE_BUTTON_LEFT)
        return;
    // Update moves a hovered box to STATE_UNCHECKED_OVER, so both unchecked states must count
    // here. The new state is stored before the listeners run, so IsChecked already reads true
    // inside OnChecked.
    if (m_state == STATE_UNCHECKED || m_state == STATE_UNCHECKED_OVER) {
        m_state = STATE_CHECKED;
        Notify([](CMultiCallbackBase& listener) { listener.OnChecked(); });
        Notify([this](CMultiCallbackBase& listener) { listener.OnClickWidget(this); });
    } else if (m_state == STATE_CHECKED && !m_inGroup) {
        m_state = STATE_UNCHECKED;
        Notify([](CMultiCallbackBase& listener) { listener.OnUnchecked(); });
    }
    // A checked box in a group also gets here: its state does not change, yet the press counts as
    // a click and is consumed.
    m_clickedThisFrame = true;
    event.Consume();
}

void CCheckbox::Update(CInputHandler*)
{
    if (m_state != STATE_DISABLED) {
        if (m_hovered) {
            if (m_state == STATE_UNCHECKED)
                m_state = STATE_UNCHECKED_OVER;
        } else if (m_state != STATE_CHECKED) {
            // Once the mouse has left, state 2 falls back to 0; a checked box is left out so that
            // it keeps its check.
            m_state = STATE_UNCHECKED;
        }
    }
    // A click flag set by HandleInput lasts until this point of the next Update.
    m_clickedThisFrame = false;
    int16_t frame = 1;
    switch (m_state) {
    case STATE_CHECKED: frame = 2; [[fallthrough]];
    case STATE_UNCHECKED:
        if (m_tooltip != nullptr)
            m_tooltip->Reset();
        break;
    // The frame stays 1 here: hovering affects the tooltip, not the picture.
    case STATE_UNCHECKED_OVER:
        if (m_tooltip != nullptr)
            m_tooltip->Hover(m_position);
        break;
    case STATE_DISABLED:
        frame = 4;
        if (m_tooltip != nullptr)
            m_tooltip->Reset();
        break;
    default: break;
    }
    if (m_visual != nullptr)
        m_visual->SetFrame(frame);
}

void CCheckbox::Close()
{
    CSpriteWidget::Close();
    if (m_tooltip != nullptr)
        m_tooltip->Close();
}

void CCheckbox::Hide()
{
    CSpriteWidget::Hide();
    if (m_tooltip != nullptr)
        m_tooltip->Hide();
}

void CCheckbox::SetDrawParent(CGraphicalObject* parent)
{
    m_drawParent = parent;
    CSpriteWidget::SetDrawParent(parent);
}

// CRadioButtonGroup -------------------------------------------------------------

CRadioButtonGroup::CRadioButtonGroup(CGuiType* type, CGuiManager* manager, CFixedWindow* window,
                                     const std::vector<std::string>& memberNames, float depth)
    : CWidget(type, manager)
{
    if (window != nullptr)
        for (const std::string& name : memberNames)
            AddMember(window->GetCheckbox(name), name);
    m_depth = depth;
}

CRadioButtonGroup::CRadioButtonGroup(CGuiManager* manager) : CWidget(nullptr, manager) {}

// m_checkListener lives inside the group, so a box must not keep a pointer to it. Contains filters
// out boxes the manager no longer holds; without a manager every member is dereferenced, so the
// boxes must then outlive the group.
CRadioButtonGroup::~CRadioButtonGroup()
{
    // The boxes the manager still holds stop telling this group.
    for (CCheckbox* member : m_order)
        if (GetManager() == nullptr || GetManager()->Contains(member))
            member->RemoveListener(&m_checkListener);
}

void CRadioButtonGroup::AddMember(CCheckbox* checkbox, const std::string& name)
{
    if (checkbox == nullptr)
        return;
    // Done before the group's listener is attached below, so listeners the box already has hear of
    // the unchecking.
    checkbox->UncheckAndNotify();
    checkbox->SetInGroup(true);
    checkbox->AddListener(&m_checkListener);
    m_members.Insert(name, checkbox);
    if (std::find(m_order.begin(), m_order.end(), checkbox) == m_order.end())
        m_order.push_back(checkbox);
}

void CRadioButtonGroup::Clear()
{
    for (CCheckbox* member : m_order)
        if (GetManager() == nullptr || GetManager()->Contains(member))
            member->RemoveListener(&m_checkListener);
    m_members.Clear();
    m_order.clear();
    m_selected = nullptr;
}

// Neither the boxes' listeners nor the group's are told, so a caller that needs a reaction must
// start it itself.
void CRadioButtonGroup::SelectByName(const std::string& name)
{
    for (CCheckbox* member : m_order)
        member->Uncheck();
    m_selected = FindMember(name);
    if (m_selected != nullptr)
        m_selected->Check();
}

CCheckbox* CRadioButtonGroup::FindMember(const std::string& name) const
{
    CCheckbox* const* found = m_members.Find(name);
    return found != nullptr ? *found : nullptr;
}

std::vector<CCheckbox*> CRadioButtonGroup::GetMembers() const
{
    return m_order;
}

// With A checked and B pressed, B arrives here already checked by HandleInput. The sweep quietly
// unchecks A and B alike, then CheckAndNotify checks B again and raises its changed flag.
// m_selected is set first, so listeners reading GetSelected see B.
void CRadioButtonGroup::CMemberListener::OnClickWidget(CWidget* widget)
{
    auto* checkbox = dynamic_cast<CCheckbox*>(widget);
    if (checkbox == nullptr)
        return;
    m_group.m_selected = checkbox;
    for (CCheckbox* member : m_group.m_order)
        member->Uncheck();
    checkbox->CheckAndNotify();
    // The walk uses a copy, so a listener may add or remove entries meanwhile. One removed during
    // the round is still called from the copy and must live until the round ends.
    const std::vector<CRadioGroupListener*> listeners = m_group.m_listeners;
    for (CRadioGroupListener* listener : listeners)
        listener->OnSelectionChanged();
}

// TakeChanged lowers the flag as it reads it: a box just checked through CheckAndNotify is spared
// once, and the members without the flag are unchecked with notification.
void CRadioButtonGroup::CMemberListener::Notify()
{
    for (CCheckbox* member : m_group.m_order)
        if (!member->TakeChanged())
            member->UncheckAndNotify();
}
