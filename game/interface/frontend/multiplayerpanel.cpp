/*
 * Drives the multiplayer menu, the naming window and the connection log, and turns what the player
 * types or selects into a game record and a session owned by the front end. Hosting goes from
 * OpenNaming through OnConfirmHost to the game set-up. Joining by address and joining a listed
 * game both store the launch info and meet in Connect, whose result comes from its own checks or
 * from OnSessionNotification. A scan occupies the same session slot, so starting one, joining and
 * hosting each replace what was there. The listener must leave a session before that session is
 * replaced.
 */
#include "game/interface/frontend/multiplayerpanel.h"

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/session/gameversion.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"

#include <algorithm>

namespace
{
constexpr const char* SESSION_NAME = "LobbySession";
constexpr const char* SCAN_GAME_NAME = "scaning_session";

std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// A missing window or button is passed over.
void SetButtonText(CFixedWindow* window, const char* button, const std::string& text)
{
    if (CButton* found = window != nullptr ? window->GetButton(button) : nullptr)
        found->SetText(text, nullptr);
}
} // namespace

// --- The rows of the scan's list ----------------------------------------------------

// Checking the row's box selects the row, unchecking deselects it.
class CLocalGameEntry::CCheckFollower final : public CMultiCallbackBase
{
public:
    explicit CCheckFollower(CLocalGameEntry& entry) : m_entry(entry) {}
    void OnChecked() override { m_entry.Select(); }
    void OnUnchecked() override { m_entry.Deselect(); }

private:
    // The entry owns its follower, so the reference lasts as long as the follower does.
    CLocalGameEntry& m_entry;
};

// The follower only stores the reference to the entry while that is still being built; it is
// registered with the box in the body, when the base has made the window.
CLocalGameEntry::CLocalGameEntry(const CGameInfo& game, CGuiManager& gui, CGraphicalObject* parent)
    : CListEntry(gui, parent, "local_game_entry"), m_follower(std::make_unique<CCheckFollower>(*this)), m_game(game)
{
    if (CCheckbox* box = GetCheckbox())
        box->AddListener(m_follower.get());
}

// The follower leaves the box before m_follower is freed. The box can still be reached here,
// because the base class is destroyed after this body.
CLocalGameEntry::~CLocalGameEntry()
{
    if (CCheckbox* box = GetCheckbox())
        box->RemoveListener(m_follower.get());
}

CCheckbox* CLocalGameEntry::GetCheckbox() const
{
    return GetWindow() != nullptr ? GetWindow()->GetCheckbox("game") : nullptr;
}

// --- The records --------------------------------------------------------------------

CGameInfo CMultiplayerPanel::MakeHostInfo(const std::string& gameName, const CGameVersion& version, int32_t port)
{
    return CGameInfo(SESSION_NAME, "localhost", port, gameName, 0, HOSTED_GAME, SESSION_MODE_HOST,
                     GAME_STATUS_RUNNING, version);
}

CGameInfo CMultiplayerPanel::MakeJoinInfo(const std::string& address, int32_t port)
{
    // The address fills the game name as well, and the version is a default one: a typed address
    // brings no other knowledge of the host's game.
    return CGameInfo(SESSION_NAME, address, port, address, 0, JOINING_GAME, SESSION_MODE_CLIENT, GAME_STATUS_RUNNING,
                     CGameVersion());
}

CGameInfo CMultiplayerPanel::MakeScanInfo(const CGameVersion& version, int32_t port)
{
    return CGameInfo(SESSION_NAME, " ", port, SCAN_GAME_NAME, 0, JOINING_GAME, SESSION_MODE_CLIENT,
                     GAME_STATUS_RUNNING, version);
}

std::unique_ptr<CSession> CMultiplayerPanel::MakeInitialSession()
{
    // ResetSession recognises this session by the name "InitialSession", so the two strings must
    // change together.
    return std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
}

// --- Building and tearing down ----------------------------------------------------

CMultiplayerPanel::CMultiplayerPanel(CFrontEnd& frontEnd, CFixedWindow* menu, CFixedWindow* connectMenu)
    : m_frontEnd(frontEnd), m_menu(menu), m_connectMenu(connectMenu)
{
    // Each binding is recorded even if its button was not found; the destructor looks the button
    // up again by window and name. The callback lives on the heap, so the pointer given to the
    // button stays valid while m_bindings grows.
    const auto bind = [this](CFixedWindow* window, const char* name, std::function<void()> handler) {
        auto callback = std::make_unique<CMemberCallback>();
        callback->onClick = std::move(handler);
        if (CButton* button = window != nullptr ? window->GetButton(name) : nullptr)
            button->AddListener(callback.get());
        m_bindings.push_back({window, name, std::move(callback)});
    };
    bind(m_menu, "host", [this] { OnHost(); });
    bind(m_menu, "join", [this] { OnJoinSelected(); });
    bind(m_menu, "back", [this] { OnMenuBack(); });
    bind(m_menu, "metaserver", [this] { OnLobby(); });
    bind(m_menu, "scan", [this] { OnScan(); });
    bind(m_menu, "join_direct", [this] { OnJoinByAddress(); });
    bind(m_connectMenu, "back", [this] { OnConnectBack(); });
    SetButtonText(m_menu, "scan", Text("SCAN"));

    // These two share the one "ok_host_button" and are swapped by OpenNaming, so they are kept out
    // of m_bindings.
    m_confirmHost = std::make_unique<CMemberCallback>();
    m_confirmHost->onClick = [this] { OnConfirmHost(); };
    m_confirmJoin = std::make_unique<CMemberCallback>();
    m_confirmJoin->onClick = [this] { OnConfirmJoin(); };
    m_naming = m_frontEnd.GetGui().CreateWindow("naming_window");
    if (m_naming != nullptr) {
        if (CButton* ok = m_naming->GetButton("ok_host_button"))
            ok->AddListener(m_confirmHost.get());
        bind(m_naming, "back_button", [this] { OnNamingBack(); });
        m_naming->Hide();
    }
}

CMultiplayerPanel::~CMultiplayerPanel()
{
    StopListening();
    for (SBinding& binding : m_bindings)
        if (CButton* button = binding.window != nullptr ? binding.window->GetButton(binding.button) : nullptr)
            button->RemoveListener(binding.callback.get());
    if (m_naming != nullptr) {
        // Which of the two is attached depends on the last OpenNaming, so both are taken off.
        if (CButton* ok = m_naming->GetButton("ok_host_button")) {
            ok->RemoveListener(m_confirmHost.get());
            ok->RemoveListener(m_confirmJoin.get());
        }
        if (m_frontEnd.GetGui().Contains(m_naming)) {
            m_naming->Hide();
            m_naming->Close();
        }
    }
}

// --- The panel ----------------------------------------------------------------------

void CMultiplayerPanel::Show()
{
    if (m_menu != nullptr)
        m_menu->Show();
    if (m_connectMenu != nullptr)
        m_connectMenu->Hide();
    const std::string& last = GetSettings().GetLastPlayer();
    // Without a remembered name the field keeps what it holds.
    if (!last.empty())
        if (CEditField* name = m_menu != nullptr ? m_menu->GetEditBox("playername") : nullptr) {
            name->SetText(last);
            name->RefreshText();
            if (CEditField* edit = m_naming != nullptr ? m_naming->GetEditBox("edit") : nullptr)
                m_frontEnd.GetGui().SetFocus(edit);
        }
}

void CMultiplayerPanel::Hide()
{
    if (m_menu != nullptr)
        m_menu->Hide();
    if (m_connectMenu != nullptr)
        m_connectMenu->Hide();
    if (m_naming != nullptr)
        m_naming->Hide();
}

std::string CMultiplayerPanel::GetPlayerName() const
{
    const CEditField* name = m_menu != nullptr ? m_menu->GetEditBox("playername") : nullptr;
    return name != nullptr ? name->GetText() : std::string();
}

CListBox* CMultiplayerPanel::GetGames() const
{
    return m_menu != nullptr ? m_menu->GetListBox("games") : nullptr;
}

void CMultiplayerPanel::SetCursor(int32_t cursor) const
{
    m_frontEnd.SetCursor(cursor);
}

// --- Hosting and joining by address -------------------------------------------------

void CMultiplayerPanel::OpenNaming(const char* titleKey, const char* buttonKey, bool host)
{
    // With no naming window the menu stays up, as it is hidden only at the end.
    if (m_naming == nullptr)
        return;
    if (CTextBox* title = m_naming->GetTextBox("Title"))
        title->SetText(Text(titleKey));
    if (CButton* ok = m_naming->GetButton("ok_host_button")) {
        // Both are taken off before one is added. Otherwise opening the window to host and later
        // to join would leave two listeners, and one click would run both confirmations.
        ok->RemoveListener(m_confirmHost.get());
        ok->RemoveListener(m_confirmJoin.get());
        ok->AddListener(host ? m_confirmHost.get() : m_confirmJoin.get());
        ok->SetText(Text(buttonKey), nullptr);
    }
    if (CEditField* edit = m_naming->GetEditBox("edit")) {
        // The last host is offered: an address typed replaces it. The game
        // name last typed stays for editing.
        if (!host)
            edit->OfferText(GetSettings().GetLastHost());
        else
            edit->EndOffer();
        m_frontEnd.GetGui().SetFocus(edit);
    }
    m_naming->Show();
    if (m_menu != nullptr)
        m_menu->Hide();
}

void CMultiplayerPanel::OnHost()
{
    OpenNaming("HOST_TITLE", "HOST_BUTTON", true);
}

void CMultiplayerPanel::OnJoinByAddress()
{
    OpenNaming("JOIN_IP_TITLE", "JOIN_BUTTON", false);
}

void CMultiplayerPanel::OnNamingBack()
{
    if (m_naming != nullptr)
        m_naming->Hide();
    if (m_menu != nullptr)
        m_menu->Show();
}

void CMultiplayerPanel::OnConfirmHost()
{
    // Without the window or its field the game is hosted under an empty name.
    const CEditField* edit = m_naming != nullptr ? m_naming->GetEditBox("edit") : nullptr;
    CTarnApplication& application = m_frontEnd.GetApplication();
    const CGameInfo info = MakeHostInfo(edit != nullptr ? edit->GetText() : std::string(),
                                        application.GetGameVersion(), m_port);
    m_frontEnd.SetLaunchInfo({GetPlayerName(), info, true, ""});
    // Must come before SetSession: StopListening takes the listener off only while the listened
    // session is still the front end's.
    StopListening();
    auto session = std::make_unique<CSession>(info);
    session->SetOwnVersion(application.GetGameVersion());
    // The hook gets the session before it connects, here as in Connect, and before the scan starts
    // in OnScan.
    if (m_sessionHook)
        m_sessionHook(*session);
    // Taken before the move: ownership passes to the front end, but the session object itself
    // stays where it is.
    CSession& hosted = *session;
    m_frontEnd.SetSession(std::move(session));
    // Connected only once it is installed, so code that asks the front end for its session
    // meanwhile finds this one.
    hosted.Connect(0);
    SetFrontEndGameMode(FRONT_END_MULTIPLAYER);
    if (m_naming != nullptr)
        m_naming->Hide();
    m_frontEnd.RunPanelSlot(CFrontEnd::PANEL_GAME_SETUP);
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_GAME_SETUP);
}

void CMultiplayerPanel::OnConfirmJoin()
{
    const CEditField* edit = m_naming != nullptr ? m_naming->GetEditBox("edit") : nullptr;
    // Blanks around a typed or pasted address would otherwise end up in the record and in the
    // remembered host.
    const std::string address = Trim(edit != nullptr ? edit->GetText() : std::string());
    const CGameInfo info = MakeJoinInfo(address, m_port);
    if (m_naming != nullptr)
        m_naming->Hide();
    // Remembered before the attempt, so an address that fails is offered again by the next
    // OpenNaming.
    GetSettings().SetLastHost(address);
    m_frontEnd.SetLaunchInfo({GetPlayerName(), info, false, ""});
    SetFrontEndGameMode(FRONT_END_CLIENT);
    Connect();
}

// --- The connection ----------------------------------------------------------------

void CMultiplayerPanel::Log(const char* key)
{
    // Takes a text key, not a text. Without the connection window or its list the message is
    // dropped.
    CListBox* log = m_connectMenu != nullptr ? m_connectMenu->GetListBox("info_list") : nullptr;
    if (log == nullptr)
        return;
    auto* line = new CListEntry(m_frontEnd.GetGui(), log->GetContainer(), "connection_log_text");
    if (CFixedWindow* window = line->GetWindow())
        if (CTextBox* text = window->GetTextBox("text"))
            text->SetText(Text(key));
    log->AddRow(line);
}

// Works from the launch info, which the caller must have set. It ends either in FailJoin with a
// logged reason or, once the session has answered, in what OnSessionNotification has already done.
void CMultiplayerPanel::Connect()
{
    CSoundManager& sounds = GetSoundManager();
    // A negative index means no such sound; one still playing from an earlier attempt is not
    // started twice.
    if (const int32_t sound = sounds.FindSound(CONNECTING_SOUND, true); sound >= 0 && !sounds.IsPlaying(sound))
        sounds.Play(sound);
    if (m_menu != nullptr)
        m_menu->Hide();
    if (m_connectMenu != nullptr)
        m_connectMenu->Show();
    // Stays until FailJoin or OnSessionNotification sets it back to 0, so each way out of here has
    // to pass through one of them.
    SetCursor(1);

    // The listener goes first, while the old session is still the front end's; then the front end
    // lets go of that session before the new one is built.
    StopListening();
    m_frontEnd.SetSession(nullptr);
    CTarnApplication& application = m_frontEnd.GetApplication();
    auto made = std::make_unique<CSession>(m_frontEnd.GetLaunchInfo().gameInfo);
    made->SetOwnVersion(application.GetGameVersion());
    if (m_sessionHook)
        m_sessionHook(*made);
    CSession& session = *made;
    m_frontEnd.SetSession(std::move(made));

    const int32_t hostType = session.GetServerType();
    Log("CONNECTING");
    // Decided before the set-up's slot runs and before anything listens, so FailJoin has only the
    // session and the cursor to put back.
    if (hostType != HOSTED_GAME) {
        Log("GAME_NOT_FOUND");
        FailJoin();
        return;
    }
    if (session.GetState() == SESSION_STATE_VERSION_MISMATCH) {
        Log("BAD_VERSION");
        FailJoin();
        return;
    }
    m_frontEnd.RunPanelSlot(CFrontEnd::PANEL_GAME_SETUP);
    // Listening starts before Connect, so that an event raised during Connect or Synchronise is
    // not missed.
    Listen(&session);
    // Cleared for this attempt: an answer left from an earlier join would make a failed one look
    // settled.
    m_joinAnswered = false;
    const bool connected = session.Connect(0);
    // Read once, right after Connect; both the test below and the message at the end use this
    // value.
    const int32_t state = session.GetState();
    // A ban, a refusal or another version ends the join at once; only a
    // session that runs waits for its synchronisation.
    if (connected && state != SESSION_STATE_BANNED && state != SESSION_STATE_REFUSED &&
        state != SESSION_STATE_VERSION_MISMATCH) {
        // Once the session runs, its event settles the join (the set-up, or
        // "NAME_TAKEN").
        session.Synchronise();
        // OnSessionNotification has already shown the set-up or logged the taken name and reset
        // the cursor. Going on to FailJoin would throw away a session that runs.
        if (m_joinAnswered)
            return;
    }
    // A session that connected but gave no answer arrives here with none of the refused states, so
    // it falls through to "CONNECTION_FAILED". A refusal gets that message too.
    if (state == SESSION_STATE_BANNED)
        Log("BANNED");
    else if (state == SESSION_STATE_VERSION_MISMATCH)
        Log("BAD_VERSION");
    else
        Log("CONNECTION_FAILED");
    FailJoin();
}

// The connection window stays open, so the logged reason can be read until the player goes back.
void CMultiplayerPanel::FailJoin()
{
    ResetSession();
    SetCursor(0);
}

void CMultiplayerPanel::OnSessionNotification(int32_t code)
{
    // Other notifications leave the join unanswered.
    if (code != SESSION_NOTIFY_RUNNING)
        return;
    // Set for both outcomes, the taken name included, so that Connect adds no failure of its own.
    m_joinAnswered = true;
    CSession* session = m_frontEnd.GetSession();
    const std::string& name = m_frontEnd.GetLaunchInfo().name;
    // The set-up seats this player only after this check, so a match among the present players is
    // someone else's name.
    bool taken = false;
    for (const CPlayerEntry& player : GetGameState()->GetPlayers())
        taken = taken || player.name == name;
    if (taken) {
        Log("NAME_TAKEN");
        if (session != nullptr) {
            // The session is disconnected but not replaced, since this call comes from within it.
            // OnConnectBack later puts the initial session in its place.
            session->Disconnect(DISCONNECT_WAIT_MS);
            session->ExecuteCommands();
        }
        SetCursor(0);
        return;
    }
    // The set-up seats the player as it connects.
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_GAME_SETUP);
    SetCursor(0);
}

void CMultiplayerPanel::Listen(CSession* session)
{
    // One session is followed at a time; a null argument just ends the listening.
    StopListening();
    m_listened = session;
    if (m_listened != nullptr)
        m_listened->AddListener(this);
}

void CMultiplayerPanel::StopListening()
{
    // The session may be gone with the application's replacement of it: it
    // is only left while it is still the application's.
    if (m_listened != nullptr && m_listened == m_frontEnd.GetSession())
        m_listened->RemoveListener(this);
    // Cleared even when the listener was not removed, so the pointer to a session that may be gone
    // is not kept.
    m_listened = nullptr;
}

void CMultiplayerPanel::ResetSession()
{
    CSession* session = m_frontEnd.GetSession();
    // The initial session is already the state wanted, so a repeated reset changes nothing. With
    // no session at all, a new initial one is still installed.
    if (session != nullptr && session->GetName() == "InitialSession")
        return;
    // Before Disconnect, so the panel hears nothing of its own leaving, and before SetSession,
    // while the removal still works.
    StopListening();
    if (session != nullptr)
        session->Disconnect(DISCONNECT_WAIT_MS);
    m_frontEnd.SetSession(MakeInitialSession());
}

// --- Leaving ------------------------------------------------------------------------

void CMultiplayerPanel::OnMenuBack()
{
    StopScan();
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_MAIN_MENU);
}

void CMultiplayerPanel::OnLobby()
{
    StopScan();
    if (m_frontEnd.GetPanel(CFrontEnd::PANEL_LOBBY_CLIENT) == nullptr) {
        // Static, so the message is written once per run however often the button is clicked.
        static bool logged = false;
        if (!logged)
            TARN_LOG(LOG_GAME) << "Front end: the lobby client is not installed; \"metaserver\" stays here.\n";
        logged = true;
        return;
    }
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_LOBBY_CLIENT);
}

void CMultiplayerPanel::OnConnectBack()
{
    if (m_menu != nullptr)
        m_menu->Show();
    if (m_connectMenu != nullptr)
        m_connectMenu->Hide();
    GetGameState()->ResetControllers();
    // After a failed join the initial session is already back and stays; after a taken name this
    // replaces the disconnected one.
    ResetSession();
}

// --- The scan -----------------------------------------------------------------------

void CMultiplayerPanel::StopScan()
{
    CSession* session = m_frontEnd.GetSession();
    // Does nothing unless a scan runs, so OnMenuBack and OnLobby call it without asking first.
    if (session == nullptr || !session->IsScanning())
        return;
    SetButtonText(m_menu, "scan", Text("SCAN"));
    session->StopScan();
    m_frontEnd.SetSession(MakeInitialSession());
}

void CMultiplayerPanel::OnScan()
{
    CSession* current = m_frontEnd.GetSession();
    // One button starts and stops: a click during a scan only ends it, and the rows found so far
    // stay listed.
    if (current != nullptr && current->IsScanning()) {
        StopScan();
        return;
    }
    // A new scan starts from an empty list.
    if (CListBox* games = GetGames())
        games->DestroyAllRows();
    StopListening();
    m_frontEnd.SetSession(nullptr);
    auto session = std::make_unique<CSession>(MakeScanInfo(m_frontEnd.GetApplication().GetGameVersion(), m_port));
    if (m_sessionHook)
        m_sessionHook(*session);
    session->StartScan(HOSTED_GAME);
    m_frontEnd.SetSession(std::move(session));
    SetButtonText(m_menu, "scan", Text("STOP_SCAN"));
}

// Matches the rows against the games found, so that rows which still apply are kept along with
// their selection. With rows A and B and games B and C, B is struck from `found`, A goes to
// `gone`, and C is left over as a new row. The caller must have checked that a session exists.
void CMultiplayerPanel::FollowScan(CListBox& games)
{
    // The games of this frame; each one a row shows already is taken out.
    std::vector<CGameInfo> found;
    for (const CGameInfo& game : m_frontEnd.GetSession()->GetFoundGames())
        found.push_back(game);

    // Gathered here and removed after the loop, so the rows do not change while they are walked.
    std::vector<CLocalGameEntry*> gone;
    for (CListEntry* row : games.GetRows()) {
        auto* entry = dynamic_cast<CLocalGameEntry*>(row);
        if (entry == nullptr)
            continue;
        const auto same = std::find_if(found.begin(), found.end(),
                                       [entry](const CGameInfo& game) { return entry->GetGame().IsSameGame(game); });
        // Each row uses up one found game, so a game listed twice gets two rows.
        if (same != found.end())
            found.erase(same);
        else
            gone.push_back(entry);
    }
    // A vanished game's row leaves the list before it is deleted.
    for (CLocalGameEntry* entry : gone) {
        entry->Hide();
        games.RemoveRow(entry, false);
        delete entry;
    }
    std::vector<CLocalGameEntry*> added;
    for (const CGameInfo& game : found) {
        added.push_back(new CLocalGameEntry(game, m_frontEnd.GetGui(), games.GetContainer()));
        games.AddRow(added.back(), false);
    }
    games.Layout();
    // The name is set on the laid out row, where its text is placed.
    for (CLocalGameEntry* entry : added)
        if (CCheckbox* box = entry->GetCheckbox())
            box->SetText(entry->GetGame().GetGameName());
}

void CMultiplayerPanel::Update()
{
    CListBox* games = GetGames();
    CSession* session = m_frontEnd.GetSession();
    // The rows are followed first, so the button below goes by the list as it now stands.
    if (games != nullptr && session != nullptr && session->IsScanning())
        FollowScan(*games);
    if (CButton* join = m_menu != nullptr ? m_menu->GetButton("join") : nullptr) {
        const bool selected = games != nullptr && !games->GetSelectedItems().empty();
        // Enable and Disable are called only on a change, not at each update.
        if (selected && join->IsDisabled())
            join->Enable();
        else if (!selected && !join->IsDisabled())
            join->Disable();
    }
}

void CMultiplayerPanel::OnJoinSelected()
{
    CListBox* games = GetGames();
    if (games == nullptr)
        return;
    const std::vector<CSelectableItem*>& selected = games->GetSelectedItems();
    // Only the first selected row counts; a row of another kind gives null and no join.
    const auto* entry = selected.empty() ? nullptr : dynamic_cast<const CLocalGameEntry*>(selected.front());
    if (entry == nullptr)
        return;
    // The record outlives the row: the session that follows is made from it.
    const CGameInfo game = entry->GetGame();
    // Set before Connect, which builds its session from this record and drops the scanning session
    // on the way.
    m_frontEnd.SetLaunchInfo({GetPlayerName(), game, false, ""});
    SetFrontEndGameMode(FRONT_END_CLIENT);
    Connect();
}
