// The objectives of the sample world against a new game's characters: none
// is reached on the day a newcomer to a court takes it, a governor of a
// province is known by the province's own governorship, and the objectives
// about another character end with his death.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/charactertriggers.h"
#include "game/script/tests/triggersupport.h"
#include "game/state/headlessgame.h"

#include <memory>
#include <string>

namespace
{
using triggertest::ReadConditions;

class SampleObjectivesTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
    }

    static CCountry& Country(const char* letters) { return *GetCountryDatabase().FindTag(letters).GetCountry(); }
};

TEST_F(SampleObjectivesTest, NoObjectiveIsReachedByANewAdultCourtierOnTheDayHeTakesIt)
{
    CCharacter& courtier = CreateRandomCharacter(Country("ALD").GetTag(), false);
    // New to the court: of age, no post, no wealth, the start popularity.
    ASSERT_GE(courtier.GetAge(), CCharacter::GetAdultAge());
    ASSERT_FALSE(courtier.HasJob());
    ASSERT_EQ(courtier.GetWealth().GetThousandths(), 0);
    ASSERT_EQ(courtier.GetPopularity().GetThousandths(), 50000);

    int32_t types = 0;
    for (const CObjectiveType* type : CObjectiveDatabase::GetInstance().GetElements()) {
        if (!type->IsValid())
            continue;
        SCOPED_TRACE(type->GetKey());
        ++types;
        EXPECT_TRUE(type->GetSuccess().HasConditions());
        // Taken as the game takes it: his scope, his country.
        CObjective objective;
        objective.SetByName(courtier, type->GetKey());
        ASSERT_TRUE(objective.IsValid());
        EXPECT_FALSE(objective.IsSuccessful());
        // The objectives about another character test that one: a
        // newcomer as the target is no success either, nor with a
        // governorship's province in the scope.
        CScope scope = objective.GetScope();
        scope.SetProvince(Country("ALD").GetCapitalProvince());
        EXPECT_FALSE(type->GetSuccess().Evaluate(scope));
    }
    EXPECT_GT(types, 0);

    // His first day with every one of them leaves each unfinished.
    for (const CObjectiveType* type : CObjectiveDatabase::GetInstance().GetElements())
        if (type->IsValid()) {
            auto objective = std::make_unique<CObjective>();
            objective->SetByName(courtier, type->GetKey());
            courtier.AddObjective(std::move(objective));
        }
    courtier.CheckObjective();
    for (const auto& objective : courtier.GetObjectives())
        EXPECT_FALSE(objective->IsFinished(GetGameState()->GetDate())) << objective->GetType().GetKey();

    for (const std::string& line : m_log->ErrorLines())
        EXPECT_EQ(line.find("Unknown trigger-type"), std::string::npos) << line;
}

TEST_F(SampleObjectivesTest, IsGovernorThisAsksWhetherHeGovernsTheScopesProvince)
{
    CCountry& aldmoor = Country("ALD");
    CCharacter& governor = CreateRandomCharacter(aldmoor.GetTag(), false);
    CCharacter& other = CreateRandomCharacter(aldmoor.GetTag(), false);
    CProvince* home = aldmoor.GetCapitalProvince();
    CProvince* abroad = Country("EAS").GetCapitalProvince();
    ASSERT_TRUE(home != nullptr && abroad != nullptr && !home->GetRegions().empty());
    aldmoor.SetGovernor(governor.GetId(), home->GetRegions().front()->GetName(), false);
    ASSERT_EQ(home->GetGovernor(), &governor);

    const auto governs = ReadConditions("is_governor = this");
    const auto holdsTheOffice = ReadConditions("is_governor = yes");
    CScope root(1);
    root.SetCharacter(&governor);
    root.SetProvince(home);
    EXPECT_TRUE(governs->Evaluate(root));
    // The country's governorship is no post of his own.
    EXPECT_FALSE(holdsTheOffice->Evaluate(root));

    CScope elsewhere = root;
    elsewhere.SetProvince(abroad);
    EXPECT_FALSE(governs->Evaluate(elsewhere));
    // A scope without a province takes its root scope's, even when the
    // root names another character.
    CScope opened(2);
    opened.SetCharacter(&governor);
    CScope otherRoot(3);
    otherRoot.SetCharacter(&other);
    otherRoot.SetProvince(home);
    opened.SetRoot(&otherRoot);
    EXPECT_TRUE(governs->Evaluate(opened));
    EXPECT_FALSE(governs->Evaluate(otherRoot));
    otherRoot.SetProvince(nullptr);
    EXPECT_FALSE(governs->Evaluate(opened));
    // No real character, no governor.
    root.SetCharacter(nullptr);
    EXPECT_FALSE(governs->Evaluate(root));
}

TEST_F(SampleObjectivesTest, TheObjectivesAboutAnotherCharacterEndWithHisDeath)
{
    const CDate today = GetGameState()->GetDate();
    struct SCase
    {
        const char* type;
        void (*reach)(CCharacter&);
    };
    const SCase cases[] = {
        {"humiliate_rival", [](CCharacter& c) { c.SetPopularity(CFixedPoint::FromThousandths(55000)); }},
        {"help_friend", [](CCharacter& c) { c.SetWealth(CFixedPoint::FromThousandths(3000)); }},
        {"provide_for_children", [](CCharacter& c) { c.SetWealth(CFixedPoint::FromThousandths(3000)); }},
        {"outshine_sibling", [](CCharacter& c) { c.SetProminence(CFixedPoint::FromThousandths(3000)); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        const CObjectiveType& type = CObjectiveDatabase::GetInstance().GetByName(c.type);
        ASSERT_TRUE(type.IsValid());
        CCharacter& pursuer = CreateRandomCharacter(Country("ALD").GetTag(), false);
        CCharacter& target = CreateRandomCharacter(Country("ALD").GetTag(), false);
        c.reach(target);
        CScope parent(1);
        parent.SetCharacter(&pursuer);
        CScope scope(2);
        scope.SetCharacter(&target);
        scope.SetRoot(&parent);
        EXPECT_TRUE(type.GetSuccess().Evaluate(scope));
        EXPECT_FALSE(type.GetAbort().Evaluate(scope));
        target.SetDeathDate(CDate::FromHours(today.GetHours() - 24));
        EXPECT_FALSE(type.GetSuccess().Evaluate(scope));
        EXPECT_TRUE(type.GetAbort().Evaluate(scope));
    }
}
} // namespace
