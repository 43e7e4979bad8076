/*
 * Checks how objective types are loaded, how one is drawn by weight for a character, and when an
 * objective counts as finished. The choice asks a world object which types are allowed, what they
 * weigh and who the neighbours are; here a fake answers and records the questions. The type
 * database, the system and the global random generator are shared by the whole process, so the
 * fixture sets them up and takes them down around each test. Counting the draws shows whether a
 * choice used the generator at all.
 */
#include "game/character/tests/charactersupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/objective.h"
#include "game/script/scope.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using charactertest::CharacterTest;
using charactertest::CTextReader;

// Every type is allowed unless listed; weights are the chance factors.
class CFakeWorld final : public CObjectiveWorld
{
public:
    // The entry is written before the answer, so refused types are recorded too. It holds the
    // scope's country at the moment of asking, which shows whether the scope had already been
    // moved to the target.
    bool IsAllowed(const CObjectiveType& type, CScope& scope) override
    {
        allowedIn.push_back(type.GetKey() + "/" + scope.GetThis().GetLetters());
        return std::find(refused.begin(), refused.end(), type.GetKey()) == refused.end();
    }
    CFixedPoint GetWeight(const CObjectiveType& type, CScope&) override { return type.GetChanceFactor(); }
    std::vector<CProvince*> GetGovernorshipProvinces(const CCountryTag&) override { return {}; }
    std::vector<CCountryTag> GetNeighbours(const CCountryTag&) override { return neighbours; }

    std::vector<std::string> refused;
    std::vector<CCountryTag> neighbours;
    std::vector<std::string> allowedIn;
};

class ObjectivesTest : public CharacterTest
{
protected:
    // The system must exist before it can be given a seed, and the seed is set before
    // SeedGlobalRandom starts the generator.
    void SetUp() override
    {
        CharacterTest::SetUp();
        SetSystem(std::make_unique<CWinSystem>());
        GetSystem()->SetRandomSeed(7);
        SeedGlobalRandom();
    }
    void TearDown() override
    {
        // The database is a singleton; without this the types of one test would still be there in
        // the next.
        CObjectiveDatabase::Destroy();
        DeleteSystem();
        CharacterTest::TearDown();
    }
    static void LoadObjectives(const std::string& text)
    {
        CTextReader reader(text);
        CObjectiveDatabase::GetInstance().Load(reader.Get());
    }
    // Tests compare two readings of this count; equal readings mean that nothing was drawn in
    // between.
    static int32_t DrawCount() { return GetSystem()->GetRandomCount(); }
};

TEST_F(ObjectivesTest, TheSampleFileLoadsWithItsSetupLines)
{
    CObjectiveDatabase::GetInstance().Load(*typestest::OpenDataFile("common/objectives.txt"));
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    const std::vector<std::string> lines = SetupLines("Objective #");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Objective #0 tag = no_objective\n");
    EXPECT_EQ(lines[1], "Objective #1 tag = become_governor\n");
    const CObjectiveType* governor = CObjectiveDatabase::GetInstance().FindByName("become_governor");
    ASSERT_NE(governor, nullptr);
    EXPECT_EQ(governor->GetTargetKind(), TARGET_COUNTRY_REGIONS);
    EXPECT_EQ(governor->GetChanceFactor().GetThousandths(), 1000);
    EXPECT_EQ(governor->GetName(), "Current ambition");
    EXPECT_EQ(governor->GetTitleKey(), "become_governor_title");
    EXPECT_EQ(CObjectiveDatabase::GetInstance().FindByName("become_wealthy")->GetTargetKind(), TARGET_SELF);
    EXPECT_FALSE(GetNullObjectiveType().IsValid());
}

// The draw grid: roll = (r mod n) x 1000 with n = 10 x total weight.
TEST(ChooseWeightedTest, TheDrawFallsOnAGridOfTenthsOfWeight)
{
    struct SCase
    {
        const char* name;
        std::vector<int32_t> weights;
        int32_t draw;
        int32_t chosen;
        bool drawn;
    };
    // Weights are in thousandths. For {1000, 1000} the total is 2, so n is 20 and the first
    // candidate owns rolls 0 to 9: a draw of 9 picks it, 10 picks the second, and 30 wraps to 10.
    // For {300, 200} n is 5 and a draw of 3 is the first roll past the first share. A lone weight
    // of 50 gives n below 1, so nothing is drawn.
    const SCase cases[] = {
        {"nothing to choose", {}, 0, -1, false},
        {"one light candidate, no draw", {50}, 5, 0, false},
        {"two light candidates reach the threshold", {50, 50}, 3, 0, true},
        {"first of two", {1000, 1000}, 9, 0, true},
        {"second of two", {1000, 1000}, 10, 1, true},
        {"draw wraps by n", {1000, 1000}, 30, 1, true},
        {"only negative weights fall back on the first", {2000, -500}, 14, 0, true},
        {"a share in steps of 0.1", {300, 200}, 3, 1, true},
    };
    for (const SCase& c : cases) {
        bool drawn = false;
        // The callback notes that it was called, since a returned 0 alone would not tell a draw
        // from a choice made without one.
        const int32_t chosen = ChooseWeighted(c.weights, [&] {
            drawn = true;
            return c.draw;
        });
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(drawn, c.drawn) << c.name;
    }
}

TEST_F(ObjectivesTest, ChoosingWeighsEveryTypeForEveryTarget)
{
    // The factor 0.05 is a weight of 50, too light to cause a draw when it stands alone.
    LoadObjectives("wealth = { chance = { factor = 0.05 } }\n"
                   "rival = { type = rivals chance = { factor = 1.0 } }\n"
                   "abroad = { type = neighbor_countries chance = { factor = 1.0 } }\n");
    CCharacter& character = Make(1, "Gaius");
    character.SetCountryTag(GetCountryDatabase().FindTag("ROM"));
    CFakeWorld world;
    CScope scope(1);
    scope.SetThis(character.GetCountryTag());
    scope.SetCharacter(&character);

    // No rivals and no neighbours: the one light candidate, without a draw.
    const int32_t before = DrawCount();
    EXPECT_EQ(CObjectiveDatabase::GetInstance().ChooseObjective(scope, {}, world).GetKey(), "wealth");
    EXPECT_EQ(DrawCount(), before);

    // Excluded and refused types are no candidates.
    EXPECT_FALSE(CObjectiveDatabase::GetInstance().ChooseObjective(scope, {"wealth"}, world).IsValid());
    world.refused = {"wealth"};
    EXPECT_FALSE(CObjectiveDatabase::GetInstance().ChooseObjective(scope, {}, world).IsValid());
    EXPECT_EQ(scope.GetCharacter(), &character);

    // A neighbour becomes the scope's country when its type is drawn.
    world.refused.clear();
    world.neighbours = {GetCountryDatabase().FindTag("CAR")};
    CCharacter& rival = Make(2, "Hanno");
    character.AddRival(rival, CDate("450.1.1"));
    // Clearing the record leaves just the next choice in it. "wealth" is then missing from the
    // list, so an excluded type is not even put to the world.
    world.allowedIn.clear();
    const CObjectiveType& chosen = CObjectiveDatabase::GetInstance().ChooseObjective(scope, {"wealth"}, world);
    EXPECT_EQ(world.allowedIn, (std::vector<std::string>{"rival/ROM", "abroad/CAR"}));
    EXPECT_EQ(DrawCount(), before + 1);
    // Both types weigh 1.0, so either may be drawn; the test checks that the scope was left on the
    // target that belongs to the chosen one.
    if (chosen.GetKey() == "abroad") {
        EXPECT_EQ(scope.GetThis().GetLetters(), "CAR");
    } else {
        EXPECT_EQ(chosen.GetKey(), "rival");
        EXPECT_EQ(scope.GetCharacter(), &rival);
    }
}

TEST_F(ObjectivesTest, ObjectivesFinishOnTheDayOfCompletion)
{
    LoadObjectives("wealth = { chance = { factor = 1 } }\n");
    CCharacter& character = Make(1, "Gaius");
    const CObjectiveType& wealth = *CObjectiveDatabase::GetInstance().FindByName("wealth");
    character.AddObjective(std::make_unique<CObjective>(wealth, CDate("450.1.1")));
    // Completion counts from its own day on: finished on 460.1.1, not yet on 459.12.31. The
    // objective stays in the character's list and can still be found by its full key.
    const CDate today("460.1.1");
    ASSERT_NE(character.GetActiveObjective(today), nullptr);
    EXPECT_FALSE(character.GetActiveObjective(today)->IsFinished(today));
    character.GetActiveObjective(today)->Complete(today);
    EXPECT_FALSE(character.HasActiveObjective(today));
    EXPECT_FALSE(character.FindObjective("wealth")->IsFinished(CDate("459.12.31")));
    EXPECT_EQ(character.FindObjective("wealt"), nullptr);
}
} // namespace
