// The character iterations: friends, rivals, the country's characters,
// children and siblings; the dead and references that name nobody left
// out; the random pick shared by description, execution and the concerned
// characters; the "---" country inside the three random ones.
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/script/characteriterationeffects.h"
#include "game/script/tests/effects2support.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using effecttest::AddProbe;
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;
using effecttest::SProbeRecord;

// Runs the iterations over characters with a probe in their body that records for whom the body
// was run. Person makes the characters, Prepare builds a scope pair with a known random state, and
// AddProbe ties the block to a record that is read after Execute. For the random kinds,
// description and execution are compared too, since they must settle on the same character.
class CharacterIterationEffectsTest : public EffectWorldTest
{
protected:
    CCharacter& Person(const char* letters = "ALD")
    {
        CCharacter& character = MakeCharacter(letters);
        character.SetBirthDate(CDate("444.1.1"));
        character.UpdateAge(GetToday());
        return character;
    }
    // A scope of the character, its root a scope of the country with the
    // root character.
    struct SScopes
    {
        CScope root{1};
        CScope scope{1};
    };
    static void Prepare(SScopes& scopes, CCharacter* character, CCharacter* rootCharacter = nullptr, int32_t seed = 1)
    {
        scopes.root = ScopeOf("ALD", 0, rootCharacter);
        scopes.root.SetSeed(seed);
        // Reset after the seed is set and before the root is copied, so both scopes begin the same
        // sequence and equal seeds give equal picks.
        scopes.root.ResetRandom();
        scopes.scope = scopes.root;
        scopes.scope.SetCharacter(character);
        scopes.scope.SetRoot(&scopes.root);
    }
};

// The expected friend is the first draw after a reset, taken modulo the number of friends. A draw
// of 7 among three gives 7 % 3 = 1, the second friend added.
TEST_F(CharacterIterationEffectsTest, RandomFriendPicksTheFirstDrawAfterSeedingAndDescribesIt)
{
    CCharacter& subject = Person();
    std::vector<CCharacter*> friends = {&Person(), &Person(), &Person()};
    for (CCharacter* other : friends)
        subject.AddFriend(*other, GetToday());
    const auto block = ReadEffects("random_friend = { }");
    SProbeRecord record;
    AddProbe(*block, record);
    for (const int32_t seed : {3, 17, 40}) {
        SScopes scopes;
        Prepare(scopes, &subject, nullptr, seed);
        // The draw is made on a copy, which leaves the scope under test as Prepare set it.
        CScope probe = scopes.scope;
        probe.ResetRandom();
        const CCharacter* expected = friends[static_cast<size_t>(probe.GetRandom().Next()) % 3];
        const std::string line = block->GetDescription(scopes.scope);
        EXPECT_EQ(line, "[0 ALD " + expected->GetName() + "]");
        // Block and record serve all seeds, so what the previous seed left is removed before
        // executing.
        record.characters.clear();
        block->Execute(scopes.scope);
        // The second run must find the same friend: executing the block does not move the scope on
        // to another pick.
        block->Execute(scopes.scope);
        EXPECT_EQ(record.characters, (std::vector<const CCharacter*>{expected, expected}));
    }
}

TEST_F(CharacterIterationEffectsTest, AFriendWhoNoLongerExistsIsPassedOver)
{
    CCharacter& subject = Person();
    CCharacter& kept = Person();
    // He is the third character made, after subject and kept, and so sits at index 2 of
    // m_characters. Making another character before him would remove the wrong one below.
    subject.AddFriend(Person(), GetToday());
    subject.AddFriend(kept, GetToday());
    // The first friend goes from the world; his reference stays behind.
    m_characters[2].reset();
    // His reference is still counted, so it is the iteration that has to notice that it leads to
    // nobody.
    ASSERT_EQ(subject.GetFriends().GetCount(), 2);
    for (const char* text : {"any_friend = { }", "random_friend = { }"}) {
        SProbeRecord record;
        const auto block = ReadEffects(text);
        AddProbe(*block, record);
        SScopes scopes;
        Prepare(scopes, &subject);
        block->Execute(scopes.scope);
        // With one friend left, the random pick has a single outcome, and the same expectation
        // fits both kinds.
        EXPECT_EQ(record.characters, std::vector<const CCharacter*>{&kept}) << text;
    }
}

// The only child is dead: any_child runs for nobody, while random_child still takes him.
TEST_F(CharacterIterationEffectsTest, TheDeadAreLeftOutOfAnyChildButNotOfRandomChild)
{
    CCharacter& father = Person();
    CCharacter& dead = Person();
    dead.SetDeathDate(CDate("470.1.1"));
    father.AddChild(MakeCharacterRef(dead));
    SProbeRecord record;
    const auto any = ReadEffects("any_child = { }");
    AddProbe(*any, record);
    SScopes scopes;
    Prepare(scopes, &father);
    any->Execute(scopes.scope);
    // Both probes write to this one record; as it is empty here, what it holds later comes from
    // random_child.
    EXPECT_TRUE(record.characters.empty());
    const auto random = ReadEffects("random_child = { }");
    AddProbe(*random, record);
    // The line names the child the execution takes; inside, the own
    // country is "---".
    EXPECT_EQ(random->GetDescription(scopes.scope), "[0 --- " + dead.GetName() + "]");
    random->Execute(scopes.scope);
    EXPECT_EQ(record.characters, std::vector<const CCharacter*>{&dead});
    // The pick's portrait: he is concerned, not the father.
    EXPECT_EQ(random->GetChildren().front()->GetConcernedCharacters(scopes.scope), TCharacterSet{&dead});
}

// The father lists subject, full and paternal; the mother lists subject, full and maternal. The
// result is the father's children first, then the mother's who have not yet come, without the
// subject himself: full, paternal, maternal.
TEST_F(CharacterIterationEffectsTest, SiblingsOfBothParentsComeOnceEach)
{
    CCharacter& father = Person();
    CCharacter& mother = Person();
    CCharacter& subject = Person();
    CCharacter& full = Person();
    CCharacter& paternal = Person();
    CCharacter& maternal = Person();
    for (CCharacter* child : {&subject, &full, &paternal})
        father.AddChild(MakeCharacterRef(*child));
    for (CCharacter* child : {&subject, &full, &maternal})
        mother.AddChild(MakeCharacterRef(*child));
    // Only the subject is given links up to his parents here; the others are reached through the
    // parents' lists.
    subject.SetFatherRef(MakeCharacterRef(father));
    subject.SetMotherRef(MakeCharacterRef(mother));
    SProbeRecord record;
    const auto any = ReadEffects("any_sibling = { }");
    AddProbe(*any, record);
    SScopes scopes;
    Prepare(scopes, &subject);
    any->Execute(scopes.scope);
    EXPECT_EQ(record.characters, (std::vector<const CCharacter*>{&full, &paternal, &maternal}));
}

TEST_F(CharacterIterationEffectsTest, AnyCharacterSkipsTheRootAndRandomCharacterClearsTheOwnCountry)
{
    CCharacter& root = Person();
    CCharacter& other = Person();
    Country("ALD").AddCharacter(root);
    Country("ALD").AddCharacter(other);
    SProbeRecord record;
    const auto any = ReadEffects("any_character = { }");
    AddProbe(*any, record);
    SScopes scopes;
    Prepare(scopes, &other, &root);
    any->Execute(scopes.scope);
    // Single characters are counted instead of comparing the whole list, as the country may have
    // more people than the two added here.
    EXPECT_EQ(std::count(record.characters.begin(), record.characters.end(), &root), 0);
    EXPECT_EQ(std::count(record.characters.begin(), record.characters.end(), &other), 1);

    record = SProbeRecord();
    const auto random = ReadEffects("random_character = { }");
    AddProbe(*random, record);
    random->Execute(scopes.scope);
    ASSERT_EQ(record.countries.size(), 1u);
    EXPECT_EQ(record.countries[0], "---");
    // Only the root is ruled out; which of the others is drawn is left open.
    EXPECT_NE(record.characters[0], &root);
}

// any_friend takes one scope copy along its list, so the draws go on and differ. any_character
// gives each character a fresh copy, so each one begins with the same draw. Passing true to
// AddProbe has the draws recorded.
TEST_F(CharacterIterationEffectsTest, OneCopyDrawsOnWhileFreshCopiesDrawAlike)
{
    CCharacter& subject = Person();
    subject.AddFriend(Person(), GetToday());
    subject.AddFriend(Person(), GetToday());
    SScopes scopes;
    Prepare(scopes, &subject, nullptr, 11);
    SProbeRecord friends;
    const auto any = ReadEffects("any_friend = { }");
    AddProbe(*any, friends, true);
    any->Execute(scopes.scope);
    ASSERT_EQ(friends.draws.size(), 2u);
    EXPECT_NE(friends.draws[0], friends.draws[1]);

    Prepare(scopes, &subject, nullptr, 11);
    // any_character goes by the country, so it needs no character in the scope.
    scopes.scope.SetCharacter(nullptr);
    SProbeRecord everyone;
    const auto all = ReadEffects("any_character = { }");
    AddProbe(*all, everyone, true);
    all->Execute(scopes.scope);
    ASSERT_GE(everyone.draws.size(), 2u);
    EXPECT_EQ(everyone.draws[0], everyone.draws[1]);
}

// None of the three finds a candidate: the rival is alive and fails the limit, the subject has no
// parents set, and no character of the country meets the limit either. Then there must be no line
// and no run.
TEST_F(CharacterIterationEffectsTest, AnUnmetLimitGivesNothingAtAll)
{
    CCharacter& subject = Person();
    subject.AddRival(Person(), GetToday());
    for (const char* text : {"random_rival = { limit = { is_alive = no } }", "random_sibling = { }",
                             "random_character = { limit = { is_alive = no } }"}) {
        SProbeRecord record;
        const auto block = ReadEffects(text);
        AddProbe(*block, record);
        SScopes scopes;
        Prepare(scopes, &subject);
        EXPECT_EQ(block->GetDescription(scopes.scope), "") << text;
        // Searching from position 0 only asks whether the text starts with the keyword, so the
        // concerned characters are checked for the other two.
        if (std::string(text).rfind("random_rival", 0) != 0)
            EXPECT_TRUE(block->GetChildren().front()->GetConcernedCharacters(scopes.scope).empty()) << text;
        block->Execute(scopes.scope);
        EXPECT_TRUE(record.characters.empty()) << text;
    }
}
} // namespace
