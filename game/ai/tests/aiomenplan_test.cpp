// The omen plan on the sample world: when a country calls an omen, and the
// money it asks of the King.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiking.h"
#include "game/ai/aiomenplan.h"
#include "game/ai/airandom.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/script/keywordids.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using aitest::ComputerPlayerTest;
using aitest::Tag;
using aitest::CKeptPoster;

// Runs the omen plan inside a started computer player, so both tests work on a plan wired to its
// King and country.
class OmenPlanTest : public ComputerPlayerTest
{
protected:
    // The plan pointer is dereferenced unchecked, so the tag must name a country whose player has
    // an omen plan.
    CAIOmenPlan& Plan(const char* letters)
    {
        return *StartComputerPlayer(letters).GetOmenPlan();
    }

};

TEST_F(OmenPlanTest, AMonarchyNeedsAnOmenChanceOfNearlyHalfARepublicNoneAndAnActiveOmenStopsBoth)
{
    struct SCase
    {
        const char* name;
        const char* country; // Northreach is a kingdom, Aldmoor a republic
        // In thousandths, so 450 stands for 0.45; the first two rows sit either side of that
        // bound.
        int32_t chance;
        bool active;
        size_t calls;
    };
    for (const SCase& entry : {SCase{"a kingdom below 0.45", "NOR", 449, false, 0},
                               SCase{"a kingdom at 0.45", "NOR", 450, false, 1},
                               SCase{"a republic without chance", "ALD", 0, false, 1},
                               SCase{"an active omen", "ALD", 900, true, 0}}) {
        SCOPED_TRACE(entry.name);
        CAIOmenPlan& plan = Plan(entry.country);
        CCountry& country = *Tag(entry.country).GetCountry();
        if (entry.active) {
            const COmen* omen = GetOmenDatabase().GetElements().back();
            ASSERT_TRUE(omen->IsValid());
            country.SetOmen(*omen, CFixedPoint::FromThousandths(1000), GetToday());
            ASSERT_TRUE(country.HasOmen());
        }
        // The chance is written last, after the player has started and the omen is set, so the
        // row's value is the one ChooseOmen reads.
        country.GetModifier().SetValue(FindModifierKindIndex(KEYWORD_OMEN_CHANCE),
                                       CFixedPoint::FromThousandths(entry.chance));
        // Starting the player may already have posted commands; clearing them makes the count
        // below cover ChooseOmen alone.
        m_poster.posted.clear();
        // Seeding twice with the same number records the first draw and then rewinds the
        // generator. If ChooseOmen draws nothing, the next AIRand must return firstDraw again.
        SeedAIRandom(11);
        const int32_t firstDraw = AIRand();
        SeedAIRandom(11);
        plan.ChooseOmen();
        ASSERT_EQ(m_poster.posted.size(), entry.calls);
        if (entry.calls > 0) {
            const auto* call = dynamic_cast<const CCallOmenCommand*>(m_poster.posted.front().get());
            ASSERT_NE(call, nullptr);
            const COmen* omen = GetOmenDatabase().GetOmen(call->GetOmen());
            ASSERT_NE(omen, nullptr);
            EXPECT_TRUE(omen->IsValid());
        }
        // Without a look at the omens nothing is drawn.
        if (entry.active)
            EXPECT_EQ(AIRand(), firstDraw);
        // Takes the omen off again, so that no row leaves its country with an active one.
        country.SetOmen(GetNoOmen(), CFixedPoint(), CDate());
    }
}

TEST_F(OmenPlanTest, AFundsTargetBelowNothingIsClampedAndTheDifferenceAskedOfTheKing)
{
    CAIOmenPlan& plan = Plan("NOR");
    CAIKing& king = *m_ai->GetKing();
    // Update raises the target from -5 to 0 and asks for the gap: 0 - (-5) = 5.
    plan.SetFundsTarget(-5.0f);
    plan.Update();
    EXPECT_EQ(plan.GetFundsTarget(), 0.0f);
    const CAIRequest* asked = nullptr;
    // The King's list mixes the requests of all his agents, so the plan's own is found by its
    // requester.
    for (const CAIRequest* request : king.GetRequests(AI_RESOURCE_MONEY))
        if (request->GetRequester() == &plan)
            asked = request;
    ASSERT_NE(asked, nullptr);
    EXPECT_FLOAT_EQ(asked->GetAmount(), 5.0f);
    // The next look comes after two to four ticks.
    EXPECT_GE(plan.GetCountdown(), 2);
    EXPECT_LE(plan.GetCountdown(), 4);
}
} // namespace
