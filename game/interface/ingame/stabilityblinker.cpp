/*
 * Each update reads the clock once and tests the end before the toggle, so the closing call sets
 * frame 0 last.
 */
#include "game/interface/ingame/stabilityblinker.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/icon.h"

// m_start calls m_clock, so m_clock must stay declared before it.
CStabilityBlinker::CStabilityBlinker(CIcon* icon, std::function<double()> clock)
    : m_icon(icon), m_clock(std::move(clock)), m_start(m_clock()), m_lastToggle(m_start)
{
}

void CStabilityBlinker::SetFrame(int32_t frame)
{
    m_frame = frame;
    if (m_icon != nullptr && m_icon->GetVisual() != nullptr)
        m_icon->GetVisual()->SetFrame(static_cast<int16_t>(frame));
}

bool CStabilityBlinker::Update()
{
    const double now = m_clock();
    if (now - m_start >= BLINK_SECONDS) {
        SetFrame(0);
        return false;
    }
    if (now - m_lastToggle >= TOGGLE_SECONDS) {
        // Counted from this call: a toggle at 0.13 s allows the next from 0.23 s.
        m_lastToggle = now;
        SetFrame(m_frame == 0 ? 2 : 0);
    }
    return true;
}
