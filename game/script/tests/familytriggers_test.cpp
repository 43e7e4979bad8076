// The conditions on a character's children, siblings, friends and rivals:
// reading them, whom "this" and "from" name, when each holds, and their
// tooltip lines.
#include "game/character/tests/charactersupport.h"

#include "game/definitions/modifierkind.h"
#include "game/script/familytriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// The current date for the tests that link one, and the date on which friendships and rivalries
// begin. Deaths are set to 470, ten years earlier, so those characters are dead by now.
constexpr const char* TODAY = "480.1.1";

// Tests here write a condition as script text, read it, and evaluate it in a scope built by hand.
// The scope's own character is the one the condition is about; the root scope says whom "this" and
// "from" mean.
class FamilyTriggersTest : public charactertest::CharacterTest
{
protected:
    // The scope comes back without a root set, and then acts as its own root, so "this" is the
    // character himself. A test that needs another person calls SetRoot, which takes a pointer:
    // the root has to outlive the scope.
    static CScope ScopeOf(CCharacter* character)
    {
        CScope scope(1);
        scope.SetCharacter(character);
        return scope;
    }
    // The text is read anew on each call, so nothing carries over from one check to the next.
    static bool Holds(const std::string& text, const CScope& scope)
    {
        return ReadConditions(text)->Evaluate(scope);
    }
    // Limits are given in thousandths, so 2000 allows two friends and 1001 just over one. The
    // value goes straight into the character's total, without any modifier that would lead to it.
    static void SetLimit(CCharacter& character, int32_t keywordId, int32_t thousandths)
    {
        character.GetModifierPart(CCharacter::MODIFIER_TOTAL)
            .SetValue(FindModifierKindIndex(keywordId), CFixedPoint::FromThousandths(thousandths));
    }
    // Forgets the character; references to him then name nobody.
    void Destroy(const CCharacter& character)
    {
        // Erasing the owning pointer deletes the character. Plain C++ references and scopes that
        // point to him dangle from then on and must not be used, and characters made after him
        // move down one index.
        std::erase_if(m_characters, [&](const auto& owned) { return owned.get() == &character; });
    }
};

TEST_F(FamilyTriggersTest, EachKeywordReadsItsValueIntoItsKind)
{
    // The children come out in the order they are written, and the casts below go by that
    // position: a condition added in the middle moves each later index.
    const auto block = ReadConditions("num_of_children = 2 sibling = this is_rival = from is_friend = 3\n"
                                      "num_of_rivals = 2.5 num_of_friends = -0.5 can_get_friends = yes\n"
                                      "can_get_rivals = no\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 8u);
    const auto* kids = dynamic_cast<const CNumOfChildrenTrigger*>(children[0].get());
    const auto* sibling = dynamic_cast<const CSiblingTrigger*>(children[1].get());
    const auto* rival = dynamic_cast<const CIsRivalTrigger*>(children[2].get());
    const auto* afriend = dynamic_cast<const CIsFriendTrigger*>(children[3].get());
    const auto* rivals = dynamic_cast<const CNumOfRivalsTrigger*>(children[4].get());
    const auto* friends = dynamic_cast<const CNumOfFriendsTrigger*>(children[5].get());
    const auto* moreFriends = dynamic_cast<const CCanGetFriendsTrigger*>(children[6].get());
    const auto* moreRivals = dynamic_cast<const CCanGetRivalsTrigger*>(children[7].get());
    // A cast to the wrong kind gives a null pointer, so this stops the test before the checks
    // below dereference one.
    ASSERT_TRUE(kids && sibling && rival && afriend && rivals && friends && moreFriends && moreRivals);
    EXPECT_EQ(kids->GetValue(), 2);
    EXPECT_TRUE(sibling->IsThis());
    EXPECT_FALSE(sibling->IsFrom());
    EXPECT_TRUE(rival->IsFrom());
    EXPECT_FALSE(rival->IsThis());
    // A number sets neither flag; it is kept as a plain value.
    EXPECT_FALSE(afriend->IsThis() || afriend->IsFrom());
    EXPECT_EQ(afriend->GetValue(), 3);
    // The fraction survives reading: 2.5 is kept as 2500 thousandths and -0.5 as -500. It is
    // dropped only when the condition is evaluated or its line is written.
    EXPECT_EQ(rivals->GetValue().GetThousandths(), 2500);
    EXPECT_EQ(friends->GetValue().GetThousandths(), -500);
    EXPECT_TRUE(moreFriends->GetValue());
    EXPECT_FALSE(moreRivals->GetValue());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

TEST_F(FamilyTriggersTest, ChildrenAreCountedDeadOrAliveAndEvenWithoutACharacter)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& father = Make(1, "Father");
    for (uint32_t number = 2; number <= 4; ++number)
        Parent(Make(number, "Child"), &father, nullptr);
    // The father was made first and has index 0, so index 1 is the first child. He is dead from
    // here on and still counts.
    m_characters[1]->SetDeathDate(CDate("470.1.1"));
    const CScope scope = ScopeOf(&father);
    // The condition means "at least": with three children 3 and 0 hold, and 4 does not.
    EXPECT_TRUE(Holds("num_of_children = 3", scope));
    EXPECT_FALSE(Holds("num_of_children = 4", scope));
    EXPECT_TRUE(Holds("num_of_children = 0", scope));
    // Neither no character nor the null character has children, but at
    // least none they have.
    for (CCharacter* nobody : {static_cast<CCharacter*>(nullptr), &CCharacter::GetNullCharacter()}) {
        SCOPED_TRACE(nobody == nullptr ? "no character" : "the null character");
        // With nobody in the scope the count is 0, and 0 is at least 0. The friend and rival
        // counts differ here: they fail without a real character, whatever the number.
        EXPECT_TRUE(Holds("num_of_children = 0", ScopeOf(nobody)));
        EXPECT_FALSE(Holds("num_of_children = 1", ScopeOf(nobody)));
    }
}

TEST_F(FamilyTriggersTest, SiblingsShareAFatherOrAMotherThatExists)
{
    CCharacter& father = Make(1, "Father");
    CCharacter& otherFather = Make(2, "Other father");
    CCharacter& mother = Make(3, "Mother");
    CCharacter& otherMother = Make(4, "Other mother");
    CCharacter& subject = Make(10, "Subject");
    CCharacter& fullSibling = Make(11, "Full");
    CCharacter& sameFather = Make(12, "Same father");
    CCharacter& sameMother = Make(13, "Same mother");
    CCharacter& stranger = Make(14, "Stranger");
    // The subject and the full sibling share both parents, two others share one parent each with
    // him, and the stranger has the two parents the subject does not.
    Parent(subject, &father, &mother);
    Parent(fullSibling, &father, &mother);
    Parent(sameFather, &father, &otherMother);
    Parent(sameMother, &otherFather, &mother);
    Parent(stranger, &otherFather, &otherMother);

    struct SCase
    {
        CCharacter* other;
        bool siblings;
    };
    // The subject counts as his own sibling, since he shares his parents with himself. His father
    // does not: he has no parents on record, so there is nothing to share.
    const SCase cases[] = {
        {&fullSibling, true}, {&sameFather, true}, {&sameMother, true}, {&stranger, false},
        {&father, false},     {&subject, true},    {&CCharacter::GetNullCharacter(), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.other->GetName());
        // The subject stays in the scope itself while the other person sits in the root, because
        // "this" is looked up in the root scope.
        CScope root = ScopeOf(c.other);
        CScope scope = ScopeOf(&subject);
        scope.SetRoot(&root);
        EXPECT_EQ(Holds("sibling = this", scope), c.siblings);
        // The same pair, named the other way round.
        CScope fromRoot = ScopeOf(&stranger);
        // The root's own character is now the stranger, who is no sibling. Had "from" been read as
        // "this", the cases that expect true would fail.
        fromRoot.SetFromCharacter(c.other);
        scope.SetRoot(&fromRoot);
        EXPECT_EQ(Holds("sibling = from", scope), c.siblings);
        // A number names nobody.
        EXPECT_FALSE(Holds("sibling = 1", scope));
    }

    // In the root scope "this" is he himself: a sibling while a parent
    // exists, alive or dead.
    father.SetDeathDate(CDate("470.1.1"));
    EXPECT_TRUE(Holds("sibling = this", ScopeOf(&subject)));
    // The father has neither parent, and two missing parents do not count as a shared one, not
    // even with himself.
    EXPECT_FALSE(Holds("sibling = this", ScopeOf(&father)));

    // Only the shared mother is left once the father is gone: the
    // same-father sibling is one no more, the full sibling still is.
    Destroy(father);
    // These two had only the father in common, and he has just been destroyed. Dying alone would
    // not have parted them, as the check on the dead father above shows.
    CScope root = ScopeOf(&sameFather);
    CScope scope = ScopeOf(&subject);
    scope.SetRoot(&root);
    EXPECT_FALSE(Holds("sibling = this", scope));
    // The scope keeps a pointer to its root, so changing the root's character is enough; SetRoot
    // need not be called again.
    root.SetCharacter(&fullSibling);
    EXPECT_TRUE(Holds("sibling = this", scope));
    Destroy(mother);
    // With both parents gone nothing is left to share, so even the full sibling fails, and so does
    // the subject compared with himself.
    EXPECT_FALSE(Holds("sibling = this", scope));
    EXPECT_FALSE(Holds("sibling = this", ScopeOf(&subject)));
}

TEST_F(FamilyTriggersTest, FriendsAndRivalsAreNamedFromTheRootScope)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Make(1, "Subject");
    CCharacter& ally = Make(2, "Ally");
    CCharacter& enemy = Make(3, "Enemy");
    subject.AddFriend(ally, CDate(TODAY));
    subject.AddRival(enemy, CDate(TODAY));

    // The root holds the ally as "this" and the enemy as "from", so each condition can be tried on
    // the right person and on the wrong one.
    CScope root = ScopeOf(&ally);
    root.SetFromCharacter(&enemy);
    CScope scope = ScopeOf(&subject);
    scope.SetRoot(&root);
    EXPECT_TRUE(Holds("is_friend = this", scope));
    EXPECT_FALSE(Holds("is_rival = this", scope));
    EXPECT_TRUE(Holds("is_rival = from", scope));
    EXPECT_FALSE(Holds("is_friend = from", scope));
    // 2 and 3 are the very numbers the ally and the enemy were made with, yet they are not looked
    // up as characters, so both conditions fail.
    EXPECT_FALSE(Holds("is_friend = 2", scope));
    EXPECT_FALSE(Holds("is_rival = 3", scope));

    // "from" is the root scope's from-character, not the scope's own.
    CScope ownFrom = ScopeOf(&subject);
    ownFrom.SetFromCharacter(&enemy);
    CScope plainRoot = ScopeOf(&ally);
    ownFrom.SetRoot(&plainRoot);
    EXPECT_FALSE(Holds("is_rival = from", ownFrom));

    // The other character must be a real one.
    root.SetCharacter(&CCharacter::GetNullCharacter());
    root.SetFromCharacter(nullptr);
    // Neither a null character as "this" nor a missing "from" matches anybody, although the
    // subject still has his friend and his rival.
    EXPECT_FALSE(Holds("is_friend = this", scope));
    EXPECT_FALSE(Holds("is_rival = from", scope));
}

TEST_F(FamilyTriggersTest, FriendAndRivalCountsHoldFromTheWholeValueOn)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Make(1, "Subject");
    subject.AddFriend(Make(2, "First friend"), CDate(TODAY));
    subject.AddRival(Make(3, "First rival"), CDate(TODAY));
    subject.AddRival(Make(4, "Second rival"), CDate(TODAY));
    const CScope scope = ScopeOf(&subject);
    struct SCase
    {
        const char* block;
        bool holds;
    };
    // The fraction is dropped before comparing: 1.999 becomes 1, which one friend meets, and 2.9
    // becomes 2, which two rivals meet. A negative number holds for any real character, as a count
    // is never below zero.
    const SCase cases[] = {
        {"num_of_friends = 1", true},   {"num_of_friends = 1.5", true}, {"num_of_friends = 1.999", true},
        {"num_of_friends = 2", false},  {"num_of_friends = -1.5", true}, {"num_of_rivals = 2", true},
        {"num_of_rivals = 2.9", true},  {"num_of_rivals = 3", false},    {"num_of_rivals = 0", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(Holds(c.block, scope), c.holds);
    }
}

TEST_F(FamilyTriggersTest, MoreFriendsOrRivalsFitWhileTheCountStaysBelowTheLimit)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Make(1, "Subject");
    subject.AddFriend(Make(2, "Friend"), CDate(TODAY));
    subject.AddRival(Make(3, "Rival"), CDate(TODAY));
    const CScope scope = ScopeOf(&subject);
    struct SCase
    {
        int32_t limit;
        bool fits;
    };
    // He has one of each.
    const SCase cases[] = {{2000, true}, {1001, true}, {1000, false}, {0, false}, {-1000, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.limit);
        SetLimit(subject, KEYWORD_MAX_FRIENDS, c.limit);
        SetLimit(subject, KEYWORD_MAX_RIVALS, c.limit);
        EXPECT_EQ(Holds("can_get_friends = yes", scope), c.fits);
        // For a real character "no" is the exact opposite of "yes". With nobody in the scope both
        // fail.
        EXPECT_EQ(Holds("can_get_friends = no", scope), !c.fits);
        EXPECT_EQ(Holds("can_get_rivals = yes", scope), c.fits);
        EXPECT_EQ(Holds("can_get_rivals = no", scope), !c.fits);
    }
    // Each limit counts its own list.
    SetLimit(subject, KEYWORD_MAX_FRIENDS, 2000);
    // The limits now differ, so a condition that read the other list's limit would give the wrong
    // answer in one of the two checks.
    SetLimit(subject, KEYWORD_MAX_RIVALS, 0);
    EXPECT_TRUE(Holds("can_get_friends = yes", scope));
    EXPECT_FALSE(Holds("can_get_rivals = yes", scope));
}

TEST_F(FamilyTriggersTest, AllButTheChildCountAreFalseWithoutARealCharacter)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& other = Make(1, "Other");
    // "this" and "from" both name a real character, so a failure below can only come from the
    // scope's own character being missing.
    CScope root = ScopeOf(&other);
    root.SetFromCharacter(&other);
    for (CCharacter* nobody : {static_cast<CCharacter*>(nullptr), &CCharacter::GetNullCharacter()}) {
        SCOPED_TRACE(nobody == nullptr ? "no character" : "the null character");
        CScope scope = ScopeOf(nobody);
        scope.SetRoot(&root);
        // The list holds conditions that would be easiest to meet: counts of 0 and -1, and both
        // "yes" and "no". They still fail, so "no" is not simply "yes" turned round when there is
        // nobody to ask.
        for (const char* block :
             {"sibling = this", "sibling = from", "is_rival = this", "is_friend = from", "num_of_rivals = 0",
              "num_of_friends = -1", "can_get_friends = yes", "can_get_friends = no", "can_get_rivals = yes",
              "can_get_rivals = no"}) {
            SCOPED_TRACE(block);
            EXPECT_FALSE(Holds(block, scope));
        }
    }
}

TEST_F(FamilyTriggersTest, EachLineReadsAsItsValueAndPlaceSay)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Make(1, "Subject");
    CCharacter& root = Make(2, "Gaius Julius");
    CCharacter& from = Make(3, "Appius Claudius");
    CScope rootScope = ScopeOf(&root);
    rootScope.SetFromCharacter(&from);
    CScope scope = ScopeOf(&subject);
    scope.SetRoot(&rootScope);
    struct SCase
    {
        const char* block;
        bool negated;
        const char* line;
    };
    // The line follows the condition's value and the negated flag, not whether it holds. Numbers
    // lose their fraction towards zero, so 2.9 shows as 2 and -1.5 as -1. For the yes/no kinds a
    // negated "no" reads like a plain "yes".
    const SCase cases[] = {
        {"num_of_children = 2", false, "Has no fewer children than 2\n"},
        {"num_of_children = 2", true, "Has fewer children than 2\n"},
        {"sibling = this", false, "Is a sibling of Gaius Julius\n"},
        {"sibling = from", true, "Is not a sibling of Appius Claudius\n"},
        {"is_rival = from", false, "Is a rival of Appius Claudius\n"},
        {"is_rival = this", true, "Is not a rival of Gaius Julius\n"},
        {"is_friend = this", false, "Is a friend of Gaius Julius\n"},
        {"is_friend = from", true, "Is not a friend of Appius Claudius\n"},
        {"num_of_rivals = 2.9", false, "Has no fewer rivals than 2\n"},
        {"num_of_rivals = -1.5", true, "Has fewer rivals than -1\n"},
        {"num_of_friends = 1.5", false, "Has no fewer friends than 1\n"},
        {"num_of_friends = 1.5", true, "Has fewer friends than 1\n"},
        {"can_get_friends = yes", false, "Can make more friends\n"},
        {"can_get_friends = yes", true, "Can make no more friends\n"},
        {"can_get_friends = no", false, "Can make no more friends\n"},
        {"can_get_friends = no", true, "Can make more friends\n"},
        {"can_get_rivals = yes", false, "Can make more rivals\n"},
        {"can_get_rivals = yes", true, "Can make no more rivals\n"},
        {"can_get_rivals = no", false, "Can make no more rivals\n"},
        {"can_get_rivals = no", true, "Can make more rivals\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        const auto block = ReadConditions(c.block);
        EXPECT_EQ(OnlyCondition(*block).GetTooltip(scope, c.negated, 0), c.line);
    }

    // A number names the null character, and the line says so.
    EXPECT_EQ(OnlyCondition(*ReadConditions("is_friend = 4")).GetTooltip(scope, false, 0),
              "Is a friend of " + CCharacter::GetNullCharacter().GetName() + "\n");

    // He can make no friend at all: "no" holds, and under a "not" the line
    // asks for more, unmet.
    SetLimit(subject, KEYWORD_MAX_FRIENDS, 0);
    // GetChildrenTooltip puts the met or unmet mark before the line; GetTooltip, used in the cases
    // above, gives the bare line.
    EXPECT_EQ(ReadConditions("can_get_friends = no")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Can make no more friends\n");
    // The "not" turns both parts round: the inner condition holds, so the mark becomes unmet, and
    // the wording changes to what the player would still need.
    EXPECT_EQ(ReadConditions("not = { can_get_friends = no }")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Can make more friends\n");
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

TEST_F(FamilyTriggersTest, APairLineIsLeftOutWithoutARealCharacter)
{
    // The same real character serves as "this" and "from", so a pair line can only be missing
    // because the scope's own character is.
    CCharacter& root = Make(1, "Gaius Julius");
    CScope rootScope = ScopeOf(&root);
    rootScope.SetFromCharacter(&root);
    for (CCharacter* nobody : {static_cast<CCharacter*>(nullptr), &CCharacter::GetNullCharacter()}) {
        SCOPED_TRACE(nobody == nullptr ? "no character" : "the null character");
        CScope scope = ScopeOf(nobody);
        scope.SetRoot(&rootScope);
        // A pair line leaves nothing behind, not even a mark, so three of them together give an
        // empty string.
        EXPECT_EQ(ReadConditions("sibling = this is_rival = from is_friend = this")->GetChildrenTooltip(scope, false, 0),
                  "");
        // The other kinds keep their line, and their mark.
        EXPECT_EQ(ReadConditions("num_of_friends = 1")->GetChildrenTooltip(scope, false, 0),
                  std::string(TRIGGER_UNMET_MARK) + "Has no fewer friends than 1\n");
    }
}

TEST_F(FamilyTriggersTest, NoneOfTheKindsMakesAPursuerSeekAnything)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Make(1, "Subject");
    const auto block = ReadConditions("num_of_children = 3 sibling = this is_rival = this is_friend = this\n"
                                      "num_of_rivals = 2 num_of_friends = 2 can_get_friends = yes\n"
                                      "can_get_rivals = yes\n");
    for (const bool negated : {false, true}) {
        // Both rounds use the same block and the same subject, so an ambition raised by the plain
        // round would still show in the negated one. Without a root set, "this" is the subject
        // himself.
        block->CollectCharacterAmbitions(subject, ScopeOf(&subject), negated, 100);
        EXPECT_FALSE(subject.SeeksOffice());
        EXPECT_FALSE(subject.SeeksRule());
    }
}
} // namespace
