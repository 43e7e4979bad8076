// Test helpers of the event tests: events read from script text, and a
// poster that keeps what the event manager sends out.
#pragma once

#include "engine/session/command.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/script/scope.h"

#include <memory>
#include <string>
#include <vector>

namespace eventtest
{
inline std::unique_ptr<CEvent> ReadEvent(const std::string& text)
{
    auto event = std::make_unique<CEvent>();
    modifiertest::CTextReader reader(text);
    event->ReadBlock(reader.Get());
    return event;
}

// Keeps the commands, and the events it was asked to show.
class CRecordingPoster final : public CEventPoster
{
public:
    bool ChoosesForComputers() const override { return host; }
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        auto* choice = dynamic_cast<CSelectEventOptionCommand*>(command.get());
        if (choice != nullptr) {
            command.release();
            posted.emplace_back(choice);
        }
    }
    bool IsEventShown(const CEvent& event) const override
    {
        for (const CEvent* open : shown)
            if (open == &event)
                return keepOpen;
        return false;
    }
    void ShowEvent(const CEvent& event, const CScope& scope) override
    {
        shown.push_back(&event);
        shownScopes.push_back(scope);
    }

    bool host = true;
    bool keepOpen = true;
    std::vector<std::unique_ptr<CSelectEventOptionCommand>> posted;
    std::vector<const CEvent*> shown;
    std::vector<CScope> shownScopes;
};
} // namespace eventtest
