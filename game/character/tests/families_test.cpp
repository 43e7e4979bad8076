/*
 * Runs the family database through loading, membership, the choice of a leading member, a new
 * game, dowries, lost holdings and a save read back. The tests work on one shared database
 * instance, which teardown destroys so that the next test starts without its families and
 * characters. Membership is driven from the character: giving him a family name moves him between
 * the families' member lists, and the checks then look the family up again by name. Scores,
 * dowries and penalties are read through the same families, so most tests add the families they
 * need before naming anyone after them.
 */
#include "game/character/tests/charactersupport.h"

#include "game/character/family.h"
#include "game/character/job.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/tests/settingsfixture.h"

#include <gtest/gtest.h>

namespace
{
using charactertest::CharacterTest;
using scripttest::ReadText;
using scripttest::WriteText;

class FamiliesTest : public CharacterTest
{
protected:
    void TearDown() override
    {
        // The instance outlives a single test unless destroyed here, and families or prestige left
        // in it would change the counts of the next one. The base fixture is taken down last.
        CFamilyDatabase::Destroy();
        DestroyDirectorySettings();
        CharacterTest::TearDown();
    }
    static CFamilyDatabase& Families() { return CFamilyDatabase::GetInstance(); }
};

TEST_F(FamiliesTest, TheSampleFilesAndCulturesGiveTheFamilySet)
{
    {
        // Lives only for this block, so the working directory applies to the load and not to the
        // checks after it.
        const CWorkingDirectory data(typestest::DATA_DIR);
        Families().Load();
    }
    // Vectors compare by order and length, so a family listed twice or in another place fails as
    // well as a missing one.
    EXPECT_EQ(Families().GetFamilyNames(),
              (std::vector<std::string>{"fabii", "iulii", "lagidai", "aemilii", "claudii", "cornelii", "julii",
                                        "valerii", "marcellus", "argeadai", "antigonidai", "seleukidai"}));
    EXPECT_EQ(Families().GetFamily("fabii").GetPrestige(), 10);
    EXPECT_EQ(Families().GetFamily("fabii").GetDisplayName(), "Fabii");
    // The mark appears when the name passed in is the family's own, and is left off for any other
    // name.
    EXPECT_EQ(Families().GetFamily("fabii").GetMarkedName("fabii"), "(*) Fabii");
    EXPECT_EQ(Families().GetFamily("fabii").GetMarkedName("iulii"), "Fabii");
    EXPECT_EQ(Families().GetFamily("cornelii").GetPrestige(), 0);
    // An unknown name still yields a family object to ask; only IsValid tells that nothing was
    // found.
    EXPECT_FALSE(Families().GetFamily("cornelius").IsValid());
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

TEST_F(FamiliesTest, MembersFollowTheFamilyName)
{
    Families().AddFamily("iulii");
    Families().AddFamily("cornelii");
    CCharacter& gaius = Make(1, "Gaius");
    gaius.SetFamilyName("iulii");
    EXPECT_EQ(Families().GetFamily("iulii").GetMembers().GetCount(), 1);
    gaius.SetFamilyName("cornelii");
    EXPECT_EQ(Families().GetFamily("iulii").GetMembers().GetCount(), 0);
    // Compares addresses: the character refers to the database's own family object, not to a copy
    // of it.
    EXPECT_EQ(&gaius.GetFamily(), &Families().GetFamily("cornelii"));
    EXPECT_EQ(Families().GetFamily("").GetMembers().GetCount(), 0);

    // Each name in turn lists the character in that family alone, the
    // family of no name and the same name again too.
    const CFamily* const families[] = {&Families().GetFamily(""), &Families().GetFamily("iulii"),
                                       &Families().GetFamily("cornelii")};
    CCharacter& lucius = Make(2, "Lucius");
    // The order covers a move from no family to a named one, the same name twice, back to no name,
    // and on to another family.
    for (const char* name : {"", "iulii", "iulii", "", "cornelii"}) {
        SCOPED_TRACE(name);
        lucius.SetFamilyName(name);
        for (const CFamily* family : families) {
            // Counted instead of found, so that being listed twice in one family fails too.
            int32_t listed = 0;
            for (const auto* node = family->GetMembers().GetHead(); node != nullptr; node = node->GetNext())
                listed += node->GetValue() == &lucius ? 1 : 0;
            EXPECT_EQ(listed, family == &lucius.GetFamily() ? 1 : 0) << family->GetName();
        }
    }

    // A character destroyed anywhere leaves his family.
    m_characters.clear();
    // Gaius and Lucius were both in this family by now. Their references are dangling after the
    // clear and must not be used again.
    EXPECT_EQ(Families().GetFamily("cornelii").GetMembers().GetCount(), 0);
}

TEST_F(FamiliesTest, TheLeadingMemberScoresAgeSexMajorityRuleWealthAndPost)
{
    Families().AddFamily("iulii");
    const CDate today("480.1.1");
    CCharacter& man = Make(1, "Man", "450.1.1");
    man.AddWealth(CFixedPoint::FromThousandths(1000000));
    CCharacter& ruler = Make(2, "Ruler", "470.1.1");
    ruler.SetFemale(true);
    for (CCharacter* member : {&man, &ruler}) {
        member->UpdateAge(today);
        member->SetFamilyName("iulii");
    }
    // 30 + 500 + 700 + 5 = 1235 against 10 + 1000 = 1010.
    EXPECT_EQ(Families().GetFamily("iulii").GetLeadingMember(today), &man);
    // Throne, post and wealth are added together, so the next check proves only that their sum
    // makes up the gap of 1235 - 1010 = 225, not what each is worth.
    ruler.SetRuler(true);
    ruler.SetJob(std::make_unique<CDiploJob>(ruler, GetCountryDatabase().FindTag("ROM"),
                                             GetCountryDatabase().FindTag("CAR"), today));
    // 200000 * 1000 is 200,000,000 thousandths, which still fits a 32-bit integer.
    ruler.AddWealth(CFixedPoint::FromThousandths(200000 * 1000));
    EXPECT_EQ(Families().GetFamily("iulii").GetLeadingMember(today), &ruler);
    // The unborn and the dead do not lead.
    EXPECT_EQ(Families().GetFamily("iulii").GetLeadingMember(CDate("460.1.1")), &man);
    man.SetDeathDate(CDate("479.1.1"));
    ruler.SetDeathDate(CDate("479.1.1"));
    // With both dead since 479 there is no candidate left, and callers get null.
    EXPECT_EQ(Families().GetFamily("iulii").GetLeadingMember(today), nullptr);
}

TEST_F(FamiliesTest, ANewGameKeepsOnlyTheHistoricalCharacters)
{
    // Made with new and given to the database, with no delete in this test: the reset destroys the
    // random character and keeps the historical ones.
    auto* historical = new CCharacter(CId(CCharacter::ID_TYPE, 1));
    historical->SetHistorical();
    historical->AddWealth(CFixedPoint::FromThousandths(5000));
    Families().AddPendingCharacter(*historical);
    Families().ActivateCharacter(*historical);
    auto* random = new CCharacter(CId(CCharacter::ID_TYPE, 2));
    Families().AddCharacter(*random);
    auto* dead = new CCharacter(CId(CCharacter::ID_TYPE, 3));
    dead->SetHistorical();
    Families().AddCharacter(*dead);
    Families().MarkDead(*dead);
    EXPECT_EQ(Families().GetDead().GetCount(), 1);

    Families().ResetForNewGame();
    // The two historical characters wait again, the one who was living and the one who was dead;
    // the random one is not among them.
    EXPECT_EQ(Families().GetPending().GetCount(), 2);
    EXPECT_TRUE(Families().GetLiving().IsEmpty());
    EXPECT_TRUE(Families().GetDead().IsEmpty());
    // Looked up by id, because the pointer to him is no longer valid after the reset.
    EXPECT_EQ(FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 2)), nullptr);
    // Being kept does not mean keeping what was gained in play: his 5.000 of wealth is gone.
    EXPECT_EQ(historical->GetWealth().GetThousandths(), 0);
}

TEST_F(FamiliesTest, TheDowryFollowsTheFamiliesPrestige)
{
    const CDate today("480.1.1");
    Families().AddFamily("iulii").SetPrestige(10);
    Families().AddFamily("fabii").SetPrestige(10);
    CCharacter& groom = Make(1, "Groom");
    groom.SetFamilyName("iulii");
    CCharacter& bride = Make(2, "Bride");
    bride.SetFamilyName("fabii");
    CCharacter& father = Make(3, "Father", "420.1.1");
    Parent(bride, &father, nullptr);

    // The sample defines: 0.050 for equal families, at most 0.100.
    CCharacterRef payer;
    // The payer is filled in by the call. Here it is the bride's living father.
    EXPECT_EQ(groom.GetMarriagePortion(bride, payer, today).GetThousandths(), 50);
    EXPECT_EQ(payer.GetId(), father.GetId());
    Families().GetFamily("iulii").SetPrestige(30);
    EXPECT_EQ(groom.GetMarriagePortion(bride, payer, today).GetThousandths(), 100);
    Families().GetFamily("iulii").SetPrestige(15);
    // The groom's family at 15 against 10 gives 0.075, between the equal case and the limit; at 30
    // the limit of 0.100 had already been reached.
    EXPECT_EQ(groom.GetMarriagePortion(bride, payer, today).GetThousandths(), 75);

    // A dead father's eldest son pays.
    CCharacter& brother = Make(4, "Brother", "445.1.1");
    Parent(brother, &father, nullptr);
    brother.UpdateAge(today);
    father.SetDeathDate(CDate("470.1.1"));
    // A fresh reference, so the father's id left from the earlier calls cannot be mistaken for
    // this result.
    CCharacterRef heirPayer;
    groom.GetMarriagePortion(bride, heirPayer, today);
    EXPECT_EQ(heirPayer.GetId(), brother.GetId());

    // A bride of no family costs the most.
    bride.SetFamilyName("nobody");
    // The prestige of the groom's family is still 15, which gave 0.075 before, so the rise to the
    // limit comes from the bride's unknown family alone.
    EXPECT_EQ(groom.GetMarriagePortion(bride, payer, today).GetThousandths(), 100);
}

TEST_F(FamiliesTest, LostHoldingsCostLoyaltyAndPrestige)
{
    Families().AddFamily("iulii").SetPrestige(10);
    CCharacter& holder = Make(1, "Holder");
    holder.SetFamilyName("iulii");
    holder.SetLoyalty(CFixedPoint::FromThousandths(30000));
    holder.OnHoldingsLost();
    // One loss takes loyalty from 30.000 to 5.000 and the family's prestige from 10 to 5.
    EXPECT_EQ(holder.GetLoyalty().GetThousandths(), 5000);
    EXPECT_EQ(Families().GetFamily("iulii").GetPrestige(), 5);
    holder.SetRuler(true);
    holder.OnHoldingsLost();
    // As a ruler he goes through the same loss again and his loyalty does not move.
    EXPECT_EQ(holder.GetLoyalty().GetThousandths(), 5000);
}

TEST_F(FamiliesTest, TheSaveBlockRoundTripsAndDropsWhatNamesNothing)
{
    Families().AddFamily("iulii");
    Families().SetToday(CDate("480.1.1"));
    // Character 12 names 13 and 14 before either has been read, so links can be settled only once
    // the whole block is in. The family fabii was not added beforehand, and the last two entries
    // name no usable character.
    ReadText(Families(), "12 = { name = \"Gaius Iulius\" family_name = \"iulii\" birth_date = \"440.1.1\"\n"
                         "       father = { id = 13 type = 44 } children = { { id = 14 type = 44 } }\n"
                         "       friends = { { id = 99 type = 44 } } }\n"
                         "13 = { name = \"Lucius Iulius\" family_name = \"iulii\" birth_date = \"410.1.1\"\n"
                         "       death_date = \"470.1.1\" children = { { id = 12 type = 44 } } }\n"
                         "14 = { name = \"Iulia\" female = yes family_name = \"iulii\" birth_date = \"465.1.1\" }\n"
                         "family = { name = \"iulii\" prestige = 30 }\n"
                         "family = { name = \"fabii\" prestige = 5 }\n"
                         "lots = { name = \"Nobody\" }\n"
                         "0 = { name = \"Nobody\" }\n");
    EXPECT_EQ(Families().GetLiving().GetCount(), 2);
    // Character 13 died in 470, before the day set above, and so counts among the dead.
    EXPECT_EQ(Families().GetDead().GetCount(), 1);
    EXPECT_EQ(Families().GetCounter(), 14u);
    EXPECT_EQ(Families().GetFamily("iulii").GetPrestige(), 30);
    // The dead father still counts as a member of his family.
    EXPECT_EQ(Families().GetFamily("iulii").GetMembers().GetCount(), 3);
    EXPECT_EQ(Families().GetFamily("fabii").GetPrestige(), 5);

    // The friend 99 names nobody: dropped, with an error line.
    const CCharacter* gaius = FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 12));
    ASSERT_NE(gaius, nullptr);
    EXPECT_TRUE(gaius->GetFriends().IsEmpty());
    EXPECT_EQ(gaius->GetChildren().GetCount(), 1);
    EXPECT_EQ(gaius->GetFatherRef().GetId(), CId(CCharacter::ID_TYPE, 13));
    bool reported = false;
    // Searched for within the lines, because the log may hold other errors from the same block.
    for (const std::string& line : ErrorLines())
        reported = reported || line.find("friend 99 names no character") != std::string::npos;
    EXPECT_TRUE(reported);

    // New ids come after every id of the save.
    CCharacter fresh;
    fresh.RegisterNewId();
    // The highest id read was 14, so the next one is 15.
    EXPECT_EQ(fresh.GetId(), CId(CCharacter::ID_TYPE, 15));

    const std::string written = WriteText(Families());
    // The error about the friend would otherwise still be in the log and fail the check after the
    // second reading.
    m_log->Clear();
    ReadText(Families(), written);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    // The dropped friend is not written, so the second reading is quiet and gives the same text
    // again.
    EXPECT_EQ(WriteText(Families()), written);
    // Reading over a filled database replaces its characters; adding them would give more than
    // two.
    EXPECT_EQ(Families().GetLiving().GetCount(), 2);
}
} // namespace
