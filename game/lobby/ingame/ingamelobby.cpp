/*
 * Gathers the seats of a multi-machine game in one window and tracks who is still awaited. The
 * constructor builds a row per seat and a session; after that Update drives the client's search
 * for a host, while PlayerArrived and PlayerLeft change the seats as connection commands come in.
 * The list m_missing links these parts: arrivals and kicks shorten it, departures lengthen it, and
 * the start button follows it. The raw m_session pointer keeps naming the current session while
 * ownership moves from the lobby to the screen, so MakeSession must run before anything asks
 * whether this machine is the host.
 */
#include "game/lobby/ingame/ingamelobby.h"

#include "engine/graphics/color.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/clock.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/transport.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"

#include <algorithm>
#include <optional>

namespace
{
// The shield of a seat still open is dimmed.
const CColor OPEN_SEAT_COLOUR{0.45f, 0.45f, 0.45f, 1.0f};
const CColor ARRIVED_COLOUR{1.0f, 1.0f, 1.0f, 1.0f};

// How long a failed connection is given to close.
constexpr int32_t DISCONNECT_WAIT_MS = 3000;

// An empty string counts as blank too, because the search then finds nothing: "" and " \t" are
// blank, " a" is not.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A null window or an absent text box is passed over, so callers may hand in a row's window
// unchecked.
void SetElementText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr)
        box->SetText(text);
}
} // namespace

// --- The rows ---------------------------------------------------------------------

CIngameLobbyPlayerEntry::CIngameLobbyPlayerEntry(CGuiManager& gui, CGraphicalObject* parent, bool kickLocked,
                                                 size_t seat)
    : CListEntry(gui, parent, "ingame_multiplayer_entry"), m_kickLocked(kickLocked), m_seat(seat)
{
}

CButton* CIngameLobbyPlayerEntry::GetKickButton() const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton("button_kick") : nullptr;
}

void CIngameLobbyPlayerEntry::Refresh()
{
    // This only hides the button and never shows it, so it has to run after whatever shows the
    // row.
    if (CButton* kick = GetKickButton(); kick != nullptr && m_kickLocked)
        kick->Hide();
}

void CIngameLobbyPlayerEntry::Show()
{
    CListEntry::Show();
    Refresh();
}

void CIngameLobbyPlayerEntry::SetArrived(bool arrived)
{
    m_arrived = arrived;
    // Only ever goes from false to true: after SetArrived(true) and then SetArrived(false),
    // m_arrived is false but m_takenHere stays true. PlayerArrived relies on this to tell an id
    // given in this lobby from a saved one.
    m_takenHere = m_takenHere || arrived;
    if (CIcon* shield = GetWindow() != nullptr ? GetWindow()->GetIcon("player_shield") : nullptr)
        shield->SetColor(arrived ? ARRIVED_COLOUR : OPEN_SEAT_COLOUR);
}

// --- Construction -----------------------------------------------------------------

CIngameLobby::CIngameLobby(CInGameIdler& screen, int32_t port) : m_screen(screen), m_gui(screen.GetGui())
{
    // The callbacks capture this, so the destructor takes them off their widgets before the lobby
    // goes.
    m_chatEdit.onReturn = [this] { OnChatEnter(); };
    m_kick.onClicked = [this](CWidget* button) {
        if (button != nullptr)
            OnKick(*button);
    };
    m_start.onClick = [this] { OnStart(); };
    m_back.onClick = [this] { OnBack(); };

    // The lobby carries on without its window: the widget getters then return null, and Show and
    // Hide do nothing.
    m_window = m_gui.CreateWindow("ingame_lobby_window");
    if (m_window == nullptr)
        TARN_LOG(LOG_ERROR) << "In-game lobby: no window \"ingame_lobby_window\"\n";
    else
        m_window->Hide();

    // Host and players meet on the lobby's own port.
    CGameLaunchRecord& launch = screen.GetLaunchRecord();
    // This refers to the very record assigned below. The new value is built in full from it before
    // the assignment overwrites it; only the session name and the port differ.
    const CGameInfo& was = launch.gameInfo;
    launch.gameInfo = CGameInfo(IN_GAME_LOBBY_SESSION, was.GetHostText(), port, was.GetGameName(),
                                was.GetAddress(), was.GetServerType(), was.GetMode(), was.GetStatus(),
                                was.GetVersion());
    // Comes after the record is rewritten, because the session is built from it, and before the
    // rows, because IsHost is false without a session and every kick button would then be locked.
    MakeSession();

    if (CInGameChat* chat = screen.GetChat()) {
        m_chat = &chat->GetBuffer();
        m_chat->AddObserver(this);
    }

    CListBox* list = GetPlayerList();
    const std::vector<CPlayerEntry>& seats = Seats();
    for (size_t i = 0; i < seats.size(); ++i) {
        const CPlayerEntry& seat = seats[i];
        // Every seat starts as awaited, the host's own included; his name leaves the list when his
        // own connected command reaches PlayerArrived.
        m_missing.push_back(seat.name);
        // Locked on every row of a client, and on the host only for his own seat.
        const bool kickLocked = !IsHost() || seat.name == launch.name;
        if (list == nullptr)
            continue;
        // The list holds the row from AddRow on. It ends either in RemovePlayer, which takes it
        // out and deletes it, or when the destructor destroys all rows.
        auto* row = new CIngameLobbyPlayerEntry(m_gui, list->GetContainer(), kickLocked, i);
        SetElementText(row->GetWindow(), "name", seat.name);
        // An index of 0 or less, or the letters XXX, counts as no country. The shield then shows
        // REB, or index 0 if that tag is not valid either; the seat's own country is left as it
        // is.
        const bool noCountry = seat.country.GetIndex() <= 0 || seat.country.GetLetters() == "XXX";
        const CCountryTag shown = noCountry ? GetCountryDatabase().FindTag("REB") : seat.country;
        if (CIcon* shield = row->GetWindow() != nullptr ? row->GetWindow()->GetIcon("player_shield") : nullptr)
            shield->SetIndex(shown.IsValid() ? shown.GetIndex() : 0);
        row->SetArrived(false);
        // All rows share one callback; OnKick tells them apart by the button it is given.
        if (CButton* kick = row->GetKickButton())
            kick->AddListener(&m_kick);
        list->AddRow(row);
        row->Refresh();
        TARN_LOG(LOG_GAME) << "Adding player " << seat.name << " to list\n";
    }

    // A client's first search waits on this clock too, so it begins once more than 5 seconds have
    // passed, not at once.
    m_clock = m_gui.CreateClock();
    m_clock->Start();
    if (CEditField* edit = GetChatEdit())
        edit->AddListener(&m_chatEdit);

    if (IsHost()) {
        // The host needs no search: he connects here and announces himself with the same command a
        // client posts, so that his seat is taken by the same path.
        m_session->Connect(0);
        // Moving the owner does not move the session itself, so m_session and the listener
        // registration stay good.
        HandSessionToScreen();
        Post(std::make_unique<CPlayerConnectedCommand>(launch.name, LocalId(), true, PLAYER_ARRIVALS_ID));
        TARN_LOG(LOG_GAME) << "constr: Local player is " << LocalSeatName() << " session id is " << LocalId() << "\n";
        if (CButton* start = GetButton("start_button"))
            start->AddListener(&m_start);
        AddStatusLine("WAITING_FOR_PLAYERS");
    } else {
        AddStatusLine("CONNECTING");
    }
    if (CButton* back = GetButton("back_button"))
        back->AddListener(&m_back);
}

CIngameLobby::~CIngameLobby()
{
    // Close has already taken the observer off when m_closed is set.
    if (m_chat != nullptr && !m_closed)
        m_chat->RemoveObserver(this);
    if (m_session != nullptr && m_listening)
        m_session->RemoveListener(this);
    if (CEditField* edit = GetChatEdit())
        edit->RemoveListener(&m_chatEdit);
    // Both callbacks are taken off both buttons, so nothing needs to remember which button got
    // which; the start button has a listener only on the host.
    for (const char* name : {"start_button", "back_button"})
        if (CButton* button = GetButton(name)) {
            button->RemoveListener(&m_start);
            button->RemoveListener(&m_back);
        }
    if (CListBox* list = GetPlayerList()) {
        // The kick callback comes off while the rows still exist; after DestroyAllRows there would
        // be none left to walk.
        for (CIngameLobbyPlayerEntry* row : GetRows())
            if (CButton* kick = row->GetKickButton())
                kick->RemoveListener(&m_kick);
        list->DestroyAllRows();
    }
    if (CListBox* log = GetChatLog())
        log->DestroyAllRows();
    if (m_window != nullptr && m_gui.Contains(m_window))
        m_window->Close();
    m_missing.clear();
}

void CIngameLobby::MakeSession()
{
    // The assignment below frees a session the lobby still owns, so the listener is taken off
    // first.
    if (m_session != nullptr && m_listening)
        m_session->RemoveListener(this);
    m_ownSession = std::make_unique<CSession>(m_screen.GetLaunchRecord().gameInfo);
    // Set before the session is probed or connected. Without an application the session keeps the
    // version it was built with.
    if (const CTarnApplication* application = m_screen.GetApplication())
        m_ownSession->SetOwnVersion(application->GetGameVersion());
    m_session = m_ownSession.get();
    m_session->AddListener(this);
    m_listening = true;
}

void CIngameLobby::HandSessionToScreen()
{
    // After the first call m_ownSession is null, so a second call changes nothing. m_session is
    // kept on purpose: the lobby goes on using the session the screen now owns.
    if (m_ownSession != nullptr)
        m_screen.SetGameSession(std::move(m_ownSession));
}

// --- Showing ----------------------------------------------------------------------

void CIngameLobby::Show()
{
    if (m_window == nullptr)
        return;
    m_window->Show();
    // Locked kick buttons are hidden once the window is shown, since Refresh can only hide.
    for (CIngameLobbyPlayerEntry* row : GetRows())
        row->Refresh();
    if (CButton* background = GetButton("background"))
        background->Show();
    m_window->BringToFront();
    if (CEditField* edit = GetChatEdit())
        m_gui.SetFocus(edit);
}

void CIngameLobby::Hide()
{
    if (m_window == nullptr)
        return;
    m_window->Hide();
    if (CButton* background = GetButton("background"))
        background->Hide();
}

void CIngameLobby::Close()
{
    // The flag also keeps the destructor from removing the observer a second time. The window
    // itself stays until then.
    m_closed = true;
    if (m_chat != nullptr)
        m_chat->RemoveObserver(this);
}

// --- The frame --------------------------------------------------------------------

void CIngameLobby::Update()
{
    if (m_leaveHost) {
        m_leaveHost = false;
        // Here m_connected means that no search is to start, not that the link is up. Were it
        // false, the client would look for the same host again and be refused again.
        m_connected = true;
        m_session->Disconnect(DISCONNECT_WAIT_MS);
    }
    if (!m_connected && !IsHost()) {
        // The clock starts an attempt and m_searching keeps a second one from starting on top of
        // it. A probe begun in this update is already polled below in the same update.
        if (!m_searching && m_clock->GetTime() > HOST_SEARCH_SECONDS)
            StartHostSearch();
        if (m_searching)
            if (const std::optional<int32_t> type = m_session->PollServerTypeProbe()) {
                // Cleared before the attempt is finished, so that a failed attempt leaves the way
                // free for the next.
                m_searching = false;
                EndHostSearch(*type);
            }
    }

    if (CButton* start = GetButton("start_button")) {
        // Hidden on each update, so a client's button does not stay visible after the window is
        // shown again.
        if (!IsHost())
            start->Hide();
        // The disabled state is part of the test so that the button is touched only on a change.
        // With two seats, m_missing goes from 2 to 1 to 0 and the host's button is enabled at 0;
        // if a player leaves, it is back at 1 and the button is disabled.
        const bool usable = m_missing.empty() && IsHost() && start->IsDisabled();
        if (usable)
            start->Enable();
        else if (!m_missing.empty() && !start->IsDisabled())
            start->Disable();
    }
}

void CIngameLobby::StartHostSearch()
{
    // Stopped so that the time spent probing does not count towards the next wait; each way out of
    // EndHostSearch starts it again.
    m_clock->Stop();
    AddStatusLine("LOOKING_FOR_HOST");
    m_session->StartServerTypeProbe();
    m_searching = true;
}

void CIngameLobby::EndHostSearch(int32_t type)
{
    // No answer gives type 0, which is not 6, so the attempt ends here without a status line. The
    // same session stays with the lobby and is probed again after the next wait.
    if (type != HOSTED_GAME_TYPE || m_session->GetState() == SESSION_STATE_VERSION_MISMATCH) {
        m_clock->Start();
        return;
    }
    // From here the screen owns the session, which is why a failed connection below has to be
    // replaced through the screen.
    HandSessionToScreen();
    AddStatusLine("CONNECTING");
    const bool connected = m_session->Connect(0);
    if (connected && m_session->GetState() != SESSION_STATE_BANNED) {
        m_session->Synchronise();
        TARN_LOG(LOG_GAME) << "ConSucsess: Session id is " << LocalId() << "\n";
        // The id is read only after Connect and Synchronise. Posting it does not seat the player:
        // PlayerArrived decides that when the command is carried out.
        Post(std::make_unique<CPlayerConnectedCommand>(m_screen.GetLaunchRecord().name, LocalId(), true,
                                                       PLAYER_ARRIVALS_ID));
        AddStatusLine("CONNECTED");
        m_connected = true;
    } else if (m_session->GetState() == SESSION_STATE_BANNED) {
        AddStatusLine("BANNED");
        // A banned client is not connected, but setting this ends the search, so it does not keep
        // trying a host that turns it away.
        m_connected = true;
    } else {
        // The failed session goes; the next attempt gets a fresh one.
        m_session->Disconnect(DISCONNECT_WAIT_MS);
        // The listener comes off before the screen is given another session in place of this one.
        // m_session is then null until MakeSession gives the lobby a new session to probe with.
        m_session->RemoveListener(this);
        m_listening = false;
        m_screen.SetGameSession(std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32,
                                                           0, 0, CGameVersion()));
        m_session = nullptr;
        MakeSession();
    }
    m_clock->Start();
}

// --- Session events ---------------------------------------------------------------

void CIngameLobby::OnSessionEvent(int32_t kind)
{
    switch (kind) {
    case SESSION_NOTIFY_MACHINE_LEFT:
        for (const int32_t id : m_session->TakeDepartedMachines()) {
            // Only a seat whose player is here is lost with his machine; a
            // saved id that named the machine by chance is no player's.
            const CIngameLobbyPlayerEntry* row = FindSeatedRow(id);
            if (row == nullptr)
                continue;
            AddStatusLine("LOST_PLAYER");
            // The seat is not opened here but by the command, which leads to PlayerLeft. If the
            // same loss is posted more than once, the later ones find the row no longer arrived
            // and change nothing.
            Post(std::make_unique<CPlayerConnectedCommand>(Seats()[row->GetSeat()].name, id, false,
                                                           PLAYER_ARRIVALS_ID));
        }
        break;
    case SESSION_NOTIFY_SERVER_LOST:
        AddStatusLine("SERVER_LOST");
        // Nobody is awaited once the server is gone. Update enables the start button only for a
        // host, so the empty list does not enable it on a client.
        m_missing.clear();
        break;
    case SESSION_NOTIFY_KICKED:
        AddStatusLine("BANNED");
        // m_connected is not cleared, so a client that had connected does not start searching
        // again.
        m_session->Disconnect(DISCONNECT_WAIT_MS);
        break;
    default:
        break;
    }
}

// --- Players ----------------------------------------------------------------------

void CIngameLobby::PlayerArrived(const std::string& name, int32_t machineId)
{
    TARN_LOG(LOG_GAME) << "Player arrived " << name << " " << machineId << " arrived\n";
    LogLocal("PlrArrived: ");
    // Decided from what the lobby's commands did alone, the same on every
    // machine: the seat of the name is open (its player has not arrived, or
    // has left), it was not taken here by another machine still in the game
    // (the id a seat was saved with does not count: it names a machine of
    // another session), and the machine has not taken another seat already
    // (a machine's player is one player).
    const bool open = std::find(m_missing.begin(), m_missing.end(), name) != m_missing.end();
    const std::vector<int32_t>& machines = m_session->GetMachines();
    const std::vector<CIngameLobbyPlayerEntry*> rows = GetRows();
    // Suppose a seat was saved with id 3 and machine 5 arrives under its name. IsTakenHere is
    // false, so the seat is free even if some machine 3 is in this game. Had machine 3 taken it
    // here and still been present, machine 5 would be refused.
    const bool boundElsewhere = std::any_of(rows.begin(), rows.end(), [&](const CIngameLobbyPlayerEntry* row) {
        const CPlayerEntry& seat = Seats()[row->GetSeat()];
        return row->IsTakenHere() && seat.name == name && seat.playerId != -1 && seat.playerId != machineId &&
               std::find(machines.begin(), machines.end(), seat.playerId) != machines.end();
    });
    bool seatedElsewhere = false;
    // HasArrived matters here: an open seat whose saved id happens to equal this machine's must
    // not count as the machine's seat.
    for (CIngameLobbyPlayerEntry* row : rows)
        if (const CPlayerEntry& seat = Seats()[row->GetSeat()];
            row->HasArrived() && seat.playerId == machineId && seat.name != name) {
            TARN_LOG(LOG_GAME) << "Machine " << machineId << " took the seat of " << seat.name
                               << " already; it does not take " << name << "'s\n";
            seatedElsewhere = true;
        }
    if (open && !boundElsewhere && !seatedElsewhere) {
        for (CIngameLobbyPlayerEntry* row : rows) {
            CPlayerEntry& seat = Seats()[row->GetSeat()];
            if (seat.name != name)
                continue;
            TARN_LOG(LOG_GAME) << "Found " << name << "\n";
            // Keeps a machine id on one seat only, since lookups go by id. With saved ids 1 and 2,
            // machine 1 arriving for the second seat turns them into -1 and 1. This must come
            // before the new id is set, or it would wipe that as well.
            for (CPlayerEntry& other : Seats())
                if (other.playerId == machineId)
                    other.playerId = -1;
            seat.playerId = machineId;
            RemoveMissing(name);
            // Each machine marks only its own player's country as played by the local human.
            if (machineId == LocalId() && seat.country.IsValid()) {
                GetGameState()->SetController(seat.country, CGameState::CONTROLLER_LOCAL_HUMAN);
                TARN_LOG(LOG_GAME) << "PlrArrived2: Local player is " << seat.country.GetName() << "\n";
            }
            row->SetArrived(true);
        }
        if (m_missing.empty())
            AddStatusLine("ALL_PLAYERS_HERE");
    } else {
        // Dropped, not banned: the player may come back under his own name.
        TARN_LOG(LOG_GAME) << "Not valid player " << name << " " << machineId << " arrived\n";
        // The host never kicks himself. Other machines only log the refusal, unless it concerns
        // their own player, which the branch below handles.
        if (IsHost() && machineId != LocalId()) {
            m_session->KickMachine(machineId);
            AddPlayerStatusLine("PLAYER_HAS_NO_SEAT", name);
        } else if (!IsHost() && machineId == LocalId() && !m_refusedHere) {
            // This machine's game has no open seat of its player's name: the
            // host plays another game (or that seat is taken), and waiting
            // would never seat him.
            m_refusedHere = true;
            m_leaveHost = true;
            AddPlayerStatusLine("NO_SEAT_HERE", name);
        }
    }
    LogLocal("PlrArrived3: ");
}

void CIngameLobby::PlayerLeft(const std::string& name, int32_t machineId)
{
    TARN_LOG(LOG_GAME) << "Player left " << name << " " << machineId << "\n";
    LogLocal("PlrLeft:");
    // Only the player who is here leaves his seat, and only for his own
    // machine: a seat still open would otherwise be missed twice (and never
    // be taken again), and one machine could open another's seat.
    bool named = false;
    for (CIngameLobbyPlayerEntry* row : GetRows()) {
        const CPlayerEntry& seat = Seats()[row->GetSeat()];
        if (seat.name != name)
            continue;
        named = true;
        if (seat.playerId != machineId || !row->HasArrived())
            continue;
        TARN_LOG(LOG_GAME) << "Found player " << name << "\n";
        // The seat keeps its playerId. While that machine is still in the session, PlayerArrived
        // lets no other machine take the seat, but the same one may return to it.
        m_missing.push_back(name);
        row->SetArrived(false);
        return;
    }
    // The name has a seat, but its player is not here or sits at another machine, so m_missing
    // must stay as it is.
    if (named) {
        TARN_LOG(LOG_GAME) << "Player " << name << " is not seated at machine " << machineId << "\n";
        return;
    }
    if (m_missing.empty())
        AddStatusLine("ALL_PLAYERS_HERE");
    LogLocal("PlrLeft:");
}

void CIngameLobby::OnKick(const CWidget& button)
{
    for (CIngameLobbyPlayerEntry* row : GetRows())
        if (row->GetKickButton() == &button) {
            // Returns at once, because RemovePlayer deletes the row this loop is looking at.
            RemovePlayer(row->GetSeat());
            return;
        }
}

void CIngameLobby::RemovePlayer(size_t seatIndex)
{
    if (seatIndex >= Seats().size())
        return;
    // A copy, so the name and id used to the end of the method do not depend on the player list
    // staying unchanged.
    const CPlayerEntry seat = Seats()[seatIndex];
    TARN_LOG(LOG_GAME) << "Player removed " << seat.name << " " << seat.playerId << "\n";
    LogLocal("RemPlr: ");
    // Noted before the removal, so the message appears only when this kick empties the list.
    // Kicking the last awaited player goes from 1 to 0 and reports it; kicking one who had arrived
    // reports nothing.
    const bool wasMissing = std::find(m_missing.begin(), m_missing.end(), seat.name) != m_missing.end();
    RemoveMissing(seat.name);
    if (wasMissing && m_missing.empty())
        AddStatusLine("ALL_PLAYERS_HERE");
    CListBox* list = GetPlayerList();
    // GetRows returns a vector of its own, so taking a row out of the list does not disturb this
    // loop.
    for (CIngameLobbyPlayerEntry* row : GetRows())
        if (Seats()[row->GetSeat()].name == seat.name) {
            TARN_LOG(LOG_GAME) << "Player " << seat.name << " found\n";
            if (CButton* kick = row->GetKickButton())
                kick->RemoveListener(&m_kick);
            // The row leaves the list before it is deleted, so the list is never left with a
            // pointer to a dead row.
            list->RemoveRow(row);
            row->CloseWindow();
            delete row;
            // An id of -1 stands for no machine, and the local machine is left alone. Unlike a
            // refusal in PlayerArrived, this bans as well as kicks.
            if (seat.playerId != -1 && seat.playerId != LocalId()) {
                m_session->BanMachine(seat.playerId);
                m_session->KickMachine(seat.playerId);
            }
            Post(std::make_unique<CAddPlayerCommand>(seat.name, seat.playerId, false));
            break;
        }
    LogLocal("RemPlr2: ");
}

void CIngameLobby::OnStart()
{
    // Only the host starts, and only once every seat is taken.
    if (!IsHost() || !m_missing.empty())
        return;
    Post(std::make_unique<CStartGameCommand>());
    // Once play is started the lobby stops hearing session events. Clearing m_listening keeps the
    // destructor from removing the listener again.
    if (m_listening) {
        m_session->RemoveListener(this);
        m_listening = false;
    }
}

void CIngameLobby::OnBack()
{
    m_screen.RequestReturnToFrontEnd();
}

// --- The chat ---------------------------------------------------------------------

void CIngameLobby::OnChatEnter()
{
    CEditField* edit = GetChatEdit();
    if (edit == nullptr)
        return;
    const std::string typed = edit->GetText();
    if (IsBlank(typed))
        return;
    // No row is added here: the line shows up when the chat buffer hears the message, on this
    // machine as on the others.
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CChatMessageCommand>(
            CHAT_BUFFER_ID, CStandardChatMessage(typed, m_screen.GetLaunchRecord().name)));
    edit->SetText("");
    edit->RefreshText();
}

void CIngameLobby::AddChatLine(const CChatMessage& message)
{
    LogLocal("Onchat:");
    CListBox* log = GetChatLog();
    if (log == nullptr)
        return;
    // Wrapped for the same entry type the rows below are made of, so that each piece fits its row.
    const std::vector<std::string> lines =
        WrapChatRowText(m_gui, m_screen.GetGraphics(), *log, "ingame_lobby_chat_text", message.GetLine());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* row = new CListEntry(m_gui, log->GetContainer(), "ingame_lobby_chat_text");
        // A message broken into three pieces gives three rows, and only the second and third get
        // the prefix.
        SetElementText(row->GetWindow(), "messagelogtext", i == 0 ? lines[i] : "\xA7W" + lines[i]);
        // While the window is hidden, a new row is hidden as well so that it does not show by
        // itself.
        if (m_window == nullptr || !m_window->IsShown())
            row->Hide();
        log->AddRow(row);
    }
    log->ScrollToEnd();
}

std::vector<std::string> CIngameLobby::GetChatRows() const
{
    return GetChatLogRows(GetChatLog());
}

// --- Helpers ----------------------------------------------------------------------

CListBox* CIngameLobby::GetPlayerList() const
{
    return m_window != nullptr ? m_window->GetListBox("multiplayer_list") : nullptr;
}

CListBox* CIngameLobby::GetChatLog() const
{
    return m_window != nullptr ? m_window->GetListBox("chatlog") : nullptr;
}

CButton* CIngameLobby::GetButton(const char* name) const
{
    return m_window != nullptr ? m_window->GetButton(name) : nullptr;
}

CEditField* CIngameLobby::GetChatEdit() const
{
    return m_window != nullptr ? m_window->GetEditBox("lobby_chat_edit") : nullptr;
}

std::vector<CIngameLobbyPlayerEntry*> CIngameLobby::GetRows() const
{
    // Built afresh on each call. Callers may change the list while walking the result, but must
    // not keep the pointers once a row is deleted.
    std::vector<CIngameLobbyPlayerEntry*> rows;
    if (const CListBox* list = GetPlayerList())
        for (CListEntry* entry : list->GetRows())
            if (auto* row = dynamic_cast<CIngameLobbyPlayerEntry*>(entry))
                rows.push_back(row);
    return rows;
}

std::vector<CPlayerEntry>& CIngameLobby::Seats() const
{
    // The seats belong to the game state, not the lobby. Each row stores an index into this
    // vector, so the order of the seats must match the one the rows were built from.
    return GetGameState()->GetChatPlayers();
}

int32_t CIngameLobby::LocalId() const
{
    // Without a session this is -1, the same value a seat carries when no machine holds it.
    return m_session != nullptr ? m_session->GetLocalPlayer() : -1;
}

// Serves the log lines only; who gets which seat is decided in PlayerArrived.
std::string CIngameLobby::LocalSeatName() const
{
    const int32_t id = LocalId();
    for (const CPlayerEntry& seat : Seats())
        if (seat.playerId == id)
            return seat.name;
    return {};
}

void CIngameLobby::LogLocal(const std::string& what) const
{
    TARN_LOG(LOG_GAME) << what << "Local player is " << LocalSeatName() << " session id is " << LocalId() << "\n";
}

void CIngameLobby::AddStatusLine(const char* key)
{
    // Status lines go straight into this machine's chat log and are not posted, so the other
    // machines do not see them.
    AddChatLine(CSystemChatMessage(GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat())));
}

void CIngameLobby::AddPlayerStatusLine(const char* key, const std::string& name)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    // The name has to be added before GetString produces the finished text.
    text.AddVariable("NAME", name);
    AddChatLine(CSystemChatMessage(text.GetString(GetSettings().GetTextFormat())));
}

void CIngameLobby::Post(std::unique_ptr<CCommand> command)
{
    // Without a session the command is dropped: it is destroyed with the parameter that owns it.
    if (m_session != nullptr)
        m_session->PostCommand(std::move(command));
}

const CIngameLobbyPlayerEntry* CIngameLobby::FindSeatedRow(int32_t machineId) const
{
    for (const CIngameLobbyPlayerEntry* row : GetRows())
        if (row->HasArrived() && Seats()[row->GetSeat()].playerId == machineId)
            return row;
    return nullptr;
}

void CIngameLobby::RemoveMissing(const std::string& name)
{
    // Takes out one entry at most, and an absent name is no error, so RemovePlayer can call this
    // for a player who has already arrived.
    if (const auto found = std::find(m_missing.begin(), m_missing.end(), name); found != m_missing.end())
        m_missing.erase(found);
}

void InstallInGameLobby(int32_t port)
{
    // The port is captured by value because the maker runs later, when a screen asks for its
    // lobby, long after this call has returned.
    CInGameIdler::SetInGameLobbyMaker(
        [port](CInGameIdler& screen) { return std::make_unique<CIngameLobby>(screen, port); });
}
