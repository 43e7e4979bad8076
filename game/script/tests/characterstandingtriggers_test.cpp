// The conditions on a character's standing, in the sample world at the start
// of a new game: the kinds their keywords build, when each holds (the
// ruler's family, marriage, captivity, former rulers, pretenders, traits,
// flags, martial and charisma with "this" and "from", where he is), the null
// character, their lines, and what they make a pursuer seek.
#include "game/script/tests/triggerworld.h"

#include "game/character/character.h"
#include "game/character/characterattributes.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/script/characterstandingtriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// The modifier kind of a character's martial value.
constexpr int32_t KIND_MARTIAL_MOD = 110;

CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Evaluates conditions on characters in the sample world, mostly through Holds, which takes a
// script text and a scope. Make gives a character without a post, Govern and RulerOf put one into
// office, and Of wraps him in a scope of his own; tests of "this" and "from" add the root and
// from-character themselves. Many tests change provinces, heir lists or posts as they go, so the
// later checks in a test rest on the earlier steps.
class CharacterStandingTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // A new character of the country without a post.
    CCharacter& Make(const char* letters = "NOR")
    {
        CCharacter& character = MakeCharacter(letters);
        character.SetHomeCountry(Tag(letters));
        return character;
    }
    static void Govern(CCharacter& character, const char* letters, const char* region)
    {
        // The character takes over the job, and a further call puts a new one in its place. The
        // region name is not checked here, so a test can also pass one that the map does not know.
        character.SetJob(std::make_unique<CProvinceJob>(character, Tag(letters), region, GetToday()));
    }
    // The scope is given no country, so whatever a condition learns about a country has to come
    // from the character.
    static CScope Of(CCharacter* character) { return ScopeOf(nullptr, 0, character); }
    // The country's ruler, made and installed when it has none.
    CCharacter& RulerOf(const char* letters)
    {
        // Get returns null when the reference leads to nobody, and only then is a ruler made.
        if (CCharacter* ruler = Country(letters).GetMonarch().Get<CCharacter>())
            return *ruler;
        CCharacter& ruler = Make(letters);
        Country(letters).SetMonarch(ruler);
        // Reads the ruler back through the country, as a condition would. It throws because the
        // ASSERT macros cannot be used in a function that returns a value.
        if (Country(letters).GetMonarch().Get<CCharacter>() != &ruler)
            throw std::logic_error(std::string("no ruler in ") + letters);
        return ruler;
    }
};

// One text holds every keyword under test. The children come in the order they are written, so the
// index tells which keyword built which object.
TEST_F(CharacterStandingTriggersTest, EachKeywordBuildsItsKindWithItsValue)
{
    const auto block = ReadConditions("from_ruler_family = yes is_married = no num_of_traits = 1.9 prisoner = yes\n"
                                      "has_character_flag = oath_sworn is_previous_ruler = this is_pretender = yes\n"
                                      "martial = 5 military = from charisma = this at_location = 14\n");
    const auto& children = block->GetChildren();
    // Asserted, because the fixed indexes up to 10 would otherwise reach past the end of the list.
    ASSERT_EQ(children.size(), 11u);
    EXPECT_NE(dynamic_cast<const CFromRulerFamilyTrigger*>(children[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CIsMarriedTrigger*>(children[1].get()), nullptr);
    // The cast gives null for an object of another kind, so the pointer is asserted before its
    // value is read.
    const auto* traits = dynamic_cast<const CNumOfTraitsTrigger*>(children[2].get());
    ASSERT_NE(traits, nullptr);
    // The fraction is still there after reading: 1.9 is kept as 1900 thousandths. It is cut only
    // when the condition is evaluated or shown.
    EXPECT_EQ(traits->GetValue(), Points(1900));
    EXPECT_NE(dynamic_cast<const CPrisonerTrigger*>(children[3].get()), nullptr);
    const auto* flag = dynamic_cast<const CHasCharacterFlagTrigger*>(children[4].get());
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetName(), "oath_sworn");
    const auto* previous = dynamic_cast<const CIsPreviousRulerTrigger*>(children[5].get());
    ASSERT_NE(previous, nullptr);
    EXPECT_TRUE(previous->IsThis());
    // With "this" the yes-or-no value stays false, and that value later decides both when the
    // condition holds and how its line reads.
    EXPECT_FALSE(previous->GetValue());
    EXPECT_NE(dynamic_cast<const CIsPretenderTrigger*>(children[6].get()), nullptr);
    // "martial" and "military" are one kind.
    const auto* martial = dynamic_cast<const CMartialTrigger*>(children[7].get());
    ASSERT_NE(martial, nullptr);
    EXPECT_EQ(martial->GetValue(), 5);
    const auto* military = dynamic_cast<const CMartialTrigger*>(children[8].get());
    ASSERT_NE(military, nullptr);
    EXPECT_TRUE(military->IsFrom());
    const auto* charisma = dynamic_cast<const CCharismaTrigger*>(children[9].get());
    ASSERT_NE(charisma, nullptr);
    EXPECT_TRUE(charisma->IsThis());
    const auto* location = dynamic_cast<const CAtLocationTrigger*>(children[10].get());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetProvinceId(), 14);
    // Nothing was reported while reading, so each keyword accepted its value.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

// Each yes-or-no kind is asked both ways, because "no" is an answer of its own and not simply a
// failed "yes". The family condition shows the difference when the country has no ruler.
TEST_F(CharacterStandingTriggersTest, FamilyMarriageCaptivityAndTraitsHoldAsTheValueSays)
{
    CCharacter& ruler = RulerOf("NOR");
    CCharacter& kin = Make();
    // The same family name as the ruler's is enough; no parent or other bond is set.
    kin.SetFamilyName(ruler.GetFamilyName());
    CCharacter& stranger = Make();
    // Takes whichever of the two names the ruler does not have, so the stranger cannot match by
    // chance.
    stranger.SetFamilyName(ruler.GetFamilyName() == "fabii" ? "claudii" : "fabii");
    EXPECT_TRUE(Holds("from_ruler_family = yes", Of(&kin)));
    EXPECT_FALSE(Holds("from_ruler_family = no", Of(&kin)));
    EXPECT_FALSE(Holds("from_ruler_family = yes", Of(&stranger)));
    EXPECT_TRUE(Holds("from_ruler_family = no", Of(&stranger)));
    EXPECT_TRUE(Holds("from_ruler_family = yes", Of(&ruler)));
    // His own country's ruler counts, whichever country he serves.
    stranger.SetCountryTag(Tag("REB"));
    // Without a ruler there is no family to compare with, and so neither "yes" nor "no" holds
    // below.
    ASSERT_EQ(Country("REB").GetMonarch().Get<CCharacter>(), nullptr);
    EXPECT_FALSE(Holds("from_ruler_family = yes", Of(&stranger)));
    EXPECT_FALSE(Holds("from_ruler_family = no", Of(&stranger)));

    CCharacter& husband = Make();
    CCharacter& wife = Make();
    wife.SetFemale(true);
    EXPECT_FALSE(Holds("is_married = yes", Of(&husband)));
    EXPECT_TRUE(Holds("is_married = no", Of(&husband)));
    husband.AddSpouse(MakeCharacterRef(wife));
    wife.AddSpouse(MakeCharacterRef(husband));
    EXPECT_TRUE(Holds("is_married = yes", Of(&husband)));
    EXPECT_FALSE(Holds("is_married = no", Of(&husband)));
    // A widower is not married.
    wife.SetDeathDate(CDate("470.1.1"));
    EXPECT_FALSE(Holds("is_married = yes", Of(&husband)));
    EXPECT_TRUE(Holds("is_married = no", Of(&husband)));

    CCharacter& captive = Make();
    EXPECT_FALSE(Holds("prisoner = yes", Of(&captive)));
    EXPECT_TRUE(Holds("prisoner = no", Of(&captive)));
    captive.Imprison(Tag("RED"));
    ASSERT_TRUE(captive.IsPrisoner());
    EXPECT_TRUE(Holds("prisoner = yes", Of(&captive)));
    EXPECT_FALSE(Holds("prisoner = no", Of(&captive)));

    CCharacter& bearer = Make();
    // The number is a minimum, so 0 already holds for a man without traits.
    EXPECT_TRUE(Holds("num_of_traits = 0", Of(&bearer)));
    EXPECT_FALSE(Holds("num_of_traits = 1", Of(&bearer)));
    ASSERT_TRUE(bearer.AddTrait(CTraitDatabase::GetInstance().GetTrait("brave")));
    // 1.9 is read as 1900 and asks for one trait.
    EXPECT_TRUE(Holds("num_of_traits = 1.9", Of(&bearer)));
    // One trait is not enough for 2, which shows that the 1.9 above was cut down and not rounded
    // up.
    EXPECT_FALSE(Holds("num_of_traits = 2", Of(&bearer)));
    ASSERT_TRUE(bearer.AddTrait(CTraitDatabase::GetInstance().GetTrait("clever")));
    // 2.5 asks for two traits and he now has two; against the uncut number he would fall short.
    EXPECT_TRUE(Holds("num_of_traits = 2.5", Of(&bearer)));
}

TEST_F(CharacterStandingTriggersTest, AFlagHoldsWhileSet)
{
    CCharacter& subject = Make();
    const auto block = ReadConditions("has_character_flag = oath_sworn");
    EXPECT_FALSE(block->Evaluate(Of(&subject)));
    // Only the side effect matters here, so the text is not used. Neither evaluating nor
    // describing may enter a flag that was merely asked about.
    block->GetChildrenTooltip(Of(&subject), false, 0);
    EXPECT_FALSE(subject.GetFlags().HasAnyFlag());

    subject.GetFlags().SetFlag("oath_sworn");
    EXPECT_TRUE(block->Evaluate(Of(&subject)));
    EXPECT_FALSE(Holds("has_character_flag = other_flag", Of(&subject)));
    subject.GetFlags().ClearFlag("oath_sworn");
    EXPECT_FALSE(block->Evaluate(Of(&subject)));
    // The cleared flag counts as not set, so the negation holds again.
    EXPECT_TRUE(Holds("not = { has_character_flag = oath_sworn }", Of(&subject)));
}

TEST_F(CharacterStandingTriggersTest, FormerRulersAreThoseOfHisOwnCountry)
{
    CCharacter& former = Make();
    CCharacter& other = Make();
    // The list belongs to the country, so the answer depends on which country's list is looked at,
    // and that is the one the character belongs to now.
    Country("NOR").AddPreviousMonarch(MakeCharacterRef(former));
    EXPECT_TRUE(Holds("is_previous_ruler = yes", Of(&former)));
    EXPECT_FALSE(Holds("is_previous_ruler = no", Of(&former)));
    EXPECT_FALSE(Holds("is_previous_ruler = yes", Of(&other)));
    EXPECT_TRUE(Holds("is_previous_ruler = no", Of(&other)));
    // Listed in Northreach, he is no former ruler of the country he now
    // belongs to.
    former.SetCountryTag(Tag("RED"));
    EXPECT_FALSE(Holds("is_previous_ruler = yes", Of(&former)));
    // Put back, because the checks with "this" need him as a former ruler again.
    former.SetCountryTag(Tag("NOR"));

    // "this" asks about the root scope's character, against the value
    // false: it holds when he is no former ruler.
    CScope root = Of(&former);
    CScope scope = Of(&other);
    // The scope keeps a link to the root and not a copy, so changing the root's character below
    // changes whom "this" means.
    scope.SetRoot(&root);
    // The root's character is a former ruler, which does not equal false, so this fails although
    // the scope's own character has never ruled.
    EXPECT_FALSE(Holds("is_previous_ruler = this", scope));
    root.SetCharacter(&other);
    EXPECT_TRUE(Holds("is_previous_ruler = this", scope));
    // The scope's own character must still be real.
    CScope empty = Of(&CCharacter::GetNullCharacter());
    empty.SetRoot(&root);
    // The root's character is the one for whom this held just above, so it is the null character
    // in the scope that makes it fail.
    EXPECT_FALSE(Holds("is_previous_ruler = this", empty));
}

// The place in the heir list decides: the second and third are pretenders, the first is the heir
// and the fourth stands too far back. A change of post or of government changes which list counts,
// or whether one counts at all.
TEST_F(CharacterStandingTriggersTest, PretendersStandSecondOrThirdInAMonarchysLine)
{
    // The cases below rest on these governments, so a changed sample world is caught here and not
    // in a puzzling result further down.
    ASSERT_EQ(Country("NOR").GetGovernment().GetKind(), GOVERNMENT_MONARCHY);
    ASSERT_NE(Country("ALD").GetGovernment().GetKind(), GOVERNMENT_MONARCHY);
    CCharacter* heirs[5];
    for (CCharacter*& heir : heirs)
        heir = &Make();
    // Four of the five are listed, so the fifth stands for a character outside the line
    // altogether.
    Country("NOR").GetHeirList() = {MakeCharacterRef(*heirs[0]), MakeCharacterRef(*heirs[1]), MakeCharacterRef(*heirs[2]),
                                     MakeCharacterRef(*heirs[3])};
    const bool pretender[] = {false, true, true, false, false};
    for (size_t place = 0; place < 5; ++place) {
        SCOPED_TRACE("place " + std::to_string(place + 1));
        EXPECT_EQ(Holds("is_pretender = yes", Of(heirs[place])), pretender[place]);
        EXPECT_EQ(Holds("is_pretender = no", Of(heirs[place])), !pretender[place]);
    }

    // The line is that of the country he acts for: an envoy abroad
    // counts for his host.
    heirs[1]->SetJob(std::make_unique<CDiploJob>(*heirs[1], Tag("RED"), Tag("NOR"), GetToday()));
    // He is still second in the list of NOR, but he now acts for RED, whose list does not name him
    // yet.
    EXPECT_FALSE(Holds("is_pretender = yes", Of(heirs[1])));
    Country("RED").GetHeirList() = {MakeCharacterRef(*heirs[0]), MakeCharacterRef(*heirs[1])};
    EXPECT_TRUE(Holds("is_pretender = yes", Of(heirs[1])));

    // Outside a monarchy nobody is a pretender.
    CCharacter& republican = Make("ALD");
    CCharacter& first = Make("ALD");
    // The republican takes second place, which would make him a pretender in a monarchy, so only
    // the government can be what rules him out.
    Country("ALD").GetHeirList() = {MakeCharacterRef(first), MakeCharacterRef(republican)};
    EXPECT_FALSE(Holds("is_pretender = yes", Of(&republican)));
    EXPECT_TRUE(Holds("is_pretender = no", Of(&republican)));
    EXPECT_TRUE(Holds("is_pretender = no", Of(&first)));

    // "this": the root scope's character, against false.
    CScope root = Of(heirs[2]);
    CScope scope = Of(&republican);
    scope.SetRoot(&root);
    // The root's character is third in the line of NOR and so a pretender, which does not equal
    // false. The republican in the scope plays no part in the answer.
    EXPECT_FALSE(Holds("is_pretender = this", scope));
    root.SetCharacter(heirs[0]);
    // The first in line is the heir and no pretender, so the value false is met.
    EXPECT_TRUE(Holds("is_pretender = this", scope));
}

// The value compared is the character's own skill plus the modifier cut to a whole number, and at
// least 0. The condition holds when that is no less than the number or the other character's
// value.
TEST_F(CharacterStandingTriggersTest, MartialAndCharismaCountTheModifierAndNeverZeroBelow)
{
    CCharacter& subject = Make();
    subject.SetMartial(4);
    subject.RecalculateModifiers();
    // Written by hand after the recalculation, so that it cannot be replaced by it. The assertion
    // that follows makes sure the conditions will read this value.
    subject.GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(KIND_MARTIAL_MOD, Points(1500));
    ASSERT_EQ(subject.GetModifier().GetValue(KIND_MARTIAL_MOD), Points(1500));
    // 4 + 1.5 cut to 1.
    EXPECT_TRUE(Holds("martial = 5", Of(&subject)));
    EXPECT_TRUE(Holds("military = 5", Of(&subject)));
    // Rounding 1.5 up would give 4 + 2 = 6 and make this hold.
    EXPECT_FALSE(Holds("martial = 6", Of(&subject)));

    CCharacter& weak = Make();
    weak.SetMartial(2);
    weak.RecalculateModifiers();
    weak.GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(KIND_MARTIAL_MOD, Points(-3000));
    // 2 - 3 is -1, which is raised to 0. So 0 is met and 1 is not, and -2 is met as well, being
    // lower still.
    EXPECT_TRUE(Holds("martial = 0", Of(&weak)));
    EXPECT_FALSE(Holds("martial = 1", Of(&weak)));
    EXPECT_TRUE(Holds("martial = -2", Of(&weak)));

    CCharacter& speaker = Make();
    speaker.SetCharisma(6);
    EXPECT_TRUE(Holds("charisma = 6", Of(&speaker)));
    EXPECT_FALSE(Holds("charisma = 7", Of(&speaker)));

    // "this" against the root scope's character, "from" against the
    // from-character.
    CCharacter& rootCharacter = Make();
    CCharacter& from = Make();
    rootCharacter.SetCharisma(6);
    from.SetCharisma(7);
    CScope root = Of(&rootCharacter);
    CScope scope = Of(&speaker);
    scope.SetRoot(&root);
    scope.SetFromCharacter(&from);
    // 6 against 6: equal is enough. Against the from-character's 7 it fails, until his value is
    // lowered to 6.
    EXPECT_TRUE(Holds("charisma = this", scope));
    EXPECT_FALSE(Holds("charisma = from", scope));
    from.SetCharisma(6);
    EXPECT_TRUE(Holds("charisma = from", scope));
    // The scope's own character as the root: he equals himself.
    CScope self = Of(&subject);
    EXPECT_TRUE(Holds("martial = this", self));

    // No character is tested for reality: the empty slot counts 0.
    EXPECT_TRUE(Holds("martial = 0", Of(&CCharacter::GetNullCharacter())));
    EXPECT_TRUE(Holds("charisma = 0", Of(nullptr)));
    EXPECT_FALSE(Holds("charisma = 1", Of(nullptr)));
    CScope noRoot = Of(&speaker);
    // No from-character was ever set, so the other side counts 0 and the speaker's 6 is no less.
    EXPECT_TRUE(Holds("charisma = from", noRoot));
}

// The place is worked out from the post: a unit's position for a commander, a province of the
// region for a governor, and otherwise the capital. For a governor it is the capital of the
// country he serves, which need not be the one he belongs to.
TEST_F(CharacterStandingTriggersTest, HeIsWhereHisPostPutsHimElseAtHisCapital)
{
    // The province numbers below rest on these two capitals, so they are checked before anything
    // else.
    ASSERT_EQ(Country("NOR").GetCapital(), 14);
    ASSERT_EQ(Country("RED").GetCapital(), 18);
    // At court he is at his country's capital.
    CCharacter& courtier = Make();
    EXPECT_EQ(GetCharacterLocationId(courtier), 14);
    EXPECT_TRUE(Holds("at_location = 14", Of(&courtier)));
    EXPECT_FALSE(Holds("at_location = 15", Of(&courtier)));

    // A governor sits in the most civilised province of his region that
    // the country he serves owns; the first of equals.
    for (const int32_t id : {14, 15, 16, 17})
        ASSERT_EQ(Province(id).GetOwner().GetIndex(), Tag("NOR").GetIndex()) << id;
    // 15 and 16 tie at 30, ahead of 17 with 20 and 14 with 10, and the first of the equals is
    // taken: 15. The capital has the least, so the result cannot be mistaken for the fallback to
    // the capital.
    Province(14).SetCivilizationValue(Points(10000));
    Province(15).SetCivilizationValue(Points(30000));
    Province(16).SetCivilizationValue(Points(30000));
    Province(17).SetCivilizationValue(Points(20000));
    CCharacter& governor = Make();
    Govern(governor, "NOR", "northreach_region");
    EXPECT_EQ(GetCharacterLocationId(governor), 15);
    EXPECT_TRUE(Holds("at_location = 15", Of(&governor)));
    EXPECT_FALSE(Holds("at_location = 14", Of(&governor)));

    // Without civilisation there, or in a region his country owns nothing
    // of, or a region the map does not know, he is at the capital of the
    // country he serves.
    for (const int32_t id : {14, 15, 16, 17})
        Province(id).SetCivilizationValue(Points(0));
    EXPECT_EQ(GetCharacterLocationId(governor), 14);
    Govern(governor, "NOR", "redmarsh_region");
    EXPECT_EQ(GetCharacterLocationId(governor), 14);
    // The character belongs to NOR but governs for RED, so the fallback is RED's capital, 18, and
    // not 14.
    Govern(governor, "RED", "eastfold_region");
    EXPECT_EQ(GetCharacterLocationId(governor), 18);
    Govern(governor, "NOR", "no_such_region");
    EXPECT_EQ(GetCharacterLocationId(governor), 14);

    // A commander is where his unit stands.
    CCharacter& commander = Make();
    CUnit& legion = MakeUnit(false, "NOR", 3);
    // The job is given the unit's id and name instead of the object, so the unit has to be found
    // again whenever his place is asked for.
    commander.SetJob(std::make_unique<CUnitJob>(commander, Tag("NOR"), CIdRef(legion.GetId(), legion.GetName()),
                                                false, GetToday()));
    EXPECT_EQ(GetCharacterLocationId(commander), 3);
    EXPECT_TRUE(Holds("at_location = 3", Of(&commander)));
    // Moving the unit is enough, with no change to the commander: his place is looked up at each
    // question and not stored with him.
    legion.SetLocation(16);
    EXPECT_TRUE(Holds("at_location = 16", Of(&commander)));

    // Never in a scope without a real character.
    EXPECT_FALSE(Holds("at_location = 14", Of(&CCharacter::GetNullCharacter())));
    EXPECT_FALSE(Holds("at_location = 14", Of(nullptr)));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterStandingTriggersTest, AProvinceOutsideTheMapIsReportedOnceAndNeverHolds)
{
    CCharacter& stateless = Make();
    stateless.SetCountryTag(CCountryTag());
    // He has no country and so no capital, which leaves him at 0. A condition that turned an
    // unknown province into 0 would find him there, which makes him the hardest case for "never
    // holds".
    ASSERT_EQ(GetCharacterLocationId(stateless), 0);
    for (const char* text : {"at_location = 100000", "at_location = -3"}) {
        SCOPED_TRACE(text);
        // Emptied before the text is read, so that the single error counted below belongs to this
        // text.
        m_log->lines.clear();
        const auto block = ReadConditions(text);
        ASSERT_EQ(m_log->ErrorLines().size(), 1u);
        EXPECT_NE(m_log->ErrorLines()[0].find("at_location names province "), std::string::npos);
        // Emptied again to show that evaluating and describing add no second report.
        m_log->lines.clear();
        EXPECT_FALSE(block->Evaluate(Of(&stateless)));
        // The unknown province is shown as a question mark, and the line is still built although
        // the condition can never hold.
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(Of(&stateless), false, 0), "Is in ?\n");
        EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
    }
}

// For these kinds a missing character is no answer at all, so neither "yes" nor "no" may hold.
// Each block is first shown to hold for a real character where the set-up allows it, so that its
// later failure means something.
TEST_F(CharacterStandingTriggersTest, EveryKindButTheAttributesIsFalseWithoutARealCharacter)
{
    // Each block holds for the character set up; in a scope with the null
    // character or none it does not, "no" included.
    CCharacter& subject = Make();
    subject.GetFlags().SetFlag("oath_sworn");
    // Needed for "is_previous_ruler = yes" in the list below, just as the flag is for
    // has_character_flag.
    Country("NOR").AddPreviousMonarch(MakeCharacterRef(subject));
    const char* blocks[] = {
        "from_ruler_family = no", "is_married = no",       "num_of_traits = 0",        "prisoner = no",
        "has_character_flag = oath_sworn", "is_previous_ruler = yes", "is_pretender = no",
        "at_location = 14",
    };
    for (const char* text : blocks) {
        SCOPED_TRACE(text);
        const auto block = ReadConditions(text);
        // This kind needs a ruler in the character's country and none is installed here, so only
        // its answers without a character are checked.
        if (std::string(text) != "from_ruler_family = no") {
            EXPECT_TRUE(block->Evaluate(Of(&subject)));
        }
        EXPECT_FALSE(block->Evaluate(Of(&CCharacter::GetNullCharacter())));
        EXPECT_FALSE(block->Evaluate(Of(nullptr)));
    }
    // The opposite values, and "this". The scope has no root of its own set, so here "this" leads
    // back to the null character too.
    for (const char* text : {"is_married = yes", "prisoner = yes", "is_previous_ruler = no", "is_pretender = yes",
                             "is_previous_ruler = this", "is_pretender = this", "from_ruler_family = yes"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Holds(text, Of(&CCharacter::GetNullCharacter())));
    }
}

// Compares the exact line for each kind, as written and negated. Negating a "no" gives the
// positive line, and "this" reads like "no" for the yes-or-no kinds, while the attributes name the
// other character instead.
TEST_F(CharacterStandingTriggersTest, EachLineReadsAsItsValueAndPlaceSay)
{
    CCharacter& subject = Make();
    CCharacter& rootCharacter = Make();
    CCharacter& from = Make();
    rootCharacter.SetName("Gaius Julius");
    from.SetName("Appius Claudius");
    CScope root = Of(&rootCharacter);
    CScope scope = Of(&subject);
    scope.SetRoot(&root);
    scope.SetFromCharacter(&from);
    // The name is taken from the map, so the expected lines do not depend on what the sample world
    // calls the province.
    const std::string northreach = Province(14).GetName();
    struct SCase
    {
        const char* block;
        // Handed straight to GetTooltip, which makes the negated wording testable without a
        // surrounding "not" block.
        bool negated;
        std::string line;
    };
    // The trait count is shown as 2 for 2.5, the same cut as in evaluation. In the flag lines the
    // hex escape ends before Y and W because they are no hex digits; a letter from A to F in that
    // place would be read as part of the escape.
    const SCase cases[] = {
        {"from_ruler_family = yes", false, "Is of the ruler's family\n"},
        {"from_ruler_family = yes", true, "Is not of the ruler's family\n"},
        {"is_married = yes", false, "Is married\n"},
        {"is_married = yes", true, "Is not married\n"},
        {"is_married = no", false, "Is not married\n"},
        {"is_married = no", true, "Is married\n"},
        {"prisoner = yes", false, "Is a prisoner\n"},
        {"prisoner = no", false, "Is not a prisoner\n"},
        {"is_previous_ruler = yes", false, "Has ruled before\n"},
        // "this" reads as the value it leaves: false.
        {"is_previous_ruler = this", false, "Has not ruled before\n"},
        {"is_pretender = yes", false, "Is a pretender to the throne\n"},
        {"is_pretender = this", true, "Is a pretender to the throne\n"},
        {"num_of_traits = 2.5", false, "Has a trait count of at least 2\n"},
        {"num_of_traits = 2.5", true, "Has a trait count below 2\n"},
        {"has_character_flag = oath_sworn", false, "Has the flag '\xA7Yoath_sworn\xA7W'\n"},
        {"has_character_flag = oath_sworn", true, "Does not have the flag '\xA7Yoath_sworn\xA7W'\n"},
        {"martial = 5", false, "Has no less martial skill than 5\n"},
        {"military = 5", true, "Has less martial skill than 5\n"},
        {"martial = this", false, "Has no less martial skill than Gaius Julius\n"},
        {"charisma = from", false, "Has no less charisma than Appius Claudius\n"},
        {"charisma = from", true, "Has less charisma than Appius Claudius\n"},
        {"charisma = 3", false, "Has no less charisma than 3\n"},
        {"at_location = 14", false, "Is in " + northreach + "\n"},
        {"at_location = 14", true, "Is not in " + northreach + "\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        const auto block = ReadConditions(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        // Asked of the condition itself, the line comes without the mark for met or unmet that
        // GetChildrenTooltip puts in front.
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(scope, c.negated, 0), c.line);
    }
    // The location line is empty without a real character; the attribute
    // lines are not.
    const CScope empty = Of(&CCharacter::GetNullCharacter());
    EXPECT_EQ(ReadConditions("at_location = 14")->GetChildrenTooltip(empty, false, 0), "");
    // The null character counts 0 martial, which is less than 1, so the line is there and carries
    // the mark for an unmet condition.
    EXPECT_EQ(ReadConditions("martial = 1")->GetChildrenTooltip(empty, false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Has no less martial skill than 1\n");
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterStandingTriggersTest, NoKindMakesThePursuerSeekAnything)
{
    // Holds every keyword of this group, with both numbers and references among the values, so
    // each kind is asked at least once in either direction.
    const auto block = ReadConditions("from_ruler_family = yes is_married = yes num_of_traits = 3 prisoner = no\n"
                                      "has_character_flag = x is_previous_ruler = yes is_pretender = yes\n"
                                      "martial = 9 military = this charisma = from at_location = 14\n");
    for (const bool negated : {false, true}) {
        SCOPED_TRACE(negated ? "negated" : "as written");
        // A new pair for each pass, so that an ambition left by the first could not be mistaken
        // for one from the second.
        CCharacter& pursuer = Make();
        CCharacter& target = Make();
        block->CollectCharacterAmbitions(pursuer, Of(&target), negated, 100);
        EXPECT_FALSE(pursuer.SeeksOffice());
        EXPECT_FALSE(pursuer.SeeksRule());
        // The target is checked as well, because he is the character in the scope and could be
        // given the ambition in place of the pursuer.
        EXPECT_FALSE(target.SeeksOffice());
        EXPECT_FALSE(target.SeeksRule());
    }
}
} // namespace
