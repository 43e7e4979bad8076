// The lobby's game list, "GameListActionWindow": the games players have
// announced, in "ChannelListing" (one "ChannelSelectionItem" row each, the
// game's name or "..." on its button; a click selects the row), the chosen
// game's creator and date in "GameInfoBox" of "GamesInfowindow",
// "RefreshButton" (empties the list and asks the server for it) and
// "JoinButton" (joins the chosen game through the lobby panel). Only new
// games and published saved games (statuses 0 and 5) are listed.
//
// Thread use: the main thread.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/session/metaservergame.h"
#include "game/lobby/client/lobbyview.h"
#include "game/lobby/protocol/metaserverreceivers.h"

#include <functional>
#include <memory>
#include <vector>

class CFixedWindow;
class CListBox;

// One game of the list, with its own copy of the game's record.
class CLobbyGameEntry final : public CListEntry
{
public:
    CLobbyGameEntry(CGuiManager& gui, CGraphicalObject* parent, const CMetaserverGame& game);

    const CMetaserverGame& GetGame() const { return m_game; }
    // The name shown: the game's, or "..." for a game without one.
    static std::string ShownName(const CMetaserverGame& game);

private:
    CMetaserverGame m_game;
};

class CGameListHandler final : public CGameListReceiver
{
public:
    static constexpr const char* WINDOW = "GameListActionWindow";
    static constexpr const char* INFO_WINDOW = "GamesInfowindow";
    // The button of a game row.
    static constexpr const char* ROW_BUTTON = "ChannelSelectionButton";

    // The join is handed to the panel: with the chosen record, or with none
    // when offline.
    CGameListHandler(const SLobbyContext& context, std::function<void(const CMetaserverGame*)> join);
    ~CGameListHandler() override;

    void Show();
    void Hide();
    void OnRefreshClicked();
    void OnJoinClicked();
    void OnSelectionChanged();
    void OnGameList(const std::vector<std::unique_ptr<CMetaserverGame>>& games) override;

    // The chosen row, or null.
    const CLobbyGameEntry* GetSelected() const { return m_selected; }
    void Select(const CLobbyGameEntry* row);
    CListBox* GetList() const { return m_list; }
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetInfoWindow() const { return m_info; }

private:
    void Clear();
    void SetInfo(const std::string& creator, const std::string& date);

    SLobbyContext m_context;
    std::function<void(const CMetaserverGame*)> m_join;
    CFixedWindow* m_window = nullptr;
    CFixedWindow* m_info = nullptr;
    CListBox* m_list = nullptr;
    const CLobbyGameEntry* m_selected = nullptr;
    CMemberCallback m_refresh;
    CMemberCallback m_joinClicked;
    std::vector<std::unique_ptr<CMemberCallback>> m_rowCallbacks;
};
