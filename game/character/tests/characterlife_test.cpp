// A character's life: heir scores under each succession law, a tribe and a
// republic; marriage and conception; birth and what a child inherits; the
// heir a character prefers; and the days of a small family over some years.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "game/character/unbornchild.h"
#include "game/definitions/governmentdatabase.h"
#include "game/script/scope.h"

#include <gmock/gmock.h>

#include <map>

namespace
{
using courttest::CourtTest;

class CharacterLifeTest : public CourtTest
{
protected:
    // A member of the country's court born `age` years before today.
    CCharacter& Person(uint32_t number, const char* letters, bool female, int32_t age,
                       const std::string& family = "fabii")
    {
        CCharacter& character = Member(number, letters, female, age, family);
        character.SetReligion(&Country(letters).GetReligion());
        character.SetCulture(&Country(letters).GetPrimaryCulture());
        return character;
    }

    int64_t Score(CCharacter& character)
    {
        character.GetHeirScore(false);
        return character.GetLastHeirScore();
    }

    void Seed(int32_t seed)
    {
        GetSystem()->SetRandomSeed(seed);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
    }
};

// --- Heir ranking ---

// The royal family of Northreach: the ruler's grandfather's line, his
// brother and uncle, his children (a daughter first, then two sons), the
// elder son's son and a stranger.
struct SHeirCase
{
    int32_t law;
    uint32_t candidate;
    int64_t score;
};

class HeirLawTest : public CharacterLifeTest, public ::testing::WithParamInterface<SHeirCase>
{
};

TEST_P(HeirLawTest, TheLawScoresTheRulersRelatives)
{
    CCountry& country = Country("NOR");
    CCharacter& greatGrandfather = Person(100, "NOR", false, 110);
    greatGrandfather.SetDeathDate(CDate("440.1.1"));
    CCharacter& grandfather = Person(101, "NOR", false, 85);
    CCharacter& ruler = Person(102, "NOR", false, 60);
    CCharacter& brother = Person(103, "NOR", false, 55);
    CCharacter& daughter = Person(104, "NOR", true, 30);
    CCharacter& elder = Person(105, "NOR", false, 28);
    CCharacter& younger = Person(106, "NOR", false, 25);
    CCharacter& grandson = Person(107, "NOR", false, 10);
    CCharacter& grandmother = Person(108, "NOR", true, 80);
    CCharacter& uncle = Person(110, "NOR", false, 70);
    Person(111, "NOR", false, 40, "juni");
    Parent(grandfather, &greatGrandfather, nullptr);
    Parent(uncle, &greatGrandfather, nullptr);
    Parent(ruler, &grandfather, &grandmother);
    Parent(brother, &grandfather, nullptr);
    Parent(daughter, &ruler, nullptr);
    Parent(elder, &ruler, nullptr);
    Parent(younger, &ruler, nullptr);
    Parent(grandson, &elder, nullptr);
    country.SetSuccessionLaw(GetParam().law);
    country.SetMonarch(ruler);

    CCharacter* candidate = FindCharacter(CIdRef(CId(CCharacter::ID_TYPE, GetParam().candidate), ""));
    ASSERT_NE(candidate, nullptr);
    EXPECT_EQ(Score(*candidate), GetParam().score);
}

// Ages: grandfather 85, grandmother 80, ruler 60 (born 61 calendar years ago), brother 55,
// daughter 30, sons 28 and 25, grandson 10, uncle 70; the stranger has
// popularity 50.0 and prominence 50.0.
INSTANTIATE_TEST_SUITE_P(
    Laws, HeirLawTest,
    ::testing::Values(
        // Agnatic: sons by birth, daughters passed over, the grandson through
        // his father, then brothers and uncles; a stranger by his standing.
        SHeirCase{SUCCESSION_AGNATIC, 105, 1000000000}, SHeirCase{SUCCESSION_AGNATIC, 106, 500000000},
        SHeirCase{SUCCESSION_AGNATIC, 107, 101100000}, SHeirCase{SUCCESSION_AGNATIC, 104, 0},
        SHeirCase{SUCCESSION_AGNATIC, 103, 5000000}, SHeirCase{SUCCESSION_AGNATIC, 110, 3070000},
        SHeirCase{SUCCESSION_AGNATIC, 111, 100000},
        // Cognatic: every child counts; a daughter's claim is a twentieth.
        SHeirCase{SUCCESSION_COGNATIC, 104, 50000000}, SHeirCase{SUCCESSION_COGNATIC, 105, 500000000},
        SHeirCase{SUCCESSION_COGNATIC, 106, 333333333}, SHeirCase{SUCCESSION_COGNATIC, 107, 50550000},
        SHeirCase{SUCCESSION_COGNATIC, 103, 5000000},
        // Seniority: brothers first, then sons by their father's age, the
        // ruler's father's brothers, and the family.
        SHeirCase{SUCCESSION_AGNATIC_SENIORITY, 103, 500000000},
        SHeirCase{SUCCESSION_AGNATIC_SENIORITY, 105, 610028000},
        SHeirCase{SUCCESSION_AGNATIC_SENIORITY, 110, 10070000},
        SHeirCase{SUCCESSION_AGNATIC_SENIORITY, 107, 5010000}, SHeirCase{SUCCESSION_AGNATIC_SENIORITY, 104, 0},
        // Egyptian: the family by age, the other sex a thousand times more;
        // beyond 32 bits.
        SHeirCase{SUCCESSION_EGYPTIAN, 104, 30000000000}, SHeirCase{SUCCESSION_EGYPTIAN, 105, 28000000},
        SHeirCase{SUCCESSION_EGYPTIAN, 111, 100000},
        // Old Egyptian: as cognatic, and the ruler's mother of his family.
        SHeirCase{SUCCESSION_OLD_EGYPTIAN, 104, 50000000}, SHeirCase{SUCCESSION_OLD_EGYPTIAN, 108, 2000000}));

TEST_F(CharacterLifeTest, AMonarchyFallsBackOnStandingFamilyAndAge)
{
    CCountry& country = Country("NOR");
    CCharacter& ruler = Person(101, "NOR", false, 50);
    CCharacter& cousin = Person(102, "NOR", false, 30);
    CCharacter& girl = Person(103, "NOR", true, 12, "juni");
    CCharacter& nobody = Person(104, "NOR", false, 30, "");
    country.SetMonarch(ruler);
    // 50.0 + 50.0 + 1000.0 for the ruler's family.
    EXPECT_EQ(Score(cousin), 1100000);
    // Agnatic: a woman has no claim.
    EXPECT_EQ(Score(girl), 0);
    country.SetSuccessionLaw(SUCCESSION_COGNATIC);
    // Another family's girl gets no fallback either; without a family a
    // man's standing is halved.
    EXPECT_EQ(Score(girl), 0);
    EXPECT_EQ(Score(nobody), 50000);
    // A minor's standing is halved once more; a woman's is three quarters.
    CCharacter& niece = Person(105, "NOR", true, 12);
    EXPECT_EQ(Score(niece), 1100000 * 3 / 4 / 2);

    // Without a ruler the family bonus never applies.
    country.InstallMonarch(CIdRef(), false);
    EXPECT_EQ(Score(cousin), 100000);
}

TEST_F(CharacterLifeTest, ATribeRanksByAttributesPrestigeAndItsClanChiefs)
{
    CCountry& country = Country("EAS");
    CCharacter& chief = Person(101, "EAS", false, 40, "");
    chief.SetMartial(5);
    chief.SetCharisma(4);
    chief.SetFinesse(3);
    chief.RecalculateModifiers();
    ASSERT_EQ(chief.GetEffectiveAttribute(ATTRIBUTE_MARTIAL), 5);
    country.GetClanChiefList().push_back(MakeCharacterRef(chief));
    EXPECT_EQ(Score(chief), 117000);
    // Explanations are for republics: the score stays.
    EXPECT_EQ(chief.GetHeirScore(true), "");
    EXPECT_EQ(chief.GetLastHeirScore(), 117000);
}

TEST_F(CharacterLifeTest, ARepublicCountsTheSenatorsExpectedToBackTheCandidate)
{
    CCountry& country = Country("ALD");
    CCharacter& leader = Person(101, "ALD", false, 40, "");
    country.GetParty(PARTY_MILITARY).SetLeader(leader);
    // Senate define 99 seats, five parties of strength 20: 19.8 each.
    EXPECT_EQ(Score(leader), 19800);
    const std::string text = leader.GetHeirScore(true);
    EXPECT_EQ(leader.GetLastHeirScore(), 19800);
    EXPECT_NE(text.find("\xA7G100.0%\xA7W"), std::string::npos) << text;
    EXPECT_NE(text.find("\xA7R-50.0%\xA7W"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xA7GNOT_PARTY_MEMBER"), std::string::npos);
    EXPECT_NE(text.back(), '\n');

    // A candidate held by another country scores nothing.
    leader.Imprison(Tag("NOR"));
    EXPECT_EQ(Score(leader), 0);
}

// --- Marriage and conception ---

TEST_F(CharacterLifeTest, MarriageNeedsTwoUnmarriedAdultsOfOppositeSexesNeverDivorced)
{
    CCharacter& man = Person(101, "NOR", false, 30);
    CCharacter& woman = Person(102, "NOR", true, 25, "juni");
    CCharacter& other = Person(103, "NOR", false, 32, "juni");
    CCharacter& girl = Person(104, "NOR", true, 12, "juni");
    const CDate today = m_game.date;
    EXPECT_FALSE(man.CanMarry(other, today));
    EXPECT_FALSE(man.CanMarry(girl, today));
    EXPECT_TRUE(man.CanMarry(woman, today));
    man.Marry(woman, true);
    EXPECT_EQ(woman.GetSpouseRef().GetId(), man.GetId());
    EXPECT_FALSE(other.CanMarry(woman, today));
    ASSERT_EQ(man.GetHistory().GetChildCount(), 1u);
    EXPECT_EQ(charactertest::HistoryChanges(man)[0],
              charactertest::CHistoryChange(KEYWORD_ADD_SPOUSE, static_cast<int32_t>(woman.GetId().GetNumber())));

    // She goes abroad: the next day they part, and may not marry again.
    woman.SetCountry(Tag("RED"), false);
    CScope scope(1);
    man.DailyUpdate(scope, SCharacterDay(m_game.date));
    EXPECT_FALSE(man.HasSpouse());
    EXPECT_FALSE(woman.HasSpouse());
    woman.SetCountry(Tag("NOR"), false);
    EXPECT_FALSE(man.CanMarry(woman, today));
    EXPECT_FALSE(woman.CanMarry(man, today));
    EXPECT_EQ(CCharacter::GetNullCharacter().GetSpouseRef().GetId(), MakeCharacterRef(CCharacter::GetNullCharacter()).GetId());
}

TEST_F(CharacterLifeTest, AForeignBrideMovesToHerHusbandsCountry)
{
    CCharacter& groom = Person(101, "NOR", false, 30);
    CCharacter& bride = Person(102, "RED", true, 20, "juni");
    groom.Marry(bride, false);
    EXPECT_EQ(bride.GetCountryTag(), Tag("NOR"));
    EXPECT_EQ(bride.GetHistory().GetChildCount(), 0u);
}

TEST_F(CharacterLifeTest, AWomanConceivesUpToTheHighestAgeOfConception)
{
    // Character define 1: 45 years.
    CCharacter& husband = Person(101, "NOR", false, 50);
    CCharacter& wife = Person(102, "NOR", true, 45, "juni");
    husband.Marry(wife, false);
    Seed(9);
    wife.UpdateConception(m_game.date);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 1);

    CCharacter& older = Person(103, "NOR", true, 46, "juni");
    CCharacter& second = Person(104, "NOR", false, 50, "juni");
    second.Marry(older, false);
    older.UpdateConception(m_game.date);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 1);
}

TEST_F(CharacterLifeTest, ConceptionWaitsForTheDailyChance)
{
    CCharacter& husband = Person(101, "NOR", false, 30);
    CCharacter& wife = Person(102, "NOR", true, 25, "juni");
    husband.SetFertility(CFixedPoint::FromThousandths(800));
    wife.SetFertility(CFixedPoint::FromThousandths(500));
    husband.Marry(wife, false);
    // p = 0.500: a chance of 25 in 18250 a day. Find the draws that give
    // the first conception from this seed.
    Seed(77);
    CRandom replay = GetGlobalRandom();
    int32_t day = 0;
    while (replay.Next() % 18250 >= 25)
        ++day;
    const bool twins = replay.Next() % 100 < 3;
    for (int32_t i = 0; i < day; ++i)
        wife.UpdateConception(m_game.date);
    EXPECT_TRUE(wife.GetUnbornChildren().IsEmpty());
    wife.UpdateConception(m_game.date);
    ASSERT_EQ(wife.GetUnbornChildren().GetCount(), twins ? 2 : 1);
    EXPECT_EQ(wife.GetUnbornChildren().GetHead()->GetValue().GetFather().GetId(), husband.GetId());
    EXPECT_FALSE(wife.GetUnbornChildren().GetHead()->GetValue().IsBastard());
}

TEST_F(CharacterLifeTest, TheSpouseCheckCompletesTheFamilyLinks)
{
    CCharacter& father = Person(101, "NOR", false, 40);
    CCharacter& mother = Person(102, "NOR", true, 35, "juni");
    CCharacter& child = Person(103, "NOR", false, 10);
    child.SetFatherRef(MakeCharacterRef(father));
    child.SetMotherRef(MakeCharacterRef(mother));
    mother.AddChild(MakeCharacterRef(child));
    father.AddSpouse(MakeCharacterRef(mother));
    father.AddSpouse(CCharacterRef(CId(CCharacter::ID_TYPE, 999), ""));
    Seed(3);
    father.CheckSpouse(m_game.date);
    child.CheckSpouse(m_game.date);
    EXPECT_TRUE(mother.IsSpouse(MakeCharacterRef(father)));
    EXPECT_EQ(father.GetSpouses().GetCount(), 1);
    EXPECT_THAT(LinesOn(LOG_ERROR),
                ::testing::Contains(::testing::HasSubstr("Found non valid spouse (ID: 999 ) of character (ID: 101 )")));
    // Each parent lists the child once.
    EXPECT_EQ(father.GetChildren().GetCount(), 1);
    EXPECT_EQ(mother.GetChildren().GetCount(), 1);
    EXPECT_EQ(child.GetHomeCountry(), Tag("NOR"));
}

// --- Birth ---

TEST_F(CharacterLifeTest, ALegitimateChildJoinsHisFathersCountryAndFamilyAndIsRankedAtOnce)
{
    CCountry& country = Country("NOR");
    CCharacter& king = Person(101, "NOR", false, 40);
    CCharacter& queen = Person(102, "RED", true, 25, "juni");
    king.Marry(queen, false);
    queen.SetCountry(Tag("RED"), false);
    country.SetMonarch(king);
    Seed(5);
    CCharacter& child = CUnbornChild(MakeCharacterRef(queen), MakeCharacterRef(king), m_game.date, false)
                            .CreateCharacter();
    EXPECT_EQ(child.GetCountryTag(), Tag("NOR"));
    EXPECT_EQ(child.GetFamilyName(), "fabii");
    EXPECT_EQ(child.GetHomeCountry(), Tag("RED"));
    EXPECT_EQ(child.GetBirthDate(), m_game.date);
    EXPECT_TRUE(king.IsChild(MakeCharacterRef(child)));
    EXPECT_TRUE(queen.IsChild(MakeCharacterRef(child)));
    EXPECT_FALSE(child.GetName().empty());
    EXPECT_GE(child.GetStoredFertility().GetThousandths(), 200);
    EXPECT_LE(child.GetStoredFertility().GetThousandths(), 900);
    EXPECT_NE(child.GetHistory().GetChildCount(), 0u);
    const std::vector<CIdRef>& heirs = country.GetHeirs();
    EXPECT_TRUE(std::any_of(heirs.begin(), heirs.end(), [&](const CIdRef& heir) { return heir.GetId() == child.GetId(); }));
}

TEST_F(CharacterLifeTest, ARulingQueensBastardBelongsToHerCountryAndFamily)
{
    CCountry& country = Country("RED");
    CCharacter& queen = Person(101, "RED", true, 30, "juni");
    CCharacter& lover = Person(102, "NOR", false, 35);
    country.SetMonarch(queen);
    ASSERT_TRUE(queen.IsRuler());
    Seed(6);
    CCharacter& child =
        CUnbornChild(MakeCharacterRef(queen), MakeCharacterRef(lover), m_game.date, true).CreateCharacter();
    EXPECT_EQ(child.GetCountryTag(), Tag("RED"));
    EXPECT_EQ(child.GetFamilyName(), "juni");
    EXPECT_TRUE(child.IsBastard());
}

// The message only in this machine's player's country; for a bastard in a
// country a human plays, whichever machine he sits at, the on-action in a
// scope of its own seed, the child and the mother's country.
TEST_F(CharacterLifeTest, ABastardBornInAPlayersCountryRunsItsOnActionOnEveryMachine)
{
    struct SCase
    {
        const char* country;
        bool bastard;
        bool onAction;
    };
    const SCase cases[] = {{"NOR", true, true}, {"NOR", false, false}, {"RED", true, true}, {"EAS", true, false}};
    m_game.playerIndex = static_cast<int32_t>(Tag("NOR").GetIndex());
    m_game.otherPlayers = {static_cast<int32_t>(Tag("RED").GetIndex())};
    uint32_t number = 200;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.country) + (c.bastard ? " bastard" : " legitimate"));
        CCharacter& father = Person(number++, c.country, false, 30);
        CCharacter& mother = Person(number++, c.country, true, 25, "juni");
        mother.AddUnbornChild(father, c.bastard, m_game.date);
        const CDate due = mother.GetUnbornChildren().GetHead()->GetValue().GetDate();
        m_game.onActions.clear();
        CMessageHandler::GetInstance().TakePosted();
        CScope scope(1);
        mother.DailyUpdate(scope, SCharacterDay(due));
        ASSERT_TRUE(mother.GetUnbornChildren().IsEmpty());
        EXPECT_EQ(CMessageHandler::GetInstance().TakePosted().size(), c.country == std::string("NOR") ? 1u : 0u);
        if (!c.onAction) {
            EXPECT_TRUE(m_game.onActions.empty());
            continue;
        }
        ASSERT_EQ(m_game.onActions.size(), 1u);
        const auto& [name, ran] = m_game.onActions[0];
        EXPECT_EQ(name, "on_bastard_birth");
        EXPECT_EQ(ran.GetSeed(), 7001);
        EXPECT_EQ(ran.GetThis(), Tag(c.country));
        ASSERT_NE(ran.GetCharacter(), nullptr);
        EXPECT_TRUE(ran.GetCharacter()->IsBastard());
        EXPECT_TRUE(mother.IsChild(MakeCharacterRef(*ran.GetCharacter())));
    }
}

TEST_F(CharacterLifeTest, AChildWhoseParentsAreGoneIsStillBorn)
{
    CCharacter& mother = Person(101, "NOR", true, 30, "juni");
    const CUnbornChild expected(MakeCharacterRef(mother), CCharacterRef(CId(CCharacter::ID_TYPE, 999), ""), m_game.date,
                                false);
    CUnbornChild record = expected;
    Seed(8);
    CCharacter& child = record.CreateCharacter();
    // No father: the mother's country and family.
    EXPECT_EQ(child.GetCountryTag(), Tag("NOR"));
    EXPECT_EQ(child.GetFamilyName(), "juni");
    EXPECT_TRUE(mother.IsChild(MakeCharacterRef(child)));
}

// A parent who is gone counts as nobody, of no family: a mother of no family
// shares that with him, which is the chance of 5 in 100 and one draw more.
TEST_F(CharacterLifeTest, AGoneFatherSharesTheFamilyOfAMotherOfNoFamily)
{
    const auto drawsOfBirth = [this](uint32_t number, const std::string& family) {
        CCharacter& mother = Person(number, "NOR", true, 30, family);
        CUnbornChild record(MakeCharacterRef(mother), CCharacterRef(CId(CCharacter::ID_TYPE, 999), ""), m_game.date,
                            false);
        Seed(8);
        record.CreateCharacter();
        return GetSystem()->GetRandomCount();
    };
    const int32_t named = drawsOfBirth(101, "juni");
    const int32_t nameless = drawsOfBirth(102, "");
    EXPECT_EQ(nameless, named + 1);
}

TEST_F(CharacterLifeTest, OneCongenitalTraitBetweenTheParentsIsNeverInherited)
{
    const CTrait* congenital = nullptr;
    for (int32_t i = 1; i < CTraitDatabase::GetInstance().GetCount() && congenital == nullptr; ++i)
        if (CTraitDatabase::GetInstance().GetByIndex(i).IsCongenital())
            congenital = &CTraitDatabase::GetInstance().GetByIndex(i);
    ASSERT_NE(congenital, nullptr);
    CCharacter& father = Person(101, "NOR", false, 30);
    CCharacter& mother = Person(102, "NOR", true, 25, "juni");
    father.AddTrait(*congenital);
    for (int32_t seed = 1; seed <= 20; ++seed) {
        Seed(seed);
        CCharacter& child =
            CUnbornChild(MakeCharacterRef(mother), MakeCharacterRef(father), m_game.date, false).CreateCharacter();
        EXPECT_FALSE(child.HasTrait(*congenital)) << seed;
    }
}

// --- The preferred heir and the filters ---

TEST_F(CharacterLifeTest, TheFirstHeirSupportsHimselfAndARivalIsNeverChosen)
{
    CCountry& country = Country("NOR");
    CCharacter& ruler = Person(101, "NOR", false, 50);
    CCharacter& son = Person(102, "NOR", false, 20);
    CCharacter& courtier = Person(103, "NOR", false, 40, "juni");
    Parent(son, &ruler, nullptr);
    country.SetMonarch(ruler);
    ASSERT_EQ(country.GetHeirs().front().GetId(), son.GetId());

    int64_t score = 0;
    EXPECT_EQ(&son.GetPreferredHeir(score), &son);
    EXPECT_GT(score, 1010000);

    courtier.AddRival(son, m_game.date);
    score = 0;
    EXPECT_NE(&courtier.GetPreferredHeir(score), &son);

    // An empty heir list: nobody, the score as it was.
    country.GetHeirList().clear();
    score = 7;
    EXPECT_FALSE(courtier.GetPreferredHeir(score).IsValid());
    EXPECT_EQ(score, 7);
}

TEST_F(CharacterLifeTest, FiltersSelectByOfficeSexPrisonAndParty)
{
    CCharacter& ruler = Person(101, "NOR", false, 50);
    CCharacter& idle = Person(102, "NOR", false, 30);
    CCharacter& woman = Person(103, "NOR", true, 30);
    Country("NOR").SetMonarch(ruler);
    EXPECT_TRUE(ruler.MatchesFilter(1));
    EXPECT_FALSE(ruler.MatchesFilter(2));
    EXPECT_TRUE(idle.MatchesFilter(2));
    EXPECT_FALSE(woman.MatchesFilter(2));
    EXPECT_TRUE(woman.MatchesFilter(8));
    EXPECT_TRUE(idle.MatchesFilter(7));
    EXPECT_TRUE(idle.MatchesFilter(10 + idle.GetParty()));
    EXPECT_FALSE(idle.MatchesFilter(9));
    EXPECT_FALSE(idle.MatchesFilter(15));
    m_game.playerIndex = Tag("NOR").GetIndex();
    EXPECT_TRUE(idle.MatchesFilter(6));
    idle.AddFriend(ruler, m_game.date);
    EXPECT_TRUE(idle.MatchesFilter(4));
    EXPECT_FALSE(idle.MatchesFilter(5));
}

// --- Days ---

TEST_F(CharacterLifeTest, AChildMakesOneDrawOnABirthdayThatBringsNoGrowth)
{
    CCharacter& child = Person(101, "NOR", false, 8);
    child.SetBirthDate(CDate("472.1.1"));
    m_game.date = CDate("480.1.1");
    child.SetMartial(9);
    child.SetCharisma(9);
    child.SetFinesse(9);
    CScope scope(3);
    CRandom replay = scope.GetRandom();
    const int32_t d = replay.Next() % 10;
    child.DailyUpdate(scope, SCharacterDay(m_game.date));
    // A growth draw (d of 2 or more) brings the order draw too.
    CRandom expected = CRandom();
    expected.Seed(3);
    expected.Skip(d >= 2 ? 2 : 1);
    EXPECT_EQ(scope.GetRandom(), expected);
    EXPECT_EQ(child.GetMartial() + child.GetCharisma() + child.GetFinesse(), 27);
    EXPECT_EQ(child.GetPopularity().GetThousandths(), 60000);
    EXPECT_EQ(child.GetLoyalty().GetThousandths(), 70000);
}

TEST_F(CharacterLifeTest, TheMonthlyDayIsTheIdModuloTheMonthsLength)
{
    CCharacter& character = Person(40, "NOR", false, 30);
    EXPECT_TRUE(character.IsMonthlyDay(SCharacterDay(CDate("480.1.10"))));
    EXPECT_FALSE(character.IsMonthlyDay(SCharacterDay(CDate("480.1.11"))));
    EXPECT_TRUE(character.IsMonthlyDay(SCharacterDay(CDate("480.2.13"))));
}

TEST_F(CharacterLifeTest, HisMonthlyDayChargesHimHisCountrysUpkeep)
{
    CCountry& country = Country("NOR");
    country.SetEstimatedMonthlyIncome(CFixedPoint());
    CCharacter& character = Person(40, "NOR", false, 30);
    character.SetWealth(CFixedPoint::FromThousandths(5000));
    ASSERT_EQ(country.GetCharacterMaintenanceCost(), GetDefines().GetCharacter(3));
    ASSERT_GT(country.GetCharacterMaintenanceCost().GetThousandths(), 0);

    // Not his monthly day: nothing is charged.
    m_game.date = CDate("480.1.9");
    CScope scope(3);
    character.DailyUpdate(scope, SCharacterDay(m_game.date));
    EXPECT_EQ(character.GetWealth().GetThousandths(), 5000);
    // With no income to share and no post, the upkeep is all that changes.
    m_game.date = CDate("480.1.10");
    character.DailyUpdate(scope, SCharacterDay(m_game.date));
    EXPECT_EQ(character.GetWealth().GetThousandths(), 5000 - country.GetCharacterMaintenanceCost().GetThousandths());
}

// Five years of a small family in Northreach from a fixed seed: the court's
// steps and every member's day. Children are born, and the draws (their
// trace numbers and count) match the recorded trace.
TEST_F(CharacterLifeTest, FiveYearsOfASmallFamilyMatchTheRecordedTrace)
{
    CCountry& country = Country("NOR");
    CCharacter& king = Person(101, "NOR", false, 30);
    CCharacter& queen = Person(102, "NOR", true, 20, "juni");
    CCharacter& brother = Person(103, "NOR", false, 25);
    CCharacter& wife = Person(104, "NOR", true, 22, "iulii");
    for (CCharacter* woman : {&queen, &wife})
        woman->SetFertility(CFixedPoint::FromThousandths(900));
    for (CCharacter* man : {&king, &brother})
        man->SetFertility(CFixedPoint::FromThousandths(900));
    king.Marry(queen, false);
    brother.Marry(wife, false);
    country.SetMonarch(king);
    const size_t members = country.GetCharacters().size();

    Seed(31337);
    SetSyncTraceEnabled(true);
    for (int32_t day = 0; day < 5 * 365; ++day) {
        const int32_t month = m_game.date.GetMonth();
        m_game.date = CDate::FromHours(m_game.date.GetHours() + 24);
        m_court->ProcessDay(m_game.date.GetMonth() != month);
    }
    SetSyncTraceEnabled(false);

    EXPECT_GT(king.GetChildren().GetCount() + brother.GetChildren().GetCount(), 0);
    EXPECT_GT(country.GetCharacters().size(), members);
    EXPECT_TRUE(king.IsRuler());
    std::map<std::string, int32_t> perTag;
    int32_t draws = 0;
    for (const std::string& line : LinesOn(LOG_RANDOM))
        if (const std::string draw = courttest::TracedDraw(line); !draw.empty()) {
            ++perTag[draw];
            ++draws;
        }
    EXPECT_EQ(GetSystem()->GetRandomCount(), draws);
    std::string trace = "draws " + std::to_string(draws);
    for (const auto& [tag, count] : perTag)
        trace += " " + tag + "x" + std::to_string(count);
    EXPECT_EQ(trace, "draws 21950 :0x848 :13x4 :16x1 :35x5641 :36x16 :38x115 :41x14600 :52x207 :54x5 :56x513");
}
} // namespace
