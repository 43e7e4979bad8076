// The in-game screen: the screen of a running game. It is the game state's
// screen while it runs (IGameIdler): the session its commands go out
// through, the popups and event windows it keeps open, and the record of
// the events whose windows are open with the scope each fired in.
//
// Its dialogs are updated once per frame before the frame is drawn; a
// dialog whose update answers false is taken out and deleted. A dialog
// added during the pass is updated from the next frame on.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/dialoginterface.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/clock.h"
#include "game/interface/ingame/idler.h"
#include "game/script/scope.h"
#include "game/state/gameidler.h"

#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CGraphicalObject;

class CInGameIdler : public CIdler, public IGameIdler, public CPopupOwner
{
public:
    // The session may be null (no commands go out). The screen's clock comes
    // from the GUI manager and runs from here on.
    CInGameIdler(CGraphics& graphics, CGuiManager& gui, CSession* session);
    ~CInGameIdler() override;

    // The game state's screen from here until Leave.
    void Enter() override;
    // Closes every dialog.
    void Leave() override;
    // The dialogs' pass, then the frame.
    void Update() override;

    // IGameIdler.
    CSession* GetSession() override { return m_session; }
    void AddInfoPopup(const std::string& dialogType, const std::string& title,
                      const std::string& description) override;
    bool IsEventOpen(const CEvent& event) const override { return FindOpenEvent(event) != nullptr; }
    // Builds the event window (CEventWindow), which records the event as
    // open, and adds it to the dialogs.
    void ShowEvent(const CEvent& event, const CScope& scope) override;

    // CPopupOwner.
    CGuiManager& GetDialogManager() override { return GetGui(); }
    void* GetDialogOwner() override { return this; }

    // The screen owns the dialog from here on.
    void AddPopup(std::unique_ptr<CDialogInterface> dialog);
    // Updates every dialog once and deletes the finished ones.
    void UpdatePopups();
    size_t GetPopupCount() const { return m_popups.size(); }
    const std::vector<std::unique_ptr<CDialogInterface>>& GetPopups() const { return m_popups; }

    // The open event windows: the event and the scope of each.
    void AddOpenEvent(const CEvent& event, const CScope& scope);
    // Takes out the first record of the event.
    void RemoveOpenEvent(const CEvent& event);
    // The scope of the event's open window; null when none is open.
    const CScope* FindOpenEvent(const CEvent& event) const;

    // The window the screen's windows are built under; null: the
    // interface's root.
    CGraphicalObject* GetMainWindow() const { return nullptr; }
    // The screen's seconds since it was made.
    const CClock& GetClock() const { return *m_clock; }

    // The family view of the character; the screen has none yet, so
    // nothing opens.
    virtual void OpenDynasticView(const CCharacter&) {}

private:
    struct SOpenEvent
    {
        const CEvent* event;
        CScope scope;
    };

    CSession* m_session;
    std::unique_ptr<CClock> m_clock;
    std::vector<std::unique_ptr<CDialogInterface>> m_popups;
    std::vector<SOpenEvent> m_openEvents;
    bool m_entered = false;
};
