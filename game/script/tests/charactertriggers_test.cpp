// The conditions on a scope's character: reading them from a block (with the
// technology levels and the unknown keys around them), their values, when
// each holds, and what they make the pursuer of an objective seek.
#include "game/character/tests/charactersupport.h"

#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tests/settingsfixture.h"
#include "game/script/charactertriggers.h"
#include "game/script/scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using charactertest::CTextReader;

constexpr const char* TODAY = "480.1.1";

CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

class CharacterTriggersTest : public charactertest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        LoadSampleTitles();
        {
            const CWorkingDirectory data(typestest::DATA_DIR);
            GetTechnologyDatabase().Load(*typestest::OpenDataFile("common/technology.txt"));
            GetTechnologyDatabase().LoadTechnologyFiles();
        }
        m_log->Clear();
    }
    void TearDown() override
    {
        CObjectiveDatabase::Destroy();
        DestroyTechnologyDatabase();
        CharacterTest::TearDown();
    }

    static std::unique_ptr<CTriggerAnd> Read(const std::string& text)
    {
        auto block = std::make_unique<CTriggerAnd>();
        CTextReader reader(text);
        block->ReadBlock(reader.Get());
        return block;
    }
    // The block's only condition, of the kind.
    template <typename T>
    static const T& Only(const CTrigger& block)
    {
        EXPECT_EQ(block.GetChildren().size(), 1u);
        const T* node = block.GetChildren().empty() ? nullptr : dynamic_cast<const T*>(block.GetChildren()[0].get());
        if (node == nullptr)
            throw std::logic_error("not the expected kind");
        return *node;
    }
    static CScope ScopeOf(CCharacter* character)
    {
        CScope scope(1);
        scope.SetCharacter(character);
        return scope;
    }
    // An adult of 30 today with no post, at the start values.
    CCharacter& Adult(uint32_t number)
    {
        CCharacter& character = Make(number, "Adult " + std::to_string(number), "450.1.1");
        character.UpdateAge(CDate(TODAY));
        return character;
    }
};

TEST_F(CharacterTriggersTest, ABlockBuildsOneNodePerKeyInFileOrder)
{
    const auto block = Read("wealth = 50 popularity = 80.5 prominence = 10.9 loyalty = -0.25 age = 30\n"
                            "is_governor = yes has_job = no land_tech = 1\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 8u);
    const auto* wealth = dynamic_cast<const CWealthTrigger*>(children[0].get());
    const auto* popularity = dynamic_cast<const CPopularityTrigger*>(children[1].get());
    const auto* prominence = dynamic_cast<const CProminenceTrigger*>(children[2].get());
    const auto* loyalty = dynamic_cast<const CLoyaltyTrigger*>(children[3].get());
    const auto* age = dynamic_cast<const CAgeTrigger*>(children[4].get());
    const auto* governor = dynamic_cast<const CIsGovernorTrigger*>(children[5].get());
    const auto* job = dynamic_cast<const CHasJobTrigger*>(children[6].get());
    const auto* level = dynamic_cast<const CTechnologyLevelTrigger*>(children[7].get());
    ASSERT_TRUE(wealth && popularity && prominence && loyalty && age && governor && job && level);
    EXPECT_EQ(wealth->GetValue(), Points(50000));
    EXPECT_EQ(popularity->GetValue(), Points(80500));
    EXPECT_EQ(prominence->GetValue(), Points(10900));
    EXPECT_EQ(loyalty->GetValue(), Points(-250));
    EXPECT_EQ(age->GetValue(), 30);
    EXPECT_TRUE(governor->GetValue());
    EXPECT_FALSE(job->GetValue());
    EXPECT_EQ(level->GetTechnology().GetName(), "land_tech");
    EXPECT_EQ(level->GetLevel(), 1);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterTriggersTest, AnUnknownKeyIsReportedAndPassedOverWithItsBlock)
{
    const auto block = Read("wealth = 5\nhas_country_flag = { age = 99 }\nage = 20\n");
    ASSERT_EQ(block->GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<const CWealthTrigger*>(block->GetChildren()[0].get()), nullptr);
    const auto* age = dynamic_cast<const CAgeTrigger*>(block->GetChildren()[1].get());
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->GetValue(), 20);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type has_country_flag in ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(" : 2\n"), std::string::npos) << errors[0];
}

TEST_F(CharacterTriggersTest, EveryBlockKnowsTheCharacterConditions)
{
    // One factory reads every block, whoever holds it.
    CTriggerAnd block;
    CTextReader reader("wealth = 5 land_tech = 1\n");
    block.ReadBlock(reader.Get());
    ASSERT_EQ(block.GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<const CWealthTrigger*>(block.GetChildren()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CTechnologyLevelTrigger*>(block.GetChildren()[1].get()), nullptr);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(CharacterTriggersTest, AValueKindGivenABlockIsReportedAndSkippedWithIt)
{
    // The block's keys never become conditions of the root.
    const auto block = Read("wealth = { age = 3 } popularity = 60\n");
    ASSERT_EQ(block->GetChildren().size(), 1u);
    const auto* popularity = dynamic_cast<const CPopularityTrigger*>(block->GetChildren()[0].get());
    ASSERT_NE(popularity, nullptr);
    EXPECT_EQ(popularity->GetValue(), Points(60000));
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(ErrorLines()[0].rfind("Trigger-type wealth takes a value, not a block in ", 0), 0u) << ErrorLines()[0];
}

TEST_F(CharacterTriggersTest, ValuesReadAsTheirFormsSay)
{
    struct SIntCase
    {
        const char* text;
        int32_t value;
        bool isThis;
        bool isFrom;
    };
    for (const SIntCase& c : {SIntCase{"age = 30", 30, false, false}, SIntCase{"age = 2.9", 2, false, false},
                              SIntCase{"age = -3", -3, false, false}, SIntCase{"age = old", 0, false, false},
                              SIntCase{"age = this", 0, true, false}, SIntCase{"age = from", 0, false, true}}) {
        SCOPED_TRACE(c.text);
        const auto block = Read(c.text);
        const CAgeTrigger& age = Only<CAgeTrigger>(*block);
        EXPECT_EQ(age.GetValue(), c.value);
        EXPECT_EQ(age.IsThis(), c.isThis);
        EXPECT_EQ(age.IsFrom(), c.isFrom);
    }

    struct SBoolCase
    {
        const char* text;
        bool value;
        bool isThis;
    };
    for (const SBoolCase& c : {SBoolCase{"has_job = yes", true, false}, SBoolCase{"has_job = no", false, false},
                               SBoolCase{"has_job = maybe", false, false}, SBoolCase{"has_job = 1", false, false},
                               SBoolCase{"is_governor = this", false, true},
                               SBoolCase{"is_governor = from", false, false}}) {
        SCOPED_TRACE(c.text);
        const auto block = Read(c.text);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        const auto* node = dynamic_cast<const CTriggerBool*>(block->GetChildren()[0].get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetValue(), c.value);
        EXPECT_EQ(node->IsThis(), c.isThis);
        EXPECT_FALSE(node->IsFrom());
    }

    struct SFixedCase
    {
        const char* text;
        int32_t thousandths;
    };
    for (const SFixedCase& c : {SFixedCase{"wealth = 5", 5000}, SFixedCase{"wealth = 2.5", 2500},
                                SFixedCase{"wealth = -0.5", -500}, SFixedCase{"wealth = 1.2345", 1234},
                                SFixedCase{"wealth = lots", 0}, SFixedCase{"wealth = this", 0}}) {
        SCOPED_TRACE(c.text);
        const auto block = Read(c.text);
        const CWealthTrigger& wealth = Only<CWealthTrigger>(*block);
        EXPECT_EQ(wealth.GetValue(), Points(c.thousandths));
        // "this" and "from" mean nothing to a decimal value.
        EXPECT_FALSE(wealth.IsThis());
        EXPECT_FALSE(wealth.IsFrom());
    }
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterTriggersTest, EachKindHoldsFromItsValueOn)
{
    CCountry& rome = *GetCountryDatabase().FindTag("ROM").GetCountry();
    rome.SetTyranny(Points(15000));
    const CTitle& courtierTitle = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    ASSERT_TRUE(courtierTitle.IsValid());
    const CDate today(TODAY);
    auto governs = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CProvinceJob>(c, GetCountryDatabase().FindTag("ROM"), "aldmoor_region", today));
    };
    auto envoy = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CDiploJob>(c, GetCountryDatabase().FindTag("ROM"),
                                             GetCountryDatabase().FindTag("CAR"), today));
    };
    auto bornOn = [&](const char* birth) {
        return [birth, today](CCharacter& c) {
            c.SetBirthDate(CDate(birth));
            c.UpdateAge(today);
        };
    };
    struct SCase
    {
        const char* name;
        const char* block;
        std::function<void(CCharacter&)> setup;
        bool holds;
    };
    const SCase cases[] = {
        {"wealth below", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(49999)); }, false},
        {"wealth at", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(50000)); }, true},
        {"wealth above", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(50001)); }, true},
        {"wealth of a debtor", "wealth = -1", [](CCharacter& c) { c.SetWealth(Points(-2000)); }, false},
        {"popularity below", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(59999)); }, false},
        {"popularity at", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(60000)); }, true},
        {"popularity above", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(75000)); }, true},
        {"popularity at the start value", "popularity = 50", [](CCharacter&) {}, true},
        {"loyalty below", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(49999)); }, false},
        {"loyalty at", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(50000)); }, true},
        {"loyalty above", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(50500)); }, true},
        {"loyalty less his country's tyranny", "loyalty = 50",
         [](CCharacter& c) {
             c.SetCountryTag(GetCountryDatabase().FindTag("ROM"));
             c.SetLoyalty(Points(60000));
         },
         false},
        {"a ruler's loyalty is full", "loyalty = 100",
         [](CCharacter& c) {
             c.SetRuler(true);
             c.SetLoyalty(Points(0));
         },
         true},
        {"prominence below the whole value", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(9999)); },
         false},
        {"prominence at the whole value", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(10000)); },
         true},
        {"prominence above", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(10500)); }, true},
        {"a negative value cuts toward zero", "prominence = -0.5", [](CCharacter&) {}, true},
        {"age below", "age = 30", bornOn("450.1.2"), false},
        {"age at", "age = 30", bornOn("450.1.1"), true},
        {"age above", "age = 30", bornOn("449.1.1"), true},
        {"age of a man who died at 40", "age = 30",
         [&](CCharacter& c) {
             c.SetBirthDate(CDate("400.1.1"));
             c.SetDeathDate(CDate("440.6.1"));
             c.UpdateAge(today);
         },
         true},
        {"a governor is a governor", "is_governor = yes", governs, true},
        {"an envoy is no governor", "is_governor = yes", envoy, false},
        {"without a post no governor", "is_governor = yes", [](CCharacter&) {}, false},
        {"without a post not a governor", "is_governor = no", [](CCharacter&) {}, true},
        {"a governor is not no governor", "is_governor = no", governs, false},
        {"a post is a job", "has_job = yes", envoy, true},
        {"without a post no job", "has_job = yes", [](CCharacter&) {}, false},
        {"a ruler has a job", "has_job = yes", [](CCharacter& c) { c.SetRuler(true); }, true},
        {"a courtier's title is a job", "has_job = yes",
         [&](CCharacter& c) { c.GetTitles().PushBack(CHeldTitle(courtierTitle.GetIndex(), today)); }, true},
        {"without a post free of a job", "has_job = no", [](CCharacter&) {}, true},
        {"a ruler is not free of a job", "has_job = no", [](CCharacter& c) { c.SetRuler(true); }, false},
    };
    uint32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCharacter& character = Adult(number++);
        c.setup(character);
        const auto block = Read(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        EXPECT_EQ(block->Evaluate(ScopeOf(&character)), c.holds);
    }
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterTriggersTest, EveryKindIsFalseWithoutARealCharacter)
{
    // Each condition holds for a real character set up so; without one it
    // fails, for "no" as for "yes".
    const CDate today(TODAY);
    struct SCase
    {
        const char* block;
        std::function<void(CCharacter&)> setup;
    };
    const auto none = [](CCharacter&) {};
    const auto governs = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CProvinceJob>(c, GetCountryDatabase().FindTag("ROM"), "aldmoor_region", today));
    };
    const SCase cases[] = {
        {"wealth = -100", none},     {"popularity = 0", none}, {"prominence = 0", none},
        {"loyalty = 0", none},       {"age = 0", none},        {"is_governor = yes", governs},
        {"is_governor = no", none},  {"has_job = yes", governs}, {"has_job = no", none},
    };
    uint32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        const auto block = Read(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        CCharacter& real = Adult(number++);
        c.setup(real);
        EXPECT_TRUE(block->Evaluate(ScopeOf(&real)));
        EXPECT_FALSE(block->Evaluate(ScopeOf(nullptr)));
        EXPECT_FALSE(block->Evaluate(ScopeOf(&CCharacter::GetNullCharacter())));
    }
}

TEST_F(CharacterTriggersTest, ThePostConditionsMakeThePursuerSeekAnOffice)
{
    struct SCase
    {
        const char* block;
        bool negated;
        bool seeks;
    };
    const SCase cases[] = {
        // A governorship is sought outside a "not", whatever the value.
        {"is_governor = yes", false, true},
        {"is_governor = no", false, true},
        {"is_governor = this", false, true},
        {"is_governor = yes", true, false},
        {"is_governor = no", true, false},
        // A post is sought where the condition, as placed, asks for one.
        {"has_job = yes", false, true},
        {"has_job = no", false, false},
        {"has_job = no", true, true},
        {"has_job = yes", true, false},
        // Nothing else is sought.
        {"wealth = 50 popularity = 60 prominence = 10 loyalty = 50 age = 30 land_tech = 1", false, false},
        {"wealth = 50 popularity = 60 prominence = 10 loyalty = 50 age = 30 land_tech = 1", true, false},
    };
    uint32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        CCharacter& pursuer = Adult(number++);
        // The scope names the target; the pursuer is the one marked.
        CCharacter& target = Adult(number++);
        const auto block = Read(c.block);
        block->CollectCharacterAmbitions(pursuer, ScopeOf(&target), c.negated, 100);
        EXPECT_EQ(pursuer.SeeksOffice(), c.seeks);
        EXPECT_FALSE(target.SeeksOffice());
        EXPECT_FALSE(pursuer.SeeksRule());
    }
}

TEST_F(CharacterTriggersTest, AnUnfinishedObjectiveToBeNoGovernorStillMakesHimSeekAnOffice)
{
    const charactertest::CDateLink link(TODAY);
    CTextReader reader("stay_free = { success = { is_governor = no } }\nget_rich = { success = { wealth = 10 } }\n");
    CObjectiveDatabase::GetInstance().Load(reader.Get());
    CCharacter& rich = Adult(1);
    rich.AddObjective(std::make_unique<CObjective>(CObjectiveDatabase::GetInstance().GetByName("get_rich"),
                                                   CDate(TODAY)));
    rich.RecalculateModifiers();
    EXPECT_FALSE(rich.SeeksOffice());

    CCharacter& free = Adult(2);
    free.AddObjective(std::make_unique<CObjective>(CObjectiveDatabase::GetInstance().GetByName("stay_free"),
                                                   CDate(TODAY)));
    // Asking him to be no governor still names a post.
    free.RecalculateModifiers();
    EXPECT_TRUE(free.SeeksOffice());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}
} // namespace
