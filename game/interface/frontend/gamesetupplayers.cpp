// The set-up's saved games and its players: the rows of "save_games_list"
// and of "multiplayer_list", the loading of a chosen save, and the host's
// kick and ban (gamesetup.h).

#include "engine/gui/checkbox.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/maprenderingoptions.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/frontend/savetransfer.h"
#include "game/interface/ingame/savegame.h"
#include "game/map/province.h"
#include "game/state/bookmarkcommands.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"

#include <algorithm>
#include <cmath>

namespace
{
// The map the set-up shows after a load, as after a new date.
constexpr int32_t SETUP_MAP_MASK = 0xFF9A;
constexpr int32_t SETUP_MAP_MODE = 2;

// Fetches the text of the key and puts the player's name in for its variable NAME, already in the
// settings' language, so the result is a finished line that can no longer be translated.
std::string PlayerText(const char* key, const std::string& name)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("NAME", name);
    return text.GetString(GetSettings().GetTextFormat());
}

// The saved game's first two statements: the date (whatever its key) and,
// when the second is "player", its country. A file that cannot be read
// leaves both as they were.
void ReadSaveHeader(const std::string& path, CDate& date, CCountryTag& tag, bool& hasPlayer)
{
    // A script exception ends here with a log line, so one unreadable file costs only its own
    // details and the rest of the list is still built. A date taken before the failure is kept.
    try {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
        if (!reader.NextStatement())
            return;
        // Parsed into a date of its own, so that a first statement which is no date cannot disturb
        // the caller's.
        CDate read;
        if (read.Parse(reader.GetValue().GetText()))
            date = read;
        // Only the second statement is looked at: a "player" statement further down counts as
        // none. The flag is set before the tag is looked up, so it says that the statement is
        // there, not that the country was found.
        if (reader.NextStatement() && reader.GetKey().Is(KEYWORD_PLAYER)) {
            hasPlayer = true;
            tag = GetCountryDatabase().FindTag(reader.GetValue().GetTextView());
        }
    } catch (const CException& exception) {
        TARN_LOG(LOG_ERROR) << "Saved game " << path << " not read: " << exception.GetDescription() << std::endl;
    }
}
} // namespace

// --- The rows of the saved games ----------------------------------------------------

// Every click of the row's box chooses the row.
class CSaveGameEntry::CCheckFollower final : public CMultiCallbackBase
{
public:
    explicit CCheckFollower(CSaveGameEntry& row) : m_row(row) {}
    // Checking and unchecking lead to the same call, because a click on the row already chosen
    // unchecks its box and still has to load that save again.
    void OnChecked() override { m_row.m_setup.OnSaveGameSelected(m_row); }
    void OnUnchecked() override { m_row.m_setup.OnSaveGameSelected(m_row); }

private:
    CSaveGameEntry& m_row;
};

// Builds the row from the file's header alone. The file name is moved into the member first, so
// the body must use m_fileName and not the emptied parameter. The follower and the click refer
// back to this row, which is why the destructor takes them off the widgets again.
CSaveGameEntry::CSaveGameEntry(CGuiManager& gui, CGraphicalObject* parent, std::string fileName,
                               const std::string& folder, CGameSetup& setup)
    : CListEntry(gui, parent, "savegameentry"),
      m_fileName(std::move(fileName)),
      m_setup(setup),
      m_follower(std::make_unique<CCheckFollower>(*this))
{
    CFixedWindow* window = GetWindow();
    CGameSetup::SetElementText(window, "title", GetSaveListLabel(m_fileName));
    // Read only: listing leaves the file as it is, its permissions too.
    ReadSaveHeader(folder + m_fileName, m_date, m_tag, m_hasPlayer);
    CGameSetup::SetElementText(window, "date", m_date.ToLongText(false, GetSettings().GetTextFormat()));
    if (CIcon* shield = window != nullptr ? window->GetIcon("shield") : nullptr) {
        // Index 0 is the shield of no country. Without a saved player the click is not attached
        // either, so such a shield does nothing.
        shield->SetIndex(m_hasPlayer ? m_tag.GetIndex() : 0);
        if (m_hasPlayer) {
            m_shieldClick.onClick = [this] { Select(); };
            shield->AddListener(&m_shieldClick);
        }
    }
    if (CCheckbox* box = GetCheckbox())
        box->AddListener(m_follower.get());
}

CSaveGameEntry::~CSaveGameEntry()
{
    // Both listeners are members of this row and go with it, so they are removed while the widgets
    // can still be reached. The shield's click is removed even when it was never added, so
    // RemoveListener must cope with a listener it does not hold.
    if (CCheckbox* box = GetCheckbox())
        box->RemoveListener(m_follower.get());
    if (CIcon* shield = GetWindow() != nullptr ? GetWindow()->GetIcon("shield") : nullptr)
        shield->RemoveListener(&m_shieldClick);
}

CCheckbox* CSaveGameEntry::GetCheckbox() const
{
    return GetWindow() != nullptr ? GetWindow()->GetCheckbox("save_game") : nullptr;
}

// Runs twice for one choice. On a row not yet chosen the first part is skipped and the box is
// checked with notice, which leads through OnSaveGameSelected to the load. Once the save is
// loaded, OnSaveLoaded calls Select again: now the row is chosen and its box checked, so the
// country is selected and nothing is loaded a second time.
void CSaveGameEntry::Select()
{
    if (m_chosen && CGameSetup::IsRealCountry(m_tag))
        if (const CCountry* country = m_tag.GetCountry())
            if (const CProvince* capital = country->GetCapitalProvince()) {
                // The country is taken by way of its capital, like a click on that province of the
                // map; a tag without a country, or a country without a capital, selects nothing.
                m_setup.SelectCountryOfProvince(*capital);
                m_setup.CentreOnCapital(m_tag);
            }
    CCheckbox* box = GetCheckbox();
    // The test for a checked box is what ends the chain: without it the call from OnSaveLoaded
    // would notify again and load without end.
    if (box != nullptr && !box->IsChecked())
        box->CheckAndNotify();
}

// --- The saved-game tab -------------------------------------------------------------

std::string CGameSetup::GetSavesFolder() const
{
    // The leading colons are needed: the member has the same name and hides the free function that
    // builds the path from the mod's name.
    return ::GetSavesFolder(GetSettings().GetModName());
}

// Null when the window or the list is absent; the callers test for it and then go without rows.
CListBox* CGameSetup::GetSaveRows() const
{
    CFixedWindow* saves = m_window != nullptr ? m_window->GetWindow("save_games") : nullptr;
    return saves != nullptr ? saves->GetListBox("save_games_list") : nullptr;
}

void CGameSetup::OnSavedGameTab()
{
    // A joined machine cannot choose a save, so its tab does nothing.
    if (GetFrontEndGameMode() == FRONT_END_CLIENT)
        return;
    if (CButton* saved = m_window != nullptr ? m_window->GetButton("savedgame_tab") : nullptr)
        saved->SetSecondFrame(2);
    if (CButton* fresh = m_window != nullptr ? m_window->GetButton("newgame_tab") : nullptr)
        fresh->SetSecondFrame(1);
    ShowWindowByName("bookmarks", false);
    ShowWindowByName("datewidget", false);
    CListBox* list = GetSaveRows();
    if (list != nullptr) {
        // The rows are built anew at every visit, so files added or deleted since then are
        // followed. The chosen marks go with the old rows, while m_selectedSave stays.
        list->DestroyAllRows();
        const std::string folder = GetSavesFolder();
        // Newest first by the whole modification time, equal times by name.
        std::vector<CListEntry*> rows;
        // The rows are handed to the list as plain pointers, and DestroyAllRows disposes of them
        // at the next rebuild.
        for (const std::string& file : FileSystem::GetFiles(folder, "tarn", true))
            rows.push_back(new CSaveGameEntry(m_frontEnd.GetGui(), list->GetContainer(), file, folder, *this));
        list->AddRows(rows);
    }
    ShowWindowByName("save_games", true);
    if (list != nullptr)
        list->Layout();
}

// Leaves exactly one row chosen and then loads it. The marks must be set before the load, since
// OnSaveLoaded finds the row by m_selectedSave and its Select acts only on a chosen row.
void CGameSetup::OnSaveGameSelected(CSaveGameEntry& chosen)
{
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CClearBookmarkCommand>());
    // Emptied first, so that a row no longer in the list leaves no name behind and
    // LoadSelectedSave returns at once.
    m_selectedSave.clear();
    if (CListBox* list = GetSaveRows())
        for (CListEntry* entry : list->GetRows()) {
            auto* row = dynamic_cast<CSaveGameEntry*>(entry);
            if (row == nullptr)
                continue;
            CCheckbox* box = row->GetCheckbox();
            if (row == &chosen) {
                m_selectedSave = row->GetFileName();
                row->SetChosen(true);
                // A second click on the chosen row loads it again; it stays
                // checked.
                if (box != nullptr && !box->IsChecked())
                    box->Check();
            } else {
                row->SetChosen(false);
                // Check and Uncheck have to stay silent here, unlike CheckAndNotify: a notice
                // would reach the row's follower and start this method again from inside its own
                // loop.
                if (box != nullptr)
                    box->Uncheck();
            }
        }
    LoadSelectedSave();
}

// Either loads the chosen save now or only starts sending it. With a host and two joined players
// the notice appears once, SendTo runs twice and the method returns; UpdateSaveTransfer loads the
// file later. A host alone finds no other seat and falls through to the direct load, as does a
// game of one machine.
void CGameSetup::LoadSelectedSave()
{
    if (m_selectedSave.empty())
        return;
    CSession* session = GetSession();
    if (GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER && session != nullptr) {
        // Only the host chooses; the save goes to every joined machine
        // first, and the host loads it once all have it.
        if (!session->IsHost())
            return;
        // Cleared before sending, because UpdateSaveTransfer skips the host's own load while this
        // flag is set; left over from an earlier save it would keep the old world.
        m_saveLoaded = false;
        m_frontEnd.SetCursor(1);
        // The result is kept until the cursor is back, so a failed preparation does not leave the
        // busy cursor standing. Nothing is sent or loaded then.
        const bool prepared = m_saveTransfer->Prepare(m_selectedSave);
        m_frontEnd.SetCursor(0);
        if (!prepared)
            return;
        bool others = false;
        for (const CPlayerEntry& seat : GetGameState()->GetPlayers())
            if (seat.playerId != GetLocalMachineId()) {
                if (!others)
                    AddChatNotice(LocalText("TRANSERING_SAVE"));
                others = true;
                m_saveTransfer->SendTo(seat.playerId);
            }
        if (others) {
            m_transferInProgress = true;
            return;
        }
    }
    m_frontEnd.SetCursor(1);
    const bool loaded = CSaveTransfer::LoadFile(GetSavesFolder() + m_selectedSave);
    m_frontEnd.SetCursor(0);
    OnSaveLoaded(loaded);
    if (!loaded) {
        AddChatNotice(LocalText("LOAD_GAME_FAILED"));
        return;
    }
    AddChatNotice(LocalText("SAVE_LOADED"));
}

// Brings the set-up in line with the world after either outcome. The countries, the map and the
// date are refreshed after a failure too, since the world was reset then; only a loaded save goes
// on to select its row's country.
void CGameSetup::OnSaveLoaded(bool loaded)
{
    CGameState* game = GetGameState();
    if (!loaded) {
        // Nothing half-read is played: the world of the start date again.
        m_saveLoaded = false;
        m_frontEnd.GetApplication().ResetToStartDate();
        game->ClearLoadedGame();
    } else {
        m_saveLoaded = true;
    }
    game->RefreshAllCountries();
    m_frontEnd.RequestUpdate(CIdler::REFRESH_COLOURS, 0);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(SETUP_MAP_MASK);
    options.SetMapMode(SETUP_MAP_MODE);
    m_refresh = true;
    if (!loaded)
        return;
    if (CListBox* list = GetSaveRows())
        for (CListEntry* entry : list->GetRows())
            if (auto* row = dynamic_cast<CSaveGameEntry*>(entry); row != nullptr && row->GetFileName() == m_selectedSave)
                row->Select();
}

bool CGameSetup::IsTransferring() const
{
    // The flag covers what this machine sends as host, HasIncoming what it receives.
    return m_transferInProgress || m_saveTransfer->HasIncoming();
}

// The transfers' step of the update: the host waits for every joined
// machine, then loads the save itself; a joined machine loads what came.
void CGameSetup::UpdateSaveTransfer()
{
    const CSession* session = GetSession();
    if (session != nullptr && session->IsHost()) {
        // Called on every update, also with no transfer marked, and tells whether all receivers
        // have the save.
        const bool all = m_saveTransfer->UpdateOutgoing();
        if (!m_transferInProgress || !all)
            return;
        m_transferInProgress = false;
        // A player who joined after the host had loaded the save sets the transfer flag again in
        // OnPlayerJoined. Once he has the file the host's world is already right, and loading
        // again would throw away what was changed since.
        if (m_saveLoaded)
            return;
        // Commands still queued are executed on the old world first; after the load they would act
        // on the loaded game instead.
        if (CSession* own = GetSession())
            own->ExecuteCommands();
        m_frontEnd.SetCursor(1);
        const bool loaded = CSaveTransfer::LoadFile(GetSavesFolder() + m_selectedSave);
        m_frontEnd.SetCursor(0);
        OnSaveLoaded(loaded);
        AddChatNotice(LocalText(loaded ? "SAVE_TRANSFER_DONE" : "LOAD_GAME_FAILED"));
        if (loaded)
            AddChatNotice(LocalText("SAVE_LOADED"));
        return;
    }
    // Taken before UpdateIncoming, the step that can complete the transfer.
    const std::string name = m_saveTransfer->GetIncomingName();
    bool loaded = false;
    if (m_saveTransfer->UpdateIncoming(loaded)) {
        m_selectedSave = name;
        m_transferInProgress = false;
    }
}

// --- The rows of the players --------------------------------------------------------

CSetupPlayerEntry::CSetupPlayerEntry(CGuiManager& gui, CGraphicalObject* parent, const CPlayerEntry& seat,
                                     const char* templateName, CGameSetup& setup)
    : CListEntry(gui, parent, templateName), m_name(seat.name), m_playerId(seat.playerId), m_tag(seat.country)
{
    // Writes shield and name together from the seat's country; it needs m_name, which is set by
    // then.
    SetTag(m_tag);
    CGameSetup::SetElementText(GetWindow(), "save_progress", "");
    // The button, not the row, is handed over, and the set-up finds the row again through
    // FindPlayerRow. The set-up is captured by reference and must outlive its rows.
    m_kick.onClick = [this, &setup] {
        if (CButton* button = GetKickButton())
            setup.OnKickButton(*button);
    };
    m_ban.onClick = [this, &setup] {
        if (CButton* button = GetBanButton())
            setup.OnBanButton(*button);
    };
    // A row made from the template without these buttons gets null here and stays without
    // listeners.
    if (CButton* kick = GetKickButton())
        kick->AddListener(&m_kick);
    if (CButton* ban = GetBanButton())
        ban->AddListener(&m_ban);
}

CSetupPlayerEntry::~CSetupPlayerEntry()
{
    if (CButton* kick = GetKickButton())
        kick->RemoveListener(&m_kick);
    if (CButton* ban = GetBanButton())
        ban->RemoveListener(&m_ban);
}

CButton* CSetupPlayerEntry::GetKickButton() const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton("button_kick") : nullptr;
}

CButton* CSetupPlayerEntry::GetBanButton() const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton("button_ban") : nullptr;
}

void CSetupPlayerEntry::SetTag(const CCountryTag& tag)
{
    m_tag = tag;
    const bool real = CGameSetup::IsRealCountry(tag);
    if (CIcon* shield = GetWindow() != nullptr ? GetWindow()->GetIcon("player_shield") : nullptr)
        shield->SetIndex(real ? tag.GetIndex() : 0);
    // With a real country the name reads like "Player (Country)"; the null country gives the bare
    // name, so a choice taken back also clears the brackets.
    CGameSetup::SetElementText(GetWindow(), "name", real ? m_name + " (" + tag.GetName() + ")" : m_name);
}

std::string CSetupPlayerEntry::ProgressText(double progress, bool finished)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SAVE_PROG");
    // Clamped, then rounded down: 0.999 shows 99, so 100 appears only when the share is full, and
    // 1.4 still shows 100.
    const double percent = std::floor(std::clamp(progress, 0.0, 1.0) * 100.0);
    text.AddVariable("VALUE", static_cast<int32_t>(percent));
    // The colour letter follows the escape directly, which works because G, Y and W are no
    // hexadecimal digits; a letter from A to F would be read as part of the escape. The closing W
    // keeps the colour from running on.
    return std::string(finished ? "\xA7G" : "\xA7Y") + text.GetString(GetSettings().GetTextFormat()) + "\xA7W";
}

void CSetupPlayerEntry::ShowProgress(double progress, bool finished)
{
    CGameSetup::SetElementText(GetWindow(), "save_progress", ProgressText(progress, finished));
}

// --- Players joining and leaving ----------------------------------------------------

CListBox* CGameSetup::GetPlayerRows() const
{
    CFixedWindow* players = m_window != nullptr ? m_window->GetWindow("multiplayer") : nullptr;
    return players != nullptr ? players->GetListBox("multiplayer_list") : nullptr;
}

void CGameSetup::OnPlayerJoined(const CPlayerEntry& seat)
{
    const int32_t mode = GetFrontEndGameMode();
    if (mode == FRONT_END_SINGLE_PLAYER)
        return;
    CListBox* list = GetPlayerRows();
    if (list == nullptr)
        return;
    // Only the host's rows of the other players can kick or ban.
    const CSession* session = GetSession();
    const bool host = mode == FRONT_END_MULTIPLAYER && session != nullptr && session->IsHost();
    const bool own = seat.playerId == GetLocalMachineId();
    const char* templateName = host && !own ? "multiplayer_entry_server" : "multiplayer_entry";
    // The list takes the row; OnPlayerLeft removes and deletes it.
    auto* row = new CSetupPlayerEntry(m_frontEnd.GetGui(), list->GetContainer(), seat, templateName, *this);
    list->AddRow(row);
    if (m_window == nullptr || !m_window->IsShown())
        row->Hide();
    AddChatNotice(PlayerText("PLR_CONNECT", seat.name));
    // A player who joins while the host holds a chosen save gets it too.
    if (host && !own && m_saveTransfer->IsPrepared()) {
        AddChatNotice(LocalText("TRANSERING_SAVE"));
        m_saveTransfer->SendTo(seat.playerId);
        // Makes UpdateSaveTransfer wait for the newcomer as well, even if the other players had
        // finished.
        m_transferInProgress = true;
    }
    // The difficulty is told once, when this machine's own seat appears, and not for every player
    // who joins.
    if (own && m_connected) {
        const std::string difficulty = GetDifficultyName(GetSettings().GetDifficulty());
        AddChatNotice(LocalText("FE_DIFFICULTY") + " " + LocalText(difficulty.c_str()));
    }
}

void CGameSetup::OnPlayerLeft(const CPlayerEntry& seat)
{
    if (GetFrontEndGameMode() == FRONT_END_SINGLE_PLAYER)
        return;
    // The host waits no longer for a player who went.
    m_saveTransfer->Forget(seat.playerId);
    CListBox* list = GetPlayerRows();
    if (list == nullptr)
        return;
    for (CListEntry* entry : list->GetRows()) {
        auto* row = dynamic_cast<CSetupPlayerEntry*>(entry);
        if (row == nullptr || row->GetPlayerId() != seat.playerId)
            continue;
        // Taken out of the list before it is deleted, so the list never holds a dead row. The loop
        // must end here, as the rows it runs over have changed.
        list->RemoveRow(row);
        row->CloseWindow();
        delete row;
        AddChatNotice(PlayerText("PLR_DISC", seat.name));
        return;
    }
}

void CGameSetup::OnPlayerCountryChanged(const CPlayerEntry& seat)
{
    if (GetFrontEndGameMode() == FRONT_END_SINGLE_PLAYER)
        return;
    if (CListBox* list = GetPlayerRows())
        for (CListEntry* entry : list->GetRows())
            if (auto* row = dynamic_cast<CSetupPlayerEntry*>(entry); row != nullptr && row->GetPlayerId() == seat.playerId)
                row->SetTag(seat.country);
}

// --- Kick and ban -------------------------------------------------------------------

void CGameSetup::OnKickButton(const CWidget& button)
{
    // The name is passed as a reference into the row, so the row has to live until SendPlayerAway
    // is done with it.
    if (CSetupPlayerEntry* row = FindPlayerRow(button))
        KickPlayer(row->GetPlayerName(), row->GetPlayerId());
}

void CGameSetup::OnBanButton(const CWidget& button)
{
    if (CSetupPlayerEntry* row = FindPlayerRow(button))
        BanPlayer(row->GetPlayerName(), row->GetPlayerId());
}

// Compares addresses, so one search serves both buttons. Rows without buttons return null and
// never match.
CSetupPlayerEntry* CGameSetup::FindPlayerRow(const CWidget& button) const
{
    if (CListBox* list = GetPlayerRows())
        for (CListEntry* entry : list->GetRows())
            if (auto* row = dynamic_cast<CSetupPlayerEntry*>(entry);
                row != nullptr && (row->GetKickButton() == &button || row->GetBanButton() == &button))
                return row;
    return nullptr;
}

void CGameSetup::KickPlayer(const std::string& name, int32_t playerId)
{
    SendPlayerAway(name, playerId, false);
}

void CGameSetup::BanPlayer(const std::string& name, int32_t playerId)
{
    SendPlayerAway(name, playerId, true);
}

void CGameSetup::SendPlayerAway(const std::string& name, int32_t playerId, bool ban)
{
    // The checks stand here, behind both the buttons and the public calls, so no way of asking
    // gets round them.
    CSession* session = GetSession();
    // Only the host sends a player away, and never itself.
    if (session == nullptr || !session->IsHost() || GetFrontEndGameMode() != FRONT_END_MULTIPLAYER ||
        playerId == GetLocalMachineId())
        return;
    // Banned first: the address is refused from then on (a machine whose
    // address the transport does not know is still sent away).
    if (ban)
        session->BanMachine(playerId);
    session->KickMachine(playerId);
    // Dropping the connection does not free the seat; the posted command removes it on every
    // machine in the same order.
    session->PostCommand(std::make_unique<CAddPlayerCommand>(name, playerId, false));
    // The text is put together on the host and sent as it is, so every player reads it in the
    // host's language.
    const std::string notice = PlayerText(ban ? "PLAYER_BANNED" : "PLAYER_KICKED", name);
    session->PostCommand(std::make_unique<CChatMessageCommand>(CHAT_ID, CSystemChatMessage(notice)));
}
