/*
 * Checks the parties of a country: their strength, texts and stored form, how a leader is chosen
 * from the country's characters, and what happens when a party comes to rule. A fake country
 * stands in for the real one and counts the calls made on it, while the fixtures own the
 * characters it lists. Choosing a leader goes through the scores of those who may stand. A change
 * of ruling party goes through the message handler, and for the populists also through the idea
 * slots. Draws from the synchronised generator are counted along the way, as both their number and
 * their order are part of the expected result.
 */
#include "game/definitions/party.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/tests/fakecharacter.h"
#include "game/definitions/culture.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/religion.h"
#include "game/state/messagehandler.h"
#include "typessupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::OpenDataFile;
using typestest::TypeDatabaseTest;

// Implements the view of a country that a party works with. The fields are public so that a test
// can set the situation directly and read the result back.
class CFakeCountry final : public CPartyCountry
{
public:
    CFakeCountry()
    {
        // The tag is a member with its own initialiser, so it is already set when this body runs
        // and each party can be given it.
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            parties[static_cast<size_t>(party)] = CParty(party, tag);
    }

    const CCountryTag& GetTag() const override { return tag; }
    std::string GetTagName() const override { return "Rome"; }
    int32_t GetGovernmentKind() const override { return governmentKind; }
    // The slot count is the size of the vector. A country whose test adds no ideas therefore has
    // no slots.
    int32_t GetIdeaSlotCount() const override { return static_cast<int32_t>(ideas.size()); }
    const CList<CCharacterView*>& GetCharacters() const override { return characters; }
    CParty& GetParty(int32_t party) override { return parties[static_cast<size_t>(party)]; }
    const CReligion* GetReligion() const override { return religion; }
    const CCulture* GetPrimaryCulture() const override { return culture; }
    CFakeCharacter* GetMonarch() const override { return monarch; }
    std::string GetRulerTitle() const override { return "Consul"; }
    bool HasIdea(const CIdea& idea) const override
    {
        return std::find(ideas.begin(), ideas.end(), &idea) != ideas.end();
    }
    // Uses at, so a slot outside the vector throws and fails the test instead of writing to
    // foreign memory.
    void SetIdea(int32_t slot, CIdea& idea) override { ideas.at(static_cast<size_t>(slot)) = &idea; }
    // This and the next method only count. A test can then tell that a new idea caused one
    // recalculation, not none or several.
    void RecalculateModifier() override { ++recalculations; }
    void UpdateMaintenanceCosts() override { ++maintenanceUpdates; }
    CTextVariables GetTextVariables() const override
    {
        CTextVariables variables;
        variables.Add("MONARCHNAME", "Gaius");
        return variables;
    }
    // A recognisable number, which must turn up as the province of the ruling party message.
    int32_t GetCapital() const override { return 7; }
    bool IsLocalPlayer() const override { return localPlayer; }

    CCountryTag tag{"ROM", 1};
    // With this value parties can have leaders. The test for other governments sets it to 0.
    int32_t governmentKind = 2;
    // Plain pointers to characters owned by the fixture. The order matters, because the earlier
    // one wins a tie.
    CList<CCharacterView*> characters;
    std::array<CParty, PARTY_COUNT> parties;
    const CReligion* religion = nullptr;
    const CCulture* culture = nullptr;
    CFakeCharacter* monarch = nullptr;
    std::vector<CIdea*> ideas;
    int32_t recalculations = 0;
    int32_t maintenanceUpdates = 0;
    bool localPlayer = true;
};

class PartiesTest : public TypeDatabaseTest
{
protected:
    void SetUp() override
    {
        TypeDatabaseTest::SetUp();
        InitIdTables(0, 1);
        // "roman" and "samnite" share a group while "greek" belongs to another, which gives one
        // culture for each step of the penalty.
        CTextReader cultures("latin = { culture = { roman samnite } }\nhellenic = { culture = { greek } }\n");
        GetCultureDatabase().Load(cultures.Get());
        CTextReader religions("pagan = { roman_pantheon = { } hellenic_pantheon = { } }\n");
        GetReligionDatabase().Load(religions.Get());
        m_country.religion = Religion("roman_pantheon");
        m_country.culture = &Culture("roman");
    }
    void TearDown() override
    {
        SetSyncTraceEnabled(false);
        // Posted messages are dropped here so that the next test starts from an empty list;
        // several tests count what was posted from zero.
        g_messageHandler.Destroy();
        // The characters go before the id tables in which they are registered.
        m_characters.clear();
        FreeIdTables();
        DeleteSystem();
        TypeDatabaseTest::TearDown();
    }

    static const CCulture& Culture(const std::string& name) { return GetCultureDatabase().GetCulture(name); }
    static const CReligion* Religion(const std::string& name) { return GetReligionDatabase().GetReligion(name); }

    // The defaults describe a grown man of the country's own religion and culture, with full
    // popularity and no party. A case therefore names only what sets its candidate apart.
    struct SCandidate
    {
        const char* name;
        int32_t affinity = 0; // the two affinity values for the party, together
        int32_t party = CFakeCharacter::NO_PARTY;
        int32_t popularity = 100000;
        const char* religion = "roman_pantheon";
        const char* culture = "roman";
        int32_t age = 30;
        bool female = false;
    };

    // A registered character of the country.
    CFakeCharacter& Add(const SCandidate& c, int32_t forParty = PARTY_MILITARY)
    {
        auto character = std::make_unique<CFakeCharacter>(CId());
        character->SetFirstName(c.name);
        // The affinity is split over two values to show that both are added. The second takes the
        // remainder, so an odd number loses nothing: 5999 becomes 2999 and 3000.
        character->SetPartyAffinity(0, forParty, c.affinity / 2);
        character->SetPartyAffinity(1, forParty, c.affinity - c.affinity / 2);
        character->SetParty(c.party);
        character->SetPopularity(c.popularity);
        character->SetReligion(Religion(c.religion));
        character->SetCulture(&Culture(c.culture));
        character->SetAge(c.age);
        character->SetFemale(c.female);
        // The country gets the plain pointer before ownership moves into the vector. The character
        // itself stays where it is, so the pointer remains good.
        m_country.characters.PushBack(character.get());
        m_characters.push_back(std::move(character));
        return *m_characters.back();
    }
    // The first name of the party's leader; "" for nobody.
    std::string Leader(int32_t party = PARTY_MILITARY)
    {
        // Resolves the stored reference to a character. It gives null when the party has no
        // leader, which is turned into an empty string.
        const CFakeCharacter* leader = m_country.GetParty(party).GetLeader().Get<CFakeCharacter>();
        return leader != nullptr ? leader->GetFirstName() : std::string();
    }
    static int32_t DrawCount() { return GetSystem()->GetRandomCount(); }
    static const std::vector<CMessage>& Posted() { return CMessageHandler::GetInstance().GetPosted(); }

    CFakeCountry m_country;
    std::vector<std::unique_ptr<CFakeCharacter>> m_characters;
};

TEST_F(PartiesTest, StrengthsStayWithinTheirRange)
{
    // Each pair holds the value set and the value kept. Anything below 1 becomes 1 and anything
    // above 96 becomes 96, with both ends tested exactly and from just outside.
    const std::pair<int32_t, int32_t> sets[] = {{0, 1}, {-5, 1}, {1, 1}, {50, 50}, {96, 96}, {97, 96}};
    for (const auto& [value, stored] : sets) {
        CParty party;
        party.SetStrength(value);
        EXPECT_EQ(party.GetStrength(), stored) << value;
    }
    CParty party;
    party.SetStrength(10);
    // Adding keeps to the same range: 10 - 100 stops at 1, and 1 + 200 then stops at 96. The
    // second sum starts from the limited value, not from -90.
    party.AddStrength(-100);
    EXPECT_EQ(party.GetStrength(), 1);
    party.AddStrength(200);
    EXPECT_EQ(party.GetStrength(), 96);
    // A party made without a country carries the empty tag, which is shown as three dashes.
    EXPECT_EQ(CParty().GetCountry().GetLetters(), "---");
}

TEST_F(PartiesTest, KeywordsTextsAndColours)
{
    EXPECT_EQ(GetPartyFromKeyword(KEYWORD_CIVIC_PARTY), PARTY_CIVIC);
    EXPECT_EQ(GetPartyFromKeyword(KEYWORD_NONE), PARTY_NONE);
    // A keyword that exists but names no party is answered like no keyword at all.
    EXPECT_EQ(GetPartyFromKeyword(KEYWORD_YES), PARTY_NONE);
    EXPECT_EQ(GetPartyKeyword(PARTY_POPULIST), KEYWORD_POPULIST_PARTY);
    EXPECT_EQ(GetPartyKeyword(7), KEYWORD_NONE);
    EXPECT_EQ(GetPartyKeyword(-1), KEYWORD_NONE);
    EXPECT_EQ(GetPartyName(PARTY_MILITARY), "Military party");
    EXPECT_EQ(GetPartyName(PARTY_NONE), "None");
    EXPECT_EQ(GetPartyShortName(PARTY_MERCANTILE), "Mercantile");
    EXPECT_EQ(GetPartyShortName(9), "None");
    // The third string is written in two pieces because a hexadecimal escape takes in every hex
    // digit that follows. In one piece the "B" would become part of the number. The last two
    // entries are the fallback colour for numbers that are no party.
    const char* colours[] = {"\xA7R", "\xA7Y", ("\xA7" "B"), "\xA7Z", "\xA7g", "\xA7W", "\xA7W"};
    for (int32_t party = 0; party < 7; ++party)
        EXPECT_EQ(GetPartyColorCode(party), colours[party]) << party;
    EXPECT_EQ(GetIdeaCategory("military_ideas"), PARTY_MILITARY);
    EXPECT_EQ(GetIdeaCategory("economical_ideas"), PARTY_MERCANTILE);
    EXPECT_EQ(GetIdeaCategory("religious_ideas"), PARTY_RELIGIOUS);
    EXPECT_EQ(GetIdeaCategory("civic_ideas"), PARTY_CIVIC);
    // The populists have no idea category of their own, and the names are matched with their case.
    EXPECT_EQ(GetIdeaCategory("populist_ideas"), PARTY_NONE);
    EXPECT_EQ(GetIdeaCategory("Military_ideas"), PARTY_NONE);
}

TEST_F(PartiesTest, SettingTheSameLeaderAgainRefreshesNameAndLookup)
{
    CParty& party = m_country.GetParty(PARTY_CIVIC);
    CFakeCharacter& marcus = Add({.name = "Marcus"});
    party.SetLeader(marcus);
    // Setting the same man twice must leave the reference as it was after the first time.
    party.SetLeader(marcus);
    EXPECT_EQ(party.GetLeader().GetId(), marcus.GetId());
    EXPECT_EQ(party.GetLeader().GetName(), "Marcus");
    // A new name is taken even for the same man.
    marcus.SetFirstName("Marcus Tullius");
    // The reference keeps its own copy of the name, so renaming the character shows only after the
    // leader has been set again.
    party.SetLeader(marcus);
    EXPECT_EQ(party.GetLeader().GetName(), "Marcus Tullius");
    // Looking for a better leader resolves the record (Marcus leads already
    // and stays); setting him again leaves a fresh reference, as a new one
    // would.
    party.UpdateLeader(m_country);
    ASSERT_NE(party.GetLeader().GetCached(), nullptr);
    // The argument is reached through the very reference that the call replaces.
    party.SetLeader(*party.GetLeader().Get<CCharacterView>());
    EXPECT_EQ(party.GetLeader().GetCached(), nullptr);
    party.SetLeader(CFakeCharacter::GetNullCharacter());
    // Setting nobody twice must work as well, with no earlier leader to take leave of.
    party.SetLeader(CFakeCharacter::GetNullCharacter());
    EXPECT_EQ(party.GetLeader().GetId(), CFakeCharacter::GetNullCharacter().GetId());
}

TEST_F(PartiesTest, ARecordWritesItsLeaderOnlyWhileHeExists)
{
    CParty party(PARTY_CIVIC, m_country.tag);
    party.SetStrength(35);
    party.SetLeader(Add({.name = "Marcus"}));
    const std::string written = scripttest::WriteText(party);
    EXPECT_NE(written.find("leader"), std::string::npos) << written;

    CParty read;
    // Reading back restores the leader by id, so the character must still be registered at this
    // point.
    scripttest::ReadText(read, written);
    EXPECT_EQ(read.GetStrength(), 35);
    EXPECT_EQ(read.GetLeader().GetId(), party.GetLeader().GetId());

    // Destroying the character leaves the party with a reference that no longer leads to anyone.
    // The writer must notice this and leave the key out.
    m_characters.clear(); // the leader is gone
    EXPECT_EQ(scripttest::WriteText(party).find("leader"), std::string::npos);
    // A strength beyond its range of 1 to 96 is read as the nearest end and
    // logged; unknown keys are passed over.
    ClearLog();
    CParty other;
    // The unknown key has a block as its value, so the whole block has to be skipped and not just
    // one word.
    scripttest::ReadText(other, "strength = 120 mood = { happy }");
    EXPECT_EQ(other.GetStrength(), 96);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{" line 1: party strength 120 is out of range; read as 96\n"});
}

namespace
{
// Knows one country.
class COneCountryFinder final : public CCountryTagFinder
{
public:
    // Letters it does not know give the default tag, whose index is 0.
    CCountryTag FindTag(std::string_view letters) const override
    {
        return letters == "ROM" ? CCountryTag("ROM", 4) : CCountryTag();
    }
};
} // namespace

TEST_F(PartiesTest, TheCountryIsLookedUpByItsLetters)
{
    CParty unknown;
    // No finder is set yet, so the letters cannot be resolved and the party keeps the empty tag.
    scripttest::ReadText(unknown, "country = ROM");
    EXPECT_EQ(unknown.GetCountry().GetLetters(), "---");

    const COneCountryFinder finder;
    SetCountryTagFinder(&finder);
    for (const auto& [letters, index] : {std::pair<const char*, int32_t>{"ROM", 4}, {"CAR", 0}}) {
        CParty party;
        scripttest::ReadText(party, std::string("country = ") + letters);
        EXPECT_EQ(party.GetCountry().GetIndex(), index) << letters;
    }
    // The finder is a local object and only its address was handed over. It has to be withdrawn
    // before the test ends, or the address would outlive it.
    SetCountryTagFinder(nullptr);
}

TEST_F(PartiesTest, OutsideARepublicNobodyLeads)
{
    CParty& party = m_country.GetParty(PARTY_MILITARY);
    // He would win any election here, so an empty result can come only from the kind of
    // government.
    party.SetLeader(Add({.name = "Marcus", .affinity = 500}));
    m_country.governmentKind = 0;
    const int32_t start = DrawCount();
    party.UpdateLeader(m_country);
    EXPECT_EQ(Leader(), "");
    // The old leader is removed and not merely kept from being replaced, and this takes no draw.
    EXPECT_TRUE(party.GetLeader().GetId().IsNull());
    EXPECT_EQ(DrawCount(), start);
}

TEST_F(PartiesTest, OnlyMenOfAgeWhoLeadNoPartyStand)
{
    // Each of the three has a high affinity and fails on a single point: age, sex, or already
    // leading another party. Age 13 is too young and 14, used below, is just enough.
    Add({.name = "Boy", .affinity = 9000, .age = 13});
    Add({.name = "Woman", .affinity = 9000, .female = true});
    CFakeCharacter& other = Add({.name = "Civic leader", .affinity = 9000});
    m_country.GetParty(PARTY_CIVIC).SetLeader(other);
    const int32_t start = DrawCount();
    m_country.GetParty(PARTY_MILITARY).UpdateLeader(m_country);
    EXPECT_EQ(Leader(), ""); // nobody qualified: no draw
    EXPECT_EQ(DrawCount(), start);

    CFakeCharacter& youth = Add({.name = "Youth", .affinity = 10, .age = 14});
    SetSyncTraceEnabled(true);
    m_country.GetParty(PARTY_MILITARY).UpdateLeader(m_country);
    EXPECT_EQ(Leader(), "Youth");
    EXPECT_TRUE(youth.HasPartyLeaderMark());
    // A draw is made even though he is the only candidate. Skipping it for a single man would
    // change the sequence for everything drawn later.
    EXPECT_EQ(DrawCount(), start + 1);
    EXPECT_EQ(LinesOn(LOG_RANDOM), std::vector<std::string>{":54\n"});
}

TEST_F(PartiesTest, TheBestScoreLeadsAndTheEarlierWinsATie)
{
    // Score = popularity (in thousandths of 100) x affinity / 1000 / 1000,
    // divided by 100 for another religion, by 10 for another culture and by
    // 10 more for another culture group.
    struct SCase
    {
        const char* name;
        SCandidate first;
        SCandidate second;
        const char* leader;
    };
    // Some cases in numbers: half popularity turns 5000 into 2500, which loses to 3000. Another
    // religion turns 1000000 into 10000, behind 11000 but ahead of 9000. 5000 and 5999 come out
    // equal because the fraction is dropped, so the earlier man stays. With both another religion
    // and another group, 99999000 becomes 9999.9 and falls just short of 10000. Being a member of
    // the party outweighs even an affinity of 900000.
    const SCase cases[] = {
        {"higher affinity", {.name = "A", .affinity = 5000}, {.name = "B", .affinity = 6000}, "B"},
        {"tie keeps the first", {.name = "A", .affinity = 5000}, {.name = "B", .affinity = 5000}, "A"},
        {"equal after truncation", {.name = "A", .affinity = 5000}, {.name = "B", .affinity = 5999}, "A"},
        {"popularity", {.name = "A", .affinity = 5000, .popularity = 50000}, {.name = "B", .affinity = 3000}, "B"},
        {"own party", {.name = "A", .affinity = 900000}, {.name = "B", .party = PARTY_MILITARY}, "B"},
        {"other religion", {.name = "A", .affinity = 1000000, .religion = "hellenic_pantheon"},
         {.name = "B", .affinity = 11000}, "B"},
        {"other religion still ahead", {.name = "A", .affinity = 1000000, .religion = "hellenic_pantheon"},
         {.name = "B", .affinity = 9000}, "A"},
        {"other culture", {.name = "A", .affinity = 100000, .culture = "samnite"}, {.name = "B", .affinity = 11000},
         "B"},
        {"other culture group", {.name = "A", .affinity = 1000000, .culture = "greek"},
         {.name = "B", .affinity = 11000}, "B"},
        {"other culture group ahead", {.name = "A", .affinity = 1000000, .culture = "greek"},
         {.name = "B", .affinity = 9000}, "A"},
        // 1/10000 of the value, before the final division: 100 - 1 = 99 left.
        {"religion and group", {.name = "A", .affinity = 99999000, .religion = "hellenic_pantheon", .culture = "greek"},
         {.name = "B", .affinity = 10000}, "B"},
        {"negative affinities", {.name = "A", .affinity = -5000}, {.name = "B", .affinity = -3000}, "B"},
    };
    for (const SCase& c : cases) {
        // Only the country's list is emptied; the characters of earlier cases stay alive in the
        // fixture. The leader is reset as well, so that he cannot carry over into the next case.
        m_country.characters.Clear();
        m_country.GetParty(PARTY_MILITARY).SetLeader(CFakeCharacter::GetNullCharacter());
        // The order of these two calls decides the ties.
        Add(c.first);
        Add(c.second);
        m_country.GetParty(PARTY_MILITARY).UpdateLeader(m_country);
        EXPECT_EQ(Leader(), c.leader) << c.name;
    }
}

TEST_F(PartiesTest, ANewLeaderTakesTheMarkFromTheOld)
{
    CFakeCharacter& old = Add({.name = "Old", .affinity = 1000, .age = 60});
    CParty& party = m_country.GetParty(PARTY_MILITARY);
    party.UpdateLeader(m_country);
    ASSERT_TRUE(old.HasPartyLeaderMark());
    // The leader stays out of the running while he leads; a better man is
    // found.
    Add({.name = "New", .affinity = 500});
    // The new man wins with 500 against the leader's 1000, because the sitting leader is not
    // compared at all. He would keep his place only if nobody else could stand.
    party.UpdateLeader(m_country);
    EXPECT_EQ(Leader(), "New");
    EXPECT_FALSE(old.HasPartyLeaderMark());
}

// Adds what a change of rule needs on top of the party fixture: the static modifiers, from which
// the effect text is made, and a living monarch.
class RulingPartyTest : public PartiesTest
{
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        GetModifierDatabase().LoadStaticModifiers(*OpenDataFile("common/static_modifiers.txt"), {});
        // The monarch is added like any other character, so he also stands in the country's list.
        m_country.monarch = &Add({.name = "Gaius"});
    }
    static void LoadIdeas(const std::string& text)
    {
        CTextReader reader(text);
        GetIdeaDatabase().Load(reader.Get());
    }
    static std::vector<std::pair<std::string, std::string>> Variables(const CMessage& message)
    {
        return message.GetVariables().GetAll();
    }
};

TEST_F(RulingPartyTest, TheRulingPartyIsReportedWithItsEffect)
{
    CParty& party = m_country.GetParty(PARTY_MILITARY);
    const int32_t start = DrawCount();
    party.ChangeRulingParty(m_country);
    // Stops the test if nothing was posted, since the next line takes the first message.
    ASSERT_EQ(Posted().size(), 1u);
    const CMessage& message = Posted()[0];
    EXPECT_EQ(message.GetType(), "RULINGPARTYUS");
    EXPECT_EQ(message.GetFirstTag(), m_country.tag);
    EXPECT_EQ(message.GetSecondTag().GetLetters(), "---");
    EXPECT_EQ(message.GetProvince(), 7);
    EXPECT_EQ(message.GetText(), "");
    // The order counts as well as the content. The country's own variables come first and those of
    // the message follow.
    EXPECT_EQ(Variables(message),
              (std::vector<std::pair<std::string, std::string>>{
                  {"MONARCHNAME", "Gaius"},
                  {"MESSENGER", "From the chancellor"},
                  {"PARTYNAME", "Military party"},
                  {"PARTYADJ", "Military"},
                  {"TITLE", "Consul"},
                  {"EFFECT", "Countries ruled by the Military party favour its ideas.\nCountry modifier:\n"
                             "Land morale: \xA7G+0.50\xA7W"},
              }));
    EXPECT_EQ(DrawCount(), start);

    // The same event is posted under another type when the country is not the player's own.
    m_country.localPlayer = false;
    party.ChangeRulingParty(m_country);
    EXPECT_EQ(Posted().back().GetType(), "RULINGPARTYOTHER");
}

TEST_F(RulingPartyTest, NothingHappensWithoutAValidRuler)
{
    // There are two ways of having no ruler, a null pointer and the null character, and both must
    // end the change before anything is posted.
    for (CFakeCharacter* ruler : {static_cast<CFakeCharacter*>(nullptr), &CFakeCharacter::GetNullCharacter()}) {
        m_country.monarch = ruler;
        m_country.GetParty(PARTY_CIVIC).ChangeRulingParty(m_country);
        EXPECT_TRUE(Posted().empty());
    }
}

TEST_F(RulingPartyTest, WithoutIdeaSlotsThePopulistsOnlyRule)
{
    // An idea is available, so it is the lack of slots alone that keeps the populists from
    // bringing one in.
    LoadIdeas("g = { a = { } }\n");
    const int32_t start = DrawCount();
    m_country.GetParty(PARTY_POPULIST).ChangeRulingParty(m_country);
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].GetType(), "RULINGPARTYUS");
    EXPECT_EQ(*Posted()[0].GetVariables().Find("EFFECT"), "Country modifier:\nNational revolt risk: \xA7G-1.00\xA7W");
    EXPECT_EQ(DrawCount(), start);
    // Without a new idea there is nothing to recalculate.
    EXPECT_EQ(m_country.recalculations, 0);
}

TEST_F(RulingPartyTest, ThePopulistsBringTheOnlyEligibleIdeaWithoutAReplacementDraw)
{
    LoadIdeas("g = { held = { } free = { land_morale = 1 } }\n");
    CIdea* held = GetIdeaDatabase().GetIdea("held");
    // Three slots, one of them filled. The idea already held is not eligible, which leaves "free"
    // as the only choice.
    m_country.ideas = {held, &GetNoIdea(), &GetNoIdea()};
    SetSyncTraceEnabled(true);
    // The copy is taken before the call, so its first value is the one the slot will be chosen
    // with.
    CRandom probe = GetGlobalRandom();
    const int32_t slotDraw = probe.Next();
    const int32_t start = DrawCount();
    m_country.GetParty(PARTY_POPULIST).ChangeRulingParty(m_country);
    EXPECT_EQ(DrawCount(), start + 1); // the slot only
    EXPECT_EQ(LinesOn(LOG_RANDOM), std::vector<std::string>{":47\n"});
    // The remainder by the number of slots picks the slot: a draw of 7 gives slot 1. A filled slot
    // can be hit too, in which case "held" is replaced.
    EXPECT_EQ(m_country.ideas[static_cast<size_t>(slotDraw % 3)], GetIdeaDatabase().GetIdea("free"));
    EXPECT_EQ(m_country.recalculations, 1);
    EXPECT_EQ(m_country.maintenanceUpdates, 1);

    // The new idea is reported before the ruling party, so the order of the two messages is fixed.
    ASSERT_EQ(Posted().size(), 2u);
    EXPECT_EQ(Posted()[0].GetType(), "NEWIDEAWE");
    EXPECT_EQ(Variables(Posted()[0]), (std::vector<std::pair<std::string, std::string>>{
                                          {"MONARCHNAME", "Gaius"},
                                          {"MESSENGER", "From the chancellor"},
                                          {"IDEA", "free"},
                                          {"COUNTRY", "Rome"},
                                      }));
    // The idea message carries no province, unlike the ruling party message with its capital.
    EXPECT_EQ(Posted()[0].GetProvince(), 0);
    EXPECT_EQ(*Posted()[1].GetVariables().Find("EFFECT"),
              "The populists bring in free.\nCountry modifier:\nNational revolt risk: \xA7G-1.00\xA7W");
}

TEST_F(RulingPartyTest, LaterEligibleIdeasEachTakeADraw)
{
    LoadIdeas("g1 = { a = { } b = { } }\ng2 = { c = { } }\n");
    // Both slots are empty, so all three ideas are eligible.
    m_country.ideas = {&GetNoIdea(), &GetNoIdea()};
    GetSystem()->SetRandomSeed(1234);
    SeedGlobalRandom();
    CRandom probe = GetGlobalRandom();
    // The copy must be drawn from in the order of the real calls: one draw for each eligible idea
    // after the first, in file order and across groups, and the slot last.
    const int32_t replaceB = probe.Next();
    const int32_t replaceC = probe.Next();
    const int32_t slot = probe.Next();
    // The first idea is taken without a draw, and each later one replaces the current choice when
    // its draw is divisible by four. The last replacement wins, so "c" is asked about first: draws
    // of 8 for "b" and 4 for "c" give "c", while 8 and 5 give "b".
    const char* expected = replaceC % 4 == 0 ? "c" : (replaceB % 4 == 0 ? "b" : "a");
    const int32_t start = DrawCount();
    m_country.localPlayer = false;
    m_country.GetParty(PARTY_POPULIST).ChangeRulingParty(m_country);
    // Two draws for "b" and "c" and one for the slot. The draw for "c" is made whatever the one
    // for "b" decided.
    EXPECT_EQ(DrawCount(), start + 3);
    EXPECT_EQ(m_country.ideas[static_cast<size_t>(slot % 2)], GetIdeaDatabase().GetIdea(expected));
    EXPECT_EQ(Posted()[0].GetType(), "NEWIDEAOTHER");
}
} // namespace
