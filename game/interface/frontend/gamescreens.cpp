/*
 * Makes the concrete graphics, interface manager, map objects and front end for the application's
 * start-up. CreateGraphics has to come first: its caller owns the graphics, while a plain pointer
 * stays here for the later calls. DrawLoadingScreen does nothing without that pointer, but loading
 * sprites or flags and creating map objects need it set.
 */
#include "game/interface/frontend/gamescreens.h"

#include "engine/graphics/modelfolderloader.h"
#include "engine/gui/guimanager.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/gameguimanager.h"
#include "game/render/gameanimationloader.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapobjects.h"
#include "game/state/tarnapplication.h"

std::unique_ptr<CGraphics> CGameScreens::CreateGraphics(COsWindow& window, CGraphicsSettings& settings)
{
    auto graphics = std::make_unique<CGameGraphics>(&window, &settings);
    // Not owned: the pointer is valid only as long as the caller keeps the returned graphics
    // alive.
    m_graphics = graphics.get();
    return graphics;
}

IMapGraphics* CGameScreens::GetMapGraphics()
{
    return m_graphics;
}

void CGameScreens::DrawLoadingScreen(const std::string& text, bool advance)
{
    if (m_graphics != nullptr)
        m_graphics->DrawLoadingScreen(text, true, advance);
}

void CGameScreens::LoadAnimatedMapSprites()
{
    // The loader has to be installed before the calls below ask for it.
    SetModelFolderLoader(std::make_unique<CGameAnimationLoader>());
    GetModelFolderLoader().LoadAnimatedTypes("gfx\\anims\\", *m_graphics);
    GetModelFolderLoader().IndexTextures("gfx\\anims\\", *m_graphics);
    m_graphics->LoadAllObjectTypes();
}

std::unique_ptr<CGuiManager> CGameScreens::CreateGuiManager(const CTextAttributes& textFormat)
{
    auto gui = std::make_unique<CGameGuiManager>(m_graphics);
    gui->SetTextAttributes(textFormat);
    return gui;
}

void CGameScreens::LoadFlags()
{
    m_graphics->LoadFlags();
}

std::unique_ptr<IMapObjects> CGameScreens::CreateMapObjects()
{
    return std::make_unique<CMapObjects>(*m_graphics);
}

std::unique_ptr<CApplicationIdler> CGameScreens::CreateFrontEnd(CTarnApplication& application)
{
    return std::make_unique<CFrontEnd>(*application.GetGraphics(), *application.GetGuiManager(), application);
}
