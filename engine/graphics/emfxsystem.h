// The animation set-up that the application owns for its whole run: it starts
// the animation kit with the program's actor update callback (the kit's log
// is "logs\EMFXLog.log") and stops the kit when it goes. Every animated actor
// type and object must be destroyed before it. It keeps a clock of its own,
// started with it (none while no system layer is set).
#pragma once

#include <memory>

class CClock;

class CEmfxSystem
{
public:
    CEmfxSystem();
    ~CEmfxSystem();

    CEmfxSystem(const CEmfxSystem&) = delete;
    CEmfxSystem& operator=(const CEmfxSystem&) = delete;

    // Seconds on the clock when the kit started; 0 without a clock.
    float GetStartTime() const { return m_startTime; }
    const CClock* GetClock() const { return m_clock.get(); }

private:
    std::unique_ptr<CClock> m_clock;
    float m_startTime = 0.0f;
};
