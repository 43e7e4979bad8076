/*
 * Checks what a character computes about himself and his kin: age, clamped scores, leanings
 * towards the parties, attributes scaled in childhood, relatives, friends and rivals. A test
 * builds its characters with the fixture's Make, which takes an id, a name and in some tests a
 * birth date, and ties families together with Parent, whose arguments are the child, the father
 * and the mother. Age is stored by UpdateAge and read back by GetAge, so tests that depend on it
 * call UpdateAge first. Fixed-point values are compared in thousandths, so 100000 stands for
 * 100.000.
 */
#include "game/character/tests/charactersupport.h"

#include "game/definitions/party.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using charactertest::CharacterTest;
using scripttest::WriteText;

using CharacterQueryTest = CharacterTest;

TEST_F(CharacterQueryTest, AgeTurnsOnTheBirthday)
{
    CCharacter& character = Make(1, "Born", "100.5.15");
    // From 100.5.15 to 110.5.14 the years differ by 10, but the birthday is a day away, so the age
    // is 9. A date before the birth, as 90.1.1 below, would count negative and is held at 0.
    character.UpdateAge(CDate("110.5.14"));
    EXPECT_EQ(character.GetAge(), 9);
    character.UpdateAge(CDate("110.5.15"));
    EXPECT_EQ(character.GetAge(), 10);
    character.UpdateAge(CDate("90.1.1"));
    EXPECT_EQ(character.GetAge(), 0);

    // The dead stop ageing at the difference of the two years.
    character.SetDeathDate(CDate("130.1.2"));
    // Counting by birthdays would give 29, since 130.1.2 comes before 15 May. The expected 30 is
    // the plain 130 - 100, and the 200.1.1 passed in does not matter.
    character.UpdateAge(CDate("200.1.1"));
    EXPECT_EQ(character.GetAge(), 30);
    EXPECT_FALSE(character.IsLiving(CDate("200.1.1")));

    // No death date: living, though not alive in the strict sense.
    CCharacter& unset = Make(2, "Unset", "100.1.1");
    EXPECT_FALSE(unset.IsAlive(CDate("120.1.1")));
    EXPECT_TRUE(unset.IsLiving(CDate("120.1.1")));
}

// The age counts the years less one before the birthday's month and day,
// read as the calendar reads them: any hour of the day, the ends of months
// and years, and the days before year 0 (which the calendar puts in January).
TEST_F(CharacterQueryTest, AgeAgreesWithTheCalendarsMonthAndDay)
{
    // A second way to reach the age, built only from the calendar's year, month and day, against
    // which UpdateAge is measured. The max covers dates before the birth, where the difference
    // falls below zero.
    const auto expectedAge = [](const CDate& birth, const CDate& today) {
        int32_t age = today.GetYear() - birth.GetYear();
        if (birth.GetMonth() > today.GetMonth() ||
            (birth.GetMonth() == today.GetMonth() && birth.GetDay() > today.GetDay()))
            --age;
        return std::max(age, 0);
    };
    constexpr int32_t day = CDate::kHoursPerDay;
    constexpr int32_t year = CDate::kDaysPerYear * day;
    // The added hours put births at different times of day, so an age worked out from raw hours
    // must still turn over with the calendar day and not a full day after the hour of birth.
    const int32_t births[] = {CDate("100.1.1").GetHours(),       CDate("100.1.31").GetHours() + 23,
                              CDate("100.3.1").GetHours() + 5,   CDate("100.12.31").GetHours(),
                              CDate::kYearZeroHours - 40 * day,  CDate::kYearZeroHours - 3 * year + 17,
                              CDate::kYearZeroHours + 7 * day};
    CCharacter& character = Make(1, "Born", "100.1.1");
    for (const int32_t birth : births) {
        character.SetBirthDate(CDate::FromHours(birth));
        // Five years of days from one day before the birth, at varying hours.
        for (int32_t hours = birth - day; hours < birth + 5 * year; hours += day + 7) {
            const CDate today = CDate::FromHours(hours);
            character.UpdateAge(today);
            // The birth date is read back from the character, so the expected age rests on the
            // date he really holds.
            EXPECT_EQ(character.GetAge(), expectedAge(character.GetBirthDate(), today))
                << character.GetBirthDate().GetHours() << " " << hours;
        }
    }
}

TEST_F(CharacterQueryTest, IntrigueIsFinesseInTenthsAsFixedPoint)
{
    CCharacter character;
    // One point of finesse is 0.100 of intrigue: 7 gives 700 thousandths. Negative finesse is
    // allowed on the character but yields no negative skill, so -4 gives 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 100}, {3, 300}, {7, 700}, {9, 900}, {-4, 0}};
    for (const auto& [finesse, intrigue] : cases) {
        character.SetFinesse(finesse);
        EXPECT_EQ(character.GetIntrigueSkill().GetThousandths(), intrigue) << finesse;
    }
}

TEST_F(CharacterQueryTest, AdjustersKeepTheirRanges)
{
    CCharacter character;
    character.SetLoyalty(CFixedPoint::FromThousandths(30000));
    // 30.000 less 200.000 would be -170.000; loyalty stops at 0.
    character.AddLoyalty(CFixedPoint::FromThousandths(-200000));
    EXPECT_EQ(character.GetLoyalty().GetThousandths(), 0);
    // Popularity is not set beforehand, so this step leans on the value a new character starts
    // with: adding 80.000 reaches the top of 100.000 only from 20.000 or more.
    character.AddPopularity(CFixedPoint::FromThousandths(80000));
    EXPECT_EQ(character.GetPopularity().GetThousandths(), 100000);
    // Corruption runs on a smaller scale than popularity: its top is 1.000, so 5.000 is cut to
    // that.
    character.AddCorruption(CFixedPoint::FromThousandths(5000));
    EXPECT_EQ(character.GetCorruption().GetThousandths(), 1000);
    character.SetHealth(CFixedPoint::FromThousandths(-1));
    EXPECT_EQ(character.GetHealth().GetThousandths(), 0);
    // Wealth has no floor at zero, unlike the scores above, so a character can be in debt. Finesse
    // below may also go negative: 2 - 3 stays -1.
    character.AddWealth(CFixedPoint::FromThousandths(-5000));
    EXPECT_EQ(character.GetWealth().GetThousandths(), -5000);
    character.SetFinesse(2);
    character.ChangeFinesse(-3);
    EXPECT_EQ(character.GetFinesse(), -1);
}

TEST_F(CharacterQueryTest, AffinityAboveTheTopSpreadsOverTheOthers)
{
    CCharacter character;
    character.AddPartyAffinity(PARTY_MILITARY, 90000);
    character.AddPartyAffinity(PARTY_CIVIC, 3000);
    character.AddPartyAffinity(PARTY_MERCANTILE, 8000);
    // 90.000 + 30.000 is 20.000 over the top of 100.000. The excess is taken from the other four
    // parties in equal shares of 5.000: mercantile goes from 8.000 to 3.000, civic from 3.000 to
    // 0. The 2.000 that civic cannot give is not passed on to mercantile, and the parties already
    // at 0 stay there.
    character.AddPartyAffinity(PARTY_MILITARY, 30000);
    EXPECT_EQ(character.GetPartyAffinity(PARTY_MILITARY), 100000);
    EXPECT_EQ(character.GetPartyAffinity(PARTY_MERCANTILE), 3000);
    EXPECT_EQ(character.GetPartyAffinity(PARTY_RELIGIOUS), 0);
    EXPECT_EQ(character.GetPartyAffinity(PARTY_CIVIC), 0);
    EXPECT_EQ(character.GetPartyAffinity(PARTY_POPULIST), 0);

    // A party leader's leanings do not move.
    character.SetPartyFixed(true);
    character.AddPartyAffinity(PARTY_POPULIST, 5000);
    EXPECT_EQ(character.GetPartyAffinity(PARTY_POPULIST), 0);
}

TEST_F(CharacterQueryTest, LeaningsOnComingOfAgeFollowTheFatherAndTheAttributes)
{
    const CDate today("470.1.1");
    CCharacter& father = Make(1, "Father", "430.1.1");
    father.AddPartyAffinity(PARTY_MILITARY, 50000);
    CCharacter& son = Make(2, "Son", "455.1.1");
    Parent(son, &father, nullptr);
    son.UpdateAge(today);
    son.InitPartyAffinities(today);
    // A tenth of the father's 50.000 passes to the son. The father has no civic leaning, so the
    // son, with no attributes of his own, gets none either.
    EXPECT_EQ(son.GetPartyAffinity(PARTY_MILITARY), 5000);
    EXPECT_EQ(son.GetPartyAffinity(PARTY_CIVIC), 0);
    // Effective martial 0 and finesse 0 give the populists 18.000.
    EXPECT_EQ(son.GetPartyAffinity(PARTY_POPULIST), 18000);

    CCharacter& able = Make(3, "Able", "455.1.1");
    Parent(able, &father, nullptr);
    // With both attributes at 10 the populists' 18.000 is gone. Military is the inherited 5.000
    // plus 20.000 that comes with the attributes, and civic has 20.000 with nothing inherited.
    able.SetMartial(10);
    able.SetFinesse(10);
    able.UpdateAge(today);
    able.InitPartyAffinities(today);
    EXPECT_EQ(able.GetPartyAffinity(PARTY_POPULIST), 0);
    EXPECT_EQ(able.GetPartyAffinity(PARTY_MILITARY), 25000);
    EXPECT_EQ(able.GetPartyAffinity(PARTY_CIVIC), 20000);

    // A child changes nothing.
    CCharacter& child = Make(4, "Child", "465.1.1");
    // He is five and has the same zero attributes that gave the son 18.000 for the populists, so
    // that party is the one that would show a child being treated as grown.
    child.UpdateAge(today);
    child.InitPartyAffinities(today);
    EXPECT_EQ(child.GetPartyAffinity(PARTY_POPULIST), 0);
}

TEST_F(CharacterQueryTest, ChildrenScaleTheirAttributesToTheirAge)
{
    CCharacter& child = Make(1, "Child", "100.1.1");
    child.SetMartial(8);
    child.SetFinesse(5);
    // The scaling takes no date, so the age is put at 7 first. Seven years of fourteen halve the
    // attributes: 8 * 7 / 14 is 4, and 5 * 7 / 14 is 2.5, which is cut to 2.
    child.UpdateAge(CDate("107.1.1"));
    child.ScaleAttributesToAge();
    EXPECT_EQ(child.GetMartial(), 4);
    EXPECT_EQ(child.GetFinesse(), 2);

    CCharacter& adult = Make(2, "Adult", "100.1.1");
    adult.SetMartial(8);
    // Fourteen is the first age at which the attributes stand in full.
    adult.UpdateAge(CDate("114.1.1"));
    adult.ScaleAttributesToAge();
    EXPECT_EQ(adult.GetMartial(), 8);
}

// Gives each test four generations around self, from the grandparents down to a grandson. The
// half-sister shares only the mother, son and grandson have only a father recorded, and the
// stranger is tied to nobody, so a lookup must cope with a missing parent on either side.
class KinshipTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        grandfather = &Make(1, "Grandfather");
        grandmother = &Make(2, "Grandmother");
        father = &Make(3, "Father");
        mother = &Make(4, "Mother");
        self = &Make(5, "Self");
        brother = &Make(6, "Brother");
        half = &Make(7, "Half-sister");
        son = &Make(8, "Son");
        grandson = &Make(9, "Grandson");
        stranger = &Make(10, "Stranger");
        Parent(*father, grandfather, grandmother);
        Parent(*self, father, mother);
        Parent(*brother, father, mother);
        Parent(*half, nullptr, mother);
        Parent(*son, self, nullptr);
        Parent(*grandson, son, nullptr);
    }

    CCharacter* grandfather = nullptr;
    CCharacter* grandmother = nullptr;
    CCharacter* father = nullptr;
    CCharacter* mother = nullptr;
    CCharacter* self = nullptr;
    CCharacter* brother = nullptr;
    CCharacter* half = nullptr;
    CCharacter* son = nullptr;
    CCharacter* grandson = nullptr;
    CCharacter* stranger = nullptr;
};

TEST_F(KinshipTest, CloseRelativesAreParentsSiblingsGrandparentsAndDescendants)
{
    const std::pair<const CCharacter*, bool> cases[] = {
        {father, true}, {mother, true}, {brother, true}, {half, true},      {grandfather, true},
        {grandmother, true}, {son, true}, {grandson, true}, {stranger, false},
    };
    for (const auto& [other, related] : cases)
        EXPECT_EQ(self->IsCloseRelative(*other), related) << other->GetName();
    // An uncle's son is a cousin, not a close relative.
    CCharacter& uncle = Make(11, "Uncle");
    CCharacter& cousin = Make(12, "Cousin");
    Parent(uncle, grandfather, grandmother);
    Parent(cousin, &uncle, nullptr);
    EXPECT_FALSE(self->IsCloseRelative(cousin));
    // The uncle is a full brother of the father, yet a parent's siblings lie outside the close
    // relatives just as their children do.
    EXPECT_FALSE(self->IsCloseRelative(uncle));
}

TEST_F(KinshipTest, SiblingsAndSons)
{
    EXPECT_TRUE(self->IsSibling(MakeCharacterRef(*brother)));
    EXPECT_TRUE(self->IsSibling(MakeCharacterRef(*half)));
    EXPECT_FALSE(self->IsSibling(MakeCharacterRef(*stranger)));
    // The brother shares both parents but is listed once, ahead of the half-sister who shares only
    // one. Self is not among his own siblings.
    const CCharacterRefList siblings = self->GetSiblings();
    ASSERT_EQ(siblings.GetCount(), 2);
    EXPECT_EQ(siblings.GetHead()->GetValue().GetId(), brother->GetId());
    EXPECT_EQ(siblings.GetTail()->GetValue().GetId(), half->GetId());

    // Neither brother was given a birth date of his own, so they are equally old and the tie must
    // fall to self.
    self->UpdateAge(CDate("470.1.1"));
    brother->UpdateAge(CDate("470.1.1"));
    EXPECT_EQ(&father->GetOldestSon(), self);
    // Marked female before the mother is asked, since a daughter must not be taken for the oldest
    // son.
    half->SetFemale(true);
    EXPECT_EQ(&mother->GetOldestSon(), self);
    // Without sons the result is still a reference, to a character that is not valid. Callers must
    // test IsValid, as there is no null to compare with.
    EXPECT_FALSE(stranger->GetOldestSon().IsValid());
}

TEST_F(KinshipTest, FriendshipAndRivalryHoldOnBothSidesAndExcludeEachOther)
{
    const CDate today("470.1.1");
    self->AddFriend(*stranger, today);
    EXPECT_TRUE(self->IsFriend(MakeCharacterRef(*stranger)));
    EXPECT_TRUE(stranger->IsFriend(MakeCharacterRef(*self)));

    // One call on one side ends the friendship for both and makes the rivalry mutual, so nobody is
    // friend and rival of the same person.
    self->AddRival(*stranger, today);
    EXPECT_FALSE(self->IsFriend(MakeCharacterRef(*stranger)));
    EXPECT_FALSE(stranger->IsFriend(MakeCharacterRef(*self)));
    EXPECT_TRUE(stranger->IsRival(MakeCharacterRef(*self)));

    // Removing someone who no longer exists changes nothing.
    const CCharacterRef gone(CId(CCharacter::ID_TYPE, 999), "Gone");
    self->RemoveRival(gone);
    EXPECT_EQ(self->GetRivals().GetCount(), 1);
}

TEST_F(CharacterQueryTest, ChildrenInsertedByBirthDate)
{
    CCharacter& parent = Make(1, "Parent");
    CCharacter& ten = Make(2, "Ten", "10.1.1");
    CCharacter& five = Make(3, "Five", "5.1.1");
    CCharacter& seven = Make(4, "Seven", "7.1.1");
    CCharacter& alsoSeven = Make(5, "Also seven", "7.1.1");
    // Inserted out of order on purpose of the check: five goes before ten, seven between them. On
    // an equal birth date the newcomer goes ahead of the one already listed, so "Also seven"
    // precedes "Seven".
    for (CCharacter* child : {&ten, &five, &seven, &alsoSeven})
        parent.InsertChildByBirthDate(MakeCharacterRef(*child));
    std::vector<CId> order;
    for (const auto* node = parent.GetChildren().GetHead(); node != nullptr; node = node->GetNext())
        order.push_back(node->GetValue().GetId());
    EXPECT_EQ(order, (std::vector<CId>{five.GetId(), alsoSeven.GetId(), seven.GetId(), ten.GetId()}));

    // A reference that names nobody is not inserted.
    parent.InsertChildByBirthDate(CCharacterRef(CId(CCharacter::ID_TYPE, 999), "Gone"));
    EXPECT_EQ(parent.GetChildren().GetCount(), 4);
}

TEST_F(CharacterQueryTest, AParentWhoNoLongerExistsIsNotWritten)
{
    CCharacter& child = Make(1, "Child");
    child.SetFatherRef(CCharacterRef(CId(CCharacter::ID_TYPE, 999), "Gone"));
    // The search is for the bare word anywhere in the block, so the name given to this character
    // must not contain it.
    EXPECT_EQ(WriteText(child).find("father"), std::string::npos);
}
} // namespace
