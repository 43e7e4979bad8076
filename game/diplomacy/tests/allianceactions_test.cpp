// The alliance, annexation, tribute, guarantee and warning actions on the
// sample countries, each owning one province of its own unless a case says
// otherwise: when each may be taken and sent, what it says, how a computer
// recipient weighs it, what the parties of a senate think of it, and what
// carrying it out changes, for a local actor, a local recipient and a
// third machine.
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "engine/script/token.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "game/character/character.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using countrytest::Date;

// The fixture keeps one envoy from Northreach for the actions the cases build. Countries,
// relations, wars and posted messages live in shared state, so a test that runs a table of cases
// in one fixture has to undo each case before the next one starts.
class AllianceActionTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        // The id tables are set up before the first character gets its id, and TearDown frees them
        // after the characters are gone. Keep that nesting when adding set-up here.
        InitIdTables(0, 0);
        GiveProvinces({"ALD", "EAS", "NOR", "RED", "WES"});
        m_envoy = &Character("NOR", 0);
        // The message handler is one shared instance, so whatever was posted before the test body
        // is taken out here. Otherwise it would be counted among the messages a case expects.
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        // What the last case posted is drained as well, so that nothing is left in the shared
        // handler for the next test.
        CMessageHandler::GetInstance().TakePosted();
        m_wars.Clear();
        // This destroys the envoy too, so m_envoy dangles from here on. gtest builds a new fixture
        // object for the next test, where SetUp assigns it again.
        m_characters.clear();
        FreeIdTables();
        DiplomacyTest::TearDown();
    }

    // Makes a character of the country, owned by the fixture. The returned reference stays good
    // when more are added, because the vector holds pointers and only those move as it grows.
    CCharacter& Character(const char* country, int32_t charisma)
    {
        // Numbers start at 1 and follow the vector's size: the first character gets 1, the second
        // 2. They stay unique as long as characters are only appended.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        // The country is given as script text and goes through the character's own reader, while
        // the charisma is set directly.
        scripttest::ReadText(*m_characters.back(), std::string("country = \"") + country + "\"");
        m_characters.back()->SetCharisma(charisma);
        return *m_characters.back();
    }
    // The envoy is named to an action by id, so the character has to exist before an action is
    // built.
    CIdRef EnvoyRef() const { return CIdRef(m_envoy->GetId(), "envoy"); }

public:
    // Builds an action sent today by the shared envoy. Value true proposes or gives something,
    // false ends it. Extra arguments go to the constructor after the date, which is how the
    // tribute amount gets in. It is public because the execution cases call it through a reference
    // to this class, which a test's derived class could not do with a protected member.
    template <typename T, typename... Extra>
    std::unique_ptr<T> Action(const char* actor, const char* recipient, bool value, Extra... extra) const
    {
        auto action = std::make_unique<T>(EnvoyRef(), Tag(actor), Tag(recipient), GetToday(), extra...);
        action->SetValue(value);
        return action;
    }

protected:
    // Each country keeps its own record of the other, so the value is written on both sides.
    // Amounts are in thousandths: 190000 is a relation of 190.000.
    static void SetRelation(const char* a, const char* b, int32_t thousandths)
    {
        Country(a).GetRelation(Tag(b)).SetValue(CFixedPoint::FromThousandths(thousandths));
        Country(b).GetRelation(Tag(a)).SetValue(CFixedPoint::FromThousandths(thousandths));
    }
    // The receiver gets tribute from the payer, since the date.
    static CTributeRelation& Tribute(const char* receiver, const char* payer, const CDate& start)
    {
        // The order of the tags carries the meaning: the first country receives, the second pays.
        // LinkOf further down reads the receiver back with GetFirst.
        CTributeRelation& tribute = DiplomacyTest::Make<CTributeRelation>(receiver, payer, start);
        // The relation is made directly and not by carrying out an action, so the subject status
        // of both countries is brought up to date here.
        Country(receiver).UpdateSubjectStatus();
        Country(payer).UpdateSubjectStatus();
        return tribute;
    }
    // The income goes in through the country's script reader, so the thousandths are first turned
    // into decimal text.
    static void SetAveragedIncome(const char* country, int32_t thousandths)
    {
        scripttest::ReadText(Country(country), "averaged_income = " + FixedPointToString(thousandths));
    }
    // Takes the messages out of the handler and returns their keys in the order posted. A second
    // call sees only what was posted in between, so call it once per check.
    static std::vector<std::string> Posted()
    {
        std::vector<std::string> keys;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            keys.push_back(message.GetType());
        return keys;
    }
    // Reads one direction only, what a holds towards b. A test that cares about both sides has to
    // ask twice.
    static int32_t Relation(const char* a, const char* b)
    {
        return Country(a).GetRelation(Tag(b)).GetValue().GetThousandths();
    }

    // The wars a case starts. A table test clears them after each case, and TearDown clears them
    // once more in case a failed assertion left the test early.
    diplomacytest::CTestWars m_wars;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    // Points at the first entry of m_characters and does not own it. Tests change its charisma
    // before they ask an action for its chance.
    CCharacter* m_envoy = nullptr;
};

// --- The alliance ---

struct SAllianceCase
{
    const char* name;
    // True offers an alliance, false breaks one. The value also decides which text key is
    // expected.
    bool value;
    // Runs just before the action is built, so a case can describe a situation that must not exist
    // while the other cases run.
    std::function<void()> setUp;
    bool possible;
    // Kept apart from possible because the two can differ: breaking with a union partner is
    // possible, yet it cannot be sent.
    bool canSend;
    // A localisation key, compared through Localise. The status is checked even where sending is
    // refused, as there it may name the obstacle, such as WEWAR or SUBJECT.
    const char* status;
};

// Each case runs against the same three countries: set up, refresh the derived statuses, question
// the action, then put everything back. WES serves as the outsider that is fought, allied with or
// paid.
TEST_F(AllianceActionTest, AnAllianceIsOfferedOrBrokenOnlyBetweenFreeCountriesAtPeace)
{
    const std::vector<SAllianceCase> cases = {
        {"a plain offer", true, [] {}, true, true, "OFFERALLIANCEDESC"},
        {"an offer to an ally", true, [] { Make<CAllianceRelation>("NOR", "RED", GetToday()); },
         false, false, "OFFERALLIANCEDESC"},
        {"a break of an alliance", false, [] { Make<CAllianceRelation>("NOR", "RED", GetToday()); }, true, true,
         "CANCELALLIANCEDESC"},
        {"a break of no alliance", false, [] {}, false, false, "CANCELALLIANCEDESC"},
        {"an offer to an enemy", true, [this] { m_wars.Start({"NOR"}, {"RED"}); }, false, false, "WEWAR"},
        {"a break while the recipient fights", false,
         [this] {
             // The alliance is there to be broken, so the war of Redmarsh against a third country
             // is what stands in the way. The same break without that war is allowed two cases
             // above.
             Make<CAllianceRelation>("NOR", "RED", GetToday());
             m_wars.Start({"RED"}, {"WES"});
         },
         false, false, "THEYWAR"},
        {"an offer by a tributary", true, [] { Tribute("WES", "NOR", GetToday()); }, false, false, "SUBJECT"},
        {"an offer to another's tributary", true, [] { Tribute("WES", "RED", GetToday()); }, false, false,
         "OFFERALLIANCEDESC"},
        {"an offer to one's own tributary", true, [] { Tribute("NOR", "RED", GetToday()); }, true, true,
         "OFFERALLIANCEDESC"},
        {"an offer to a country in civil war with an ally", true,
         [] {
             // No war is started here. Redmarsh's opponent in its civil war is Northreach's ally,
             // and that alone is enough for the offer to be refused with THEYWAR.
             Country("RED").SetCivilWarOpponent(Tag("WES"));
             Make<CAllianceRelation>("NOR", "WES", GetToday());
         },
         false, false, "THEYWAR"},
        {"a break of a union partner", false,
         [] {
             // Both relations stand at once. The alliance makes the break possible, and the union
             // keeps it from being sent, while the status text stays the ordinary one.
             Make<CAllianceRelation>("NOR", "RED", GetToday());
             Make<CUnionRelation>("NOR", "RED", GetToday());
         },
         true, false, "CANCELALLIANCEDESC"},
    };
    for (const SAllianceCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The set-ups start wars and make relations directly, so the war and subject statuses are
        // recomputed before the action reads them. This also clears what the previous case left,
        // since the clean-up below does not refresh them.
        for (const char* tag : {"NOR", "RED", "WES"}) {
            Country(tag).UpdateWarStatus();
            Country(tag).UpdateSubjectStatus();
        }
        const auto action = Action<CAllianceAction>("NOR", "RED", c.value);
        EXPECT_EQ(action->IsPossible(), c.possible);
        EXPECT_EQ(action->CanSend(), c.canSend);
        EXPECT_EQ(action->GetStatusText(), Localise(c.status));
        // The two expected keys are compared letter by letter. The key for a break has a single L
        // in its second half, unlike the CANCELALLIANCEDESC status, so do not bring the two
        // spellings into line here alone.
        EXPECT_EQ(action->GetTextKey(), c.value ? "ALLIANCE" : "CANCELALIANCE");
        m_wars.Clear();
        // Deleting the relations removes them for the whole world, and the loop after it then
        // resets what the three countries hold about one another.
        GetDiplomacy().DeleteRelations();
        for (const char* tag : {"NOR", "RED", "WES"})
            for (const char* other : {"NOR", "RED", "WES"})
                Country(tag).GetRelation(Tag(other)).Reset();
        // The civil war is not part of m_wars or of the relations, so it has to be ended
        // separately with an empty tag. Otherwise the cases after it would still see WES as
        // Redmarsh's opponent.
        Country("RED").SetCivilWarOpponent(CCountryTag());
    }
}

TEST_F(AllianceActionTest, TheAllianceChanceWeighsRelationStrengthFaithAndTribute)
{
    // Northreach's capital lies 2000 away from Redmarsh's, which is 400
    // off a one-province recipient's score; so the plain offer is
    // (0 + 100) / 3 + 20 (the same faith) - 400, plus twice an envoy of
    // charisma 6.
    m_envoy->SetCharisma(6);
    // Held at zero throughout, so that only the columns of the table vary between the cases.
    Country("RED").SetStability(CFixedPoint());
    struct SCase
    {
        const char* name;
        // In thousandths, but the score uses whole units cut towards zero: -999 becomes 0 and
        // scores like a neutral relation, while -1000 is -1 and already gives no chance at all.
        int32_t relation;
        // Northreach keeps its one province, so this number is also how many times larger the
        // recipient is. Zero has to give the same result as one.
        int32_t recipientProvinces;
        bool tribute;
        // The raw score, not a percentage held within 0 and 100. The plain offer is 33 + 20 - 400
        // + 12 = -335, where 100 / 3 is cut to 33, and the tributary's is 100 + 12 = 112.
        int32_t chance;
    };
    const std::vector<SCase> cases = {
        {"relation -1.000 gives nothing", -1000, 1, false, 0},
        {"relation -0.999 is 0 whole units", -999, 1, false, 33 + 20 - 400 + 12},
        {"a recipient three times as large gives nothing", 0, 3, false, 0},
        {"a recipient without land counts as one province", 0, 0, false, 33 + 20 - 400 + 12},
        {"a tributary is capped at 100 before the envoy", 0, 1, true, 100 + 12},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRelation("NOR", "RED", c.relation);
        // Redmarsh's list is rewritten from scratch in each case: three provinces give 20, 21 and
        // 22. Because of that the clean-up does not have to restore it.
        CList<int32_t>& owned = Country("RED").GetOwnedProvinces();
        owned.Clear();
        for (int32_t i = 0; i < c.recipientProvinces; ++i)
            owned.PushBack(20 + i);
        if (c.tribute)
            Tribute("NOR", "RED", GetToday());
        // The chance is asked for directly, without first checking whether the offer may be made
        // or sent.
        EXPECT_EQ(Action<CAllianceAction>("NOR", "RED", true)->GetAcceptChance(), c.chance);
        // The tribute goes with the other relations, and both records are reset, so the next case
        // starts from nothing but the relation it sets itself.
        GetDiplomacy().DeleteRelations();
        Country("NOR").GetRelation(Tag("RED")).Reset();
        Country("RED").GetRelation(Tag("NOR")).Reset();
    }
}

TEST_F(AllianceActionTest, AnOfferIsAnsweredAndABreakIsNot)
{
    // No alliance has been made for either action: the value alone separates the offer, which
    // waits for a reply, from the break, which takes effect by itself.
    EXPECT_TRUE(Action<CAllianceAction>("NOR", "RED", true)->NeedsAnswer());
    EXPECT_FALSE(Action<CAllianceAction>("NOR", "RED", false)->NeedsAnswer());
}

// --- The annexation ---

TEST_F(AllianceActionTest, OnlyALongAndFriendlyTributaryOfOurFaithMayBeAskedToJoin)
{
    struct SCase
    {
        const char* name;
        int32_t relation;
        // Null means that no tribute is made, which is what makes the annexation impossible rather
        // than merely unsendable.
        const char* tributeStart;
        bool recipientAtWar;
        bool otherFaith;
        bool possible;
        // Needs more than ten years of tribute and a relation of at least 190.000. A start on
        // 469.12.31 is 3651 days ago and passes, while 470.1.1 is 3650 days ago and fails, as does
        // a relation of 189.999.
        bool canSend;
        // The text does not mirror canSend. A friendly, long-standing tributary that is at war or
        // of another faith cannot be asked, yet it still shows ANNEXDESC. War is named only where
        // the relation and the time fall short as well.
        const char* status;
    };
    // Today is 480.1.1, exactly ten years of 365 days after 470.1.1.
    const std::vector<SCase> cases = {
        {"a friendly tributary of ten years", 190000, "469.12.31", false, false, true, true, "ANNEXDESC"},
        {"a relation of 189.999", 189999, "470.1.1", false, false, true, false, "ANNEXINVALID"},
        {"a tributary of exactly ten years", 190000, "470.1.1", false, false, true, false, "ANNEXINVALID"},
        {"a tributary at war", 190000, "469.12.31", true, false, true, false, "ANNEXDESC"},
        {"an unfriendly tributary at war", 0, "470.1.1", true, false, true, false, "THEYATWAR"},
        {"a tributary of another faith", 190000, "469.12.31", false, true, true, false, "ANNEXDESC"},
        {"no tributary", 190000, nullptr, false, false, false, false, "ANNEXINVALID"},
    };
    // Taken before the loop changes Redmarsh's faith, so that each case can put the original one
    // back.
    const CReligion& own = Country("RED").GetReligion();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRelation("NOR", "RED", c.relation);
        if (c.tributeStart != nullptr)
            Tribute("NOR", "RED", Date(c.tributeStart));
        if (c.recipientAtWar) {
            // The war is with WES, not with the actor: it is any fighting of the recipient that
            // blocks the request here. Only Redmarsh's war status matters, so only that one is
            // refreshed.
            m_wars.Start({"RED"}, {"WES"});
            Country("RED").UpdateWarStatus();
        }
        if (c.otherFaith)
            Country("RED").SetReligion(*GetReligionDatabase().GetReligion("zoroastrianism"));
        const auto action = Action<CAnnexAction>("NOR", "RED", true);
        EXPECT_EQ(action->IsPossible(), c.possible);
        EXPECT_EQ(action->CanSend(), c.canSend);
        EXPECT_EQ(action->GetStatusText(), Localise(c.status));
        // The wars go first and the status is recomputed after them, since it is derived from
        // them. The subject status is likewise refreshed only once the tribute has been deleted.
        m_wars.Clear();
        Country("RED").UpdateWarStatus();
        Country("RED").SetReligion(own);
        GetDiplomacy().DeleteRelations();
        Country("NOR").GetRelation(Tag("RED")).Reset();
        Country("RED").GetRelation(Tag("NOR")).Reset();
        Country("RED").UpdateSubjectStatus();
    }
}

TEST_F(AllianceActionTest, TheAnnexationChanceRisesWithTheRecipientsTroubles)
{
    struct SCase
    {
        const char* name;
        int32_t relation;
        // In thousandths. With twenty years of tribute, -2.500 gives 25, -1.500 gives 15, -0.500
        // gives 10 and a stable country 5.
        int32_t stability;
        // Compared with today, 480.1.1. The tribute's age is worth half a point a year in these
        // cases: ten, twenty and forty years give 20, 25 and 35 at the same stability.
        const char* tributeStart;
        // In whole units, unlike the two columns in thousandths, and multiplied by 1000 when it is
        // set. It belongs to the actor and comes off one for one: 25 - 7 = 18.
        int32_t badboy;
        // Provinces on top of Redmarsh's own. One is enough to make it larger than Northreach with
        // its single province, and the chance drops to 0.
        int32_t extraRecipientProvinces;
        int32_t chance;
    };
    const std::vector<SCase> cases = {
        {"a relation of 189.999", 189999, -2500, "460.1.1", 0, 0, 0},
        {"stability -2.500 with twenty years of tribute", 190000, -2500, "460.1.1", 0, 0, 25},
        {"stability -1.500", 190000, -1500, "460.1.1", 0, 0, 15},
        {"stability -0.500", 190000, -500, "460.1.1", 0, 0, 10},
        {"a stable recipient", 190000, 0, "460.1.1", 0, 0, 5},
        {"ten years of tribute", 190000, -2500, "470.1.1", 0, 0, 20},
        {"forty years of tribute", 190000, -2500, "440.1.1", 0, 0, 35},
        {"the actor's badboy", 190000, -2500, "460.1.1", 7, 0, 18},
        {"a larger recipient", 190000, -2500, "460.1.1", 0, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRelation("NOR", "RED", c.relation);
        // Stability and badboy are written in every case, including the zeros, which is why the
        // clean-up leaves them alone.
        Country("RED").SetStability(CFixedPoint::FromThousandths(c.stability));
        Country("NOR").SetBadboy(CFixedPoint::FromThousandths(c.badboy * 1000));
        Tribute("NOR", "RED", Date(c.tributeStart));
        for (int32_t i = 0; i < c.extraRecipientProvinces; ++i)
            Country("RED").GetOwnedProvinces().PushBack(40 + i);
        // The chance and the right to send are separate questions: exactly ten years of tribute
        // gives 20 here, though the test above shows that such a request cannot be sent yet.
        EXPECT_EQ(Action<CAnnexAction>("NOR", "RED", true)->GetAcceptChance(), c.chance);
        GetDiplomacy().DeleteRelations();
        Country("NOR").GetRelation(Tag("RED")).Reset();
        Country("RED").GetRelation(Tag("NOR")).Reset();
        // The added provinces are taken out by the same numbers, so Redmarsh keeps the province
        // the fixture gave it.
        for (int32_t i = 0; i < c.extraRecipientProvinces; ++i)
            Country("RED").GetOwnedProvinces().RemoveItem(40 + i);
    }
}

// --- Tribute ---

TEST_F(AllianceActionTest, TributeIsDemandedOfferedAndEndedOnlyWhereItCanBe)
{
    struct SCase
    {
        const char* name;
        // Picks the class and with it the direction of payment: true is COfferTributeAction, where
        // the actor pays, false is CVassalAction, where the actor receives.
        bool offer;
        // True starts a tribute and false ends one, so together with offer there are four
        // situations: demand, offer, release and breaking free.
        bool value;
        std::function<void()> setUp;
        // Not a condition for sending. A release with no tribute standing is not possible but may
        // still be sent, until the relation falls to -150.001.
        bool possible;
        bool canSend;
        // The name of a key says little about the outcome: the plain demand and the plain offer,
        // both allowed, show DEMANDTRIBUTEINVALID and VASALINVALID.
        const char* status;
        // For a release the key depends on the world as well as on the action: CANCELVASSAL while
        // Redmarsh pays Northreach, BREAKVASSAL when there is nothing to release.
        const char* textKey;
    };
    const std::vector<SCase> cases = {
        {"a demand", false, true, [] {}, true, true, "DEMANDTRIBUTEINVALID", "VASSAL"},
        {"a demand of a tributary", false, true, [] { Tribute("WES", "RED", GetToday()); }, false, false,
         "SUBJECT_PAYING_TRIBUTE", "VASSAL"},
        {"a demand of a country at war", false, true, [this] { m_wars.Start({"RED"}, {"WES"}); }, false, false,
         "THEYWAR", "VASSAL"},
        {"a demand at a relation of -150.001", false, true, [] { SetRelation("NOR", "RED", -150001); }, false,
         false, "DEMANDTRIBUTEINVALID", "VASSAL"},
        {"an offer", true, true, [] {}, true, true, "VASALINVALID", "OFFERTRIBUTE"},
        {"an offer while at war", true, true, [this] { m_wars.Start({"NOR"}, {"WES"}); }, false, false, "WEWAR",
         "OFFERTRIBUTE"},
        {"the release of a tributary", false, false, [] { Tribute("NOR", "RED", GetToday()); }, true, true,
         "CANCELVASSALDESC", "CANCELVASSAL"},
        {"a tributary breaking free", true, false, [] { Tribute("RED", "NOR", GetToday()); }, true, true,
         "BREAKVASSALDESC", "BREAKVASSAL"},
        {"a release with no tribute sent anyway", false, false, [] {}, false, true, "BREAKVASSALDESC",
         "BREAKVASSAL"},
        {"a release at -150.001 with no tribute", false, false, [] { SetRelation("NOR", "RED", -150001); }, false,
         false, "BREAKVASSALDESC", "BREAKVASSAL"},
        {"a break during a truce", true, false,
         [] {
             // The tribute exists, so the date of the last war, one year before today, is what
             // forbids the break. It is written on both records, because no war is actually fought
             // that would leave it there.
             Tribute("RED", "NOR", GetToday());
             Record("NOR", "RED").SetLastWar(Date("479.1.1"));
             Record("RED", "NOR").SetLastWar(Date("479.1.1"));
         },
         false, false, "NOT_DURING_TRUCE", "BREAKVASSAL"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The tributes and wars of the set-up have to reach the statuses before the action is
        // asked, as in the alliance cases.
        for (const char* tag : {"NOR", "RED", "WES"}) {
            Country(tag).UpdateWarStatus();
            Country(tag).UpdateSubjectStatus();
        }
        const CFixedPoint amount = CFixedPoint::FromThousandths(1000);
        // Both kinds of action derive from CTributeAction, so one pointer can hold either and the
        // checks below are shared.
        std::unique_ptr<CTributeAction> action;
        if (c.offer)
            action = Action<COfferTributeAction>("NOR", "RED", c.value, amount);
        else
            action = Action<CVassalAction>("NOR", "RED", c.value, amount);
        EXPECT_EQ(action->IsPossible(), c.possible);
        EXPECT_EQ(action->CanSend(), c.canSend);
        EXPECT_EQ(action->GetStatusText(), Localise(c.status));
        EXPECT_EQ(action->GetTextKey(), c.textKey);
        // Wars and relations go before the statuses are recomputed, as these are derived from
        // them. The records are reset too, which takes the lowered relations with them.
        m_wars.Clear();
        GetDiplomacy().DeleteRelations();
        for (const char* tag : {"NOR", "RED", "WES"}) {
            for (const char* other : {"NOR", "RED", "WES"})
                Country(tag).GetRelation(Tag(other)).Reset();
            Country(tag).UpdateWarStatus();
            Country(tag).UpdateSubjectStatus();
        }
    }
}

TEST_F(AllianceActionTest, TheTributeChancesRefuseWhatCannotBeWeighed)
{
    // Redmarsh's manpower and income, and Northreach's; neighbours they are
    // not, so 50 comes off every score; an envoy of charisma 40 adds 80.
    m_envoy->SetCharisma(40);
    // Neutral relation and zero stability add nothing, so the score is just 80 from the envoy less
    // 50 for the distance, which is 30 in every case.
    SetRelation("NOR", "RED", 0);
    Country("NOR").SetStability(CFixedPoint());
    Country("RED").SetStability(CFixedPoint());
    struct SCase
    {
        const char* name;
        bool offer;
        // Men, incomes and tribute are all in thousandths. For demands the men's ratio is ours to
        // theirs: 9000 to 1000 is 9 and is capped at 3, while 1499 to 1000 falls just short of the
        // 1.5 needed.
        int32_t ourMen;
        int32_t theirMen;
        int32_t ourIncome;
        int32_t theirIncome;
        // For a demand it is measured against the recipient's income: 1.000 of 10.000 is a share
        // of 0.1, giving 30 * 3 * 0.9 = 81. A share of 0.3001 is past the limit and gives 0.
        int32_t tribute;
        // For the first offer a fifth of our 10.000 is 2.000, so 1.000 is a share of 0.5, and with
        // equal men 30 * 0.5 = 15. Where an income or both countries' men are zero the expected
        // chance is plainly 0, so no ratio may be formed from them.
        int32_t chance;
    };
    const std::vector<SCase> cases = {
        // Demands: score 30, ratio capped at 3, times 1 - share.
        {"a demand of a tenth of the income", false, 9000, 1000, 0, 10000, 1000, 81},
        {"a demand of more than three tenths", false, 9000, 1000, 0, 10000, 3001, 0},
        {"a demand from less than 1.5 times the men", false, 1499, 1000, 0, 10000, 1000, 0},
        {"a demand where neither has men", false, 0, 0, 0, 10000, 1000, 0},
        {"a demand of a recipient without income", false, 9000, 1000, 0, 0, 1000, 0},
        // Offers: share of a fifth of our income times the men's ratio.
        {"an offer of half our income unit", true, 1000, 1000, 10000, 10000, 1000, 15},
        {"an offer below 0.020 of their income", true, 1000, 1000, 1000, 100000, 1999, 0},
        {"an offer of a small share and little of their income", true, 1000, 1000, 100000, 20000, 1999, 0},
        {"an offer where neither has men", true, 0, 0, 10000, 10000, 1000, 0},
        {"an offer from a country without income", true, 1000, 1000, 0, 10000, 1000, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All four figures are overwritten for each case, so the loop needs no clean-up.
        Country("NOR").SetMaxManpower(CFixedPoint::FromThousandths(c.ourMen));
        Country("RED").SetMaxManpower(CFixedPoint::FromThousandths(c.theirMen));
        SetAveragedIncome("NOR", c.ourIncome);
        SetAveragedIncome("RED", c.theirIncome);
        const CFixedPoint amount = CFixedPoint::FromThousandths(c.tribute);
        // Only proposals are weighed here, so the value is true for both classes.
        const int32_t chance = c.offer ? Action<COfferTributeAction>("NOR", "RED", true, amount)->GetAcceptChance()
                                       : Action<CVassalAction>("NOR", "RED", true, amount)->GetAcceptChance();
        EXPECT_EQ(chance, c.chance);
    }
}

TEST_F(AllianceActionTest, ACancelledTributeIsOnlyAcknowledged)
{
    // The amount is passed to the cancellations too, because the constructor takes one either way.
    const CFixedPoint amount = CFixedPoint::FromThousandths(1000);
    const auto release = Action<CVassalAction>("NOR", "RED", false, amount);
    const auto stop = Action<COfferTributeAction>("NOR", "RED", false, amount);
    const auto demand = Action<CVassalAction>("NOR", "RED", true, amount);
    // The loop and the comparison for the demand rely on the order of the answer constants, with
    // accept and decline before the harsher refusals. A new constant has to be placed with that in
    // mind.
    for (int32_t option = ANSWER_ACCEPT; option <= ANSWER_DECLINE_KILL; ++option) {
        SCOPED_TRACE(option);
        // A release leaves the recipient a single button, the decline, which serves as the
        // acknowledgement. An ended payment also keeps the options after it.
        EXPECT_EQ(release->IsAnswerOffered(option), option == ANSWER_DECLINE);
        EXPECT_EQ(stop->IsAnswerOffered(option), option != ANSWER_ACCEPT);
        EXPECT_EQ(demand->IsAnswerOffered(option), option <= ANSWER_DECLINE);
    }
    // The same answer reads differently by action: declining the end of payments is labelled as
    // ignoring it, while declining a demand keeps the ordinary label.
    EXPECT_EQ(stop->GetAnswerText(ANSWER_DECLINE), Localise("DIP_IGNORE"));
    EXPECT_EQ(stop->GetAnswerText(ANSWER_DECLINE_KILL), Localise("DIP_DECLINE_KILL"));
    // An answer that is not offered has an empty text rather than a label.
    EXPECT_EQ(stop->GetAnswerText(ANSWER_ACCEPT), "");
    EXPECT_EQ(demand->GetAnswerText(ANSWER_DECLINE), Localise("DIP_DECLINE"));
    EXPECT_FALSE(release->NeedsAnswer());
    EXPECT_TRUE(demand->NeedsAnswer());
    // The killing option is on offer for an ended payment, yet the chance reported for it is 0.
    EXPECT_EQ(stop->GetKillChance(), 0);
}

TEST_F(AllianceActionTest, ADateBeforeTheCalendarsFirstDayIsNotTaken)
{
    // A date of a negative year does not read back as it is written: the
    // relayed command would differ from the one the host took.
    COfferTributeAction read;
    // Valid dates are read first, so that the refusal below can be seen as both fields keeping
    // their old values. An empty object could not show the difference.
    scripttest::ReadText(read, "date = \"480.3.2\" last_command_date = \"481.1.5\"");
    ASSERT_EQ(read.GetDate().ToString(), "480.3.2");
    // Both fields are negative at once, so each has to be refused on its own account and neither
    // may overwrite what it had.
    scripttest::ReadText(read, "date = \"-80.1.-13\" last_command_date = \"-1.12.31\"");
    EXPECT_EQ(read.GetDate().ToString(), "480.3.2");
    EXPECT_EQ(read.GetLastCommandDate().ToString(), "481.1.5");
    // The boundary itself: year 0 is still accepted and replaces the earlier date.
    scripttest::ReadText(read, "date = \"0.1.1\"");
    EXPECT_EQ(read.GetDate().ToString(), "0.1.1");
}

TEST_F(AllianceActionTest, ATributeTravelsWithItsAmountAndNeverBelowZero)
{
    // An amount with a fraction, so that a writer or reader that kept whole units only would show
    // up.
    const auto demand = Action<CVassalAction>("NOR", "RED", true, CFixedPoint::FromThousandths(12500));
    COfferTributeAction read;
    // There are two ways in for a negative amount, the script reader here and the constructor
    // below, and both have to end at 0. A demand for -0.001 must not turn into a payment the other
    // way.
    scripttest::ReadText(read, "actor = \"NOR\" recipient = \"RED\" tribute = -2.5");
    EXPECT_EQ(read.GetTribute().GetThousandths(), 0);
    EXPECT_EQ(Action<CVassalAction>("NOR", "RED", true, CFixedPoint::FromThousandths(-1))->GetTribute().GetThousandths(),
              0);
    // The action is written, read into an empty one and written again, as text and as binary.
    // Equal output shows that nothing is lost, and the amount is checked separately in case both
    // outputs lacked it.
    for (const bool binary : {false, true}) {
        CVassalAction copy;
        const auto [first, second] = countrytest::WriteReadWrite(*demand, copy, binary);
        EXPECT_EQ(first, second);
        EXPECT_EQ(copy.GetTribute().GetThousandths(), 12500);
    }
    const std::unique_ptr<CDiplomaticAction> clone = demand->Clone();
    // A clone comes back as the base class, so its real type is asserted first. The static_cast
    // below is valid only because of this.
    ASSERT_NE(dynamic_cast<CVassalAction*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<CVassalAction&>(*clone).GetTribute().GetThousandths(), 12500);
}

// --- The guarantee and the warning ---

TEST_F(AllianceActionTest, AGuaranteeOrWarningIsGivenOnceAndNeverToAnEnemy)
{
    // The two actions are built once and questioned again after each change below, which shows
    // that the conditions are looked up at the time of asking and not stored at construction.
    const auto guarantee = Action<CGuaranteeAction>("NOR", "RED", true);
    const auto warning = Action<CWarnAction>("NOR", "RED", true);
    EXPECT_TRUE(guarantee->IsPossible());
    EXPECT_TRUE(warning->CanSend());
    EXPECT_EQ(guarantee->GetStatusText(), Localise("GUARANTDESC"));
    EXPECT_EQ(warning->GetStatusText(), Localise("WARNDESC"));

    // The relations are made directly in the same direction as the actions. From here on a second
    // guarantee or warning is refused and the status says why.
    Make<CGuaranteeRelation>("NOR", "RED", GetToday());
    Make<CWarningRelation>("NOR", "RED", GetToday());
    EXPECT_FALSE(guarantee->IsPossible());
    EXPECT_FALSE(warning->CanSend());
    EXPECT_EQ(guarantee->GetStatusText(), Localise("HASGUARANT"));
    EXPECT_EQ(warning->GetStatusText(), Localise("HASWARN"));
    // The other way round is another matter.
    EXPECT_TRUE(Action<CGuaranteeAction>("RED", "NOR", true)->GetStatusText() == Localise("GUARANTDESC"));

    // The old guarantee and warning have to be gone before the war starts. Otherwise the refusals
    // below could come from them and prove nothing about the war.
    GetDiplomacy().DeleteRelations();
    Record("NOR", "RED").Reset();
    Record("RED", "NOR").Reset();
    // No status refresh follows: a war between the two countries themselves is noticed without
    // one.
    m_wars.Start({"NOR"}, {"RED"});
    EXPECT_FALSE(guarantee->IsPossible());
    EXPECT_FALSE(warning->IsPossible());
    EXPECT_EQ(guarantee->GetStatusText(), Localise("WEWAR"));
    EXPECT_EQ(warning->GetStatusText(), Localise("WEWAR"));
    EXPECT_FALSE(guarantee->NeedsAnswer());
    EXPECT_FALSE(warning->NeedsAnswer());
}

TEST_F(AllianceActionTest, TheDiplomatOnHisWayComesFirst)
{
    // Marks a diplomat from Northreach to Redmarsh as sent today. The cooldown belongs to the
    // pair, so it covers the whole list of actions below.
    Country("NOR").StartDiplomatCooldown(Tag("RED").GetIndex(), GetToday());
    const CFixedPoint amount = CFixedPoint::FromThousandths(1000);
    // The list is filled by push_back inside a lambda, because a braced initialiser would have to
    // copy the unique_ptrs. The lambda is called at once, so the result can be const.
    const std::vector<std::unique_ptr<CDiplomaticAction>> actions = [&] {
        std::vector<std::unique_ptr<CDiplomaticAction>> list;
        list.push_back(Action<CAllianceAction>("NOR", "RED", true));
        list.push_back(Action<CAnnexAction>("NOR", "RED", true));
        list.push_back(Action<CGuaranteeAction>("NOR", "RED", true));
        list.push_back(Action<CWarnAction>("NOR", "RED", true));
        list.push_back(Action<CVassalAction>("NOR", "RED", true, amount));
        list.push_back(Action<COfferTributeAction>("NOR", "RED", true, amount));
        return list;
    }();
    // One text serves for all six, since they share actor, recipient and date. Looking for the
    // year guards against an empty text that would compare equal everywhere.
    const std::string enRoute = GetEnRouteText(*actions[0]);
    EXPECT_NE(enRoute.find("480"), std::string::npos);
    for (const auto& action : actions) {
        SCOPED_TRACE(action->GetTextKey());
        // This must win over the other reasons. The annexation has no tributary to work on and
        // would show ANNEXINVALID otherwise, but the diplomat under way is reported first.
        EXPECT_EQ(action->GetStatusText(), enRoute);
    }
    EXPECT_FALSE(actions[0]->CanSend());
}

// --- Party opinions ---

TEST_F(AllianceActionTest, EachPartyJudgesTheActionByFaithCultureAndOverlordship)
{
    // Northreach (Greek, Hellenic gods) and Redmarsh (Macedonian, Hellenic
    // gods): one faith, one culture group, two cultures. Eastfold: Roman,
    // Roman gods: another faith of the same group, another culture group.
    const CFixedPoint amount = CFixedPoint::FromThousandths(1000);
    struct SCase
    {
        const char* name;
        // Builds the action only when its case runs.
        std::function<std::unique_ptr<CDiplomaticAction>()> make;
        const char* other;
        // One value per party, in a fixed order, with the military and the merchants in the first
        // two places. In this table the last place is -100 for what is proposed or given and 100
        // for the three cases that end something.
        std::vector<int32_t> opinions;
    };
    const std::vector<SCase> cases = {
        {"alliance, same faith", [&] { return Action<CAllianceAction>("NOR", "RED", true); },
         "RED", {0, 0, 50, -50, -100}},
        {"alliance broken, another faith and culture group",
         [&] { return Action<CAllianceAction>("NOR", "EAS", false); }, "EAS",
         {0, 0, 50, 100, 100}},
        {"annexation", [&] { return Action<CAnnexAction>("NOR", "RED", true); }, "RED",
         {100, 0, -50, 50, -100}},
        {"warning", [&] { return Action<CWarnAction>("NOR", "EAS", true); }, "EAS",
         {100, 0, 50, 100, -100}},
        {"guarantee", [&] { return Action<CGuaranteeAction>("NOR", "EAS", true); },
         "EAS", {0, 0, 50, -50, -100}},
        {"demand", [&] { return Action<CVassalAction>("NOR", "RED", true, amount); },
         "RED", {0, 100, -50, 50, -100}},
        {"release", [&] { return Action<CVassalAction>("NOR", "EAS", false, amount); },
         "EAS", {0, -100, -50, -100, 100}},
        {"offer",
         [&] { return Action<COfferTributeAction>("NOR", "RED", true, amount); },
         "RED", {-100, -50, 0, -50, -100}},
        {"stopping payment",
         [&] { return Action<COfferTributeAction>("NOR", "EAS", false, amount); },
         "EAS", {100, 50, 50, 100, 100}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh vector for each case, so the comparison also fails if the number of parties is
        // wrong.
        std::vector<int32_t> opinions;
        c.make()->GetPartyOpinions(opinions, Tag("NOR"), Tag(c.other));
        EXPECT_EQ(opinions, c.opinions);
    }
    // The overlord's allies please the military and the merchants.
    Tribute("NOR", "RED", GetToday());
    std::vector<int32_t> opinions;
    // The same alliance as in the first case, now with Redmarsh paying tribute to Northreach. The
    // first two opinions rise from 0 to 100 and the other three stay at 50, -50 and -100.
    Action<CAllianceAction>("NOR", "RED", true)->GetPartyOpinions(opinions, Tag("NOR"), Tag("RED"));
    EXPECT_EQ(opinions, (std::vector<int32_t>{100, 100, 50, -50, -100}));
}
} // namespace

// --- Carrying them out ---

namespace
{
struct SExecution
{
    const char* name;
    // Takes the fixture as an argument, so the builders can be written as free-standing lambdas
    // before the loop and still use its envoy.
    std::function<std::unique_ptr<CDiplomaticAction>(const AllianceActionTest&)> make;
    // The stage at which the action is carried out: a request just sent, or one the recipient has
    // accepted or declined. The same action has different effects at each.
    int32_t type;
    std::function<void()> setUp;
    // The relation between Northreach and Redmarsh afterwards, from 0.
    int32_t relation;
    // What links them afterwards: "alliance", "guarantee", "warning",
    // "tribute NOR" (Northreach receives), "tribute RED", "union" or "".
    const char* link;
    // Northreach's badboy in thousandths, starting from 0 in each run. Breaking an alliance that
    // stands costs 2.000.
    int32_t badboy;
    // Redmarsh holds a casus belli on Northreach.
    bool casusBelli;
    // The message for a local actor, a local recipient and a third
    // country; none when null.
    const char* keys[3];
};

// Gives a pair's link as one word and stops at the first found, in the order alliance, guarantee,
// warning, tribute, union. If two links stood at once, only the earlier one would be reported.
std::string LinkOf(const CCountryRelation& record)
{
    if (record.GetAlliance() != nullptr)
        return "alliance";
    if (record.GetGuarantee() != nullptr)
        return "guarantee";
    if (record.GetWarning() != nullptr)
        return "warning";
    // Unions and tributes share one slot in the record, so the cast tells them apart. It has to
    // come before the plain null check, which would call a tribute a union.
    if (const auto* tribute = dynamic_cast<const CTributeRelation*>(record.GetUnionOrTribute()))
        return "tribute " + tribute->GetFirst().GetLetters();
    if (record.GetUnionOrTribute() != nullptr)
        return "union";
    return "";
}
} // namespace

// Runs each case three times, as the actor's, the recipient's and an outsider's machine.
// Relations, links, badboy and the casus belli must come out alike in all three, and only the
// message and its province may differ.
TEST_F(AllianceActionTest, CarryingOutChangesTheSameOnEveryMachineAndTellsEachItsOwnMessage)
{
    const CFixedPoint amount = CFixedPoint::FromThousandths(12500);
    auto alliance = [](bool value) {
        return [value](const AllianceActionTest& test) { return test.Action<CAllianceAction>("NOR", "RED", value); };
    };
    auto demand = [amount](bool value) {
        return [=](const AllianceActionTest& test) { return test.Action<CVassalAction>("NOR", "RED", value, amount); };
    };
    auto offer = [amount](bool value) {
        return [=](const AllianceActionTest& test) {
            return test.Action<COfferTributeAction>("NOR", "RED", value, amount);
        };
    };
    // The starting situations. In paysUs Redmarsh pays the actor, which demand(false) then
    // releases, and in wePay the actor pays, which offer(false) then stops.
    auto allied = [] { Make<CAllianceRelation>("NOR", "RED", GetToday()); };
    auto paysUs = [] { Tribute("NOR", "RED", GetToday()); };
    auto wePay = [] { Tribute("RED", "NOR", GetToday()); };
    auto united = [] { Make<CUnionRelation>("NOR", "RED", GetToday()); };
    auto nothing = [] {};
    // Three things have to hold across the table: a request that waits for an answer changes
    // nothing, ending something already gone costs nothing, and a standing union is neither
    // replaced by a tribute nor removed by a release. These cases also expect no message. The
    // casus belli arises only when the payer breaks free, not when the receiver lets it go.
    const std::vector<SExecution> cases = {
        {"an offer of alliance awaits its answer", alliance(true), ACTION_REQUEST, nothing, 0, "", 0, false, {}},
        {"an accepted alliance", alliance(true), ACTION_ACCEPTED, nothing, 15000, "alliance", 0, false,
         {"MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER"}},
        {"a refused alliance", alliance(true), ACTION_DECLINED, nothing, -5000, "", 0, false,
         {"MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER"}},
        {"a broken alliance", alliance(false), ACTION_REQUEST, allied, -80000, "", 2000, false,
         {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"}},
        {"a break carried out as an answer", alliance(false), ACTION_ACCEPTED, allied, -80000, "", 2000, false,
         {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"}},
        {"a break of an alliance gone already", alliance(false), ACTION_REQUEST, nothing, 0, "", 0, false, {}},
        {"a guarantee",
         [](const AllianceActionTest& test) { return test.Action<CGuaranteeAction>("NOR", "RED", true); },
         ACTION_REQUEST, nothing, 0, "guarantee", 0, false, {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"}},
        {"a warning", [](const AllianceActionTest& test) { return test.Action<CWarnAction>("NOR", "RED", true); },
         ACTION_REQUEST, nothing, 0, "warning", 0, false, {"WEWARN", "WARNTOUS", "WARNTOOTHER"}},
        {"a demand awaits its answer", demand(true), ACTION_REQUEST, nothing, 0, "", 0, false, {}},
        {"an accepted demand", demand(true), ACTION_ACCEPTED, nothing, 0, "tribute NOR", 0, false,
         {"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER"}},
        {"a refused demand", demand(true), ACTION_DECLINED, nothing, -10000, "", 0, false,
         {"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER"}},
        {"an accepted offer", offer(true), ACTION_ACCEPTED, nothing, 0, "tribute RED", 0, false,
         {"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER"}},
        {"a refused offer", offer(true), ACTION_DECLINED, nothing, -30000, "", 0, false,
         {"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER"}},
        {"a tributary released", demand(false), ACTION_REQUEST, paysUs, -50000, "", 0, false,
         {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"}},
        {"a tributary breaking free", offer(false), ACTION_DECLINED, wePay, -50000, "", 0, true,
         {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"}},
        {"a release of a tribute gone already", demand(false), ACTION_REQUEST, nothing, 0, "", 0, false, {}},
        {"a release where a union stands", demand(false), ACTION_REQUEST, united, 0, "union", 0, false, {}},
        {"an accepted demand where a union stands", demand(true), ACTION_ACCEPTED, united, 0, "union", 0, false, {}},
    };
    // The order matches the keys of a case: index 0 is the actor, 1 the recipient and 2 a third
    // country.
    const char* const locals[] = {"NOR", "RED", "WES"};
    for (const SExecution& c : cases)
        for (int32_t role = 0; role < 3; ++role) {
            SCOPED_TRACE(std::string(c.name) + ", local " + locals[role]);
            // This alone decides which country counts as local, so it has to be set before the
            // action is carried out.
            m_game.playerTagIndex = Tag(locals[role]).GetIndex();
            // Relation and badboy start from 0 in each run, so the expected figures are at once
            // the change and the result.
            SetRelation("NOR", "RED", 0);
            Country("NOR").SetBadboy(CFixedPoint());
            c.setUp();
            std::unique_ptr<CDiplomaticAction> action = c.make(*this);
            // The type has to be set before Execute, which acts according to it.
            action->SetType(c.type);
            action->Execute();

            EXPECT_EQ(Relation("NOR", "RED"), c.relation);
            EXPECT_EQ(Relation("RED", "NOR"), c.relation);
            EXPECT_EQ(LinkOf(Record("NOR", "RED")), c.link);
            EXPECT_EQ(LinkOf(Record("RED", "NOR")), c.link);
            EXPECT_EQ(Country("NOR").GetBadboy().GetThousandths(), c.badboy);
            EXPECT_EQ(Record("RED", "NOR").HasCasusBelli(), c.casusBelli);
            // Taking the messages also empties the handler, so each run sees only its own.
            const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
            // An empty key list leaves the first entry null, which stands for silence on all three
            // machines.
            if (c.keys[0] == nullptr) {
                EXPECT_TRUE(posted.empty());
            } else {
                // Asserted, not merely expected, because the lines below index the first message.
                ASSERT_EQ(posted.size(), 1u);
                EXPECT_EQ(posted[0].GetType(), c.keys[role]);
                EXPECT_EQ(posted[0].GetFirstTag(), Tag("NOR"));
                EXPECT_EQ(posted[0].GetSecondTag(), Tag("RED"));
                // The message points at the other party's capital for the two countries involved,
                // and an outsider is shown the actor's.
                EXPECT_EQ(posted[0].GetProvince(), Country(role == 0 ? "RED" : "NOR").GetCapital());
                const std::string* messenger = posted[0].GetVariables().Find("MESSENGER");
                ASSERT_NE(messenger, nullptr);
                EXPECT_EQ(*messenger, Localise("MESSAGE_HEAD_CHAN"));
            }
            // A search that may match only at position 0, so it tests whether the link begins with
            // "tribute", whichever side receives.
            if (std::string(c.link).rfind("tribute", 0) == 0) {
                const auto* tribute = dynamic_cast<const CTributeRelation*>(Record("NOR", "RED").GetUnionOrTribute());
                ASSERT_NE(tribute, nullptr);
                EXPECT_EQ(tribute->GetValue().GetThousandths(), 12500);
                EXPECT_EQ(tribute->GetStartDate(), GetToday());
                // The amount is looked up in the first message, so there has to be one. Cases that
                // expect silence reach this line only if a tribute was made.
                ASSERT_FALSE(posted.empty());
                const std::string* cash = posted[0].GetVariables().Find("CASH");
                ASSERT_NE(cash, nullptr);
                EXPECT_EQ(*cash, "12.500");
                // The payer is the receiver's subject at once.
                const char* payer = c.link == std::string("tribute NOR") ? "RED" : "NOR";
                // The test does not refresh the status itself before this, so carrying out the
                // action has to have done it.
                EXPECT_TRUE(Country(payer).IsSubject());
            }

            // Statuses are recomputed last, after the tribute is gone, or the payer would enter
            // the next run still counted as a subject.
            GetDiplomacy().DeleteRelations();
            Record("NOR", "RED").Reset();
            Record("RED", "NOR").Reset();
            Country("NOR").UpdateSubjectStatus();
            Country("RED").UpdateSubjectStatus();
        }
}

TEST_F(AllianceActionTest, ARefusedAnnexationCostsOnlyAHumanActor)
{
    struct SCase
    {
        const char* local;
        // The relation expected afterwards, starting from 190.000. Where Northreach is the local
        // country it loses 50.000 and ends at 140.000, and for the other two it stays as it was.
        int32_t relation;
        const char* key;
    };
    for (const SCase& c : {SCase{"NOR", 140000, "ANNEXREJECT"}, SCase{"RED", 190000, "ANNEXREJECTWE"},
                           SCase{"WES", 190000, "ANNEXREJECTOTHER"}}) {
        SCOPED_TRACE(c.local);
        m_game.playerTagIndex = Tag(c.local).GetIndex();
        SetRelation("NOR", "RED", 190000);
        Tribute("NOR", "RED", Date("460.1.1"));
        std::unique_ptr<CAnnexAction> action = Action<CAnnexAction>("NOR", "RED", true);
        // Execute is called on the refused answer directly, without the request having been sent.
        action->SetType(ACTION_DECLINED);
        action->Execute();
        EXPECT_EQ(Relation("NOR", "RED"), c.relation);
        EXPECT_EQ(Posted(), std::vector<std::string>{c.key});
        // A refusal leaves the tribute as it was, so Redmarsh goes on paying.
        EXPECT_EQ(LinkOf(Record("NOR", "RED")), "tribute NOR");
        GetDiplomacy().DeleteRelations();
        Record("NOR", "RED").Reset();
        Record("RED", "NOR").Reset();
    }
}

TEST_F(AllianceActionTest, EachBindingActionTravelsInAPacketAsItWasSent)
{
    // Decoding looks the command type up in the registry, so the types have to be registered
    // before the first packet is read. The registry is shared and is emptied again at the end.
    InstallDiplomacyCommandTypes();
    RegisterAllCommands();
    const CFixedPoint amount = CFixedPoint::FromThousandths(2750);
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    // Some of the six are cancellations, so a value lost on the way and read back as a fixed
    // default would be noticed.
    actions.push_back(Action<CAllianceAction>("NOR", "RED", false));
    actions.push_back(Action<CAnnexAction>("NOR", "RED", true));
    actions.push_back(Action<CGuaranteeAction>("NOR", "RED", true));
    actions.push_back(Action<CWarnAction>("NOR", "RED", true));
    actions.push_back(Action<CVassalAction>("NOR", "RED", true, amount));
    actions.push_back(Action<COfferTributeAction>("NOR", "RED", false, amount));
    for (const auto& action : actions) {
        SCOPED_TRACE(action->GetTextKey());
        const CByteBuffer packet = EncodeCommand(*action->CreateCommand());
        const std::unique_ptr<CCommand> decoded =
            DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "Host");
        // The cast only borrows the decoded command. The action it carries is reached by
        // reference, so decoded has to outlive both.
        const auto* command = dynamic_cast<CDiplomaticActionCommand*>(decoded.get());
        ASSERT_NE(command, nullptr);
        const CDiplomaticAction& carried = command->GetAction();
        // The save keyword tells the kinds of action apart, so this shows that the right class was
        // rebuilt.
        EXPECT_EQ(carried.GetSaveKeyword(), action->GetSaveKeyword());
        EXPECT_EQ(carried.GetValue(), action->GetValue());
        EXPECT_EQ(carried.GetActor(), Tag("NOR"));
        // Only the tribute actions carry an amount. For the others the cast gives null and the
        // check is skipped.
        if (const auto* tribute = dynamic_cast<const CTributeAction*>(&carried)) {
            EXPECT_EQ(tribute->GetTribute().GetThousandths(), 2750);
        }
        // Encoding the decoded command again has to give the same bytes, which also covers the
        // fields not compared one by one above.
        EXPECT_EQ(EncodeCommand(*decoded).GetBytes(), packet.GetBytes());
    }
    ClearCommandRegistry();
}

namespace
{
// Keeps the kinds of the proposals opened.
class CTestScreen final : public IProposalScreen
{
public:
    void OpenProposal(int32_t kind, const CDiplomaticAction& /*action*/, const CCountryTag& actor) override
    {
        kinds.push_back(kind);
        actors.push_back(actor.GetLetters());
    }
    // Commands are dropped: the unique_ptr is destroyed on return, and the test looks at proposals
    // only.
    void PostCommand(std::unique_ptr<CCommand> /*command*/) override {}

    std::vector<int32_t> kinds;
    // Grows in step with kinds, so the same index in both belongs to one proposal.
    std::vector<std::string> actors;
};
} // namespace

TEST_F(AllianceActionTest, EachRequestOpensTheProposalOfItsIconAndNoAnswerOpensOne)
{
    const CFixedPoint amount = CFixedPoint::FromThousandths(1000);
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<CDiplomaticAction>()> make;
        // The expected kinds in order of opening. An empty list means that the request opens no
        // proposal, as for the guarantee and the warning.
        std::vector<int32_t> kinds;
    };
    // Ending a tribute opens kind 7 from either side, whether the receiver releases or the payer
    // stops.
    const std::vector<SCase> cases = {
        {"alliance", [&] { return Action<CAllianceAction>("NOR", "RED", true); }, {3}},
        {"annexation", [&] { return Action<CAnnexAction>("NOR", "RED", true); }, {5}},
        {"demand", [&] { return Action<CVassalAction>("NOR", "RED", true, amount); }, {8}},
        {"release", [&] { return Action<CVassalAction>("NOR", "RED", false, amount); }, {7}},
        {"offer", [&] { return Action<COfferTributeAction>("NOR", "RED", true, amount); }, {6}},
        {"stopping payment", [&] { return Action<COfferTributeAction>("NOR", "RED", false, amount); }, {7}},
        {"guarantee", [&] { return Action<CGuaranteeAction>("NOR", "RED", true); }, {}},
        {"warning", [&] { return Action<CWarnAction>("NOR", "RED", true); }, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestScreen screen;
        std::unique_ptr<CDiplomaticAction> action = c.make();
        // No type has been set yet, and the new action is treated as a request.
        action->ShowProposal(screen);
        EXPECT_EQ(screen.kinds, c.kinds);
        if (!c.kinds.empty()) {
            EXPECT_EQ(screen.actors.front(), "NOR");
        }
        // The same action is now turned into an answer. A second screen is used so that the
        // proposal just opened is not counted again.
        action->SetType(ACTION_ACCEPTED);
        CTestScreen answered;
        action->ShowProposal(answered);
        EXPECT_TRUE(answered.kinds.empty());
    }
}

TEST_F(AllianceActionTest, AGuaranteeTheOtherWayRoundKeepsThePairsOneGuarantee)
{
    // The pair's records hold one guarantee; Redmarsh's stays in force and
    // linked, and Northreach's is not made beside it.
    CGuaranteeRelation& theirs = Make<CGuaranteeRelation>("RED", "NOR", GetToday());
    std::unique_ptr<CGuaranteeAction> ours = Action<CGuaranteeAction>("NOR", "RED", true);
    // Possible, though carrying it out will change nothing: the check looks for a guarantee given
    // by Northreach, while Execute also respects the one given by Redmarsh.
    ASSERT_TRUE(ours->IsPossible());
    ours->Execute();
    // Compares addresses and not contents, so a replacement with the same countries and date would
    // fail.
    EXPECT_EQ(Record("NOR", "RED").GetGuarantee(), &theirs);
    EXPECT_EQ(Record("RED", "NOR").GetGuarantee(), &theirs);
    EXPECT_EQ(GetDiplomacy().GetRelations().size(), 1u);
    // Northreach gave no guarantee, so nobody is told of one.
    EXPECT_TRUE(Posted().empty());

    Make<CWarningRelation>("RED", "NOR", GetToday());
    Action<CWarnAction>("NOR", "RED", true)->Execute();
    // The pair has a warning, but it is Redmarsh's, and Northreach's record must not claim to have
    // given it.
    EXPECT_FALSE(Record("NOR", "RED").WarnedOther());
    // Redmarsh's guarantee from above and its warning make two. A third relation would mean that
    // Northreach's warning had been added beside them.
    EXPECT_EQ(GetDiplomacy().GetRelations().size(), 2u);
}
