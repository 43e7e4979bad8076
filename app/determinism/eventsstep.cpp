// A year of the sample world with its events and on-actions: the events
// fire by their mean time to happen, the host's computer choices come from
// a seeded source, and every chosen option runs as its command does on every
// machine, after the day that fired it.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// The host of a game without a network: it chooses for every computer
// country and keeps the commands for the day's end.
class CQueuedOptions final : public CEventPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        if (auto* choice = dynamic_cast<CSelectEventOptionCommand*>(command.get())) {
            command.release();
            queued.emplace_back(choice);
        }
    }
    bool IsEventShown(const CEvent&) const override { return false; }
    void ShowEvent(const CEvent&, const CScope&) override {}

    std::vector<std::unique_ptr<CSelectEventOptionCommand>> queued;
};
} // namespace

void SampleEventsYear(SWorkloadContext& context)
{
    // The system lists the event files the world loads.
    SetSystem(std::make_unique<CWinSystem>());
    CSampleWorld world(context, "events year");
    const CMap& map = world.GetMap();
    CQueuedOptions options;
    CRandom choices;
    choices.Seed(1042);
    CEventManager& events = GetEventManager();
    events.SetEventPoster(&options);
    events.SetChoiceSource([&choices] { return choices.Next() % 100; });
    StartHeadlessGame(GetDefines().GetStartDate(), 2024);

    CDigest& digest = context.digest;
    int64_t executed = 0;
    for (int32_t day = 0; day < 365; ++day) {
        GetGameState()->AdvanceDay();
        std::vector<std::unique_ptr<CSelectEventOptionCommand>> due = std::move(options.queued);
        options.queued.clear();
        for (const auto& command : due) {
            const CScope& scope = command->GetScope();
            digest.AddInt(command->GetEvent().GetId().GetNumber());
            digest.AddInt(command->GetOption());
            digest.AddInt(scope.GetThis().GetIndex());
            digest.AddInt(scope.GetProvinceId());
            digest.AddInt(scope.GetCharacter() != nullptr ? scope.GetCharacter()->GetId().GetNumber() : 0);
            if (command->IsValid()) {
                command->Execute();
                ++executed;
            }
        }
    }
    if (executed == 0)
        throw std::runtime_error("no event of the sample world ran an option in a year");
    digest.AddInt(executed);
    digest.AddInt(GetSystem()->GetRandomCount());
    WriteReadWriteCountriesAndProvinces(context, map);
    events.SetEventPoster(nullptr);
    events.SetChoiceSource(nullptr);
    DestroyGameState();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}
