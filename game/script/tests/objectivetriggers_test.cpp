// The conditions on a character's objectives: reading their values, which
// objectives count as active or completed, the comparison with the root
// scope's character, and the lines with the objectives' titles.
#include "game/character/tests/charactersupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/objective.h"
#include "game/map/province.h"
#include "game/script/objectivetriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::ReadConditions;

using charactertest::CTextReader;

// Reads short condition texts with ReadConditions, evaluates them against scopes whose characters
// were given objectives by hand, and compares the verdicts and the displayed lines. SetUp loads
// three objective types, and the helpers Pursue and Govern give a character objectives of those
// types. "this" compares two characters, so the tests for it chain two scopes with SetRoot. This
// one date is both the day on which Pursue starts an objective and the day the fixture's date link
// is made from, so "completed today" and "completed tomorrow" are measured against it.
constexpr const char* TODAY = "480.6.1";

// Every type allowed at its chance factor; the governorships lie in the
// provinces given.
class CProvinceWorld final : public CObjectiveWorld
{
public:
    bool IsAllowed(const CObjectiveType&, CScope&) override { return true; }
    CFixedPoint GetWeight(const CObjectiveType& type, CScope&) override { return type.GetChanceFactor(); }
    std::vector<CProvince*> GetGovernorshipProvinces(const CCountryTag&) override { return provinces; }
    std::vector<CCountryTag> GetNeighbours(const CCountryTag&) override { return {}; }

    // Plain pointers that are not owned: the provinces must outlive the use of this world.
    std::vector<CProvince*> provinces;
};

class ObjectiveTriggersTest : public charactertest::CharacterTest
{
protected:
    // The base comes first, and the log is emptied last, so that the tests expecting no error
    // lines judge their own reading and not what loading the types may have logged.
    void SetUp() override
    {
        CharacterTest::SetUp();
        SetSystem(std::make_unique<CWinSystem>());
        GetSystem()->SetRandomSeed(7);
        SeedGlobalRandom();
        // A type named like a keyword is a type like any other.
        CTextReader reader("become_governor = { type = country_regions chance = { factor = 1.0 } }\n"
                           "become_wealthy = { chance = { factor = 1.0 } }\n"
                           "this = { chance = { factor = 1.0 } }\n");
        CObjectiveDatabase::GetInstance().Load(reader.Get());
        m_log->Clear();
    }
    void TearDown() override
    {
        CObjectiveDatabase::Destroy();
        DeleteSystem();
        CharacterTest::TearDown();
    }

    // No root is set here; a test that needs "this" to mean somebody adds one with SetRoot. The
    // character may be null.
    static CScope ScopeOf(CCharacter* character)
    {
        CScope scope(1);
        scope.SetCharacter(character);
        return scope;
    }
    // Gives him an objective of the type taken today, completed on the date
    // when one is given.
    static CObjective& Pursue(CCharacter& character, const char* type, const char* completed = nullptr)
    {
        auto objective =
            std::make_unique<CObjective>(CObjectiveDatabase::GetInstance().GetByName(type), CDate(TODAY));
        // The date may lie after TODAY, which gives an objective that carries a completion date
        // and still counts as active.
        if (completed != nullptr)
            objective->Complete(CDate(completed));
        // Taken before the move, after which the local pointer is empty; the object itself stays
        // where it is on the heap.
        CObjective& held = *objective;
        character.AddObjective(std::move(objective));
        return held;
    }
    // Gives him the governorship objective over the province.
    static void Govern(CCharacter& character, CProvince* province)
    {
        CProvinceWorld world;
        // One province leaves the governorship a single place to fall on, so two calls with the
        // same province give two characters the same target.
        world.provinces = {province};
        auto objective = std::make_unique<CObjective>();
        objective->Choose(character, {"become_wealthy", "this"}, world);
        // A failed ASSERT returns from this helper alone, and the calling test goes on without the
        // objective. The two names passed above are the other loaded types, so become_governor is
        // the one expected.
        ASSERT_EQ(objective->GetType().GetKey(), "become_governor");
        character.AddObjective(std::move(objective));
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the date spans
    // both.
    const charactertest::CDateLink m_today{TODAY};
};

TEST_F(ObjectiveTriggersTest, TheValuesReadAsTheirKindsSay)
{
    struct SCase
    {
        const char* text;
        bool isThis;
        bool wanted;
        const char* name;
    };
    // "from" comes out as a plain objective name, unlike "this", which sets a flag and leaves the
    // name empty.
    for (const SCase& c : {SCase{"has_objective = yes", false, true, ""}, SCase{"has_objective = no", false, false, ""},
                           SCase{"has_objective = this", true, false, ""},
                           SCase{"has_objective = become_governor", false, false, "become_governor"},
                           SCase{"has_objective = from", false, false, "from"}}) {
        SCOPED_TRACE(c.text);
        const auto block = ReadConditions(c.text);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        // The cast gives null for a condition of another kind, which the next check catches before
        // the node is used.
        const auto* node = dynamic_cast<const CHasObjectiveTrigger*>(block->GetChildren()[0].get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->IsThis(), c.isThis);
        EXPECT_EQ(node->IsWanted(), c.wanted);
        EXPECT_EQ(node->GetObjectiveName(), c.name);
    }
    // For completed_objective the words "this" and "yes" have no special reading: they are kept as
    // names of objectives.
    for (const char* name : {"this", "yes", "become_wealthy"}) {
        SCOPED_TRACE(name);
        const auto block = ReadConditions(std::string("completed_objective = ") + name);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        const auto* node = dynamic_cast<const CCompletedObjectiveTrigger*>(block->GetChildren()[0].get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(), name);
        EXPECT_FALSE(node->IsThis());
    }
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

// An objective counts as completed from its completion date on: with today at 480.6.1, a date of
// 480.6.1 is completed and 480.6.2 is still active. For a single named objective has_objective and
// completed_objective therefore swap their answers on the same day.
TEST_F(ObjectiveTriggersTest, ActiveUntilTheDayOfCompletion)
{
    const auto none = [](CCharacter&) {};
    const auto wealthy = [](CCharacter& c) { Pursue(c, "become_wealthy"); };
    const auto doneToday = [](CCharacter& c) { Pursue(c, "become_wealthy", TODAY); };
    const auto doneTomorrow = [](CCharacter& c) { Pursue(c, "become_wealthy", "480.6.2"); };
    // "has_objective = no" must fail here, since one open objective is enough, while the finished
    // one still answers completed_objective.
    const auto doneAndPursuing = [](CCharacter& c) {
        Pursue(c, "become_wealthy", "480.1.1");
        Pursue(c, "this");
    };
    struct SCase
    {
        const char* name;
        const char* block;
        std::function<void(CCharacter&)> setup;
        bool holds;
    };
    const SCase cases[] = {
        {"no objective, one asked for", "has_objective = yes", none, false},
        {"no objective, none asked for", "has_objective = no", none, true},
        {"pursuing", "has_objective = yes", wealthy, true},
        {"pursuing, none asked for", "has_objective = no", wealthy, false},
        {"completed today", "has_objective = yes", doneToday, false},
        {"all completed, none asked for", "has_objective = no", doneToday, true},
        {"completed tomorrow: still active", "has_objective = yes", doneTomorrow, true},
        {"one completed, another pursued", "has_objective = no", doneAndPursuing, false},
        {"the named one pursued", "has_objective = become_wealthy", wealthy, true},
        {"another one pursued", "has_objective = become_governor", wealthy, false},
        {"names differ by case", "has_objective = Become_Wealthy", wealthy, false},
        {"the named one completed", "has_objective = become_wealthy", doneToday, false},
        {"completed today counts", "completed_objective = become_wealthy", doneToday, true},
        {"completed earlier counts", "completed_objective = become_wealthy", doneAndPursuing, true},
        {"completed tomorrow: not yet", "completed_objective = become_wealthy", doneTomorrow, false},
        {"still pursued: not completed", "completed_objective = become_wealthy", wealthy, false},
        {"completed names differ by case", "completed_objective = BECOME_WEALTHY", doneToday, false},
        {"\"this\" is a name", "completed_objective = this", [](CCharacter& c) { Pursue(c, "this", TODAY); }, true},
        {"\"this\" is a name, still pursued", "completed_objective = this", doneAndPursuing, false},
    };
    uint32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id and a new character for each case, so objectives of an earlier row cannot
        // influence a later one.
        CCharacter& character = Make(number++, "Pursuer");
        c.setup(character);
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(ScopeOf(&character)), c.holds);
    }
}

TEST_F(ObjectiveTriggersTest, TheNullCharacterPursuesNothing)
{
    // The cast gives both list elements the type CCharacter*; a bare nullptr beside the pointer
    // would not let the list's type be deduced.
    for (CCharacter* character : {static_cast<CCharacter*>(nullptr), &CCharacter::GetNullCharacter()}) {
        SCOPED_TRACE(character == nullptr ? "no character" : "the null character");
        const CScope scope = ScopeOf(character);
        EXPECT_FALSE(ReadConditions("has_objective = yes")->Evaluate(scope));
        // "no" holds even without a character, since nobody is there to pursue anything; the other
        // forms are false.
        EXPECT_TRUE(ReadConditions("has_objective = no")->Evaluate(scope));
        EXPECT_FALSE(ReadConditions("has_objective = become_wealthy")->Evaluate(scope));
        EXPECT_FALSE(ReadConditions("completed_objective = become_wealthy")->Evaluate(scope));
        EXPECT_FALSE(ReadConditions("has_objective = this")->Evaluate(scope));
    }
}

TEST_F(ObjectiveTriggersTest, ThisAsksForTheSameObjectiveOnTheSameProvince)
{
    CProvince seven(7, "Seven");
    CProvince eight(8, "Eight");
    CCharacter& rival = Make(1, "Rival");
    CCharacter& pursuer = Make(2, "Pursuer");
    CScope root = ScopeOf(&rival);
    CScope scope = ScopeOf(&pursuer);
    scope.SetRoot(&root);
    const auto conflict = ReadConditions("has_objective = this");

    Govern(rival, &seven);
    EXPECT_FALSE(conflict->Evaluate(scope));
    Govern(pursuer, &eight);
    EXPECT_FALSE(conflict->Evaluate(scope));
    // He now holds both governorships, and one match among his objectives suffices. The type alone
    // was not enough above, when he held eight against the rival's seven.
    Govern(pursuer, &seven);
    EXPECT_TRUE(conflict->Evaluate(scope));
    // The same character on both sides is no conflict.
    EXPECT_FALSE(conflict->Evaluate(ScopeOf(&rival)));
    CScope self = ScopeOf(&rival);
    self.SetRoot(&root);
    EXPECT_FALSE(conflict->Evaluate(self));
}

TEST_F(ObjectiveTriggersTest, TheSameObjectiveWithoutAProvinceIsNoConflict)
{
    CCharacter& rival = Make(1, "Rival");
    CCharacter& pursuer = Make(2, "Pursuer");
    Pursue(rival, "become_wealthy");
    Pursue(pursuer, "become_wealthy");
    // Province id 0 stands for no province. The two zeros are equal, yet must not count as the
    // same place.
    ASSERT_EQ(rival.GetObjectives().front()->GetScope().GetProvinceId(), 0);
    CScope root = ScopeOf(&rival);
    CScope scope = ScopeOf(&pursuer);
    scope.SetRoot(&root);
    EXPECT_FALSE(ReadConditions("has_objective = this")->Evaluate(scope));
    // A completed objective conflicts with nothing either.
    CProvince seven(7, "Seven");
    Govern(rival, &seven);
    Govern(pursuer, &seven);
    // Shows that the conflict exists before the completion, so that the change to false below
    // comes from the completion and nothing else.
    ASSERT_TRUE(ReadConditions("has_objective = this")->Evaluate(scope));
    // The governorship was added after become_wealthy, so it is at the back of his list.
    rival.GetObjectives().back()->Complete(CDate(TODAY));
    EXPECT_FALSE(ReadConditions("has_objective = this")->Evaluate(scope));
}

TEST_F(ObjectiveTriggersTest, TheLinesShowTheTitlesWhateverTheNegation)
{
    CCharacter& rival = Make(1, "Gaius Julius");
    CCharacter& pursuer = Make(2, "Appius Claudius");
    CScope root = ScopeOf(&rival);
    CScope scope = ScopeOf(&pursuer);
    scope.SetRoot(&root);
    const std::string title = GetTriggerText("become_governor_title");
    // Were the text missing and the key returned, the expected lines would contain the key too,
    // and the comparison would pass without showing a title.
    ASSERT_NE(title, "become_governor_title");
    struct SCase
    {
        const char* block;
        std::string line;
    };
    // The escape \xA7 ends at Y, W or the question mark because none is a hex digit; a letter from
    // A to F right after it would be taken into the number.
    const SCase cases[] = {
        {"has_objective = yes", "Pursues an ambition\n"},
        {"has_objective = no", "Pursues no ambition\n"},
        {"has_objective = become_governor", "Pursues the ambition " + title + "\n"},
        {"completed_objective = become_governor", "Has achieved the ambition '\xA7Y" + title + "\xA7W'\n"},
        {"has_objective = this", "Appius Claudius pursues the same ambition as Gaius Julius\n"},
        // No type bears the name: no title to show.
        {"has_objective = become_emperor", "Pursues the ambition ?\n"},
        {"completed_objective = Become_Governor", "Has achieved the ambition '\xA7Y?\xA7W'\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        const auto block = ReadConditions(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(scope, false, 0), c.line);
        // Negation and a different last argument change nothing in these lines, so a caller cannot
        // rely on the wording to show a "not".
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(scope, true, 2), c.line);
    }
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}
} // namespace
