// The top bar's stability blink: when the player's stability changes, the
// stability icon blinks for two seconds. The blinker is one of the screen's
// popups (the screen's update asks it once a frame whether it is still open
// and deletes it once it is not): every ask at least a tenth of a second
// after its last change switches the icon between frames 0 and 2; after two
// seconds it leaves the icon on frame 0 and closes.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/dialoginterface.h"

#include <functional>

class CIcon;

class CStabilityBlinker final : public CDialogInterface
{
public:
    static constexpr double TOGGLE_SECONDS = 0.1;
    static constexpr double BLINK_SECONDS = 2.0;

    // The icon is not owned and must outlive the blinker or be null; the
    // clock gives the seconds.
    CStabilityBlinker(CIcon* icon, std::function<double()> clock);

    bool Update() override;

private:
    void SetFrame(int32_t frame);

    CIcon* m_icon;
    std::function<double()> m_clock;
    double m_start;
    double m_lastToggle;
    int32_t m_frame = 0;
};
