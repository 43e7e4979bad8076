// The offers between two countries judged on the sample countries: military
// access asked for and offered, the insult, the gift, the claim, the call to
// arms and the sale of a province: when each is possible and may be sent,
// its status, a computer recipient's chance of accepting it, and the
// senate parties' opinions. Every country but those a case says otherwise
// is run by the computer; Northreach (a kingdom) acts, its envoy has a
// charisma of 3.
//
// Cultures: Aldmoor and Eastfold are Roman; Northreach Greek; Redmarsh and
// Westmere Macedonian (Greek and Macedonian are of one group). Religions:
// Aldmoor and Eastfold the Roman pantheon, the others the Hellenic (one
// group).
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/script/idtables.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/diplomaticactions.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

namespace
{
using countrytest::Date;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Takes thousandths, so Fixed(2000) is 2.0 and Fixed(50000) is 50.0. The helpers below that take
// whole units multiply by 1000 before calling it.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// What a case arranges on the sample countries before it asks.
class CWorld
{
public:
    virtual ~CWorld() = default;
    // Both records of the pair hold the value, in whole units.
    virtual void Relation(const char* a, const char* b, int32_t value) = 0;
    // The first country's units may enter the second's land.
    virtual void Access(const char* country, const char* land) = 0;
    // The cooldown runs in one direction and starts on the test's current day, so the first
    // country's envoy counts as still travelling to the second.
    virtual void Cooldown(const char* from, const char* to) = 0;
    // Returns the war so that a case can go on to change it, for example by taking a participant
    // out. The case must then refresh that country's war status itself.
    virtual CWar& War(const std::vector<const char*>& attackers, const std::vector<const char*>& defenders) = 0;
    // The start date matters because an ally's score grows with the months the alliance has
    // lasted.
    virtual void Alliance(const char* a, const char* b, const CDate& start) = 0;
    // The second pays tribute to the first.
    virtual void Tribute(const char* receiver, const char* payer) = 0;
    virtual void Marriage(const char* a, const char* b) = 0;
    // Adds the count to the country's list of owned provinces. It is separate from Cities, which
    // sets a number directly, so a case picks the one its action reads.
    virtual void Provinces(const char* country, int32_t count) = 0;
    virtual void Cities(const char* country, int32_t count) = 0;
    virtual void Ruler(const char* country, int32_t charisma) = 0;
    // Treasury and Badboy take thousandths while Relation takes whole units: Treasury("NOR",
    // 19999) is 19.999, but Relation("NOR", "EAS", 60) is 60.
    virtual void Treasury(const char* country, int32_t thousandths) = 0;
    virtual void Badboy(const char* country, int32_t thousandths) = 0;
    // A person plays the country.
    virtual void Human(const char* country) = 0;
    // The way out for a case that needs something the other calls do not offer, such as refreshing
    // the war status after changing a war.
    virtual CCountry& Get(const char* letters) = 0;
    // A province of the test, owned and held by the country.
    virtual CProvince& Province(int32_t id, const char* owner) = 0;
};

using Arrange = std::function<void(CWorld&)>;

// The fixture is itself the world it hands to the cases. The tables of cases stand outside any
// test class and could not reach its protected helpers, so each lambda works through the public
// CWorld interface instead.
class OfferTest : public countrytest::DiplomacyTest, public CWorld
{
protected:
    void SetUp() override
    {
        // The base sets up the sample countries first, since the loop below looks them up by tag.
        DiplomacyTest::SetUp();
        InitIdTables(0, 0);
        // Other dates are measured from this day: an alliance begun on 476.6.15 is exactly 48
        // months old.
        m_game.date = Date("480.6.15");
        // Each country gets an AI object, which marks it as run by the computer. The country holds
        // a plain pointer and m_ais owns the object, so the two must be undone in the reverse
        // order in TearDown.
        for (const char* tag : {"ALD", "EAS", "NOR", "RED", "WES"}) {
            m_ais.push_back(std::make_unique<CCountryAI>(Tag(tag)));
            Country(tag).SetAI(m_ais.back().get());
        }
        // The envoy is the first character made, so it has number 1. The pointer stays good as
        // more characters are added, because the vector moves the owning pointers and not the
        // characters.
        m_envoy = &NewCharacter("NOR", 3);
    }
    void TearDown() override
    {
        // The countries let go of their AI pointers before m_ais destroys the objects, or they
        // would be left pointing at freed memory. For a country a case made human this sets null a
        // second time, which changes nothing.
        for (const char* tag : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(tag).SetAI(nullptr);
        m_ais.clear();
        m_wars.Clear();
        m_characters.clear();
        // The id tables go after the characters, whose ids were made while the tables existed, and
        // the base is torn down last because the loop above still needs its countries.
        FreeIdTables();
        DiplomacyTest::TearDown();
    }

    // Makes a character of the country with a loyalty of 50.0 and keeps it in m_characters until
    // TearDown. The reference it returns must not be used after that.
    CCharacter& NewCharacter(const char* country, int32_t charisma)
    {
        // Numbers follow the size of the list, the first being 1. They stay unique as long as no
        // character is removed from the list in the middle of a test.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        scripttest::ReadText(*m_characters.back(), std::string("country = \"") + country + "\"");
        m_characters.back()->SetCharisma(charisma);
        m_characters.back()->SetLoyalty(Fixed(50000));
        return *m_characters.back();
    }
    CIdRef EnvoyRef() const { return CIdRef(m_envoy->GetId(), m_envoy->GetName()); }

    // CWorld
    void Relation(const char* a, const char* b, int32_t value) override
    {
        // Relations are kept once per direction, and an action may read either record, so both are
        // set. Access below is one-sided and sets a single record.
        Record(a, b).SetValue(Fixed(value * 1000));
        Record(b, a).SetValue(Fixed(value * 1000));
    }
    void Access(const char* country, const char* land) override { Record(country, land).SetMilitaryAccess(true); }
    void Cooldown(const char* from, const char* to) override
    {
        Country(from).StartDiplomatCooldown(Tag(to).GetIndex(), GetToday());
    }
    CWar& War(const std::vector<const char*>& attackers, const std::vector<const char*>& defenders) override
    {
        CWar& war = m_wars.Start(attackers, defenders);
        // All five countries are refreshed, not just those named, so a case may start several wars
        // in any order and each country's status reflects them all.
        for (const char* tag : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(tag).UpdateWarStatus();
        return war;
    }
    void Alliance(const char* a, const char* b, const CDate& start) override { Make<CAllianceRelation>(a, b, start); }
    void Tribute(const char* receiver, const char* payer) override
    {
        // The relation begins well before the test's day. Both ends are refreshed because one
        // becomes a receiver and the other a subject.
        Make<CTributeRelation>(receiver, payer, Date("470.1.1"));
        Country(receiver).UpdateSubjectStatus();
        Country(payer).UpdateSubjectStatus();
    }
    void Marriage(const char* a, const char* b) override { Make<CRoyalMarriageRelation>(a, b, Date("475.1.1")); }
    void Provinces(const char* country, int32_t count) override
    {
        // Adds bare ids from 900 upward without making any CProvince behind them, which is enough
        // where the provinces are merely counted. The counter is shared by all countries, so no id
        // is handed out twice in a test.
        for (int32_t i = 0; i < count; ++i)
            Country(country).GetOwnedProvinces().PushBack(900 + m_nextProvince++);
    }
    void Cities(const char* country, int32_t count) override { Country(country).SetNumOfCities(count); }
    void Ruler(const char* country, int32_t charisma) override
    {
        // The monarch needs a real character behind its id, since its charisma is read from there.
        // It takes the next free number, after the envoy's.
        CCharacter& ruler = NewCharacter(country, charisma);
        Country(country).InstallMonarch(CIdRef(ruler.GetId(), "ruler"), false);
    }
    void Treasury(const char* country, int32_t thousandths) override { Country(country).SetTreasury(Fixed(thousandths)); }
    void Badboy(const char* country, int32_t thousandths) override { Country(country).SetBadboy(Fixed(thousandths)); }
    // A country without an AI pointer counts as played by a person. The AI object itself stays in
    // m_ais until TearDown.
    void Human(const char* country) override { Country(country).SetAI(nullptr); }
    CCountry& Get(const char* letters) override { return Country(letters); }
    CProvince& Province(int32_t id, const char* owner) override
    {
        // The game owns the province. Owner and controller are set separately, so a case can later
        // give control to another country and leave the owner as it is.
        CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(id, "Province " + std::to_string(id)));
        province.SetOwner(Tag(owner), GetToday(), false, true);
        province.SetController(Tag(owner), GetToday(), false, true);
        return province;
    }

    // The localised text of the key, or for "ENROUTE" its opening words.
    static void ExpectStatus(const std::string& status, const char* key)
    {
        // This text ends with a date that depends on the cooldown, so it cannot be compared whole.
        // Other keys must match their localised text exactly.
        if (std::string(key) == "ENROUTE")
            EXPECT_THAT(status, HasSubstr("on his way until"));
        else
            EXPECT_EQ(status, Localise(key)) << key;
    }
    // The list has one number per senate party, in the order in which the action fills it in. The
    // tags are passed on their own and need not be those the action was built with.
    static std::vector<int32_t> Opinions(const CDiplomaticAction& action, const char* self, const char* other)
    {
        std::vector<int32_t> opinions;
        action.GetPartyOpinions(opinions, Tag(self), Tag(other));
        return opinions;
    }

    std::vector<std::unique_ptr<CCountryAI>> m_ais;
    diplomacytest::CTestWars m_wars;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    CCharacter* m_envoy = nullptr;
    int32_t m_nextProvince = 0;
};

// ---- Military access ----

struct SAccessCase
{
    const char* name;
    // True builds the offer of Northreach's own access, false the request for Eastfold's.
    bool offer;
    // True asks for or offers the access, false gives it up or revokes it. It also decides whether
    // the action needs an answer.
    bool value;
    Arrange arrange;
    // Possible and sendable differ at war: the action remains possible, but it may not be sent.
    bool possible;
    bool sendable;
    const char* status;
    int32_t chance;
};

// GoogleTest finds this overload by argument type and prints the case's name on a failure. Without
// it the struct, which holds a std::function, would be shown as raw bytes. The other case types
// below do the same.
void PrintTo(const SAccessCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class AccessTest : public OfferTest, public ::testing::WithParamInterface<SAccessCase>
{
};

TEST_P(AccessTest, JudgesTheAccessBetweenNorthreachAndEastfold)
{
    const SAccessCase& entry = GetParam();
    // The world is arranged before the action is built, so the action meets the finished state
    // whether it reads it in the constructor or when asked.
    entry.arrange(*this);
    std::unique_ptr<CDiplomaticAction> action;
    if (entry.offer)
        action = std::make_unique<COfferMilitaryAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    else
        action = std::make_unique<CMilitaryAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    action->SetValue(entry.value);
    EXPECT_EQ(action->IsPossible(), entry.possible);
    EXPECT_EQ(action->CanSend(), entry.sendable);
    ExpectStatus(action->GetStatusText(), entry.status);
    // The table spells out the sums with integer division. An offer at relation -101 is (200 -
    // 101) / 4 = 24, plus 3 for the envoy, so 27. At war the chance is 0 whatever the relation.
    EXPECT_EQ(action->GetAcceptChance(), entry.chance);
    EXPECT_EQ(action->NeedsAnswer(), entry.value);
    // A withdrawal can only be taken note of.
    EXPECT_EQ(action->IsAnswerOffered(ANSWER_ACCEPT), entry.value);
    EXPECT_TRUE(action->IsAnswerOffered(ANSWER_DECLINE));
    // Declining is open in both cases but reads differently: a real question is declined, a mere
    // notice is ignored.
    EXPECT_EQ(action->GetAnswerText(ANSWER_DECLINE), Localise(entry.value ? "DIP_DECLINE" : "DIP_IGNORE"));
}

// The chances: a request 2 x the envoy's 3 over its base, an offer once.
const std::vector<SAccessCase> ACCESS_CASES = {
    {"RequestAtPeaceIsRelationPlus50", false, true, [](CWorld&) {}, true, true, "MILACCDESC", 50 + 6},
    {"RequestAtRelation60", false, true, [](CWorld& w) { w.Relation("NOR", "EAS", 60); }, true, true, "MILACCDESC",
     110 + 6},
    {"RequestAtRelationMinus50FromTheSmallerHasBase0", false, true,
     [](CWorld& w) {
         // With three provinces added against two, a poor relation leaves the base at 0 and just
         // the envoy's 2 x 3 = 6 remains. The next case shifts one province across and the base
         // returns.
         w.Relation("NOR", "EAS", -50);
         w.Provinces("NOR", 3);
         w.Provinces("EAS", 2);
     },
     true, true, "MILACCDESC", 0 + 6},
    {"RequestAtRelationMinus50FromTheLargerHasAFifth", false, true,
     [](CWorld& w) {
         // The relation of -50 is counted from -200, which gives 150. A fifth of that is 30, plus
         // 5, plus the envoy's 6, so 41.
         w.Relation("NOR", "EAS", -50);
         w.Provinces("NOR", 4);
         w.Provinces("EAS", 1);
     },
     true, true, "MILACCDESC", 150 / 5 + 5 + 6},
    {"RequestForAccessHeld", false, true, [](CWorld& w) { w.Access("NOR", "EAS"); }, false, false, "MILACCDESC", 56},
    {"WithdrawalOfAccessHeld", false, false, [](CWorld& w) { w.Access("NOR", "EAS"); }, true, true,
     "CANCELMILACCDESC", 56},
    {"WithdrawalOfAccessNotHeld", false, false, [](CWorld&) {}, false, false, "MILACCDESC", 56},
    {"RequestAtWar", false, true, [](CWorld& w) { w.War({"NOR"}, {"EAS"}); }, true, false, "ISATWAR", 0},
    {"RequestDuringTheCooldownAtWar", false, true,
     [](CWorld& w) {
         // Both obstacles hold at once to fix their order: the status names the travelling envoy
         // and not the war, while the chance is still the 0 of a war.
         w.War({"NOR"}, {"EAS"});
         w.Cooldown("NOR", "EAS");
     },
     true, false, "ENROUTE", 0},
    {"OfferAtPeace", true, true, [](CWorld&) {}, true, true, "OFFERMILACCDESC", 200 / 4 + 3},
    {"OfferAtRelationMinus100", true, true, [](CWorld& w) { w.Relation("NOR", "EAS", -101); }, true, true,
     "OFFERMILACCDESC", 99 / 4 + 3},
    {"OfferOfAccessTheyHold", true, true, [](CWorld& w) { w.Access("EAS", "NOR"); }, false, false,
     "OFFERMILACCDESC", 53},
    {"OfferAtWarStillShowsItsText", true, true, [](CWorld& w) { w.War({"EAS"}, {"NOR"}); }, true, false,
     "OFFERMILACCDESC", 0},
    {"RevocationOfAccessTheyHold", true, false, [](CWorld& w) { w.Access("EAS", "NOR"); }, true, true,
     "REVOKEMILACCTITLE", 53},
    {"RevocationOfAccessTheyLack", true, false, [](CWorld& w) { w.Access("NOR", "EAS"); }, false, false,
     "REVOKEMILACCTITLE", 53},
};

// The case's name becomes part of the test's name, so it must be unique within its table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AccessTest, ::testing::ValuesIn(ACCESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfferTest, AnOfferNeverRisksItsEnvoy)
{
    // A badboy of 90.0 and a relation of -200 make the sender as unwelcome as the cases here get,
    // and the envoy still runs no risk.
    Badboy("NOR", 90000);
    Relation("NOR", "EAS", -200);
    const COfferMilitaryAccessAction offer(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    EXPECT_EQ(offer.GetImprisonChance(), 0);
    EXPECT_EQ(offer.GetKillChance(), 0);
}

// ---- Insult, gift and claim ----

struct SGiftCase
{
    const char* name;
    Arrange arrange;
    // The price in thousandths, so 6600 is 6.6. The title field holds the same price as the player
    // reads it, in brackets with one decimal.
    int32_t value;
    // Speaks for the gift alone. Whether the insult may be sent is worked out from insultStatus.
    bool sendable;
    const char* giftStatus;
    const char* insultStatus;
    const char* title;
};

void PrintTo(const SGiftCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class GiftTest : public OfferTest, public ::testing::WithParamInterface<SGiftCase>
{
};

TEST_P(GiftTest, PricesTheGiftAndJudgesItBesideAnInsult)
{
    const SGiftCase& entry = GetParam();
    // A full treasury of 500.0 is set before the case is arranged, so the dearest gift of 60.0 is
    // affordable and a case may still overwrite the sum.
    Treasury("NOR", 500000);
    entry.arrange(*this);
    const CSendGiftAction gift(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    const CInsultAction insult(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    EXPECT_EQ(gift.GetGiftValue().GetThousandths(), entry.value);
    EXPECT_EQ(gift.CanSend(), entry.sendable);
    // The treasury is asked again when the gift is carried out.
    EXPECT_EQ(gift.IsPossible(), entry.sendable);
    ExpectStatus(gift.GetStatusText(), entry.giftStatus);
    ExpectStatus(insult.GetStatusText(), entry.insultStatus);
    // The insult has no cost, so its plain description stands for being allowed. The cooldown case
    // is at war as well, so it rightly comes out false here.
    const bool peace = std::string(entry.insultStatus) == "INSULTDESC";
    EXPECT_EQ(insult.CanSend(), peace);
    EXPECT_EQ(insult.IsPossible(), peace);
    EXPECT_THAT(gift.GetTitle(), HasSubstr(entry.title));
    // The casts give both elements one type. A braced list of two different pointer types would
    // not compile in a range-based for.
    for (const CDiplomaticAction* action : {static_cast<const CDiplomaticAction*>(&gift),
                                            static_cast<const CDiplomaticAction*>(&insult)}) {
        EXPECT_FALSE(action->NeedsAnswer());
        EXPECT_EQ(action->GetAcceptChance(), 0);
    }
}

const std::vector<SGiftCase> GIFT_CASES = {
    {"FromOneCityIsTheLeast",
     [](CWorld& w) {
         // A sender with one city pays 6.6 even to a country of 40 cities with a ruler of charisma
         // 72. The two war cases below, also with one city, expect the same price.
         w.Cities("NOR", 1);
         w.Cities("EAS", 40);
         w.Ruler("EAS", 72);
     },
     6600, true, "SENDGIFTDESC", "INSULTDESC", "(6.6)"},
    {"FromTwentyFourToAHundredIsTheMost",
     [](CWorld& w) {
         // Three times the 20.0 that equals of 12 cities pay.
         w.Cities("NOR", 24);
         w.Cities("EAS", 100);
         w.Ruler("EAS", 8);
     },
     60000, true, "SENDGIFTDESC", "INSULTDESC", "(60.0)"},
    {"BetweenEquals",
     [](CWorld& w) {
         w.Cities("NOR", 12);
         w.Cities("EAS", 12);
     },
     20000, true, "SENDGIFTDESC", "INSULTDESC", "(20.0)"},
    // 0.5 x 0.5 x 1.5, each product truncated.
    {"ToACharmingRulerOfFewerCities",
     [](CWorld& w) {
         // Starting from the 20.0 of the case above: halved to 10.0, halved again to 5.0, then
         // raised by half to 7.5.
         w.Cities("NOR", 6);
         w.Cities("EAS", 3);
         w.Ruler("EAS", 5);
     },
     7500, true, "SENDGIFTDESC", "INSULTDESC", "(7.5)"},
    {"BeyondTheTreasury",
     [](CWorld& w) {
         w.Cities("NOR", 12);
         w.Cities("EAS", 12);
         // One thousandth short of the price of 20.000. It replaces the 500.0 the test set
         // beforehand, and shows that the whole price must be in hand.
         w.Treasury("NOR", 19999);
     },
     20000, false, "SENDGIFTNOCASH", "INSULTDESC", "(20.0)"},
    {"AtWar",
     [](CWorld& w) {
         w.Cities("NOR", 1);
         w.War({"NOR"}, {"EAS"});
     },
     6600, false, "WEWAR", "WEWAR", "(6.6)"},
    {"DuringTheCooldownAtWar",
     [](CWorld& w) {
         w.Cities("NOR", 1);
         w.War({"EAS"}, {"NOR"});
         // As with access, the envoy on his way outranks the war in the status, for the gift and
         // the insult alike.
         w.Cooldown("NOR", "EAS");
     },
     6600, false, "ENROUTE", "ENROUTE", "(6.6)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GiftTest, ::testing::ValuesIn(GIFT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfferTest, AClaimNeedsARoyalMarriageButNoEnvoy)
{
    // Built once with an empty envoy reference and then asked again after each change. The answers
    // follow the marriage and the cooldown, so the claim reads the world when asked and keeps no
    // result from its construction.
    CClaimAction claim(CIdRef(), Tag("NOR"), Tag("EAS"), GetToday());
    EXPECT_FALSE(claim.IsPossible());
    EXPECT_FALSE(claim.CanSend());
    ExpectStatus(claim.GetStatusText(), "NOCLAIMMARRIAGE");
    Marriage("NOR", "EAS");
    EXPECT_TRUE(claim.IsPossible());
    EXPECT_TRUE(claim.CanSend());
    ExpectStatus(claim.GetStatusText(), "CLAIMDESC");
    Cooldown("NOR", "EAS");
    ExpectStatus(claim.GetStatusText(), "ENROUTE");
    EXPECT_FALSE(claim.NeedsAnswer());
    EXPECT_EQ(claim.GetAcceptChance(), 0);
}

// ---- Party opinions ----

TEST_F(OfferTest, EachOfferHasItsPartiesOpinions)
{
    // None of the sample countries is of another religion group, so Eastfold is changed to supply
    // that case.
    Country("EAS").SetReligion(*GetReligionDatabase().GetReligion("judaism"));
    CMilitaryAccessAction ask(EnvoyRef(), Tag("NOR"), Tag("RED"), GetToday());
    // The value turns a request into its withdrawal, and the parties' views of it change sign with
    // it: towards Redmarsh 100, 0, -50, 50, -100 becomes -100, 0, 50, -50, 100.
    CMilitaryAccessAction giveUp(EnvoyRef(), Tag("NOR"), Tag("RED"), GetToday());
    giveUp.SetValue(false);
    const COfferMilitaryAccessAction offer(EnvoyRef(), Tag("NOR"), Tag("RED"), GetToday());
    const CInsultAction insult(EnvoyRef(), Tag("NOR"), Tag("RED"), GetToday());
    const CSendGiftAction gift(EnvoyRef(), Tag("NOR"), Tag("RED"), GetToday());
    const CClaimAction claim(EnvoyRef(), Tag("NOR"), Tag("RED"), GetToday());
    const CCallAction call(EnvoyRef(), Tag("NOR"), Tag("RED"), {}, GetToday());
    // All the actions are built towards Redmarsh, yet the rows ask about other countries too. The
    // opinions come from the tags passed to Opinions and not from the action's own recipient.
    struct SRow
    {
        // A reference keeps the derived type, so the right override answers. The actions are
        // declared before the rows and outlive them.
        const CDiplomaticAction& action;
        const char* other;
        std::vector<int32_t> opinions;
    };
    // Redmarsh: same religion, another culture of the group. Aldmoor:
    // another religion of the group, another culture group. Eastfold (now
    // Jewish): another religion group, another culture group.
    const std::vector<SRow> rows = {
        {ask, "RED", {100, 0, -50, 50, -100}},
        {ask, "ALD", {100, 0, 50, 100, -100}},
        {giveUp, "RED", {-100, 0, 50, -50, 100}},
        {giveUp, "EAS", {-100, 0, -100, -100, 100}},
        {offer, "RED", {-100, 0, 50, -50, 100}},
        {offer, "EAS", {-100, 0, -100, -100, 100}},
        {insult, "RED", {100, -50, -100, 50, -100}},
        {insult, "ALD", {100, -50, 50, 100, -100}},
        {insult, "EAS", {100, -50, 100, 100, -100}},
        {gift, "RED", {-100, 0, 50, 50, 50}},
        {gift, "EAS", {-100, 0, -50, -50, 50}},
        {claim, "RED", {100, 0, -50, 50, -100}},
        {claim, "EAS", {100, 0, 100, 100, -100}},
        {call, "EAS", {0, 0, 0, 0, 0}},
    };
    for (const SRow& row : rows) {
        // Names the action and the country in a failure, since the rows share one expectation.
        SCOPED_TRACE(row.action.GetTextKey() + std::string(" towards ") + row.other);
        EXPECT_THAT(Opinions(row.action, "NOR", row.other), ElementsAreArray(row.opinions));
    }
}

// ---- Call to arms ----

struct SCallCase
{
    const char* name;
    Arrange arrange;
    // Also the expected result of CanSend: for a call the two agree in each case, even during the
    // cooldown.
    bool possible;
    const char* status;
    // Not held within 0 to 100: the case at peace expects 100 + 6 = 106. It is also given where
    // the call is impossible, as with a tributary, so it must be read together with possible.
    int32_t chance;
};

void PrintTo(const SCallCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class CallTest : public OfferTest, public ::testing::WithParamInterface<SCallCase>
{
};

// Northreach fights Eastfold (attacking unless a case says otherwise) and
// calls Redmarsh against every enemy it has.
TEST_P(CallTest, JudgesACallOfRedmarshAgainstNorthreachsEnemies)
{
    const SCallCase& entry = GetParam();
    entry.arrange(*this);
    // The list of enemies starts empty. SetRecipient fills it with the enemies Redmarsh is not yet
    // fighting, so the wars must have been arranged before.
    CCallAction call(EnvoyRef(), Tag("NOR"), Tag("RED"), {}, GetToday());
    call.SetRecipient(Tag("RED"));
    EXPECT_EQ(call.IsPossible(), entry.possible);
    EXPECT_EQ(call.CanSend(), entry.possible);
    ExpectStatus(call.GetStatusText(), entry.status);
    EXPECT_EQ(call.GetAcceptChance(), entry.chance);
    EXPECT_EQ(call.GetImprisonChance(), 0);
    EXPECT_EQ(call.GetKillChance(), 0);
}

// Four years to the day before the date set in SetUp: 48 months / 24 adds 2 to the ally's score.
const CDate ALLIED_SINCE("476.6.15");

// The ally's score: (relation to Northreach - relation to the enemy) / 8 +
// the enemy's badboy - Northreach's, plus the alliance's months / 24 (48
// months: 2), 25 x (strength ratio - 1) (no one has regiments or
// manpower: 0), then 2 x the envoy's charisma of 3.
const std::vector<SCallCase> CALL_CASES = {
    {"AnAllyWeighsRelationsBadboyAndTheAlliancesAge",
     [](CWorld& w) {
         // Relations give (80 - -40) / 8 = 15, badboy 6.0 - 2.0 = 4, the alliance 2 and the envoy
         // 6, so 27.
         w.War({"NOR"}, {"EAS"});
         w.Alliance("NOR", "RED", ALLIED_SINCE);
         w.Relation("RED", "NOR", 80);
         w.Relation("RED", "EAS", -40);
         w.Badboy("EAS", 6000);
         w.Badboy("NOR", 2000);
     },
     true, "CALLDESC", 15 + 4 + 2 + 6},
    {"ADefendingActorGains40",
     [](CWorld& w) {
         // Here Northreach is the one attacked, which adds 40. Relations and badboy are left alone
         // and add nothing: 2 + 40 + 6 = 48.
         w.War({"EAS"}, {"NOR"});
         w.Alliance("NOR", "RED", ALLIED_SINCE);
     },
     true, "CALLDESC", 2 + 40 + 6},
    {"AHumanEnemyWithBadboyIsAlwaysFought",
     [](CWorld& w) {
         w.War({"NOR"}, {"EAS"});
         w.Alliance("NOR", "RED", ALLIED_SINCE);
         // The relation alone would cost the score 200 / 8 = 25. A badboy of just 0.001 on a human
         // enemy overrides the whole sum and gives 100.
         w.Relation("RED", "EAS", 200);
         w.Human("EAS");
         w.Badboy("EAS", 1);
     },
     true, "CALLDESC", 100},
    {"TheCountryPaidTributeIsCalledAtOnce",
     [](CWorld& w) {
         w.War({"NOR"}, {"EAS"});
         // Redmarsh receives the tribute and Northreach pays it. That stands in for an alliance,
         // and the relation of -200 does not count.
         w.Tribute("RED", "NOR");
         w.Relation("RED", "NOR", -200);
     },
     true, "CALLDESC", 100},
    {"ATributaryIsNoAllyToCall",
     [](CWorld& w) {
         w.War({"NOR"}, {"EAS"});
         // The same tie the other way round. The call becomes impossible, though the chance is
         // still given as 100.
         w.Tribute("NOR", "RED");
     },
     false, "CALLDESC", 100},
    {"NoAllianceNoCall", [](CWorld& w) { w.War({"NOR"}, {"EAS"}); }, false, "CALLDESC", 2 * 0 + 6 + 0},
    {"AnAllyAlsoAlliedWithTheEnemyIsNeverWon",
     [](CWorld& w) {
         w.War({"NOR"}, {"EAS"});
         w.Alliance("NOR", "RED", ALLIED_SINCE);
         w.Alliance("RED", "EAS", ALLIED_SINCE);
     },
     false, "CALLDESC", 0},
    {"AnAllyThatLeftTheWarCannotBeCalledAgain",
     [](CWorld& w) {
         CWar& war = w.War({"NOR", "RED"}, {"EAS"});
         // War has already refreshed every country by now, so Redmarsh needs a second refresh
         // after leaving, or its status would still be that of a participant.
         war.RemoveAttacker(GetCountryDatabase().FindTag("RED"), true);
         w.Get("RED").UpdateWarStatus();
         w.Alliance("NOR", "RED", ALLIED_SINCE);
     },
     false, "CALLDESC", 0},
    {"AnAllyOfTheEnemysSideIsNotCalled",
     [](CWorld& w) {
         w.War({"NOR"}, {"EAS", "WES"});
         w.Alliance("NOR", "RED", ALLIED_SINCE);
         // Redmarsh is allied not with the main enemy but with a country fighting beside it, which
         // is enough to rule out the call.
         w.Alliance("RED", "WES", ALLIED_SINCE);
     },
     false, "CALLDESC", 0},
    {"AtPeaceThereIsNoOneToCallAgainst", [](CWorld& w) { w.Alliance("NOR", "RED", ALLIED_SINCE); }, false,
     "ALREADY_CALLED_ALLY", 100 + 6},
    {"DuringTheCooldown",
     [](CWorld& w) {
         w.War({"NOR"}, {"EAS"});
         w.Alliance("NOR", "RED", ALLIED_SINCE);
         // The cooldown changes the status text alone. The call stays possible and keeps its
         // chance of 2 + 6 = 8.
         w.Cooldown("NOR", "RED");
     },
     true, "ENROUTE", 2 + 6},
};

INSTANTIATE_TEST_SUITE_P(Cases, CallTest, ::testing::ValuesIn(CALL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfferTest, SettingTheRecipientAppendsTheEnemiesItDoesNotFight)
{
    // Northreach has two enemies and Redmarsh already fights one of them, Westmere, so Eastfold is
    // the one left to call against.
    War({"NOR"}, {"EAS"});
    War({"NOR"}, {"WES"});
    War({"RED"}, {"WES"});
    CCallAction call(EnvoyRef(), Tag("NOR"), Tag("RED"), {}, GetToday());
    call.SetRecipient(Tag("RED"));
    EXPECT_THAT(call.GetVersus(), ElementsAreArray({Tag("EAS")}));
    // Each call adds to the list without clearing it or looking for duplicates, so a second one
    // for the same recipient lists Eastfold twice.
    call.SetRecipient(Tag("RED"));
    EXPECT_THAT(call.GetVersus(), ElementsAreArray({Tag("EAS"), Tag("EAS")}));
    // The list travels with the action, unknown tags dropped.
    CCallAction read;
    // The key is repeated once per enemy. QQQ names no country and is skipped, and the others keep
    // their order.
    scripttest::ReadText(read, "actor = \"NOR\" recipient = \"RED\" versus = \"EAS\" versus = \"QQQ\" versus = \"WES\"");
    EXPECT_THAT(read.GetVersus(), ElementsAreArray({Tag("EAS"), Tag("WES")}));
    const std::unique_ptr<CDiplomaticAction> clone = read.Clone();
    EXPECT_THAT(static_cast<const CCallAction&>(*clone).GetVersus(), ElementsAreArray({Tag("EAS"), Tag("WES")}));
    EXPECT_THAT(countrytest::Written(read, false), HasSubstr("versus=\"EAS\"\nversus=\"WES\"\n"));
}

// ---- Sale of a province ----

struct SSaleCase
{
    const char* name;
    // The province (id 31, population 2.0, Greek and Hellenic by default,
    // with a port, no cores, owned and held by Northreach); Eastfold buys
    // with 100.000 in its treasury.
    std::function<void(CWorld&, CProvince&)> arrange;
    // In whole units, unlike the treasury: a price of 100 equals Treasury("EAS", 100000).
    int32_t amount;
    bool possible;
    bool sendable;
    // May fall below zero, since the deductions are not cut off: at twice the treasury it is 1 - 1
    // - 98 = -98.
    int32_t chance;
};

void PrintTo(const SSaleCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class SaleTest : public OfferTest, public ::testing::WithParamInterface<SSaleCase>
{
};

TEST_P(SaleTest, ValuesTheProvinceAsTheBuyer)
{
    const SSaleCase& entry = GetParam();
    // The defaults are set before the case is arranged, so a case can replace the culture, the
    // religion, the controller or the treasury.
    CProvince& province = Province(31, "NOR");
    province.SetPopulation(0, Fixed(2000));
    province.SetCulture(GetCultureDatabase().GetCulture("greek"));
    province.SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"));
    // The port spares the province the 99 points that one with neither port nor border loses, as
    // the island further down shows.
    province.CreatePort(0);
    Treasury("EAS", 100000);
    entry.arrange(*this, province);
    const CSellProvinceAction sale(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), entry.amount, province.GetId());
    EXPECT_EQ(sale.IsPossible(), entry.possible);
    EXPECT_EQ(sale.CanSend(), entry.sendable);
    // The price enters as price + 1: for nothing, 25 x 2.0 / 1 = 50 is cut to 40, and for 1000, 50
    // / 1001 is raised to 1. War or a foreign controller rules out the sale but leaves the chance
    // at 40.
    EXPECT_EQ(sale.GetAcceptChance(), entry.chance);
    // The text is the same in each case, even when the sale cannot be sent.
    ExpectStatus(sale.GetStatusText(), "SELLPROVTITLE");
}

const std::vector<SSaleCase> SALE_CASES = {
    {"ForNothingCutTo40", [](CWorld&, CProvince&) {}, 0, true, true, 40},
    {"ForAThousandRaisedTo1",
     [](CWorld& w, CProvince&) { w.Treasury("EAS", 5000000); }, 1000, true, true, 1},
    {"ForTheWholeTreasuryWithoutPenalty", [](CWorld&, CProvince&) {}, 100, true, true, 1},
    {"ForTwiceTheTreasury", [](CWorld&, CProvince& p) { p.AddCore(GetCountryDatabase().FindTag("NOR")); }, 200, true,
     true, 1 - 1 - 98},
    {"ACoreOfTheBuyerOfItsCultureAndReligion",
     [](CWorld&, CProvince& p) {
         // Being the buyer's own core brings its bonus, but it still costs the 1 point taken for a
         // core: 40 + 20 + 25 + 10 - 1 = 94.
         p.AddCore(GetCountryDatabase().FindTag("EAS"));
         p.SetCulture(GetCultureDatabase().GetCulture("roman"));
         p.SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
     },
     0, true, true, 40 + 20 + 25 + 10 - 1},
    {"OfTheBuyersCultureGroup", [](CWorld&, CProvince& p) { p.SetCulture(GetCultureDatabase().GetCulture("etruscan")); },
     0, true, true, 40 + 10},
    {"ABuyerExactlyOneInDebtGivesNoDivision", [](CWorld& w, CProvince&) { w.Treasury("EAS", -1000); }, 5, true, true,
     0},
    {"AtWar", [](CWorld& w, CProvince&) { w.War({"EAS"}, {"NOR"}); }, 0, false, false, 40},
    {"HeldByAnother",
     [](CWorld&, CProvince& p) { p.SetController(GetCountryDatabase().FindTag("WES"), GetToday(), false, true); }, 0,
     false, false, 40},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaleTest, ::testing::ValuesIn(SALE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfferTest, TheIslandOfStrangersIsValuedBelowNothing)
{
    // Unlike the province in SaleTest this one gets no port, and that brings the deduction of 99.
    CProvince& island = Province(32, "NOR");
    island.SetPopulation(0, Fixed(2000));
    island.SetCulture(GetCultureDatabase().GetCulture("greek"));
    island.SetReligion(*GetReligionDatabase().GetReligion("judaism"));
    island.AddCore(Tag("NOR"));
    // More than the price of 20, so no deduction for an unaffordable price mixes into the sum.
    Treasury("EAS", 100000);
    // 25 x 2.0 / 21.0 = 2.380, then -10 (religion), -99 (no port, no
    // border), -1 (one core): -107.620, truncated toward zero.
    const CSellProvinceAction sale(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), 20, 32);
    EXPECT_EQ(sale.GetAcceptChance(), -107);
}

TEST_F(OfferTest, ASaleWithoutAProvinceMaySendItsDialogButNeverBeCarriedOut)
{
    // The id -1 stands for a province not chosen yet: the dialog may open, but nothing can be
    // carried out until one is set.
    const CSellProvinceAction sale(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), 10, -1);
    EXPECT_TRUE(sale.CanSend());
    EXPECT_FALSE(sale.IsPossible());
    EXPECT_EQ(sale.GetAcceptChance(), 0);
    // Nor does id 0, or one that names no province.
    for (const int32_t id : {0, 77}) {
        // These ids count as a choice that names no province, so unlike -1 they also stop the
        // dialog.
        const CSellProvinceAction other(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), 10, id);
        EXPECT_FALSE(other.CanSend()) << id;
        EXPECT_FALSE(other.IsPossible()) << id;
    }
}

TEST_F(OfferTest, ASaleTravelsWithItsProvinceAndAPriceNeverBelowNothing)
{
    CSellProvinceAction read;
    // The negative price becomes 0 as it is read. Type 2 reads as an accepted action, which the
    // check on the clone below confirms.
    scripttest::ReadText(read, "actor = \"NOR\" recipient = \"EAS\" type = 2 province = 31 amount = -500");
    EXPECT_EQ(read.GetProvinceId(), 31);
    EXPECT_EQ(read.GetAmount(), 0);
    read.SetAmount(120);
    read.SetLastCommandDate(Date("480.3.1"));
    // Cloned after the price and the date were changed, so the copy must carry the current values
    // and not those first read.
    const std::unique_ptr<CDiplomaticAction> clone = read.Clone();
    const auto& copy = static_cast<const CSellProvinceAction&>(*clone);
    EXPECT_EQ(copy.GetAmount(), 120);
    EXPECT_EQ(copy.GetProvinceId(), 31);
    EXPECT_EQ(copy.GetType(), ACTION_ACCEPTED);
    EXPECT_EQ(copy.GetLastCommandDate(), Date("480.3.1"));
    EXPECT_THAT(countrytest::Written(copy, false), HasSubstr("province=31\namount=120\n"));
}

TEST_F(OfferTest, TheSellersPartiesWeighTheProvince)
{
    CProvince& province = Province(31, "NOR");
    // Built before the province has its culture and religion. The sale knows it by id and looks at
    // it when the opinions are asked for.
    const CSellProvinceAction sale(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), 10, 31);
    province.SetCulture(GetCultureDatabase().GetCulture("macedonian"));
    province.SetReligion(*GetReligionDatabase().GetReligion("judaism"));
    EXPECT_THAT(Opinions(sale, "NOR", "EAS"), ElementsAreArray({-100, 50, -100, -100, -50}));
    // Culture and religion change together, taking the third and fourth opinions from -100 to 0.
    // The other three do not depend on either, so they stay as they were.
    province.SetCulture(GetCultureDatabase().GetCulture("roman"));
    province.SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    EXPECT_THAT(Opinions(sale, "NOR", "EAS"), ElementsAreArray({-100, 50, 0, 0, -50}));
}
} // namespace
