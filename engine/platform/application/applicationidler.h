// What the application's main loop needs of a screen of the program (front
// end, running game, editor): the application drives the current one once
// per pass of its main loop and hands it every keyboard and mouse event the
// window receives. The application owns the idler it is given and destroys it
// when it switches away from it. The game's screens derive from it through
// the game's idler base (CIdler).
#pragma once

class CDirectInput;
class CGuiEvent;
class CInputHandler;

class CApplicationIdler
{
public:
    CApplicationIdler() = default;
    virtual ~CApplicationIdler() = default;

    CApplicationIdler(const CApplicationIdler&) = delete;
    CApplicationIdler& operator=(const CApplicationIdler&) = delete;

    // Once per pass of the main loop.
    virtual void Update() = 0;
    // The input objects of the window, handed over before Enter.
    virtual void SetContext(CInputHandler* inputHandler, CDirectInput* keyboard)
    {
        m_inputHandler = inputHandler;
        m_keyboard = keyboard;
    }
    virtual void Enter() = 0;
    virtual void Leave() {}
    // Right after Enter.
    virtual void AfterEnter() {}
    // One keyboard or mouse event.
    virtual void HandleInput(CGuiEvent&) {}
    // Whether the screen shows nothing that moves by itself (no camera
    // movement, no running clock): with no input for a while the main loop
    // then draws it a few times a second, and at once when input comes.
    virtual bool IsAtRest() const { return false; }

protected:
    CInputHandler* m_inputHandler = nullptr;
    CDirectInput* m_keyboard = nullptr;
};
