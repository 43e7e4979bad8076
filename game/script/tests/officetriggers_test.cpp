// The conditions on offices, titles, parties and governments, in the sample
// world at the start of a new game: reading them, when each holds for a
// magistrate, an envoy, a title holder, a ruler, a party leader and the
// countries of the three kinds of government, their lines, and what they
// make the pursuer of an objective seek.
#include "game/script/tests/triggerworld.h"

#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/heldtitle.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/party.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/script/officetriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"
#include "game/history/countryhistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Evaluates conditions on posts, titles, parties and governments in a world with a republic (ALD),
// a kingdom (NOR) and a tribe (EAS). The helpers put posts, party strengths and rulers straight in
// place; ReadConditions turns a text into a block of conditions, and a scope says which character
// or country it is asked of. A recurring rule is that a missing character, or for party leaders a
// country that is no republic, makes the answer false even when "no" was asked for. The later
// tests use the same conditions as lines for display and as wishes that mark a character who seeks
// an office.
class OfficeTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // Neither country nor province is set, so what a condition needs of his country it has to find
    // through him.
    static CScope Of(CCharacter* character) { return ScopeOf(nullptr, 0, character); }
    static const CTitle& Title(const char* tag) { return CTitleDatabase::GetInstance().GetTitle(tag); }
    // The leader of the technology's office since the day.
    static void Magistrate(CCharacter& character, const char* technology, const CDate& since = GetToday())
    {
        // The name must be that of a real technology, since the lookup's result is dereferenced.
        // The post is made for the character's own country and replaces the one he had.
        character.SetJob(std::make_unique<CCountryJob>(character, character.GetCountryTag(),
                                                       *GetTechnologyDatabase().GetTechnology(technology), since));
    }
    static void Envoy(CCharacter& character)
    {
        character.SetJob(std::make_unique<CDiploJob>(character, character.GetCountryTag(), Tag("NOR"), GetToday()));
    }
    static void Govern(CCharacter& character, const CDate& since = GetToday())
    {
        character.SetJob(
            std::make_unique<CProvinceJob>(character, character.GetCountryTag(), "aldmoor_region", since));
    }
    // The five parties of the country with these strengths.
    static void Strengths(const char* letters, std::vector<int32_t> strengths)
    {
        // Needs one strength for each party, in the order of the party indexes; a shorter list
        // would be read past its end.
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            Country(letters).GetParty(party).SetStrength(strengths[static_cast<size_t>(party)]);
    }
    // A new character of the country made its ruler; no accession is
    // recorded.
    CCharacter& Crown(const char* letters = "ALD")
    {
        CCharacter& ruler = MakeCharacter(letters);
        ruler.SetName("Ruler of " + std::string(letters));
        // Installing him makes the country name him as its monarch. The mark set on the character
        // below is a separate thing and by itself makes nobody a ruler, as a later test shows.
        Country(letters).InstallMonarch(MakeCharacterRef(ruler), false);
        ruler.SetRuler(true);
        return ruler;
    }
    // The history of the country made him ruler on the day.
    static void CrownedInHistory(const char* letters, const CCharacter& ruler, const CDate& date)
    {
        // With no accession recorded, this entry's date is where the reign is counted from. An
        // accession recorded last for the same ruler takes precedence, unless it is too early a
        // date.
        auto entry = std::make_shared<CCountryHistoryRuler>(&Country(letters));
        entry->SetRuler(CIdRef(ruler.GetId(), std::string()));
        Country(letters).AddHistoryEntry(entry, date);
    }
};

TEST_F(OfficeTriggersTest, EachKeywordAndATitlesTagBuildTheirKindWithTheirValue)
{
    // The adjacent literals join into one text, and the conditions become children in the order
    // written, which the fixed indexes below depend on. A condition added in the middle shifts
    // those after it.
    const auto block = ReadConditions(
        "has_office = naval_tech has_tech_office = yes is_envoy = no title_general = 365 title_ruler = full_term\n"
        "is_party_leader = civic_party party = ruler biggest_party = populist_party government = kingdom\n"
        "has_office = no_such_technology government = tribal party = this is_party_leader = yes\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 13u);
    const auto* office = dynamic_cast<const CHasOfficeTrigger*>(children[0].get());
    const auto* techOffice = dynamic_cast<const CHasTechOfficeTrigger*>(children[1].get());
    const auto* envoy = dynamic_cast<const CIsEnvoyTrigger*>(children[2].get());
    const auto* general = dynamic_cast<const CTitleNameTrigger*>(children[3].get());
    const auto* ruler = dynamic_cast<const CTitleNameTrigger*>(children[4].get());
    const auto* leader = dynamic_cast<const CIsPartyLeaderTrigger*>(children[5].get());
    const auto* party = dynamic_cast<const CPartyTrigger*>(children[6].get());
    const auto* biggest = dynamic_cast<const CBiggestPartyTrigger*>(children[7].get());
    const auto* kingdom = dynamic_cast<const CGovernmentTrigger*>(children[8].get());
    const auto* unknown = dynamic_cast<const CHasOfficeTrigger*>(children[9].get());
    const auto* tribal = dynamic_cast<const CGovernmentTrigger*>(children[10].get());
    const auto* same = dynamic_cast<const CPartyTrigger*>(children[11].get());
    const auto* anyLeader = dynamic_cast<const CIsPartyLeaderTrigger*>(children[12].get());
    // A cast to the wrong kind gives null, so this must pass before the values are read.
    ASSERT_TRUE(office && techOffice && envoy && general && ruler && leader && party && biggest && kingdom &&
                unknown && tribal && same && anyLeader);
    EXPECT_EQ(office->GetTechnology(), GetTechnologyDatabase().GetTechnology("naval_tech"));
    EXPECT_TRUE(techOffice->GetValue());
    EXPECT_FALSE(envoy->GetValue());
    EXPECT_EQ(general->GetTitleIndex(), Title("title_general").GetIndex());
    EXPECT_EQ(general->GetDays(), 365);
    // A number and full_term exclude each other: a number leaves the flag off, and full_term sets
    // the flag and leaves the days at 0.
    EXPECT_FALSE(general->IsFullTerm());
    EXPECT_EQ(ruler->GetTitleIndex(), Title("title_ruler").GetIndex());
    EXPECT_TRUE(ruler->IsFullTerm());
    EXPECT_EQ(ruler->GetDays(), 0);
    EXPECT_EQ(leader->GetParty(), KEYWORD_CIVIC_PARTY);
    EXPECT_TRUE(party->IsRuler());
    // "ruler", "this" and "yes" are kept as flags with the party left at KEYWORD_NONE, so the
    // party keyword alone does not tell what was asked.
    EXPECT_EQ(party->GetParty(), KEYWORD_NONE);
    EXPECT_EQ(biggest->GetParty(), KEYWORD_POPULIST_PARTY);
    EXPECT_EQ(kingdom->GetGovernment(), GetGovernmentDatabase().GetGovernment("kingdom"));
    // "kingdom" is kept as the government of that name. It does not set the flag of the word
    // "monarchy", though a kingdom is one; "tribal" below is the reverse, a flag without a
    // government.
    EXPECT_FALSE(kingdom->IsMonarchy());
    // An unknown technology leaves a null pointer and, as the end of the test checks, no error
    // line.
    EXPECT_EQ(unknown->GetTechnology(), nullptr);
    EXPECT_TRUE(tribal->IsTribal());
    EXPECT_EQ(tribal->GetGovernment(), nullptr);
    EXPECT_TRUE(same->IsThis());
    EXPECT_FALSE(same->IsRuler());
    EXPECT_TRUE(anyLeader->IsYes());
    EXPECT_EQ(anyLeader->GetParty(), KEYWORD_NONE);
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(OfficeTriggersTest, ATitleIsTriedAfterATechnologyAndBeforeARegionOrAScope)
{
    // A key that names no title goes on to the later readings.
    const auto block = ReadConditions("land_tech = 1 title_admiral = 10 aldmoor_region = { } ALD = { }\n"
                                      "title_of_nobody = 5\n");
    const auto& children = block->GetChildren();
    // Five keys were written and four children remain: title_of_nobody is dropped and leaves one
    // error line.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_NE(dynamic_cast<const CTechnologyLevelTrigger*>(children[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CTitleNameTrigger*>(children[1].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const CTitleNameTrigger*>(children[2].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const CTitleNameTrigger*>(children[3].get()), nullptr);
    const std::vector<std::string> errors = m_log->ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with a start of 0 looks at the beginning alone, so what follows "in" may vary.
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type title_of_nobody in ", 0), 0u);
}

TEST_F(OfficeTriggersTest, OfficesAndTheEnvoysPostAreTheKindOfHisPost)
{
    const auto none = [](CCharacter&) {};
    const auto landMagistrate = [](CCharacter& c) { Magistrate(c, "land_tech"); };
    const auto navalMagistrate = [](CCharacter& c) { Magistrate(c, "naval_tech"); };
    const auto envoy = [](CCharacter& c) { Envoy(c); };
    const auto governor = [](CCharacter& c) { Govern(c); };
    struct SCase
    {
        const char* name;
        const char* block;
        std::function<void(CCharacter&)> setup;
        bool holds;
    };
    // For a real character "no" is the plain opposite of "yes": a governor is no magistrate, so
    // "has_tech_office = no" holds for him. An unknown technology matches no post, even for a man
    // who leads an office.
    const std::vector<SCase> cases = {
        {"the office he leads", "has_office = land_tech", landMagistrate, true},
        {"another office", "has_office = land_tech", navalMagistrate, false},
        {"a governor runs no office", "has_office = land_tech", governor, false},
        {"without a post", "has_office = land_tech", none, false},
        {"no technology of the name", "has_office = no_such_technology", landMagistrate, false},
        {"a magistrate", "has_tech_office = yes", navalMagistrate, true},
        {"an envoy is no magistrate", "has_tech_office = yes", envoy, false},
        {"without a post no magistrate", "has_tech_office = no", none, true},
        {"a magistrate asked to be none", "has_tech_office = no", landMagistrate, false},
        {"a governor asked to be none", "has_tech_office = no", governor, true},
        {"an envoy", "is_envoy = yes", envoy, true},
        {"a magistrate is no envoy", "is_envoy = yes", landMagistrate, false},
        {"without a post no envoy", "is_envoy = no", none, true},
        {"an envoy asked to be none", "is_envoy = no", envoy, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new character for each row, because a post would otherwise carry over and "none" would
        // not mean no post.
        CCharacter& character = MakeCharacter();
        c.setup(character);
        EXPECT_EQ(OnlyCondition(*ReadConditions(c.block)).Evaluate(Of(&character)), c.holds);
    }
}

TEST_F(OfficeTriggersTest, EveryConditionOnTheCharacterIsFalseWithoutARealCharacter)
{
    Strengths("ALD", {20, 20, 20, 20, 20});
    // "no" and 0 days are values that a plain comparison would find met, so false here shows that
    // a character is required before the value is looked at.
    for (const char* text : {"has_tech_office = no", "is_envoy = no", "is_party_leader = no", "party = religious_party",
                             "party = ruler", "title_ruler = 0", "title_general = -1"}) {
        SCOPED_TRACE(text);
        const auto block = ReadConditions(text);
        EXPECT_FALSE(block->Evaluate(Of(nullptr)));
        EXPECT_FALSE(block->Evaluate(Of(&CCharacter::GetNullCharacter())));
        // A country and a province in the scope do not stand in for the character.
        EXPECT_FALSE(block->Evaluate(ScopeOf("ALD", 1, nullptr)));
    }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(OfficeTriggersTest, ATitleIsHeldFromItsGrantTheStartOfThePostOrTheReign)
{
    const CDate today = GetToday();
    const CDate since400 = DaysFromToday(-400);
    // The rows for 400 and 401 days lie on either side of the limit, so the distance must be
    // exactly 400 days; it is checked in hours, the unit GetHours gives.
    ASSERT_EQ(today.GetHours() - since400.GetHours(), 400 * CDate::kHoursPerDay);

    // Granted 400 days ago.
    CCharacter& senator = MakeCharacter();
    // This title is granted on its own and carries its own date; the governor below is granted no
    // title and must be recognised by his post.
    senator.GetTitles().PushBack(CHeldTitle(Title("title_senator").GetIndex(), since400));
    // Governing for 400 days: the governor's title goes with the post.
    CCharacter& governor = MakeCharacter();
    Govern(governor, since400);
    // The same post, from today.
    CCharacter& newcomer = MakeCharacter();
    Govern(newcomer);

    struct SCase
    {
        const char* block;
        CCharacter* character;
        bool holds;
    };
    // The days held must reach the count: 400 held meets 400 and fails 401, and 0 is met on the
    // first day. The senator's title says nothing about the governor's, nor the other way round.
    const std::vector<SCase> cases = {
        {"title_senator = 365", &senator, true},
        {"title_senator = 400", &senator, true},
        {"title_senator = 401", &senator, false},
        {"title_governor = 365", &senator, false},
        {"title_governor = 400", &governor, true},
        {"title_governor = 401", &governor, false},
        {"title_senator = 1", &governor, false},
        {"title_governor = 0", &newcomer, true},
        {"title_governor = 1", &newcomer, false},
        // A negative count asks for 365000 days.
        {"title_governor = -1", &governor, false},
        // Aldmoor's government gives the governor 730 days, the general
        // 365, the senator no term at all.
        {"title_governor = full_term", &governor, false},
        {"title_senator = full_term", &senator, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(Of(c.character)), c.holds);
    }
    // Replaces his post of 400 days with one of 730, which just reaches the term of 730 and falls
    // one short of 731.
    Govern(governor, DaysFromToday(-730));
    EXPECT_TRUE(ReadConditions("title_governor = full_term")->Evaluate(Of(&governor)));
    EXPECT_FALSE(ReadConditions("title_governor = 731")->Evaluate(Of(&governor)));

    // In a kingdom the governor's term is 1825 days.
    CCharacter& northern = MakeCharacter("NOR");
    // The region is the same as before, but he and his post belong to NOR: the term comes from the
    // country's government, so 730 days fall short of 1825.
    northern.SetJob(std::make_unique<CProvinceJob>(northern, Tag("NOR"), "aldmoor_region", DaysFromToday(-730)));
    EXPECT_FALSE(ReadConditions("title_governor = full_term")->Evaluate(Of(&northern)));
    EXPECT_TRUE(ReadConditions("title_governor = 730")->Evaluate(Of(&northern)));
}

TEST_F(OfficeTriggersTest, TheRulersTitleIsHeldByTheRulerForHisReignOnly)
{
    CCountry& aldmoor = Country("ALD");
    ASSERT_TRUE(aldmoor.GetRulersByDate().empty());
    CCharacter& ruler = Crown();
    // He holds no granted title, so title_ruler has to be worked out from his being the ruler.
    ASSERT_TRUE(ruler.GetTitles().IsEmpty());
    CrownedInHistory("ALD", ruler, DaysFromToday(-1000));
    // The cast is needed because the scope helper takes a pointer to a character that is not
    // const; evaluating is all that is done with it.
    const auto holds = [&](const CCharacter& character, const std::string& value) {
        return ReadConditions("title_ruler = " + value)->Evaluate(Of(const_cast<CCharacter*>(&character)));
    };

    // No accession recorded: the history's entry counts.
    EXPECT_TRUE(holds(ruler, "1000"));
    EXPECT_FALSE(holds(ruler, "1001"));
    // The accession recorded for him counts.
    aldmoor.AddRulerByDate(MakeCharacterRef(ruler), DaysFromToday(-400));
    EXPECT_TRUE(holds(ruler, "365"));
    EXPECT_TRUE(holds(ruler, "400"));
    // The accession of 400 days ago now counts instead of the history's 1000; with the older date
    // 401 would have been met.
    EXPECT_FALSE(holds(ruler, "401"));
    // The republic's term for its ruler is 1825 days.
    EXPECT_FALSE(holds(ruler, "full_term"));

    // Another of his court has not reigned at all, however long the ruler
    // has, and whatever marks him.
    CCharacter& courtier = MakeCharacter();
    EXPECT_FALSE(holds(courtier, "0"));
    // The mark on the character is set and changes nothing: the country must name him as its
    // monarch.
    courtier.SetRuler(true);
    EXPECT_FALSE(holds(courtier, "0"));
    // Nor a ruler of another country.
    CCharacter& northern = Crown("NOR");
    CrownedInHistory("NOR", northern, DaysFromToday(-50));
    EXPECT_TRUE(holds(northern, "50"));
    // He is still the monarch installed in NOR, but the question goes to the country he belongs to
    // now, and ALD has another ruler.
    northern.SetCountryTag(Tag("ALD"));
    EXPECT_FALSE(holds(northern, "0"));

    // An accession recorded last for another leaves the history's entry.
    aldmoor.AddRulerByDate(MakeCharacterRef(courtier), DaysFromToday(-10));
    // The ruler's own record of 400 days ago is passed over too, as the last record belongs to the
    // courtier: the count goes back to the history's 1000 days and not to 400.
    EXPECT_TRUE(holds(ruler, "1000"));
    EXPECT_FALSE(holds(ruler, "1001"));
    // An accession recorded before 2.1.1 does, too.
    CCharacter& ancient = Crown("EAS");
    // 1.6.1 lies before 2.1.1, so the record is disregarded. Were it used, the reign would be far
    // longer than 21 days and the last check would fail.
    Country("EAS").AddRulerByDate(MakeCharacterRef(ancient), CDate("1.6.1"));
    CrownedInHistory("EAS", ancient, DaysFromToday(-20));
    EXPECT_TRUE(holds(ancient, "20"));
    EXPECT_FALSE(holds(ancient, "21"));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(OfficeTriggersTest, PartyLeadersAreFoundInARepublicOnlyAndNotInPrison)
{
    CCharacter& leader = MakeCharacter();
    CCharacter& follower = MakeCharacter();
    CCharacter& northern = MakeCharacter("NOR");
    CCharacter& eastern = MakeCharacter("EAS");
    // The three countries all get a leader, so that the false answers for NOR and EAS come from
    // the kind of government and not from a lack of leaders.
    Country("ALD").GetParty(PARTY_CIVIC).SetLeader(leader);
    Country("NOR").GetParty(PARTY_CIVIC).SetLeader(northern);
    Country("EAS").GetParty(PARTY_MILITARY).SetLeader(eastern);
    struct SCase
    {
        const char* block;
        CCharacter* character;
        bool holds;
    };
    // An unknown word matches no party, so it is false even for a man who leads one.
    const std::vector<SCase> cases = {
        {"is_party_leader = yes", &leader, true},
        {"is_party_leader = no", &leader, false},
        {"is_party_leader = civic_party", &leader, true},
        {"is_party_leader = military_party", &leader, false},
        {"is_party_leader = no_party_word", &leader, false},
        {"is_party_leader = yes", &follower, false},
        {"is_party_leader = no", &follower, true},
        {"is_party_leader = civic_party", &follower, false},
        // A monarchy or a tribe has no party leaders, "no" included.
        {"is_party_leader = yes", &northern, false},
        {"is_party_leader = civic_party", &northern, false},
        {"is_party_leader = yes", &eastern, false},
        {"is_party_leader = no", &eastern, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block + std::string(" for ") + c.character->GetName());
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(Of(c.character)), c.holds);
    }
    // Prison outweighs the value asked for: the follower, for whom "no" held a moment ago, now
    // gets false as well.
    leader.Imprison(Tag("NOR"));
    ASSERT_TRUE(leader.IsPrisoner());
    follower.Imprison(Tag("NOR"));
    for (const char* text : {"is_party_leader = yes", "is_party_leader = civic_party", "is_party_leader = no"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadConditions(text)->Evaluate(Of(&leader)));
        EXPECT_FALSE(ReadConditions(text)->Evaluate(Of(&follower)));
    }
}

TEST_F(OfficeTriggersTest, PartyMembershipIsByKeywordByRulerOrByTheRootScopesCharacter)
{
    CCharacter* ruler = &Crown();
    ruler->SetParty(PARTY_MERCANTILE);
    CCharacter& merchant = MakeCharacter();
    merchant.SetParty(PARTY_MERCANTILE);
    CCharacter& priest = MakeCharacter();
    priest.SetParty(PARTY_RELIGIOUS);

    EXPECT_TRUE(ReadConditions("party = mercantile_party")->Evaluate(Of(&merchant)));
    EXPECT_FALSE(ReadConditions("party = mercantile_party")->Evaluate(Of(&priest)));
    // "yes" is no party word here, unlike for is_party_leader, and does not match him.
    EXPECT_FALSE(ReadConditions("party = yes")->Evaluate(Of(&priest)));
    EXPECT_TRUE(ReadConditions("party = ruler")->Evaluate(Of(&merchant)));
    EXPECT_FALSE(ReadConditions("party = ruler")->Evaluate(Of(&priest)));
    EXPECT_TRUE(ReadConditions("party = ruler")->Evaluate(Of(ruler)));
    // A country without a ruler has no ruler's party.
    CCharacter& northern = MakeCharacter("NOR");
    northern.SetParty(PARTY_RELIGIOUS);
    // NOR starts without a monarch; had it one, the false below would say something about his
    // party instead.
    ASSERT_TRUE(Country("NOR").GetMonarch().GetId().IsNull());
    EXPECT_FALSE(ReadConditions("party = ruler")->Evaluate(Of(&northern)));

    // "this": the root scope's character, who must be someone else.
    const auto same = ReadConditions("party = this");
    CScope root = Of(&merchant);
    CScope inner = Of(ruler);
    inner.SetRoot(&root);
    // Ruler and merchant are two people in the mercantile party, so it holds; the priest under the
    // same root fails on the party alone.
    EXPECT_TRUE(same->Evaluate(inner));
    CScope priestly = Of(&priest);
    priestly.SetRoot(&root);
    EXPECT_FALSE(same->Evaluate(priestly));
    EXPECT_FALSE(same->Evaluate(Of(&merchant)));
    CScope nobody = Of(nullptr);
    CScope underNobody = Of(&merchant);
    underNobody.SetRoot(&nobody);
    EXPECT_FALSE(same->Evaluate(underNobody));
}

TEST_F(OfficeTriggersTest, TheBiggestPartyOfARepublicTiesGoToTheEarlierParty)
{
    struct SCase
    {
        const char* name;
        std::vector<int32_t> strengths;
        const char* party;
        bool holds;
    };
    // The strengths stand in the order military, mercantile, religious, civic, populist. In {10,
    // 30, 10, 30, 20} the second and fourth tie at 30 and the second, mercantile, wins; five equal
    // values leave the first, military.
    const std::vector<SCase> cases = {
        {"all equal: the military party", {20, 20, 20, 20, 20}, "military_party", true},
        {"all equal: not the populists", {20, 20, 20, 20, 20}, "populist_party", false},
        {"the strongest", {10, 15, 40, 20, 15}, "religious_party", true},
        {"a tie for the top", {10, 30, 10, 30, 20}, "mercantile_party", true},
        {"the later of a tie", {10, 30, 10, 30, 20}, "civic_party", false},
        {"the last", {1, 1, 1, 1, 96}, "populist_party", true},
        {"no party word", {1, 1, 1, 1, 96}, "none", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one country; all five strengths are written anew, so none is left from
        // the row before.
        Strengths("ALD", c.strengths);
        EXPECT_EQ(ReadConditions(std::string("biggest_party = ") + c.party)->Evaluate(ScopeOf("ALD")), c.holds);
    }
    // Outside a republic no party is the biggest.
    Strengths("NOR", {20, 20, 20, 20, 20});
    // With five equal strengths the military party would win in a republic, so false comes from
    // NOR's government.
    EXPECT_FALSE(ReadConditions("biggest_party = military_party")->Evaluate(ScopeOf("NOR")));
    EXPECT_FALSE(ReadConditions("biggest_party = military_party")->Evaluate(ScopeOf(nullptr)));
}

TEST_F(OfficeTriggersTest, TheGovernmentIsItsKindOrItsName)
{
    struct SCase
    {
        const char* block;
        const char* country;
        bool holds;
    };
    // "republic", "monarchy" and "tribal" ask for the kind, other words for the government of that
    // name, so one country can meet two of them: ALD answers to both republic and
    // oligarchic_republic. An unknown name is false.
    const std::vector<SCase> cases = {
        {"government = republic", "ALD", true},  {"government = monarchy", "ALD", false},
        {"government = monarchy", "NOR", true},  {"government = tribal", "NOR", false},
        {"government = tribal", "EAS", true},    {"government = monarchy", "EAS", false},
        {"government = republic", "EAS", false}, {"government = kingdom", "NOR", true},
        {"government = kingdom", "ALD", false},  {"government = oligarchic_republic", "ALD", true},
        {"government = no_such_rule", "ALD", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " in " + c.country);
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(ScopeOf(c.country)), c.holds);
    }
    EXPECT_FALSE(ReadConditions("government = republic")->Evaluate(ScopeOf(nullptr)));
}

TEST_F(OfficeTriggersTest, EachLineReadsAsItsValueAndPlaceSay)
{
    CCharacter& subject = MakeCharacter();
    // The name is fixed because "party = ruler" and "party = this" put it in their lines.
    subject.SetName("Marcus");
    CCharacter* ruler = &Crown();
    const std::string title = Title("title_general").GetNameForCountry(Tag("ALD"));
    const std::string ruling = Title("title_ruler").GetNameForCountry(Tag("ALD"));
    const std::string navalTech = GetTechnologyDatabase().GetTechnology("naval_tech")->GetLocalisedName();
    struct SCase
    {
        std::string block;
        bool negated;
        std::string line;
    };
    // For has_tech_office and is_envoy the value and the negation cancel: "has_tech_office = no"
    // negated reads like "yes". full_term is written out as the term of ALD's government, so 365
    // for the general, 1825 for the ruler and 365000 for the senator, who has none.
    const std::vector<SCase> cases = {
        {"has_office = naval_tech", false, "Leads the office of " + navalTech + "\n"},
        {"has_office = naval_tech", true, "Does not lead the office of " + navalTech + "\n"},
        {"has_office = no_such_technology", false, "Leads the office of ?\n"},
        {"has_tech_office = yes", false, "Holds a technology office\n"},
        {"has_tech_office = yes", true, "Holds no technology office\n"},
        {"has_tech_office = no", true, "Holds a technology office\n"},
        {"is_envoy = yes", false, "Is an envoy\n"},
        {"is_envoy = no", false, "Is not an envoy\n"},
        {"is_envoy = no", true, "Is an envoy\n"},
        {"title_general = 365", false, "Has been " + title + " for at least 365 days\n"},
        {"title_general = 365", true, "Has been " + title + " for less than 365 days\n"},
        // The count written is shown; the term is the government's.
        {"title_general = -4", false, "Has been " + title + " for at least -4 days\n"},
        {"title_general = full_term", false, "Has been " + title + " for at least 365 days\n"},
        {"title_ruler = full_term", true, "Has been " + ruling + " for less than 1825 days\n"},
        {"title_senator = full_term", false,
         "Has been " + Title("title_senator").GetNameForCountry(Tag("ALD")) + " for at least 365000 days\n"},
        // The party lines do not turn under a not.
        {"is_party_leader = yes", true, "Leads a party\n"},
        {"is_party_leader = no", false, "Leads no party\n"},
        {"is_party_leader = civic_party", true, "Leads the " + GetPartyName(PARTY_CIVIC) + "\n"},
        {"is_party_leader = tribal", false, "Leads the UNKNOWN PARTY\n"},
        {"party = populist_party", true, "Belongs to the " + GetPartyName(PARTY_POPULIST) + "\n"},
        {"party = tribal", false, "Belongs to the UNKNOWN PARTY\n"},
        {"party = ruler", false, "Marcus belongs to the party of " + ruler->GetName() + "\n"},
        {"government = republic", false, "Has \xA7YRepublic\xA7W\n"},
        {"government = monarchy", true, "Does not have \xA7YMonarchy\xA7W\n"},
        {"government = tribal", false, "Has \xA7YTribal\xA7W\n"},
        {"government = kingdom", false,
         "Has \xA7Y" + GetGovernmentDatabase().GetGovernment("kingdom")->GetName() + "\xA7W\n"},
        {"government = no_such_rule", false, "Has \xA7Y\xA7W\n"},
    };
    CScope scope = ScopeOf("ALD", 0, &subject);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block + (c.negated ? " (negated)" : ""));
        EXPECT_EQ(OnlyCondition(*ReadConditions(c.block)).GetTooltip(scope, c.negated, 0), c.line);
    }

    // "this": the root scope's character is named.
    CScope root = Of(ruler);
    CScope inner = Of(&subject);
    inner.SetRoot(&root);
    EXPECT_EQ(OnlyCondition(*ReadConditions("party = this")).GetTooltip(inner, false, 0),
              "Marcus belongs to the party of " + ruler->GetName() + "\n");

    // The biggest party has a line in a republic only.
    const auto biggest = ReadConditions("biggest_party = religious_party");
    EXPECT_EQ(OnlyCondition(*biggest).GetTooltip(ScopeOf("ALD"), false, 0),
              "The " + GetPartyName(PARTY_RELIGIOUS) + " is the largest party\n");
    EXPECT_EQ(OnlyCondition(*biggest).GetTooltip(ScopeOf("NOR"), false, 0), "");
    EXPECT_EQ(OnlyCondition(*biggest).GetTooltip(ScopeOf(nullptr), false, 0), "");

    // Without a character the title is named as no country names it.
    EXPECT_EQ(OnlyCondition(*ReadConditions("title_general = full_term")).GetTooltip(Of(nullptr), false, 0),
              "Has been " + Title("title_general").GetNameForCountry(CCountryTag()) + " for at least 365000 days\n");

    // The marks follow the wording; under a not both turn.
    EXPECT_EQ(ReadConditions("government = republic is_envoy = yes")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Has \xA7YRepublic\xA7W\n" + TRIGGER_UNMET_MARK + "Is an envoy\n");
    // He is neither general nor envoy, so under the not both conditions are met and both lines
    // take the negative wording. The caller passes false: the not block turns the negation itself.
    EXPECT_EQ(ReadConditions("not = { title_general = 1 is_envoy = yes }")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Has been " + title + " for less than 1 days\n" + TRIGGER_MET_MARK +
                  "Is not an envoy\n");
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(OfficeTriggersTest, AHiddenTextHidesTheLine)
{
    // A text of "*" suppresses the line. The three conditions take their marks with them, so that
    // no mark is left without wording.
    modifiertest::InstallTexts("HAVE;*;\nHAD_TITLE_MORE_THAN;*;\nPARTY_IS_BIGGEST;*;\nIS_AN_ENVOY;Abroad;\n");
    CCharacter& subject = MakeCharacter();
    EXPECT_EQ(ReadConditions("government = republic title_general = 1 biggest_party = military_party is_envoy = yes")
                  ->GetChildrenTooltip(ScopeOf("ALD", 0, &subject), false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Abroad\n");
}

TEST_F(OfficeTriggersTest, AnOfficeAskedForMakesThePursuerSeekOne)
{
    struct SCase
    {
        const char* block;
        bool negated;
        bool seeksOffice;
    };
    // A "not" turns the direction: one removes the wish, two bring it back, and starting with
    // negated set counts as one. An unknown technology still counts as asking for an office,
    // whereas "has_tech_office = yes" does not.
    const SCase cases[] = {
        {"has_office = land_tech", false, true},
        {"has_office = land_tech", true, false},
        {"has_office = no_such_technology", false, true},
        {"not = { has_office = land_tech }", false, false},
        {"not = { not = { has_office = civic_tech } }", false, true},
        {"or = { has_office = land_tech has_office = naval_tech }", false, true},
        // Nothing else is sought, however it is placed.
        {"is_envoy = yes is_party_leader = yes has_tech_office = yes", false, false},
        {"is_envoy = no is_party_leader = no has_tech_office = no", true, false},
        {"title_general = 10 party = ruler biggest_party = civic_party government = republic", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        // New characters for each row, since a mark once set stays.
        CCharacter& pursuer = MakeCharacter();
        CCharacter& target = MakeCharacter();
        // The wish goes to the pursuer passed in and not to the character in the scope, which is
        // why both are checked.
        ReadConditions(c.block)->CollectCharacterAmbitions(pursuer, Of(&target), c.negated, 100);
        EXPECT_EQ(pursuer.SeeksOffice(), c.seeksOffice);
        EXPECT_FALSE(pursuer.SeeksRule());
        EXPECT_FALSE(target.SeeksOffice());
    }

    // The walk only ever sets the mark.
    CCharacter& pursuer = MakeCharacter();
    ReadConditions("has_office = land_tech")->CollectCharacterAmbitions(pursuer, Of(nullptr), false, 100);
    // On a new character the negated walk would leave no mark; here it must not clear the one set
    // just before. Neither walk needs a character in the scope.
    ReadConditions("has_office = land_tech")->CollectCharacterAmbitions(pursuer, Of(nullptr), true, 100);
    EXPECT_TRUE(pursuer.SeeksOffice());
}
} // namespace
