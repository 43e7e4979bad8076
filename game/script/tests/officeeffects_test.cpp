// The effects that hand out posts, titles and objectives: who may take
// them, the former holder leaving first, the offices kept out of the title
// effects, the history entries of titles, and each line.
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/region.h"
#include "game/script/officeeffects.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;

// Runs effect texts read by ReadEffects against the sample country ALD and checks both what they
// do and the line they announce. The usual order is read, GetDescription, Execute, then a look at
// the character and the country: the line depends on the present state, so after Execute the same
// effect may have nothing left to say. A post is known both to its holder and to the country, so
// the tests look at the newcomer, the country's record and the former holder. SetUp installs short
// texts, on which the expected lines are built.
class OfficeEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // $NEW$ is the appointed character in text A and the province in text B. B is used when
        // the effect names a province by id, A when it takes the place from the scope.
        modifiertest::InstallTexts("NEW_GOVERNOR_EFFECT_A;$NEW$ governs $WHERE$;\n"
                                   "NEW_GOVERNOR_EFFECT_B;$WHO$ governs near $NEW$;\n"
                                   "REMOVE_GOVERNOR;$WHO$ leaves $WHERE$;\n"
                                   "ASSIGN_OFFICE_EFFECT;$CHAR$ becomes $NEW$;\n"
                                   "GIVE_TITLE_EFFECT;$CHAR$ is made $TITLE$;\n"
                                   "REMOVE_TITLE_EFFECT;$CHAR$ is no longer $TITLE$;\n"
                                   "ADD_OBJECTIVE_EFFECT;$CHAR$ seeks $OBJECTIVE$;\n"
                                   "CANCEL_OBJECTIVE_EFFECT;$CHAR$ gives up $OBJECTIVE$;\n"
                                   "aldmoor_region;Aldmoor lands;\n"
                                   "become_wealthy_title;riches;\n");
    }

    CCharacter& Adult(const char* letters = "ALD", const char* birth = "444.1.1")
    {
        CCharacter& character = MakeCharacter(letters);
        character.SetBirthDate(CDate(birth));
        // Has to follow the birth date, so that the age is worked out from the new one. A later
        // date such as 470.1.1 gives a child.
        character.UpdateAge(GetToday());
        return character;
    }

    // Keeps the order in which the entries are stored, so callers compare whole sequences; blocks
    // dated other than today are passed over.
    static std::vector<int32_t> TodaysKeys(const CCharacter& character)
    {
        std::vector<int32_t> keys;
        // A change of country is saved under "who".
        for (const auto& block : character.GetHistory().GetChildren())
            if (block->GetDate() == GetToday())
                for (const auto& entry : block->GetChildren())
                    keys.push_back(entry->GetToken() == KEYWORD_EMPLOYER_COUNTRY ? KEYWORD_WHO : entry->GetToken());
        return keys;
    }

    static bool Governs(const CCharacter& character, const char* region)
    {
        // Both sides must agree: the character's post and the governor the country has on record.
        // IsProvinceJob is tested first because the static_cast below is valid for that kind of
        // post alone.
        return character.GetJob().IsProvinceJob() &&
               static_cast<const CProvinceJob&>(character.GetJob()).GetRegion() == region &&
               Country("ALD").GetGovernorId(region) == character.GetId();
    }
};

TEST_F(OfficeEffectsTest, AGovernorTakesTheRegionOfTheProvinceAndHisPredecessorLeaves)
{
    CCharacter& first = Adult();
    // The scope is given 2 while the effect says 3, and the line below names province 3: the
    // effect's own number decides.
    CScope scope = ScopeOf("ALD", 2, &first);
    const auto byId = ReadEffects("governor = 3");
    EXPECT_EQ(byId->GetDescription(scope), first.GetDisplayName() + " governs near " + Province(3).GetName());
    byId->Execute(scope);
    EXPECT_TRUE(Governs(first, "aldmoor_region"));
    EXPECT_EQ(byId->GetConcernedCharacters(scope), TCharacterSet{&first});

    // The next governor of the region: the first loses his post.
    CCharacter& second = Adult();
    CScope root = ScopeOf("ALD", 1, &second);
    // A copy of root whose character is then changed to the first governor. "governor = this" must
    // still appoint the second, who is the root's character, and not the one in the inner scope.
    CScope inner = root;
    inner.SetCharacter(&first);
    inner.SetRoot(&root);
    const auto byThis = ReadEffects("governor = this");
    EXPECT_EQ(byThis->GetDescription(inner), second.GetDisplayName() + " governs Aldmoor lands");
    byThis->Execute(inner);
    EXPECT_TRUE(Governs(second, "aldmoor_region"));
    EXPECT_FALSE(first.HasJob());

    // remove_governor: he leaves; a character without a post shows nothing.
    CScope his = ScopeOf("ALD", 0, &second);
    const auto remove = ReadEffects("remove_governor = yes");
    EXPECT_EQ(remove->GetDescription(his), second.GetDisplayName() + " leaves Aldmoor lands");
    remove->Execute(his);
    EXPECT_FALSE(second.HasJob());
    // The same effect object now gives an empty line, so the line is worked out from the scope at
    // the time of the call, not stored when the effect is read.
    EXPECT_EQ(remove->GetDescription(his), "");
}

TEST_F(OfficeEffectsTest, OnlyAFreeAdultServingHisOwnCountryTakesAPost)
{
    CCharacter& child = Adult("ALD", "470.1.1");
    CCharacter& prisoner = Adult();
    prisoner.Imprison(Tag("ALD"));
    CCharacter& dead = Adult();
    dead.SetDeathDate(CDate("473.1.1"));
    const auto block = ReadEffects("governor = 3 assign_office = land_tech give_title = title_friend_of_the_people");
    for (CCharacter* subject : {&child, &prisoner, &dead}) {
        CScope scope = ScopeOf("ALD", 0, subject);
        block->Execute(scope);
        EXPECT_FALSE(subject->GetJob().IsValid()) << subject->GetName();
        EXPECT_TRUE(subject->GetTitles().IsEmpty()) << subject->GetName();
    }
    // Ids the map does not hold, negative ones too, and the null character.
    CCharacter& adult = Adult();
    // An id beyond the map needs checking as much as a negative one: a test for above zero would
    // let 99999 through.
    for (const char* text : {"governor = -4", "governor = 99999"}) {
        CScope scope = ScopeOf("ALD", 0, &adult);
        ReadEffects(text)->Execute(scope);
        EXPECT_FALSE(adult.HasJob()) << text;
        EXPECT_EQ(ReadEffects(text)->GetDescription(scope), "") << text;
    }
    CScope none = ScopeOf("ALD", 3, &CCharacter::GetNullCharacter());
    block->Execute(none);
    EXPECT_FALSE(CCharacter::GetNullCharacter().HasJob());
}

TEST_F(OfficeEffectsTest, AnOfficeChangesHandsAndAnUnknownTechnologyDoesNothing)
{
    const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
    CCharacter& first = Adult();
    CCharacter& second = Adult();
    const auto assign = ReadEffects("assign_office = land_tech");
    CScope firstScope = ScopeOf("ALD", 0, &first);
    assign->Execute(firstScope);
    EXPECT_EQ(Country("ALD").GetTechLeader(land).GetId(), first.GetId());
    CScope secondScope = ScopeOf("ALD", 0, &second);
    // The office of a technology is the title whose type is the technology's index plus one, so
    // index 0 leads to type 1. The name shown is the one ALD uses.
    EXPECT_EQ(assign->GetDescription(secondScope),
              second.GetDisplayName() + " becomes " +
                  CTitleDatabase::GetInstance().GetTitleByType(land.GetIndex() + 1).GetNameForCountry(Tag("ALD")));
    assign->Execute(secondScope);
    EXPECT_EQ(Country("ALD").GetTechLeader(land).GetId(), second.GetId());
    EXPECT_TRUE(second.GetJob().IsCountryJob());
    // The former holder loses his own post as well as his place in the country's record; otherwise
    // two characters would hold one office.
    EXPECT_FALSE(first.HasJob());

    const auto unknown = ReadEffects("assign_office = no_such_tech");
    CScope again = ScopeOf("ALD", 0, &first);
    EXPECT_EQ(unknown->GetDescription(again), "");
    unknown->Execute(again);
    EXPECT_FALSE(first.HasJob());
}

TEST_F(OfficeEffectsTest, TitlesAreGivenAndTakenWithHistoryButNeverAnOffice)
{
    CCharacter& subject = Adult();
    CScope scope = ScopeOf("ALD", 0, &subject);
    const CTitle& honour = CTitleDatabase::GetInstance().GetTitle("title_friend_of_the_people");
    // The honour asks a treasury that pays for it.
    Country("ALD").SetTreasury(CFixedPoint::FromThousandths(100000));
    struct SCase
    {
        const char* text;
        bool holds;
        // The keys of today's entries gathered up to and including this row, not those this row
        // adds.
        std::vector<int32_t> history;
        bool line;
    };
    // The rows share one subject and must stay in this order: the first removal finds nothing to
    // remove, the grant adds one entry, the repeated grant adds none, and the final removal brings
    // the list to two. title_governor is refused because it goes with a post.
    const SCase cases[] = {
        {"give_title = title_governor", false, {}, false},
        {"give_title = no_such_title", false, {}, false},
        {"remove_title = title_friend_of_the_people", false, {}, false},
        {"give_title = title_friend_of_the_people", true, {KEYWORD_GIVE_TITLE}, true},
        // Held now: no line, no second grant.
        {"give_title = title_friend_of_the_people", true, {KEYWORD_GIVE_TITLE}, false},
        {"remove_title = title_friend_of_the_people", false, {KEYWORD_GIVE_TITLE, KEYWORD_REMOVE_TITLE}, true},
    };
    for (const SCase& entry : cases) {
        const auto block = ReadEffects(entry.text);
        // Asked before Execute: afterwards the successful grant would find the title held and show
        // no line.
        EXPECT_EQ(!block->GetDescription(scope).empty(), entry.line) << entry.text;
        block->Execute(scope);
        EXPECT_EQ(subject.HoldsTitle(honour), entry.holds) << entry.text;
        EXPECT_EQ(TodaysKeys(subject), entry.history) << entry.text;
    }
    // The last row took the title away, so a grant has a line again; it is described here and not
    // carried out.
    EXPECT_EQ(ReadEffects("give_title = title_friend_of_the_people")->GetDescription(scope),
              subject.GetDisplayName() + " is made " + honour.GetNameForCountry(Tag("ALD")));
}

TEST_F(OfficeEffectsTest, ObjectivesAreTakenByTheirTypeAndCancelledByTheExactName)
{
    CCharacter& subject = Adult();
    CScope scope = ScopeOf("ALD", 0, &subject);
    const auto add = ReadEffects("add_objective = become_wealthy");
    EXPECT_EQ(add->GetDescription(scope), subject.GetDisplayName() + " seeks riches");
    add->Execute(scope);
    ASSERT_NE(subject.FindObjective("become_wealthy"), nullptr);
    EXPECT_EQ(subject.GetObjectives().size(), 1u);

    ReadEffects("add_objective = no_such_objective")->Execute(scope);
    EXPECT_EQ(subject.GetObjectives().size(), 1u);
    EXPECT_EQ(ReadEffects("add_objective = no_such_objective")->GetDescription(scope), "");

    // "become" is the beginning of become_wealthy. A search by prefix would cancel the objective;
    // the count staying at 1 shows that whole names are compared.
    const auto partial = ReadEffects("cancel_objective = become");
    EXPECT_EQ(partial->GetDescription(scope), "");
    partial->Execute(scope);
    EXPECT_EQ(subject.GetObjectives().size(), 1u);
    const auto cancel = ReadEffects("cancel_objective = become_wealthy");
    EXPECT_EQ(cancel->GetDescription(scope), subject.GetDisplayName() + " gives up riches");
    cancel->Execute(scope);
    EXPECT_TRUE(subject.GetObjectives().empty());
}
} // namespace
