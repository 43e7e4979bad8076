/*
 * Checks how a character's modifier sum, effective attributes, loyalty, display name, titles and
 * captivity follow the state of his country. The tests share one fixture, which gives them Rome,
 * Carthage and a date; each then creates characters, changes them or the country, and compares the
 * results. Much of what is checked is built by RecalculateModifiers, so the tests call it after
 * their changes, while loyalty and attributes are read directly. The title and membership suites
 * are aliases of the same fixture, so a change to its setup reaches them all.
 */
#include "game/character/tests/charactersupport.h"

#include "engine/script/keywordids.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/script/scope.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/party.h"
#include "game/definitions/staticmodifier.h"
#include "game/military/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
using charactertest::CDateLink;
using charactertest::CharacterTest;

// Positions in a modifier's value table, passed to GetValue. They must agree with the loaded
// modifier data, since a plain number is not checked against a name.
constexpr int32_t KIND_MONTHLY_PROMINENCE = 57;
constexpr int32_t KIND_MILITARY_CONVICTION = 121;

// What characters read of their country and change in it: Rome of the
// Roman culture, a monarchy until it becomes an oligarchic republic, on the
// date of the link.
class CharacterModifiersTest : public CharacterTest
{
protected:
    // The base setup comes first, then the titles and governments. The tags are looked up next,
    // and Rome() can be used only after m_rome is set, so the culture comes last.
    void SetUp() override
    {
        CharacterTest::SetUp();
        LoadSampleTitles();
        GetGovernmentDatabase().Load(*typestest::OpenDataFile("common/governments.txt"));
        m_rome = GetCountryDatabase().FindTag("ROM");
        m_carthage = GetCountryDatabase().FindTag("CAR");
        Rome().SetPrimaryCulture(GetCultureDatabase().GetCulture("roman"));
    }
    // The characters go before the databases and the base teardown. Destroying a character takes
    // him out of his country's court, so the country must still exist at that point.
    void TearDown() override
    {
        m_characters.clear();
        DestroyGovernmentDatabase();
        CharacterTest::TearDown();
    }
    CCountry& Rome() const { return *m_rome.GetCountry(); }
    CCountry& Carthage() const { return *m_carthage.GetCountry(); }
    void BecomeRepublic() const
    {
        Rome().SetGovernment(*GetGovernmentDatabase().GetGovernment("oligarchic_republic"));
    }
    // Makes him the country's monarch. This is a different call from CCharacter::SetRuler, which
    // takes a flag on the character himself; a test that needs both makes both calls.
    void SetRuler(CCharacter& ruler) const { Rome().InstallMonarch(MakeCharacterRef(ruler), false); }
    // The members of the country's court, in list order.
    static std::vector<const CCharacter*> Court(const CCountry& country)
    {
        std::vector<const CCharacter*> court;
        // The ids are resolved to pointers so that tests can compare members by identity, which
        // also makes the list order part of the comparison.
        for (const CIdRef& member : country.GetCharacters())
            court.push_back(FindCharacter(member));
        return court;
    }
    // An adult of Rome.
    CCharacter& Roman(uint32_t number, const char* name)
    {
        // Born in 440 and aged on the link's date in 480, he is forty. The age is updated by hand
        // because the tests do not run the calendar.
        CCharacter& character = Make(number, name, "440.1.1");
        character.SetCountryTag(m_rome);
        character.UpdateAge(m_link.date);
        return character;
    }
    // Counts by address, not by name or value: the sum must hold the database's own entry as a
    // direct child. A copy of the entry, or one nested deeper, would count as zero.
    static int32_t Count(const CCharacter& character, const char* staticName)
    {
        const CStaticModifier* wanted = GetModifierDatabase().GetModifier(staticName);
        return static_cast<int32_t>(std::ranges::count(character.GetModifier().GetChildren(), wanted));
    }

    CDateLink m_link{"480.1.1"};
    CCountryTag m_rome;
    CCountryTag m_carthage;
};

TEST_F(CharacterModifiersTest, TheSumStartsFromTheCountryAndKeepsStillWhileHeServesAbroad)
{
    Rome().GetModifier().Add(*GetModifierDatabase().GetModifier("same_party_as_ruler"));
    CCharacter& character = Roman(1, "Servant");
    character.RecalculateModifiers();
    // Addresses are compared, so the sum must link the country's own modifier object and not a
    // copy, and must have it as the first child.
    EXPECT_EQ(character.GetModifier().GetChildren().front(), &Rome().GetModifier());

    // Acting for another country, his modifiers keep their last values.
    const size_t before = character.GetModifier().GetChildren().size();
    // He still belongs to Rome, but the first tag makes Carthage the country he acts for. That
    // difference is what holds back the next rebuild.
    character.SetJob(std::make_unique<CDiploJob>(character, m_carthage, m_rome, m_link.date));
    // Gives the rebuild something new to pick up; the unchanged child count and the zero count of
    // the holdings entry then show that it left the sum alone.
    character.SetHoldings(12);
    character.RecalculateModifiers();
    EXPECT_EQ(character.GetModifier().GetChildren().size(), before);
    EXPECT_EQ(Count(character, "has_holdings_mod"), 0);
}

TEST_F(CharacterModifiersTest, WealthRulerHeirsAndRelations)
{
    CCharacter& ruler = Roman(1, "Ruler");
    ruler.SetRuler(true);
    ruler.SetFamilyName("iulii");
    SetRuler(ruler);
    CCharacter& heir = Roman(2, "Heir");
    CCharacter& second = Roman(3, "Second");
    CCharacter& fourth = Roman(4, "Fourth");
    // The order is the input here. The first in line is the heir and no pretender, the second is a
    // pretender, and the fourth is too far down the list to count as one.
    Rome().GetHeirList() = {MakeCharacterRef(heir), MakeCharacterRef(second), MakeCharacterRef(Roman(5, "Third")),
                            MakeCharacterRef(fourth)};
    second.SetFamilyName("iulii");
    second.AddFriend(ruler, m_link.date);
    // Just short of 200, so the bonus must come out as one whole unit and must not be rounded up
    // to two.
    second.AddWealth(CFixedPoint::FromThousandths(199999));
    for (CCharacter* character : {&heir, &second, &fourth})
        character->RecalculateModifiers();
    EXPECT_EQ(Count(heir, "pretender_modifier"), 0);
    EXPECT_EQ(Count(second, "pretender_modifier"), 1);
    EXPECT_EQ(Count(fourth, "pretender_modifier"), 0);
    EXPECT_EQ(Count(second, "same_family_as_ruler"), 1);
    EXPECT_EQ(Count(second, "friend_of_ruler"), 1);
    EXPECT_EQ(Count(heir, "friend_of_ruler"), 0);
    // Wealth 199.999 makes one unit of the wealth bonus.
    EXPECT_EQ(second.GetModifierPart(CCharacter::MODIFIER_WEALTH_BONUS).GetValue(KIND_MONTHLY_PROMINENCE),
              GetModifierDatabase().GetModifier("character_wealth_mod")->GetValue(KIND_MONTHLY_PROMINENCE));

    // The ruler holds the ruler's title; his loyalty is whole.
    ruler.RecalculateModifiers();
    // The test never adds this title; he holds it by being the ruler.
    EXPECT_TRUE(ruler.HoldsTitle(CTitleDatabase::GetInstance().GetTitleByType(TITLE_RULER)));
    EXPECT_EQ(ruler.GetProminence().GetThousandths(), 20000);
    EXPECT_EQ(ruler.GetEffectiveLoyalty().GetThousandths(), 100000);
    EXPECT_FALSE(ruler.IsDisloyal());
}

TEST_F(CharacterModifiersTest, ARepublicsOfficeSeekerRivalOfTheRulerWithLoyalCohorts)
{
    BecomeRepublic();
    CCharacter& ruler = Roman(1, "Consul");
    ruler.SetParty(0);
    SetRuler(ruler);
    CCharacter& seeker = Roman(2, "Seeker");
    // The ruler has party 0 and the seeker party 1, so the entry for another party must appear and
    // the one for the same party must not.
    seeker.SetParty(1);
    seeker.SetSeeksOffice();
    seeker.AddRival(ruler, m_link.date);
    // The units are owned by this local vector, so they are destroyed at the end of the test,
    // before TearDown clears the character they are loyal to.
    std::vector<std::unique_ptr<CSubunit>> cohorts;
    for (int32_t i = 0; i < 3; ++i) {
        cohorts.push_back(std::make_unique<CRegiment>());
        cohorts.back()->SetPersonalLoyalty(&seeker);
    }
    seeker.SetCharisma(7);
    seeker.RecalculateModifiers();
    for (const char* name : {"unemployed_adult_male", "rival_of_ruler", "not_from_ruler_party"})
        EXPECT_EQ(Count(seeker, name), 1) << name;
    EXPECT_EQ(Count(seeker, "same_party_as_ruler"), 0);
    EXPECT_EQ(Count(seeker, "friend_of_ruler"), 0);
    // The bonuses are the entries of their names, scaled.
    const auto value = [](const char* name) {
        return GetModifierDatabase().GetModifier(name)->GetValue(KIND_MONTHLY_PROMINENCE).GetThousandths();
    };
    // Three loyal cohorts give three times the entry's value, so the bonus is scaled by their
    // number and not merely switched on.
    EXPECT_EQ(seeker.GetModifierPart(CCharacter::MODIFIER_LOYAL_COHORT_BONUS).GetValue(KIND_MONTHLY_PROMINENCE)
                  .GetThousandths(),
              3 * value("loyal_cohorts"));
    // The effective value is read back instead of assuming the 7 set above, because the modifiers
    // just added may shift it. Five is the neutral point: an effective 7 gives twice the entry, a
    // 3 would give minus twice.
    const int32_t charisma = seeker.GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    const CStaticModifier& popularity = *GetModifierDatabase().GetModifier("static_charisma_mod");
    for (int32_t kind = 0; kind < popularity.GetValueCount(); ++kind)
        EXPECT_EQ(seeker.GetModifierPart(CCharacter::MODIFIER_CHARISMA_BONUS).GetValue(kind).GetThousandths(),
                  (charisma - 5) * popularity.GetValue(kind).GetThousandths())
            << kind;
}

TEST_F(CharacterModifiersTest, AnAttributesModifierCountsInWholePointsTowardZero)
{
    constexpr int32_t KIND_MARTIAL = 110;
    CCharacter& ruler = Roman(1, "Consul");
    ruler.SetMartial(4);
    ruler.RecalculateModifiers();
    const struct
    {
        // The base is 4. A total of -1999 thousandths is cut to -1 and gives 3, where rounding
        // down would give 2. With -9000 the result would be 4 - 9 = -5, which is held at 0.
        int32_t thousandths, effective;
    } cases[] = {{-999, 4}, {-1000, 3}, {-1999, 3}, {999, 4}, {1000, 5}, {-9000, 0}};
    for (const auto& c : cases) {
        // The value is written straight into the total and no rebuild follows, so the effective
        // attribute must be worked out from the total at the time of the call.
        ruler.GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(KIND_MARTIAL, CFixedPoint::FromThousandths(c.thousandths));
        EXPECT_EQ(ruler.GetEffectiveAttribute(ATTRIBUTE_MARTIAL), c.effective) << c.thousandths;
    }
}

TEST_F(CharacterModifiersTest, LoyalCohortsCostTheirShareOfTheLandUpkeep)
{
    CCharacter& general = Roman(1, "General");
    // Sets the land share to a full 1.000 and passes the naval share back unchanged, since the
    // call takes both.
    Rome().SetMaintenance(CFixedPoint::FromThousandths(1000), Rome().GetNavalMaintenance());
    EXPECT_EQ(Rome().GetLoyalCohortsCost(general).GetThousandths(), 0);
    std::vector<std::unique_ptr<CSubunit>> cohorts;
    cohorts.push_back(std::make_unique<CRegiment>());
    cohorts.back()->SetPersonalLoyalty(&general);
    const int32_t one = Rome().GetLoyalCohortsCost(general).GetThousandths();
    // A zero cost would let the comparison with three times the cost pass without proving
    // anything, so the test stops here.
    ASSERT_GT(one, 0);
    for (int32_t i = 0; i < 2; ++i) {
        cohorts.push_back(std::make_unique<CRegiment>());
        cohorts.back()->SetPersonalLoyalty(&general);
    }
    // The tolerance covers thousandths lost in rounding. If one cohort truly cost 10.9
    // thousandths, it would read as 10 and three times that is 30, while three together cost 32.7
    // and read as 32.
    EXPECT_NEAR(Rome().GetLoyalCohortsCost(general).GetThousandths(), 3 * one, 2);
    // A lower maintenance setting lowers it.
    Rome().SetMaintenance(CFixedPoint::FromThousandths(0), Rome().GetNavalMaintenance());
    EXPECT_LT(Rome().GetLoyalCohortsCost(general).GetThousandths(), 3 * one);
}

TEST_F(CharacterModifiersTest, TyrannyMakesCourtiersDisloyal)
{
    CCharacter& courtier = Roman(1, "Courtier");
    courtier.SetLoyalty(CFixedPoint::FromThousandths(40000));
    // Tyranny is taken from loyalty point for point: 40 - 8 = 32, which already counts as
    // disloyal. With 50 the result would be -10 and is held at 0. No rebuild is needed for the
    // change to show.
    Rome().SetTyranny(CFixedPoint::FromThousandths(8000));
    EXPECT_EQ(courtier.GetEffectiveLoyalty().GetThousandths(), 32000);
    EXPECT_TRUE(courtier.IsDisloyal());
    Rome().SetTyranny(CFixedPoint::FromThousandths(50000));
    EXPECT_EQ(courtier.GetEffectiveLoyalty().GetThousandths(), 0);
}

TEST_F(CharacterModifiersTest, AttributesScaleTheirPartsAndBonuses)
{
    CCharacter& character = Roman(1, "Scaled");
    // Charisma at the neutral 5 must give a bonus of zero, while martial at 0 gives minus five
    // times its entry, so a low attribute costs him something.
    character.SetCharisma(5);
    character.SetMartial(0);
    character.RecalculateModifiers();
    const CStaticModifier& martial = *GetModifierDatabase().GetModifier("static_martial_mod");
    EXPECT_EQ(character.GetModifierPart(CCharacter::MODIFIER_CHARISMA_BONUS).GetValue(56).GetThousandths(), 0);
    EXPECT_EQ(character.GetModifierPart(CCharacter::MODIFIER_MARTIAL_BONUS).GetValue(KIND_MONTHLY_PROMINENCE)
                  .GetThousandths(),
              -5 * martial.GetValue(KIND_MONTHLY_PROMINENCE).GetThousandths());

    // The next rebuild makes the bonus anew, counted once in the sum.
    character.SetMartial(7);
    character.RecalculateModifiers();
    const CModifier& bonus = character.GetModifierPart(CCharacter::MODIFIER_MARTIAL_BONUS);
    for (int32_t kind = 0; kind < martial.GetValueCount(); ++kind)
        EXPECT_EQ(bonus.GetValue(kind).GetThousandths(), 2 * martial.GetValue(kind).GetThousandths()) << kind;
    // The part is linked into the sum by address. A second link would count the bonus twice, even
    // though the part's own values were right.
    EXPECT_EQ(std::ranges::count(character.GetModifier().GetChildren(), &bonus), 1);
}

TEST_F(CharacterModifiersTest, ConvictionsGrowWithEveryRebuild)
{
    LoadTraits("zealot = { military_conviction = 2 }\n");
    CCharacter& character = Roman(1, "Zealot");
    character.AddTrait(CTraitDatabase::GetInstance().GetTrait("zealot"));
    // Read after the trait is added, so that any conviction gained by adding it is left out of the
    // difference.
    const int32_t before = character.GetPartyConviction(PARTY_MILITARY);
    character.RecalculateModifiers();
    character.RecalculateModifiers();
    // Two rebuilds add 2.000 each, so conviction rises by 4.000. The modifier itself stays at
    // 2.000, because the sum is made anew while conviction accumulates. An extra rebuild therefore
    // changes a character's state.
    EXPECT_EQ(character.GetPartyConviction(PARTY_MILITARY) - before, 4000);
    EXPECT_EQ(character.GetModifier().GetValue(KIND_MILITARY_CONVICTION).GetThousandths(), 2000);
    // A party leader's convictions stay.
    character.SetPartyFixed(true);
    character.RecalculateModifiers();
    EXPECT_EQ(character.GetPartyConviction(PARTY_MILITARY) - before, 4000);
}

TEST_F(CharacterModifiersTest, TraitCombatEventsMarkTactics)
{
    LoadTraits("brave = { combat = rally }\n");
    CCharacter& character = Roman(1, "Brave");
    character.AddTrait(CTraitDatabase::GetInstance().GetTrait("brave"));
    // The tactic follows the trait at once in both directions, with no separate rebuild by the
    // caller.
    EXPECT_TRUE(character.HasCombatTactic(COMBAT_RALLY));
    character.RemoveTrait(CTraitDatabase::GetInstance().GetTrait("brave"));
    EXPECT_FALSE(character.HasCombatTactic(COMBAT_RALLY));
    // Removing a trait he does not hold still rebuilds, and answers false.
    EXPECT_FALSE(character.RemoveTrait(CTraitDatabase::GetInstance().GetTrait("brave")));
}

TEST_F(CharacterModifiersTest, DisplayNamesShowTheOffices)
{
    // The ruler of a Roman oligarchic republic is a Consul.
    BecomeRepublic();
    CCharacter& ruler = Roman(1, "Gaius Iulius");
    ruler.SetRuler(true);
    const CTitle& priest = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    const CTitle& horse = CTitleDatabase::GetInstance().GetTitle("title_master_of_horse");
    // Pushed straight into the list, which passes by the limit and court post handling of
    // AddTitle. The display name depends on the list alone here.
    ruler.GetTitles().PushBack(CHeldTitle(priest.GetIndex(), m_link.date));
    // The ruler's office hides the priesthood he also holds. The letter after \xA7 must not be a
    // hex digit in these literals, or the compiler would read it as part of the escape.
    EXPECT_EQ(ruler.GetDisplayName(), "Gaius Iulius (\xA7YConsul\xA7W)");

    CCharacter& courtier = Roman(2, "Marcus");
    courtier.GetTitles().PushBack(CHeldTitle(priest.GetIndex(), m_link.date));
    courtier.GetTitles().PushBack(CHeldTitle(horse.GetIndex(), m_link.date));
    // A courtier shows all his titles, each in its own brackets and in the order they were added.
    EXPECT_EQ(courtier.GetDisplayName(), "Marcus (\xA7YHigh Priest\xA7W) (\xA7YMaster of Horse\xA7W)");

    CCharacter& governor = Roman(3, "Lucius");
    governor.SetJob(std::make_unique<CProvinceJob>(governor, m_rome, "latium", m_link.date));
    // The province name carries its own pair of markers inside those of the office, so two closing
    // markers follow each other.
    EXPECT_EQ(governor.GetDisplayName(), "Lucius (\xA7YPropraetor: \xA7Ylatium\xA7W\xA7W)");

    CCharacter& leader = Roman(4, "Titus");
    Rome().GetParty(PARTY_CIVIC).SetLeader(leader);
    EXPECT_EQ(leader.GetDisplayName(), "Titus (\xA7Y" + GetPartyName(PARTY_CIVIC) + " leader\xA7W)");
}

TEST_F(CharacterModifiersTest, HisAttributePartsBearTheDisplayNameHeHasWhenAsked)
{
    BecomeRepublic();
    CCharacter& marcus = Roman(1, "Marcus");
    const CTitle& priest = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    // Every part shows the name unchanged by a fresh rebuild.
    const auto expectNamed = [&](const std::string& name) {
        // The first pass reads the names before any rebuild, which proves they follow his offices
        // when asked; the second shows that a rebuild does not alter them. The loop ends with one
        // more rebuild, so the next case starts from a fresh state.
        for (int pass = 0; pass < 2; ++pass) {
            for (const int32_t part :
                 {CCharacter::MODIFIER_CHARISMA, CCharacter::MODIFIER_FINESSE, CCharacter::MODIFIER_MARTIAL})
                EXPECT_EQ(marcus.GetModifierPart(part).GetName(), name) << part << (pass == 0 ? " before" : " after");
            marcus.RecalculateModifiers();
        }
    };
    marcus.RecalculateModifiers();
    expectNamed("Marcus");
    marcus.GetTitles().PushBack(CHeldTitle(priest.GetIndex(), m_link.date));
    expectNamed("Marcus (\xA7YHigh Priest\xA7W)");
    marcus.SetRuler(true);
    expectNamed("Marcus (\xA7YConsul\xA7W)");
    marcus.SetRuler(false);
    // The priesthood was only hidden while he ruled and would come back into the name, so it must
    // go before the governor's office is tested alone.
    marcus.RemoveCourtTitles();
    marcus.SetJob(std::make_unique<CProvinceJob>(marcus, m_rome, "latium", m_link.date));
    expectNamed("Marcus (\xA7YPropraetor: \xA7Ylatium\xA7W\xA7W)");
    marcus.SetJob(nullptr);
    Rome().GetParty(PARTY_CIVIC).SetLeader(marcus);
    expectNamed("Marcus (\xA7Y" + GetPartyName(PARTY_CIVIC) + " leader\xA7W)");
    // The null character stands for having no leader, and the name returns to its plain form.
    Rome().GetParty(PARTY_CIVIC).SetLeader(CCharacter::GetNullCharacter());
    expectNamed("Marcus");

    // A new name is shown plain until the next rebuild, the other sums keep it.
    marcus.GetTitles().PushBack(CHeldTitle(priest.GetIndex(), m_link.date));
    marcus.SetName("Marcus Iunius");
    for (const int32_t part : {CCharacter::MODIFIER_TOTAL, CCharacter::MODIFIER_MARTIAL})
        EXPECT_EQ(marcus.GetModifierPart(part).GetName(), "Marcus Iunius") << part;
    // After the rebuild the attribute part takes up the title again, while the total keeps the
    // bare name.
    marcus.RecalculateModifiers();
    EXPECT_EQ(marcus.GetModifierPart(CCharacter::MODIFIER_MARTIAL).GetName(), "Marcus Iunius (\xA7YHigh Priest\xA7W)");
    EXPECT_EQ(marcus.GetModifierPart(CCharacter::MODIFIER_TOTAL).GetName(), "Marcus Iunius");
}
} // namespace

namespace
{
using CharacterTitlesTest = CharacterModifiersTest;

TEST_F(CharacterTitlesTest, GrantsRespectTheLimitExceptForCourtAndSenate)
{
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    const CTitle& friendOfThePeople = titles.GetTitle("title_friend_of_the_people"); // grantable, limit 2
    const CTitle& priest = titles.GetTitle("title_high_priest");
    // The court's post of the courtier title, as the court upkeep makes it.
    Rome().GetTitledPosts().emplace_back(priest.GetKey(), CId());
    std::vector<CCharacter*> courtiers;
    for (uint32_t number = 1; number <= 3; ++number) {
        courtiers.push_back(&Roman(number, "Courtier"));
        Rome().GetCharacterList().push_back(MakeCharacterRef(*courtiers.back()));
    }
    courtiers[0]->AddTitle(friendOfThePeople, false);
    courtiers[1]->AddTitle(friendOfThePeople, false);
    EXPECT_TRUE(courtiers[1]->HoldsTitle(friendOfThePeople));
    // The two grants above have used up the limit of 2. The third is refused by this check and
    // also by AddTitle itself, which leaves the courtier without the title even when the check is
    // skipped.
    EXPECT_FALSE(courtiers[2]->CanBeGrantedTitle(friendOfThePeople, true));
    courtiers[2]->AddTitle(friendOfThePeople, false);
    EXPECT_FALSE(courtiers[2]->HoldsTitle(friendOfThePeople));
    EXPECT_EQ(courtiers[2]->CountGrantableTitles(), 0);

    // A courtier title ignores the limit and takes the court position.
    courtiers[0]->AddTitle(priest, false);
    EXPECT_TRUE(courtiers[1]->CanBeGrantedTitle(priest, false));
    EXPECT_EQ(Rome().GetTitleHolderId("title_high_priest"), courtiers[0]->GetId());
    // The post already has a holder, yet the grant is allowed with either value of the flag.
    EXPECT_TRUE(courtiers[1]->CanBeGrantedTitle(priest, true));

    // Office titles are never granted or taken as records.
    courtiers[2]->AddTitle(titles.GetTitleByType(TITLE_GENERAL), false);
    EXPECT_TRUE(courtiers[2]->GetTitles().IsEmpty());

    // Both of his titles go, the one with a limit as well as the priesthood, and the court post is
    // vacant again.
    courtiers[0]->RemoveCourtTitles();
    EXPECT_TRUE(courtiers[0]->GetTitles().IsEmpty());
    EXPECT_TRUE(Rome().GetTitleHolderId("title_high_priest").IsNull());
}

TEST_F(CharacterTitlesTest, SenatorsAndTitlesNotHeld)
{
    const CTitle& senator = CTitleDatabase::GetInstance().GetTitle("title_senator");
    CCharacter& character = Roman(1, "Senator");
    character.AddTitle(senator, true);
    // The country keeps its own list of senators beside the character's titles, and granting or
    // removing the title must change both.
    EXPECT_EQ(Rome().GetSenators(), std::vector<CId>{character.GetId()});
    // Taking a title he does not hold does nothing and writes no history.
    character.RemoveTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), true);
    EXPECT_EQ(character.GetTitles().GetCount(), 1);
    character.RemoveCourtAndSenateTitles();
    EXPECT_TRUE(Rome().GetSenators().empty());
    const std::vector<charactertest::CHistoryChange> entries = charactertest::HistoryChanges(character);
    // The whole list is compared, so the failed removal of the priesthood would show here as an
    // extra entry.
    EXPECT_EQ(entries, (std::vector<charactertest::CHistoryChange>{{KEYWORD_GIVE_TITLE, std::string("title_senator")},
                                                   {KEYWORD_REMOVE_TITLE, std::string("title_senator")}}));
}

TEST_F(CharacterTitlesTest, ACharacterGoneLeavesHisCourtAndPost)
{
    CCharacter& governor = Roman(1, "Governor");
    Rome().GetCharacterList().push_back(MakeCharacterRef(governor));
    governor.SetJob(std::make_unique<CProvinceJob>(governor, m_rome, "latium", m_link.date));
    // The new job replaces the province job he held, so he goes from governing to a mission for
    // Rome without being dismissed first.
    governor.SetJob(std::make_unique<CDiploJob>(governor, m_rome, m_carthage, m_link.date));
    EXPECT_TRUE(governor.GetJob().IsDiploJob());
    // Destroys the characters, so the governor reference must not be used after this. TearDown
    // relies on the same clean departure from the court.
    m_characters.clear();
    EXPECT_TRUE(Rome().GetCharacters().empty());
}
} // namespace

namespace
{
using CharacterMembershipTest = CharacterModifiersTest;

TEST_F(CharacterMembershipTest, AForeignCaptorTakesHimWithHisPost)
{
    CCharacter& general = Roman(1, "General");
    general.SetJob(std::make_unique<CUnitJob>(general, m_rome, CIdRef(), false, m_link.date));
    // A foreign captor moves him into its own court and tag and notes Rome as his home. His post
    // and employer stay with Rome, which is why the two tags differ until he is released.
    general.Imprison(m_carthage);
    EXPECT_TRUE(general.IsPrisoner());
    EXPECT_EQ(general.GetPrisonerHome().GetLetters(), "ROM");
    EXPECT_EQ(general.GetCountryTag().GetLetters(), "CAR");
    EXPECT_TRUE(general.HasJob());
    EXPECT_EQ(Court(Carthage()), std::vector<const CCharacter*>{&general});
    EXPECT_EQ(general.GetEmployerTag().GetLetters(), "ROM");

    general.Release();
    EXPECT_FALSE(general.IsPrisoner());
    EXPECT_EQ(general.GetCountryTag().GetLetters(), "ROM");
    EXPECT_TRUE(Carthage().GetCharacters().empty());
    // Carthage let him go without taking his post.
    EXPECT_TRUE(general.HasJob());
}

TEST_F(CharacterMembershipTest, HisOwnCountryTakesPostTitleMarriageAndAmbition)
{
    CCharacter& ruler = Roman(1, "Ruler");
    SetRuler(ruler);
    CCharacter& consort = Roman(2, "Consort");
    consort.SetFemale(true);
    // The marriage is entered on both sides by hand. Imprisonment must undo both, or the ruler
    // would be left married to someone who no longer has a spouse.
    consort.AddSpouse(MakeCharacterRef(ruler));
    ruler.AddSpouse(MakeCharacterRef(consort));
    consort.SetJob(std::make_unique<CProvinceJob>(consort, m_rome, "latium", m_link.date));
    consort.AddTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), false);
    consort.AddTitle(CTitleDatabase::GetInstance().GetTitle("title_senator"), false);
    consort.AddObjective(std::make_unique<CObjective>(GetNullObjectiveType(), m_link.date));

    consort.Imprison(m_rome);
    EXPECT_TRUE(consort.IsPrisoner());
    EXPECT_FALSE(consort.HasJob());
    // Only the court title is lost; the seat in the senate stays. The test stops here on a wrong
    // count, before the pointer to the remaining title is followed on the next line.
    ASSERT_EQ(consort.GetTitles().GetCount(), 1);
    EXPECT_EQ(consort.GetCourtierOrSenatorialTitle()->GetKey(), "title_senator");
    EXPECT_FALSE(consort.HasSpouse());
    EXPECT_FALSE(ruler.HasSpouse());
    EXPECT_TRUE(consort.GetObjectives().empty());

    // Released by her own country, she stays in its court.
    consort.Release();
    EXPECT_EQ(consort.GetCountryTag().GetLetters(), "ROM");
    // Exactly one: imprisonment and release within the same country must neither drop her from the
    // court nor list her twice.
    EXPECT_EQ(std::ranges::count(Court(Rome()), &consort), 1);
}
} // namespace
