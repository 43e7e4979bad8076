#include "engine/gui/buttontooltip.h"

#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/textbox.h"
#include "engine/platform/clock.h"

#include <algorithm>

CButtonTooltip::CButtonTooltip(CGuiManager* manager, const std::string& typeName, std::string text,
                               std::string delayedText, const CPoint& position)
    : m_manager(manager), m_clock(manager->CreateClock()), m_text(std::move(text)),
      m_delayedText(std::move(delayedText))
{
    if (typeName.empty() || typeName == CGuiButtonType::NO_TOOLTIP)
        return;
    m_box = manager->CreateTextBox(typeName);
    if (m_box == nullptr)
        return;
    m_box->Hide();
    MoveTo(position);
    m_box->SetTooltipText(m_text);
}

CButtonTooltip::~CButtonTooltip() = default;

void CButtonTooltip::Reset()
{
    Hide();
    m_clock->Stop();
}

void CButtonTooltip::Hover(const CPoint& position, bool keepFirstText)
{
    if (m_clock->GetTime() == 0.0)
        m_clock->Start();
    const double t = m_clock->GetTime();
    if (m_box == nullptr)
        return;
    // The screen's tooltip stands for the element: no second box beside it;
    // and none while the screen holds the tooltips back.
    if (m_manager->IsScreenTooltipShown() || m_manager->AreWidgetTooltipsHeld()) {
        Hide();
        return;
    }
    // A box with no text to tell is an empty frame: it stays hidden.
    const bool delayed = t > DELAYED_AFTER && !keepFirstText && !m_delayedText.empty();
    if ((delayed ? m_delayedText : m_text).empty()) {
        Hide();
        return;
    }
    if (t > SHOW_AFTER && t < DELAYED_AFTER) {
        m_box->SetTooltipText(m_text);
        m_box->ShowTooltipBox();
        MoveTo(position);
    } else if (t > DELAYED_AFTER) {
        // Without a delayed text the first one stays. Shown here too: the
        // box held hidden under the screen's tooltip comes back.
        if (delayed)
            m_box->SetTooltipText(m_delayedText);
        m_box->ShowTooltipBox();
        MoveTo(position);
    }
    // Over every window, those raised since the box was made among them (a
    // view the button opened).
    if (t > SHOW_AFTER)
        m_box->BringVisualToTop();
}

void CButtonTooltip::Hide()
{
    if (m_box != nullptr)
        m_box->HideTooltipBox();
}

void CButtonTooltip::Close()
{
    if (m_box == nullptr)
        return;
    m_box->HideTooltipBox();
    m_box->Close();
    m_box = nullptr;
}

void CButtonTooltip::MoveTo(const CPoint& position)
{
    if (m_box == nullptr)
        return;
    // Kept inside the screen: a button near the right or lower edge has its
    // tooltip moved in.
    int32_t x = position.x + OFFSET.x;
    int32_t y = position.y + OFFSET.y;
    if (m_box->IsTooltipShown() || m_box->IsShown()) {
        const auto [width, height] = m_manager->GetResolution();
        const CPoint size = m_box->GetSize();
        x = std::max(0, std::min(x, width - size.x));
        y = std::max(0, std::min(y, height - size.y));
    }
    m_box->SetPosition(PackPoint(x, y));
}

void CButtonTooltip::BringToTop()
{
    if (m_box != nullptr)
        m_box->BringVisualToTop();
}

void CButtonTooltip::SetDepth(float depth)
{
    if (m_box != nullptr)
        m_box->SetDepth(depth);
}
