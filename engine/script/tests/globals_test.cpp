/*
 * Checks that log channels and date constants are ready when a test runs, and that CSingletonOwner
 * makes its object on demand. Channels are looked up by id against a shared table of names. Object
 * lifetimes are followed through the static counters of SProbe.
 */
#include "engine/platform/log.h"
#include "engine/platform/tests/logchannels.h"
#include "engine/script/date.h"
#include "engine/script/globals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Nothing in this program registers a channel: the 22 channels come from
// the globals alone.
TEST(GlobalsTest, LogChannelsExistWhenTheEntryRuns)
{
    for (const platformtest::SLogChannelName& channel : platformtest::kProgramLogChannels)
    {
        // A missing channel must end the test here, because the next line dereferences the result.
        ASSERT_NE(FindLogChannel(channel.id), nullptr) << channel.name;
        EXPECT_EQ(FindLogChannel(channel.id)->GetName(), channel.name);
    }
    EXPECT_EQ(GetLogChannelCount(), 22);
    EXPECT_EQ(FindLogChannel(0x999), nullptr);
}

// The date constants are compile-time values: usable in other globals'
// initialisation whatever the order of the files.
constexpr CDate kCopiedNullDate = kNullDate;

TEST(GlobalsTest, DateConstants)
{
    EXPECT_EQ(kCopiedNullDate.GetHours(), 43791240);
    EXPECT_EQ(kNullDate.ToString(), "-1.1.1");
    EXPECT_EQ(kHistoryBoundaryDate.ToString(), "2.1.1");
    EXPECT_EQ(kLatestDate.ToString(), "9999.1.1");
}

struct SProbe
{
    SProbe() { ++made; }
    ~SProbe() { ++deleted; }
    static inline int made = 0;
    static inline int deleted = 0;
};

TEST(GlobalsTest, SingletonOwnerDeletesOnlyWhatWasMade)
{
    // The counters are static and would carry over when the test is repeated in one process.
    SProbe::made = SProbe::deleted = 0;
    {
        CSingletonOwner<SProbe> unused;
        EXPECT_FALSE(unused.IsCreated());
    }
    EXPECT_EQ(SProbe::made, 0);
    EXPECT_EQ(SProbe::deleted, 0);
    {
        CSingletonOwner<SProbe> owner;
        SProbe& first = owner.Get();
        EXPECT_EQ(&owner.Get(), &first);
        EXPECT_TRUE(owner.IsCreated());
        owner.Destroy();
        EXPECT_FALSE(owner.IsCreated());
        // Get after Destroy makes a second probe, which the owner deletes at the end of the scope,
        // so both counters reach 2.
        owner.Get();
    }
    EXPECT_EQ(SProbe::made, 2);
    EXPECT_EQ(SProbe::deleted, 2);
}
} // namespace
