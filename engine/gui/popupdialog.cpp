/*
 * Wraps windows made from templates: a popup dialog that turns its two button clicks into Agree
 * and Decline, and a list entry that shows one window as a row. Both keep a plain pointer to a
 * window that can be closed elsewhere, so they ask the manager whether it still holds the window
 * before closing it. Creation may yield no window, and the forwarding methods then do nothing or
 * return a default value. Selectable items tell their listeners about each Select and Deselect.
 */
#include "engine/gui/popupdialog.h"

#include "engine/gui/dialogwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"

#include <algorithm>

namespace {

// A template has to give its buttons exactly these names, or the dialog finds no button to listen
// to.
constexpr const char* AGREE_BUTTON = "AgreeButton";
constexpr const char* DECLINE_BUTTON = "DeclineButton";

void SetButtonText(CFixedWindow* window, const char* name, const std::string& text)
{
    // A missing window or button is passed over silently, so one caller can serve templates with
    // and without it.
    if (CButton* button = window != nullptr ? window->GetButton(name) : nullptr)
        button->SetText(text, nullptr);
}

void SetTextBoxText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr)
        box->SetText(text);
}

} // namespace

void SetWindowTitle(CFixedWindow* window, const std::string& text)
{
    SetTextBoxText(window, "Title", text);
}

void SetWindowDescription(CFixedWindow* window, const std::string& text)
{
    SetTextBoxText(window, "Description", text);
}

void SetAgreeButtonText(CFixedWindow* window, const std::string& text)
{
    SetButtonText(window, AGREE_BUTTON, text);
}

void SetDeclineButtonText(CFixedWindow* window, const std::string& text)
{
    SetButtonText(window, DECLINE_BUTTON, text);
}

// CPopupDialog ----------------------------------------------------------------------

CPopupDialog::CPopupDialog(CPopupOwner& owner, const std::string& templateName) : m_owner(owner)
{
    // The lambdas hold this, so the dialog must stay at the same address for as long as the
    // listeners are in use.
    m_agreeListener.onClick = [this] { Agree(); };
    m_declineListener.onClick = [this] { Decline(); };
    m_window = owner.GetDialogManager().CreateDialog(templateName, owner.GetDialogOwner());
    if (m_window == nullptr)
        return;
    m_window->Show();
    // Either button may be absent from the template; the dialog then simply never gets that click.
    if (CButton* agree = m_window->GetButton(AGREE_BUTTON))
        agree->AddListener(&m_agreeListener);
    if (CButton* decline = m_window->GetButton(DECLINE_BUTTON))
        decline->AddListener(&m_declineListener);
}

CPopupDialog::~CPopupDialog()
{
    // m_window may point to a window that is already gone, so it is only compared by Contains and
    // not used until that returns true.
    if (m_window != nullptr && m_owner.GetDialogManager().Contains(m_window)) {
        // The listeners are members of this object, so they are taken off the buttons before it
        // goes away.
        if (CButton* agree = m_window->GetButton(AGREE_BUTTON))
            agree->RemoveListener(&m_agreeListener);
        if (CButton* decline = m_window->GetButton(DECLINE_BUTTON))
            decline->RemoveListener(&m_declineListener);
        m_window->CloseAll();
    }
    m_agreeListener.Reset();
    m_declineListener.Reset();
}

bool CPopupDialog::OwnsWidget(const CWidget* widget) const
{
    // True for the window itself, not for a button or text box inside it.
    return m_window != nullptr && m_window == widget;
}

void CPopupDialog::SetPosition(int32_t x, int32_t y)
{
    if (m_window != nullptr)
        m_window->SetPositionXY(x, y);
}

void CPopupDialog::SetAnchoredPosition(int32_t x, int32_t y)
{
    if (m_window != nullptr)
        m_window->SetAnchoredPosition({x, y});
}

void CPopupDialog::BringToFront()
{
    if (m_window != nullptr)
        m_window->BringToFront();
}

void CPopupDialog::SendToBack()
{
    if (m_window != nullptr)
        m_window->SendToBack();
}

CPoint CPopupDialog::GetPosition() const
{
    // Without a window the result is a default CPoint, so a caller that must tell the cases apart
    // needs another check.
    return m_window != nullptr ? m_window->GetPosition() : CPoint{};
}

void CPopupDialog::Show()
{
    if (m_window != nullptr)
        m_window->Show();
}

void CPopupDialog::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

bool CPopupDialog::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

void CPopupDialog::SetTitle(const std::string& text)
{
    SetWindowTitle(m_window, text);
}

void CPopupDialog::SetDescription(const std::string& text)
{
    SetWindowDescription(m_window, text);
}

CButton* CPopupDialog::GetAgreeButton() const
{
    return m_window != nullptr ? m_window->GetButton(AGREE_BUTTON) : nullptr;
}

void CPopupDialog::SetShield(const std::string& name, int32_t countryIndex)
{
    // Only this window class has shields. The cast gives null for another class and for a null
    // window, and the call then changes nothing.
    const CTq3DialogWindow* dialog = dynamic_cast<const CTq3DialogWindow*>(m_window);
    if (CIcon* shield = dialog != nullptr ? dialog->GetShield(name) : nullptr)
        shield->SetIndex(countryIndex);
}

void CPopupDialog::SetLeftShield(int32_t countryIndex)
{
    SetShield("LeftShield", countryIndex);
}

void CPopupDialog::SetRightShield(int32_t countryIndex)
{
    SetShield("RightShield", countryIndex);
}

// CSelectableItem ----------------------------------------------------------------------

void CSelectableItem::RemoveListener(CSelectionListener* listener)
{
    // The slot is set to null instead of erased because Notify may be walking the list. With
    // listeners A, B and C, erasing A during its own call would move B to slot 0 while the loop
    // goes on to slot 1, and B would be missed.
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        *it = nullptr;
}

// Walks by index and reads the size again each time, so a listener appended during a call is
// reached in the same pass. A listener must not delete the item, since the list is used again
// after the call.
template <typename F>
void CSelectableItem::Notify(F call)
{
    // A listener may remove itself: its entry goes null and is dropped after.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        if (CSelectionListener* listener = m_listeners[i])
            call(*listener);
    std::erase(m_listeners, nullptr);
}

void CSelectableItem::Select()
{
    // Set before the listeners run, so they see the new state. There is no check for an item
    // already selected: a second Select notifies again.
    m_selected = true;
    Notify([this](CSelectionListener& listener) { listener.OnSelected(*this); });
}

void CSelectableItem::Deselect()
{
    m_selected = false;
    Notify([this](CSelectionListener& listener) { listener.OnDeselected(*this); });
}

// CListEntry ----------------------------------------------------------------------------

CListEntry::CListEntry(CGuiManager& manager, CGraphicalObject* parent, const std::string& templateName)
    : m_manager(manager), m_window(manager.CreateWindow(templateName, parent))
{
}

CListEntry::~CListEntry()
{
    CloseWindow();
}

void CListEntry::SetName(const std::string& name)
{
    if (m_window != nullptr)
        m_window->SetName(name);
}

void CListEntry::SetPosition(const CPoint& position)
{
    if (m_window != nullptr)
        m_window->SetPosition(position);
}

void CListEntry::CloseWindow()
{
    // As in CPopupDialog, the manager is asked first, because the window may have been closed by
    // other means.
    if (m_window != nullptr && m_manager.Contains(m_window))
        m_window->CloseAll();
    // Makes a second call harmless, such as the one from the destructor after an explicit
    // CloseWindow.
    m_window = nullptr;
}

CPoint CListEntry::GetSize() const
{
    // COverlappingElementsBox takes its step from the width of its first entry, so this value
    // shapes the whole row there.
    return m_window != nullptr ? m_window->GetSize() : CPoint{};
}

void CListEntry::Show()
{
    // Recorded even when there is no window to show.
    m_shown = true;
    if (m_window != nullptr)
        m_window->Show();
}

void CListEntry::Hide()
{
    m_shown = false;
    if (m_window != nullptr)
        m_window->Hide();
}

CPoint CListEntry::GetPosition() const
{
    return m_window != nullptr ? m_window->GetPosition() : CPoint{};
}

void CListEntry::SetDrawParent(CGraphicalObject* parent)
{
    // The order of these calls across entries matters: the overlapping box relies on the last one
    // hung being drawn on top.
    if (m_window != nullptr)
        m_window->SetDrawParent(parent);
}

bool CListEntry::OwnsWidget(const CWidget* widget) const
{
    return m_window != nullptr && m_window == widget;
}

bool CListEntry::ContainsElement(const CWidget* widget) const
{
    // Without these checks a null widget would equal the null window of a closed entry and count
    // as contained.
    if (widget == nullptr || m_window == nullptr)
        return false;
    // Wider than OwnsWidget: the elements inside the window count too.
    return m_window == widget || m_window->HoldsElement(widget);
}
