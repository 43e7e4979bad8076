// The death of a character and what passes to his family; random
// characters; moving characters between countries and the refuge they
// choose.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/platform/system.h"
#include "game/character/charactermoves.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/military/unit.h"

#include <gmock/gmock.h>

namespace
{
using courttest::CourtTest;
using ::testing::ElementsAre;

CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Each test starts with the same man, number 100, aged 60 and with 600.0 of wealth. Die settles
// wealth, troops and offices before it returns, so the results are read straight after the call.
class CharacterDeathTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        // The count is put back to 0 so that a test can state exactly how many draws a death took.
        // The seed is fixed before a test draws anything, so each run sees the same sequence.
        GetSystem()->SetRandomSeed(11);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        m_dead = &Member(100, "NOR", false, 60);
        m_dead->SetWealth(Fixed(600000));
    }
    // The keys of his history's entries, in date order.
    static std::vector<int32_t> HistoryKeys(const CCharacter& character)
    {
        std::vector<int32_t> keys;
        for (const charactertest::CHistoryChange& entry : charactertest::HistoryChanges(character))
            keys.push_back(entry.GetKeyId());
        return keys;
    }
    static std::vector<std::string> PostedTypes()
    {
        // TakePosted hands the messages over and leaves none behind, so a second call sees only
        // what was posted since. Calling it and ignoring the result clears the queue.
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }

    // Regiments whose soldiers follow the leader.
    static std::vector<std::unique_ptr<CSubunit>> LoyalTroops(CCharacter& leader, int32_t count)
    {
        // The returned vector owns the regiments, while the leader's list holds only their
        // addresses. A test must keep the vector for as long as it looks at that list.
        std::vector<std::unique_ptr<CSubunit>> troops;
        for (int32_t i = 0; i < count; ++i) {
            troops.push_back(std::make_unique<CRegiment>());
            troops.back()->SetPersonalLoyalty(&leader);
        }
        return troops;
    }
    static std::vector<CSubunit*> Pointers(const std::vector<std::unique_ptr<CSubunit>>& troops)
    {
        std::vector<CSubunit*> pointers;
        for (const auto& troop : troops)
            pointers.push_back(troop.get());
        return pointers;
    }

    CCharacter* m_dead = nullptr;
};

// The weights multiply: a daughter counts 1, a son 2, and the principal heir's own weight is
// doubled, so a principal son counts 4. For "dsd" the total is 1 + 4 + 1 = 6, and 600000 splits
// into 100000, 400000 and 100000. For "sss" it is 4 + 2 + 2 = 8, giving 300000, 150000 and 150000.
TEST_F(CharacterDeathTest, TheWealthIsSharedBySonsDaughtersAndThePrincipalHeir)
{
    // Son and principal weights are 2.0 in the sample defines.
    struct SCase
    {
        const char* children; // 's' son, 'd' daughter, 'x' a dead son
        std::vector<int32_t> shares;
    };
    uint32_t number = 200;
    for (const SCase& row : {SCase{"s", {600000}}, SCase{"ss", {400000, 200000}}, SCase{"dsd", {100000, 400000, 100000}},
                             SCase{"xs", {0, 600000}}, SCase{"sss", {300000, 150000, 150000}}}) {
        SCOPED_TRACE(row.children);
        CCharacter& dead = Member(++number, "NOR", false, 60);
        dead.SetWealth(Fixed(600000));
        std::vector<CCharacter*> children;
        for (const char* kind = row.children; *kind != '\0'; ++kind) {
            children.push_back(&Member(++number, "NOR", *kind == 'd', 30));
            Parent(*children.back(), &dead, nullptr);
            // He dies before his father, so at the father's death he is passed over and the next
            // living son takes the principal place: in "xs" the second son counts 4 of 4 and gets
            // everything.
            if (*kind == 'x')
                children.back()->Die(m_game.date);
        }
        dead.Die(m_game.date);
        std::vector<int32_t> shares;
        for (const CCharacter* child : children)
            shares.push_back(child->GetWealth().GetThousandths());
        EXPECT_EQ(shares, row.shares);
        EXPECT_EQ(dead.GetWealth().GetThousandths(), 0);
    }
}

TEST_F(CharacterDeathTest, WithoutChildrenTheFatherInheritsAndWithoutEitherTheWealthAndTroopsAreLost)
{
    CCharacter& father = Member(101, "NOR", false, 80);
    Parent(*m_dead, &father, nullptr);
    father.SetCharisma(9);
    const auto troops = LoyalTroops(*m_dead, 4);
    m_dead->Die(m_game.date);
    EXPECT_EQ(father.GetWealth().GetThousandths(), 600000);
    // Each troop follows on a draw mod 8 below his charisma of 9: all four,
    // in their order.
    EXPECT_EQ(father.GetLoyalSubunits(), Pointers(troops));
    for (const auto& troop : troops)
        EXPECT_EQ(troop->GetLoyalCharacter(), &father);
    EXPECT_TRUE(m_dead->GetLoyalSubunits().empty());
    EXPECT_EQ(GetSystem()->GetRandomCount(), 4);

    CCharacter& alone = Member(102, "NOR", false, 60);
    alone.SetWealth(Fixed(100000));
    const auto forsaken = LoyalTroops(alone, 3);
    alone.Die(m_game.date);
    EXPECT_TRUE(alone.GetLoyalSubunits().empty());
    for (const auto& troop : forsaken)
        EXPECT_FALSE(troop->HasPersonalLoyalty());
    // Still 4: this man has neither father nor child, and without an heir no draw is made for his
    // three troops. An heir of charisma 0 differs, as the draws are made for him and lost.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 4);
}

// An heir of no charisma still draws for each troop, and none follows him.
TEST_F(CharacterDeathTest, TroopsDrawForAnHeirWithoutCharismaAndFollowNobody)
{
    CCharacter& son = Member(101, "NOR", false, 30);
    Parent(son, m_dead, nullptr);
    // No draw from 0 to 7 is below 0, so both troops are sure to stay behind. The two draws must
    // still be made, or the random sequence would run differently from here on.
    son.SetCharisma(0);
    const auto troops = LoyalTroops(*m_dead, 2);
    m_dead->Die(m_game.date);
    EXPECT_TRUE(son.GetLoyalSubunits().empty());
    EXPECT_FALSE(troops[0]->HasPersonalLoyalty());
    EXPECT_FALSE(troops[1]->HasPersonalLoyalty());
    EXPECT_EQ(GetSystem()->GetRandomCount(), 2);
}

TEST_F(CharacterDeathTest, ADaughterWhoIsThePrimaryHeirInheritsAsThePrincipalHeir)
{
    CCountry& norway = Country("NOR");
    norway.SetMonarch(*m_dead);
    CCharacter& daughter = Member(101, "NOR", true, 30);
    Parent(daughter, m_dead, nullptr);
    // The heir list is written by hand, so the test does not depend on how RecalculateHeirs would
    // rank a daughter. As principal heir her weight of 1 becomes 2, and the total must become 2 as
    // well: 2 of 2 parts is 600000, whereas 2 of 1 would hand out 1200000.
    norway.GetHeirList() = {MakeCharacterRef(daughter)};
    m_dead->Die(m_game.date);
    // Alone and principal: the whole wealth, no more.
    EXPECT_EQ(daughter.GetWealth().GetThousandths(), 600000);
}

TEST_F(CharacterDeathTest, AFatherWithoutHeirsAmongTheChildrenTakesWhatTheDaughtersDoNot)
{
    CCharacter& father = Member(101, "NOR", false, 80);
    Parent(*m_dead, &father, nullptr);
    CCharacter& first = Member(102, "NOR", true, 30);
    CCharacter& second = Member(103, "NOR", true, 28);
    Parent(first, m_dead, nullptr);
    Parent(second, m_dead, nullptr);
    m_dead->Die(m_game.date);
    // T = 2 daughters + principal weight 2.0: a quarter each.
    EXPECT_EQ(first.GetWealth().GetThousandths(), 150000);
    EXPECT_EQ(second.GetWealth().GetThousandths(), 150000);
    EXPECT_EQ(father.GetWealth().GetThousandths(), 300000);
}

TEST_F(CharacterDeathTest, TheDeadLeavesFriendsRivalsHisCourtTitleAndTheCourt)
{
    CCountry& norway = Country("NOR");
    CCharacter& ruler = Member(101, "NOR", false, 50);
    norway.SetMonarch(ruler);
    CCharacter& heir = Member(102, "NOR", false, 30);
    CCharacter& friendOf = Member(103, "NOR", false, 30);
    CCharacter& rival = Member(104, "NOR", false, 30);
    Parent(heir, &ruler, nullptr);
    // The parentage has to be set before this call, as it is what makes the younger man an heir.
    // The last check of the test relies on his being next in line.
    norway.RecalculateHeirs();
    ruler.AddFriend(friendOf, m_game.date);
    ruler.AddRival(rival, m_game.date);
    // The post is created empty, with a null id, and AddTitle puts the holder's id in it. That is
    // checked before the death, so that the null id found afterwards shows a real change.
    norway.GetTitledPosts().emplace_back("title_high_priest", CId());
    const CTitle& priest = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    const CTitle& senator = CTitleDatabase::GetInstance().GetTitle("title_senator");
    // Gaining the titles this way leaves no entry in the history, which is why the list checked
    // after the death starts with the reign.
    ruler.AddTitle(priest, false);
    ruler.AddTitle(senator, false);
    EXPECT_EQ(norway.GetTitleHolderId("title_high_priest"), ruler.GetId());

    ruler.Die(m_game.date, true, false);
    // His reign is noted; leaving the court takes his senate seat with its
    // entry.
    EXPECT_THAT(HistoryKeys(ruler), ElementsAre(KEYWORD_RULER, KEYWORD_REMOVE_TITLE, KEYWORD_DEATH));
    EXPECT_FALSE(ruler.IsLiving(m_game.date));
    EXPECT_EQ(ruler.GetDeathDate().GetHours(), m_game.date.GetHours());
    // The bonds were made from the ruler's side, yet they are looked for on the other side too: a
    // death must clear both ends, or the survivors would go on counting the dead among their
    // friends and rivals.
    EXPECT_TRUE(friendOf.GetFriends().IsEmpty());
    EXPECT_TRUE(rival.GetRivals().IsEmpty());
    EXPECT_TRUE(ruler.GetFriends().IsEmpty());
    // His country takes his other court titles as he leaves it.
    EXPECT_FALSE(ruler.HoldsTitle(priest));
    EXPECT_FALSE(ruler.HoldsTitle(senator));
    EXPECT_TRUE(norway.GetTitleHolderId("title_high_priest").IsNull());
    for (const CIdRef& member : norway.GetCharacters())
        EXPECT_NE(member.GetId(), ruler.GetId());
    // The country has its next ruler.
    EXPECT_EQ(norway.GetMonarch().GetId(), heir.GetId());
}

TEST_F(CharacterDeathTest, ThePlayerHearsOfTheDeathOfHisOwnCharactersOnlyWhenAsked)
{
    // NOR is made the player's country, as only its dead concern him. The man of RED below dies
    // with the same flags as the last one and still posts nothing.
    m_game.playerIndex = Tag("NOR").GetIndex();
    CCharacter& quiet = Member(101, "NOR", false, 60);
    quiet.Die(m_game.date);
    EXPECT_TRUE(PostedTypes().empty());
    EXPECT_TRUE(HistoryKeys(quiet).empty());
    CCharacter& foreign = Member(102, "RED", false, 60);
    foreign.Die(m_game.date, true, true);
    EXPECT_TRUE(PostedTypes().empty());

    m_dead->Die(m_game.date, true, true);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "CHAR_DEATH");
    EXPECT_EQ(*posted[0].GetVariables().Find("AGE"), "60");
    EXPECT_EQ(*posted[0].GetVariables().Find("DESC"), "");
    EXPECT_EQ(posted[0].GetValue2(), 100);
}

// --- Random characters ---

TEST_F(CharacterDeathTest, RandomCharactersStayWithinTheirRanges)
{
    const CCountryTag norway = Tag("NOR");
    // Women on even turns and men on odd ones give twenty of each. The draws follow the fixed
    // seed, so a failure can be repeated.
    for (int32_t i = 0; i < 40; ++i) {
        const bool female = i % 2 == 0;
        CCharacter& character = CreateRandomCharacter(norway, female);
        SCOPED_TRACE(character.GetName());
        EXPECT_TRUE(character.GetCountryTag() == norway);
        EXPECT_EQ(character.IsFemale(), female);
        EXPECT_GE(character.GetAge(), female ? 15 : 24);
        EXPECT_LE(character.GetAge(), female ? 23 : 39);
        for (const int32_t attribute : {character.GetMartial(), character.GetFinesse(), character.GetCharisma()}) {
            EXPECT_GE(attribute, 0);
            EXPECT_LE(attribute, 9);
        }
        for (const int32_t value :
             {character.GetStoredFertility().GetThousandths(), character.GetStoredHealth().GetThousandths()}) {
            EXPECT_GE(value, 200);
            EXPECT_LE(value, 1000);
            EXPECT_EQ(value % 100, 0);
        }
        EXPECT_LE(character.GetTraits().GetCount(), 3);
        for (const CTrait* trait : character.GetTraits())
            EXPECT_TRUE(trait->IsValid());
        ASSERT_EQ(character.GetDna().size(), 9u);
        for (const char gene : character.GetDna()) {
            EXPECT_GE(gene, 'a');
            EXPECT_LE(gene, 'p');
        }
        EXPECT_FALSE(character.GetFamilyName().empty());
        EXPECT_FALSE(character.GetName().empty());
        EXPECT_TRUE(character.GetCulture() == &Country("NOR").GetPrimaryCulture());
    }
}

// --- Moving between countries ---

TEST_F(CharacterDeathTest, AMovedRulerLeavesANewRulerBehindAndRulesWhereNobodyDid)
{
    CCountry& norway = Country("NOR");
    CCountry& redmarsh = Country("RED");
    CCharacter& ruler = Member(101, "NOR", false, 50);
    CCharacter& heir = Member(102, "NOR", false, 30);
    Parent(heir, &ruler, nullptr);
    norway.SetMonarch(ruler);
    norway.RecalculateHeirs();
    m_game.playerIndex = Tag("RED").GetIndex();
    CMessageHandler::GetInstance().TakePosted();

    MoveCharacterToCountry(ruler, Tag("RED"), false, true, true);
    EXPECT_TRUE(ruler.GetCountryTag() == Tag("RED"));
    EXPECT_EQ(norway.GetMonarch().GetId(), heir.GetId());
    EXPECT_EQ(redmarsh.GetMonarch().GetId(), ruler.GetId());
    EXPECT_THAT(PostedTypes(), ::testing::Contains("CHARARRIVEUS"));

    // A guest who may not rule, arriving as a prisoner.
    CCharacter& guest = Member(103, "NOR", false, 30);
    MoveCharacterToCountry(guest, Tag("RED"), false, false, false);
    EXPECT_EQ(redmarsh.GetMonarch().GetId(), ruler.GetId());
    EXPECT_THAT(PostedTypes(), ElementsAre("WEIMPRISON"));
    // The player is now WES, neither the country left nor the one entered, so this move posts
    // nothing although it changes the guest's country.
    m_game.playerIndex = Tag("WES").GetIndex();
    MoveCharacterToCountry(guest, Tag("NOR"), false, true, true);
    EXPECT_TRUE(PostedTypes().empty());
    // Each change of country is recorded; a move within the country is not.
    EXPECT_THAT(HistoryKeys(guest), ElementsAre(KEYWORD_WHO, KEYWORD_WHO));
    MoveCharacterToCountry(guest, Tag("NOR"), false, true, true);
    EXPECT_EQ(HistoryKeys(guest).size(), 2u);
}

// A move must clear an office at both ends: the character loses his job and titles, and the
// country's post falls vacant with a null id, free for a new holder.
TEST_F(CharacterDeathTest, AMovedOfficeHolderLeavesHisPostAndCourtTitles)
{
    CCharacter& holder = Member(101, "NOR", false, 40);
    holder.SetJob(std::make_unique<CProvinceJob>(holder, Tag("NOR"), "north_coast", m_game.date));
    Country("NOR").GetTitledPosts().emplace_back("title_high_priest", CId());
    holder.AddTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), false);
    MoveCharacterToCountry(holder, Tag("WES"), true, false, true);
    EXPECT_FALSE(holder.HasJob());
    EXPECT_FALSE(holder.HasCourtierOrSenatorialTitle());
    EXPECT_TRUE(Country("NOR").GetTitleHolderId("title_high_priest").IsNull());
    EXPECT_TRUE(holder.GetEmployerTag() == Tag("WES"));
}

// A general who takes command takes the army he leads over to his new
// country; his post ends on the way, so the army arrives without him.
// Without command the army stays.
TEST_F(CharacterDeathTest, AMovedGeneralTakesHisArmyOverOnlyWhenHeTakesCommand)
{
    // Each round makes its own general and army under fresh numbers, because the general of the
    // first round still exists in the second.
    for (const bool takeCommand : {true, false}) {
        SCOPED_TRACE(takeCommand);
        CCharacter& general = Member(takeCommand ? 101 : 102, "NOR", false, 40);
        auto made = std::make_unique<CArmy>(CId(CSubunit::ID_TYPE, takeCommand ? 901 : 902));
        CUnit& army = *made;
        Country("NOR").AddUnit(std::move(made));
        army.SetLeader(&general);
        // SetLeader gives the general his unit job without a separate call; this is the post that
        // the move ends.
        ASSERT_TRUE(general.GetJob().IsUnitJob());
        ASSERT_EQ(army.GetLeader().GetId(), general.GetId());

        MoveCharacterToCountry(general, Tag("WES"), takeCommand, false, true);
        EXPECT_FALSE(general.HasJob());
        EXPECT_TRUE(army.GetLeader().GetId().IsNull());
        EXPECT_EQ(army.GetOwner(), takeCommand ? Tag("WES") : Tag("NOR"));
        EXPECT_EQ(Country("WES").GetUnits().Contains(&army), takeCommand);
        EXPECT_EQ(Country("NOR").GetUnits().Contains(&army), !takeCommand);
        // The army is taken out of whichever country holds it by now, WES in the first round and
        // NOR in the second, so that none is left over for the next round.
        Country(takeCommand ? "WES" : "NOR").RemoveUnit(army);
    }
}

TEST_F(CharacterDeathTest, TheRefugeIsWhereTheFamilyLivesAndNoneWithoutAnyCountryLeft)
{
    CCharacter& refugee = Member(101, "NOR", false, 40);
    for (uint32_t number = 102; number < 105; ++number)
        Parent(Member(number, "WES", false, 10), &refugee, nullptr);
    // An empty tag rules out no country, so the one where his three children live wins. Passing
    // WES rules it out, children or not.
    EXPECT_TRUE(refugee.FindRefugeCountry(CCountryTag()) == Tag("WES"));
    EXPECT_FALSE(refugee.FindRefugeCountry(Tag("WES")) == Tag("WES"));

    // A country without provinces cannot take anybody in. NOR is not cleared, but it is the
    // country he already belongs to, and it is not returned either.
    for (const char* letters : {"ALD", "EAS", "RED", "WES"})
        Country(letters).GetOwnedProvinces().Clear();
    EXPECT_FALSE(refugee.FindRefugeCountry(CCountryTag()).IsValid());
}
} // namespace
