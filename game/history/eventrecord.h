// What a province's or a country's event entry holds: the event that
// happened there, the option chosen and a copy of the scope it happened in.
// Saved as
//
//     event = { event = { id = 1042 type = 40 } option = 1 scope = { ... } }
//
// Only an event's id names an event; an entry left without one writes
// nothing and shows no title.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/keywordids.h"
#include "game/script/scope.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CEvent;
class CScriptReader;
class CScriptWriter;

// The event records a history keeps as play adds them: the newest, at most
// this many (an event that fires itself again and again would otherwise
// fill memory with its records).
constexpr size_t MAX_EVENT_RECORDS = 500;

class CHistoryEventRecord
{
public:
    // The scope is copied and becomes its own root; its generator keeps its
    // seed only, as a record read from a save does.
    void Set(const CEvent* event, int32_t option, const CScope& scope);
    const CEvent* GetEvent() const { return m_event; }
    int32_t GetOption() const { return m_option; }
    const CScope& GetScope() const { return m_scope; }

    // A key of the entry's block: "event" (or "id"), "option", "scope";
    // others are passed over, a braced value whole.
    void HandleToken(CScriptReader& reader, int32_t keyId);
    // The entry's statement under the keyword, the event under `idKey`;
    // nothing without an event. A character's entry names its event by
    // "id" and leaves out option 0.
    void Write(CScriptWriter& writer, int32_t keyId, int32_t idKey = KEYWORD_EVENT, bool zeroOption = true) const;
    // "EVENTHISTORY_TITLE" with the event's title and the option's name (an
    // option the event lacks shows as empty); empty without an event.
    std::string GetTitle() const;
    // The option's description in the scope, its generator reseeded first;
    // empty without an event.
    std::string GetDescription() const;

private:
    const CEvent* m_event = nullptr;
    int32_t m_option = 0;
    CScope m_scope{0};
};
