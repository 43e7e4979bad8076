/*
 * Runs a game's screen from Enter to Leave and owns the dialogs opened on it. Popups and event
 * windows both come in through AddPopup, and go when their update answers false or when the screen
 * is left. The records of open events are a separate list, changed only through AddOpenEvent and
 * RemoveOpenEvent.
 */
#include "game/interface/ingameidler.h"

#include "engine/gui/guimanager.h"
#include "game/interface/eventwindow.h"
#include "game/state/gamestate.h"

CInGameIdler::CInGameIdler(CGraphics& graphics, CGuiManager& gui, CSession* session)
    : CIdler(graphics, gui), m_session(session), m_clock(gui.CreateClock())
{
    m_clock->Start();
}

CInGameIdler::~CInGameIdler()
{
    // Leave may have run before; m_entered is then false, and this call only closes dialogs that
    // are still held.
    Leave();
}

void CInGameIdler::Enter()
{
    m_entered = true;
    CreateViewport();
    GetGameState()->SetIdler(this);
}

void CInGameIdler::Leave()
{
    // The windows take their records out as they go.
    while (!m_popups.empty())
        m_popups.pop_back();
    if (!m_entered)
        return;
    m_entered = false;
    CGameState* game = PeekGameState();
    // Another screen may have registered itself since, and its registration must stay.
    if (game != nullptr && game->GetIdler() == this)
        game->SetIdler(nullptr);
    DeleteViewport();
}

void CInGameIdler::Update()
{
    UpdatePopups();
    RunFrame();
}

void CInGameIdler::AddInfoPopup(const std::string& dialogType, const std::string& title,
                                const std::string& description)
{
    auto popup = std::make_unique<CPopupDialog>(*this, dialogType);
    popup->SetTitle(title);
    popup->SetDescription(description);
    AddPopup(std::move(popup));
}

void CInGameIdler::ShowEvent(const CEvent& event, const CScope& scope)
{
    AddPopup(std::make_unique<CEventWindow>(*this, event, scope));
}

void CInGameIdler::AddPopup(std::unique_ptr<CDialogInterface> dialog)
{
    if (dialog != nullptr)
        m_popups.push_back(std::move(dialog));
}

void CInGameIdler::UpdatePopups()
{
    // An update may add dialogs (a command it posts may run at once): those
    // wait for the next pass, and the indices of the older ones stay valid.
    const size_t count = m_popups.size();
    std::vector<bool> finished(count, false);
    for (size_t i = 0; i < count; ++i)
        finished[i] = !m_popups[i]->Update();
    // Finished dialogs are held here until m_popups is whole again, so a destructor that reaches
    // back into this screen meets no moved-from entries.
    std::vector<std::unique_ptr<CDialogInterface>> gone;
    std::vector<std::unique_ptr<CDialogInterface>> kept;
    for (size_t i = 0; i < m_popups.size(); ++i)
        (i < count && finished[i] ? gone : kept).push_back(std::move(m_popups[i]));
    m_popups = std::move(kept);
    gone.clear();
}

void CInGameIdler::AddOpenEvent(const CEvent& event, const CScope& scope)
{
    // Only the event's address is kept, and records are matched by it, so the event must outlive
    // its record.
    m_openEvents.push_back({&event, scope});
    m_openEvents.back().scope.MakeOwnRoot();
}

void CInGameIdler::RemoveOpenEvent(const CEvent& event)
{
    for (auto it = m_openEvents.begin(); it != m_openEvents.end(); ++it)
        if (it->event == &event) {
            m_openEvents.erase(it);
            return;
        }
}

const CScope* CInGameIdler::FindOpenEvent(const CEvent& event) const
{
    // The pointer returned leads into m_openEvents, so adding or removing a record can invalidate
    // it.
    for (const SOpenEvent& open : m_openEvents)
        if (open.event == &event)
            return &open.scope;
    return nullptr;
}
