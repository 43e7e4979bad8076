// What the in-game screen sees of its settings menu: the front end's library
// makes the menu (the screen cannot), the screen shows it from its menu's
// "menu_options_button", runs its per-frame step while it is shown and hides
// it with its menus.
//
// Thread use: the main thread only.
#pragma once

#include <functional>
#include <memory>

class CInGameIdler;

class IGameSettingsMenu
{
public:
    virtual ~IGameSettingsMenu() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // The volume sliders into the settings, so that a change is heard at
    // once.
    virtual void UpdateVolumes() = 0;
    // The difficulty chosen and not yet applied, 0 to 4.
    virtual int32_t GetSelectedDifficulty() const = 0;
};

// Makes the menu of the screen, hidden; null for none.
using GameSettingsMenuFactory = std::function<std::unique_ptr<IGameSettingsMenu>(CInGameIdler&)>;
