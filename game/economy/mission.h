// Missions: goals the game sets a country for a number of years. The types
// are read from every ".txt" file of the missions folder into the mission
// database; each says for which targets it is offered (the country itself,
// provinces or countries of a relation to it), when a target qualifies, how
// likely it is chosen, when it succeeds or is given up, and its reward and
// penalty. A country holds one mission record (CMission): a type chosen for
// one target, the scope its conditions run in, its start date and the owner
// of its target province.
//
//     conquer_neighbour = {
//         type = neighbor_provinces
//         duration = 5
//         chance = { months = 1 }
//         allow = { }
//         success = { land_tech = 1 }
//         abort = { }
//         effect = { }
//         fail_effect = { }
//     }
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"
#include "game/script/effect.h"
#include "game/script/meantimetohappen.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Which targets a mission type is offered for, by the keyword of "type".
enum EMissionTargetKind : int32_t
{
    MISSION_TARGET_COUNTRY_ITSELF = 0,
    MISSION_TARGET_OUR_PROVINCES = 1,
    MISSION_TARGET_NEIGHBOR_PROVINCES = 2,
    MISSION_TARGET_EMPTY_PROVINCES = 3,
    MISSION_TARGET_ENEMY_PROVINCES = 4,
    MISSION_TARGET_SEA_ZONES = 5,
    MISSION_TARGET_NEIGHBOR_COUNTRIES = 6,
    MISSION_TARGET_ANY_COUNTRY = 7,
    MISSION_TARGET_WAR_COUNTRIES = 8,
    MISSION_TARGET_RIVAL_COUNTRIES = 9,
    MISSION_TARGET_THREAT_COUNTRIES = 10,
};

class CMissionType final : public CPersistent
{
public:
    // Empty blocks, the country itself as target, no duration.
    explicit CMissionType(std::string name, bool valid = true);

    const std::string& GetName() const { return m_name; }
    // False only for the null type "no_mission".
    bool IsValid() const { return m_valid; }
    int32_t GetTargetKind() const { return m_targetKind; }
    // Whole years.
    int32_t GetDuration() const { return m_duration; }
    const CMeanTimeToHappen& GetChance() const { return m_chance; }
    const CTriggerAnd& GetAllow() const { return m_allow; }
    const CTriggerAnd& GetSuccess() const { return m_success; }
    const CTriggerAnd& GetAbort() const { return m_abort; }
    // The reward on success and the penalty on failure.
    const CEffect& GetEffect() const { return m_effect; }
    const CEffect& GetFailEffect() const { return m_failEffect; }
    std::string GetTitleKey() const { return m_name + "_title"; }
    std::string GetDescriptionKey() const { return m_name + "_desc"; }
    std::string GetHeaderKey() const { return m_name + "_header"; }

    // "type", "duration", "chance", "allow", "abort", "success", "effect"
    // and "fail_effect"; any other key is passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::string m_name;
    bool m_valid;
    int32_t m_targetKind = MISSION_TARGET_COUNTRY_ITSELF;
    int32_t m_duration = 0;
    CMeanTimeToHappen m_chance;
    CTriggerAnd m_abort;
    CTriggerAnd m_allow;
    CTriggerAnd m_success;
    CEffect m_effect;
    CEffect m_failEffect;
};

// The null type "no_mission", made on first use; never valid.
const CMissionType& GetNoMissionType();

class CMissionDatabase
{
public:
    CMissionDatabase();
    ~CMissionDatabase();

    CMissionDatabase(const CMissionDatabase&) = delete;
    CMissionDatabase& operator=(const CMissionDatabase&) = delete;

    // Empties the database and reads every ".txt" file of the missions
    // folder under the mod's mode: the base files, then the mod's, each
    // folder by lower-cased name.
    void Load();
    // Reads the types of one file; a name read before is logged and kept.
    void LoadFile(CScriptReader& reader, const std::string& path);

    // The type read last under the name; null for none.
    const CMissionType* FindMissionType(const std::string& name) const;
    // The null type first, then every type in reading order.
    const std::vector<const CMissionType*>& GetTypes() const { return m_types; }

    // Weighs every target of every valid type but the one to avoid, draws
    // one and writes its country and province into the scope; the null type
    // when no target qualifies (the scope unchanged).
    const CMissionType& ChooseMission(CScope& scope, const std::string& avoid) const;

private:
    std::vector<std::unique_ptr<CMissionType>> m_owned;
    std::vector<const CMissionType*> m_types;
};

// The database, made on first use.
CMissionDatabase& GetMissionDatabase();
void DestroyMissionDatabase();

// A country's mission record, as the country's daily step judges it:
// whether one is active, whether it succeeded or failed, its reward and
// penalty, its texts, and the pick of a new one.
class CMission final : public CPersistent
{
public:
    // The null type, two scopes of seed 0, the default date, no owner.
    CMission();
    // A copy's scope has the copy's own parent scope as its root.
    CMission(const CMission& other);
    CMission& operator=(const CMission& other);

    const CMissionType& GetType() const { return *m_type; }
    const CScope& GetScope() const { return m_scope; }
    // The parent scope, "this" being the mission's country, is the root of
    // the target's scope once a mission is assigned or read.
    const CScope& GetParentScope() const { return m_parentScope; }
    const CDate& GetStartDate() const { return m_startDate; }
    const CCountryTag& GetTargetOwner() const { return m_targetOwner; }
    // The start plus the duration in years of 365 days.
    CDate GetEndDate() const;

    // The type is set and valid.
    bool IsActive() const { return m_type->IsValid(); }
    // The success condition holds in the mission's scope.
    bool IsSuccessful() const;
    // The mission can no longer be fulfilled: its country is gone, its time
    // is up or its abort condition holds.
    bool HasFailed() const;
    // The reward or the penalty, run in the mission's scope.
    void ApplySuccessEffect() { m_type->GetEffect().Execute(m_scope); }
    void ApplyFailEffect() { m_type->GetFailEffect().Execute(m_scope); }
    // The localised texts of the type, filled with the scope's variables
    // and the target's owner.
    std::string GetTitle() const;
    std::string GetDescription() const;
    // The type's header, or "default_mission_header" when it has none.
    std::string GetHeader() const;
    // The target (its province's or its country's name) and the success
    // condition's lines.
    std::string GetGoalText() const;
    // The descriptions of the reward and the penalty.
    std::string GetEffectText() const;
    std::string GetFailEffectText() const;
    // The type's name; "no_mission" for none.
    std::string GetTypeName() const { return m_type->GetName(); }
    // The country of the mission's scope.
    CCountryTag GetScopeCountry() const { return m_scope.GetThis(); }
    // Chooses a new mission for the country, never of the type named (an
    // empty name avoids nothing): new scopes seeded from the synchronised
    // generator, today as start, the chosen type and, for a province target,
    // its owner; the null type when nothing qualifies.
    void Assign(const CCountryTag& country, const std::string& avoid);
    // The null type, scopes, date and owner of a new record.
    void Clear();
    // The country of the tag `from` is now known by `to`: the scopes'
    // country and the target's owner follow it.
    void ReplaceCountry(const CCountryTag& from, const CCountryTag& to);

    // "type", "scope", "parent_scope", "start_date" and "owner".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const CMissionType* m_type;
    CScope m_scope{0};
    CScope m_parentScope{0};
    CDate m_startDate;
    CCountryTag m_targetOwner;
};

// "cancel_mission_command": names a country's mission. It is always valid
// and its execution changes nothing; it keeps its block:
//
//     cancel_mission_command = {
//         tickstamp=65535 istargetasynchronous=no identity=0 country="ALD"
//     }
class CCancelMissionCommand final : public CCommand, public CCountryActor
{
public:
    CCancelMissionCommand();
    explicit CCancelMissionCommand(const CCountryTag& country);

    const CCountryTag& GetCountry() const { return m_country; }

    std::string GetActingCountry() const override { return m_country.GetLetters(); }
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
    void Execute() override {}

private:
    CCountryTag m_country;
};
