// The game's screens as the application's start-up makes them: the game's
// graphics system on the window, its loading screen and flags, the game's
// interface manager, the map objects and the front end.
//
// Thread use: the main thread only.
#pragma once

#include "game/state/gamescreens.h"

class CGameGraphics;

class CGameScreens final : public IGameScreens
{
public:
    std::unique_ptr<CGraphics> CreateGraphics(COsWindow& window, CGraphicsSettings& settings) override;
    IMapGraphics* GetMapGraphics() override;
    // Nothing before the graphics exist.
    void DrawLoadingScreen(const std::string& text, bool advance) override;
    // The graphics' object types of load set 0; the animated sprites of the
    // map come with the map rendering.
    void LoadAnimatedMapSprites() override;
    std::unique_ptr<CGuiManager> CreateGuiManager(const CTextAttributes& textFormat) override;
    void LoadFlags() override;
    std::unique_ptr<IMapObjects> CreateMapObjects() override;
    // Needs the application's graphics and interface manager.
    std::unique_ptr<CApplicationIdler> CreateFrontEnd(CTarnApplication& application) override;

private:
    CGameGraphics* m_graphics = nullptr;
};
