// The effect blocks of titles, objectives and missions run where the game
// reaches them: a title's gain effect when it is granted or gained by
// itself, its lose or dismissal effect when the holder leaves it, an
// objective's effect when it is completed, a mission's reward and penalty at
// its end. A new capital's governor leaves his post.
#include "engine/script/idtables.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/economy/mission.h"
#include "game/map/gamelink.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using effecttest::EffectWorldTest;

class EffectWiringTest : public EffectWorldTest
{
protected:
    // In thousandths, so `treasury = 1` in a script moves this number by 1000.
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }

    // A title read from the block, not in the database.
    static std::unique_ptr<CTitle> ReadTitle(const std::string& block, bool courtier = false)
    {
        // Built directly and handed to the test that asked for it, which owns it; the database's
        // titles stay as they are.
        auto title = std::make_unique<CTitle>("title_probe", 99);
        modifiertest::CTextReader reader(block + (courtier ? " courtier = yes" : ""));
        title->ReadBlock(reader.Get());
        return title;
    }
    // The text must hold the type and the scope; without a type the mission would have no effects
    // to run.
    static CMission ReadMission(const std::string& text)
    {
        CMission mission;
        modifiertest::CTextReader reader(text);
        mission.ReadBlock(reader.Get());
        return mission;
    }
};

TEST_F(EffectWiringTest, AGrantedSampleTitleRunsItsGainEffect)
{
    CCharacter& character = MakeCharacter("ALD");
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle("title_friend_of_the_people");
    // Without effects on the sample title the checks below would prove nothing about the grant, so
    // the test stops here.
    ASSERT_TRUE(title.GetGainEffect().HasChildren());
    // Sets 40, more than the 25 the title costs, so that the payment leaves 15 and the treasury
    // stays above zero.
    Country("ALD").SetTreasury(CFixedPoint::FromThousandths(40000));
    const int32_t before = Treasury("ALD");

    // Goes through the command and not through the title itself, so that the step from the grant
    // to the gain effect is tested too.
    CGrantTitleCommand(Tag("ALD"), &character, "title_friend_of_the_people").Execute();

    EXPECT_TRUE(character.HoldsTitle(title));
    EXPECT_TRUE(character.GetFlags().HasFlag("friend_of_the_people"));
    EXPECT_EQ(Treasury("ALD") - before, -25000);
    // Another country's treasury pays nothing.
    EXPECT_FALSE(Country("EAS").GetFlags().HasFlag("friend_of_the_people"));
}

TEST_F(EffectWiringTest, LeavingATitleRunsTheLoseOrTheDismissalEffect)
{
    struct SCase
    {
        const char* what;
        // The condition put into the title's dismissal_trigger.
        const char* trigger;
        // Handed to Dismiss: true when the country takes the title away, false when the holder
        // loses it by itself.
        bool dismissal;
        // In thousandths, so 50000 is a loyalty of 50.
        int32_t loyalty;
        int32_t gained; // thousandths: 1 lose effect, 10 dismissal effect
    };
    // The dismissal effect runs only when the title is taken away and its trigger also holds; the
    // first two rows each fail one of these and get the lose effect. The last three rows vary the
    // loyalty, which does not change the effect for a title of this kind.
    const SCase cases[] = {
        {"lost by itself", "always = yes", false, 80000, 1000},
        {"dismissed, not a danger", "always = no", true, 80000, 1000},
        {"dismissed, loyal", "always = yes", true, 80000, 10000},
        {"dismissed, loyalty exactly 50", "always = yes", true, 50000, 10000},
        // Disloyal, but neither an office nor a courtier's title: no revolt.
        {"dismissed, disloyal honour", "always = yes", true, 10000, 10000},
    };
    for (const SCase& c : cases) {
        // The three amounts differ by a factor of ten, so the change in the treasury tells which
        // effect ran. Both leaving effects together would give 11, and a stray gain effect would
        // add 100.
        const auto title = ReadTitle(std::string("lose_effect = { treasury = 1 } dismissal_effect = { treasury = 10 } "
                                                 "gain_effect = { treasury = 100 } dismissal_trigger = { ") +
                                     c.trigger + " }");
        // A new holder for each case, so that the loyalty set for one can't carry over to the
        // next.
        CCharacter& holder = MakeCharacter("ALD");
        holder.SetLoyalty(CFixedPoint::FromThousandths(c.loyalty));
        // Read again in each round, because the treasury keeps what the earlier cases paid in.
        const int32_t before = Treasury("ALD");
        title->Dismiss(Tag("ALD"), holder, c.dismissal);
        EXPECT_EQ(Treasury("ALD") - before, c.gained) << c.what;
    }
    // One statement concerns the country and the other the character, so the effect's scope has to
    // carry both for the two checks below to pass.
    const auto title = ReadTitle("gain_effect = { treasury = 100 set_character_flag = gained }");
    CCharacter& holder = MakeCharacter("ALD");
    const int32_t before = Treasury("ALD");
    title->ApplyGainEffect(Tag("ALD"), holder);
    EXPECT_EQ(Treasury("ALD") - before, 100000);
    EXPECT_TRUE(holder.GetFlags().HasFlag("gained"));
}

TEST_F(EffectWiringTest, TitlesGainedAndLostByThemselvesRunTheirEffects)
{
    modifiertest::CTextReader reader("title_ruler = { }\n"
                                     "title_rising = { gain_trigger = { has_character_flag = rising } "
                                     "lose_trigger = { has_character_flag = falling } "
                                     "gain_effect = { treasury = 3 } lose_effect = { treasury = -1 } }\n");
    CTitleDatabase::GetInstance().Load(reader.Get());
    const CTitle& rising = CTitleDatabase::GetInstance().GetTitle("title_rising");
    CCharacter& character = MakeCharacter("ALD");

    int32_t before = Treasury("ALD");
    // Neither flag is set yet, so the title is not gained and its effects stay still.
    character.CheckTitleLossInNewScope(3);
    EXPECT_FALSE(character.HoldsTitle(rising));
    EXPECT_EQ(Treasury("ALD"), before);

    character.GetFlags().SetFlag("rising");
    // In spite of its name, the call handles gains as well as losses: it tests the gain trigger of
    // a title not held and the lose trigger of one that is.
    character.CheckTitleLossInNewScope(3);
    EXPECT_TRUE(character.HoldsTitle(rising));
    EXPECT_EQ(Treasury("ALD") - before, 3000);
    // Held already: gained once only.
    character.CheckTitleLossInNewScope(3);
    EXPECT_EQ(Treasury("ALD") - before, 3000);

    // Cleared before the second flag is set, so that the gain trigger no longer holds when the
    // title is lost and can't bring it back.
    character.GetFlags().ClearFlag("rising");
    character.GetFlags().SetFlag("falling");
    // Taken afresh, so that the loss of 1 is measured without the 3 gained earlier.
    before = Treasury("ALD");
    character.CheckTitleLossInNewScope(3);
    EXPECT_FALSE(character.HoldsTitle(rising));
    EXPECT_EQ(Treasury("ALD") - before, -1000);
}

TEST_F(EffectWiringTest, ACourtAppointmentDismissesTheFormerHolderAndRunsTheGainEffect)
{
    // The sample court title's name, under which the country keeps the
    // post, with effects of the test's own.
    modifiertest::CTextReader reader("title_ruler = { }\n"
                                     "title_high_priest = { courtier = yes gain_effect = { treasury = 2 } "
                                     "dismissal_effect = { treasury = -1 } lose_effect = { treasury = -3 } }\n");
    CTitleDatabase::GetInstance().Load(reader.Get());
    const CTitle& priest = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    CCharacter& first = MakeCharacter("ALD");
    CCharacter& second = MakeCharacter("ALD");
    // Well above the 50 tried in the dismissal cases, so that the change of holder passes without
    // trouble.
    first.SetLoyalty(CFixedPoint::FromThousandths(80000));
    const int32_t before = Treasury("ALD");

    // The post is empty at this point, so only the gain effect runs: 2 paid in and nothing taken
    // out.
    CAppointToCourtCommand(Tag("ALD"), &first, "title_high_priest", 0).Execute();
    ASSERT_TRUE(first.HoldsTitle(priest));
    EXPECT_EQ(Treasury("ALD") - before, 2000);

    // The loyal former holder takes the dismissal quietly.
    CAppointToCourtCommand(Tag("ALD"), &second, "title_high_priest", 0).Execute();
    EXPECT_FALSE(first.HoldsTitle(priest));
    EXPECT_TRUE(second.HoldsTitle(priest));
    // Gain 2, dismissal -1, gain 2 for the new holder: 3 in all. Had the lose effect run instead
    // of the dismissal effect, the sum would be 1. The title names no dismissal trigger, and that
    // counts as a trigger that holds.
    EXPECT_EQ(Treasury("ALD") - before, 2000 - 1000 + 2000);
}

TEST_F(EffectWiringTest, ACompletedObjectiveRunsItsEffectInItsScope)
{
    // One statement for the country and one for the character, so the two checks show that the
    // objective's scope holds both.
    modifiertest::CTextReader reader("probe_objective = { allow = { } success = { } "
                                     "effect = { treasury = 5 set_character_flag = achieved } }\n");
    CObjectiveDatabase::GetInstance().Load(reader.Get());
    CCharacter& character = MakeCharacter("EAS");
    CObjective objective;
    // Ties the objective to the character, from whom the country EAS also comes; the test names no
    // country when it completes it.
    objective.SetByName(character, "probe_objective");
    ASSERT_TRUE(objective.IsValid());
    const int32_t before = Treasury("EAS");

    objective.Complete(GetToday());

    EXPECT_EQ(Treasury("EAS") - before, 5000);
    EXPECT_TRUE(character.GetFlags().HasFlag("achieved"));
    // Completing it also ends it on the same day, not just runs its effect.
    EXPECT_TRUE(objective.IsFinished(GetToday()));
}

TEST_F(EffectWiringTest, AMissionsRewardAndPenaltyRunAndDescribeThemselves)
{
    // The sample mission's reward and penalty.
    CMission sample = ReadMission("type = reform_the_army scope = { country = \"ALD\" seed = 4 }");
    // The type has to be found for the mission to be active; without it the effects below would
    // have no source.
    ASSERT_TRUE(sample.IsActive());
    sample.ApplySuccessEffect();
    EXPECT_TRUE(Country("ALD").GetFlags().HasFlag("army_reformed"));
    // Looked at between the two calls, as the penalty is about to set this flag too.
    EXPECT_FALSE(Country("ALD").GetFlags().HasFlag("army_unreformed"));
    sample.ApplyFailEffect();
    EXPECT_TRUE(Country("ALD").GetFlags().HasFlag("army_unreformed"));

    // The fixture's texts have no line for the treasury effect. This one shows direction and
    // value, so that the reward and the penalty read differently.
    modifiertest::InstallTexts("GAIN;gain;\nLOSE;lose;\nTREASURY_EFFECT;$DIRECTION$ $VALUE$;\n");
    modifiertest::CTextReader types("probe_mission = { effect = { treasury = 7 } fail_effect = { treasury = -7 } }\n");
    GetMissionDatabase().LoadFile(types.Get(), "probe.txt");
    CMission probe = ReadMission("type = probe_mission scope = { country = \"EAS\" seed = 4 }");
    ASSERT_TRUE(probe.IsActive());
    // A scope of the mission's own country, in which the effect's description must match the text
    // the mission gives for itself.
    CScope scope = ScopeOf("EAS");
    EXPECT_EQ(probe.GetEffectText(), probe.GetType().GetEffect().GetDescription(scope));
    EXPECT_NE(probe.GetEffectText(), "");
    EXPECT_NE(probe.GetEffectText(), probe.GetFailEffectText());
    const int32_t before = Treasury("EAS");
    probe.ApplySuccessEffect();
    EXPECT_EQ(Treasury("EAS") - before, 7000);
    probe.ApplyFailEffect();
    // The penalty takes back the 7 of the reward, so the treasury returns to where it stood before
    // both.
    EXPECT_EQ(Treasury("EAS") - before, 0);
}

TEST_F(EffectWiringTest, ANewCapitalsGovernorLeavesHisPost)
{
    CCountry& country = Country("ALD");
    const int32_t capital = country.GetCapital();
    CProvince* other = nullptr;
    // Looks for a province that ALD controls and that is not yet its capital; if several fit, the
    // last one is used.
    for (int32_t id : {1, 2, 3, 4})
        if (id != capital && Province(id).GetController() == Tag("ALD"))
            other = &Province(id);
    ASSERT_NE(other, nullptr);
    CCharacter& governor = MakeCharacter("ALD");
    // The post is recorded on two sides, the country's list of governors and the character's job.
    // The test sets both, because the move of the capital must clear both.
    country.SetGovernor(governor.GetId(), "aldmoor_region", false);
    governor.SetJob(std::make_unique<CProvinceJob>(governor, Tag("ALD"), "aldmoor_region", GetToday()));
    // Confirms that the governor of the region counts for the chosen province before the capital
    // moves there.
    ASSERT_TRUE(other->HasGovernor());

    country.SetCapital(other->GetId(), false);

    EXPECT_EQ(country.GetCapital(), other->GetId());
    EXPECT_FALSE(governor.HasJob());
    // Checked apart from the job: a governor without a job who is still listed for the province
    // would pass the line above and fail here.
    EXPECT_FALSE(other->HasGovernor());
}
} // namespace
