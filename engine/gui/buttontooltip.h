// What the buttons share for their tooltip: the tooltip text box (made
// through the GUI manager, which owns it; none for an empty type name or
// "NOTOOLTIP"), the localised texts and the clock that times the hover.
// Under the mouse the tooltip shows its text after 0.5 s and switches to the
// delayed text after 2 s (keeping the first without one), at the button's
// position plus (30, 10). The box is laid out as a tooltip: as large as its
// text.
#pragma once

#include "engine/platform/point.h"

#include <memory>
#include <string>

class CClock;
class CGuiManager;
class CTextBox;

class CButtonTooltip
{
public:
    static constexpr double SHOW_AFTER = 0.5;
    static constexpr double DELAYED_AFTER = 2.0;
    static constexpr CPoint OFFSET{30, 10};

    CButtonTooltip(CGuiManager* manager, const std::string& typeName, std::string text, std::string delayedText,
                   const CPoint& position);
    ~CButtonTooltip();

    CButtonTooltip(const CButtonTooltip&) = delete;
    CButtonTooltip& operator=(const CButtonTooltip&) = delete;

    // Hides the tooltip and resets the clock.
    void Reset();
    // Another frame under the mouse at the button's screen position: starts
    // the clock on the first; between 0.5 and 2 s shows the text, after 2 s the
    // delayed text unless it keeps the first. Hidden while the screen shows
    // its own tooltip (CGuiManager::IsScreenTooltipShown) or holds the
    // tooltips back (CGuiManager::AreWidgetTooltipsHeld).
    void Hover(const CPoint& position, bool keepFirstText = false);
    void Hide();
    // Hides and closes the tooltip box and forgets it.
    void Close();
    // Moves the box's visual to the top of the interface's drawing, above
    // a window that was brought to the front.
    void BringToTop();
    // The box's position on the screen: the button's screen position plus
    // the offset, kept inside the screen while the box is shown.
    void MoveTo(const CPoint& position);
    void SetDepth(float depth);

    CTextBox* GetBox() const { return m_box; }
    CClock& GetClock() const { return *m_clock; }

private:
    CGuiManager* m_manager;
    CTextBox* m_box = nullptr;
    std::unique_ptr<CClock> m_clock;
    std::string m_text;
    std::string m_delayedText;
};
