// Events: scripted happenings with a condition, a mean time to happen, the
// effects that run as soon as they fire ("immediate"), texts and the options
// among which the player or the computer chooses. Both classes are pure data
// after loading; the event manager keeps the events in its lists and fires
// them, commands run the chosen option on every machine.
//
//     country_event = {
//         id = 1001
//         title = "EVT1001T"
//         desc = "EVT1001D"
//         trigger = { stability = 1 }
//         mean_time_to_happen = { months = 12 }
//         immediate = { treasury = 10 }
//         option = { name = "EVT1001A" ai_chance = { factor = 50 } treasury = -20 }
//     }
//
// Every key is optional. An event is registered under the id (40, "id");
// one without "id" is not registered and can only fire from the manager's
// lists. A key the event does not know is ignored; when its value is a
// block, the block is passed over whole with a log line naming the file and
// line, so that a misspelt key never ends the event early.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/idholder.h"
#include "game/script/effect.h"
#include "game/script/meantimetohappen.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScope;
class CScriptReader;

// One option of an event, and the format of its immediate block: "name" and
// "ai_chance"; every other key is an effect of the option.
class CEventOption final : public CPersistent
{
public:
    // Options are definitions: nothing is written.
    void Write(CScriptWriter&) const override {}
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The effects in file order.
    void Execute(CScope& scope) const { m_effects.Execute(scope); }
    // The weight when the computer chooses.
    float GetAiChance(const CScope& scope) const { return m_aiChance.GetChance(scope); }
    std::string GetDescription(CScope& scope) const { return m_effects.GetDescription(scope); }
    TCharacterSet GetConcernedCharacters(CScope& scope) const { return m_effects.GetConcernedCharacters(scope); }
    // The text key of the option's button.
    std::string GetName() const { return m_name; }

    const CAiChance& GetAiChanceBlock() const { return m_aiChance; }
    const CEffect& GetEffects() const { return m_effects; }

private:
    CAiChance m_aiChance;
    CEffect m_effects;
    std::string m_name;
};

class CEvent final : public CIdHolder
{
public:
    static constexpr uint32_t ID_TYPE = 40;

    CEvent() = default;

    // Writes only the id (the CIdHolder form): whoever refers to an event
    // stores that.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The trigger holds in the scope; an event without one always may fire.
    bool IsPossible(const CScope& scope) const { return m_trigger.Evaluate(scope); }
    // The chance that it happens within `days` days (CMeanTimeToHappen::GetChance).
    float GetMeanTimeToHappenChance(const CScope& scope, int32_t days) const { return m_meanTimeToHappen.GetChance(scope, days); }
    void ExecuteImmediate(CScope& scope) const { m_immediate.Execute(scope); }
    // A negative index runs the immediate block, an option's index that
    // option; an index past the last option does nothing.
    void ExecuteOption(CScope& scope, int32_t index) const;
    // The description of the immediate block for a negative index, else of
    // the option; empty for an index past the last option.
    std::string GetOptionDescription(CScope& scope, int32_t index) const;

    const std::vector<std::unique_ptr<CEventOption>>& GetOptions() const { return m_options; }
    const CEventOption& GetImmediate() const { return m_immediate; }
    const CTriggerAnd& GetTrigger() const { return m_trigger; }
    const CMeanTimeToHappen& GetMeanTimeToHappen() const { return m_meanTimeToHappen; }
    std::string GetTitle() const { return m_title; }
    std::string GetDesc() const { return m_desc; }
    bool IsTriggeredOnly() const { return m_triggeredOnly; }
    bool IsMajor() const { return m_major; }
    bool IsMajorCharacter() const { return m_majorCharacter; }

private:
    CEventOption m_immediate;
    CTriggerAnd m_trigger;
    std::vector<std::unique_ptr<CEventOption>> m_options;
    CMeanTimeToHappen m_meanTimeToHappen;
    std::string m_title;
    std::string m_desc;
    bool m_triggeredOnly = false;
    bool m_major = false;
    bool m_majorCharacter = false;
};

// The event registered under (40, number); null when none is.
CEvent* FindEvent(int32_t number);
