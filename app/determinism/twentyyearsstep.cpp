// Twenty years of a new game on the sample world, as the game state runs
// them day by day; then every condition of the sample data tested in the
// world the twenty years left.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/economy/mission.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"
#include "game/script/scope.h"
#include "game/script/tests/conditioncheckfile.h"
#include "game/state/headlessgame.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// The world of the twenty years, kept for the conditions that follow.
std::unique_ptr<CSampleWorld> g_world;

// Every condition block of the sample data that the world holds, with a name
// for each.
void ForEachSampleCondition(const std::function<void(const std::string&, const ICondition&)>& visit)
{
    for (const CTitle* title : CTitleDatabase::GetInstance().GetElements()) {
        visit(title->GetKey() + ".allow", title->GetAllow());
        visit(title->GetKey() + ".gain", title->GetGainTrigger());
        visit(title->GetKey() + ".lose", title->GetLoseTrigger());
        visit(title->GetKey() + ".dismissal", title->GetDismissalTrigger());
    }
    for (const CObjectiveType* objective : CObjectiveDatabase::GetInstance().GetElements()) {
        visit(objective->GetKey() + ".allow", objective->GetAllow());
        visit(objective->GetKey() + ".success", objective->GetSuccess());
        visit(objective->GetKey() + ".abort", objective->GetAbort());
    }
    for (const CMissionType* mission : GetMissionDatabase().GetTypes()) {
        visit(mission->GetName() + ".allow", mission->GetAllow());
        visit(mission->GetName() + ".success", mission->GetSuccess());
        visit(mission->GetName() + ".abort", mission->GetAbort());
    }
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    for (int32_t index = 0; index < technology.GetInventionCount(); ++index) {
        const CInvention& invention = technology.GetInventionByIndex(index);
        visit(invention.GetKey() + ".limit", invention.GetLimit());
        visit(invention.GetKey() + ".trigger", invention.GetTrigger());
    }
    for (const CTriggeredModifier* modifier : GetTriggeredModifierDatabase().GetModifiers())
        visit(modifier->GetKey() + ".trigger", modifier->GetTrigger());
    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups())
        for (const CIdea* idea : group->GetIdeas())
            visit(idea->GetKey() + ".trigger", idea->GetTrigger());
}
} // namespace

// The new game of the defines' start date from a fixed seed runs twenty
// years; then the date, the draws, every ruler and heir, and the save
// blocks of every country, province and living character go into the
// digest, each block written, read back and written again.
void SampleTwentyYears(SWorkloadContext& context)
{
    g_world = std::make_unique<CSampleWorld>(context, "twenty years");
    const CMap& map = g_world->GetMap();
    SetSystem(std::make_unique<CWinSystem>());
    RunHeadlessGame(GetDefines().GetStartDate(), 2024, 20 * 365);
    CDigest& digest = context.digest;
    digest.AddInt(GetGameState()->GetDate().GetHours());
    digest.AddInt(GetSystem()->GetRandomCount());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        digest.AddInt(country.GetMonarch().GetId().GetNumber());
        for (const CIdRef& heir : country.GetHeirs())
            digest.AddInt(heir.GetId().GetNumber());
    }
    WriteReadWriteCountriesAndProvinces(context, map);
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    if (families.GetLiving().GetCount() == 0)
        throw std::runtime_error("nobody lives after twenty years");
    for (const CCharacter* character : families.GetLiving())
        WriteReadWrite(context, *character, [] { return std::make_unique<CCharacter>(); });
}

// In the world the twenty years left: every condition block of the sample
// data and of the check file of every condition, tested and explained in a
// scope of every country, of every province and of every living character
// (his country, and he), at today's date. The results,
// the tooltips and the synchronised draws (conditions make none) go into
// the digest. Then the world goes.
void SampleConditions(SWorkloadContext& context)
{
    if (g_world == nullptr)
        throw std::runtime_error("the conditions are tested in the world of the twenty years");
    CDigest& digest = context.digest;
    const int64_t draws = GetSystem()->GetRandomCount();
    std::vector<CScope> scopes;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CScope& scope = scopes.emplace_back(index);
        scope.SetThis(countries.GetCountry(index)->GetTag());
        scope.SetDate(GetGameState()->GetDate());
    }
    const CMap& map = g_world->GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        CScope& scope = scopes.emplace_back(id);
        scope.SetProvince(map.GetProvince(id));
        scope.SetDate(GetGameState()->GetDate());
    }
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        CScope& scope = scopes.emplace_back(character->GetId().GetNumber());
        scope.SetThis(character->GetCountryTag());
        scope.SetCharacter(character);
        scope.SetDate(GetGameState()->GetDate());
    }
    int64_t held = 0;
    const auto test = [&](const std::string& name, const ICondition& condition) {
        digest.Add(name.data(), name.size());
        for (const CScope& scope : scopes) {
            const bool holds = condition.Evaluate(scope);
            held += holds ? 1 : 0;
            digest.AddInt(holds ? 1 : 0);
            const std::string tooltip = condition.GetChildrenTooltip(scope, false, 0);
            digest.Add(tooltip.data(), tooltip.size());
        }
    };
    ForEachSampleCondition(test);
    for (const auto& [name, condition] : triggertest::ReadConditionCheckFile(TARN_CONDITION_CHECK_FILE))
        test(name, *condition);
    digest.AddInt(held);
    digest.AddInt(GetSystem()->GetRandomCount() - draws);
    DestroyGameState();
    CFamilyDatabase::Destroy();
    DeleteSystem();
    g_world.reset();
}
