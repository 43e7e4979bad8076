// What the application's start-up needs of the layers above the world: the
// game's graphics system on the window, the loading screen, the animated map
// sprites, the interface manager, the flags, the map objects and the front
// end. The program hands the application one implementation (the game's
// screens, game/interface/frontend); the application owns what it makes.
//
// Thread use: the main thread only.
#pragma once

#include <memory>
#include <string>

class CApplicationIdler;
class CGraphics;
class CGraphicsSettings;
class CGuiManager;
class COsWindow;
class CTarnApplication;
class IMapGraphics;
struct CTextAttributes;

// The 3D objects of the provinces (cities, harbours, trade goods) and their
// picking, built once when the front end is first entered.
class IMapObjects
{
public:
    virtual ~IMapObjects() = default;
};

class IGameScreens
{
public:
    virtual ~IGameScreens() = default;

    // The game's graphics system on the window with the settings; throws
    // CException when no device can be made. The screens keep no ownership
    // but draw on it until the application destroys it.
    virtual std::unique_ptr<CGraphics> CreateGraphics(COsWindow& window, CGraphicsSettings& settings) = 0;
    // The graphics made, as the map's loading sees them; null before.
    virtual IMapGraphics* GetMapGraphics() = 0;
    // The loading picture with the text; with `advance` the next picture
    // first (the last one stays).
    virtual void DrawLoadingScreen(const std::string& text, bool advance) = 0;
    // The object types of the animated map sprites in the "gfx\anims\"
    // folder, then every object type prepared.
    virtual void LoadAnimatedMapSprites() = 0;
    // The game's interface manager on the graphics, rendering texts with the
    // attributes; the ".gui" files are read into it afterwards.
    virtual std::unique_ptr<CGuiManager> CreateGuiManager(const CTextAttributes& textFormat) = 0;
    virtual void LoadFlags() = 0;
    virtual std::unique_ptr<IMapObjects> CreateMapObjects() = 0;
    // The program's first screen, drawn with the application's graphics and
    // interface manager.
    virtual std::unique_ptr<CApplicationIdler> CreateFrontEnd(CTarnApplication& application) = 0;
};
