// Diplomatic requests on the sample world as a hostile machine might forge
// them: an envoy who is no free man of the actor (another country's ruler,
// the actor's own ruler, a prisoner, a dead man, a diplomat already on his
// way, an id of no character), a country addressing itself, and members of
// the actions' own that name provinces, characters, countries and money
// the actor may not name. Each is refused by the command's validity, which
// every machine asks before it runs a command, with a line in the error
// log; the honest form of each is taken. An honest request the world moved
// past between its sending and its running (an envoy who died, money spent,
// a prisoner freed, a province retaken the same day) is refused as well, on
// every machine, but with no line of a forgery.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <functional>

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

class ForgedRequestTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        GetActiveWars().Clear();
        m_men.Clear();
        WorldTest::TearDown();
    }

    // A new man of the country's court, thirty years old.
    CCharacter& Man(const char* country) { return m_men.Make(country); }
    static CIdRef Ref(const CCharacter& character) { return CIdRef(character.GetId(), character.GetName()); }
    static CCharacter& Ruler(const char* country)
    {
        CCharacter* ruler = Country(country).GetMonarch().Get<CCharacter>();
        EXPECT_NE(ruler, nullptr) << country;
        return ruler != nullptr ? *ruler : CCharacter::GetNullCharacter();
    }
    // A province the country owns and holds, other than its capital when it
    // has more.
    static CProvince& ProvinceOf(const char* country)
    {
        const CCountry& owner = Country(country);
        for (const int32_t id : owner.GetOwnedProvinces())
            if (id != owner.GetCapital() || owner.GetOwnedProvinces().GetCount() == 1)
                return *FindProvince(id);
        ADD_FAILURE() << country << " owns no province";
        return *FindProvince(owner.GetCapital());
    }
    // The command's validity, and the error lines it logged.
    bool Valid(CDiplomaticAction& action, std::vector<std::string>& logged)
    {
        const size_t before = m_log->ErrorLines().size();
        const bool valid = action.CreateCommand()->IsValid();
        const std::vector<std::string> errors = m_log->ErrorLines();
        logged.assign(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end());
        return valid;
    }
    void StartWar(const char* attacker, const char* defender)
    {
        CWarAction declaration(Ref(Man(attacker)), Tag(attacker), Tag(defender), false, GetToday());
        std::unique_ptr<CDiplomaticActionCommand> command = declaration.CreateCommand();
        ASSERT_TRUE(command->IsValid());
        command->Execute();
        ASSERT_TRUE(Country(attacker).IsAtWarWith(Tag(defender)));
    }

    statetest::CNewMen m_men{991000, "Envoy"};
};

struct SForgery
{
    const char* name;
    // The reason the log gives.
    const char* reason;
    std::function<std::unique_ptr<CDiplomaticAction>()> make;
};

TEST_F(ForgedRequestTest, AWarDeclarationTravelsOnlyWithAFreeManOfTheActor)
{
    const CDate today = GetToday();
    CCharacter& honest = Man("NOR");
    ASSERT_TRUE(CanActAsEnvoy(honest, Tag("NOR")));
    CCharacter& prisoner = Man("NOR");
    prisoner.Imprison(Tag("EAS"));
    CCharacter& dead = Man("NOR");
    dead.SetDeathDate(CDate::FromHours(today.GetHours() - 24 * 10));
    CCharacter& travelling = Man("NOR");
    CFamilyDatabase::SendEnvoy(travelling, Tag("WES"));
    CCharacter& young = Man("NOR");
    young.SetBirthDate(CDate::FromHours(today.GetHours() - 5 * 8760));
    young.UpdateAge(today);
    CCharacter& eastern = Ruler("EAS");

    const auto war = [today](const CIdRef& envoy, const char* actor, const char* recipient) {
        return std::make_unique<CWarAction>(envoy, Tag(actor), Tag(recipient), false, today);
    };
    const std::vector<SForgery> forgeries = {
        {"another country's ruler", "who may go as envoy", [&] { return war(Ref(eastern), "NOR", "WES"); }},
        {"a child", "who may go as envoy", [&] { return war(Ref(young), "NOR", "WES"); }},
        {"an id of no character", "names no character",
         [&] { return war(CIdRef(CId(CCharacter::ID_TYPE + 1, honest.GetId().GetNumber()), "x"), "NOR", "WES"); }},
        {"a war on itself", "to itself", [&] { return war(Ref(honest), "NOR", "NOR"); }},
    };
    for (const SForgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        std::unique_ptr<CDiplomaticAction> action = forgery.make();
        std::string fault;
        EXPECT_FALSE(action->IsSoundRequest(fault));
        EXPECT_NE(fault.find(forgery.reason), std::string::npos) << fault;
        std::vector<std::string> logged;
        EXPECT_FALSE(Valid(*action, logged));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("Diplomatic request WAR of "), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(forgery.reason), std::string::npos) << logged[0];
    }
    // An envoy the actor had when the request was sent may have become its
    // ruler, been taken, died or gone on another mission by the time it
    // runs: refused, with no line of a forgery.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CDiplomaticAction>()>>> late = {
        {"the actor's own ruler", [&] { return war(Ref(eastern), "EAS", "WES"); }},
        {"a man held prisoner", [&] { return war(Ref(prisoner), "NOR", "WES"); }},
        {"a dead man", [&] { return war(Ref(dead), "NOR", "WES"); }},
        {"a diplomat already abroad", [&] { return war(Ref(travelling), "NOR", "WES"); }},
    };
    for (const auto& [name, make] : late) {
        SCOPED_TRACE(name);
        std::unique_ptr<CDiplomaticAction> action = make();
        std::string fault;
        EXPECT_TRUE(action->IsSoundRequest(fault)) << fault;
        EXPECT_FALSE(action->HasSendableEnvoy());
        std::vector<std::string> logged;
        EXPECT_FALSE(Valid(*action, logged));
        EXPECT_EQ(logged, std::vector<std::string>());
    }
    // Nothing of them happened: the envoy stays at home, no war began.
    EXPECT_EQ(eastern.GetCountryTag(), Tag("EAS"));
    EXPECT_FALSE(eastern.HasJob());
    EXPECT_EQ(GetActiveWars().GetCount(), 0);

    // The honest declaration is taken, and sends its envoy.
    std::unique_ptr<CDiplomaticAction> declaration = war(Ref(honest), "NOR", "WES");
    std::string fault;
    EXPECT_TRUE(declaration->IsSoundRequest(fault)) << fault;
    std::unique_ptr<CDiplomaticActionCommand> command = declaration->CreateCommand();
    ASSERT_TRUE(command->IsValid());
    command->Execute();
    EXPECT_TRUE(Country("NOR").IsAtWarWith(Tag("WES")));
    EXPECT_EQ(honest.GetCountryTag(), Tag("WES"));
}

TEST_F(ForgedRequestTest, TheReportedForgeryOfAldmoorIsRefused)
{
    // Aldmoor declares war on Northreach and names Eastfold's ruler as its
    // envoy.
    CCharacter& eastern = Ruler("EAS");
    CWarAction declaration(Ref(eastern), Tag("ALD"), Tag("NOR"), false, GetToday());
    std::string fault;
    EXPECT_FALSE(declaration.IsSoundRequest(fault));
    EXPECT_NE(fault.find("is no free man of ALD"), std::string::npos) << fault;
    // The log line reads "... refused: it" and the fault: "its envoy ...".
    EXPECT_EQ(fault.rfind("its envoy ", 0), 0u) << fault;
    std::unique_ptr<CDiplomaticActionCommand> command = declaration.CreateCommand();
    EXPECT_FALSE(command->IsValid());
    EXPECT_FALSE(Country("ALD").IsAtWarWith(Tag("NOR")));
    EXPECT_EQ(eastern.GetCountryTag(), Tag("EAS"));
    EXPECT_FALSE(eastern.HasJob());

    // With a man of Aldmoor's own the request is sound.
    CWarAction honest(Ref(Man("ALD")), Tag("ALD"), Tag("NOR"), false, GetToday());
    EXPECT_TRUE(honest.IsSoundRequest(fault)) << fault;
}

TEST_F(ForgedRequestTest, TheMembersOfEachRequestNameOnlyWhatTheActorMay)
{
    const CDate today = GetToday();
    CCharacter& envoy = Man("NOR");
    CCharacter& eastern = Ruler("EAS");
    Country("NOR").SetTreasury(CFixedPoint::FromThousandths(50000));
    // Westmere holds a man of Northreach; Northreach holds one of Eastfold.
    CCharacter& captive = Man("NOR");
    captive.Imprison(Tag("WES"));
    CCharacter& held = Man("EAS");
    held.Imprison(Tag("NOR"));
    CCharacter& heldElsewhere = Man("EAS");
    heldElsewhere.Imprison(Tag("RED"));
    CProvince& northern = ProvinceOf("NOR");
    CProvince& western = ProvinceOf("WES");
    CProvince& red = ProvinceOf("RED");
    CCharacter& general = Man("NOR");
    general.SetLastVictory(CDate::FromHours(today.GetHours() - 24 * 30));
    // Northreach at war with Eastfold holds one of Eastfold's provinces.
    StartWar("NOR", "EAS");
    CProvince& occupied = ProvinceOf("EAS");
    occupied.SetController(Tag("NOR"), today, true);
    const auto peace = [&](CProvince* ceded, int32_t money) {
        CPeaceOffer terms;
        terms.SetDemand(true);
        if (ceded != nullptr)
            terms.AddProvince(*ceded);
        terms.SetTreasury(money);
        return std::make_unique<CPeaceAction>(Ref(envoy), Tag("NOR"), Tag("EAS"), today, terms);
    };
    const CCharacter* easternMan = nullptr;
    for (const CIdRef& reference : Country("EAS").GetCharacters())
        if (const CCharacter* character = reference.Get<CCharacter>();
            character != nullptr && character->GetId() != eastern.GetId() && character->IsLiving(today))
            easternMan = character;
    ASSERT_NE(easternMan, nullptr);

    // A request is taken, refused as forged with a line in the log, or
    // refused quietly as one the world may have moved past since it was
    // sent.
    enum EOutcome
    {
        TAKEN,
        FORGED,
        LATE,
    };
    struct SCase
    {
        const char* name;
        EOutcome outcome;
        std::function<std::unique_ptr<CDiplomaticAction>()> make;
    };
    const std::vector<SCase> cases = {
        {"a route between the two", TAKEN,
         [&] { return std::make_unique<CTradeRouteAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today, &northern, &western); }},
        {"a route the other way round", TAKEN,
         [&] { return std::make_unique<CTradeRouteAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today, &western, &northern); }},
        {"a route from a third country's province", LATE,
         [&] { return std::make_unique<CTradeRouteAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today, &red, &western); }},
        {"a route with an end missing", FORGED,
         [&] { return std::make_unique<CTradeRouteAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today, &northern, nullptr); }},
        {"rebels stirred in the recipient's province", TAKEN,
         [&] { return std::make_unique<CSupportRebelsAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today, &western); }},
        {"rebels stirred in a third country's province", LATE,
         [&] { return std::make_unique<CSupportRebelsAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today, &red); }},
        {"an intrigue run by another country's ruler", FORGED,
         [&] {
             return std::make_unique<CAssassinateAction>(Ref(eastern), Tag("NOR"), Tag("EAS"), today, Ref(*easternMan));
         }},
        {"a ransom the treasury holds", TAKEN,
         [&] {
             return std::make_unique<CRansomAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today,
                                                    CFixedPoint::FromThousandths(50000), Ref(captive));
         }},
        {"a ransom beyond the treasury", LATE,
         [&] {
             return std::make_unique<CRansomAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today,
                                                    CFixedPoint::FromThousandths(50001), Ref(captive));
         }},
        {"a ransom paid to a country that holds nobody", FORGED,
         [&] {
             return std::make_unique<CRansomAction>(Ref(envoy), Tag("NOR"), Tag("RED"), today,
                                                    CFixedPoint::FromThousandths(1000), Ref(captive));
         }},
        {"a release of the actor's prisoner, carried by himself", TAKEN,
         [&] { return std::make_unique<CReleaseAction>(Ref(held), Tag("NOR"), Tag("EAS"), today, Ref(held)); }},
        {"a release of another country's prisoner", FORGED,
         [&] { return std::make_unique<CReleaseAction>(Ref(envoy), Tag("NOR"), Tag("EAS"), today, Ref(heldElsewhere)); }},
        {"a release carried by another prisoner", LATE,
         [&] { return std::make_unique<CReleaseAction>(Ref(heldElsewhere), Tag("NOR"), Tag("EAS"), today, Ref(held)); }},
        {"a peace demanding an occupied province", TAKEN, [&] { return peace(&occupied, 0); }},
        {"a peace demanding a third country's province", LATE, [&] { return peace(&red, 0); }},
        {"a peace demanding the actor's own province", LATE, [&] { return peace(&northern, 0); }},
        {"a call to arms against a country at peace with the actor", LATE,
         [&] {
             return std::make_unique<CCallAction>(Ref(envoy), Tag("NOR"), Tag("WES"), std::vector<CCountryTag>{Tag("RED")},
                                                  today);
         }},
        {"a call to arms naming the enemy twice", FORGED,
         [&] {
             return std::make_unique<CCallAction>(Ref(envoy), Tag("NOR"), Tag("WES"),
                                                  std::vector<CCountryTag>{Tag("EAS"), Tag("EAS")}, today);
         }},
        {"a call to arms against the enemy", TAKEN,
         [&] {
             return std::make_unique<CCallAction>(Ref(envoy), Tag("NOR"), Tag("WES"), std::vector<CCountryTag>{Tag("EAS")},
                                                  today);
         }},
        {"a triumph held at home", TAKEN,
         [&] {
             auto triumph = std::make_unique<CHoldTriumphAction>(Ref(general), Tag("NOR"), Tag("NOR"), today);
             triumph->SetTargetCharacter(general);
             return triumph;
         }},
        {"a triumph sent abroad", FORGED,
         [&] {
             auto triumph = std::make_unique<CHoldTriumphAction>(Ref(general), Tag("NOR"), Tag("WES"), today);
             triumph->SetTargetCharacter(general);
             return triumph;
         }},
        {"a payoff of no horde's army", FORGED,
         [&] {
             return std::make_unique<CBarbarianPayoffAction>(Ref(envoy), Tag("NOR"), Tag("REB"), today,
                                                             CFixedPoint::FromThousandths(1000));
         }},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDiplomaticAction> action = row.make();
        std::string fault;
        EXPECT_EQ(action->IsSoundRequest(fault), row.outcome != FORGED) << fault;
        if (row.outcome == FORGED) {
            EXPECT_FALSE(fault.empty());
            std::vector<std::string> logged;
            EXPECT_FALSE(Valid(*action, logged));
            EXPECT_EQ(logged.size(), 1u);
        } else if (row.outcome == LATE) {
            std::vector<std::string> logged;
            EXPECT_FALSE(Valid(*action, logged));
            EXPECT_EQ(logged, std::vector<std::string>());
            EXPECT_FALSE(action->IsPossible() && action->HasSendableEnvoy());
        }
    }
    // Money beyond what the loser holds names nothing the actor may not: the
    // treasury may have been spent since the terms were made. The request
    // is refused as it runs, with no line of a forgery.
    const std::unique_ptr<CDiplomaticAction> costly =
        peace(nullptr, Country("EAS").GetTreasury().GetThousandths() / 1000 + 1);
    std::string fault;
    EXPECT_TRUE(costly->IsSoundRequest(fault)) << fault;
    std::vector<std::string> logged;
    EXPECT_FALSE(Valid(*costly, logged));
    EXPECT_EQ(logged, std::vector<std::string>());
    EXPECT_FALSE(costly->IsPossible());
    EXPECT_TRUE(peace(nullptr, Country("EAS").GetTreasury().GetThousandths() / 1000)->IsPossible());
}

TEST_F(ForgedRequestTest, ARansomWhoseTreasuryWasSpentTheSameDayIsLeftBehindQuietly)
{
    const CDate today = GetToday();
    CCharacter& captive = Man("NOR");
    captive.Imprison(Tag("WES"));
    CSendGiftAction gift(Ref(Man("NOR")), Tag("NOR"), Tag("RED"), today);
    const int64_t price = gift.GetGiftValue().GetThousandths();
    const CFixedPoint held = CFixedPoint::FromThousandths(price + 1000);
    Country("NOR").SetTreasury(held);
    CRansomAction ransom(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today, held, Ref(captive));
    // Both are sent the same day, each within the treasury as it stands.
    std::unique_ptr<CDiplomaticActionCommand> sentGift = gift.CreateCommand();
    std::unique_ptr<CDiplomaticActionCommand> sentRansom = ransom.CreateCommand();
    ASSERT_TRUE(sentGift->IsValid());
    ASSERT_TRUE(sentRansom->IsValid());
    // The gift runs first and spends the treasury.
    sentGift->Execute();
    ASSERT_LT(Country("NOR").GetTreasury().GetThousandths(), held.GetThousandths());
    // The ransom then asks more than is left: refused on every machine,
    // with no line of a forgery, and nothing of it happens.
    const size_t before = m_log->ErrorLines().size();
    EXPECT_FALSE(sentRansom->IsValid());
    EXPECT_EQ(m_log->ErrorLines().size(), before);
    EXPECT_FALSE(Country("NOR").HasDiplomatCooldown(Tag("WES").GetIndex()));
    EXPECT_FALSE(Country("WES").HasOpenRequestFrom(Tag("NOR").GetIndex(), ransom.GetSaveKeyword()));

    // What is left is offered and taken.
    CRansomAction within(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today, Country("NOR").GetTreasury(), Ref(captive));
    EXPECT_TRUE(within.CreateCommand()->IsValid());
    // A ransom of a man a third country holds is still a forgery.
    CCharacter& elsewhere = Man("NOR");
    elsewhere.Imprison(Tag("RED"));
    CRansomAction forged(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today, CFixedPoint(), Ref(elsewhere));
    std::vector<std::string> logged;
    EXPECT_FALSE(Valid(forged, logged));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("whom WES does not hold"), std::string::npos) << logged[0];
}

TEST_F(ForgedRequestTest, RequestsTheWorldMovedPastSinceTheyWereSentAreRefusedQuietly)
{
    const CDate today = GetToday();
    const CDate yesterday = CDate::FromHours(today.GetHours() - 24);
    // Eastfold's declaration sends its diplomat, none of Northreach's.
    StartWar("EAS", "NOR");
    CProvince& occupied = ProvinceOf("EAS");
    occupied.SetController(Tag("NOR"), today, true);
    CProvince& northern = ProvinceOf("NOR");
    CProvince& western = ProvinceOf("WES");
    CCharacter& marked = Man("ALD");

    struct SLate
    {
        const char* name;
        // The request as its actor's machine made it.
        std::function<std::unique_ptr<CDiplomaticAction>()> make;
        // What changed the same day before it ran.
        std::function<void()> move;
    };
    CCharacter& dying = Man("NOR");
    CCharacter& taken = Man("NOR");
    CCharacter& twice = Man("NOR");
    CCharacter& ransomed = Man("NOR");
    ransomed.Imprison(Tag("WES"));
    CCharacter& released = Man("WES");
    released.Imprison(Tag("NOR"));
    const auto insult = [&](CCharacter& envoy) {
        return std::make_unique<CInsultAction>(Ref(envoy), Tag("NOR"), Tag("WES"), today);
    };
    const std::vector<SLate> cases = {
        {"the envoy died", [&] { return insult(dying); }, [&] { dying.SetDeathDate(yesterday); }},
        {"the envoy was taken prisoner", [&] { return insult(taken); }, [&] { taken.Imprison(Tag("RED")); }},
        {"the envoy went on another mission", [&] { return insult(twice); },
         [&] { CFamilyDatabase::SendEnvoy(twice, Tag("RED")); }},
        {"the prisoner ransomed was freed",
         [&] {
             return std::make_unique<CRansomAction>(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today,
                                                    CFixedPoint::FromThousandths(1000), Ref(ransomed));
         },
         [&] { ransomed.Release(); }},
        {"the prisoner released was freed",
         [&] { return std::make_unique<CReleaseAction>(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today, Ref(released)); },
         [&] { released.Release(); }},
        {"the province demanded was retaken",
         [&] {
             CPeaceOffer terms;
             terms.SetDemand(true);
             terms.AddProvince(occupied);
             return std::make_unique<CPeaceAction>(Ref(Man("NOR")), Tag("NOR"), Tag("EAS"), today, terms);
         },
         [&] { occupied.SetController(Tag("EAS"), today, true); }},
        {"the route's far end changed hands",
         [&] {
             return std::make_unique<CTradeRouteAction>(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today, &northern,
                                                        &western);
         },
         [&] { western.ChangeOwner(Tag("RED"), today, true, true); }},
        {"the man to be murdered died",
         [&] { return std::make_unique<CAssassinateAction>(Ref(Man("NOR")), Tag("NOR"), Tag("ALD"), today, Ref(marked)); },
         [&] { marked.SetDeathDate(yesterday); }},
    };
    for (const SLate& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDiplomaticAction> action = row.make();
        std::unique_ptr<CDiplomaticActionCommand> sent = action->CreateCommand();
        ASSERT_TRUE(sent->IsValid());
        row.move();
        const size_t before = m_log->ErrorLines().size();
        EXPECT_FALSE(sent->IsValid());
        const std::vector<std::string> errors = m_log->ErrorLines();
        EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end()),
                  std::vector<std::string>());
    }

    // A release sent twice the same day frees its prisoner and warms the
    // two countries once; the second is refused quietly.
    CCharacter& freed = Man("RED");
    freed.Imprison(Tag("NOR"));
    CReleaseAction release(Ref(freed), Tag("NOR"), Tag("RED"), today, Ref(freed));
    std::unique_ptr<CDiplomaticActionCommand> first = release.CreateCommand();
    std::unique_ptr<CDiplomaticActionCommand> second = release.CreateCommand();
    ASSERT_TRUE(first->IsValid());
    first->Execute();
    EXPECT_FALSE(freed.IsPrisoner());
    const CFixedPoint warmed = Country("NOR").GetRelation(Tag("RED")).GetValue();
    const size_t before = m_log->ErrorLines().size();
    EXPECT_FALSE(second->IsValid());
    EXPECT_EQ(m_log->ErrorLines().size(), before);
    EXPECT_EQ(Country("NOR").GetRelation(Tag("RED")).GetValue().GetThousandths(), warmed.GetThousandths());
}

TEST_F(ForgedRequestTest, AnAnswerToARequestAnsweredTheSameDayIsRefusedQuietly)
{
    const CDate today = GetToday();
    CCharacter& captive = Man("NOR");
    captive.Imprison(Tag("WES"));
    Country("NOR").SetTreasury(CFixedPoint::FromThousandths(10000));
    Country("WES").ClearProposalInbox();
    CRansomAction ransom(Ref(Man("NOR")), Tag("NOR"), Tag("WES"), today, CFixedPoint::FromThousandths(5000),
                         Ref(captive));
    std::unique_ptr<CDiplomaticActionCommand> request = ransom.CreateCommand();
    ASSERT_TRUE(request->IsValid());
    request->Execute();
    ASSERT_FALSE(Country("WES").GetProposalInbox().empty());
    const CDiplomaticAction& filed = *Country("WES").GetProposalInbox().front();
    ASSERT_NE(filed.GetRequestNumber(), 0u);
    const auto answer = [&](uint32_t number) {
        std::unique_ptr<CDiplomaticAction> accepted = filed.Clone();
        accepted->SetType(ACTION_ACCEPTED);
        accepted->SetRequestNumber(number);
        return accepted->CreateCommand();
    };
    // Two acceptances sent before either ran: the first is carried out.
    std::unique_ptr<CDiplomaticActionCommand> first = answer(filed.GetRequestNumber());
    std::unique_ptr<CDiplomaticActionCommand> second = answer(filed.GetRequestNumber());
    std::unique_ptr<CDiplomaticActionCommand> unfiled = answer(Country("WES").GetLastRequestNumber() + 1);
    ASSERT_TRUE(first->IsValid());
    first->Execute();
    EXPECT_FALSE(captive.IsPrisoner());
    // The second answers a request no longer open: refused with no line.
    const size_t before = m_log->ErrorLines().size();
    EXPECT_FALSE(second->IsValid());
    EXPECT_EQ(m_log->ErrorLines().size(), before);
    // An answer under a number the recipient never filed is a forgery.
    EXPECT_FALSE(unfiled->IsValid());
    ASSERT_EQ(m_log->ErrorLines().size(), before + 1);
    EXPECT_NE(m_log->ErrorLines().back().find("answers no request open under number"), std::string::npos);
}
} // namespace
