// Game messages: what the simulation tells the players (a new idea, a change
// of the ruling party ...). A message names its type, carries the text
// variables its texts are filled with, two country tags, a province, a text
// and two values. The simulation posts it to the message handler; the
// screens take the posted messages and show each as its type's settings say
// (popup, map text, log). The handler keeps the posted messages in order
// for the screen, which takes them once a frame and routes each by its
// type's flags.
//
// The message types (CMessageType) come from "interface\messagetypes.txt"
// and the player's own "interface\messagetypes_custom.txt", which is read
// first: a name already known is skipped, so the player's choices win and a
// name given twice in one file keeps its first block. A type whose block
// holds a key or value it cannot read, or that is no block, is refused with
// a line on the error channel, and the reading goes on (the base file then
// gives that type). The handler keeps its types in the order they were first
// read; WriteCustomFile writes them all back to the custom file. The
// table's reading and writing live with the types (messagetype.cpp).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/globals.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"
#include "game/state/messagetype.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <cstddef>
#include <vector>

class CScriptReader;

// The (key, value) text variables of a message, in the order added.
class CTextVariables
{
public:
    void Add(std::string key, std::string value) { m_variables.emplace_back(std::move(key), std::move(value)); }
    // The first variable of that key takes the value (a text binds the
    // first of a name), or a new one is added.
    void Set(std::string key, std::string value)
    {
        for (auto& variable : m_variables)
            if (variable.first == key) {
                variable.second = std::move(value);
                return;
            }
        Add(std::move(key), std::move(value));
    }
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
    // The game object the message is about (a unit, a character); both
    // words 0 for none.
    const CId& GetObjectId() const { return m_objectId; }
    void SetObjectId(const CId& id) { m_objectId = id; }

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
    CId m_objectId;
};

// The texts of a message: the type's key of the suffix ("_HEADER", "_1",
// "_MAP" ...) with the message's variables, in the settings' language.
std::string RenderMessageText(const CMessage& message, const std::string& suffix);
// The line of a message in the game log and the message log: today's long
// date, a blank and the "_LOG" text.
std::string GetMessageLogText(const CMessage& message);
// Where a message shows on the map: its province; without one the capital of
// the first country when that tag is valid (none when that country has no
// capital), else the capital of the second when that tag is valid. 0 for no
// place. The answers that go to a message's place use the same rule.
int32_t FindMessagePlace(const CMessage& message);

class CMessageHandler
{
public:
    // The players' own settings of the types, written by the settings
    // window and read before the base file.
    static constexpr const char* CUSTOM_FILE = "interface\\messagetypes_custom.txt";
    static constexpr const char* BASE_FILE = "interface\\messagetypes.txt";

    // Inline, as posting is: the definitions post through this header alone.
    CMessageHandler() = default;
    ~CMessageHandler() = default;
    CMessageHandler(const CMessageHandler&) = delete;
    CMessageHandler& operator=(const CMessageHandler&) = delete;

    static CMessageHandler& GetInstance();

    // While posting is disabled (the front end, a tutorial), a posted
    // message is dropped. The handler starts enabled; entering the in-game
    // screen enables it again.
    // Without a screen to take them (a game run headless) the oldest
    // beyond MAX_POSTED go, a quarter of the bound at a time.
    void PostMessage(CMessage message)
    {
        if (!m_enabled)
            return;
        if (m_posted.size() >= MAX_POSTED)
            m_posted.erase(m_posted.begin(), m_posted.begin() + static_cast<std::ptrdiff_t>(MAX_POSTED / 4));
        m_posted.push_back(std::move(message));
    }
    static constexpr size_t MAX_POSTED = 10'000;
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }

    // The messages posted since the screens last took them, in order.
    const std::vector<CMessage>& GetPosted() const { return m_posted; }
    std::vector<CMessage> TakePosted() { return std::exchange(m_posted, {}); }

    // The most types the table takes; the types of a file beyond it are
    // refused with a line on the error channel.
    static constexpr int32_t MAX_TYPES = 4096;

    // Forgets the types held, then reads the custom file when it exists and
    // the base file (which throws the file's exception when it cannot be
    // opened).
    void LoadMessageTypes();
    // Reads one file of types (see above).
    void ReadMessageTypes(CScriptReader& reader);
    // The type of the name (the case counts); the null type, with an error
    // line, for a name the table does not hold.
    CMessageType* FindMessageType(const std::string& name) const;
    // Every type, in the order of first definition.
    std::vector<CMessageType*> GetMessageTypes() const;
    int32_t GetTypeCount() const { return static_cast<int32_t>(m_ordered.size()); }
    // Writes every type to the custom file, safely: the old file stays
    // whole until the new one is complete. Throws CFileException when it
    // cannot be written.
    void WriteCustomFile() const;

    // The offset of the next message popup, in steps of 10 pixels: 1, 2 ...
    // 10, then 0 and round again.
    static constexpr int32_t MAX_POPUP_STEP = 10;
    int32_t NextPopupStep()
    {
        m_popupStep = m_popupStep >= MAX_POPUP_STEP ? 0 : m_popupStep + 1;
        return m_popupStep;
    }

    // Answers a message may carry (the owner word is not used); each
    // resolves what the message names when the player answers, so a
    // message kept long in the log names nothing that is gone.
    // GoToPlace: the map looks at the message's province; without one at
    // the capital of its first country when that tag is valid, else of its
    // second country.
    static void GoToPlace(int32_t owner, const CMessage& message);
    // SelectUnit: the unit of the message's object id becomes the selection
    // alone and the map looks at it; no id (0, 0), an id of type 0xFFFE and
    // an id that names no unit do nothing.
    static void SelectUnit(int32_t owner, const CMessage& message);
    // GoToAndSelectPlace: the message's place (FindMessagePlace) becomes the
    // selection alone, unless it is selected, and the map looks at it;
    // nothing without a place.
    static void GoToAndSelectPlace(int32_t owner, const CMessage& message);
    // OpenObject: the view of the object of the message's id opens, the id
    // resolved now; the ids that SelectUnit passes over do nothing.
    static void OpenObject(int32_t owner, const CMessage& message);
    static constexpr uint32_t NO_OBJECT_TYPE = 0xFFFE;

    // The key's text in the settings' language.
    static std::string GetText(const std::string& key);
    // The text of the type's "<name>_SETUP" key: its label in the settings.
    static std::string GetSetupText(const CMessageType& type);

private:
    std::vector<std::unique_ptr<CMessageType>> m_ordered;
    // The types by name, for the look-up only.
    std::unordered_map<std::string, CMessageType*> m_byName;
    std::vector<CMessage> m_posted;
    bool m_enabled = true;
    int32_t m_popupStep = 0;
};

inline constinit CSingletonOwner<CMessageHandler> g_messageHandler;

inline CMessageHandler& CMessageHandler::GetInstance()
{
    return g_messageHandler.Get();
}
