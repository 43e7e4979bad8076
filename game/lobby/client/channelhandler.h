// The lobby's channel view, "ChannelListActionWindow": the server's channels
// in "ChannelListing" (one "ChannelSelectionItem" row each; a click selects
// the row, "JoinButton" joins its channel, "RefreshButton" asks for the list
// again), the members of the joined channel in "ChannelUserListing", and the
// chat view beside them. Showing it joins "GENERAL".
//
// Thread use: the main thread.
#pragma once

#include "engine/gui/callback.h"
#include "game/lobby/client/lobbyview.h"
#include "game/lobby/client/metaserverchatwindow.h"
#include "game/lobby/protocol/metaserverreceivers.h"

#include <memory>
#include <string>
#include <vector>

class CFixedWindow;
class CListBox;

class CChannelHandler final : public CChannelReceiver
{
public:
    static constexpr const char* WINDOW = "ChannelListActionWindow";
    // The button of a channel row.
    static constexpr const char* ROW_BUTTON = "ChannelSelectionButton";
    // The rows the offline view lists as members.
    static constexpr int32_t kOfflineUsers = 15;

    explicit CChannelHandler(const SLobbyContext& context);
    ~CChannelHandler() override;

    void Show();
    void Hide();
    void RequestChannelList();
    void OnJoinClicked();

    void OnChannelList(const std::vector<std::unique_ptr<CMetaserverChannel>>& channels) override;
    void OnChannelUsers(const std::vector<std::string>& users, const std::string& channel) override;
    void OnUserChange(const std::string& user, const std::string& channel, bool joined) override;

    CMetaserverChatWindow& GetChatWindow() { return *m_chat; }
    CFixedWindow* GetWindow() const { return m_window; }
    CListBox* GetChannelList() const { return m_channels; }
    CListBox* GetUserList() const { return m_users; }
    const std::string& GetCurrentChannel() const { return m_currentChannel; }
    // The channel of the row clicked last; empty for none.
    const std::string& GetSelectedChannel() const { return m_selected; }
    // Its row's button stays held down; the others' are let go.
    void SelectChannel(const std::string& name);

private:
    bool IsOnScreen() const;
    void Join(const std::string& channel);
    void ClearChannels();
    void AddUserRow(const std::string& name);
    void ShowIfOnScreen(CListBox* list);

    SLobbyContext m_context;
    CFixedWindow* m_window = nullptr;
    CListBox* m_channels = nullptr;
    CListBox* m_users = nullptr;
    std::unique_ptr<CMetaserverChatWindow> m_chat;
    bool m_active = false;
    std::string m_currentChannel;
    std::string m_selected;
    CMemberCallback m_refresh;
    CMemberCallback m_join;
    // One listener per channel row: its click selects the row.
    std::vector<std::unique_ptr<CMemberCallback>> m_rowCallbacks;
};
