// The program's first screen. Entering it builds the graphical map (once per
// run) and shows the sample window of the interface files; every frame runs
// the application's sessions, draws the screen and hands the interface its
// events; the first frame presented is logged. The main menu, the game set-up and the bookmarks come with the
// front end's screens.
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/ingame/idler.h"

#include <string>

class CFixedWindow;
class CTarnApplication;

class CFrontEnd final : public CIdler
{
public:
    // The window the screen shows until the menus exist.
    static constexpr const char* SAMPLE_WINDOW = "sample_window";

    CFrontEnd(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application);
    ~CFrontEnd() override;

    void Enter() override;
    void Leave() override;
    void Update() override;

    // Null before Enter and when the interface files have no such window.
    CFixedWindow* GetWindow() const { return m_window; }

protected:
    // The map behind the menus.
    void DrawWorld() override;

private:
    CTarnApplication& m_application;
    CFixedWindow* m_window = nullptr;
    // Whether a frame has been presented; the first is logged.
    bool m_presented = false;
};
