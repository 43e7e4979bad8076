/*
 * Runs the panel where the date, a bookmark or a saved game and the countries are chosen before a
 * game starts. Prepare clears the last visit and builds the world at the start date, Enter joins
 * this machine's player, Show opens the window and Update keeps it current. Most clicks post
 * commands to the session instead of changing the game themselves; Update then notices the game
 * state's new date or players and redraws. The play button leads to the seed and start commands,
 * after which Update calls Launch; the back button takes the player out and returns to a menu.
 */
#include "game/interface/frontend/gamesetup.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/clock.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "engine/script/maprenderingoptions.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/session.h"
#include "engine/session/setrandomcommand.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/lobbylink.h"
#include "game/interface/frontend/savetransfer.h"
#include "game/interface/ingame/chat.h"
#include "game/map/province.h"
#include "game/state/bookmarkcommands.h"
#include "game/state/bookmarks.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/tarnapplication.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <utility>

namespace
{
constexpr int32_t SETUP_MAP_MASK = 0xFF9A;
constexpr int32_t SETUP_MAP_MODE = 2;
constexpr int32_t DISCONNECT_WAIT_MS = 3000;
// A lobby game's set-up tells the lobby server that its player is there.
constexpr double LOBBY_KEEP_ALIVE_SECONDS = 10.0;
constexpr int64_t HOURS_PER_DAY = 24;
// Date steps are counted in hours: a year is 365 * 24 = 8760 of them, without leap days.
constexpr int64_t HOURS_PER_YEAR = 365 * HOURS_PER_DAY;

// Accepts a null window, so callers can pass on the result of GetWindow unchecked and test the
// button alone.
CButton* FindButton(CFixedWindow* window, const char* name)
{
    return window != nullptr ? window->GetButton(name) : nullptr;
}

// The tag whose icon is the element, from icons and tags side by side;
// "---" when none is.
CCountryTag TagOfIcon(const std::vector<CIcon*>& icons, const std::vector<CCountryTag>& tags, const CWidget& element)
{
    // Compares addresses, since many icons share one type name. The walk ends with the shorter
    // list, so an icon without a tag beside it is not found.
    for (size_t i = 0; i < icons.size() && i < tags.size(); ++i)
        if (icons[i] == &element)
            return tags[i];
    return CCountryTag();
}
} // namespace

// --- The bookmark rows ------------------------------------------------------------------

CBookmarkEntry::CBookmarkEntry(CGuiManager& gui, CGraphicalObject* parent, const CBookmark& bookmark,
                               CGameSetup& setup)
    : CListEntry(gui, parent, "bookmark_entry"), m_bookmark(bookmark), m_setup(setup)
{
    CFixedWindow* window = GetWindow();
    CGameSetup::SetElementText(window, "title", bookmark.GetName());
    CGameSetup::SetElementText(window, "date", bookmark.GetDate().ToLongText(false, GetSettings().GetTextFormat()));
    // The callback is a member of the row and the button keeps its address, so the destructor has
    // to take it off before the row goes.
    m_click.onClick = [this] { OnClick(); };
    if (CButton* button = FindButton(window, "bookmark"))
        button->AddListener(&m_click);
}

CBookmarkEntry::~CBookmarkEntry()
{
    if (CButton* button = FindButton(GetWindow(), "bookmark"))
        button->RemoveListener(&m_click);
}

void CBookmarkEntry::Disable()
{
    if (CButton* button = FindButton(GetWindow(), "bookmark"))
        button->SetState(CBasicButton::STATE_DISABLED);
}

// Changes nothing in the set-up itself: the bookmark travels in a command through the session.
// Without an idler or a session the click has no effect.
void CBookmarkEntry::OnClick()
{
    if (CGameState* game = GetGameState(); game->GetIdler() != nullptr)
        if (CSession* session = game->GetIdler()->GetSession())
            session->PostCommand(std::make_unique<CSelectBookmarkCommand>(m_bookmark));
}

// --- Building and tearing down ----------------------------------------------------------

void CGameSetup::SetElementText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr)
        box->SetText(text);
}

std::string CGameSetup::LocalText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

CGameSetup::CGameSetup(CFrontEnd& frontEnd, CFixedWindow* window) : m_frontEnd(frontEnd), m_window(window)
{
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"play_button", [this] { OnPlayButton(); }},
        {"back_button", [this] { OnBackButton(); }},
        {"newgame_tab", [this] { OnNewGameTab(); }},
        {"savedgame_tab", [this] { OnSavedGameTab(); }},
    };
    for (const auto& [name, handler] : buttons) {
        // A callback is a separate heap object, so its address, which the button holds, stays the
        // same while the vector grows.
        auto callback = std::make_unique<CMemberCallback>();
        callback->onClick = handler;
        if (CButton* button = FindButton(m_window, name))
            button->AddListener(callback.get());
        m_callbacks.push_back(std::move(callback));
    }
    // One callback per button: a click names no widget.
    CFixedWindow* dates = m_window != nullptr ? m_window->GetWindow("datewidget") : nullptr;
    for (const char* name : DATE_BUTTONS) {
        auto callback = std::make_unique<CMemberCallback>();
        if (CButton* button = FindButton(dates, name)) {
            callback->onClick = [this, button] { OnDateButton(*button); };
            button->AddListener(callback.get());
        }
        // Pushed even when the button is missing, so that m_dateCallbacks[i] stays the callback of
        // DATE_BUTTONS[i], as the destructor expects.
        m_dateCallbacks.push_back(std::move(callback));
    }
    m_rulerCallback.onClick = [this] { OnRulerClicked(); };
    if (CIcon* shield = PlayerShield())
        shield->AddListener(&m_rulerCallback);
    m_chat = std::make_unique<CChatBuffer>(CHAT_ID, "gamesetup", nullptr);
    m_chat->SetDisplayLimit(CHAT_ROW_LIMIT);
    m_chat->AddObserver(this);
    m_chatEdit.onReturn = [this] { OnChatEnter(); };
    if (CEditField* edit = GetChatEdit())
        edit->AddListener(&m_chatEdit);
    // Dates chosen by a button or a bookmark are held between these two limits; a visit begins at
    // the first.
    m_startLimit = GetDefines().GetStartDate();
    m_endLimit = GetDefines().GetEndDate();
    m_date = GetGameState()->GetDate();
    m_localSeat = {m_frontEnd.GetLaunchInfo().name, GetLocalMachineId(), CCountryTag()};
    m_keepAliveClock = GetSystem()->CreateClock();
    // The transfer asks for the session through a hook instead of keeping a pointer, because the
    // front end's session is replaced during the set-up's life (see ResetSession and Launch).
    CSaveTransfer::SHooks hooks;
    hooks.session = [this] { return GetSession(); };
    hooks.notice = [this](const std::string& text) { AddChatNotice(text); };
    hooks.progress = [this](int32_t machineId, double progress, bool finished) {
        // The row is looked up by machine id at each report, as rows may have come or gone since
        // the last one. Rows of another type are passed over, and a report for a machine without a
        // row is dropped.
        if (CListBox* list = GetPlayerRows())
            for (CListEntry* entry : list->GetRows())
                if (auto* row = dynamic_cast<CSetupPlayerEntry*>(entry); row != nullptr && row->GetPlayerId() == machineId)
                    row->ShowProgress(progress, finished);
    };
    hooks.loaded = [this](bool loaded) { OnSaveLoaded(loaded); };
    m_saveTransfer = std::make_unique<CSaveTransfer>(GetSavesFolder(), std::move(hooks));
}

CGameSetup::~CGameSetup()
{
    // OnPlayButton may have given the link a callback that captures this object, so the link is
    // told to forget before the object goes.
    if (CLobbyLink* link = GetLobbyLink(); link != nullptr && m_lobbySession != nullptr)
        link->Forget();
    StopListening();
    if (CEditField* edit = GetChatEdit())
        edit->RemoveListener(&m_chatEdit);
    // The buffer holds this object as an observer: it is taken off first and the buffer destroyed
    // after.
    m_chat->RemoveObserver(this);
    m_chat.reset();
    if (CListBox* log = GetChatLog())
        log->DestroyAllRows();
    ReleaseIcons(m_allyIcons);
    ReleaseIcons(m_warIcons);
    // The shields belong to the interface manager but point to callbacks owned here, so the
    // callbacks must come off the shields before the members are destroyed.
    ReleaseShortcuts();
    const char* names[] = {"play_button", "back_button", "newgame_tab"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (CButton* button = FindButton(m_window, names[i]))
            button->RemoveListener(m_callbacks[i].get());
    CFixedWindow* dates = m_window != nullptr ? m_window->GetWindow("datewidget") : nullptr;
    for (size_t i = 0; i < std::size(DATE_BUTTONS); ++i)
        if (CButton* button = FindButton(dates, DATE_BUTTONS[i]))
            button->RemoveListener(m_dateCallbacks[i].get());
    if (CIcon* shield = PlayerShield())
        shield->RemoveListener(&m_rulerCallback);
    if (CListBox* list = GetBookmarkRows())
        list->DestroyAllRows();
}

CListBox* CGameSetup::GetBookmarkRows() const
{
    CFixedWindow* bookmarks = m_window != nullptr ? m_window->GetWindow("bookmarks") : nullptr;
    return bookmarks != nullptr ? bookmarks->GetListBox("bookmarks_list") : nullptr;
}

CListBox* CGameSetup::GetChatLog() const
{
    CFixedWindow* chat = m_window != nullptr ? m_window->GetWindow("chat") : nullptr;
    return chat != nullptr ? chat->GetListBox("chatlog") : nullptr;
}

CEditField* CGameSetup::GetChatEdit() const
{
    CFixedWindow* chat = m_window != nullptr ? m_window->GetWindow("chat") : nullptr;
    return chat != nullptr ? chat->GetEditBox("lobby_chat_edit") : nullptr;
}

CIcon* CGameSetup::PlayerShield() const
{
    CFixedWindow* summary = m_window != nullptr ? m_window->GetWindow("singleplayer") : nullptr;
    return summary != nullptr ? summary->GetIcon("player_shield") : nullptr;
}

CSession* CGameSetup::GetSession() const
{
    return m_frontEnd.GetSession();
}

// Without a session the machine counts as number 0. The id can change with the session, so it is
// asked for again instead of being kept.
int32_t CGameSetup::GetLocalMachineId() const
{
    const CSession* session = GetSession();
    return session != nullptr ? session->GetLocalPlayer() : 0;
}

// A fixed seed wins; otherwise the clock's seconds are cut to 31 bits, which keeps the number from
// being negative: 0x80000001 becomes 1. Without a fixed seed two calls can give different numbers,
// so a caller that needs one value twice must store it, as OnStartGame does.
int32_t CGameSetup::GetSeed() const
{
    return m_seed.value_or(static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() &
        0x7FFFFFFF));
}

void CGameSetup::PlaySound(const char* name) const
{
    CSoundManager& sounds = GetSoundManager();
    // A negative number means that the sound was not found. A sound that is still playing is not
    // started again, so quick clicks on a date button do not pile it up.
    if (const int32_t sound = sounds.FindSound(name, true); sound >= 0 && !sounds.IsPlaying(sound))
        sounds.Play(sound);
}

// --- A visit ----------------------------------------------------------------------------

void CGameSetup::Prepare()
{
    // Lets Update launch again; Launch sets the flag so that one visit starts at most one game.
    m_launched = false;
    // A visit starts without a bookmark (and so without its shields).
    ClearBookmark();
    if (CListBox* list = GetBookmarkRows()) {
        list->DestroyAllRows();
        for (const CBookmark& bookmark : GetBookmarkList().GetBookmarks()) {
            auto* row = new CBookmarkEntry(m_frontEnd.GetGui(), list->GetContainer(), bookmark, *this);
            // On a joined machine the rows can be read but not clicked.
            if (GetFrontEndGameMode() == FRONT_END_CLIENT)
                row->Disable();
            list->AddRow(row, false);
        }
        list->Layout();
    }
    if (m_window != nullptr)
        m_window->Hide();
    // Everything about a saved game from the last visit goes before the world is rebuilt below; a
    // leftover m_saveLoaded together with a loaded game would make Launch skip its fresh start.
    m_transferInProgress = false;
    m_saveTransfer->Reset();
    m_saveTransfer->SetFolder(GetSavesFolder());
    m_selectedSave.clear();
    m_saveLoaded = false;
    GetGameState()->ClearLoadedGame();
    if (CListBox* saves = GetSaveRows())
        saves->DestroyAllRows();
    if (CListBox* players = GetPlayerRows())
        players->DestroyAllRows();
    if (CListBox* log = GetChatLog())
        log->DestroyAllRows();
    // A new visit starts without players: each joins again (OnConnected
    // for this machine's, the session for the others').
    GetGameState()->ResetControllers();
    ResetToStartDate();
    // The view opens over the land of the first country the first bookmark
    // suggests, not over the middle of the map, which may be open sea.
    const CBookmarkList& bookmarks = GetBookmarkList();
    if (!bookmarks.IsEmpty())
        for (const CCountryTag& tag : bookmarks.GetBookmarks().front().GetCountries()) {
            // Tags that are no real country, or whose country has no capital, are passed over. If
            // the first tag fails and the second has a capital, the view goes to the second and
            // the loop ends; if none has one, the view stays where it was.
            const CCountry* country = IsRealCountry(tag) ? tag.GetCountry() : nullptr;
            if (const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr) {
                m_frontEnd.CentreOnProvince(*capital);
                break;
            }
        }
}

// Works on the game state directly and not by a command, so it changes this machine alone. The
// countries are refreshed after the world is built and before the map is asked for new colours, as
// the colours depend on the owners.
void CGameSetup::ResetToStartDate()
{
    m_bookmarkName.clear();
    m_date = m_startLimit;
    // The world as the history has it at the date: its provinces get their
    // owners, whom the map shows and the player picks from.
    PrepareHeadlessGame(m_date, GetSeed());
    CGameState* game = GetGameState();
    game->RefreshAllCountries();
    m_frontEnd.RequestUpdate(CIdler::REFRESH_COLOURS, 0);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(SETUP_MAP_MASK);
    options.SetMapMode(SETUP_MAP_MODE);
}

// Order matters here: the seat and the lobby session are settled before OnConnected, which uses
// both to join the player.
void CGameSetup::Enter()
{
    m_bookmarkName.clear();
    if (CFixedWindow* multiplayer = m_window != nullptr ? m_window->GetWindow("multiplayer") : nullptr)
        CGameSetup::SetElementText(multiplayer, "checksum", m_frontEnd.GetApplication().GetGameVersion().GetDisplayName());
    RefreshDateWidget();
    const int32_t mode = GetFrontEndGameMode();
    m_localSeat = {mode != FRONT_END_SINGLE_PLAYER ? m_frontEnd.GetLaunchInfo().name : LOCAL_PLAYER_NAME,
                   GetLocalMachineId(), CCountryTag()};
    // A single player's session is connected right here; in the other modes nothing is connected
    // at this point.
    if (mode == FRONT_END_SINGLE_PLAYER)
        if (CSession* session = GetSession())
            session->Connect(0);
    CSession* lobby = m_frontEnd.GetApplication().GetLobbySession();
    // Null unless this is a several-player game with a lobby session, a lobby game set in it and a
    // lobby link. The other methods test only m_lobbySession and then use the link unchecked, so
    // all these conditions have to be kept together.
    m_lobbySession = mode != FRONT_END_SINGLE_PLAYER && lobby != nullptr && lobby->GetLobbyGame() != nullptr &&
                             GetLobbyLink() != nullptr
                         ? lobby
                         : nullptr;
    if (m_lobbySession != nullptr)
        m_keepAliveClock->Start();
    if (mode == FRONT_END_CLIENT) {
        // A joined machine cannot change the date or open the saved games, so its buttons are
        // disabled before it joins.
        SetDateButtonsState(CBasicButton::STATE_DISABLED);
        OnConnected();
    } else {
        OnConnected();
        SetDateButtonsState(0);
    }
    m_frontEnd.SetCursor(0);
}

void CGameSetup::OnConnected()
{
    ListenToSession();
    CGameState* game = GetGameState();
    CSession* session = GetSession();
    const int32_t mode = GetFrontEndGameMode();
    // In a game of several machines each player joins through the session,
    // so that every machine knows him: the host's and a joined machine's
    // alike (the multiplayer panel shows the set-up to a joined machine only
    // once its session runs and the name is free).
    if (mode == FRONT_END_SINGLE_PLAYER || session == nullptr)
        game->AddPlayer(m_localSeat);
    else
        session->PostCommand(
            std::make_unique<CAddPlayerCommand>(m_localSeat.name, GetLocalMachineId(), true,
                                                m_frontEnd.GetLaunchInfo().admissionToken));
    // The lobby server counts the joining player in the game.
    if (m_lobbySession != nullptr && session != nullptr && !session->IsHost())
        GetLobbyLink()->JoinGame(*m_lobbySession, LobbyLogin(), true);
    // The id is read again and the country left empty. The country a player picks is kept in the
    // game state's seat, where GetChosenCountry looks, and not in this copy.
    m_localSeat = {m_localSeat.name, GetLocalMachineId(), CCountryTag()};
    // The host's machine joined nobody's game: its chat opens empty.
    if (mode != FRONT_END_MULTIPLAYER)
        AddChatNotice(LocalText("CONNECTED"));
    m_connected = true;
    m_refresh = true;

    CGameSettings& settings = GetSettings();
    // The setting is written only when the name differs. An empty host text below likewise leaves
    // the last host as it was.
    if (mode != FRONT_END_SINGLE_PLAYER && settings.GetLastPlayer() != m_localSeat.name)
        settings.SetLastPlayer(m_localSeat.name);
    if (mode == FRONT_END_CLIENT) {
        const std::string& host = m_frontEnd.GetLaunchInfo().gameInfo.GetHostText();
        if (!host.empty() && host != settings.GetLastHost())
            settings.SetLastHost(host);
    }
    // Only the host posts the difficulty, taken from its own settings, so that a joined machine
    // does not replace it with another.
    if (mode == FRONT_END_MULTIPLAYER && session != nullptr)
        session->PostCommand(std::make_unique<CSetDifficultyCommand>(settings.GetDifficulty()));
    try {
        settings.SaveToFile();
    } catch (...) {
        // The set-up goes on with the settings it holds.
    }
}

// Leaves the old session first, so that a second call does not register this object twice with the
// same session.
void CGameSetup::ListenToSession()
{
    StopListening();
    m_listened = GetSession();
    if (m_listened != nullptr)
        m_listened->AddListener(this);
}

// m_listened may point to a session that the front end has already replaced. It is therefore used
// only while it equals the current session and is otherwise just dropped. To be taken off
// properly, the listener must leave before SetSession is called, which is the order in
// ResetSession and Launch.
void CGameSetup::StopListening()
{
    if (m_listened != nullptr && m_listened == GetSession())
        m_listened->RemoveListener(this);
    m_listened = nullptr;
}

namespace
{
// The notice that the host refused this machine; its button leaves the
// set-up as the back button does.
class CRefusedDialog final : public CPopupDialog
{
public:
    CRefusedDialog(CPopupOwner& owner, std::function<void()> leave)
        : CPopupDialog(owner, "DefaultInfoDialog"), m_leave(std::move(leave))
    {
    }
    void Agree() override
    {
        CPopupDialog::Agree();
        // The handler is moved out before it runs, so that m_leave is already empty during the
        // call and a second Agree does not leave the set-up twice.
        if (m_leave)
            std::exchange(m_leave, nullptr)();
    }

private:
    std::function<void()> m_leave;
};
} // namespace

void CGameSetup::OnSessionEvent(int32_t kind)
{
    CSession* session = GetSession();
    switch (kind) {
    case SESSION_NOTIFY_RUNNING:
    case SESSION_NOTIFY_GAME_STATE_RECEIVED:
        break;
    case SESSION_NOTIFY_MACHINE_LEFT: {
        if (session == nullptr)
            break;
        // Every machine hears of the loss; the host alone takes the players
        // out, so that each removal runs once (a joined machine may remove
        // only itself).
        const std::vector<int32_t> lost = session->TakeDepartedMachines();
        // The list was taken above this test, so a joined machine takes it too and then does
        // nothing with it.
        if (!session->IsHost())
            break;
        for (int32_t machine : lost) {
            const CPlayerEntry& seat = GetGameState()->FindPlayerEntry(machine);
            // A machine without a seat, such as one that was lost before its player joined, needs
            // neither a removal nor a line in the chat.
            if (seat.playerId == -1 || seat.name.empty())
                continue;
            // The same command that joins a player takes him out when its last argument is false.
            // The chat line is posted as well, so it goes through the session, unlike the local
            // lines of AddChatNotice.
            session->PostCommand(std::make_unique<CAddPlayerCommand>(seat.name, seat.playerId, false));
            session->PostCommand(std::make_unique<CChatMessageCommand>(
                CHAT_ID, CSystemChatMessage(LocalText("LOST_PLR") + " " + seat.name)));
        }
        break;
    }
    case SESSION_NOTIFY_KICKED: {
        AddChatNotice(LocalText("YOUKICKED"));
        // Cleared so that a loss of the server reported after the refusal adds no second notice
        // and does not tell the lobby again.
        m_connected = false;
        auto popup = std::make_unique<CRefusedDialog>(m_frontEnd, [this] { OnBackButton(); });
        popup->SetTitle("");
        // The session's state is read now, while the session still exists; the dialog's button
        // later calls OnBackButton, which replaces it.
        const bool banned = session != nullptr && session->GetState() == SESSION_STATE_BANNED;
        popup->SetDescription(LocalText(banned ? "BANNED" : "YOUKICKED"));
        popup->BringToFront();
        m_frontEnd.AddPopup(std::move(popup));
        // The lobby server no longer counts this player in the game.
        if (m_lobbySession != nullptr)
            GetLobbyLink()->JoinGame(*m_lobbySession, LobbyLogin(), false);
        break;
    }
    case SESSION_NOTIFY_SERVER_LOST:
        // After a refusal or an earlier loss there is nothing left to report.
        if (!m_connected)
            break;
        AddChatNotice(LocalText("SERVER_LOST"));
        m_connected = false;
        if (m_lobbySession != nullptr)
            GetLobbyLink()->JoinGame(*m_lobbySession, LobbyLogin(), false);
        break;
    default:
        TARN_LOG(LOG_ERROR) << "Unhandled network notification " << kind << "\n";
        break;
    }
}

// Put together from the application's values at each call, so no copy of the login is kept in the
// set-up.
SLobbyLogin CGameSetup::LobbyLogin() const
{
    const CTarnApplication& application = m_frontEnd.GetApplication();
    return {application.GetLobbyUserName(), application.GetLobbyPassword()};
}

void CGameSetup::SetDateButtonsState(int32_t state)
{
    CFixedWindow* dates = m_window != nullptr ? m_window->GetWindow("datewidget") : nullptr;
    for (const char* name : DATE_BUTTONS)
        if (CButton* button = FindButton(dates, name))
            button->SetState(state);
    // The saved games' tab follows the date buttons: both decide which world the game starts in.
    if (CButton* tab = FindButton(m_window, "savedgame_tab"))
        tab->SetState(state);
}

void CGameSetup::Show()
{
    // The set-up's window lives in the front end's main window, which
    // stays; the map behind it is the front end's background.
    if (m_window != nullptr)
        m_window->Show();
    // The rows were laid out while the window was hidden: again, shown.
    if (CListBox* list = GetBookmarkRows())
        list->Layout();
    // A visit opens on the new game's tab. This call also posts the reset of a loaded game, if
    // there is one.
    OnNewGameTab();
    const bool multiplayer = GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER;
    ShowWindowByName("singleplayer", false);
    ShowWindowByName("no_player", !multiplayer);
    if (!multiplayer)
        ShowWindowByName("multiplayer", false);
    // The shields were made by the interface manager and not inside m_window, so showing or hiding
    // the window does not reach them. Hide does the same for the war and ally icons.
    for (const auto& [shield, tag] : m_shortcuts)
        shield->Show();
    ShowWindowByName("chat", multiplayer);
    if (CListBox* log = GetChatLog())
        if (CScrollbar* bar = log->GetScrollbar())
            bar->SetValue(1.0f);
    m_refresh = true;
}

void CGameSetup::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
    m_frontEnd.RestoreMenuView();
    for (const auto& [shield, tag] : m_shortcuts)
        shield->Hide();
    for (CIcon* icon : m_warIcons)
        icon->Hide();
    for (CIcon* icon : m_allyIcons)
        icon->Hide();
}

void CGameSetup::OnNewGameTab()
{
    // While a save is being transferred the tab does not change, since leaving it would drop the
    // loaded game below.
    if (m_transferInProgress)
        return;
    // The tabs' frames: 1 raised, 2 pressed.
    if (CButton* saved = FindButton(m_window, "savedgame_tab"))
        saved->SetSecondFrame(1);
    if (CButton* fresh = FindButton(m_window, "newgame_tab"))
        fresh->SetSecondFrame(2);
    ShowWindowByName("bookmarks", true);
    ShowWindowByName("datewidget", true);
    ShowWindowByName("save_games", false);
    // The reset is posted and not done here, so it runs in the order of the session's other
    // commands.
    if (GetGameState()->IsLoadedGame())
        if (CSession* session = GetSession())
            session->PostCommand(std::make_unique<CResetGameCommand>(false));
}

void CGameSetup::OnRevertSave(bool)
{
    // The reset below runs to its end within this call, so the cursor is changed just around it.
    m_frontEnd.SetCursor(1);
    m_frontEnd.GetApplication().ResetToStartDate();
    m_frontEnd.SetCursor(0);
    GetGameState()->RefreshAllCountries();
    m_frontEnd.RequestUpdate(CIdler::REFRESH_COLOURS, 0);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(SETUP_MAP_MASK);
    options.SetMapMode(SETUP_MAP_MODE);
    // The world is no longer the saved one: selection, loaded mark and transfers are cleared
    // together, or CanLaunch and Launch would judge by a save that is gone.
    m_selectedSave.clear();
    m_saveLoaded = false;
    m_transferInProgress = false;
    m_saveTransfer->Reset();
    AddChatNotice(LocalText("REVERT_SAVE_CAL"));
    m_refresh = true;
}

void CGameSetup::Update()
{
    // Sent at the first update more than ten seconds after the last one: after 12.0 the next goes
    // out once the clock has passed 22.0.
    if (m_lobbySession != nullptr && m_keepAliveClock->GetTime() - m_lastKeepAlive > LOBBY_KEEP_ALIVE_SECONDS) {
        GetLobbyLink()->KeepAlive(*m_lobbySession, LobbyLogin());
        m_lastKeepAlive = m_keepAliveClock->GetTime();
    }
    CGameState* game = GetGameState();
    // This is where a date set by a command reaches the widget. The date buttons and bookmarks
    // leave m_date alone, so until the command has run they still step from the old date.
    if (!(game->GetDate() == m_date)) {
        m_date = game->GetDate();
        RefreshDateWidget();
    }
    // With m_refresh already set the game state is not asked, so a change of players at the same
    // moment is left for the next update.
    if (m_refresh || game->TakePlayersChanged()) {
        m_refresh = false;
        const bool multiplayer = GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER;
        if (multiplayer) {
            ShowWindowByName("singleplayer", false);
            ShowWindowByName("no_player", false);
        } else {
            ShowWindowByName("multiplayer", false);
            ShowWindowByName("chat", false);
            // The single player's windows start from the state without a country; ShowSummary is
            // then given the country of each seat.
            ShowWindowByName("no_player", true);
            ShowWindowByName("singleplayer", false);
            for (const CPlayerEntry& seat : game->GetPlayers())
                ShowSummary(seat.country);
        }
    }
    UpdateSaveTransfer();
    const CSession* session = GetSession();
    if (CButton* play = FindButton(m_window, "play_button")) {
        // Only the host may start; without a session the seats alone decide. The button is touched
        // just when its state has to change, not at every update.
        const bool enabled = CanLaunch() && (session == nullptr || session->IsHost());
        if (enabled && play->IsDisabled())
            play->Enable();
        else if (!enabled && !play->IsDisabled())
            play->Disable();
    }
    // Checked at the end, after the save transfer had its turn. The seats are tested again because
    // they may have changed since the button was clicked, and m_launched stops a request that is
    // still set from launching twice.
    if (m_frontEnd.IsStartRequested() && CanLaunch() && !m_launched)
        Launch();
}

// --- The date widget --------------------------------------------------------------------

CDate CGameSetup::StepDate(const CDate& date, const std::string& button)
{
    // The digit in a year button's name picks the size: 1 is a hundred years, 2 ten and 3 a single
    // one. "year_up2" adds 10 * 8760 = 87600 hours, "day_down" takes away 24.
    int64_t step = 0;
    if (button == "year_up1" || button == "year_down1")
        step = 100 * HOURS_PER_YEAR;
    else if (button == "year_up2" || button == "year_down2")
        step = 10 * HOURS_PER_YEAR;
    else if (button == "year_up3" || button == "year_down3")
        step = HOURS_PER_YEAR;
    else if (button == "day_up" || button == "day_down")
        step = HOURS_PER_DAY;
    // Months differ in length, so they are moved by number and not by a count of hours.
    if (button == "month_up" || button == "month_down") {
        CDate moved = date;
        moved.SetMonth(date.GetMonth() + (button == "month_up" ? 1 : -1));
        return moved;
    }
    // An unknown or empty name gives the date back unchanged, which OnDateButton takes as nothing
    // to do.
    if (step == 0)
        return date;
    if (button.find("down") != std::string::npos)
        step = -step;
    // Added in 64 bits and limited before it is narrowed: a step of a hundred years is 876000
    // hours and could carry a date near the end of the 32-bit range past it.
    const int64_t hours = std::clamp<int64_t>(static_cast<int64_t>(date.GetHours()) + step,
                                              std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    return CDate::FromHours(static_cast<int32_t>(hours));
}

void CGameSetup::OnDateButton(const CWidget& button)
{
    CFixedWindow* dates = m_window != nullptr ? m_window->GetWindow("datewidget") : nullptr;
    std::string name;
    // Only the clicked button's address is known, so its name is found by comparing it with the
    // buttons of the widget. No match leaves the name empty.
    for (const char* candidate : DATE_BUTTONS)
        if (FindButton(dates, candidate) == &button) {
            name = candidate;
            break;
        }
    CDate date = StepDate(m_date, name);
    if (date == m_date)
        return;
    // The sound follows the step before the limits cut it: a step past the last date is still
    // heard, and m_endLimit is what gets posted.
    PlaySound(date > m_date ? "time_forward" : "time_back");
    if (date < m_startLimit)
        date = m_startLimit;
    else if (date > m_endLimit)
        date = m_endLimit;
    if (CSession* session = GetSession()) {
        // The bookmark is cleared before the new date is set, since a date stepped by hand no
        // longer is the bookmark's.
        session->PostCommand(std::make_unique<CClearBookmarkCommand>());
        session->PostCommand(std::make_unique<CSetHistoricalDateCommand>(date));
    }
}

void CGameSetup::RefreshDateWidget()
{
    CFixedWindow* dates = m_window != nullptr ? m_window->GetWindow("datewidget") : nullptr;
    const int year = m_date.GetYear();
    CGameSetup::SetElementText(dates, "year", std::to_string(year));
    // GetDay counts from 0, so the first of a month is shown as 0 + 1.
    CGameSetup::SetElementText(dates, "daymonth",
            std::to_string(m_date.GetDay() + 1) + " " + m_date.GetMonthName(false, GetSettings().GetTextFormat()));
    CInternationalizedText label = GetText(TARN_SOURCE_LOCATION, "WORLD_YEAR");
    label.AddVariable("YEAR", year);
    CGameSetup::SetElementText(m_window, "year_label", label.GetString(GetSettings().GetTextFormat()));
    // The date decides which countries exist, so Update has to go through the player windows
    // again.
    m_refresh = true;
}

// --- Bookmarks --------------------------------------------------------------------------

int32_t CGameSetup::ShortcutStartX(int32_t positionX, int32_t screenWidth, int32_t stepX, size_t count)
{
    // Centres a row of count steps on the middle of the screen, moved by positionX. With position
    // 0, width 1024, a step of 50 and 3 shields, x is 512 - 75 = 437. The product is formed in 64
    // bits and halved before it is narrowed.
    return positionX + screenWidth / 2 - static_cast<int32_t>(static_cast<int64_t>(stepX) * static_cast<int64_t>(count) / 2);
}

void CGameSetup::SelectBookmark(const CBookmark& bookmark)
{
    m_bookmarkName = bookmark.GetName();
    CDate date = bookmark.GetDate();
    // A bookmark outside the playable span is moved to the nearer limit, as with the date buttons.
    if (date < m_startLimit)
        date = m_startLimit;
    else if (date > m_endLimit)
        date = m_endLimit;
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CSetHistoricalDateCommand>(date));
    if (GetFrontEndGameMode() == FRONT_END_SINGLE_PLAYER)
        CGameSetup::SetElementText(m_window, "scenario_description", bookmark.GetDescription());
    // The shields of the bookmark chosen before go first; otherwise both rows would stand on the
    // screen.
    ReleaseShortcuts();
    const auto [width, height] = m_frontEnd.GetGui().GetResolution();
    const CPoint position = FindPosition("shield_position");
    const CPoint step = FindPosition("shield_offset");
    const std::vector<CCountryTag>& tags = bookmark.GetCountries();
    int32_t x = ShortcutStartX(position.x, width, step.x, tags.size());
    // The entry's y counts from the bottom edge: -100 on a screen 768 high gives 668.
    int32_t y = position.y + height;
    for (const CCountryTag& tag : tags) {
        CIcon* shield = MakeShield("shield", tag, x, y);
        if (shield != nullptr) {
            auto callback = std::make_unique<CMemberCallback>();
            callback->onClick = [this, shield] { OnShortcutShield(*shield); };
            shield->AddListener(callback.get());
            // The callback and its shield are added together, so that both lists have the same
            // length and order; ReleaseShortcuts pairs them by index.
            m_shortcutCallbacks.push_back(std::move(callback));
            m_shortcuts.emplace_back(shield, tag);
        }
        // Moves on even when no shield could be made, which leaves a gap and keeps the others in
        // the places worked out for the full count.
        x += step.x;
        y += step.y;
    }
}

// Clears this machine's view of the bookmark alone: name, description and shields. The date stays
// as it is.
void CGameSetup::ClearBookmark()
{
    m_bookmarkName.clear();
    CGameSetup::SetElementText(m_window, "scenario_description", "");
    ReleaseShortcuts();
}

void CGameSetup::ReleaseShortcuts()
{
    std::vector<CIcon*> icons;
    // Contains is asked before a pointer is used, because the interface manager owns the shields
    // and may have destroyed one already. Those still there lose their listener first; the
    // callbacks are destroyed at the end, when no shield points to them.
    for (size_t i = 0; i < m_shortcuts.size(); ++i)
        if (CIcon* shield = m_shortcuts[i].first; m_frontEnd.GetGui().Contains(shield)) {
            shield->RemoveListener(m_shortcutCallbacks[i].get());
            icons.push_back(shield);
        }
    ReleaseIcons(icons);
    m_shortcuts.clear();
    m_shortcutCallbacks.clear();
}

// Closes the icons the interface manager still holds and skips the others without touching them.
// The list is left empty, so a second call does nothing.
void CGameSetup::ReleaseIcons(std::vector<CIcon*>& icons)
{
    CGuiManager& gui = m_frontEnd.GetGui();
    for (CIcon* icon : icons)
        if (gui.Contains(icon)) {
            icon->Hide();
            icon->Close();
        }
    icons.clear();
}

CPoint CGameSetup::FindPosition(const std::string& name) const
{
    if (const auto* type = dynamic_cast<const CPositionType*>(m_frontEnd.GetGui().FindType(name)))
        return type->GetPosition();
    // A missing entry is logged once per name, although it is looked up again for each bookmark
    // chosen. The caller gets (0, 0) and goes on.
    if (std::find(m_missingPositions.begin(), m_missingPositions.end(), name) == m_missingPositions.end()) {
        m_missingPositions.push_back(name);
        TARN_LOG(LOG_ERROR) << "Game set-up: no position entry \"" << name << "\"; (0, 0) taken.\n";
    }
    return {};
}

CIcon* CGameSetup::MakeShield(const char* type, const CCountryTag& tag, int32_t x, int32_t y)
{
    CIcon* shield = m_frontEnd.GetGui().CreateIcon(type);
    if (shield == nullptr)
        return nullptr;
    shield->Show();
    shield->SetIndex(tag.GetIndex());
    // The position is packed as two 16-bit numbers, so x and y have to lie between -32768 and
    // 32767.
    shield->SetPosition(PackPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)));
    return shield;
}

// --- Country ----------------------------------------------------------------------------

CCountryTag CGameSetup::GetChosenCountry() const
{
    // Read from the game state, which the commands change, so it is the country the game has
    // accepted and not one that was just clicked.
    return GetGameState()->FindPlayerEntry(GetLocalMachineId()).country;
}

// The command carries the country wanted, the one held now and this machine's id. The seat does
// not change until the command runs.
void CGameSetup::PostSetController(const CCountryTag& country)
{
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CSetControllerCommand>(country, GetChosenCountry(), GetLocalMachineId()));
}

void CGameSetup::SelectCountryOfProvince(const CProvince& province)
{
    const CCountryTag owner = province.GetOwner();
    // A click on land or sea without a real owner keeps the present choice and makes no sound.
    if (!IsRealCountry(owner))
        return;
    PostSetController(owner);
    PlaySound("country_select");
}

void CGameSetup::OnShortcutShield(const CWidget& shield)
{
    // Matched by address, as all shortcut shields share the type "shield".
    const auto found = std::find_if(m_shortcuts.begin(), m_shortcuts.end(),
                                    [&shield](const auto& entry) { return entry.first == &shield; });
    if (found == m_shortcuts.end())
        return;
    if (!IsRealCountry(found->second)) {
        TARN_LOG(LOG_ERROR) << "Atempted to select an invalid tag using a shortcut.\n";
        return;
    }
    PostSetController(found->second);
    // Unlike a click on the map, a shield says nothing about where the country lies, so the view
    // moves to its capital.
    CentreOnCapital(found->second);
}

void CGameSetup::CentreOnCapital(const CCountryTag& tag)
{
    const CCountry* country = IsRealCountry(tag) ? tag.GetCountry() : nullptr;
    if (const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr)
        m_frontEnd.CentreOnProvince(*capital);
}

// In a game for one player the first seat is his; with several players the first seat need not be
// this machine's, so the click does nothing there.
void CGameSetup::OnRulerClicked()
{
    if (GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER)
        return;
    const std::vector<CPlayerEntry>& seats = GetGameState()->GetPlayers();
    if (!seats.empty())
        CentreOnCapital(seats.front().country);
}

// --- The chat ---------------------------------------------------------------------------

void CGameSetup::OnChatEnter()
{
    CEditField* edit = GetChatEdit();
    if (edit == nullptr)
        return;
    const std::string typed = edit->GetText();
    // Trim only decides whether there is anything to send: the text goes out with its spaces as
    // typed.
    if (Trim(typed).empty())
        return;
    // The line is not added to the log here; it goes through the session like those of other
    // players.
    if (CSession* session = GetSession())
        session->PostCommand(
            std::make_unique<CChatMessageCommand>(CHAT_ID, CStandardChatMessage(typed, m_localSeat.name)));
    edit->SetText("");
    edit->RefreshText();
}

// Writes to this machine's log alone; nothing is sent to the other players.
void CGameSetup::AddChatNotice(const std::string& text)
{
    AddChatLine(CSystemChatMessage(text));
}

void CGameSetup::AddChatLine(const CChatMessage& message)
{
    CListBox* log = GetChatLog();
    if (log == nullptr)
        return;
    CGuiManager& gui = m_frontEnd.GetGui();
    // A row's text gives the font and the width the line is broken to.
    const std::vector<std::string> lines =
        WrapChatRowText(gui, m_frontEnd.GetGraphics(), *log, "lobby_chat_text", message.GetLine());
    for (size_t i = 0; i < lines.size(); ++i) {
        CScrollbar* bar = log->GetScrollbar();
        // Read before the row is added, so that it is the reader's place and not one moved by the
        // new row. -1 stands for a log without a scroll bar.
        const float place = bar != nullptr ? bar->GetValue() : -1.0f;
        auto* row = new CListEntry(gui, log->GetContainer(), "lobby_chat_text");
        SetElementText(row->GetWindow(), "messagelogtext", i == 0 ? lines[i] : "\xA7W" + lines[i]);
        log->AddRow(row);
        // Scrolled up, the reader keeps his place; at the end the log
        // follows.
        const int32_t rows = log->GetRowCount();
        const int32_t shown = log->GetVisibleRows();
        // The reader was at the end if the rows in view reached the last row before this one was
        // added, hence rows - 1. With 21 rows now and 10 in view, place 10 gives 20 < 20, false,
        // and the log follows; place 5 gives 15 < 20 and is kept.
        if (bar != nullptr && place > -1.0f && rows > shown && shown + static_cast<int32_t>(place) < rows - 1)
            bar->SetValue(place);
        else
            log->ScrollToEnd();
    }
    log->Layout();
}

std::vector<std::string> CGameSetup::GetChatRows() const
{
    return GetChatLogRows(GetChatLog());
}

// --- Start and leave --------------------------------------------------------------------

bool CGameSetup::CanLaunch() const
{
    if (IsTransferring())
        return false;
    const std::vector<CPlayerEntry>& seats = GetGameState()->GetPlayers();
    // Needed on its own, since all_of over no seats would answer true.
    if (seats.empty())
        return false;
    // One seat without a real, existing country holds up the whole game. A country can stop
    // existing when the date changes, so the answer is worked out anew at each call.
    return std::all_of(seats.begin(), seats.end(), [](const CPlayerEntry& seat) {
        const CCountry* country = IsRealCountry(seat.country) ? seat.country.GetCountry() : nullptr;
        return country != nullptr && country->Exists();
    });
}

void CGameSetup::OnPlayButton()
{
    // The button is enabled only then; a click that came in the frame it
    // was disabled starts nothing either.
    CSession* session = GetSession();
    if (session == nullptr || !session->IsHost() || !CanLaunch())
        return;
    // Through the lobby the server launches the game first.
    if (m_lobbySession != nullptr) {
        // The start waits for the link to call back; until then nothing has been posted to the
        // session. The callback captures this object, so it must not outlive the set-up.
        GetLobbyLink()->Launch(*m_lobbySession, LobbyLogin(), [this] { OnStartGame(); });
        return;
    }
    OnStartGame();
}

void CGameSetup::OnStartGame()
{
    CSession* session = GetSession();
    if (session == nullptr)
        return;
    // Read once and used for both the local generator and the command, since a seed taken from the
    // clock could differ between two calls.
    const int32_t seed = GetSeed();
    CSystem* system = GetSystem();
    system->SetRandomSeed(seed);
    system->SetRandomCount(0);
    StopListening();
    // The seed is posted ahead of the start, so that it is in place when the start command runs.
    session->PostCommand(std::make_unique<CSetRandomCommand>(seed, 0));
    session->PostCommand(std::make_unique<CStartGameCommand>());
}

void CGameSetup::Launch()
{
    // Set before anything else, so that Update does not come here again while the start request
    // stands.
    m_launched = true;
    StopListening();
    // Every machine has the save: the transfers and their socket go.
    m_saveTransfer->Reset();
    const bool multiplayer = GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER;
    CGameState* game = GetGameState();
    // The new game starts afresh at the set-up's date, as a game without a
    // screen does; the chosen countries keep their players. Every machine
    // starts from the seed "setrandom" gave them all. A loaded saved game
    // goes on as it was saved.
    if (!m_saveLoaded || !game->IsLoadedGame())
        PrepareHeadlessGame(game->GetDate(), GetSystem()->GetRandomSeed());
    if (CSession* session = GetSession()) {
        if (multiplayer) {
            // The set-up's session goes on into the game.
            session->SetStarted(true);
        } else {
            // A single player's set-up session is closed and a new local one takes its place.
            // StopListening above has to come before this, while the old session is still the
            // front end's.
            session->Disconnect(DISCONNECT_WAIT_MS);
            m_frontEnd.SetSession(std::make_unique<CSession>(LAUNCH_SESSION, "NoAdress", SESSION_MODE_LOCAL, 666,
                                                             32, 0, 0, CGameVersion()));
        }
    }
    m_frontEnd.SetMultiplayer(multiplayer);
    // Requested last, when the world, the session and the multiplayer flag are ready for the game.
    m_frontEnd.RequestLaunch();
}

void CGameSetup::ResetSession()
{
    const CSession* session = GetSession();
    // Still the session the front end began with: nothing to disconnect or replace.
    if (session != nullptr && session->GetName() == INITIAL_SESSION)
        return;
    StopListening();
    if (CSession* current = GetSession())
        current->Disconnect(DISCONNECT_WAIT_MS);
    m_frontEnd.SetSession(
        std::make_unique<CSession>(INITIAL_SESSION, "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion()));
}

void CGameSetup::OnBackButton()
{
    StopListening();
    const bool multiplayer = GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER;
    // Kept in a local, because the member is cleared below and the choice of the next panel at the
    // end still depends on it.
    CSession* lobby = m_lobbySession;
    if (lobby != nullptr) {
        m_keepAliveClock->Stop();
        CLobbyLink* link = GetLobbyLink();
        link->Forget();
        const CSession* session = GetSession();
        // The host takes the whole game off the lobby; a joined machine only reports that its
        // player left.
        if (session != nullptr && session->IsHost())
            link->RemoveGame(*lobby, LobbyLogin());
        else
            link->JoinGame(*lobby, LobbyLogin(), false);
        lobby->SetLobbyGame(nullptr);
        m_lobbySession = nullptr;
    }
    if (CSession* session = GetSession()) {
        session->PostCommand(
            std::make_unique<CAddPlayerCommand>(m_localSeat.name, GetLocalMachineId(), false));
        // Run at once: the session may be replaced a few lines below, and a command still waiting
        // in it would be lost.
        session->ExecuteCommands();
    }
    m_localSeat = {m_localSeat.name, m_localSeat.playerId, CCountryTag()};
    // Only a game of several players gives its session up here; a single player's is kept for the
    // next visit.
    if (multiplayer)
        ResetSession();
    GetGameState()->ResetControllers();
    m_frontEnd.GetApplication().ResetToStartDate();
    m_connected = false;
    m_frontEnd.ShowPanel(lobby != nullptr ? CFrontEnd::PANEL_LOBBY_CLIENT : CFrontEnd::PANEL_MAIN_MENU);
}

// --- Tooltips ---------------------------------------------------------------------------

namespace
{
// The same walk of the seats as CanLaunch, with the text of what stops it.
CTooltipText PlayTooltip()
{
    CTooltipText tooltip;
    const std::vector<CPlayerEntry>& seats = GetGameState()->GetPlayers();
    // A header set here is only a first choice: if a seat below has no valid country, the text for
    // that replaces it.
    if (seats.size() < 2 && GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER)
        tooltip.SetHeader(CGameSetup::LocalText("MP_FEW_PLAYERS"));
    for (const CPlayerEntry& seat : seats) {
        // The first seat that fails gives the text, and the loop ends there. With seats A valid, B
        // without a country and C with one that does not exist, the text is the one for B.
        if (!CGameSetup::IsRealCountry(seat.country)) {
            tooltip.SetHeader(CGameSetup::LocalText("NOT_SELECT"));
            break;
        }
        const CCountry* country = seat.country.GetCountry();
        if (country == nullptr || !country->Exists()) {
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "NOT_EXIST");
            // Without a country object there is no name to show, so the tag's letters stand in for
            // it.
            text.AddVariable("TAG", country != nullptr ? country->GetName() : seat.country.GetLetters());
            tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
            break;
        }
    }
    return tooltip;
}
} // namespace

CTooltipText CGameSetup::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const std::string& name = element.GetTypeName();
    if (name == "war_shield") {
        // Both sides' icons have the same type name, so the war list is searched first and the
        // ally list when that gives no real country.
        CCountryTag tag = TagOfIcon(m_warIcons, m_warTags, element);
        if (!IsRealCountry(tag))
            tag = TagOfIcon(m_allyIcons, m_allyTags, element);
        if (IsRealCountry(tag))
            tooltip.SetHeader(tag.GetName());
    } else if (name == "play_button") {
        tooltip = PlayTooltip();
    } else if (name == "shield") {
        for (const auto& [shield, tag] : m_shortcuts)
            if (shield == &element && IsRealCountry(tag)) {
                CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SHORTCUT_SHIELD");
                text.AddVariable("TAG", tag.GetName());
                tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
            }
    } else if (name == "button_kick") {
        tooltip.SetHeader(LocalText("TIP_KICK"));
    } else if (name == "button_ban") {
        tooltip.SetHeader(LocalText("TIP_BAN"));
    } else if (name == "selected_ruler" || name == "character_portrait") {
        const std::vector<CPlayerEntry>& seats = GetGameState()->GetPlayers();
        // Any missing link, be it the seat, the country or the ruler, leaves the tooltip empty.
        const CCountry* country =
            !seats.empty() && IsRealCountry(seats.front().country) ? seats.front().country.GetCountry() : nullptr;
        if (const CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr)
            tooltip = ruler->GetInfoText();
    }
    return tooltip;
}

namespace
{
// Searches depth first and goes down only into children that are windows themselves. The window is
// not compared with the element, so the caller tests that case.
bool WindowHolds(const CFixedWindow& window, const CWidget& element)
{
    for (const CWidget* child : window.GetOrderedChildren()) {
        if (child == &element)
            return true;
        if (const auto* nested = dynamic_cast<const CFixedWindow*>(child); nested != nullptr && WindowHolds(*nested, element))
            return true;
    }
    return false;
}
} // namespace

bool CGameSetup::OwnsElement(const CWidget& element) const
{
    const auto isElement = [&element](const CIcon* icon) { return icon == &element; };
    // The shields and the war and ally icons are not children of m_window, so they are looked for
    // in their own lists before the window's tree is walked.
    if (std::any_of(m_warIcons.begin(), m_warIcons.end(), isElement) ||
        std::any_of(m_allyIcons.begin(), m_allyIcons.end(), isElement) ||
        std::any_of(m_shortcuts.begin(), m_shortcuts.end(),
                    [&element](const auto& entry) { return entry.first == &element; }))
        return true;
    return m_window != nullptr && (&element == m_window || WindowHolds(*m_window, element));
}
