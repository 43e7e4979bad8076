// The conditions on commands, rule and loyal cohorts, in the sample world at
// the start of a new game: reading them, when each holds for a commander,
// a ruler, an heir and the followers of cohorts, their lines, and what they
// make the pursuer of an objective seek.
#include "game/script/tests/triggerworld.h"

#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/script/commandtriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Gives the tests short-hands for cohorts with a follower, posts of command and scopes that hold
// just a character. A test sets up characters and units, reads a block of conditions and evaluates
// it against such a scope. Several run a table of cases through one loop, where SCOPED_TRACE tells
// which case failed. Comparing the lines of m_log with an empty list shows that nothing was
// reported on the way.
class CommandTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // A cohort of the unit, a mercenary one or not, following the character
    // (null: nobody).
    CSubunit& AddCohort(CUnit& unit, bool mercenary, CCharacter* follows)
    {
        CSubunit& cohort = AddSubunit(unit);
        cohort.SetMercenary(mercenary);
        cohort.SetPersonalLoyalty(follows);
        return cohort;
    }
    // The character commands the unit; `navyPost` is what the post itself
    // says, whatever the unit is.
    static void Command(CCharacter& character, const CUnit& unit, bool navyPost)
    {
        // The post is given the unit's id and name, not its address, so the unit must exist during
        // this call but may be removed later. The character takes ownership of the post.
        character.SetJob(std::make_unique<CUnitJob>(character, character.GetCountryTag(),
                                                    CIdRef(unit.GetId(), unit.GetName()), navyPost, GetToday()));
    }
    // No country and province 0, so a condition has to learn the rest from the character himself.
    // Null is allowed and gives a scope with nobody in it.
    static CScope Of(CCharacter* character) { return ScopeOf(nullptr, 0, character); }
};

TEST_F(CommandTriggersTest, EachKeywordBuildsItsKindWithItsValue)
{
    const auto block = ReadConditions("in_command = yes is_general = no is_admiral = yes is_ruler = this\n"
                                      "is_primary_heir = yes num_of_loyal_cohorts = 3 num_of_loyal_merc_cohorts = from\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 7u);
    const auto* command = dynamic_cast<const CInCommandTrigger*>(children[0].get());
    const auto* general = dynamic_cast<const CIsGeneralTrigger*>(children[1].get());
    const auto* admiral = dynamic_cast<const CIsAdmiralTrigger*>(children[2].get());
    const auto* ruler = dynamic_cast<const CIsRulerTrigger*>(children[3].get());
    const auto* heir = dynamic_cast<const CIsPrimaryHeirTrigger*>(children[4].get());
    const auto* cohorts = dynamic_cast<const CNumOfLoyalCohortsTrigger*>(children[5].get());
    const auto* mercs = dynamic_cast<const CNumOfLoyalMercCohortsTrigger*>(children[6].get());
    // A cast to the wrong kind gives null, so this has to pass before the pointers are used.
    ASSERT_TRUE(command && general && admiral && ruler && heir && cohorts && mercs);
    EXPECT_TRUE(command->GetValue());
    EXPECT_FALSE(general->GetValue());
    EXPECT_TRUE(admiral->GetValue());
    // "this" leaves a yes-or-no condition at false and is remembered beside the value; "from" does
    // the same for a count, which stays 0.
    EXPECT_FALSE(ruler->GetValue());
    EXPECT_TRUE(ruler->IsThis());
    EXPECT_TRUE(heir->GetValue());
    EXPECT_EQ(cohorts->GetValue(), 3);
    EXPECT_EQ(mercs->GetValue(), 0);
    EXPECT_TRUE(mercs->IsFrom());
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CommandTriggersTest, ACommandIsTheUnitsKindAndEndsWithTheUnit)
{
    CUnit& army = MakeUnit(false, "ALD", 1);
    CUnit& navy = MakeUnit(true, "ALD", 1);
    CUnit& doomed = MakeUnit(false, "ALD", 1);
    const auto none = [](CCharacter&) {};
    const auto general = [&](CCharacter& c) { Command(c, army, false); };
    const auto admiral = [&](CCharacter& c) { Command(c, navy, true); };
    // The post calls the fleet an army: the unit decides.
    const auto misnamed = [&](CCharacter& c) { Command(c, navy, false); };
    const auto lost = [&](CCharacter& c) { Command(c, doomed, false); };
    const auto governor = [](CCharacter& c) {
        c.SetJob(std::make_unique<CProvinceJob>(c, c.GetCountryTag(), "aldmoor_region", GetToday()));
    };
    const auto ruler = [](CCharacter& c) { c.SetRuler(true); };
    struct SCase
    {
        const char* name;
        const char* block;
        std::function<void(CCharacter&)> setup;
        bool holds;
    };
    // in_command asks for a post of command, whereas is_general and is_admiral ask for the unit
    // behind it. So a man whose army is gone passes both "in_command = yes" and "is_general = no",
    // and a fleet in a post marked as an army makes an admiral, not a general. A governor's post
    // is no command at all.
    const std::vector<SCase> cases = {
        {"a general is in command", "in_command = yes", general, true},
        {"an admiral is in command", "in_command = yes", admiral, true},
        {"a governor is not", "in_command = yes", governor, false},
        {"without a post not", "in_command = yes", none, false},
        {"without a post not asked for", "in_command = no", none, true},
        {"a general is asked not to be", "in_command = no", general, false},
        {"the post outlives its unit", "in_command = yes", lost, true},
        {"a general", "is_general = yes", general, true},
        {"an admiral is no general", "is_general = yes", admiral, false},
        {"a governor is no general", "is_general = yes", governor, false},
        {"without a post no general", "is_general = yes", none, false},
        {"an admiral asked to be no general", "is_general = no", admiral, true},
        {"without his army no general", "is_general = no", lost, true},
        {"a general asked to be none", "is_general = no", general, false},
        {"an admiral", "is_admiral = yes", admiral, true},
        {"a misnamed post of a fleet", "is_admiral = yes", misnamed, true},
        {"a misnamed post is no army", "is_general = yes", misnamed, false},
        {"a general is no admiral", "is_admiral = yes", general, false},
        {"a general asked to be no admiral", "is_admiral = no", general, true},
        {"without his fleet no admiral", "is_admiral = no", lost, true},
        {"a ruler", "is_ruler = yes", ruler, true},
        {"no ruler", "is_ruler = yes", none, false},
        {"no ruler asked for", "is_ruler = no", none, true},
        {"a ruler asked not to be", "is_ruler = no", ruler, false},
        {"this reads as no", "is_ruler = this", none, true},
    };
    // Two passes are needed: giving the posts takes the doomed unit's id and name, while the
    // conditions are to be evaluated once it is gone. The pointers into `cases` stay good because
    // that vector is const.
    std::vector<std::pair<const SCase*, CCharacter*>> made;
    for (const SCase& c : cases) {
        CCharacter& character = MakeCharacter();
        c.setup(character);
        made.emplace_back(&c, &character);
    }
    ASSERT_NE(Country("ALD").RemoveUnit(doomed), nullptr);
    for (const auto& [c, character] : made) {
        SCOPED_TRACE(c->name);
        const auto block = ReadConditions(c->block);
        EXPECT_EQ(OnlyCondition(*block).Evaluate(Of(character)), c->holds);
    }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CommandTriggersTest, TheCommandedUnitIsFoundAgainAndKeptByThePost)
{
    CUnit& army = MakeUnit(false, "ALD", 1);
    CCharacter& general = MakeCharacter();
    Command(general, army, false);
    // Given, the post binds to its unit.
    const auto& post = static_cast<const CUnitJob&>(general.GetJob());
    // `post` refers to the job the general owns, so he has to keep that job for the whole test.
    // GetCached shows the unit pointer the post holds at the moment.
    EXPECT_EQ(post.GetUnit().GetCached(), &army);
    EXPECT_TRUE(ReadConditions("is_general = yes")->Evaluate(Of(&general)));
    EXPECT_EQ(post.GetUnit().GetCached(), &army);

    // Gone, it is not found from what the post kept.
    ASSERT_NE(Country("ALD").RemoveUnit(army), nullptr);
    // The condition is false although the general still has his post, because the unit can no
    // longer be found. By the end of the evaluation the post does not point at the removed unit
    // either, which the next line checks.
    EXPECT_FALSE(ReadConditions("is_general = yes")->Evaluate(Of(&general)));
    EXPECT_EQ(post.GetUnit().GetCached(), nullptr);
}

TEST_F(CommandTriggersTest, EveryKindButTheMercenaryCountIsFalseWithoutARealCharacter)
{
    CUnit& army = MakeUnit(false, "ALD", 1);
    const auto none = [](CCharacter&) {};
    // The setup makes the condition true for a real character. Without that, a false for the
    // missing one would prove nothing, since the condition could be false for everybody.
    struct SCase
    {
        const char* block;
        std::function<void(CCharacter&)> setup;
    };
    // The counts 0 and -1 need no setup: a character without followers has 0, which is at least 0
    // and at least -1. For a missing character even these are false, so he is not simply treated
    // as someone with 0 cohorts.
    const std::vector<SCase> cases = {
        {"in_command = yes", [&](CCharacter& c) { Command(c, army, false); }},
        {"in_command = no", none},
        {"is_general = yes", [&](CCharacter& c) { Command(c, army, false); }},
        {"is_general = no", none},
        {"is_admiral = no", none},
        {"is_ruler = yes", [](CCharacter& c) { c.SetRuler(true); }},
        {"is_ruler = no", none},
        {"is_primary_heir = yes", [](CCharacter& c) { Country("ALD").GetHeirList() = {MakeCharacterRef(c)}; }},
        {"is_primary_heir = no", [](CCharacter&) { Country("ALD").GetHeirList().clear(); }},
        {"num_of_loyal_cohorts = 0", none},
        {"num_of_loyal_cohorts = -1", none},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        const auto block = ReadConditions(c.block);
        CCharacter& real = MakeCharacter();
        c.setup(real);
        EXPECT_TRUE(block->Evaluate(Of(&real)));
        // Three ways of having nobody: no pointer, the null character object, and a scope that
        // does name a country and a province. The last shows that neither of those stands in for
        // the character.
        EXPECT_FALSE(block->Evaluate(Of(nullptr)));
        EXPECT_FALSE(block->Evaluate(Of(&CCharacter::GetNullCharacter())));
        EXPECT_FALSE(block->Evaluate(ScopeOf("ALD", 1, nullptr)));
    }
    // No one and nowhere: none counted, and none is enough for 0.
    EXPECT_TRUE(ReadConditions("num_of_loyal_merc_cohorts = 0")->Evaluate(Of(nullptr)));
    // With nobody in the scope this kind counts in the province instead, and province 0 gives 0,
    // which is too few for 1.
    EXPECT_FALSE(ReadConditions("num_of_loyal_merc_cohorts = 1")->Evaluate(Of(nullptr)));
    EXPECT_TRUE(ReadConditions("num_of_loyal_merc_cohorts = 0")->Evaluate(Of(&CCharacter::GetNullCharacter())));
}

TEST_F(CommandTriggersTest, TheFirstHeirIsThatOfTheCountryHeActsFor)
{
    CCharacter& heir = MakeCharacter();
    CCharacter& second = MakeCharacter();
    CCharacter& envoy = MakeCharacter();
    CCountry& aldmoor = Country("ALD");
    CCountry& eastfold = Country("EAS");
    // The order matters: the first entry is the primary heir, so `second` is on the list and still
    // fails.
    aldmoor.GetHeirList() = {MakeCharacterRef(heir), MakeCharacterRef(second)};
    eastfold.GetHeirList() = {MakeCharacterRef(envoy)};
    const auto yes = ReadConditions("is_primary_heir = yes");
    const auto no = ReadConditions("is_primary_heir = no");
    EXPECT_TRUE(yes->Evaluate(Of(&heir)));
    EXPECT_FALSE(no->Evaluate(Of(&heir)));
    EXPECT_FALSE(yes->Evaluate(Of(&second)));
    EXPECT_TRUE(no->Evaluate(Of(&second)));

    // An Aldmoorian in Eastfold's service is measured against Eastfold.
    EXPECT_FALSE(yes->Evaluate(Of(&envoy)));
    // Nothing changes but the post. Before it he is measured against Aldmoor, where he is not on
    // the list, and after it against Eastfold, whose list he heads.
    envoy.SetJob(std::make_unique<CDiploJob>(envoy, Tag("EAS"), Tag("ALD"), GetToday()));
    EXPECT_TRUE(yes->Evaluate(Of(&envoy)));

    // A country without heirs has no first heir.
    aldmoor.GetHeirList().clear();
    EXPECT_FALSE(yes->Evaluate(Of(&heir)));
    EXPECT_TRUE(no->Evaluate(Of(&heir)));

    // Held abroad, he is measured against his captor's heirs, though he
    // heads those of his own country.
    aldmoor.GetHeirList() = {MakeCharacterRef(heir)};
    heir.Imprison(Tag("EAS"));
    // Both checks have to hold for the rest to mean anything: he is a prisoner and his home is
    // still Aldmoor, so the answers below come from his captivity and not from a change of
    // country.
    ASSERT_TRUE(heir.IsPrisoner());
    ASSERT_EQ(heir.GetPrisonerHome(), Tag("ALD"));
    EXPECT_FALSE(yes->Evaluate(Of(&heir)));
    EXPECT_TRUE(no->Evaluate(Of(&heir)));
    // The envoy gives way on Eastfold's list. The prisoner now heads both lists, and it is this
    // one that turns the answer to true.
    eastfold.GetHeirList() = {MakeCharacterRef(heir)};
    EXPECT_TRUE(yes->Evaluate(Of(&heir)));
}

TEST_F(CommandTriggersTest, CohortsCountTheirFollowersAndTheMercenariesInTheProvince)
{
    CCharacter& leader = MakeCharacter();
    CCharacter& rival = MakeCharacter("EAS");
    CUnit& aldmoorArmy = MakeUnit(false, "ALD", 1);
    CUnit& eastfoldArmy = MakeUnit(false, "EAS", 1);
    CUnit& farArmy = MakeUnit(false, "ALD", 5);
    // The tally: the leader has three cohorts, two of them mercenary, one in province 1 and one in
    // province 5. The rival has two, one of them mercenary, in province 1. Loyal mercenaries by
    // place are then 2 in province 1, 1 in province 5 and 0 in province 2.
    AddCohort(aldmoorArmy, false, &leader);
    AddCohort(aldmoorArmy, true, &leader);
    AddCohort(farArmy, true, &leader);
    AddCohort(eastfoldArmy, true, &rival);
    // Neither a mercenary following nobody nor a loyal citizen cohort is a
    // loyal mercenary.
    AddCohort(eastfoldArmy, true, nullptr);
    AddCohort(eastfoldArmy, false, &rival);

    struct SCase
    {
        const char* block;
        CScope scope;
        bool holds;
    };
    // Each count is tried at its exact value and at one above, so an error of one either way
    // shows. For the rival in province 1 a count of 2 is false although two loyal mercenary
    // cohorts stand there, which proves that his own single one is counted.
    const std::vector<SCase> cases = {
        {"num_of_loyal_cohorts = 3", Of(&leader), true},
        {"num_of_loyal_cohorts = 4", Of(&leader), false},
        {"num_of_loyal_cohorts = 2", Of(&rival), true},
        {"num_of_loyal_cohorts = 3", Of(&rival), false},
        // His own, wherever they stand.
        {"num_of_loyal_merc_cohorts = 2", Of(&leader), true},
        {"num_of_loyal_merc_cohorts = 3", Of(&leader), false},
        // The province is not looked at while he is a real character.
        {"num_of_loyal_merc_cohorts = 1", ScopeOf("ALD", 5, &rival), true},
        {"num_of_loyal_merc_cohorts = 2", ScopeOf("ALD", 1, &rival), false},
        // Without one: the loyal mercenaries of every owner standing there.
        {"num_of_loyal_merc_cohorts = 2", ScopeOf("ALD", 1, nullptr), true},
        {"num_of_loyal_merc_cohorts = 3", ScopeOf("ALD", 1, nullptr), false},
        {"num_of_loyal_merc_cohorts = 1", ScopeOf(nullptr, 5, &CCharacter::GetNullCharacter()), true},
        {"num_of_loyal_merc_cohorts = 2", ScopeOf(nullptr, 5, &CCharacter::GetNullCharacter()), false},
        {"num_of_loyal_merc_cohorts = 1", ScopeOf("ALD", 2, nullptr), false},
        {"num_of_loyal_merc_cohorts = 0", ScopeOf("ALD", 2, nullptr), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " in province " + std::to_string(c.scope.GetProvinceId()));
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(c.scope), c.holds);
    }

    // A follower who is gone leaves his cohorts following nobody.
    m_characters.front().reset();
    // Province 1 had two loyal mercenary cohorts, the leader's and the rival's. The leader was
    // made first, so he is the one just destroyed; his cohort no longer counts, and 1 is reached
    // but 2 is not. `leader` and the scopes in `cases` that name him are dangling from here on, so
    // this part has to stay last.
    EXPECT_TRUE(ReadConditions("num_of_loyal_merc_cohorts = 1")->Evaluate(ScopeOf("ALD", 1, nullptr)));
    EXPECT_FALSE(ReadConditions("num_of_loyal_merc_cohorts = 2")->Evaluate(ScopeOf("ALD", 1, nullptr)));
}

TEST_F(CommandTriggersTest, EachLineReadsAsItsValueAndPlaceSay)
{
    struct SCase
    {
        const char* block;
        bool negated;
        const char* line;
    };
    // The flag and the value each turn the line: "in_command = no" negated reads like a plain yes.
    // A negated count goes from "at least 3" to "below 3", its exact opposite.
    const SCase cases[] = {
        {"in_command = yes", false, "Commands a unit\n"},
        {"in_command = yes", true, "Commands no unit\n"},
        {"in_command = no", false, "Commands no unit\n"},
        {"in_command = no", true, "Commands a unit\n"},
        {"is_general = yes", false, "Is a general\n"},
        {"is_general = no", false, "Is not a general\n"},
        {"is_admiral = yes", true, "Is not an admiral\n"},
        {"is_admiral = no", true, "Is an admiral\n"},
        {"is_ruler = yes", false, "Is a ruler\n"},
        {"is_ruler = this", false, "Is not a ruler\n"},
        {"is_primary_heir = yes", false, "Is the first heir\n"},
        {"is_primary_heir = no", false, "Is not the first heir\n"},
        {"num_of_loyal_cohorts = 3", false, "Number of loyal cohorts is at least 3\n"},
        {"num_of_loyal_cohorts = 3", true, "Number of loyal cohorts is below 3\n"},
        {"num_of_loyal_merc_cohorts = -2", false, "Number of loyal mercenary cohorts is at least -2\n"},
        {"num_of_loyal_merc_cohorts = 12", true, "Number of loyal mercenary cohorts is below 12\n"},
    };
    CCharacter& subject = MakeCharacter();
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        // The wording does not depend on whether the condition holds: the subject has no post, yet
        // the first case reads "Commands a unit". A single condition gives no mark; marks appear
        // when a block lists its children.
        EXPECT_EQ(OnlyCondition(*ReadConditions(c.block)).GetTooltip(Of(&subject), c.negated, 0), c.line);
    }

    // The marks follow the line's wording; under a not both turn.
    subject.SetRuler(true);
    EXPECT_EQ(ReadConditions("is_ruler = yes in_command = yes")->GetChildrenTooltip(Of(&subject), false, 0),
              std::string(TRIGGER_MET_MARK) + "Is a ruler\n" + TRIGGER_UNMET_MARK + "Commands a unit\n");
    // The not hands its turned sense down to both children, and each mark says whether the turned
    // sentence is true. He is a ruler, so "Is not a ruler" is unmet; he has no post, so "Commands
    // no unit" is met.
    EXPECT_EQ(ReadConditions("not = { is_ruler = yes in_command = yes }")->GetChildrenTooltip(Of(&subject), false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Is not a ruler\n" + TRIGGER_MET_MARK + "Commands no unit\n");
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CommandTriggersTest, AHiddenTextHidesTheLine)
{
    // A text of just "*" suppresses the line of the condition that uses it. The third key gets
    // real words, to show that the line left over still appears with its mark.
    modifiertest::InstallTexts("IS_RULER;*;\nHAS_COHORTS;*;\nIS_COMMANDER;Leads troops;\n");
    CCharacter& subject = MakeCharacter();
    EXPECT_EQ(ReadConditions("is_ruler = yes num_of_loyal_cohorts = 1 in_command = yes")
                  ->GetChildrenTooltip(Of(&subject), false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Leads troops\n");
}

TEST_F(CommandTriggersTest, CommandAndRuleConditionsMakeThePursuerSeekThem)
{
    struct SCase
    {
        const char* block;
        bool negated;
        // What the pursuer is expected to seek afterwards. Rule comes together with office: every
        // case that expects the one expects the other too.
        bool seeksOffice;
        bool seeksRule;
    };
    // A yes under negation and a plain no both ask for the absence of something, which marks
    // nothing; a no under negation asks for the thing itself. Two nots cancel: "not = { not = {
    // is_ruler = yes } }" starts unnegated, turns twice and marks office and rule like the bare
    // condition.
    const SCase cases[] = {
        {"in_command = yes", false, true, false},
        {"in_command = no", false, false, false},
        {"in_command = no", true, true, false},
        {"in_command = yes", true, false, false},
        {"is_general = yes", false, true, false},
        {"is_general = no", true, true, false},
        {"is_general = no", false, false, false},
        {"is_admiral = yes", false, true, false},
        {"is_admiral = yes", true, false, false},
        {"is_admiral = no", true, true, false},
        {"is_ruler = yes", false, true, true},
        {"is_ruler = no", false, false, false},
        {"is_ruler = yes", true, false, false},
        {"is_ruler = no", true, true, true},
        // Through the blocks of the file: a not turns the sense, an or
        // passes it on.
        {"not = { is_ruler = yes }", false, false, false},
        {"not = { is_ruler = no }", false, true, true},
        {"not = { not = { is_ruler = yes } }", false, true, true},
        {"or = { is_general = yes is_admiral = yes }", false, true, false},
        // "this" reads as no.
        {"is_ruler = this", true, true, true},
        // Nothing else is sought.
        {"is_primary_heir = yes num_of_loyal_cohorts = 5 num_of_loyal_merc_cohorts = 5", false, false, false},
        {"is_primary_heir = no num_of_loyal_cohorts = 5 num_of_loyal_merc_cohorts = 5", true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        // Each case needs a new pursuer, since marks set by an earlier one would stay and spoil
        // the cases that expect none.
        CCharacter& pursuer = MakeCharacter();
        // The scope names the target; the pursuer is the one marked.
        CCharacter& target = MakeCharacter();
        ReadConditions(c.block)->CollectCharacterAmbitions(pursuer, Of(&target), c.negated, 100);
        EXPECT_EQ(pursuer.SeeksOffice(), c.seeksOffice);
        EXPECT_EQ(pursuer.SeeksRule(), c.seeksRule);
        EXPECT_FALSE(target.SeeksOffice());
        EXPECT_FALSE(target.SeeksRule());
    }

    // The walk only ever sets the marks.
    CCharacter& pursuer = MakeCharacter();
    // The scope can be without a character here, because the marks go to the pursuer passed in.
    // The second block seeks nothing and must not clear what the first one set.
    ReadConditions("is_ruler = yes")->CollectCharacterAmbitions(pursuer, Of(nullptr), false, 100);
    ReadConditions("is_ruler = no in_command = no")->CollectCharacterAmbitions(pursuer, Of(nullptr), false, 100);
    EXPECT_TRUE(pursuer.SeeksOffice());
    EXPECT_TRUE(pursuer.SeeksRule());
}
} // namespace
