// The in-game screen's ledger: opened and closed by the "ledger" command and
// the toolpane's button, closed at the update after its close request.

#include "game/interface/ingame/ingameidler.h"

#include "engine/session/command.h"
#include "game/interface/ledger/ledgerwindow.h"
#include "game/map/province.h"

void CInGameIdler::ToggleLedger()
{
    if (m_ledger != nullptr) {
        RequestLedgerClose(m_ledger->GetPage());
        return;
    }
    m_ledgerCloseRequested = false;
    m_ledgerPausedGame = false;
    if (!IsMultiplayer() && !m_paused) {
        m_paused = true;
        m_ledgerPausedGame = true;
    }
    m_ledger = std::make_unique<CLedgerWindow>(*this, m_ledgerPage);
    m_ledger->Open();
    CloseMenuUnderView();
}

void CInGameIdler::RequestLedgerClose(int32_t page)
{
    if (m_ledger == nullptr)
        return;
    m_ledgerCloseRequested = true;
    m_ledgerPage = page;
}

void CInGameIdler::ServeLedgerClose()
{
    if (!m_ledgerCloseRequested)
        return;
    m_ledgerCloseRequested = false;
    m_ledger.reset();
    // A game the ledger paused runs again, unless something else paused it
    // meanwhile for good.
    if (m_ledgerPausedGame && !IsMultiplayer() && m_paused && !m_forcedPause)
        m_paused = false;
    m_ledgerPausedGame = false;
}

void CInGameIdler::RefreshLedger()
{
    if (m_ledger != nullptr)
        m_ledger->Refresh();
}

void CInGameIdler::OpenLedgerProvince(CProvince& province)
{
    CenterMapOn(province);
    HandleProvinceOpenCommand(province.GetId());
}

void CInGameIdler::CloseLedgerPopups()
{
    CloseSidePanels();
}

void CInGameIdler::PostLedgerCommand(std::unique_ptr<CCommand> command)
{
    PostCommand(std::move(command));
}
