// A country's mission as the country's daily step judges it: whether one is
// active, whether it succeeded or failed, its reward and penalty, its texts,
// and the pick of a new one. The mission record (CMission, in the economy
// library above) implements it; that library installs the factory that
// makes a record for a country, so that the country can hold, save and read
// one without knowing the mission types.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <memory>
#include <string>

class IMission : public CPersistent
{
public:
    // The type is set and valid.
    virtual bool IsActive() const = 0;
    // The success condition holds in the mission's scope.
    virtual bool IsSuccessful() const = 0;
    // The mission can no longer be fulfilled: its country is gone, its time
    // is up or its abort condition holds.
    virtual bool HasFailed() const = 0;
    // The reward or the penalty, run in the mission's scope.
    virtual void ApplySuccessEffect() = 0;
    virtual void ApplyFailEffect() = 0;
    // The localised texts of the type, filled from the scope.
    virtual std::string GetTitle() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual std::string GetHeader() const = 0;
    // The descriptions of the reward and the penalty.
    virtual std::string GetEffectText() const = 0;
    virtual std::string GetFailEffectText() const = 0;
    // The type's name; "no_mission" for none.
    virtual std::string GetTypeName() const = 0;
    // The country of the mission's scope.
    virtual CCountryTag GetScopeCountry() const = 0;
    // Chooses a new mission for the country, never of the type named (an
    // empty name avoids nothing); none when nothing qualifies.
    virtual void Assign(const CCountryTag& country, const std::string& avoid) = 0;
    // A new, empty record takes the place of this one's contents.
    virtual void Clear() = 0;
};

using MissionFactory = std::unique_ptr<IMission> (*)();
// Installs the factory, or none; countries make their records through it.
void SetMissionFactory(MissionFactory factory);
// A new empty record; null while no factory is installed.
std::unique_ptr<IMission> CreateMission();
