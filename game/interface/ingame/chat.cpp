/*
 * Builds the chat window's player entries, sends what is typed there and shows received lines as
 * rows that expire. Sending and showing are separate: SendChatLine posts a command to the session
 * and adds no row, while OnChatLine makes the rows once the buffer reports a line, which needs
 * Connect first. Who is addressed is held twice, in an entry's shield (checked means left out) and
 * in the flag behind SChatPlayer::recipient; SetIncluded and SyncChatRecipients keep these two and
 * the strike-out in step. OnChatLine stamps m_lastChange, and ExpireChatLines measures the idle
 * time from it.
 */
#include "game/interface/ingame/chat.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/strings.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/session.h"

#include <algorithm>
#include <cmath>

namespace
{
// A missing position type is reported and gives a default point, so the window is still built with
// what there is.
CPoint FindChatPosition(const CGuiManager& gui, const std::string& name, IChatScreen& screen)
{
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    if (type == nullptr) {
        screen.ReportMissingChatElement("position type " + name);
        return {};
    }
    return type->GetPosition();
}
} // namespace

// The limit itself still counts as long: 4 players get long entries, 5 get short ones.
bool UsesLongChatEntries(size_t playerCount)
{
    return playerCount <= CHAT_LONG_ENTRY_PLAYERS;
}

// Names are compared exactly, so the names a sender puts into a line must be spelled as the
// receiving machine spells its own player's.
bool IsChatLineForPlayer(const CCountryChatMessage& line, const std::string& localName)
{
    if (line.IsForAllUsers() || line.GetUser() == localName)
        return true;
    const std::vector<std::string>& users = line.GetAddressedUsers();
    return std::find(users.begin(), users.end(), localName) != users.end();
}

// Without entries 0 >= 0 holds, so a line sent before the window was ever opened goes to all. With
// 4 entries, 3 recipients make the line private.
bool IsChatToAll(size_t recipients, size_t entries)
{
    return recipients >= entries;
}

// Being over the limit drops a row at once, whatever the time: with a limit of 10, 11 rows lose
// one in this call, while 10 rows wait for the idle time.
EChatExpiry DecideChatExpiry(int32_t rows, int32_t displayLimit, double now, double lastChange)
{
    // Cut to whole seconds before the comparison: 10.9 becomes 10, which is not more than
    // CHAT_ROW_SECONDS, so a row goes from 11.0 on.
    const auto elapsed = static_cast<int64_t>(std::trunc(now - lastChange));
    if (rows > 0 && (rows > displayLimit || elapsed > CHAT_ROW_SECONDS))
        return EChatExpiry::DROP_OLDEST;
    if (rows == 0)
        return EChatExpiry::TOUCH;
    return EChatExpiry::KEEP;
}

// Lets an edit box do the breaking, then splits its text at the line feeds. The result has at
// least one line: an empty text gives one empty line, and a text ending in a line feed gives an
// empty last one.
std::vector<std::string> WrapChatText(CFont* font, int32_t width, const std::string& text)
{
    std::string shown = text;
    if (font != nullptr) {
        // The box belongs to no window and lives for this call. Its size and limits are set before
        // the text, so that they are in force when the text arrives.
        CEditBox box(nullptr, font);
        // A narrow row less the margin can fall to zero or below, for instance 8 - 10 = -2; the
        // width is then held at 1.
        box.SetMaxSize(std::max(width, 1), 0xFFFF);
        box.SetUnlimitedHeight(true);
        box.SetMaxCharacters(CHAT_WRAP_CHARACTERS);
        box.SetText(text);
        shown = box.GetText();
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = shown.find('\n', start);
        lines.push_back(shown.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The measuring row is never added to the log. If its window, its text box or the font is missing,
// the font stays null and WrapChatText breaks at line feeds alone.
std::vector<std::string> WrapChatRowText(CGuiManager& gui, CGraphics& graphics, CListBox& log,
                                         const std::string& rowTemplate, const std::string& text,
                                         const char* textElement)
{
    CFont* font = nullptr;
    int32_t width = 0;
    CListEntry measure(gui, log.GetContainer(), rowTemplate);
    if (CTextBox* box = measure.GetWindow() != nullptr ? measure.GetWindow()->GetTextBox(textElement) : nullptr) {
        font = dynamic_cast<CFont*>(graphics.FindObjectType(box->GetFontName()));
        width = box->GetMaxWidth() - CHAT_WRAP_MARGIN;
    }
    measure.CloseWindow();
    return WrapChatText(font, width, text);
}

// A row without the text box gives an empty string, so that the indices of the result still match
// the rows.
std::vector<std::string> GetChatLogRows(const CListBox* log)
{
    std::vector<std::string> rows;
    if (log != nullptr)
        for (const CListEntry* row : log->GetRows()) {
            const CTextBox* text = row->GetWindow() != nullptr ? row->GetWindow()->GetTextBox("messagelogtext") : nullptr;
            rows.push_back(text != nullptr ? text->GetText() : std::string());
        }
    return rows;
}

// "chat_message": Enter sends the line.
class CInGameChat::CEditListener final : public CEditCallbackBase
{
public:
    explicit CEditListener(CInGameChat& chat) : m_chat(chat) {}
    void Notify() override {}
    void OnTextChanged() override {}
    void OnReturn() override { m_chat.SendChatMessage(); }

private:
    CInGameChat& m_chat;
};

// A player's shield: checking or unchecking it refreshes the recipients.
class CInGameChat::CShieldListener final : public CMultiCallbackBase
{
public:
    explicit CShieldListener(CInGameChat& chat) : m_chat(chat) {}
    // Both events lead to the same full reread: the state is taken from the shields, not from the
    // event.
    void OnChecked() override { m_chat.SyncChatRecipients(); }
    void OnUnchecked() override { m_chat.SyncChatRecipients(); }

private:
    CInGameChat& m_chat;
};

// Looks up the elements once and keeps bare pointers to them. What is missing stays null, and the
// other methods test for that before use.
CInGameChat::CInGameChat(IChatScreen& screen, CGuiManager& gui, CGraphics& graphics, CFixedWindow* mainWindow)
    : m_screen(screen),
      m_gui(gui),
      m_graphics(graphics),
      m_buffer(std::make_unique<CChatBuffer>(CHAT_BUFFER_ID, "ingame", nullptr)),
      m_editListener(std::make_unique<CEditListener>(*this))
{
    m_buffer->SetDisplayLimit(CHAT_DISPLAY_LIMIT);
    m_buffer->SetMaxKeptMessages(CHAT_KEPT_MESSAGES);
    // The idle time counts from the making of the chat, not from the field's initial 0.
    m_lastChange = m_screen.GetChatTime();
    if (mainWindow == nullptr)
        return;
    // The list is looked up before the chat window, whose absence ends the constructor: received
    // lines still show when there is no window to type in.
    m_chatList = mainWindow->GetListBox("chat_list");
    if (m_chatList == nullptr)
        m_screen.ReportMissingChatElement("list box chat_list");
    CFixedWindow* toolpane = mainWindow->GetWindow("toolpane");
    m_chatWindow = toolpane != nullptr ? toolpane->GetWindow("chat_window") : nullptr;
    if (m_chatWindow == nullptr) {
        m_screen.ReportMissingChatElement("window chat_window");
        return;
    }
    m_chatWindow->Hide();
    m_chatMessage = m_chatWindow->GetEditBox("chat_message");
    if (m_chatMessage == nullptr)
        m_screen.ReportMissingChatElement("edit box chat_message");
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"closebutton", [this] { CloseChat(); }},
        {"all", [this] { ChatSelectAll(); }},
        {"none", [this] { ChatSelectNone(); }},
        {"allies", [this] { ChatSelectAllies(); }},
        {"enemies", [this] { ChatSelectEnemies(); }},
    };
    for (const auto& [name, handler] : buttons) {
        CButton* button = m_chatWindow->GetButton(name);
        if (button == nullptr) {
            m_screen.ReportMissingChatElement(std::string("button ") + name);
            continue;
        }
        // The button is given a bare pointer, so m_callbacks keeps the callback alive as long as
        // the chat.
        auto callback = std::make_unique<CMemberCallback>();
        callback->onClick = handler;
        button->AddListener(callback.get());
        m_callbacks.push_back(std::move(callback));
    }
}

// The windows may already have gone with the interface, so each pointer is checked with the
// manager before it is used. What still stands has to let go of this object's listeners before the
// members are destroyed.
CInGameChat::~CInGameChat()
{
    m_buffer->RemoveObserver(this);
    if (m_chatMessage != nullptr && m_gui.Contains(m_chatMessage))
        m_chatMessage->RemoveListener(m_editListener.get());
    if (m_chatWindow != nullptr && m_gui.Contains(m_chatWindow))
        DestroyEntries();
    if (m_chatList != nullptr && m_gui.Contains(m_chatList))
        m_chatList->DestroyAllRows();
}

void CInGameChat::Connect()
{
    // A second call must not register the listeners again, or a line could be shown twice and
    // Enter could send twice.
    if (m_connected)
        return;
    m_connected = true;
    m_buffer->AddObserver(this);
    if (m_chatMessage != nullptr)
        m_chatMessage->AddListener(m_editListener.get());
}

bool CInGameChat::IsChatOpen() const
{
    return m_chatWindow != nullptr && m_chatWindow->IsShown();
}

void CInGameChat::DestroyEntries()
{
    // The chat window closes the entries it was given.
    if (m_chatWindow != nullptr)
        m_chatWindow->RemoveAddedWindows();
    // The listeners are freed after the entries were removed, because the shields hold bare
    // pointers to them.
    m_entries.clear();
    m_shieldListeners.clear();
}

// Rebuilds the entries from the current players at each opening. The shields take their state from
// the recipient flags, so an earlier choice survives closing and reopening the window.
void CInGameChat::OpenChat(bool multiplayer)
{
    if (!multiplayer || m_chatWindow == nullptr)
        return;
    const CPoint start = FindChatPosition(m_gui, "chat_shield_start", m_screen);
    const CPoint shortStep = FindChatPosition(m_gui, "chat_shield_offset", m_screen);
    const CPoint longStep = FindChatPosition(m_gui, "chat_shield_offset_long", m_screen);
    DestroyEntries();

    std::vector<SChatPlayer> players = m_screen.GetChatPlayers();
    const bool longEntries = UsesLongChatEntries(players.size());
    CPoint position = start;
    for (SChatPlayer& player : players) {
        CFixedWindow* entry = m_gui.CreateWindow(longEntries ? "player_entry" : "short_player_entry");
        if (entry == nullptr) {
            m_screen.ReportMissingChatElement(longEntries ? "window player_entry" : "window short_player_entry");
            // All entries of one opening use the same template, so the remaining players would
            // fail in the same way.
            break;
        }
        // A player without a flag counts as addressed.
        const bool included = player.recipient == nullptr || *player.recipient;
        if (CCheckbox* shield = entry->GetCheckbox("shield")) {
            auto listener = std::make_unique<CShieldListener>(*this);
            if (included)
                shield->Uncheck();
            else
                shield->Check();
            // The listener is added after the shield has its state, so setting that state cannot
            // reach SyncChatRecipients while m_entries is still being filled.
            shield->AddListener(listener.get());
            m_shieldListeners.push_back(std::move(listener));
        }
        ShowStrikeOut(*entry, !included);
        if (longEntries)
            if (CButton* name = entry->GetButton("name")) {
                name->SetText(player.name, nullptr);
                auto callback = std::make_unique<CMemberCallback>();
                callback->onClicked = [this](CWidget* clicked) { ChatToggleByName(clicked); };
                name->AddListener(callback.get());
                m_callbacks.push_back(std::move(callback));
            }
        entry->SetName(PLAYER_ENTRY_NAME);
        entry->SetPosition(position);
        const CPoint step = longEntries ? longStep : shortStep;
        position = {static_cast<int16_t>(position.x + step.x), static_cast<int16_t>(position.y + step.y)};
        m_chatWindow->AddSubWindow("player_" + std::to_string(player.playerId), entry);
        // Kept in the players' order, by which ForEachEntry pairs them again.
        m_entries.push_back(entry);
    }
    if (m_chatMessage != nullptr)
        m_gui.SetFocus(m_chatMessage);
    m_chatWindow->Show();
    // Show keeps the entries' own state: the strike-outs follow the shields.
    ForEachEntry([this](CFixedWindow& entry, SChatPlayer& player) {
        ShowStrikeOut(entry, player.recipient != nullptr && !*player.recipient);
    });
}

void CInGameChat::CloseChat()
{
    // The focus is given up only if the chat's edit box holds it: a hidden box must not go on
    // taking the keys, and another field must not lose them.
    if (m_chatMessage != nullptr && m_gui.GetFocus() == m_chatMessage)
        m_gui.SetFocus(nullptr);
    if (m_chatWindow != nullptr)
        m_chatWindow->Hide();
}

// Pairs by position, so the players must still be in the order they had in OpenChat. They are a
// fresh copy: a change made by a step lasts through the recipient pointer, not in the SChatPlayer
// itself.
void CInGameChat::ForEachEntry(const std::function<void(CFixedWindow& entry, SChatPlayer& player)>& step)
{
    std::vector<SChatPlayer> players = m_screen.GetChatPlayers();
    const size_t count = std::min(players.size(), m_entries.size());
    for (size_t i = 0; i < count; ++i)
        step(*m_entries[i], players[i]);
}

// ForEachEntry has no early exit, so "found" makes the steps after the match return at once.
// Without a match, player and at are left as they were.
bool CInGameChat::FindShieldPlayer(const CWidget& element, SChatPlayer& player, CPoint& at)
{
    bool found = false;
    ForEachEntry([&](CFixedWindow& entry, SChatPlayer& candidate) {
        const CCheckbox* shield = entry.GetCheckbox("shield");
        if (found || shield == nullptr || static_cast<const CWidget*>(shield) != &element)
            return;
        player = candidate;
        at = shield->GetScreenPosition();
        found = true;
    });
    return found;
}

void CInGameChat::ShowStrikeOut(CFixedWindow& entry, bool shown)
{
    if (CIcon* strike = entry.GetIcon("minishield_strikeout")) {
        if (shown)
            strike->Show();
        else
            strike->Hide();
    }
}

// The shield's check is the reverse of "included". If changing it calls the shield's listener,
// SyncChatRecipients derives the same value for this player from the shield.
void CInGameChat::SetIncluded(CFixedWindow& entry, SChatPlayer& player, bool included)
{
    if (player.recipient != nullptr)
        *player.recipient = included;
    if (CCheckbox* shield = entry.GetCheckbox("shield")) {
        if (included)
            shield->Uncheck();
        else
            shield->Check();
    }
    ShowStrikeOut(entry, !included);
}

// Here the shield decides and the flag follows, the other way round from OpenChat. An entry
// without a shield counts as addressed.
void CInGameChat::SyncChatRecipients()
{
    ForEachEntry([this](CFixedWindow& entry, SChatPlayer& player) {
        const CCheckbox* shield = entry.GetCheckbox("shield");
        const bool included = shield == nullptr || !shield->IsChecked();
        ShowStrikeOut(entry, !included);
        if (player.recipient != nullptr)
            *player.recipient = included;
    });
}

// A checked shield means left out, so its state can be passed on as the new "included": checked
// becomes addressed, unchecked becomes left out.
void CInGameChat::ChatToggleByName(CWidget* clicked)
{
    ForEachEntry([this, clicked](CFixedWindow& entry, SChatPlayer& player) {
        if (entry.GetButton("name") != clicked)
            return;
        const CCheckbox* shield = entry.GetCheckbox("shield");
        SetIncluded(entry, player, shield != nullptr && shield->IsChecked());
    });
}

void CInGameChat::ChatSelectAll()
{
    ForEachEntry([this](CFixedWindow& entry, SChatPlayer& player) { SetIncluded(entry, player, true); });
    // ForEachEntry stops at the shorter of the two lists, so players without an entry, as before
    // the first opening, get their flags here.
    for (SChatPlayer& player : m_screen.GetChatPlayers())
        if (player.recipient != nullptr)
            *player.recipient = true;
}

void CInGameChat::ChatSelectNone()
{
    ForEachEntry([this](CFixedWindow& entry, SChatPlayer& player) { SetIncluded(entry, player, false); });
    // As in ChatSelectAll, players without an entry need their flags set too.
    for (SChatPlayer& player : m_screen.GetChatPlayers())
        if (player.recipient != nullptr)
            *player.recipient = false;
}

// Replaces the earlier choice rather than adding to it. The own country is tested apart from the
// alliances, so the local player and those who share his country stay addressed.
void CInGameChat::ChatSelectAllies()
{
    const int32_t own = m_screen.GetLocalCountryIndex();
    ForEachEntry([this, own](CFixedWindow& entry, SChatPlayer& player) {
        SetIncluded(entry, player, player.countryIndex == own || m_screen.IsAlliedTo(player.countryIndex));
    });
}

// The own country is kept here as well: players sharing it also see what is said to the enemies.
void CInGameChat::ChatSelectEnemies()
{
    const int32_t own = m_screen.GetLocalCountryIndex();
    ForEachEntry([this, own](CFixedWindow& entry, SChatPlayer& player) {
        SetIncluded(entry, player, player.countryIndex == own || m_screen.IsAtWarWith(player.countryIndex));
    });
}

void CInGameChat::SendChatMessage()
{
    if (m_chatMessage == nullptr)
        return;
    SendChatLine(m_chatMessage->GetText());
}

// Reads the recipients from the shields, not from the flags. The edit box is cleared whether or
// not there was a session to post to.
void CInGameChat::SendChatLine(const std::string& typed)
{
    const std::string text = Trim(typed);
    if (text.empty())
        return;
    std::vector<std::string> recipients;
    ForEachEntry([&recipients](CFixedWindow& entry, SChatPlayer& player) {
        const CCheckbox* shield = entry.GetCheckbox("shield");
        if (shield == nullptr || !shield->IsChecked())
            recipients.push_back(player.name);
    });
    const bool toAll = IsChatToAll(recipients.size(), m_entries.size());
    CSoundManager& sounds = GetSoundManager();
    const int32_t sound = sounds.FindSound("chat_sent", true);
    // A sound still playing is left to finish instead of being started again.
    if (!sounds.IsPlaying(sound))
        sounds.Play(sound);
    const CCountryChatMessage line(text, m_screen.GetLocalPlayerName(), toAll, recipients,
                                   m_screen.GetLocalCountryIndex(), m_screen.GetLocalCountryName());
    if (CSession* session = m_screen.GetChatSession())
        session->PostCommand(std::make_unique<CChatMessageCommand>(CHAT_BUFFER_ID, line));
    if (m_chatMessage != nullptr) {
        m_chatMessage->SetText("");
        m_chatMessage->RefreshText();
    }
}

// Chat messages of another kind are passed over.
void CInGameChat::OnChatMessage(const CChatMessage& message)
{
    if (const auto* line = dynamic_cast<const CCountryChatMessage*>(&message))
        OnChatLine(*line);
}

// Turns one line into as many rows as it wraps to. The shield is set on each of them, so every
// piece shows who wrote it.
void CInGameChat::OnChatLine(const CCountryChatMessage& line)
{
    if (!IsChatLineForPlayer(line, m_screen.GetLocalPlayerName()))
        return;
    const std::string formatted = line.GetLine();
    if (m_chatList != nullptr) {
        // The row's text box gives the font and width to wrap in.
        CFont* font = nullptr;
        int32_t width = 0;
        {
            CListEntry measure(m_gui, m_chatList->GetContainer(), "chat_entry");
            if (CTextBox* text = measure.GetWindow() != nullptr ? measure.GetWindow()->GetTextBox("text") : nullptr) {
                font = dynamic_cast<CFont*>(m_graphics.FindObjectType(text->GetFontName()));
                width = text->GetMaxWidth() - CHAT_WRAP_MARGIN;
            }
            measure.CloseWindow();
        }
        for (const std::string& wrapped : WrapChatText(font, width, formatted)) {
            // The list takes the row over; it is deleted in ExpireChatLines, or goes with
            // DestroyAllRows in the destructor.
            auto* row = new CListEntry(m_gui, m_chatList->GetContainer(), "chat_entry");
            if (CFixedWindow* window = row->GetWindow()) {
                if (CTextBox* text = window->GetTextBox("text"))
                    text->SetText(wrapped);
                // The literals are split because a hex escape takes in every hex digit that
                // follows: written together, the "b" would become part of the character's number.
                if (CTextBox* shadow = window->GetTextBox("text_shadow"))
                    shadow->SetText("\xA7" "b" + wrapped + "\xA7" "W");
                if (CIcon* shield = window->GetIcon("shield"))
                    shield->SetIndex(line.GetIdentity());
            }
            m_chatList->AddRow(row);
        }
        m_chatList->ScrollToEnd();
    }
    // The game message gets the line once and unwrapped, also when there is no chat list.
    m_screen.PostChatGameMessage(formatted);
    // A new line restarts the idle time of the whole list, so the older rows stay longer with it.
    m_lastChange = m_screen.GetChatTime();
}

// Drops at most one row per call: a list 3 rows over its limit needs three calls. Each drop
// restarts the idle time, so idle rows leave one after another, not all together.
void CInGameChat::ExpireChatLines()
{
    if (m_chatList == nullptr)
        return;
    const double now = m_screen.GetChatTime();
    switch (DecideChatExpiry(m_chatList->GetRowCount(), m_buffer->GetDisplayLimit(), now, m_lastChange)) {
    case EChatExpiry::DROP_OLDEST: {
        CListEntry* oldest = m_chatList->GetRows().front();
        // Taken out of the list before it is deleted, so the list holds no pointer to a dead row.
        // DROP_OLDEST implies at least one row, so front() is valid.
        m_chatList->RemoveRow(oldest);
        delete oldest;
        m_lastChange = now;
        break;
    }
    case EChatExpiry::TOUCH:
        m_lastChange = now;
        break;
    case EChatExpiry::KEEP:
        break;
    }
}

// One string per row, not per message: a line wrapped into three rows gives three strings.
std::vector<std::string> CInGameChat::GetShownLines() const
{
    std::vector<std::string> lines;
    if (m_chatList == nullptr)
        return lines;
    for (const CListEntry* row : m_chatList->GetRows()) {
        const CTextBox* text = row->GetWindow() != nullptr ? row->GetWindow()->GetTextBox("text") : nullptr;
        lines.push_back(text != nullptr ? text->GetText() : std::string());
    }
    return lines;
}
