// The lobby's chat view, "MetaserverChatWindow": the lines of the joined
// channel in "MetaChat" (at most 500 rows, the oldest going first), the
// input "ChatWindowEditBox" and "ChatSendButton". A typed line goes to the
// server, which sends it back to every member; a line beginning with "/" is
// a command for the server and goes as typed.
//
// Thread use: the main thread.
#pragma once

#include "engine/gui/callback.h"
#include "game/lobby/client/lobbyview.h"
#include "game/lobby/protocol/metaserverreceivers.h"

#include <memory>
#include <string>

class CFixedWindow;
class CListBox;

class CMetaserverChatWindow final : public CChatReceiver
{
public:
    static constexpr int32_t kMaxRows = 500;
    static constexpr const char* WINDOW = "MetaserverChatWindow";

    explicit CMetaserverChatWindow(const SLobbyContext& context);
    ~CMetaserverChatWindow() override;

    void Show();
    // Not shown, and the window hidden.
    void Hide();
    void AddLine(const std::string& text);
    void SetChannelTitle(const std::string& text);
    void SetUserListTitle(const std::string& text);
    void OnSend();
    void OnChatMessage(const CChatMessage& message, bool notice) override;

    void SetInChannel() { m_inChannel = true; }
    bool IsInChannel() const { return m_inChannel; }
    CFixedWindow* GetWindow() const { return m_window; }
    CListBox* GetLines() const { return m_lines; }

private:
    void AddRow(const std::string& text);
    // Down to kMaxRows, the oldest first; the list then shows its end.
    void DropOldestRows();
    void ShowLinesIfShown();

    SLobbyContext m_context;
    CFixedWindow* m_window = nullptr;
    CListBox* m_lines = nullptr;
    bool m_visible = false;
    bool m_inChannel = false;
    CMemberCallback m_send;
    CEditCallback m_confirm;
};
