// The effects on a character's bonds and fate: marriage and divorce with
// their history entries, friendship and rivalry on both sides, the family
// name, traits, culture and religion, death, exile and prison, and the
// null character and unknown names left alone.
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/characterref.h"
#include "game/character/family.h"
#include "game/character/trait.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/script/characterfateeffects.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

// Runs character effects read from script text in a world that SetUp prepares before each test. A
// test makes people with Adult, puts them into a linked pair of scopes with Prepare and reads a
// block with ReadEffects. It compares the description before the block is executed, because
// execution changes the state that the description is drawn from. Afterwards it checks the bonds
// on each side, and TodaysKeys shows which history entries were left and in which order.
class CharacterFateEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // Each line is a key and its text, with placeholders for the names, so an expected
        // description can be built by joining display names and a few words. The two prison texts
        // hold no name, yet their test expects the character's name in front, so that part comes
        // from the effect and not from the text.
        modifiertest::InstallTexts("MARRIAGEEFFECT;$WHO$ weds $SPOUSE$;\n"
                                   "DIVORCEEFFECT;$WHO$ leaves $SPOUSE$;\n"
                                   "ADD_FRIEND_EFFECT;$WHO$ befriends $CHAR$;\n"
                                   "ADD_RIVAL_EFFECT;$WHO$ opposes $CHAR$;\n"
                                   "REM_FRIEND_EFFECT;$WHO$ drops $CHAR$;\n"
                                   "REM_RIVAL_EFFECT;$WHO$ forgives $CHAR$;\n"
                                   "SET_FAMILY_EFFECT;$CHAR$ of $FAMILY$;\n"
                                   "ADDTRAITEFFECT;$WHO$ gains $TRAIT$;\n"
                                   "REMOVETRAITEFFECT;$WHO$ loses $TRAIT$;\n"
                                   "CHANGECULTUREFFECT;culture $TRAIT$;\n"
                                   "CHANGERELIGIONEFFECT;$WHO$ turns $TRAIT$;\n"
                                   "CHARDEATHEFFECT;$NAME$ dies;\n"
                                   "CHARBANISHEFFECT;$NAME$ flees to $TARGET$;\n"
                                   "CHARIMPRISONEFFECT;is jailed;\n"
                                   "CHARRELEASEEFFECT;is freed;\n");
    }

    // A grown man or woman of the country, born in 444.
    CCharacter& Adult(const char* letters = "ALD", bool female = false)
    {
        CCharacter& character = MakeCharacter(letters);
        character.SetFemale(female);
        character.SetBirthDate(CDate("444.1.1"));
        // The age follows from the birth date, so this comes after SetBirthDate.
        character.UpdateAge(GetToday());
        return character;
    }

    // The keys of his history's entries dated today, in order.
    static std::vector<int32_t> TodaysKeys(const CCharacter& character)
    {
        // Order and duplicates are kept, so comparing the whole vector checks the number of
        // entries as well as their sequence. Entries of other days are passed over.
        std::vector<int32_t> keys;
        // A change of country is saved under "who".
        for (const auto& block : character.GetHistory().GetChildren())
            if (block->GetDate() == GetToday())
                for (const auto& entry : block->GetChildren())
                    keys.push_back(entry->GetToken() == KEYWORD_EMPLOYER_COUNTRY ? KEYWORD_WHO : entry->GetToken());
        return keys;
    }

    // A scope of the character whose root holds the root character.
    struct SScopes
    {
        // The pair has to stay in place once prepared: scope keeps a link to this root, so a copy
        // of the pair would still lead to the first one's root.
        CScope root{1};
        CScope scope{1};
    };
    // Writes both scopes anew, so one pair can serve several characters in turn. The scope starts
    // as a copy of the root and therefore shares its country and from-character; only its own
    // character differs. In script "this" names rootCharacter and "from" names from, and a null
    // for either leaves that word with nobody to name.
    static void Prepare(SScopes& scopes, CCharacter* character, CCharacter* rootCharacter, CCharacter* from = nullptr)
    {
        scopes.root = ScopeOf("ALD", 0, rootCharacter);
        scopes.root.SetFromCharacter(from);
        scopes.scope = scopes.root;
        scopes.scope.SetCharacter(character);
        // Linked last, because the assignment from root above replaces what the scope held before.
        scopes.scope.SetRoot(&scopes.root);
    }
};

// Both partners start out married to others, so the one effect has to end two marriages before it
// makes the third. It runs in the groom's scope, and "this" names the root's character, the bride.
TEST_F(CharacterFateEffectsTest, MarriageCutsFormerBondsOnBothSidesAndRecordsEveryStep)
{
    CCharacter& groom = Adult();
    CCharacter& bride = Adult("ALD", true);
    CCharacter& groomsWife = Adult("ALD", true);
    CCharacter& bridesHusband = Adult();
    // Made with false, these first marriages leave no entry under today's date; otherwise the key
    // lists below would begin with KEYWORD_ADD_SPOUSE.
    groom.Marry(groomsWife, false);
    bride.Marry(bridesHusband, false);
    SScopes scopes;
    Prepare(scopes, &groom, &bride);
    const auto block = ReadEffects("add_spouse = this");
    EXPECT_EQ(block->GetDescription(scopes.scope), groom.GetDisplayName() + " weds " + bride.GetDisplayName());
    block->Execute(scopes.scope);

    const CDate today = GetToday();
    EXPECT_EQ(groom.GetLivingSpouse(today), &bride);
    EXPECT_EQ(bride.GetLivingSpouse(today), &groom);
    EXPECT_FALSE(groomsWife.IsMarried(today));
    EXPECT_FALSE(bridesHusband.IsMarried(today));
    // Each of the four: a divorce; the new couple also the marriage.
    EXPECT_EQ(TodaysKeys(groom), (std::vector<int32_t>{KEYWORD_REMOVE_SPOUSE, KEYWORD_ADD_SPOUSE}));
    // The effect ran in the groom's scope alone, yet her history has the same two steps in the
    // same order, divorce before marriage.
    EXPECT_EQ(TodaysKeys(bride), (std::vector<int32_t>{KEYWORD_REMOVE_SPOUSE, KEYWORD_ADD_SPOUSE}));
    // The two who are left get the divorce only, and no trace of a marriage they have no part in.
    EXPECT_EQ(TodaysKeys(groomsWife), std::vector<int32_t>{KEYWORD_REMOVE_SPOUSE});
    EXPECT_EQ(TodaysKeys(bridesHusband), std::vector<int32_t>{KEYWORD_REMOVE_SPOUSE});
}

// Four values that lead to no usable spouse must give an empty line and no marriage. The id at the
// end then shows that this groom and bride could be married all along.
TEST_F(CharacterFateEffectsTest, ASpouseMustBeARealOtherCharacter)
{
    CCharacter& groom = Adult();
    CCharacter& bride = Adult("ALD", true);
    struct SCase
    {
        const char* text;
        CCharacter* root;
    };
    // Where the value names nobody, in the first and last rows, the bride stands as the root
    // character. An effect that fell back on the root would therefore marry them and be noticed.
    const SCase cases[] = {
        {"add_spouse = 999999", &bride},          // no registered character
        {"add_spouse = this", nullptr},           // the root has none
        {"add_spouse = this", &groom},            // himself
        {"add_spouse = from", &bride},            // no from-character
    };
    for (const SCase& entry : cases) {
        SScopes scopes;
        Prepare(scopes, &groom, entry.root);
        const auto block = ReadEffects(entry.text);
        EXPECT_EQ(block->GetDescription(scopes.scope), "") << entry.text;
        block->Execute(scopes.scope);
        // All rows share one groom, so a marriage made by one row would fail the later ones too;
        // the text in the message tells where it began.
        EXPECT_FALSE(groom.HasSpouse()) << entry.text;
    }
    // By id it works.
    SScopes scopes;
    // Without a root character the spouse can come from nothing but the id in the text.
    Prepare(scopes, &groom, nullptr);
    ReadEffects("add_spouse = " + std::to_string(bride.GetId().GetNumber()))->Execute(scopes.scope);
    EXPECT_EQ(groom.GetLivingSpouse(GetToday()), &bride);
}

// The keyword alone brings the divorce, even with the value "no". Whom he leaves is found from the
// scope's character, so the root needs no character here.
TEST_F(CharacterFateEffectsTest, RemoveSpouseDivorcesWhateverItsValue)
{
    CCharacter& husband = Adult();
    CCharacter& wife = Adult("ALD", true);
    husband.Marry(wife, false);
    SScopes scopes;
    Prepare(scopes, &husband, nullptr);
    const auto block = ReadEffects("remove_spouse = no");
    EXPECT_EQ(block->GetDescription(scopes.scope), husband.GetDisplayName() + " leaves " + wife.GetDisplayName());
    block->Execute(scopes.scope);
    EXPECT_FALSE(husband.IsMarried(GetToday()));
    EXPECT_FALSE(wife.IsMarried(GetToday()));
    // The divorce is also written into the history of the partner, who is not the scope's
    // character.
    EXPECT_EQ(TodaysKeys(wife), std::vector<int32_t>{KEYWORD_REMOVE_SPOUSE});
    // Unmarried now: nothing more to describe or do.
    EXPECT_EQ(block->GetDescription(scopes.scope), "");
}

// The other character is both root and from-character, so "this" and "from" reach the same person
// by two ways. Each step starts from the bond that the one before it left.
TEST_F(CharacterFateEffectsTest, FriendsAndRivalsHoldOnBothSides)
{
    CCharacter& subject = Adult();
    CCharacter& other = Adult();
    const CCharacterRef subjectRef = MakeCharacterRef(subject);
    const CCharacterRef otherRef = MakeCharacterRef(other);
    SScopes scopes;
    Prepare(scopes, &subject, &other, &other);

    // A rivalry is there first, so that befriending has something to clear; afterwards it must be
    // gone on both sides.
    subject.AddRival(other, GetToday());
    const auto befriend = ReadEffects("add_friend = this");
    EXPECT_EQ(befriend->GetDescription(scopes.scope), subject.GetDisplayName() + " befriends " + other.GetDisplayName());
    befriend->Execute(scopes.scope);
    EXPECT_TRUE(subject.IsFriend(otherRef));
    EXPECT_TRUE(other.IsFriend(subjectRef));
    EXPECT_FALSE(subject.IsRival(otherRef));
    EXPECT_FALSE(other.IsRival(subjectRef));

    // The way back: a new rivalry ends the friendship just made, this time with the person named
    // by "from".
    ReadEffects("add_rival = from")->Execute(scopes.scope);
    EXPECT_TRUE(subject.IsRival(otherRef));
    EXPECT_TRUE(other.IsRival(subjectRef));
    EXPECT_FALSE(other.IsFriend(subjectRef));
    ReadEffects("remove_rival = this")->Execute(scopes.scope);
    EXPECT_FALSE(subject.IsRival(otherRef));
    EXPECT_FALSE(other.IsRival(subjectRef));

    // Neither "this" nor "from": nothing, yet the line names the null
    // character.
    subject.AddFriend(other, GetToday());
    const auto named = ReadEffects("remove_friend = 3");
    named->Execute(scopes.scope);
    // The root and the from-character are both this friend, so a value that fell back on either
    // would have ended the friendship.
    EXPECT_TRUE(subject.IsFriend(otherRef));
    EXPECT_EQ(named->GetDescription(scopes.scope),
              subject.GetDisplayName() + " drops " + CCharacter::GetNullCharacter().GetDisplayName());
}

// Befriending has two steps, ending the rivalry and making the friendship. With a dead man the
// first still happens and the second does not.
TEST_F(CharacterFateEffectsTest, AFriendWhoDiedOnlyLosesTheRivalry)
{
    CCharacter& subject = Adult();
    CCharacter& dead = Adult();
    subject.AddRival(dead, GetToday());
    // Set after AddRival, so the rivalry is made while he has no death date, and is there to be
    // cleared when the effect runs.
    dead.SetDeathDate(CDate("470.1.1"));
    SScopes scopes;
    Prepare(scopes, &subject, &dead);
    ReadEffects("add_friend = this")->Execute(scopes.scope);
    EXPECT_FALSE(subject.IsRival(MakeCharacterRef(dead)));
    EXPECT_FALSE(subject.IsFriend(MakeCharacterRef(dead)));
}

// A name is taken from the text itself or, for "father" and "mother", from that parent. A missing
// parent gives no line, no new name and no history entry, rather than a family called "father".
TEST_F(CharacterFateEffectsTest, TheFamilyNameComesFromTheValueOrAParent)
{
    CCharacter& father = Adult();
    father.SetFamilyName("aemilius");
    CCharacter& son = Adult();
    son.SetFatherRef(MakeCharacterRef(father));
    CCharacter& orphan = Adult();
    struct SCase
    {
        const char* text;
        CCharacter* subject;
        const char* stored; // null: unchanged
        // What follows the display name in the description; empty when no line at all is expected.
        std::string line;
    };
    const SCase cases[] = {
        {"family = father", &son, "aemilius", " of Aemilius"},
        {"family = father", &orphan, nullptr, ""},
        {"family = mother", &son, nullptr, ""},
        {"family = cornelius", &orphan, "cornelius", " of Cornelius"},
        // Stored in small letters, shown as written.
        {"family = VALERIUS", &orphan, "valerius", " of VALERIUS"},
    };
    for (const SCase& entry : cases) {
        // Name and entry count are read again for each row, because son and orphan return with
        // what earlier rows gave them. The son is already "aemilius" when "mother" finds nobody,
        // and has to stay so; the orphan goes from "cornelius" to "valerius".
        const std::string before = entry.subject->GetFamilyName();
        const size_t entries = TodaysKeys(*entry.subject).size();
        SScopes scopes;
        Prepare(scopes, entry.subject, nullptr);
        const auto block = ReadEffects(entry.text);
        const std::string line = block->GetDescription(scopes.scope);
        // Both sides are built before Execute, so the expected line uses the same display name as
        // the description.
        EXPECT_EQ(line, entry.line.empty() ? "" : entry.subject->GetDisplayName() + entry.line) << entry.text;
        block->Execute(scopes.scope);
        EXPECT_EQ(entry.subject->GetFamilyName(), entry.stored != nullptr ? entry.stored : before) << entry.text;
        const std::vector<int32_t> keys = TodaysKeys(*entry.subject);
        // An accepted name adds exactly one entry for today and a refused one adds none. For the
        // orphan that is no new entry, then one, then one more.
        EXPECT_EQ(keys.size(), entries + (entry.stored != nullptr ? 1 : 0)) << entry.text;
        if (entry.stored != nullptr)
            EXPECT_EQ(keys.back(), KEYWORD_FAMILY_NAME) << entry.text;
    }
}

// Here the description also tells whether the effect would act: it is empty for a trait he already
// has and for a culture or religion that is not found.
TEST_F(CharacterFateEffectsTest, TraitsCultureAndReligionChangeOnlyForWhatExists)
{
    const CTrait& trait = CTraitDatabase::GetInstance().GetTrait("brave");
    // Everything below takes its key and name from this trait, so the test ends here if the sample
    // data has no "brave".
    ASSERT_TRUE(trait.IsValid());
    CCharacter& subject = Adult();
    SScopes scopes;
    Prepare(scopes, &subject, nullptr);

    const auto add = ReadEffects("add_trait = " + trait.GetKey());
    EXPECT_EQ(add->GetDescription(scopes.scope), subject.GetDisplayName() + " gains " + trait.GetName());
    add->Execute(scopes.scope);
    EXPECT_TRUE(subject.HasTrait(trait));
    // The same block now has nothing to say: the line follows his present traits, not the text
    // alone.
    EXPECT_EQ(add->GetDescription(scopes.scope), "");
    const auto remove = ReadEffects("remove_trait = " + trait.GetKey());
    EXPECT_EQ(remove->GetDescription(scopes.scope), subject.GetDisplayName() + " loses " + trait.GetName());
    remove->Execute(scopes.scope);
    EXPECT_FALSE(subject.HasTrait(trait));

    const CCulture* culture = subject.GetCulture();
    // One name is unknown, and "this" has no root character to lead to. Both must leave him the
    // very same culture object, compared by address.
    for (const char* text : {"character_culture = no_such_culture", "character_culture = this"}) {
        const auto block = ReadEffects(text);
        EXPECT_EQ(block->GetDescription(scopes.scope), "") << text;
        block->Execute(scopes.scope);
        EXPECT_EQ(subject.GetCulture(), culture) << text;
    }
    const CReligion* religion = subject.GetReligion();
    const auto unknown = ReadEffects("character_religion = no_such_religion");
    EXPECT_EQ(unknown->GetDescription(scopes.scope), "");
    unknown->Execute(scopes.scope);
    EXPECT_EQ(subject.GetReligion(), religion);
    // The state religion: the scope's country's.
    const CReligion& state = Country("ALD").GetReligion();
    ReadEffects("character_religion = state")->Execute(scopes.scope);
    EXPECT_EQ(subject.GetReligion(), &state);
}

// The blocks are read once and run in several situations. What each does depends on the character
// in the scope at that moment: alive or dead, free or jailed.
TEST_F(CharacterFateEffectsTest, DeathComesOnceAndPrisonChangesOnlyTheOtherState)
{
    CCharacter& subject = Adult();
    SScopes scopes;
    Prepare(scopes, &subject, nullptr);
    const auto die = ReadEffects("death = yes");
    EXPECT_EQ(die->GetDescription(scopes.scope), subject.GetDisplayName() + " dies");
    die->Execute(scopes.scope);
    EXPECT_FALSE(subject.IsAlive(CDate("474.1.2")));
    EXPECT_EQ(TodaysKeys(subject), std::vector<int32_t>{KEYWORD_DEATH});

    CCharacter& longDead = Adult();
    longDead.SetDeathDate(CDate("473.1.1"));
    // The same block now meets a man who died earlier. His date must stay as it was, and no second
    // death may enter his history.
    Prepare(scopes, &longDead, nullptr);
    die->Execute(scopes.scope);
    EXPECT_EQ(longDead.GetDeathDate(), CDate("473.1.1"));
    EXPECT_TRUE(TodaysKeys(longDead).empty());

    CCharacter& free = Adult();
    Prepare(scopes, &free, nullptr);
    // Releasing a free man is no change, so there is no line. Once he is jailed below, this very
    // block has one.
    const auto release = ReadEffects("prisoner = no");
    EXPECT_EQ(release->GetDescription(scopes.scope), "");
    release->Execute(scopes.scope);
    EXPECT_FALSE(free.IsPrisoner());
    const auto jail = ReadEffects("prisoner = yes");
    // The prison lines begin with GetName, where the other effects here use GetDisplayName.
    EXPECT_EQ(jail->GetDescription(scopes.scope), free.GetName() + " is jailed");
    jail->Execute(scopes.scope);
    EXPECT_TRUE(free.IsPrisoner());
    EXPECT_EQ(jail->GetDescription(scopes.scope), "");
    EXPECT_EQ(release->GetDescription(scopes.scope), free.GetName() + " is freed");
    release->Execute(scopes.scope);
    EXPECT_FALSE(free.IsPrisoner());
}

// The expected country is asked from the character himself instead of being fixed, so the test
// holds for whichever refuge the sample world offers.
TEST_F(CharacterFateEffectsTest, BanishSendsHimWhereHeWouldFlee)
{
    CCharacter& subject = Adult();
    // Asked before Execute, while he still belongs to the country he is about to leave.
    const CCountryTag refuge = subject.FindRefugeCountry(CCountryTag());
    ASSERT_TRUE(refuge.IsValid());
    SScopes scopes;
    Prepare(scopes, &subject, nullptr);
    const auto banish = ReadEffects("banish = yes");
    EXPECT_EQ(banish->GetDescription(scopes.scope), subject.GetDisplayName() + " flees to " + refuge.GetName());
    banish->Execute(scopes.scope);
    EXPECT_EQ(subject.GetCountryTag().GetIndex(), refuge.GetIndex());
}

// The null character is one shared object, so a change made here would be seen by whoever gets it
// later. Ten effects run on it in one block, and none may leave a mark.
TEST_F(CharacterFateEffectsTest, TheNullCharacterIsNeverTouched)
{
    CCharacter& other = Adult();
    const auto every = ReadEffects("add_spouse = this remove_spouse = yes add_friend = this add_rival = this "
                                   "family = cornelius add_trait = brave character_religion = state death = yes "
                                   "banish = yes prisoner = yes");
    // A keyword that was not read would have no effect to run, and the checks below would then
    // pass without testing it.
    ASSERT_EQ(every->GetChildren().size(), 10u);
    CCharacter& null = CCharacter::GetNullCharacter();
    SScopes scopes;
    // The root character is real, so "this" does lead to somebody and only the null subject can
    // stop the effects.
    Prepare(scopes, &null, &other);
    const std::string family = null.GetFamilyName();
    every->Execute(scopes.scope);
    EXPECT_FALSE(null.HasSpouse());
    EXPECT_TRUE(null.GetFriends().IsEmpty());
    EXPECT_TRUE(null.GetRivals().IsEmpty());
    EXPECT_FALSE(null.IsPrisoner());
    EXPECT_EQ(null.GetFamilyName(), family);
    // Friendship and rivalry are kept on both sides, so half a bond could remain with the real
    // character even when the null one is clean of it.
    EXPECT_TRUE(other.GetFriends().IsEmpty());
    EXPECT_TRUE(other.GetRivals().IsEmpty());
    EXPECT_EQ(null.GetHistory().GetChildCount(), 0u);
}
} // namespace
