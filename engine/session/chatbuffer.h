// A chat buffer: the chat of one screen (the game setup, the running game,
// the lobby), registered under an id so that chat commands can name it on
// every machine. It shows each line in its text window and keeps the
// messages it receives for its listeners.
//
// The text window is the screen's text widget seen through CChatWindow; the
// buffer owns it and limits its text to kMaxWindowTextLength characters.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/observable.h"
#include "engine/script/idholder.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CChatMessage;

// The text widget a chat buffer writes its lines into.
class CChatWindow
{
public:
    virtual ~CChatWindow() = default;

    // Appends the text at the end, within the maximum text length.
    virtual void AppendText(const std::string& text) = 0;
    virtual void SetMaxTextLength(int32_t length) = 0;

protected:
    CChatWindow() = default;
    CChatWindow(const CChatWindow&) = default;
    CChatWindow& operator=(const CChatWindow&) = default;
};

// Told of every message a chat buffer receives.
class CChatBufferListener
{
public:
    virtual ~CChatBufferListener() = default;
    virtual void OnChatMessage(const CChatMessage& message) = 0;

protected:
    CChatBufferListener() = default;
    CChatBufferListener(const CChatBufferListener&) = default;
    CChatBufferListener& operator=(const CChatBufferListener&) = default;
};

class CChatBuffer final : public CIdHolder, public CObservable<CChatBufferListener>
{
public:
    static constexpr int32_t kMaxWindowTextLength = 250;
    // Messages arrive from other machines without end: the oldest beyond
    // this many are dropped (SetMaxKeptMessages sets another bound).
    static constexpr size_t kMaxKeptMessages = 500;
    // The lines a screen shows at once, unless it sets its own.
    static constexpr int32_t kDefaultDisplayLimit = 5;

    // Registers under the id; the window may be null.
    CChatBuffer(const CId& id, std::string name, std::unique_ptr<CChatWindow> window);
    ~CChatBuffer() override;

    // Appends the text to the window, on a new line unless it is the first.
    void AddLine(const std::string& text);
    // Keeps a clone of the message and hands it to every listener in the
    // order they were added.
    void AddMessage(const CChatMessage& message);

    const std::string& GetName() const { return m_name; }
    // Keeps at most `count` messages (at least 1), dropping the oldest now.
    void SetMaxKeptMessages(size_t count);
    size_t GetMaxKeptMessages() const { return m_maxKept; }
    // The lines the screen's list shows at once.
    void SetDisplayLimit(int32_t limit) { m_displayLimit = limit; }
    int32_t GetDisplayLimit() const { return m_displayLimit; }
    const std::deque<std::unique_ptr<CChatMessage>>& GetMessages() const { return m_messages; }

private:
    std::string m_name;
    std::unique_ptr<CChatWindow> m_window;
    std::deque<std::unique_ptr<CChatMessage>> m_messages;
    bool m_atLineStart = true;
    size_t m_maxKept = kMaxKeptMessages;
    int32_t m_displayLimit = kDefaultDisplayLimit;
};
