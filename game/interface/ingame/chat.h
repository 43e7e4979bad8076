// The running game's chat, as the in-game screen shows it: the chat window
// ("chat_window" in "toolpane": the line being typed in "chat_message" and a
// shield per player choosing the recipients) and the chat list
// ("chat_list" in "main": the received lines, for a while).
//
// A line travels as a "chatmessage" command to the chat buffer registered
// under CHAT_BUFFER_ID on every machine, in session order; the sender too
// sees his line only when it comes back. Every machine receives every line,
// private ones included (the peers expect it); each shows a private line
// only to its recipients and its sender. The host bounds what a joined
// machine's line carries (commandauthority.h), and the buffer keeps the last
// CHAT_KEPT_MESSAGES lines.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editbox.h"
#include "engine/platform/point.h"
#include "engine/script/id.h"
#include "engine/session/chatbuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCountryChatMessage;
class CEditField;
class CFixedWindow;
class CFont;
class CGraphics;
class CGuiManager;
class CListBox;
class CSession;
class CWidget;

// The chat buffer's id on every machine: a fixed id, so that no machine's
// run-time ids (machine 0's start at type kRunTimeIdTypeBase) reach it and a
// save, which keeps the highest run-time id of each machine, knows nothing of
// the screen's chat.
inline constexpr CId CHAT_BUFFER_ID(22, 26);
// Up to this many players get long entries (with a name button).
constexpr size_t CHAT_LONG_ENTRY_PLAYERS = 4;
// The rows "chat_list" shows at once.
constexpr int32_t CHAT_DISPLAY_LIMIT = 10;
// The lines the buffer keeps.
constexpr size_t CHAT_KEPT_MESSAGES = 200;
// A row goes once the list has not changed for more than this many whole
// seconds.
constexpr int64_t CHAT_ROW_SECONDS = 10;
// The wrapping box: this much narrower than the row's text, at most this
// many characters.
constexpr int32_t CHAT_WRAP_MARGIN = 10;
constexpr int32_t CHAT_WRAP_CHARACTERS = 2000;

// Whether the players' entries are long ones (up to four players).
bool UsesLongChatEntries(size_t playerCount);
// Whether the local player sees the line: a line to all, his own line, or
// one that names him.
bool IsChatLineForPlayer(const CCountryChatMessage& line, const std::string& localName);
// A line is for all when it names at least as many recipients as there are
// entries.
bool IsChatToAll(size_t recipients, size_t entries);

// What the chat list does in a frame (ExpireChatLines).
enum class EChatExpiry
{
    KEEP,
    DROP_OLDEST,
    // The list is empty: the time of its last change is now.
    TOUCH,
};
EChatExpiry DecideChatExpiry(int32_t rows, int32_t displayLimit, double now, double lastChange);

// The text broken into the lines a box of the font and width shows; a null
// font breaks only at line feeds.
std::vector<std::string> WrapChatText(CFont* font, int32_t width, const std::string& text);
// The text broken as a chat log's row of the template shows it: the font and
// the width (less CHAT_WRAP_MARGIN) of the row's text element, measured on a
// row made and closed here.
std::vector<std::string> WrapChatRowText(CGuiManager& gui, CGraphics& graphics, CListBox& log,
                                         const std::string& rowTemplate, const std::string& text,
                                         const char* textElement = "messagelogtext");
// The texts of a chat log's rows ("messagelogtext"), in order; none without a log.
std::vector<std::string> GetChatLogRows(const CListBox* log);

// One player as the chat reads him.
struct SChatPlayer
{
    std::string name;
    int32_t playerId = -1;
    int32_t countryIndex = -1;
    // Whether the local player addresses him; lives in the game's player
    // entry so that it outlasts the window.
    bool* recipient = nullptr;
};

// What the chat needs of its screen.
class IChatScreen
{
public:
    virtual ~IChatScreen() = default;
    virtual CSession* GetChatSession() = 0;
    // The game's players in their order.
    virtual std::vector<SChatPlayer> GetChatPlayers() = 0;
    // The local player's name, country index and the country's name.
    virtual std::string GetLocalPlayerName() const = 0;
    virtual int32_t GetLocalCountryIndex() const = 0;
    virtual std::string GetLocalCountryName() const = 0;
    // Whether the local country is allied to (or at war with) the country.
    virtual bool IsAlliedTo(int32_t countryIndex) const = 0;
    virtual bool IsAtWarWith(int32_t countryIndex) const = 0;
    // The line as a "CHATMESSAGE" game message.
    virtual void PostChatGameMessage(const std::string& text) = 0;
    virtual double GetChatTime() const = 0;
    // Logs once that the interface lacks the element.
    virtual void ReportMissingChatElement(const std::string& what) = 0;

protected:
    IChatScreen() = default;
    IChatScreen(const IChatScreen&) = default;
    IChatScreen& operator=(const IChatScreen&) = default;
};

class CInGameChat final : public CChatBufferListener
{
public:
    // The windows may be null (an interface without them): what they would
    // show is passed over.
    CInGameChat(IChatScreen& screen, CGuiManager& gui, CGraphics& graphics, CFixedWindow* mainWindow);
    ~CInGameChat() override;

    CInGameChat(const CInGameChat&) = delete;
    CInGameChat& operator=(const CInGameChat&) = delete;

    // Once the game has started: hears the buffer's lines, and the edit box
    // sends on Enter.
    void Connect();
    bool IsConnected() const { return m_connected; }

    // The chat window, in a game of several machines only.
    void OpenChat(bool multiplayer);
    void CloseChat();
    bool IsChatOpen() const;
    void ChatSelectAll();
    void ChatSelectNone();
    void ChatSelectAllies();
    void ChatSelectEnemies();
    void ChatToggleByName(CWidget* clicked);
    void SyncChatRecipients();
    // Sends the typed text (SendChatLine).
    void SendChatMessage();
    // Trimmed: nothing for an empty text; otherwise to the recipients whose
    // shields are unchecked.
    void SendChatLine(const std::string& typed);
    // Every frame: the oldest row goes once the list is over its limit or
    // idle for long enough.
    void ExpireChatLines();

    void OnChatMessage(const CChatMessage& message) override;

    CChatBuffer& GetBuffer() { return *m_buffer; }
    CListBox* GetChatList() const { return m_chatList; }
    CFixedWindow* GetChatWindow() const { return m_chatWindow; }
    const std::vector<CFixedWindow*>& GetPlayerEntries() const { return m_entries; }
    // The rows' texts of the chat list, oldest first.
    std::vector<std::string> GetShownLines() const;
    // The player whose entry's shield the element is, and where the shield
    // stands on the screen; false for an element of no entry.
    bool FindShieldPlayer(const CWidget& element, SChatPlayer& player, CPoint& at);

    // The name the entries' elements carry, by which the screen knows a
    // player's shield.
    static constexpr const char* PLAYER_ENTRY_NAME = "chatplayer";

private:
    class CEditListener;
    class CShieldListener;

    void OnChatLine(const CCountryChatMessage& line);
    // Walks entries and players side by side, to the end of the shorter.
    void ForEachEntry(const std::function<void(CFixedWindow& entry, SChatPlayer& player)>& step);
    void SetIncluded(CFixedWindow& entry, SChatPlayer& player, bool included);
    void ShowStrikeOut(CFixedWindow& entry, bool shown);
    void DestroyEntries();

    IChatScreen& m_screen;
    CGuiManager& m_gui;
    CGraphics& m_graphics;
    std::unique_ptr<CChatBuffer> m_buffer;
    CFixedWindow* m_chatWindow = nullptr;
    CListBox* m_chatList = nullptr;
    CEditField* m_chatMessage = nullptr;
    std::vector<CFixedWindow*> m_entries;
    std::vector<std::unique_ptr<CMultiCallbackBase>> m_shieldListeners;
    std::vector<std::unique_ptr<CMemberCallback>> m_callbacks;
    std::unique_ptr<CEditListener> m_editListener;
    double m_lastChange = 0.0;
    bool m_connected = false;
};
