// The effects that fire an event by number: the scope they build, the
// events they fire at once (triggered-only ones too) and their lines.
#include "game/character/family.h"
#include "game/events/tests/eventsupport.h"
#include "game/script/eventeffects.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;
using eventtest::CRecordingPoster;
using eventtest::ReadEvent;

class EventEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        modifiertest::InstallTexts("SPAWN_EVENT;spawns $WHICH$;\nEVT6001T;A Good Harvest;\nEVT6003T;Renown;\n");
        GetEventManager().SetEventPoster(&m_poster);
        GetEventManager().SetChoiceSource([] { return 0; });
    }
    void TearDown() override
    {
        GetEventManager().SetEventPoster(nullptr);
        GetEventManager().SetChoiceSource(nullptr);
        EffectWorldTest::TearDown();
    }
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }
    // The country's ruler: its monarch, or else its first living character
    // made monarch.
    static CCharacter& Ruler(const char* letters)
    {
        CCountry& country = Country(letters);
        if (CCharacter* monarch = country.GetMonarch().Get<CCharacter>())
            return *monarch;
        for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
            if (character->GetCountryTag() == Tag(letters)) {
                country.SetMonarch(*character);
                return *character;
            }
        throw std::logic_error(std::string("nobody lives in ") + letters);
    }

    CRecordingPoster m_poster;
};

// "country_event" fires at once in a new scope of the current country whose
// from-country is where the chain started; a triggered-only event fires too.
TEST_F(EventEffectsTest, ACountryEventFiresAtOnceForTheCurrentCountry)
{
    const auto block = ReadEffects("country_event = 6001 country_event = 6004");
    CScope root = ScopeOf("EAS");
    CScope scope(root);
    scope.SetRoot(&root);
    scope.SetThis(Tag("ALD"));
    const int32_t before = Treasury("ALD");
    block->Execute(scope);
    // 6001's immediate block gains 10, 6004's loses 5.
    EXPECT_EQ(Treasury("ALD") - before, 5000);
    ASSERT_EQ(m_poster.posted.size(), 2u);
    const CScope& fired = m_poster.posted[0]->GetScope();
    EXPECT_EQ(fired.GetThis(), Tag("ALD"));
    EXPECT_EQ(fired.GetFrom(), Tag("EAS"));
    EXPECT_EQ(fired.GetProvince(), nullptr);
    EXPECT_EQ(m_poster.posted[1]->GetEvent().GetId().GetNumber(), 6004u);
    EXPECT_EQ(m_poster.posted[1]->GetOption(), 0);
}

// An unknown number, "this", or an event whose trigger fails in the
// executing scope: nothing fires and nothing describes.
TEST_F(EventEffectsTest, NoEventOrAFailingTriggerDoesNothing)
{
    Country("ALD").SetStability(CFixedPoint::FromThousandths(-1000)); // 6001 needs 0
    for (const char* text : {"country_event = 9999", "country_event = this", "country_event = 6001"}) {
        const auto block = ReadEffects(text);
        CScope scope = ScopeOf("ALD");
        const int32_t before = Treasury("ALD");
        block->Execute(scope);
        EXPECT_EQ(Treasury("ALD"), before) << text;
        EXPECT_EQ(block->GetDescription(scope), "") << text;
    }
    EXPECT_TRUE(m_poster.posted.empty());
}

// The line names the event's title; a character event describes only for a
// real character, and describing draws nothing.
TEST_F(EventEffectsTest, TheLineNamesTheEventAndDrawsNothing)
{
    CScope scope = ScopeOf("ALD");
    EXPECT_EQ(ReadEffects("country_event = 6001")->GetDescription(scope), "spawns A Good Harvest");
    EXPECT_EQ(ReadEffects("character_event = 6003")->GetDescription(scope), "");
    CScope withRuler = ScopeOf("ALD", 0, &Ruler("ALD"));
    CScope twin = withRuler;
    EXPECT_EQ(ReadEffects("character_event = 6003")->GetDescription(withRuler), "spawns Renown");
    EXPECT_EQ(withRuler.GetRandom().Next(), twin.GetRandom().Next());
}

// A character event carries the character and copies every "from" member of
// the root; asking for the concerned characters draws as executing does.
TEST_F(EventEffectsTest, ACharacterEventCarriesTheCharacterAndDrawsLikeExecuting)
{
    const auto block = ReadEffects("character_event = 6003");
    const CEventEffect& effect = OnlyEffect<CEventEffect>(*block);
    CScope scope = ScopeOf("ALD", Country("ALD").GetOwnedProvinces().GetHead()->GetValue(), &Ruler("ALD"));
    CScope twin = scope;
    const CScope built = effect.BuildEventScope(scope);
    EXPECT_EQ(built.GetCharacter(), &Ruler("ALD"));
    EXPECT_EQ(built.GetThis(), CCountryTag());
    EXPECT_EQ(built.GetFrom(), Tag("ALD"));
    EXPECT_EQ(built.GetFromProvince(), scope.GetProvince());
    EXPECT_EQ(built.GetFromCharacter(), &Ruler("ALD"));
    EXPECT_EQ(built.GetSeed(), twin.GetRandom().Next());

    CScope asked = twin;
    CScope executed = twin;
    (void)effect.GetConcernedCharacters(asked);
    effect.Execute(executed);
    EXPECT_EQ(asked.GetRandom().Next(), executed.GetRandom().Next());
}
// An event that fires itself, at once or round a ring of events, stops after
// 64 events inside one another, both when it runs and when the characters its
// options concern are gathered; one that fires itself twice stops after 1,000
// events in all.
TEST_F(EventEffectsTest, AnEventThatFiresItselfStopsAtTheChainsDepth)
{
    const auto itself =
        ReadEvent("id = 9501 is_triggered_only = yes immediate = { treasury = 1 country_event = 9501 } option = { name = A }");
    const auto first = ReadEvent("id = 9502 is_triggered_only = yes option = { name = A country_event = 9503 }");
    const auto second = ReadEvent("id = 9503 is_triggered_only = yes option = { name = A country_event = 9502 }");

    CScope scope = ScopeOf("ALD");
    const int32_t before = Treasury("ALD");
    ReadEffects("country_event = 9501")->Execute(scope);
    EXPECT_EQ(Treasury("ALD") - before, 64 * 1000);

    const auto ring = ReadEffects("country_event = 9502");
    CScope asked = ScopeOf("ALD");
    EXPECT_TRUE(OnlyEffect<CEventEffect>(*ring).GetConcernedCharacters(asked).empty());
    // Once the chain has ended the depth is free again.
    const int32_t after = Treasury("ALD");
    ReadEffects("country_event = 9501")->Execute(scope);
    EXPECT_EQ(Treasury("ALD") - after, 64 * 1000);

    const auto twice = ReadEvent(
        "id = 9504 is_triggered_only = yes immediate = { treasury = 1 country_event = 9504 country_event = 9504 } option = { name = A }");
    const int32_t beforeTwice = Treasury("ALD");
    ReadEffects("country_event = 9504")->Execute(scope);
    EXPECT_EQ(Treasury("ALD") - beforeTwice, 1000 * 1000);
}
} // namespace
