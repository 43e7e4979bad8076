/*
 * Shows chat lines in a bounded list and posts what the user types. Server messages and local
 * lines take the same path: AddRow appends, DropOldestRows trims the front and scrolls down, and
 * ShowLinesIfShown settles whether the list is seen. The send button and the return key both end
 * in OnSend, which posts to the session only once a channel is joined.
 */
#include "game/lobby/client/metaserverchatwindow.h"

#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/platform/strings.h"
#include "engine/session/chatmessage.h"
#include "engine/session/session.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/ingame/chat.h"
#include "game/lobby/protocol/channelmessages.h"

CMetaserverChatWindow::CMetaserverChatWindow(const SLobbyContext& context) : m_context(context)
{
    m_window = m_context.gui.CreateWindow(WINDOW);
    if (m_window == nullptr)
        return;
    m_window->Hide();
    m_lines = m_window->GetListBox("MetaChat");
    m_send.onClick = [this] { OnSend(); };
    m_confirm.onReturn = [this] { OnSend(); };
    BindLobbyButton(m_window, "ChatSendButton", m_send);
    if (CEditField* input = m_window->GetEditBox("ChatWindowEditBox"))
        input->AddListener(&m_confirm);
}

CMetaserverChatWindow::~CMetaserverChatWindow()
{
    if (m_window == nullptr || !m_context.gui.Contains(m_window))
        return;
    UnbindLobbyButton(m_window, "ChatSendButton", m_send);
    if (CEditField* input = m_window->GetEditBox("ChatWindowEditBox"))
        input->RemoveListener(&m_confirm);
    if (m_lines != nullptr)
        m_lines->DestroyAllRows();
    m_window->Close();
}

void CMetaserverChatWindow::Show()
{
    m_visible = true;
    if (m_window == nullptr)
        return;
    m_window->Show();
    // Focus goes to the input, so typing can start without a click.
    if (CEditField* input = m_window->GetEditBox("ChatWindowEditBox"))
        m_context.gui.SetFocus(input);
}

void CMetaserverChatWindow::Hide()
{
    m_visible = false;
    if (m_window != nullptr)
        m_window->Hide();
}

void CMetaserverChatWindow::ShowLinesIfShown()
{
    if (m_lines == nullptr)
        return;
    if (IsLobbyPanelShown(m_context.frontEnd) && m_visible)
        m_lines->Show();
    else
        m_lines->Hide();
}

void CMetaserverChatWindow::AddRow(const std::string& text)
{
    if (m_lines == nullptr)
        return;
    auto* row = new CListEntry(m_context.gui, m_lines->GetContainer(), "chat_message");
    if (CFixedWindow* window = row->GetWindow())
        if (CTextBox* line = window->GetTextBox("ChatMemberText"))
            line->SetText(text);
    m_lines->AddRow(row);
}

// The list must exist: m_lines is used unchecked, and both callers return early without it. With
// two rows over kMaxRows the front two are removed and freed; the scroll to the end happens even
// when none goes.
void CMetaserverChatWindow::DropOldestRows()
{
    // However long a line from the server, the list keeps its bound.
    while (m_lines->GetRowCount() > kMaxRows) {
        CListEntry* oldest = m_lines->GetRows().front();
        m_lines->RemoveRow(oldest);
        delete oldest;
    }
    m_lines->ScrollToEnd();
}

void CMetaserverChatWindow::AddLine(const std::string& text)
{
    if (m_lines == nullptr)
        return;
    AddRow(text);
    DropOldestRows();
    ShowLinesIfShown();
}

void CMetaserverChatWindow::OnChatMessage(const CChatMessage& message, bool notice)
{
    if (m_lines == nullptr)
        return;
    // Only messages that are not notices get the colour prefix. The hex escape ends at Y because
    // that is no hex digit; a letter from A to F in its place would be read as part of the number.
    const std::string text = notice ? message.GetMessage() : "\xA7Y" + message.GetMessage();
    // Broken where a row of the list breaks it; the rows after the first
    // go on in white.
    const std::vector<std::string> lines = WrapChatRowText(m_context.gui, m_context.frontEnd.GetGraphics(), *m_lines,
                                                           "chat_message", text, "ChatMemberText");
    // Three lines give the first as it is and two more with the white prefix, for notices too.
    for (size_t i = 0; i < lines.size(); ++i)
        AddRow(i == 0 ? lines[i] : "\xA7W" + lines[i]);
    m_lines->Layout();
    // Trimming waits until every row of the message is in, so a message longer than the bound
    // loses its own first rows.
    DropOldestRows();
    ShowLinesIfShown();
}

void CMetaserverChatWindow::OnSend()
{
    CEditField* input = m_window != nullptr ? m_window->GetEditBox("ChatWindowEditBox") : nullptr;
    if (input == nullptr)
        return;
    std::string text = input->GetText();
    // Blank input ends here with nothing posted, which also makes sure that text[0] below is a
    // real character.
    if (Trim(text).empty())
        return;
    // Typing hello sends it with the white prefix, while text that begins with a slash goes out
    // without it.
    if (text[0] != '/')
        text = "\xA7W" + text;
    if (m_inChannel && m_context.session != nullptr)
        m_context.session->PostCommand(std::make_unique<CMessageCommand>(text, m_context.user.id, m_context.user.name,
                                                                         m_context.user.password));
    else
        AddLine(LobbyText("You are not in a channel."));
    // The field is emptied whether the text was posted or answered with the local line.
    input->SetText("");
    input->RefreshText();
}

void CMetaserverChatWindow::SetChannelTitle(const std::string& text)
{
    if (CTextBox* title = m_window != nullptr ? m_window->GetTextBox("MetaChatWindowTextBox") : nullptr)
        title->SetText(text);
}

// The channel view sets this each time it is shown, while the channel title waits for a member
// list.
void CMetaserverChatWindow::SetUserListTitle(const std::string& text)
{
    if (CTextBox* title = m_window != nullptr ? m_window->GetTextBox("ChatListTextBox") : nullptr)
        title->SetText(text);
}
