/*
 * Gives the domestic views their shared window handling: a window is built hidden from a template,
 * its close button leads to Hide, and releasing it undoes both. Show and Hide keep m_shown current
 * even when no window could be built, so m_window is tested for null before it is used.
 */
#include "game/interface/domestic/domesticview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/idler.h"

CDomesticView::CDomesticView(CDomesticViewOwner& owner) : m_owner(owner)
{
    m_closeCallback.onClick = [this] { Hide(); };
}

CDomesticView::~CDomesticView()
{
    // The listener has to leave the button before the callback member dies with the view.
    ReleaseWindow();
    m_closeCallback.Reset();
}

void CDomesticView::ReleaseWindow()
{
    CGuiManager& gui = m_owner.GetViewIdler().GetGui();
    // The interface may have dropped the window already, so the pointer is followed only while the
    // GUI manager still holds it.
    if (m_window != nullptr && gui.Contains(m_window)) {
        if (CButton* close = m_window->GetButton("button_close"))
            close->RemoveListener(&m_closeCallback);
        m_window->CloseAll();
    }
    m_window = nullptr;
}

void CDomesticView::RebuildWindow(const std::string& templateName)
{
    // m_shown stays as it was while the new window starts hidden, so a view rebuilt while shown
    // needs Show again.
    ReleaseWindow();
    BuildWindow(templateName);
}

void CDomesticView::BuildWindow(const std::string& templateName)
{
    m_window = m_owner.GetViewIdler().GetGui().CreateWindow(templateName, m_owner.GetWindowParent());
    if (m_window == nullptr)
        return;
    m_window->Hide();
    if (CButton* close = m_window->GetButton("button_close"))
        close->AddListener(&m_closeCallback);
}

void CDomesticView::Show()
{
    if (m_window != nullptr)
        m_window->Show();
    m_shown = true;
}

void CDomesticView::Hide()
{
    // The rows' and charts' widgets the view added stay drawn over the map
    // unless hidden with it; its Show adds or shows them anew.
    if (m_window != nullptr) {
        m_window->Hide();
        m_window->HideAddedWidgets();
    }
    m_owner.RestoreChatPosition();
    m_shown = false;
}

CTooltipText CDomesticView::GetTooltip(const CWidget&) const
{
    return {};
}

bool CDomesticView::ContainsElement(const CWidget& element) const
{
    if (m_window == nullptr)
        return false;
    if (&element == static_cast<const CWidget*>(m_window) || m_window->HoldsElement(&element))
        return true;
    for (const std::string& name : m_subWindows)
        if (const CFixedWindow* sub = m_window->GetWindow(name);
            sub != nullptr && (&element == static_cast<const CWidget*>(sub) || sub->HoldsElement(&element)))
            return true;
    return false;
}
