/*
 * Writes lines to an optional text window and, on a separate path, keeps a bounded queue of
 * message clones whose newest entry goes to the listeners; AddMessage itself puts nothing in the
 * window.
 */
#include "engine/session/chatbuffer.h"

#include "engine/session/chatmessage.h"

CChatBuffer::CChatBuffer(const CId& id, std::string name, std::unique_ptr<CChatWindow> window)
    : CIdHolder(id), m_name(std::move(name)), m_window(std::move(window))
{
    if (m_window != nullptr)
        m_window->SetMaxTextLength(kMaxWindowTextLength);
}

CChatBuffer::~CChatBuffer() = default;

void CChatBuffer::AddLine(const std::string& text)
{
    // The break goes before a line, not after it, so "a" then "b" gives "a\nb".
    if (!m_atLineStart && m_window != nullptr)
        m_window->AppendText("\n");
    m_atLineStart = false;
    if (m_window != nullptr)
        m_window->AppendText(text);
}

void CChatBuffer::AddMessage(const CChatMessage& message)
{
    // Room is made first: with 500 kept, one goes and the new one makes 500 again.
    while (m_messages.size() >= m_maxKept)
        m_messages.pop_front();
    m_messages.push_back(message.Clone());
    const CChatMessage& kept = *m_messages.back();
    NotifyObservers([&kept](CChatBufferListener& listener) { listener.OnChatMessage(kept); });
}

void CChatBuffer::SetMaxKeptMessages(size_t count)
{
    // With a bound of 0, the loop in AddMessage would go on popping from an empty deque.
    m_maxKept = count > 0 ? count : 1;
    while (m_messages.size() > m_maxKept)
        m_messages.pop_front();
}
