// Character objectives (ambitions): what a character pursues, about himself
// or one target (a governorship of his country, a rival, friend, child or
// sibling, or a neighbouring country). Objective types are read from
// "objectives.txt"; a type is also a modifier whose values apply to the
// character while he pursues it.
//
//     become_governor = {
//         type = country_regions
//         chance = { factor = 1.0 }
//         allow = { } abort = { } success = { is_governor = yes } effect = { }
//         prominence = 5
//     }
//
// Choosing an objective weighs every type for every target of its kind and
// draws one on a grid of 0.1 weight units. The conditions ("allow") and the
// weights ("chance") are evaluated by the scripts, and the targets of a
// country (its governorships and neighbours) come from the map and the
// countries: both reach the choice through CObjectiveWorld.
//
// Thread use: the main thread only; the database is read-only after loading.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "game/character/charactermodifier.h"
#include "game/character/charactermodifierdatabase.h"
#include "game/country/countrytag.h"
#include "game/script/charactertriggers.h"
#include "game/script/effect.h"
#include "game/script/scope.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CObjectiveType;
class CProvince;
class CScope;
class CScriptReader;

// Whom an objective is about.
enum EObjectiveTarget : int32_t
{
    TARGET_SELF = 0,
    TARGET_COUNTRY_REGIONS = 1,
    TARGET_RIVALS = 2,
    TARGET_FRIENDS = 3,
    TARGET_CHILDREN = 4,
    TARGET_SIBLINGS = 5,
    TARGET_NEIGHBOR_COUNTRIES = 6,
};

// What the choice of an objective asks of the rest of the game. The game's
// answers are CCourtObjectives (game/character/court.h); a test of the
// choice may answer otherwise and watch what is asked.
class CObjectiveWorld
{
public:
    virtual ~CObjectiveWorld() = default;

    // The type's "allow" conditions in the scope.
    virtual bool IsAllowed(const CObjectiveType& type, CScope& scope) = 0;
    // The type's "chance" weight in the scope, in thousandths.
    virtual CFixedPoint GetWeight(const CObjectiveType& type, CScope& scope) = 0;
    // For each governorship of the country other than the capital's, the
    // first owned province of its region.
    virtual std::vector<CProvince*> GetGovernorshipProvinces(const CCountryTag& country) = 0;
    // The country's neighbours that own a province, itself left out.
    virtual std::vector<CCountryTag> GetNeighbours(const CCountryTag& country) = 0;
};

class CObjectiveType : public CCharacterModifier
{
public:
    // Its display name is the text of "CURRENT_AMBITION".
    CObjectiveType(std::string name, int32_t index);

    int32_t GetIndex() const { return m_index; }
    int32_t GetTargetKind() const { return m_targetKind; }
    // The "factor" of the "chance" block.
    CFixedPoint GetChanceFactor() const { return m_chanceFactor; }
    const CTriggerAnd& GetAllow() const { return m_allow; }
    const CTriggerAnd& GetAbort() const { return m_abort; }
    const CTriggerAnd& GetSuccess() const { return m_success; }
    // What completing the objective does.
    const CEffect& GetEffect() const { return m_effect; }
    std::string GetTitleKey() const { return GetKey() + "_title"; }
    std::string GetDescKey() const { return GetKey() + "_desc"; }

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Empty when the type's value of the kind is 0.
    std::string GetValueText(int32_t kindIndex, CFixedPoint factor) const override;

private:
    int32_t m_index;
    int32_t m_targetKind = TARGET_SELF;
    CFixedPoint m_chanceFactor;
    // Conditions on the scope's character, among others.
    CTriggerAnd m_abort;
    CTriggerAnd m_allow;
    CTriggerAnd m_success;
    CEffect m_effect;
};

class CNullObjectiveType final : public CObjectiveType
{
public:
    CNullObjectiveType() : CObjectiveType("no_objective", 0) {}
    bool IsValid() const override { return false; }
};

// The null type "no_objective", made on first use.
CObjectiveType& GetNullObjectiveType();

class CObjectiveDatabase final : public CCharacterModifierDatabase<CObjectiveType>
{
public:
    CObjectiveDatabase() : CCharacterModifierDatabase(&GetNullObjectiveType) {}

    static CObjectiveDatabase& GetInstance();
    static void Destroy();

    // Reads the whole of "objectives.txt": the null type at index 0, one
    // type per entry in file order, then an "Objective #" setup line each.
    void Load(CScriptReader& reader);

    // Weighs every valid type not named in `excluded` for every target of
    // its kind and draws one (see the .cpp). Writes the chosen target into
    // the scope and answers its type; the null type, with the scope
    // unchanged, when nothing qualifies.
    const CObjectiveType& ChooseObjective(CScope& scope, const std::vector<std::string>& excluded,
                                          CObjectiveWorld& world) const;
};

// A weighted choice on a grid of 0.1 weight units: with weights in
// thousandths summing to below 0.100 the first entry is taken without a
// draw; otherwise one draw r gives roll = (r mod n) x 1000 with n = total x
// 10 / 1000, and the first entry for which roll - its weight x 10 (summed
// in order) turns negative is taken (the first when none does). `draw` is
// called at most once; `examined` hears of each entry the walk looks at.
// -1 for no entries.
int32_t ChooseWeighted(const std::vector<int32_t>& weights, const std::function<int32_t()>& draw,
                       const std::function<void(size_t)>& examined = {});

// One objective a character pursues: its type, the scope in which its
// conditions and texts are evaluated (naming its target; its parent scope
// names the character himself), and when it was taken and completed.
class CObjective final : public CPersistent
{
public:
    CObjective() { m_scope.SetRoot(&m_parentScope); }
    CObjective(const CObjectiveType& type, const CDate& start) : CObjective()
    {
        m_type = &type;
        m_startDate = start;
    }
    CObjective(const CObjective&) = delete;
    CObjective& operator=(const CObjective&) = delete;

    // Picks a type and a target for the character among the types not
    // named in `excluded`: the scope and the parent scope are seeded by two
    // synchronised draws and name him and his country; taken today. The
    // type stays the null type when nothing qualifies.
    void Choose(CCharacter& character, const std::vector<std::string>& excluded, CObjectiveWorld& world);
    // Like Choose, with the type of that name: taken only when it exists,
    // is valid and its "allow" conditions hold in the scope.
    void SetByName(CCharacter& character, const std::string& typeName);
    // An objective taken in the scope: a copy of it and of its root (the
    // scope's generator state included, so nothing is drawn), today's date,
    // and the type of that name when it is valid and its "allow" conditions
    // hold in the copy; else the null type.
    void InitInScope(const CScope& scope, const std::string& typeName);

    const CObjectiveType& GetType() const { return *m_type; }
    const CDate& GetStartDate() const { return m_startDate; }
    const CDate& GetFinishedDate() const { return m_finishedDate; }
    const CScope& GetScope() const { return m_scope; }
    // The character of the parent scope: the one who pursues it.
    CCharacter* GetParentCharacter() const { return m_parentScope.GetCharacter(); }
    bool IsValid() const { return m_type->IsValid(); }
    // The type's "success" conditions hold in the scope.
    bool IsSuccessful() const;
    // The type has "abort" conditions and they hold in the scope.
    bool IsAborted() const;
    // The localised text of the type's title or description key for the
    // scope.
    std::string GetTitleText() const;
    std::string GetDescText() const;
    // What completing it does: the description of the type's effect in (a
    // copy of) the scope.
    std::string GetEffectText() const;
    // From the day of completion on.
    bool IsFinished(const CDate& today) const { return !(today < m_finishedDate); }
    // Runs the type's effect in the scope; finished from today on.
    void Complete(const CDate& today);

    // The save form: "type", "scope", "parent_scope", "start_date" and
    // "finished_date". A type the data do not hold leaves the null type,
    // which no character pursues.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // The scope and its parent name the character and his country, each
    // seeded by a synchronised draw; taken today.
    void Begin(CCharacter& character);

    // The type and the dates come first: the character's daily look at his
    // objectives reads them, and the scopes (each with its generator) are
    // large.
    const CObjectiveType* m_type = &GetNullObjectiveType();
    CDate m_startDate;
    // Ten thousand years after the default date: far in the future until
    // the objective is completed.
    CDate m_finishedDate = CDate::FromHours(CDate().GetHours() + 87600000);
    CScope m_scope{0};
    CScope m_parentScope{0};
};
