/*
 * Drives the lobby's channel view by posting commands to the session and filling its lists when
 * the answers come back through the receiver methods. Joining has two halves: Join only posts a
 * command, and OnChannelUsers later sets the current channel, the title and the member rows.
 * Answers can arrive after the view was hidden, so the handlers ask IsOnScreen before they bring a
 * list up. Channel rows, their click listeners and the selected name are dropped together in
 * ClearChannels.
 */
#include "game/lobby/client/channelhandler.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/localisation.h"
#include "engine/session/session.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/lobby/protocol/channelmessages.h"

namespace
{
std::string TextWith(const char* key, const char* variable, const std::string& value)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable(variable, value);
    return text.GetString(GetSettings().GetTextFormat());
}
} // namespace

// Without the window the list pointers stay null and the later methods skip them; the chat view is
// made in either case, so m_chat is used unchecked.
CChannelHandler::CChannelHandler(const SLobbyContext& context) : m_context(context)
{
    m_window = m_context.gui.CreateWindow(WINDOW);
    if (m_window != nullptr) {
        m_refresh.onClick = [this] { RequestChannelList(); };
        m_join.onClick = [this] { OnJoinClicked(); };
        BindLobbyButton(m_window, "RefreshButton", m_refresh);
        BindLobbyButton(m_window, "JoinButton", m_join);
        m_channels = m_window->GetListBox("ChannelListing");
        m_users = m_window->GetListBox("ChannelUserListing");
        if (m_channels != nullptr) {
            m_channels->SetSingleChoice(true);
            m_channels->Hide();
        }
        m_window->Hide();
    }
    m_chat = std::make_unique<CMetaserverChatWindow>(m_context);
    m_chat->Hide();
}

// The listeners are members of this object, so they are taken off the buttons before it dies. When
// the GUI no longer contains the window, the window is left untouched.
CChannelHandler::~CChannelHandler()
{
    m_chat.reset();
    if (m_window == nullptr || !m_context.gui.Contains(m_window))
        return;
    ClearChannels();
    if (m_users != nullptr)
        m_users->DestroyAllRows();
    UnbindLobbyButton(m_window, "RefreshButton", m_refresh);
    UnbindLobbyButton(m_window, "JoinButton", m_join);
    m_window->Close();
}

bool CChannelHandler::IsOnScreen() const
{
    return IsLobbyPanelShown(m_context.frontEnd) && m_active;
}

void CChannelHandler::ShowIfOnScreen(CListBox* list)
{
    if (list == nullptr)
        return;
    if (IsOnScreen())
        list->Show();
    else
        list->Hide();
}

void CChannelHandler::Show()
{
    if (!IsLobbyPanelShown(m_context.frontEnd))
        return;
    // Set before the rest, since IsOnScreen, and with it OnChannelUsers, turns down member lists
    // while this is false.
    m_active = true;
    m_chat->SetUserListTitle(LobbyText("Channel Users"));
    if (m_channels != nullptr)
        m_channels->Show();
    m_chat->Show();
    if (m_window != nullptr)
        m_window->Show();
    if (m_users != nullptr)
        m_users->Show();
    if (m_context.offline) {
        ClearChannels();
        for (int32_t i = 0; i < kOfflineUsers; ++i)
            AddUserRow("TestUser");
        if (m_users != nullptr)
            m_users->Show();
        return;
    }
    // Each online showing asks for GENERAL again, whatever channel was current before; the current
    // name changes only once a member list arrives.
    Join("GENERAL");
    RequestChannelList();
}

void CChannelHandler::Hide()
{
    m_active = false;
    if (m_channels != nullptr)
        m_channels->Hide();
    m_chat->Hide();
    if (m_users != nullptr)
        m_users->Hide();
    if (m_window != nullptr)
        m_window->Hide();
}

void CChannelHandler::Join(const std::string& channel)
{
    if (m_context.session == nullptr)
        return;
    m_context.session->PostCommand(std::make_unique<CJoinChannelCommand>(
        channel, m_context.user.id, "", m_context.user.name, m_context.user.password, GetId()));
}

// The rows go first, because their buttons were given the addresses of the callbacks freed right
// after. With the selection emptied, the join button does nothing until a row is clicked again.
void CChannelHandler::ClearChannels()
{
    if (m_channels != nullptr)
        m_channels->DestroyAllRows();
    m_rowCallbacks.clear();
    m_selected.clear();
}

void CChannelHandler::RequestChannelList()
{
    ClearChannels();
    if (!m_context.offline && m_context.session != nullptr)
        m_context.session->PostCommand(
            std::make_unique<CRequestCommand>(1, m_context.user.name, m_context.user.password));
}

// Rows are matched by the text on their button: with rows GENERAL and TRADE, choosing TRADE lets
// the first go and holds the second. Two rows with the same text would both be held.
void CChannelHandler::SelectChannel(const std::string& name)
{
    m_selected = name;
    if (m_channels == nullptr)
        return;
    for (const CListEntry* row : m_channels->GetRows()) {
        const CButton* button = LobbyRowButton(row, ROW_BUTTON);
        ShowLobbyRowChosen(row, ROW_BUTTON, button != nullptr && button->GetText() == name);
    }
}

void CChannelHandler::OnJoinClicked()
{
    if (!m_selected.empty() && !m_context.offline)
        Join(m_selected);
}

void CChannelHandler::OnChannelList(const std::vector<std::unique_ptr<CMetaserverChannel>>& channels)
{
    ClearChannels();
    if (m_channels == nullptr)
        return;
    for (const auto& channel : channels) {
        auto* row = new CListEntry(m_context.gui, m_channels->GetContainer(), "ChannelSelectionItem");
        if (CButton* button = LobbyRowButton(row, ROW_BUTTON)) {
            button->SetText(channel->GetName(), nullptr);
            auto callback = std::make_unique<CMemberCallback>();
            // The click comes after this call has ended, so the lambda keeps its own copy of the
            // name instead of a reference into the caller's channels.
            const std::string name = channel->GetName();
            callback->onClick = [this, name] { SelectChannel(name); };
            button->AddListener(callback.get());
            m_rowCallbacks.push_back(std::move(callback));
        }
        m_channels->AddRow(row);
    }
    ShowIfOnScreen(m_channels);
}

void CChannelHandler::AddUserRow(const std::string& name)
{
    if (m_users == nullptr)
        return;
    auto* row = new CListEntry(m_context.gui, m_users->GetContainer(), "ChannelUserSelectionItem");
    if (CButton* button = LobbyRowButton(row, "ChannelUserSelectionButton"))
        button->SetText(name, nullptr);
    m_users->AddRow(row);
}

void CChannelHandler::OnChannelUsers(const std::vector<std::string>& users, const std::string& channel)
{
    // Comes before the early return, so the chat learns of the channel even if the view is hidden
    // or the list empty.
    m_chat->SetInChannel();
    if (users.empty() || !IsOnScreen())
        return;
    m_chat->Show();
    if (m_users != nullptr)
        m_users->Show();
    // A second list for the channel already current only refills the rows; the joined line and the
    // title come with a change of name.
    if (channel != m_currentChannel) {
        m_currentChannel = channel;
        m_chat->AddLine(TextWith("JOINED_CHANNEL", "CHAN", channel));
        m_chat->SetChannelTitle(channel);
    }
    if (m_users == nullptr)
        return;
    m_users->DestroyAllRows();
    for (const std::string& user : users)
        AddUserRow(user);
    m_users->Show();
}

void CChannelHandler::OnUserChange(const std::string& user, const std::string&, bool joined)
{
    if (user == m_context.user.name)
        return;
    if (joined) {
        AddUserRow(user);
        m_chat->AddLine(TextWith("USER_JOINED_CHANNEL", "NAME", user));
        ShowIfOnScreen(m_users);
        return;
    }
    if (m_users == nullptr)
        return;
    for (CListEntry* row : m_users->GetRows()) {
        CButton* button = LobbyRowButton(row, "ChannelUserSelectionButton");
        if (button != nullptr && button->GetText() == user) {
            // The row is taken out and then freed here, and the return keeps the loop from going
            // on over rows that have just changed. A name without a row gives no chat line.
            m_users->RemoveRow(row);
            delete row;
            m_chat->AddLine(TextWith("USER_LEFT_CHANNEL", "NAME", user));
            return;
        }
    }
}
