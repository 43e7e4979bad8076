// A holder dismissed from a title: only a dismissal of a disloyal man who
// could rule, from an office or a courtier's title, draws for his revolt.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/system.h"
#include "game/character/title.h"

#include <gtest/gtest.h>

namespace
{
using DismissalTest = courttest::CourtTest;

TEST_F(DismissalTest, OnlyAProvokedDismissalDrawsForARevolt)
{
    struct SCase
    {
        const char* title;
        int32_t loyalty;
        bool dismissal;
        bool prisoner;
        int32_t draws;
    };
    uint32_t number = 90;
    for (const SCase& c : {SCase{"title_general", 30000, true, false, 1},
                           SCase{"title_general", 30000, false, false, 0},
                           SCase{"title_general", 50000, true, false, 0},
                           SCase{"title_high_priest", 30000, true, false, 1},
                           // Neither an office nor a courtier's title.
                           SCase{"title_friend_of_the_people", 30000, true, false, 0},
                           SCase{"title_senator", 30000, true, false, 0},
                           // A prisoner could not rule.
                           SCase{"title_general", 30000, true, true, 0}}) {
        CCharacter& holder = Member(number++, "NOR", false, 40);
        holder.SetLoyalty(CFixedPoint::FromThousandths(c.loyalty));
        if (c.prisoner)
            holder.Imprison(Tag("NOR"));
        GetSystem()->SetRandomCount(0);

        CTitleDatabase::GetInstance().GetTitle(c.title).Dismiss(Tag("NOR"), holder, c.dismissal);

        EXPECT_EQ(GetSystem()->GetRandomCount(), c.draws) << c.title << " " << c.loyalty << " " << c.dismissal;
    }
}
} // namespace
