// The conditions on what a country has and on a character's titles, in the
// sample world at the start of a new game: which kind each key builds, when
// each holds, the lines they show, and what they tell a computer player and
// the pursuer of an objective.
#include "game/script/tests/triggerworld.h"

#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/decision.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/script/countrystatetriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Fixture for the tests below. It adds people, regiments and a character's scope to the sample
// world that the base class sets up, and cleans out the decision database, because two of the
// tests register laws there and a later test must not find them.
class CountryStateTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    void TearDown() override
    {
        // The base class takes its world down first. The decision database is reached through a
        // global function and not through the fixture, so it needs a call of its own to be emptied
        // between tests.
        TriggerWorldTest::TearDown();
        DestroyDecisionDatabase();
    }

    // A new man of the country, born on the date, without a post.
    CCharacter& Make(const char* letters = "ALD", const char* birth = "450.1.1")
    {
        // The character belongs to the country but is not put on its list here. A test that counts
        // a country's people must call AddCharacter itself, as the one on the unemployed does.
        CCharacter& character = MakeCharacter(letters);
        character.SetBirthDate(CDate(birth));
        // Setting the birth date is followed by an explicit update of the age against the world's
        // date. The default man, born 450.1.1, is ten years older than the one born 460.1.1, whom
        // a later test finds to be 14, so he is well of age.
        character.UpdateAge(GetToday());
        return character;
    }
    // A regiment of the type's category at the strength, in a new army of
    // the country.
    void AddRegiment(const char* letters, const char* type, int32_t strength)
    {
        // The assertion below leaves this helper only, not the test that called it: after an
        // unknown type name the test is marked as failed but runs on without the regiment.
        const CSubunitType* subunitType = CSubunitTypeDatabase::GetInstance().Find(type);
        ASSERT_NE(subunitType, nullptr) << type;
        // A new army for each call, placed in the country's capital, so two calls for one country
        // give two armies with one regiment each. The cavalry count has to add up across them.
        CSubunit& regiment = AddSubunit(MakeUnit(false, letters, Country(letters).GetCapital()));
        regiment.SetType(subunitType);
        // Strength is given in thousandths of a full regiment: 1000 is a whole one, 500 half of
        // one.
        regiment.SetStrength(CFixedPoint::FromThousandths(strength));
    }
    // The scope names no country. A title condition tested through it has to work from the
    // character alone, and takes his country from him where it needs one.
    static CScope Of(CCharacter* character) { return ScopeOf(nullptr, 0, character); }
};

TEST_F(CountryStateTriggersTest, EachKeyBuildsItsKindWithItsValue)
{
    // One block holds all thirteen conditions, and the checks below find them by position, so a
    // key added in the middle of the text shifts every index after it.
    const auto block = ReadConditions("exists = EAS exists = this exists = QQQ has_country_flag = Won_Games\n"
                                      "has_country_modifier = triumph has_country_modifier = nosuch\n"
                                      "has_law = Lex_Test has_title = title_general can_hold_title = nosuch\n"
                                      "cavalry = 3 unemployed = from forum = 2 timber = 1\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 13u);
    const auto* eastfold = dynamic_cast<const CExistsTrigger*>(children[0].get());
    const auto* self = dynamic_cast<const CExistsTrigger*>(children[1].get());
    const auto* nobody = dynamic_cast<const CExistsTrigger*>(children[2].get());
    ASSERT_TRUE(eastfold && self && nobody);
    // A country's letters are turned into a tag while the text is read, so the condition holds the
    // tag and not the text.
    EXPECT_EQ(eastfold->GetTag(), Tag("EAS"));
    // "this" is three letters like any other here: no country has them.
    EXPECT_EQ(self->GetTag().GetIndex(), 0);
    // The word is not kept as a reference to the scope either, unlike "unemployed = from" further
    // down, where IsFrom() is set.
    EXPECT_FALSE(self->IsThis());
    EXPECT_EQ(nobody->GetTag().GetIndex(), 0);
    const auto* flag = dynamic_cast<const CHasCountryFlagTrigger*>(children[3].get());
    ASSERT_NE(flag, nullptr);
    // The name keeps the capitals it was written with. That matters for the tooltip, which shows
    // it unchanged, while the test of the flag itself ignores case.
    EXPECT_EQ(flag->GetName(), "Won_Games");
    const auto* triumph = dynamic_cast<const CHasCountryModifierTrigger*>(children[4].get());
    const auto* unknown = dynamic_cast<const CHasCountryModifierTrigger*>(children[5].get());
    ASSERT_TRUE(triumph && unknown);
    EXPECT_EQ(triumph->GetModifier(), GetModifierDatabase().GetModifier("triumph"));
    // Needed beside the comparison above: if the database did not know "triumph", both sides would
    // be null and the comparison would pass without proving anything.
    EXPECT_NE(triumph->GetModifier(), nullptr);
    // An unknown modifier still builds its condition, with a null pointer for the modifier. Such a
    // condition never holds in the table further down, and its line shows a question mark.
    EXPECT_EQ(unknown->GetModifier(), nullptr);
    const auto* law = dynamic_cast<const CHasLawTrigger*>(children[6].get());
    const auto* title = dynamic_cast<const CHasTitleTrigger*>(children[7].get());
    const auto* canHold = dynamic_cast<const CCanHoldTitleTrigger*>(children[8].get());
    ASSERT_TRUE(law && title && canHold);
    // No law is registered in this test, so the name is taken as text and looked up later, not
    // while reading.
    EXPECT_EQ(law->GetName(), "Lex_Test");
    EXPECT_EQ(title->GetName(), "title_general");
    // A title name that exists nowhere is kept in the same way, and the condition is built all the
    // same.
    EXPECT_EQ(canHold->GetName(), "nosuch");
    const auto* cavalry = dynamic_cast<const CCavalryTrigger*>(children[9].get());
    const auto* unemployed = dynamic_cast<const CUnemployedTrigger*>(children[10].get());
    ASSERT_TRUE(cavalry && unemployed);
    EXPECT_EQ(cavalry->GetValue(), 3);
    // A country word in place of a number leaves the value at 0 and sets the flag checked next.
    EXPECT_EQ(unemployed->GetValue(), 0);
    EXPECT_TRUE(unemployed->IsFrom());
    // "forum" and "timber" are not fixed words of the script: the keys are found by name in the
    // building and trade goods databases, and the condition refers to the entry itself, which is
    // why addresses are compared below.
    const auto* forum = dynamic_cast<const CBuildingNameTrigger*>(children[11].get());
    const auto* timber = dynamic_cast<const CTradeGoodsNameTrigger*>(children[12].get());
    ASSERT_TRUE(forum && timber);
    EXPECT_EQ(&forum->GetBuilding(), GetBuildingDatabase().GetBuilding("forum"));
    EXPECT_EQ(forum->GetValue(), 2);
    EXPECT_EQ(&timber->GetGoods(), GetTradeGoodsDatabase().GetTradeGoods("timber"));
    EXPECT_EQ(timber->GetValue(), 1);
    // The unknown country, modifier, law and title above are all read without a complaint. In this
    // block a bad value is silent; the next test shows that a bad key is reported.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CountryStateTriggersTest, TheNullBuildingAndGoodsNameNothingAndATechnologyComesFirst)
{
    // Neither null entry is a condition: the keys name nothing.
    const auto nulls = ReadConditions("nobuilding = 1 nogoods = 1");
    // Both keys are dropped, and the block that is left is empty but usable.
    EXPECT_TRUE(nulls->GetChildren().empty());
    const std::vector<std::string> errors = m_log->ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 finds the text only at the very start, so this asks for a prefix. What
    // follows "in" tells where the text was read and is left open.
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type nobuilding in ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Unknown trigger-type nogoods in ", 0), 0u) << errors[1];

    // Buildings that share their names with a technology and with trade
    // goods: the technology wins over the building, the building over the
    // goods.
    static CBuilding sharedWithTechnology("land_tech", 900);
    // Static, because the name hash leads back to this very object, as the address check at the
    // end of the test shows, and must not be left with one that died with the test's stack.
    static CBuilding sharedWithGoods("horses", 901);
    GetBuildingDatabase().AddToNameHash(sharedWithTechnology);
    GetBuildingDatabase().AddToNameHash(sharedWithGoods);
    const auto block = ReadConditions("land_tech = 1 horses = 1");
    // A key that fits two databases still gives one condition, so two keys give two children and
    // not four.
    ASSERT_EQ(block->GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<const CTechnologyLevelTrigger*>(block->GetChildren()[0].get()), nullptr);
    const auto* building = dynamic_cast<const CBuildingNameTrigger*>(block->GetChildren()[1].get());
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(&building->GetBuilding(), &sharedWithGoods);
}

TEST_F(CountryStateTriggersTest, ExistsAsksOfTheNamedCountryInEveryScope)
{
    // The loop below proves something only if one of the two countries exists and the other does
    // not, so this is checked first.
    ASSERT_TRUE(Country("EAS").Exists());
    ASSERT_FALSE(Country("REB").Exists());
    // Four different surroundings: an existing country, another one, no country at all, and a bare
    // scope. The answer must be the same in each, since the condition carries its own country.
    const std::vector<CScope> scopes = {ScopeOf("ALD"), ScopeOf("EAS", 5), ScopeOf(nullptr), CScope(3)};
    for (const CScope& scope : scopes) {
        EXPECT_TRUE(Holds("exists = EAS", scope));
        EXPECT_FALSE(Holds("exists = REB", scope));
        // The null country "XXX" owns nothing.
        EXPECT_FALSE(Holds("exists = QQQ", scope));
        // It fails even in the scope of ALD, an existing country, so the word is clearly not
        // resolved to the scope's country.
        EXPECT_FALSE(Holds("exists = this", scope));
    }
    // The expected name is asked from the tag, so the test does not depend on how the sample world
    // spells it.
    const std::string eastfold = Tag("EAS").GetName();
    EXPECT_EQ(Line("exists = EAS", ScopeOf("ALD"), false), eastfold + " exists\n");
    EXPECT_EQ(Line("exists = EAS", ScopeOf("ALD"), true), eastfold + " does not exist\n");
    // Under a "not" the child shows its negated line, while the mark tells how the whole stands:
    // REB does not exist, so the negation is met.
    const auto negated = ReadConditions("not = { exists = REB }");
    EXPECT_EQ(negated->GetChildrenTooltip(ScopeOf("ALD"), false, 0),
              std::string(TRIGGER_MET_MARK) + Tag("REB").GetName() + " does not exist\n");
}

TEST_F(CountryStateTriggersTest, ACountryThatShouldNotExistIsOneToOppose)
{
    // The strategy belongs to ALD and starts without entries, so whatever is found in it later
    // comes from the calls below.
    CAIStrategy strategy;
    strategy.SetOwner(Tag("ALD"));
    const CScope scope = ScopeOf("ALD");
    // Asked to exist, or already gone: nothing to do.
    ReadConditions("exists = EAS")->CollectAIGoals(strategy, scope, false, 50);
    // This negation is already fulfilled, since REB does not exist, and a fulfilled condition
    // gives no goal.
    ReadConditions("not = { exists = REB }")->CollectAIGoals(strategy, scope, false, 50);
    EXPECT_TRUE(strategy.GetEntries(CAIStrategy::HOSTILITY).empty());
    // The one unmet case: EAS exists and should not. The last argument is the weight that becomes
    // the value of the entry.
    ReadConditions("not = { exists = EAS }")->CollectAIGoals(strategy, scope, false, 50);
    ASSERT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY).size(), 1u);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY)[0].GetCountry(), Tag("EAS"));
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY)[0].GetValue(), 50);
    // Whatever the scope.
    ReadConditions("not = { exists = EAS }")->CollectAIGoals(strategy, ScopeOf("NOR"), false, 20);
    // The second call raises the value of the entry that is already there: 50 + 20 = 70.
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY)[0].GetValue(), 70);
}

TEST_F(CountryStateTriggersTest, FlagsModifiersAndLawsOfTheScopesCountry)
{
    CCountry& aldmoor = Country("ALD");
    aldmoor.GetFlags().SetFlag("won_games");
    // The modifier goes to ALD alone, so the same condition asked in EAS shows that the country's
    // own list is searched and not the database.
    aldmoor.AddTimedModifier("triumph", 30);
    const CDecision& law = GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("lex_test", true));
    GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("lex_other", true));
    // Both laws are in the database but ALD receives just the first. The "lex_other" case
    // therefore tells a law that merely exists from one the country has.
    aldmoor.AddLaw(law);

    struct SCase
    {
        const char* block;
        const char* letters;
        bool holds;
    };
    // Each row is a condition, the country it is asked of, and the expected answer; null letters
    // give a scope without a country. "lex_tes" is there to show that the beginning of a law's
    // name is not enough.
    const SCase cases[] = {
        {"has_country_flag = won_games", "ALD", true},
        // Flag names are the same in either case.
        {"has_country_flag = WON_Games", "ALD", true},
        {"has_country_flag = lost_games", "ALD", false},
        {"has_country_flag = won_games", "EAS", false},
        {"has_country_flag = won_games", nullptr, false},
        {"has_country_modifier = triumph", "ALD", true},
        {"has_country_modifier = plague", "ALD", false},
        {"has_country_modifier = triumph", "EAS", false},
        {"has_country_modifier = nosuch", "ALD", false},
        {"has_law = lex_test", "ALD", true},
        // Law names are compared byte for byte.
        {"has_law = Lex_Test", "ALD", false},
        {"has_law = lex_tes", "ALD", false},
        {"has_law = lex_other", "ALD", false},
        {"has_law = lex_test", "EAS", false},
        {"has_law = lex_test", nullptr, false},
    };
    for (const SCase& c : cases) {
        // The choice keeps a null pointer out of the string, since adding one to a std::string is
        // undefined.
        SCOPED_TRACE(std::string(c.block) + " in " + (c.letters != nullptr ? c.letters : "no country"));
        EXPECT_EQ(Holds(c.block, ScopeOf(c.letters)), c.holds);
    }
    // Testing a flag the country never had leaves its flags as they were.
    EXPECT_FALSE(Country("EAS").GetFlags().HasAnyFlag());
}

TEST_F(CountryStateTriggersTest, FlagModifierAndLawLinesNameWhatTheyAskFor)
{
    // The law is registered but given to no country: a line needs the decision for its name, not a
    // country that has it.
    GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("lex_test", true));
    const CScope scope = ScopeOf("ALD");
    const std::string triumph = GetModifierDatabase().GetModifier("triumph")->GetName();
    // The expected texts are fetched by key, so the rows hold whether or not a translation is
    // installed.
    const std::string lexTest = Localise("lex_test");
    struct SCase
    {
        const char* block;
        bool negated;
        std::string line;
    };
    // \xA7 followed by a letter sets a colour and is part of the expected bytes. The flag's line
    // repeats the name as written; the lines of modifiers and laws take it from the definition
    // found, and show a question mark if there is none.
    const SCase cases[] = {
        {"has_country_flag = Won_Games", false, "Has the flag Won_Games\n"},
        {"has_country_flag = Won_Games", true, "Does not have the flag Won_Games\n"},
        {"has_country_modifier = triumph", false, "Has the modifier " + triumph + "\n"},
        {"has_country_modifier = triumph", true, "Does not have the modifier " + triumph + "\n"},
        {"has_country_modifier = nosuch", false, "Has the modifier ?\n"},
        {"has_law = lex_test", false, "Has the law '\xA7Y" + lexTest + "\xA7W'\n"},
        {"has_law = lex_test", true, "Does not have the law '\xA7Y" + lexTest + "\xA7W'\n"},
        // No decision of that name: nothing to name.
        {"has_law = Lex_Test", false, "Has the law '\xA7Y?\xA7W'\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        EXPECT_EQ(Line(c.block, scope, c.negated), c.line);
    }
}

TEST_F(CountryStateTriggersTest, TitlesHeldAndTitlesHeCouldHold)
{
    CCharacter& ruler = Make();
    // Being the ruler is enough for "title_ruler": no AddTitle call grants it to him.
    ruler.SetRuler(true);
    CCharacter& free = Make();
    CCharacter& friendOfThePeople = Make();
    const CTitle& grantable = CTitleDatabase::GetInstance().GetTitle("title_friend_of_the_people");
    // GetTitle returns a reference, so there is no null to look for, and a missing title has to be
    // detected with IsValid().
    ASSERT_TRUE(grantable.IsValid());
    // The honour asks a treasury that pays for it.
    Country("ALD").SetTreasury(CFixedPoint::FromThousandths(25000));
    // The treasury is filled before this grant, and the check after it makes sure that the title
    // was really taken. Otherwise the row "one who holds it already" would test a man who holds
    // nothing.
    friendOfThePeople.AddTitle(grantable, false);
    ASSERT_TRUE(friendOfThePeople.HoldsTitle(grantable));
    CCharacter& envoyAbroad = Make();
    // The first tag is the country he serves, the second the one he deals with. This man of ALD
    // serves EAS; the next one serves ALD and deals with EAS, so the two rows differ only in the
    // employer.
    envoyAbroad.SetJob(std::make_unique<CDiploJob>(envoyAbroad, Tag("EAS"), Tag("ALD"), GetToday()));
    CCharacter& envoyAtHome = Make();
    envoyAtHome.SetJob(std::make_unique<CDiploJob>(envoyAtHome, Tag("ALD"), Tag("EAS"), GetToday()));
    CCharacter& prisoner = Make();
    prisoner.Imprison(Tag("EAS"));
    ASSERT_TRUE(prisoner.IsPrisoner());
    // Prison abroad changes whom he counts as employed by. This is the state the row "imprisoned
    // abroad" rests on, so it is checked before use.
    ASSERT_FALSE(prisoner.GetEmployerTag() == prisoner.GetCountryTag());

    struct SCase
    {
        const char* name;
        const char* block;
        CCharacter* character;
        bool holds;
    };
    // All rows run with the treasury at exactly 25.000, which is just enough for the honour. A
    // null character stands for a scope that has none.
    const SCase cases[] = {
        {"the ruler holds the ruler's title", "has_title = title_ruler", &ruler, true},
        {"only the ruler", "has_title = title_ruler", &free, false},
        {"a granted title", "has_title = title_friend_of_the_people", &friendOfThePeople, true},
        {"not granted", "has_title = title_friend_of_the_people", &free, false},
        {"no such title", "has_title = nosuch", &free, false},
        // A post without a title of its own is no title of any name.
        {"a post's missing title", "has_title = nosuch", &envoyAtHome, false},
        {"no character", "has_title = title_ruler", nullptr, false},
        {"a free man could be granted it", "can_hold_title = title_friend_of_the_people", &free, true},
        {"one who holds it already", "can_hold_title = title_friend_of_the_people", &friendOfThePeople, false},
        {"at home in his own country's post", "can_hold_title = title_friend_of_the_people", &envoyAtHome, true},
        {"in another country's post", "can_hold_title = title_friend_of_the_people", &envoyAbroad, false},
        {"imprisoned abroad", "can_hold_title = title_friend_of_the_people", &prisoner, false},
        {"no such title to hold", "can_hold_title = nosuch", &free, false},
        {"no character to hold it", "can_hold_title = title_friend_of_the_people", nullptr, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Holds(c.block, Of(c.character)), c.holds);
    }
    // A court short of the honour's cost could grant it no one.
    Country("ALD").SetTreasury(CFixedPoint::FromThousandths(24999));
    // The same man and condition held in the table above with 25.000. At 24.999, one thousandth
    // less, he is refused, so the bound itself is enough.
    EXPECT_FALSE(Holds("can_hold_title = title_friend_of_the_people", Of(&free)));
    // The null character of an empty slot holds nothing.
    CScope empty(1);
    // A different case from the null pointer in the table: here the scope does have a character,
    // the shared null object, and the conditions must refuse that one too.
    empty.SetCharacter(&CCharacter::GetNullCharacter());
    EXPECT_FALSE(Holds("has_title = title_ruler", empty));
    EXPECT_FALSE(Holds("can_hold_title = title_friend_of_the_people", empty));
}

TEST_F(CountryStateTriggersTest, TitleLinesNameTheTitleAsHisCountryCallsIt)
{
    CCharacter& man = Make();
    const CScope scope = Of(&man);
    // The name of a title depends on the country, so the expected text is asked for ALD, the man's
    // own country. His scope names none.
    const std::string general =
        CTitleDatabase::GetInstance().GetTitle("title_general").GetNameForCountry(Tag("ALD"));
    EXPECT_EQ(Line("has_title = title_general", scope, false), "Holds the title " + general + "\n");
    EXPECT_EQ(Line("has_title = title_general", scope, true), "Does not hold the title " + general + "\n");
    EXPECT_EQ(Line("can_hold_title = title_general", scope, false), "Can hold the title '" + general + "'\n");
    EXPECT_EQ(Line("can_hold_title = title_general", scope, true), "Cannot hold the title '" + general + "'\n");
    // An unknown title still gives a complete line, with a question mark for the name.
    EXPECT_EQ(Line("has_title = nosuch", scope, false), "Holds the title ?\n");
    EXPECT_EQ(Line("can_hold_title = nosuch", scope, true), "Cannot hold the title '?'\n");
}

TEST_F(CountryStateTriggersTest, HasTitleMakesThePursuerSeekAnOfficeOutsideANot)
{
    CCharacter& outside = Make();
    // The man does not hold the title; asking for it in the positive sense is what turns him to
    // seeking an office.
    ReadConditions("has_title = title_general")->CollectCharacterAmbitions(outside, Of(&outside), false, 100);
    EXPECT_TRUE(outside.SeeksOffice());
    CCharacter& inside = Make();
    // A new man for each case, because the mark stays on a character once it is set.
    ReadConditions("not = { has_title = title_general }")->CollectCharacterAmbitions(inside, Of(&inside), false, 100);
    EXPECT_FALSE(inside.SeeksOffice());
    // can_hold_title asks for nothing he could seek.
    CCharacter& other = Make();
    ReadConditions("can_hold_title = title_general")->CollectCharacterAmbitions(other, Of(&other), false, 100);
    EXPECT_FALSE(other.SeeksOffice());
    // A walk under a not never clears what an earlier walk set.
    ReadConditions("not = { has_title = title_general }")->CollectCharacterAmbitions(outside, Of(&outside), false, 100);
    EXPECT_TRUE(outside.SeeksOffice());
}

TEST_F(CountryStateTriggersTest, CavalryCountsRegimentsByTheirStrength)
{
    const CCountry& country = Country("NOR");
    // The sample world may already have cavalry, so the test counts from what it finds. The
    // strength is in thousandths of a regiment.
    const int64_t before = GetCavalryStrength(country);
    // The bound below is the whole number of regiments plus one. With a fraction left over, half a
    // regiment might already reach it and the steps below would prove nothing.
    ASSERT_EQ(before % 1000, 0);
    const int32_t full = static_cast<int32_t>(before / 1000);
    // If the country has 2000 thousandths, this asks for 3, that is 3000. The steps below then go
    // from 2000 to 2500, which is too little, and to 3000, which is enough.
    const std::string asked = "cavalry = " + std::to_string(full + 1);
    const CScope scope = ScopeOf("NOR");
    EXPECT_TRUE(Holds("cavalry = 0", scope));
    EXPECT_TRUE(Holds("cavalry = this", scope));
    EXPECT_FALSE(Holds(asked.c_str(), scope));
    // Infantry is no cavalry, whatever its strength.
    AddRegiment("NOR", "hoplites", 1000);
    // The hoplites are a full regiment, enough to reach the bound if their type were not looked
    // at.
    EXPECT_FALSE(Holds(asked.c_str(), scope));
    // One regiment at half strength is half a regiment; two make one.
    AddRegiment("NOR", "companion_cavalry", 500);
    // A regiment below full strength is neither rounded up nor counted as one.
    EXPECT_FALSE(Holds(asked.c_str(), scope));
    AddRegiment("NOR", "companion_cavalry", 500);
    EXPECT_TRUE(Holds(asked.c_str(), scope));
    // Three regiments were added with 2000 thousandths between them, but the sum rises by 1000:
    // the hoplites are left out here as well.
    EXPECT_EQ(GetCavalryStrength(country), before + 1000);
    // A scope without a country asks the null country, which has none.
    EXPECT_FALSE(Holds("cavalry = 1", ScopeOf(nullptr)));
}

TEST_F(CountryStateTriggersTest, UnemployedCountsTheMenOfAgeWithoutAPost)
{
    CCountry& country = Country("ALD");
    // The country may have men without a post from the start, so the bounds are set against this
    // number: equal passes, one more does not.
    const int32_t before = CountUnemployed(country);
    const CScope scope = ScopeOf("ALD");
    const std::string atBefore = "unemployed = " + std::to_string(before);
    const std::string oneMore = "unemployed = " + std::to_string(before + 1);
    EXPECT_TRUE(Holds(atBefore.c_str(), scope));
    EXPECT_FALSE(Holds(oneMore.c_str(), scope));

    // None of these counts: a woman, a boy below the age of majority, a
    // ruler, a man with a post.
    CCharacter& woman = Make();
    woman.SetFemale(true);
    CCharacter& boy = Make("ALD", "465.1.1");
    // Guards the premise: if the world's date moved on far enough, he would come of age and count.
    ASSERT_LT(boy.GetAge(), 14);
    CCharacter& ruler = Make();
    ruler.SetRuler(true);
    CCharacter& envoy = Make();
    envoy.SetJob(std::make_unique<CDiploJob>(envoy, Tag("ALD"), Tag("EAS"), GetToday()));
    // All four are listed together. If even one of them counted, the number would rise and the
    // check for one more would pass.
    for (CCharacter* character : {&woman, &boy, &ruler, &envoy})
        country.AddCharacter(*character);
    EXPECT_EQ(CountUnemployed(country), before);
    EXPECT_FALSE(Holds(oneMore.c_str(), scope));

    // A man just of age does.
    CCharacter& man = Make("ALD", "460.1.1");
    // Exactly 14, the lowest age that counts. Born a year later he would still be a boy.
    ASSERT_EQ(man.GetAge(), 14);
    country.AddCharacter(man);
    EXPECT_TRUE(Holds(oneMore.c_str(), scope));
}

TEST_F(CountryStateTriggersTest, BuildingAndGoodsNamesCountTheProvincesOfTheLastRefresh)
{
    CCountry& aldmoor = Country("ALD");
    const CBuilding& barracks = *GetBuildingDatabase().GetBuilding("barracks");
    // Clears the country first, so the counts below start from 0 whatever the sample world has
    // built.
    for (const int32_t id : aldmoor.GetOwnedProvinces())
        Province(id).RemoveBuilding(barracks, false);
    // Removing a building does not correct the stored count; the refresh does. Without it the
    // checks for 0 and 1 would rest on older numbers.
    aldmoor.Refresh();
    const CScope scope = ScopeOf("ALD");
    EXPECT_TRUE(Holds("barracks = 0", scope));
    EXPECT_FALSE(Holds("barracks = 1", scope));
    // Both provinces belong to ALD, so after the next refresh the count is exactly 2: the bound 2
    // passes and 3 does not.
    Province(1).SetBuilding(barracks, false);
    Province(2).SetBuilding(barracks, false);
    // The count is the last refresh's.
    EXPECT_FALSE(Holds("barracks = 1", scope));
    aldmoor.Refresh();
    EXPECT_TRUE(Holds("barracks = 2", scope));
    EXPECT_FALSE(Holds("barracks = 3", scope));

    // Aldmoor's timber comes from Aldmoor and Dunharrow.
    ASSERT_EQ(Province(1).GetTradeGoods().GetKey(), "timber");
    ASSERT_EQ(Province(4).GetTradeGoods().GetKey(), "timber");
    EXPECT_TRUE(Holds("timber = 2", scope));
    EXPECT_FALSE(Holds("timber = 3", scope));
    EXPECT_FALSE(Holds("timber = 1", ScopeOf(nullptr)));

    // Buildings and goods share the same wording and differ in the number and the localised name.
    const std::string barracksName = barracks.GetLocalisedName();
    const std::string timberName = GetTradeGoodsDatabase().GetTradeGoods("timber")->GetLocalisedName();
    EXPECT_EQ(Line("barracks = 2", scope, false), "Has more than 2 " + barracksName + "\n");
    EXPECT_EQ(Line("barracks = 2", scope, true), "Has less than 2 " + barracksName + "\n");
    EXPECT_EQ(Line("timber = 3", scope, false), "Has more than 3 " + timberName + "\n");
    EXPECT_EQ(Line("timber = 3", scope, true), "Has less than 3 " + timberName + "\n");
}

TEST_F(CountryStateTriggersTest, AMissingBuildingIsOneToRaiseForTheOwnCountryOnly)
{
    const CBuilding& barracks = *GetBuildingDatabase().GetBuilding("barracks");
    CCountry& aldmoor = Country("ALD");
    for (const int32_t id : aldmoor.GetOwnedProvinces())
        Province(id).RemoveBuilding(barracks, false);
    // ALD now has exactly one barracks, so a bound of 1 is met and a bound of 2 is one short.
    Province(1).SetBuilding(barracks, false);
    aldmoor.Refresh();
    CAIStrategy strategy;
    strategy.SetOwner(Tag("ALD"));
    // Held already, asked under a not, or in another country's scope: nothing.
    ReadConditions("barracks = 1")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 30);
    ReadConditions("not = { barracks = 2 }")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 30);
    // The bound is far from met in EAS, but the strategy belongs to ALD, and a player does not
    // build for another country's sake.
    ReadConditions("barracks = 5")->CollectAIGoals(strategy, ScopeOf("EAS"), false, 30);
    // Goods are nothing to build.
    ReadConditions("timber = 9")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 30);
    EXPECT_TRUE(strategy.GetEntries(CAIStrategy::BUILDINGS).empty());
    // One barracks against a bound of 2, in the player's own scope and outside a "not": all that
    // the calls above lacked, each in its own way.
    ReadConditions("barracks = 2")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 30);
    ASSERT_EQ(strategy.GetEntries(CAIStrategy::BUILDINGS).size(), 1u);
    const CAIStrategyEntry& entry = strategy.GetEntries(CAIStrategy::BUILDINGS)[0];
    EXPECT_EQ(entry.GetBuilding(), "barracks");
    // Province 0 means that the goal names no particular place; the condition asks for a number in
    // the whole country.
    EXPECT_EQ(entry.GetProvince(), 0);
    // The weight is passed on as it was given and does not grow with the number of missing
    // buildings.
    EXPECT_EQ(entry.GetValue(), 30);
}

TEST_F(CountryStateTriggersTest, AHiddenTextHidesTheLine)
{
    // A text that is a single star stands for a hidden line. Four keys serve the five conditions
    // below, because the building and the goods share HAVE_MORE_THAN.
    modifiertest::InstallTexts("EXISTS;*;\nHAVE_MORE_THAN;*;\nHAVE_MORE_CAVALRY_THAN;*;\nHAS_TITLE;*;\n");
    const CScope scope = ScopeOf("ALD");
    for (const char* block : {"exists = EAS", "forum = 1", "timber = 1", "cavalry = 1", "has_title = title_general"}) {
        SCOPED_TRACE(block);
        // The whole line goes, with the number or name that would have followed the text, and not
        // just the text itself.
        EXPECT_EQ(Line(block, scope, false), "");
    }
}
} // namespace
