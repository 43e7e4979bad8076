// What the application reads of the user settings: the graphics block when it
// opens its window, the volumes and the mouse speed on every pass of its main
// loop. The settings object of the program implements it.
#pragma once

class CGraphicsSettings;

class CApplicationSettings
{
public:
    virtual ~CApplicationSettings() = default;

    virtual const CGraphicsSettings& GetGraphicsSettings() const = 0;
    // Percentages, 0 to 100, as the settings file holds them (unclamped).
    virtual float GetMasterVolume() const = 0;
    virtual float GetSoundFxVolume() const = 0;
    virtual float GetMusicVolume() const = 0;
    virtual float GetMouseSpeed() const = 0;
};
