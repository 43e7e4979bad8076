// The tutorial menu, panel 6 of the front end (the main menu's
// "tutorial_button" opens it): its window "tutorial_panel" offers the
// lessons as buttons and "back_button" returns to the main menu.
//
// The buttons and the lesson each starts: "tutorial_button_1a" to "_1d"
// lessons 1 to 4, "tutorial_button_3a" lesson 5, and "_2a" to "_2c" lessons
// 6 to 8, which the menu does not bind. A bound button whose lesson exists
// shows the lesson's title; the others are hidden.
//
// A lesson's button prepares a game of one machine for the lesson and has
// the front end launch it at once: the game state plays the lesson (its
// tutorial flag and number) with the lesson's country; the lesson's save is
// loaded from the tutorial folder (a name that is not a bare file name
// there loads nothing and is logged; a missing file loads nothing), or
// without one a new game starts at the start date; the synchronised
// generator starts again from the game's seed; the player "Mr Human" joins
// at this machine and takes the country. The in-game screen then runs the
// lesson.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "game/interface/frontend/frontendpanel.h"
#include "game/interface/frontend/tutorial/tutorial.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CFixedWindow;
class CFrontEnd;

class CTutorialMenu final : public CFrontEndPanel
{
public:
    // The player a lesson is played by.
    static constexpr const char* PLAYER_NAME = "Mr Human";
    // The front end's window "tutorial_panel" (not owned; may be null).
    CTutorialMenu(CFrontEnd& frontEnd, CFixedWindow* window);
    ~CTutorialMenu() override;

    void Show() override;
    void Hide() override;

    // The lesson number of the button's name; 0 for a name not in the table.
    static int32_t LessonOfButton(const std::string& name);
    // A lesson's button (see above); a name not in the table, or a lesson
    // past the count, does nothing.
    void OnLessonButton(const std::string& name);
    // Clears the game state's tutorial and shows the main menu.
    void OnBack();

    CFixedWindow* GetWindow() const { return m_window; }
    const CTutorial& GetTutorial() const { return *m_tutorial; }

private:
    // The buttons the menu binds.
    static constexpr std::array<const char*, 5> BOUND_BUTTONS = {
        "tutorial_button_1a", "tutorial_button_1b", "tutorial_button_1c", "tutorial_button_1d",
        "tutorial_button_3a"};
    void PrepareGame(const CTutorialLesson& lesson);

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_window;
    std::array<CMemberCallback, BOUND_BUTTONS.size()> m_lessonCallbacks;
    CMemberCallback m_backCallback;
    std::unique_ptr<CTutorial> m_tutorial;
};
