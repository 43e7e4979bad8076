// Game messages: what the simulation tells the players (a new idea, a change
// of the ruling party ...). A message names its type, carries the text
// variables its texts are filled with, two country tags, a province, a text
// and two values. The simulation posts it to the message handler; the
// screens take the posted messages and show each as its type's settings say
// (popup, map text, log). So far the handler keeps the posted messages in
// order for the screens; the types' settings and the showing come with the
// message screens.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/globals.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The (key, value) text variables of a message, in the order added.
class CTextVariables
{
public:
    void Add(std::string key, std::string value) { m_variables.emplace_back(std::move(key), std::move(value)); }
    void ClearNodes() { m_variables.clear(); }

    // The value of the first variable of that key; null when there is none.
    const std::string* Find(const std::string& key) const
    {
        for (const auto& variable : m_variables)
            if (variable.first == key)
                return &variable.second;
        return nullptr;
    }
    const std::vector<std::pair<std::string, std::string>>& GetAll() const { return m_variables; }

private:
    std::vector<std::pair<std::string, std::string>> m_variables;
};

class CMessage
{
public:
    CMessage(std::string type, CTextVariables variables, const CCountryTag& first, const CCountryTag& second,
             int32_t province, std::string text, int32_t value1 = 0, int32_t value2 = 0)
        : m_type(std::move(type)), m_variables(std::move(variables)), m_first(first), m_second(second),
          m_province(province), m_text(std::move(text)), m_value1(value1), m_value2(value2)
    {
    }

    // The message type's name ("RULINGPARTYUS").
    const std::string& GetType() const { return m_type; }
    const CTextVariables& GetVariables() const { return m_variables; }
    const CCountryTag& GetFirstTag() const { return m_first; }
    const CCountryTag& GetSecondTag() const { return m_second; }
    // The province's id; 0 for none.
    int32_t GetProvince() const { return m_province; }
    const std::string& GetText() const { return m_text; }
    int32_t GetValue1() const { return m_value1; }
    int32_t GetValue2() const { return m_value2; }

    // What the player's answer to the message does (a click on its log
    // row, a popup's button): the handler hears of its owner (a country's
    // index, a character's id number) and the message. Most messages have
    // none, and their answer does nothing.
    using AnswerHandler = void (*)(int32_t owner, const CMessage& message);
    void SetAnswer(int32_t owner, AnswerHandler handler)
    {
        m_answerOwner = owner;
        m_answerHandler = handler;
    }
    int32_t GetAnswerOwner() const { return m_answerOwner; }
    AnswerHandler GetAnswerHandler() const { return m_answerHandler; }
    void Answer() const
    {
        if (m_answerHandler != nullptr)
            m_answerHandler(m_answerOwner, *this);
    }

private:
    std::string m_type;
    CTextVariables m_variables;
    CCountryTag m_first;
    CCountryTag m_second;
    int32_t m_province;
    std::string m_text;
    int32_t m_value1;
    int32_t m_value2;
    int32_t m_answerOwner = 0;
    AnswerHandler m_answerHandler = nullptr;
};

class CMessageHandler
{
public:
    static CMessageHandler& GetInstance();

    void PostMessage(CMessage message) { m_posted.push_back(std::move(message)); }

    // The messages posted since the screens last took them, in order.
    const std::vector<CMessage>& GetPosted() const { return m_posted; }
    std::vector<CMessage> TakePosted() { return std::exchange(m_posted, {}); }

private:
    std::vector<CMessage> m_posted;
};

inline constinit CSingletonOwner<CMessageHandler> g_messageHandler;

inline CMessageHandler& CMessageHandler::GetInstance()
{
    return g_messageHandler.Get();
}
