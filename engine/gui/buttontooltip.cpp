#include "engine/gui/buttontooltip.h"

#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/textbox.h"
#include "engine/platform/clock.h"

CButtonTooltip::CButtonTooltip(CGuiManager* manager, const std::string& typeName, std::string text,
                               std::string delayedText, const CPoint& position)
    : m_clock(manager->CreateClock()), m_text(std::move(text)), m_delayedText(std::move(delayedText))
{
    if (typeName.empty() || typeName == CGuiButtonType::NO_TOOLTIP)
        return;
    m_box = manager->CreateTextBox(typeName);
    if (m_box == nullptr)
        return;
    m_box->Hide();
    MoveTo(position);
    m_box->SetText(m_text);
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
    if (t > SHOW_AFTER && t < DELAYED_AFTER) {
        m_box->SetText(m_text);
        MoveTo(position);
        m_box->ShowTooltipBox();
    } else if (t > DELAYED_AFTER && !keepFirstText) {
        m_box->SetText(m_delayedText);
        MoveTo(position);
    }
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
    if (m_box != nullptr)
        m_box->SetPosition(PackPoint(position.x + OFFSET.x, position.y + OFFSET.y));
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
