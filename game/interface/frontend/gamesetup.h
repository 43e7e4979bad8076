// The game set-up (panel 3, the front end's window "lobby"): the player
// prepares a new game there. Every choice is a command posted to the
// session, executed on every machine in the same order, which calls back
// into the set-up; a game of one machine runs the same way over its local
// session.
//
// A visit: the front end runs Prepare (the lists emptied, the bookmark rows
// built, the world reset to the defines' start date), then Enter and Show;
// Update runs every frame until the front end shows another panel (Hide) or
// launches the game.
//
// New game: the bookmark rows of "bookmarks_list" post "selectbookmark";
// its execution (SelectBookmark) keeps the bookmark's date to the defines'
// limits and posts "sethistoricaldate", shows the bookmark's description in
// "scenario_description" and builds a row of shortcut shields (element type
// "shield", placed by "shield_position" and "shield_offset") for its
// countries. The ten step buttons of "datewidget" move the date
// (OnDateButton: "clearbookmark", then "sethistoricaldate" with the date
// kept to the limits; "time_forward" or "time_back" plays first).
//
// Country: a click on a province of the map ("country_select" plays) or on
// a shortcut shield posts "set_controller" for this machine's player; the
// summary "singleplayer" (single player only) then shows the country's
// shield, name, form of government, ruler and portrait, three ratings, the
// difficulty, whether it is independent or a subject, and its enemies and
// allies as two rows of "war_shield" elements; without a country the
// window "no_player" shows instead.
//
// Start: "play_button" (enabled on the host once CanLaunch holds) posts
// "setrandom" with a seed from the clock and "startgame"; the start
// request, once every player holds an existing country, runs Launch, which
// raises the front end's launch. "back_button" takes this machine's player
// out ("addplayer" with the flag clear), resets the world to the start
// date and returns to the main menu.
//
// A game set up through the lobby (the application's lobby session holds
// its record) also tells the lobby: a keep-alive every ten seconds, the
// joining player's "joingame" once connected, "launch" in place of the
// start (the server's "gamelaunched" posts the start, OnStartGame), and on
// "back_button" "removegame" from the host or "joingame" (left) from a
// player, after which the lobby panel shows (lobbylink.h).
//
// Tooltips (GetTooltip): an enemy or ally shield names its country, a
// shortcut shield "SHORTCUT_SHIELD", "play_button" why the game cannot
// start ("MP_FEW_PLAYERS", "NOT_SELECT", "NOT_EXIST"), the ruler his
// information text.
//
// The shield rows' spacing comes from the interface entry
// "warshield_offset", taken as at least 1 (a missing entry is logged once
// and reads as 0, so 1); the icon lists are released whenever they are
// rebuilt, hidden or the set-up goes.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "engine/session/chatbuffer.h"
#include "engine/session/session.h"
#include "game/country/countrytag.h"
#include "game/interface/frontend/frontendpanel.h"
#include "game/state/gamestate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBookmark;
class CButton;
class CCheckbox;
class CClock;
class CChatMessage;
class CEditField;
class CFixedWindow;
class CFrontEnd;
class CGameSetup;
class CGuiManager;
class CIcon;
class CListBox;
class CSaveTransfer;
class CSession;
class CWidget;

// One row of the bookmark list ("bookmark_entry": "title", "date" and the
// button "bookmark", whose click posts "selectbookmark" with the bookmark).
class CBookmarkEntry final : public CListEntry
{
public:
    CBookmarkEntry(CGuiManager& gui, CGraphicalObject* parent, const CBookmark& bookmark, CGameSetup& setup);
    ~CBookmarkEntry() override;

    // The row's button disabled (a joined machine's rows).
    void Disable();
    void OnClick();
    const CBookmark& GetBookmark() const { return m_bookmark; }

private:
    const CBookmark& m_bookmark;
    CGameSetup& m_setup;
    CMemberCallback m_click;
};

// One saved game of the saves folder in "save_games_list"
// ("savegameentry"): "title" the file name up to its first ".tarn", "date"
// the game's date and "shield" the saving player's country, both read from
// the file's first two statements only (without a "player" statement the
// shield shows no country and does nothing). Checking "save_game" chooses
// the row (CGameSetup::OnSaveGameSelected); Select, also a click on the
// shield, checks it when it is not, and once it is the chosen row selects
// the saved country. Listing never changes the file.
class CSaveGameEntry final : public CListEntry
{
public:
    CSaveGameEntry(CGuiManager& gui, CGraphicalObject* parent, std::string fileName, const std::string& folder,
                   CGameSetup& setup);
    ~CSaveGameEntry() override;

    void Select() override;
    void SetChosen(bool chosen) { m_chosen = chosen; }
    bool IsChosen() const { return m_chosen; }
    const std::string& GetFileName() const { return m_fileName; }
    const CCountryTag& GetTag() const { return m_tag; }
    const CDate& GetDate() const { return m_date; }
    // Whether the file's second statement names the player's country.
    bool HasPlayer() const { return m_hasPlayer; }
    CCheckbox* GetCheckbox() const;

private:
    class CCheckFollower;

    std::string m_fileName;
    CCountryTag m_tag;
    CDate m_date;
    CGameSetup& m_setup;
    bool m_chosen = false;
    bool m_hasPlayer = false;
    std::unique_ptr<CCheckFollower> m_follower;
    CMemberCallback m_shieldClick;
};

// One player of the set-up in "multiplayer_list": "name" (with the chosen
// country's name in brackets), "player_shield" and "save_progress". The
// host's rows of the other players ("multiplayer_entry_server") carry
// "button_kick" and "button_ban"; every other row ("multiplayer_entry")
// none.
class CSetupPlayerEntry final : public CListEntry
{
public:
    CSetupPlayerEntry(CGuiManager& gui, CGraphicalObject* parent, const CPlayerEntry& seat, const char* templateName,
                      CGameSetup& setup);
    ~CSetupPlayerEntry() override;

    const std::string& GetPlayerName() const { return m_name; }
    int32_t GetPlayerId() const { return m_playerId; }
    const CCountryTag& GetTag() const { return m_tag; }
    // The shield and the name follow the country.
    void SetTag(const CCountryTag& tag);
    // "save_progress": the transfer's share in per cent, yellow while it
    // runs and green once finished.
    void ShowProgress(double progress, bool finished);
    static std::string ProgressText(double progress, bool finished);
    CButton* GetKickButton() const;
    CButton* GetBanButton() const;

private:
    std::string m_name;
    int32_t m_playerId;
    CCountryTag m_tag;
    CMemberCallback m_kick;
    CMemberCallback m_ban;
};

class CGameSetup final : public CFrontEndPanel, public CSessionListener, public CChatBufferListener
{
public:
    // The name this machine's player takes in a game of one machine.
    static constexpr const char* LOCAL_PLAYER_NAME = "MrHuman";
    // The ten step buttons of "datewidget", in the order they are compared.
    static constexpr const char* DATE_BUTTONS[] = {"year_up1",  "year_down1", "year_up2", "year_down2",
                                                   "year_up3",  "year_down3", "month_up", "month_down",
                                                   "day_up",    "day_down"};
    // The width a row of enemy or ally shields is fitted into, and the
    // smallest spacing it shrinks to.
    static constexpr int32_t SHIELD_ROW_WIDTH = 250;
    static constexpr int32_t SHIELD_MIN_SPACING = 5;
    // The local session made for a single-player game, and the one the
    // set-up falls back to.
    static constexpr const char* LAUNCH_SESSION = "Launch";
    static constexpr const char* INITIAL_SESSION = "InitialSession";

    CGameSetup(CFrontEnd& frontEnd, CFixedWindow* window);
    ~CGameSetup() override;

    // --- Panel operations ---
    void Prepare() override;
    void Enter() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    // A click on the map: the owner of the province for this machine's
    // player, with the sound "country_select".
    void OnProvinceClicked(CProvince& province) override { SelectCountryOfProvince(province); }
    CTooltipText GetTooltip(const CWidget& element) const override;
    void SelectBookmark(const CBookmark& bookmark) override;
    std::string GetSelectedBookmarkName() const override { return m_bookmarkName; }
    void ClearBookmark() override;

    // --- New game ---
    // The "newgame_tab": the bookmarks and the date widget; a loaded saved
    // game is given up ("resetgame").
    void OnNewGameTab();
    // The world at the start limit: no bookmark, the history run to it, the
    // countries refreshed, the political map.
    void ResetToStartDate();
    // "resetgame": back to a new game at the start date.
    void OnRevertSave(bool clear);
    // One of the date buttons (by its element).
    void OnDateButton(const CWidget& button);
    // The date labels from the shown date; the player side is redrawn at the
    // next update.
    void RefreshDateWidget();
    // A new date: the shown one follows the game state's at the next update.
    void OnHistoricalDateSet() { m_refresh = true; }

    // --- Saved games ---
    // The "savedgame_tab": "save_games_list" rebuilt from the saves folder
    // (the mod's own when one runs), newest first, equal times by name.
    void OnSavedGameTab();
    // The row's "save_game" checked: "clearbookmark", the row chosen (every
    // other unchecked), then LoadSelectedSave.
    void OnSaveGameSelected(CSaveGameEntry& row);
    // Loads the chosen save: at once on one machine, and on a host alone in
    // its session; a failed load ("LOAD_GAME_FAILED") gives the start date's
    // world back instead of a half-read game. A host with players sends it
    // to each ("TRANSERING_SAVE") and loads it once all have it
    // ("SAVE_TRANSFER_DONE"); a player who joins meanwhile, or later, gets
    // it too (savetransfer.h).
    void LoadSelectedSave();
    // The world after a save was loaded, or failed to load.
    void OnSaveLoaded(bool loaded);
    // Whether a saved game is still on its way to or from this machine.
    bool IsTransferring() const;
    CSaveTransfer& GetSaveTransfer() const { return *m_saveTransfer; }
    std::string GetSavesFolder() const;
    const std::string& GetSelectedSaveName() const { return m_selectedSave; }
    bool IsSaveLoaded() const { return m_saveLoaded; }
    CListBox* GetSaveRows() const;

    // --- Players ---
    // A seat taken: its row ("PLR_CONNECT" in the chat). A seat left: its
    // row goes ("PLR_DISC"). A country chosen: the rows of that player show
    // it. Nothing of this in a game of one machine.
    void OnPlayerJoined(const CPlayerEntry& seat);
    void OnPlayerLeft(const CPlayerEntry& seat);
    void OnPlayerCountryChanged(const CPlayerEntry& seat);
    // The row's "button_kick" or "button_ban" (by its element).
    void OnKickButton(const CWidget& button);
    void OnBanButton(const CWidget& button);
    // The host alone: the machine is sent away (banned first: its address
    // refused from then on), its seat removed on every machine
    // ("addplayer" with the flag clear) and "PLAYER_KICKED" or
    // "PLAYER_BANNED" told in every chat. Another machine does nothing.
    void KickPlayer(const std::string& name, int32_t playerId);
    void BanPlayer(const std::string& name, int32_t playerId);
    CListBox* GetPlayerRows() const;

    // --- Country ---
    void SelectCountryOfProvince(const CProvince& province);
    void OnShortcutShield(const CWidget& shield);
    // The summary's shield: the map looks at the country's capital.
    void OnRulerClicked();
    void CentreOnCapital(const CCountryTag& tag);

    // --- The session ---
    // The session's events while this machine takes part: 3 the host lost,
    // 5 players lost (the host takes them out), 9 this machine refused (a
    // popup whose button leaves the set-up); 0 and 8 pass, any other is
    // logged.
    void OnSessionNotification(int32_t code) override { OnSessionEvent(code); }
    void OnSessionEvent(int32_t kind);
    // Whether this machine takes part in the set-up's session.
    bool IsConnected() const { return m_connected; }

    // --- The chat ---
    // The set-up's chat buffer on every machine: a fixed id, apart from the
    // running game's.
    static constexpr CId CHAT_ID{22, 27};
    // The chat buffer's row limit (the set-up's log itself keeps every
    // row until the next visit).
    static constexpr int32_t CHAT_ROW_LIMIT = 100;
    // Enter in "lobby_chat_edit": the typed line, blanks kept, goes to every
    // machine as this player's; a line of blanks only sends nothing and
    // stays typed.
    void OnChatEnter();
    // The message's line in "chatlog", broken into the rows its width
    // holds (every row after the first begins white); a reader who has
    // scrolled up keeps his place, otherwise the log follows its end.
    void AddChatLine(const CChatMessage& message);
    void OnChatMessage(const CChatMessage& message) override { AddChatLine(message); }
    // A notice of the set-up's own in its chat.
    void AddChatNotice(const std::string& text);
    // The rows "chatlog" shows, in order (tests).
    std::vector<std::string> GetChatRows() const;

    // --- Start and leave ---
    bool CanLaunch() const;
    void OnPlayButton();
    // "setrandom" and "startgame" on the game's session.
    void OnStartGame();
    // The lobby's session of a game set up through the lobby, else null.
    CSession* GetLobbySession() const { return m_lobbySession; }
    void Launch();
    // A session not named "InitialSession" is disconnected and replaced by
    // a local one of that name.
    void ResetSession();
    void OnBackButton();

    // Whether the element is one of the set-up's (its window's, a shield of
    // its rows); the set-up answers its tooltip.
    bool OwnsElement(const CWidget& element) const;
    // The country this machine's player holds in the game state.
    CCountryTag GetChosenCountry() const;
    // The seed of the new game's generator; a number of the clock unless
    // set.
    void SetSeed(int32_t seed) { m_seed = seed; }
    const CDate& GetShownDate() const { return m_date; }

    // A real country: an index and not the null country "XXX".
    static bool IsRealCountry(const CCountryTag& tag) { return tag.GetIndex() != 0 && tag.GetLetters() != "XXX"; }

    // The text element of the window, when both exist, takes the text.
    static void SetElementText(CFixedWindow* window, const char* name, const std::string& text);
    // The text of the key in the settings' language.
    static std::string LocalText(const char* key);

    // --- The layout's arithmetic ---
    // The date after one of the step buttons (unchanged for another name),
    // in 64 bits and kept inside the date type's range.
    static CDate StepDate(const CDate& date, const std::string& button);
    // The spacing of a row of n shields from the offset's x (taken as at
    // least 1): while 250 / s < n it shrinks (halved for enemies, divided by
    // 1.5 for allies) until 250 / s >= n or s < 5, when s stays as it is,
    // 0 too (the shields then stand on one another).
    static int32_t FitShieldSpacing(int32_t offset, size_t count, bool allies);
    // The difficulty bar of a difficulty rating (1 to 6): rating * 100 / 6.
    static int32_t DifficultyBarValue(int32_t rating) { return rating * 100 / 6; }
    // The first shortcut shield's x: P.x + W / 2 - (D.x * n) / 2.
    static int32_t ShortcutStartX(int32_t positionX, int32_t screenWidth, int32_t stepX, size_t count);

    // What the summary found (tests).
    const std::vector<CCountryTag>& GetWarTags() const { return m_warTags; }
    const std::vector<CCountryTag>& GetAllyTags() const { return m_allyTags; }
    const std::vector<CIcon*>& GetWarIcons() const { return m_warIcons; }
    const std::vector<CIcon*>& GetAllyIcons() const { return m_allyIcons; }
    // The shortcut shields with their tags, in the bookmark's order.
    const std::vector<std::pair<CIcon*, CCountryTag>>& GetShortcuts() const { return m_shortcuts; }
    // The difficulty bar's value the summary shows.
    int32_t GetDifficultyBar() const { return m_difficultyBar; }

private:
    // The summary of the seat's country (single player).
    void ShowSummary(const CCountryTag& tag);
    void ShowNoCountry();
    void ShowWindowByName(const char* name, bool shown);
    void UpdateSaveTransfer();
    // One row of shields for the tags from the position entry.
    void LayOutShieldRow(const std::vector<CCountryTag>& tags, const char* positionName, bool allies,
                         std::vector<CIcon*>& icons);
    // The icons hidden, closed and forgotten.
    void ReleaseIcons(std::vector<CIcon*>& icons);
    void ReleaseShortcuts();
    // The position entry of the interface; a missing one is logged once
    // and reads as (0, 0).
    CPoint FindPosition(const std::string& name) const;
    CIcon* MakeShield(const char* type, const CCountryTag& tag, int32_t x, int32_t y);
    // The set-up's own seat in the game state, and the local machine.
    void OnConnected();
    struct SLobbyLogin LobbyLogin() const;
    // The set-up hears the front end's session from its connection until
    // the game starts or the player leaves.
    void ListenToSession();
    void StopListening();
    int32_t GetLocalMachineId() const;
    int32_t GetSeed() const;
    void PostSetController(const CCountryTag& country);
    // The player row whose kick or ban button the element is, or null.
    CSetupPlayerEntry* FindPlayerRow(const CWidget& button) const;
    void SendPlayerAway(const std::string& name, int32_t playerId, bool ban);
    void SetDateButtonsState(int32_t state);
    void PlaySound(const char* name) const;
    CSession* GetSession() const;
    CListBox* GetChatLog() const;
    CEditField* GetChatEdit() const;
    CIcon* PlayerShield() const;
    CListBox* GetBookmarkRows() const;

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_window;
    std::unique_ptr<CChatBuffer> m_chat;
    CEditCallback m_chatEdit;
    std::vector<std::unique_ptr<CMemberCallback>> m_callbacks;
    std::vector<std::unique_ptr<CMemberCallback>> m_dateCallbacks;
    // The shortcut shields' callbacks, parallel to the shields.
    std::vector<std::unique_ptr<CMemberCallback>> m_shortcutCallbacks;
    CMemberCallback m_rulerCallback;
    CPlayerEntry m_localSeat;
    bool m_connected = false;
    // The session the set-up listens to; left only while it is still the
    // front end's (a replaced session went with its listeners).
    CSession* m_listened = nullptr;
    CDate m_date;
    CDate m_startLimit;
    CDate m_endLimit;
    std::vector<std::pair<CIcon*, CCountryTag>> m_shortcuts;
    std::vector<CCountryTag> m_warTags;
    std::vector<CCountryTag> m_allyTags;
    std::vector<CIcon*> m_warIcons;
    std::vector<CIcon*> m_allyIcons;
    int32_t m_difficultyBar = 50;
    bool m_refresh = false;
    bool m_transferInProgress = false;
    std::string m_bookmarkName;
    std::optional<int32_t> m_seed;
    bool m_launched = false;
    CSession* m_lobbySession = nullptr;
    std::unique_ptr<CClock> m_keepAliveClock;
    double m_lastKeepAlive = 0.0;
    mutable std::vector<std::string> m_missingPositions;
    // The chosen saved game's file name, and whether it is loaded.
    std::string m_selectedSave;
    bool m_saveLoaded = false;
    std::unique_ptr<CSaveTransfer> m_saveTransfer;
};
