// Events read from their blocks: flags, the trigger and mean time to happen
// defaults, the options in file order, ai_chance kept out of the effects, the
// immediate block, running options by index, and a misspelt key with a block
// that must not end the event early.
#include "engine/platform/tests/logcapture.h"
#include "game/events/event.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using effecttest::EffectWorldTest;

class EventTest : public EffectWorldTest
{
protected:
    // Takes the body of an event without its outer braces. The caller owns the result and has to
    // keep it alive for as long as the event is to be looked up by id.
    static std::unique_ptr<CEvent> ReadEvent(const std::string& text)
    {
        auto event = std::make_unique<CEvent>();
        modifiertest::CTextReader reader(text);
        event->ReadBlock(reader.Get());
        return event;
    }
    // In thousandths, so an effect of treasury = 1 shows as a gain of 1000.
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }
};

struct SFlagCase
{
    const char* value;
    bool set;
};

TEST_F(EventTest, FlagsAreSetOnlyByYes)
{
    const SFlagCase cases[] = {
        {"yes", true}, {"no", false}, {"1", false}, {"true", false}, {"maybe", false},
    };
    for (const SFlagCase& c : cases) {
        const std::string v = c.value;
        // One value goes to all three flags at once, so a flag that accepted another spelling than
        // the rest would stand out.
        const auto event = ReadEvent("is_triggered_only = " + v + " major = " + v + " major_character = " + v);
        EXPECT_EQ(event->IsTriggeredOnly(), c.set) << c.value;
        EXPECT_EQ(event->IsMajor(), c.set) << c.value;
        EXPECT_EQ(event->IsMajorCharacter(), c.set) << c.value;
    }
}

TEST_F(EventTest, AnEventWithoutTriggerIsAlwaysPossibleAndHappensWithinADay)
{
    const auto bare = ReadEvent("id = 7001 title = T desc = D");
    const auto oneDay = ReadEvent("mean_time_to_happen = { days = 1 }");
    const auto year = ReadEvent("mean_time_to_happen = { years = 1 }");
    for (const char* tag : {"ALD", "BOR"}) {
        const CScope scope = ScopeOf(tag);
        EXPECT_TRUE(bare->IsPossible(scope)) << tag;
        // Comparing with an explicit one-day block pins the default without writing the chance
        // down as a number. The one-year event below shows that the chance does follow the mean
        // time, so the equality is not an empty one.
        EXPECT_EQ(bare->GetMeanTimeToHappenChance(scope, 2), oneDay->GetMeanTimeToHappenChance(scope, 2));
        EXPECT_GT(bare->GetMeanTimeToHappenChance(scope, 2), year->GetMeanTimeToHappenChance(scope, 2));
    }
    EXPECT_EQ(bare->GetTitle(), "T");
    EXPECT_EQ(bare->GetDesc(), "D");
    EXPECT_TRUE(bare->GetOptions().empty());
}

TEST_F(EventTest, TheTriggerDecidesAndRepeatedTriggerBlocksAddUp)
{
    // Taken from the loaded world and cut to whole points, so the test does not depend on the
    // country's starting value. At a stability of 2 the conditions become stability = 2, which
    // holds, and stability = 3, which fails.
    const int32_t stability = Country("ALD").GetStability().GetThousandths() / 1000;
    const std::string holds = "stability = " + std::to_string(stability);
    const std::string fails = "stability = " + std::to_string(stability + 1);
    EXPECT_TRUE(ReadEvent("trigger = { " + holds + " }")->IsPossible(ScopeOf("ALD")));
    EXPECT_FALSE(ReadEvent("trigger = { " + fails + " }")->IsPossible(ScopeOf("ALD")));
    // The second block adds a failing condition to the first.
    const auto twice = ReadEvent("trigger = { " + holds + " } trigger = { " + fails + " }");
    // The count is what proves that the blocks add up: had the second block replaced the first,
    // the event would be just as impossible, but with one condition instead of two.
    EXPECT_EQ(twice->GetTrigger().GetChildren().size(), 2u);
    EXPECT_FALSE(twice->IsPossible(ScopeOf("ALD")));
}

TEST_F(EventTest, OptionsKeepFileOrderAndRunByIndex)
{
    // The amounts 1, 10, 100 and 1000 differ so that the gain alone tells which block ran. The
    // third option puts its name after its effect, to show that the order of keys inside a block
    // does not matter.
    const auto event = ReadEvent("id = 7002\n"
                                 "immediate = { name = ignored ai_chance = { factor = 3 } treasury = 1 }\n"
                                 "option = { name = FIRST treasury = 10 }\n"
                                 "option = { name = SECOND ai_chance = { factor = 50 } treasury = 100 }\n"
                                 "option = { treasury = 1000 name = THIRD }\n");
    ASSERT_EQ(event->GetOptions().size(), 3u);
    EXPECT_EQ(event->GetOptions()[0]->GetName(), "FIRST");
    EXPECT_EQ(event->GetOptions()[1]->GetName(), "SECOND");
    EXPECT_EQ(event->GetOptions()[2]->GetName(), "THIRD");

    struct SRun
    {
        int32_t index;
        int32_t gained; // thousandths
    };
    // Any negative index runs the immediate block, here -1 and -5 alike, and an index past the
    // last option runs nothing. With three options, 3 is the first index past the end.
    const SRun runs[] = {{-1, 1000}, {-5, 1000}, {0, 10000}, {1, 100000}, {2, 1000000}, {3, 0}, {40, 0}};
    for (const SRun& run : runs) {
        // The runs share one world and their gains pile up, so each is measured from the treasury
        // just before it.
        const int32_t before = Treasury("ALD");
        CScope scope = ScopeOf("ALD");
        event->ExecuteOption(scope, run.index);
        EXPECT_EQ(Treasury("ALD") - before, run.gained) << run.index;
    }
    CScope scope = ScopeOf("ALD");
    // Descriptions follow the same index rule as running: empty past the end, the immediate block
    // for -1.
    EXPECT_EQ(event->GetOptionDescription(scope, 3), "");
    EXPECT_EQ(event->GetOptionDescription(scope, -1), event->GetImmediate().GetDescription(scope));
    EXPECT_NE(event->GetOptionDescription(scope, 1), "");
}

TEST_F(EventTest, AiChanceAndNameNeverBecomeEffects)
{
    platformtest::CLogCapture log;
    const auto event = ReadEvent("immediate = { name = N ai_chance = { factor = 2 } }\n"
                                 "option = { name = A ai_chance = { factor = 50 months = 1 } treasury = 5 }\n");
    ASSERT_EQ(event->GetOptions().size(), 1u);
    const CEventOption& option = *event->GetOptions()[0];
    // The one child is the treasury effect; name and ai_chance have been taken out before the
    // effects are built.
    EXPECT_EQ(option.GetEffects().GetChildren().size(), 1u);
    EXPECT_FLOAT_EQ(option.GetAiChanceBlock().GetFactor(), 50.0f);
    EXPECT_FALSE(event->GetImmediate().GetEffects().HasChildren());
    EXPECT_EQ(event->GetImmediate().GetName(), "N");
    // Had either key reached the effect factory, it would have been reported as unknown. The
    // misspelt effect further down proves that such a report does arrive in this log.
    EXPECT_FALSE(log.Contains(LOG_ERROR, "Unknown effect-type"));
    // A key no effect has is the factory's to report.
    ReadEvent("option = { tresury = 5 }");
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown effect-type 'tresury'"));
}

TEST_F(EventTest, AnUnknownBlockIsPassedOverWithoutEndingTheEvent)
{
    platformtest::CLogCapture log;
    // The misspelt block holds a title and an option of its own. Reading into it would show WRONG
    // or INSIDE, and taking its closing brace for the event's end would lose RIGHT, AFTER and the
    // major flag.
    const auto event = ReadEvent("id = 7003\n"
                                 "triger = { stability = 3 title = WRONG option = { name = INSIDE } }\n"
                                 "title = RIGHT\n"
                                 "option = { name = AFTER }\n"
                                 "colour = red\n"
                                 "major = yes\n");
    EXPECT_EQ(event->GetTitle(), "RIGHT");
    ASSERT_EQ(event->GetOptions().size(), 1u);
    EXPECT_EQ(event->GetOptions()[0]->GetName(), "AFTER");
    EXPECT_TRUE(event->IsMajor());
    // A misspelt trigger adds no condition, so such an event is left without one.
    EXPECT_FALSE(event->GetTrigger().HasConditions());
    // The block is named with its line; the plain unknown key is not reported.
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown block 'triger' in an event in "));
    EXPECT_TRUE(log.Contains(LOG_ERROR, " : 2"));
    EXPECT_FALSE(log.Contains(LOG_ERROR, "colour"));
    // A block under a text key is passed over the same way.
    const auto texts = ReadEvent("title = { a = b } desc = D option = { name = { x = y } treasury = 1 }");
    // The text stays empty instead of taking a piece of the block, and the desc after it is still
    // read.
    EXPECT_EQ(texts->GetTitle(), "");
    EXPECT_EQ(texts->GetDesc(), "D");
    ASSERT_EQ(texts->GetOptions().size(), 1u);
    // The treasury effect behind the skipped name block is still there, so the option was not cut
    // short.
    EXPECT_EQ(texts->GetOptions()[0]->GetEffects().GetChildren().size(), 1u);
}

TEST_F(EventTest, AnEventIsFoundByItsIdOnlyWhenItHasOne)
{
    const auto event = ReadEvent("id = 7004 title = FOUND");
    // Compared by pointer: the lookup must give this very event, not an equal one.
    EXPECT_EQ(FindEvent(7004), event.get());
    EXPECT_EQ(event->GetId(), CId(CEvent::ID_TYPE, 7004));
    const auto anonymous = ReadEvent("title = NOBODY");
    EXPECT_FALSE(anonymous->IsRegistered());
    // Looked up while the event without an id is still alive, so it must not be reachable under a
    // negative number. The next number, 7005, was given to no event here.
    EXPECT_EQ(FindEvent(-1), nullptr);
    EXPECT_EQ(FindEvent(7005), nullptr);
}
} // namespace
