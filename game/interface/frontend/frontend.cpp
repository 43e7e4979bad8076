#include "game/interface/frontend/frontend.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "game/render/mapobjects.h"
#include "game/state/tarnapplication.h"

CFrontEnd::CFrontEnd(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application)
    : CIdler(graphics, gui), m_application(application)
{
}

CFrontEnd::~CFrontEnd()
{
    if (m_window != nullptr && GetGui().Contains(m_window))
        m_window->Close();
}

void CFrontEnd::Enter()
{
    m_application.BuildGraphicalMap();
    CreateViewport();
    if (m_window == nullptr)
        m_window = GetGui().CreateWindow(SAMPLE_WINDOW);
    if (m_window != nullptr)
        m_window->Show();
    // The loading is over: the normal pointer.
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(0);
}

void CFrontEnd::Leave()
{
    DeleteAllPopups();
    if (m_window != nullptr)
        m_window->Hide();
    DeleteViewport();
}

void CFrontEnd::Update()
{
    m_application.ExecuteSessions();
    CIdler::Update();
    if (RunFrame() && !m_presented) {
        m_presented = true;
        TARN_LOG(LOG_GAME) << "First frame presented.\n";
    }
}

void CFrontEnd::DrawWorld()
{
    if (auto* objects = dynamic_cast<CMapObjects*>(m_application.GetMapObjects()))
        objects->DrawMap();
}
