/*
 * Keeps the list of announced games, the chosen row and the box that describes it. A refresh
 * empties the list and posts a request, and OnGameList rebuilds the rows from the answer. A click
 * runs Select, which moves the highlight and fills the box; joining then hands the chosen row's
 * record to the function given at construction. The chosen row is a plain pointer into the list,
 * so this class destroys rows only through Clear, which resets it.
 */
#include "game/lobby/client/gamelisthandler.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/session/session.h"
#include "game/definitions/gamesettings.h"
#include "game/lobby/protocol/channelmessages.h"

// The record is copied, so the row stays usable after the list passed to OnGameList is gone.
CLobbyGameEntry::CLobbyGameEntry(CGuiManager& gui, CGraphicalObject* parent, const CMetaserverGame& game)
    : CListEntry(gui, parent, "ChannelSelectionItem"), m_game(game)
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* button = window->GetButton(CGameListHandler::ROW_BUTTON))
        button->SetText(ShownName(game), nullptr);
    if (CTextBox* text = window->GetTextBox("button_text"))
        text->SetText(ShownName(game));
}

std::string CLobbyGameEntry::ShownName(const CMetaserverGame& game)
{
    return game.GetName().empty() ? "..." : game.GetName();
}

// The join function must not be empty, since OnJoinClicked calls it unchecked and an empty
// std::function throws.
CGameListHandler::CGameListHandler(const SLobbyContext& context, std::function<void(const CMetaserverGame*)> join)
    : m_context(context), m_join(std::move(join))
{
    m_window = m_context.gui.CreateWindow(WINDOW);
    if (m_window != nullptr) {
        m_refresh.onClick = [this] { OnRefreshClicked(); };
        m_joinClicked.onClick = [this] { OnJoinClicked(); };
        BindLobbyButton(m_window, "RefreshButton", m_refresh);
        BindLobbyButton(m_window, "JoinButton", m_joinClicked);
        m_list = m_window->GetListBox("ChannelListing");
        if (m_list != nullptr) {
            m_list->SetSingleChoice(true);
            m_list->Hide();
        }
        m_window->Hide();
    }
    m_info = m_context.gui.CreateWindow(INFO_WINDOW);
    SetInfo("", "");
    if (m_info != nullptr)
        m_info->Hide();
}

CGameListHandler::~CGameListHandler()
{
    // Checked apart from the list window, whose absence returns early and would otherwise leave
    // this one open.
    if (m_info != nullptr && m_context.gui.Contains(m_info))
        m_info->Close();
    if (m_window == nullptr || !m_context.gui.Contains(m_window))
        return;
    Clear();
    UnbindLobbyButton(m_window, "RefreshButton", m_refresh);
    UnbindLobbyButton(m_window, "JoinButton", m_joinClicked);
    m_window->Close();
}

void CGameListHandler::SetInfo(const std::string& creator, const std::string& date)
{
    CTextBox* box = m_info != nullptr ? m_info->GetTextBox("GameInfoBox") : nullptr;
    if (box == nullptr)
        return;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "METASERVER_GAME_INFO");
    text.AddVariable("CREATOR", creator);
    text.AddVariable("DATE", date);
    box->SetText(text.GetString(GetSettings().GetTextFormat()));
}

void CGameListHandler::Show()
{
    if (m_window != nullptr)
        m_window->Show();
    if (m_list != nullptr)
        m_list->Show();
    if (m_info != nullptr)
        m_info->Show();
}

void CGameListHandler::Hide()
{
    if (m_info != nullptr)
        m_info->Hide();
    if (m_window != nullptr)
        m_window->Hide();
    if (m_list != nullptr)
        m_list->Hide();
}

void CGameListHandler::Clear()
{
    // The pointer is reset first, then the rows it pointed into go, then the callbacks their
    // buttons refer to.
    m_selected = nullptr;
    if (m_list != nullptr)
        m_list->DestroyAllRows();
    m_rowCallbacks.clear();
}

void CGameListHandler::OnRefreshClicked()
{
    Clear();
    if (!m_context.offline && m_context.session != nullptr)
        m_context.session->PostCommand(
            std::make_unique<CRequestCommand>(2, m_context.user.name, m_context.user.password));
}

void CGameListHandler::OnGameList(const std::vector<std::unique_ptr<CMetaserverGame>>& games)
{
    Clear();
    if (m_list == nullptr)
        return;
    for (const auto& game : games) {
        // Games with statuses 0, 3 and 5 give two rows, as 3 is skipped.
        if (game->GetStatus() != 0 && game->GetStatus() != 5)
            continue;
        auto* row = new CLobbyGameEntry(m_context.gui, m_list->GetContainer(), *game);
        if (CButton* button = LobbyRowButton(row, ROW_BUTTON)) {
            auto callback = std::make_unique<CMemberCallback>();
            // The captured row pointer holds as long as the callback does, because Clear drops
            // both together.
            callback->onClick = [this, row] { Select(row); };
            button->AddListener(callback.get());
            m_rowCallbacks.push_back(std::move(callback));
        }
        m_list->AddRow(row, false);
    }
    m_list->Layout();
    // An answer may come after Hide; the rows are then filled but the list stays hidden until
    // Show.
    if (m_window != nullptr && m_window->IsShown())
        m_list->Show();
}

// The click that chose the row let its button go; it is held again, the
// row chosen before let go.
void CGameListHandler::Select(const CLobbyGameEntry* row)
{
    // Worked out before m_selected is overwritten. Going from row A to row B lets A go, holds B
    // and refills the box; a second click on B only holds it again. With no earlier row a null
    // pointer is passed on, and ShowLobbyRowChosen does nothing with it.
    const bool changed = row != m_selected;
    if (changed)
        ShowLobbyRowChosen(m_selected, ROW_BUTTON, false);
    m_selected = row;
    ShowLobbyRowChosen(row, ROW_BUTTON, true);
    if (changed)
        OnSelectionChanged();
}

void CGameListHandler::OnSelectionChanged()
{
    if (m_selected != nullptr)
        SetInfo(m_selected->GetGame().GetCreator(), m_selected->GetGame().GetDateText());
}

void CGameListHandler::OnJoinClicked()
{
    // Offline the chosen row is ignored and null is handed over. Online the pointer leads into the
    // row's own copy, so it lasts only until the list is next cleared.
    if (m_context.offline) {
        m_join(nullptr);
        return;
    }
    if (m_selected != nullptr)
        m_join(&m_selected->GetGame());
}
