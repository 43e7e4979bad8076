// The game's application: the application base with the game's name, its
// start-up and its sound. Start-up shows the window and makes the sound and
// music devices; the game's screens and data come with later start-up steps,
// so the application runs its empty first screen until the window closes.
#pragma once

#include "engine/platform/application/application.h"

class CApplicationSettings;
class CSystem;

class CTarnApplication final : public CApplication
{
public:
    static constexpr const char* NAME = "Tarn";
    static constexpr const char* VERSION_NAME = "Tarn v2.2";

    // Opens the (hidden) window. The system and the settings are not owned.
    CTarnApplication(CSystem* system, CApplicationSettings* settings);

    // Shows the window, then installs the sound manager and the music player:
    // silent ones when the master volume is negative, else the system's.
    void Init();

    // Logs that the main loop runs.
    void OnRunStart() override;

protected:
    // The graphics engine's device, when there is one, is not ready.
    bool IsDeviceLost() const override;
};
