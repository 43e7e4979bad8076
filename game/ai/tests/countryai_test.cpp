// A country's computer player on the sample world: the King it starts, and
// the commands its month posts (stability boosts and the regiments it
// disbands), each through the same poster a player's commands take.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiadmiral.h"
#include "game/ai/aibuildarmyplan.h"
#include "game/ai/aiking.h"
#include "game/ai/aitraderouteplan.h"
#include "game/ai/aiomenplan.h"
#include "game/ai/airandom.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/characterref.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/idea.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using aitest::ComputerPlayerTest;
using aitest::Tag;
using aitest::Country;
using aitest::CKeptPoster;

class CountryAITest : public ComputerPlayerTest
{
protected:
    void SetUp() override
    {
        ComputerPlayerTest::SetUp();
        // No army of the start stands in the way of the counts.
        while (!Country("ALD").GetUnits().IsEmpty())
            Country("ALD").RemoveUnit(*Country("ALD").GetUnits().GetHead()->GetValue());
        // Made after the units are removed, so that the King it starts takes none of them into his
        // tree. The loop empties the whole list, navies included.
        m_ai = std::make_unique<CCountryAI>(Tag("ALD"));
    }

    // An army of the country with a regiment per strength (thousandths); a
    // negative strength makes a mercenary.
    CUnit& Raise(std::initializer_list<int32_t> strengths)
    {
        auto army = std::make_unique<CArmy>(CId());
        // The sign only marks the mercenary and the strength is the amount without it: -600 gives
        // a mercenary regiment at 0.600.
        for (const int32_t strength : strengths) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetStrength(CFixedPoint::FromThousandths(strength < 0 ? -strength : strength));
            regiment->SetMercenary(strength < 0);
            army->AddSubunit(std::move(regiment));
        }
        army->SetOwner(Tag("ALD"));
        // Taken before the move: the country owns the army from the next line on, and the
        // reference stays good until the army is removed.
        CUnit& raised = *army;
        Country("ALD").AddUnit(std::move(army));
        raised.SetLocation(Country("ALD").GetCapital());
        return raised;
    }

};

TEST_F(CountryAITest, TheKingStartsWithTheCountrysProvincesAndTreasury)
{
    const CAIKing& king = *m_ai->GetKing();
    EXPECT_TRUE(king.IsStarted());
    // The King counts money as a float while the treasury is fixed point, so 1000 thousandths
    // correspond to 1.0.
    EXPECT_FLOAT_EQ(king.GetMoney(), static_cast<float>(Country("ALD").GetTreasury().GetThousandths()) / 1000.0f);
    // The getter of the pool is not const, hence the cast; nothing is changed through it.
    EXPECT_EQ(const_cast<CAIKing&>(king).GetProvincePool()->GetCount(), Country("ALD").GetOwnedProvinces().GetCount());
    // Its standing agents and plans run under it: the Admiral, the
    // diplomacy, the omens, the army building, the economy and the trade
    // routes.
    EXPECT_EQ(king.GetChildren().GetCount(), 6);
    ASSERT_NE(king.GetBuildArmyPlan(), nullptr);
    EXPECT_FLOAT_EQ(king.GetBuildArmyPlan()->GetOwnPriority(), 9999.0f);
    ASSERT_NE(king.GetTradeRoutePlan(), nullptr);
    EXPECT_TRUE(king.GetTradeRoutePlan()->IsStarted());
    ASSERT_NE(king.GetOmenPlan(), nullptr);
    EXPECT_TRUE(king.GetOmenPlan()->IsStarted());
    ASSERT_NE(king.GetAdmiral(), nullptr);
    EXPECT_TRUE(king.GetAdmiral()->IsAdmiral());
}

TEST_F(CountryAITest, StabilityIsBoostedBelowThreeInPeaceWithTwiceTheCostOnceTheWaitIsOver)
{
    CCountry& country = Country("ALD");
    // The define holds a number of months as fixed point, so dividing its thousandths by 1000
    // leaves whole months.
    const int32_t wait = GetDefines().GetCountry(20).GetThousandths() / 1000;
    // Three dates around the end of the wait: exactly the full wait ago, one month less, and one
    // day more. With a wait of 12 months they lie 12 months, 11 months, and 12 months and a day
    // back.
    CDate waited = GetToday();
    waited.SetMonth(waited.GetMonth() - wait);
    CDate recent = waited;
    recent.SetMonth(recent.GetMonth() + 1);
    // The wait ends with a day past the months, as the command has it.
    const CDate longAgo = CDate::FromHours(waited.GetHours() - CDate::kHoursPerDay);
    struct SCase
    {
        const char* name;
        int32_t stability;
        // Thousandths added to twice the cost, so -1 is the smallest amount by which the treasury
        // can fall short.
        int32_t beyondTwiceTheCost;
        // A default date stands for a country without an earlier boost and does not hold the next
        // one back, as the case of stability 2.999 shows.
        CDate lastBoost;
        int32_t boosts;
    };
    for (const SCase& entry : {SCase{"stability 3", 3000, 0, CDate(), 0}, SCase{"stability 2.999", 2999, 0, CDate(), 1},
                               SCase{"short of twice the cost", 0, -1, CDate(), 0},
                               SCase{"the last day of the wait", 0, 0, waited, 0},
                               SCase{"the wait over", 0, 0, longAgo, 1},
                               SCase{"still waiting", 0, 0, recent, 0}}) {
        SCOPED_TRACE(entry.name);
        m_poster.posted.clear();
        country.SetStability(CFixedPoint::FromThousandths(entry.stability));
        // The cost of a step depends on the stability.
        const int32_t cost = country.GetStabilityCost().GetThousandths();
        ASSERT_GT(cost, 0);
        // Exactly twice the cost is enough. If a step cost 40.000, the treasury would be 80.000,
        // and 79.999 in the case that falls short. It has to be set after the stability, on which
        // the cost depends.
        country.SetTreasury(CFixedPoint::FromThousandths(2 * cost + entry.beyondTwiceTheCost));
        country.SetLastStabilityBoost(entry.lastBoost);
        m_ai->BoostStability();
        EXPECT_EQ(m_poster.Count<CBoostStabilityCommand>(), entry.boosts);
        // What it asks for, the command grants.
        for (const auto& command : m_poster.posted)
            EXPECT_TRUE(command->IsValid());
    }
}

TEST_F(CountryAITest, TheMonthDisbandsEveryMercenaryButOnlyTheWeakestRegimentWhenTheUpkeepIsTooDear)
{
    CCountry& country = Country("ALD");
    // The first army has two mercenaries around a regular regiment and the second has none, so two
    // commands are expected over both armies.
    Raise({-1000, 1000, -600});
    Raise({400, 300});
    m_ai->DisbandMercenaries();
    EXPECT_EQ(m_poster.Count<CDisbandRegimentCommand>(), 2);

    struct SCase
    {
        const char* name;
        int32_t income;
        int32_t disbanded;
    };
    // The upkeep is taken at full maintenance for navy and army together, whatever the country's
    // present settings are.
    const CFixedPoint full = CFixedPoint::FromThousandths(1000);
    const int32_t upkeep =
        country.GetNavalMaintenanceCost(full).GetThousandths() + country.GetLandMaintenanceCost(full).GetThousandths();
    ASSERT_GT(upkeep, 0);
    // The limit is nine tenths of the income. An income equal to the upkeep is already too little,
    // as the upkeep is then ten tenths of it; with twice the income it is five tenths and no
    // regiment goes.
    for (const SCase& entry : {SCase{"no income", 0, 1}, SCase{"upkeep above nine tenths", upkeep, 1},
                               SCase{"upkeep below nine tenths", upkeep * 2, 0}}) {
        SCOPED_TRACE(entry.name);
        // The commands are kept and not run, so the regiments are still there and each case starts
        // from the same armies.
        m_poster.posted.clear();
        country.SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(entry.income));
        m_ai->DisbandWeakestRegiment();
        EXPECT_EQ(m_poster.Count<CDisbandRegimentCommand>(), entry.disbanded);
    }
    // A war target stops both.
    m_poster.posted.clear();
    country.SetEstimatedMonthlyIncome(CFixedPoint());
    // Without an income a regiment would go, as the first case shows, and the mercenaries are
    // still in place. The war target is therefore what keeps both calls silent.
    m_ai->GetKing()->SetWarTarget(Tag("EAS"), 60.0f);
    m_ai->DisbandMercenaries();
    m_ai->DisbandWeakestRegiment();
    EXPECT_TRUE(m_poster.posted.empty());
}
// The commands of the kind posted for the character.
template <typename T>
int32_t CountFor(const CKeptPoster& poster, const CCharacter& character)
{
    // One pass may post commands of several kinds for several characters, so both the kind and the
    // character must match. Characters are compared by id and not by address.
    int32_t count = 0;
    for (const auto& command : poster.posted)
        if (const auto* kept = dynamic_cast<const T*>(command.get()); kept != nullptr)
            if (kept->GetCharacterRef().GetId() == character.GetId())
                ++count;
    return count;
}

TEST_F(CountryAITest, TheCourtBuysLoyaltyBelowSixtyAndFreesItsPrisonersAboveFifty)
{
    // Eastfold has a ruler.
    CCountry& country = Country("EAS");
    // The fixture's own computer player is that of ALD, so EAS gets a second one here. Both post
    // to the same poster.
    CCountryAI ai(Tag("EAS"));
    country.SetTyranny(CFixedPoint());
    CCharacter* ruler = FindCharacter(country.GetMonarch());
    ASSERT_NE(ruler, nullptr);
    // A man of the court with a post, and another the country holds.
    CCharacter* official = nullptr;
    CCharacter* captive = nullptr;
    // Takes the first man with a post and the first with neither a post nor a courtier's or
    // senator's title. The ruler and those employed elsewhere are passed over, so the two found
    // are different people.
    for (const CIdRef& reference : country.GetCharacters()) {
        CCharacter* character = FindCharacter(reference);
        if (character == nullptr || character == ruler || !(character->GetEmployerTag() == Tag("EAS")))
            continue;
        if (official == nullptr && character->HasJob())
            official = character;
        else if (captive == nullptr && !character->HasJob() && !character->HasCourtierOrSenatorialTitle())
            captive = character;
    }
    ASSERT_NE(official, nullptr);
    ASSERT_NE(captive, nullptr);
    // Held by his own country, so his release is for this court to decide.
    captive->Imprison(Tag("EAS"));
    ASSERT_TRUE(captive->IsPrisoner());
    // The sample court has a title for him.
    country.SetTreasury(CFixedPoint::FromThousandths(30000));
    // The treasury is filled before this search because the title asks for money. Without a title
    // he may be given, the cases below that expect a grant would fail for want of one and not
    // because of the rule they check.
    bool grantable = false;
    for (int32_t index = 0; index < CTitleDatabase::GetInstance().GetCount(); ++index) {
        const CTitle& title = CTitleDatabase::GetInstance().GetTitleByIndex(index);
        grantable = grantable || (title.IsGrantable() && !title.IsCourtier() && !title.IsSenatorial() &&
                                  official->CanBeGrantedTitle(title, false));
    }
    ASSERT_TRUE(grantable);

    // The sample's honour costs 25 and asks a treasury that holds it: a
    // court that cannot pay for it grants it no one.
    struct SCase
    {
        int32_t officialLoyalty;
        int32_t captiveLoyalty;
        int32_t treasury;
        int32_t titles;
        int32_t releases;
    };
    // Both limits are strict: loyalty of exactly 60.000 is not bought and a prisoner at exactly
    // 50.000 is not freed. The last two cases sit on either side of the price of 25.000, and the
    // release goes ahead without the money.
    for (const SCase& entry : {SCase{60000, 50000, 30000, 0, 0}, SCase{59999, 50001, 30000, 1, 1},
                               SCase{59999, 50001, 25000, 1, 1}, SCase{59999, 50001, 24999, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << entry.officialLoyalty << " loyalty, treasury " << entry.treasury);
        m_poster.posted.clear();
        country.SetTreasury(CFixedPoint::FromThousandths(entry.treasury));
        official->SetLoyalty(CFixedPoint::FromThousandths(entry.officialLoyalty));
        captive->SetLoyalty(CFixedPoint::FromThousandths(entry.captiveLoyalty));
        // At zero loyalty the ruler lies far below the limit of sixty, so he gets no title because
        // he is the ruler and not because he is loyal enough.
        ruler->SetLoyalty(CFixedPoint());
        ai.ManageCourt();
        EXPECT_EQ(CountFor<CGrantTitleCommand>(m_poster, *official), entry.titles);
        EXPECT_EQ(CountFor<CTogglePrisonCommand>(m_poster, *captive), entry.releases);
        // The ruler is never touched.
        EXPECT_EQ(CountFor<CGrantTitleCommand>(m_poster, *ruler), 0);
        EXPECT_EQ(CountFor<CTogglePrisonCommand>(m_poster, *ruler), 0);
    }
}
TEST_F(CountryAITest, AFreeIdeaSlotTakesTheIdeaOfTheBestDrawnWorthTheLastOfEqualsWinning)
{
    CCountry& country = Country("ALD");
    // Without a free slot the pass would have nothing to fill, and the checks below would say
    // nothing about the choice.
    ASSERT_GT(country.GetFreeIdeaSlots(), 0);
    // A fixed seed makes the draws the same in every run. The checks do not depend on which values
    // come up, as they read them from the log.
    SeedAIRandom(5);
    m_log->lines.clear();
    m_ai->ChooseIdea();
    int32_t powerLines = 0;
    std::string chosen;
    // Starts below zero so that an idea worth 0 can still be chosen.
    int32_t best = -1;
    int32_t considered = 0;
    for (const auto& [channel, line] : m_log->lines) {
        // A search from position 0 that must also match there is a test for the beginning of the
        // line.
        if (line.rfind("Power: ", 0) == 0)
            ++powerLines;
        if (line.rfind("Ideas: ", 0) != 0)
            continue;
        ++considered;
        // "Ideas: <country> considers <idea> to be worth <total>(<base>+d<die>)  Average = <average>"
        const size_t at = line.find(" considers ");
        const size_t worth = line.find(" to be worth ");
        const size_t open = line.find('(', worth);
        const size_t plus = line.find("+d", open);
        ASSERT_NE(plus, std::string::npos) << line;
        // The offsets are the lengths of the two phrases found above, 11 characters for the first
        // and 13 for the second.
        const std::string idea = line.substr(at + 11, worth - at - 11);
        const int32_t total = std::stoi(line.substr(worth + 13, open - worth - 13));
        const int32_t base = std::stoi(line.substr(open + 1, plus - open - 1));
        // The number ends at the closing bracket, where stoi stops by itself.
        const int32_t die = std::stoi(line.substr(plus + 2));
        EXPECT_LE(base, 100) << line;
        // The die has a quarter of the base as its sides, rounded down, but at least one. A base
        // of 25 gives a die of 6 and totals from 25 to 30; a base of 3 gives a die of 1, which
        // adds nothing.
        EXPECT_EQ(die, std::max(base / 4, 1)) << line;
        EXPECT_GE(total, base) << line;
        EXPECT_LT(total, base + die) << line;
        // Equal totals replace the earlier choice, so the last of equals wins. An idea with a
        // negative total is not taken even when it is the only one.
        if (total >= best && total >= 0) {
            best = total;
            chosen = idea;
        }
    }
    EXPECT_EQ(powerLines, 1);
    ASSERT_GT(considered, 0);
    // With no idea worth 0 or more, no command may be posted.
    ASSERT_EQ(m_poster.Count<CChangeIdeaCommand>(), chosen.empty() ? 0 : 1);
    if (!chosen.empty()) {
        // The count above makes sure that there is a command to look at before the last one is
        // read.
        const auto& command = static_cast<const CChangeIdeaCommand&>(*m_poster.posted.back());
        EXPECT_EQ(command.GetIdea()->GetName(), chosen);
    }
}

// A republic (Aldmoor) whose one free slot is a civic one, where the only
// civic idea left, written laws, asks stability 1: below it the month looks
// and finds nothing to take, writing only its power line; at stability 1 it
// takes the idea. (Maraeene and Baruhaven of the playable world stand so,
// at stability -1 through their long war.)
TEST_F(CountryAITest, TheLastFreeSlotStaysOpenWhileItsOnlyIdeaLeftIsNotAllowed)
{
    CCountry& country = Country("ALD");
    const CIdeaDatabase& ideas = GetIdeaDatabase();
    // Walks a copy, because removing an idea changes the country's own list. An entry that is not
    // valid is skipped.
    for (const CIdea* held : std::vector<const CIdea*>(country.GetIdeas()))
        if (held->IsValid())
            country.RemoveIdea(*held);
    // These three fill all slots but one, which the next assertion confirms.
    for (const char* name : {"free_markets", "road_building", "public_works"}) {
        ASSERT_NE(ideas.GetIdea(name), nullptr) << name;
        country.AddIdea(*ideas.GetIdea(name), false);
    }
    ASSERT_EQ(country.GetFreeIdeaSlots(), 1);
    const CIdea& laws = *ideas.GetIdea("written_laws");
    // 999 and 1000 lie on the two sides of the condition, a thousandth apart.
    for (const int32_t stability : {-1000, 0, 999, 1000}) {
        SCOPED_TRACE(stability);
        country.SetStability(CFixedPoint::FromThousandths(stability));
        const bool allowed = stability >= 1000;
        // The idea's own condition is checked first, so a failure further down points at the
        // choosing and not at the definition of the idea.
        ASSERT_EQ(laws.IsAllowed(country.GetTag()), allowed);
        m_log->lines.clear();
        m_poster.posted.clear();
        m_ai->ChooseIdea();
        int32_t powerLines = 0;
        int32_t considered = 0;
        for (const auto& [channel, line] : m_log->lines) {
            // The comparison counts as 1 or 0, and the power line is expected even in the rounds
            // where no idea is considered.
            powerLines += line.starts_with("Power: ") ? 1 : 0;
            considered += line.starts_with("Ideas: ") ? 1 : 0;
        }
        EXPECT_EQ(powerLines, 1);
        EXPECT_EQ(considered, allowed ? 1 : 0);
        ASSERT_EQ(m_poster.Count<CChangeIdeaCommand>(), allowed ? 1 : 0);
        if (allowed)
            EXPECT_EQ(static_cast<const CChangeIdeaCommand&>(*m_poster.posted.back()).GetIdea(), &laws);
    }
}

// The triumph goes to the disloyal character most regiments follow.
TEST_F(CountryAITest, ATriumphIsHeldForTheDisloyalLeaderOfTheMostRegimentsOnceTheWaitIsOver)
{
    // The cases share one country, so each one removes the armies of the case before and drops its
    // two characters at the end. Without that, older leaders would compete with the new ones.
    CCountry& country = Country("ALD");
    country.SetTyranny(CFixedPoint());
    // Owns the characters of all cases until the test ends. Each has its own allocation, so the
    // reference to the first stays good when the vector grows for the second.
    std::vector<std::unique_ptr<CCharacter>> characters;
    auto make = [&](int32_t loyalty, int32_t regiments) -> CCharacter& {
        // The vector is not emptied between cases, so the number rises with each character and no
        // id comes up twice: 910000 and 910001 in the first case, 910002 and 910003 in the second.
        const auto number = static_cast<uint32_t>(910000 + characters.size());
        characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& character = *characters.back();
        scripttest::ReadText(character, "country = \"ALD\"");
        character.SetLoyalty(CFixedPoint::FromThousandths(loyalty));
        country.AddCharacter(character);
        if (regiments > 0) {
            // Regiments count for the character through their personal loyalty, not through the
            // command of an army, so an army without a leader is enough.
            CUnit& army = Raise({});
            for (int32_t i = 0; i < regiments; ++i)
                army.AddSubunit(std::make_unique<CRegiment>(CId())).SetPersonalLoyalty(&character);
        }
        return character;
    };
    // A triumph today: the next one waits the months of the defines.
    const CDate today = GetToday();
    struct SCase
    {
        const char* name;
        int32_t firstLoyalty, firstRegiments, secondLoyalty, secondRegiments;
        CDate lastTriumph;
        bool affordable;
        int32_t general; // 0 none, 1 the first, 2 the second
    };
    // The first leader is taken whatever his loyalty, and a later one replaces him only if he is
    // disloyal and has more regiments. Hence equal numbers keep the first, and a loyal first with
    // 2 regiments shuts out a disloyal second with 1, so that no triumph is held.
    for (const SCase& entry : {
             SCase{"a disloyal leader", 20000, 1, 20000, 0, CDate(), true, 1},
             SCase{"more regiments and disloyal", 50000, 1, 20000, 2, CDate(), true, 2},
             SCase{"as many regiments", 20000, 2, 20000, 2, CDate(), true, 1},
             SCase{"more regiments but loyal", 20000, 1, 50000, 2, CDate(), true, 1},
             SCase{"the first chosen is loyal", 50000, 2, 20000, 1, CDate(), true, 0},
             SCase{"still waiting", 20000, 1, 20000, 0, today, true, 0},
             SCase{"too dear", 20000, 1, 20000, 0, CDate(), false, 0},
         }) {
        SCOPED_TRACE(entry.name);
        while (!country.GetUnits().IsEmpty())
            country.RemoveUnit(*country.GetUnits().GetHead()->GetValue());
        // Remembered before the two characters are added, so that the list can be cut back to this
        // length at the end of the case.
        const size_t listed = country.GetCharacters().size();
        const CCharacter& first = make(entry.firstLoyalty, entry.firstRegiments);
        const CCharacter& second = make(entry.secondLoyalty, entry.secondRegiments);
        // Makes sure that the regiments really count for the character before anything is
        // concluded from the choice.
        ASSERT_EQ(CountLoyalRegiments(first), entry.firstRegiments);
        country.SetLastVictory(entry.lastTriumph);
        // An action of the same kind, built just to ask its price. The treasury is then set to
        // exactly that amount, which is enough, or to one thousandth less, which is not.
        CHoldTriumphAction price(MakeCharacterRef(first), Tag("ALD"), Tag("ALD"), GetToday());
        price.SetTargetCharacter(first);
        country.SetTreasury(CFixedPoint::FromThousandths(price.GetPrice().GetThousandths() - (entry.affordable ? 0 : 1)));
        m_poster.posted.clear();
        m_ai->HoldTriumph();
        if (entry.general == 0) {
            EXPECT_TRUE(m_poster.posted.empty());
        } else {
            ASSERT_EQ(m_poster.posted.size(), 1u);
            const auto* command = dynamic_cast<const CDiplomaticActionCommand*>(m_poster.posted.front().get());
            ASSERT_NE(command, nullptr);
            const auto* triumph = dynamic_cast<const CHoldTriumphAction*>(&command->GetAction());
            ASSERT_NE(triumph, nullptr);
            EXPECT_EQ(triumph->GetGeneralRef().GetId(), (entry.general == 1 ? first : second).GetId());
        }
        // Cuts off the two characters of this case, which stand at the end of the list.
        country.GetCharacterList().resize(listed);
    }
    // The regiments point to the characters they are loyal to, and those are destroyed with the
    // vector when the test ends, so the last armies have to go first.
    while (!country.GetUnits().IsEmpty())
        country.RemoveUnit(*country.GetUnits().GetHead()->GetValue());
}

TEST_F(CountryAITest, LandMaintenanceIsFullInDangerAndAQuarterInSafety)
{
    CCountry& country = Country("ALD");
    // The cases without a war target count on the country being at ease to begin with.
    ASSERT_FALSE(m_ai->IsInDanger());
    struct SCase
    {
        const char* name;
        bool warTarget;
        int32_t land;
        int32_t posted; // the land setting posted, -1 for none
    };
    // In safety full maintenance drops to a quarter, but a setting of 500 is left as it is. In
    // danger a quarter goes up to full. A setting already at its goal posts nothing.
    for (const SCase& entry : {SCase{"safe at full", false, 1000, 250}, SCase{"safe between", false, 500, -1},
                               SCase{"safe at a quarter", false, 250, -1}, SCase{"in danger at a quarter", true, 250, 1000},
                               SCase{"in danger at full", true, 1000, -1}}) {
        SCOPED_TRACE(entry.name);
        if (entry.warTarget)
            m_ai->GetKing()->SetWarTarget(Tag("EAS"), 60.0f);
        else
            m_ai->GetKing()->RemoveWarTarget(Tag("EAS").GetIndex());
        // The naval setting starts at 300 in every case. Where the land setting stays as it is
        // nothing is posted, although the navy is below full, so the navy is raised only along
        // with a change on land.
        country.SetMaintenance(CFixedPoint::FromThousandths(entry.land), CFixedPoint::FromThousandths(300));
        m_poster.posted.clear();
        m_ai->AdjustMaintenance();
        if (entry.posted < 0) {
            EXPECT_TRUE(m_poster.posted.empty());
            continue;
        }
        // One command carries both settings, so a change must not appear as two commands.
        ASSERT_EQ(m_poster.posted.size(), 1u);
        const auto* change = dynamic_cast<const CChangeMaintenanceCommand*>(m_poster.posted.front().get());
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->GetLand().GetThousandths(), entry.posted);
        // The navy is always put to full maintenance.
        EXPECT_EQ(change->GetNaval().GetThousandths(), 1000);
    }
}

// In peace, a province held by no normal country puts the country in danger:
// its controller unless a siege with besiegers runs, then its leading
// besieger.
TEST_F(CountryAITest, AProvinceHeldOrBesiegedByBarbariansPutsTheCountryInDanger)
{
    ASSERT_FALSE(m_ai->IsInDanger());
    ASSERT_TRUE(Tag("BAR").IsValid());
    // The capital stands for any province of the country: a single one is enough to put it in
    // danger.
    const int32_t id = Country("ALD").GetCapital();
    CProvince& province = *FindProvince(id);
    struct SCase
    {
        const char* name;
        const char* controller;
        const char* besieger; // null for no siege, "" for a siege without besiegers
        bool danger;
    };
    // The controller counts unless a siege with besiegers runs. Barbarians besieging a province
    // held by ALD are therefore a danger, while a siege without besiegers falls back to the
    // controller: danger under BAR, none under ALD.
    for (const SCase& entry : {SCase{"held by its owner", "ALD", nullptr, false},
                               SCase{"held by barbarians", "BAR", nullptr, true},
                               SCase{"besieged by barbarians", "ALD", "BAR", true},
                               SCase{"held by barbarians, a siege without besiegers", "BAR", "", true},
                               SCase{"its own, a siege without besiegers", "ALD", "", false}}) {
        SCOPED_TRACE(entry.name);
        province.SetController(Tag(entry.controller), GetToday(), false);
        // Stays null in the cases without a siege, and setting it on the province then also takes
        // away the siege of the case before.
        std::shared_ptr<CSiegeCombat> siege;
        if (entry.besieger != nullptr) {
            siege = std::make_shared<CSiegeCombat>(id);
            if (*entry.besieger != '\0')
                siege->AddBesieger(Tag(entry.besieger));
        }
        province.SetSiege(siege);
        EXPECT_EQ(m_ai->IsInDanger(), entry.danger);
    }
    // Lifts the siege of the last case. The controller is ALD again by then, as that case set it.
    province.SetSiege(nullptr);
}

TEST_F(CountryAITest, ADayTakesOneDecisionOrLawAtMostAndNeverOneOfWeightNothing)
{
    // The merchants' law weighs 2 for taking; the military law 0 for
    // revoking.
    CCountry& country = Country("ALD");
    const CDecision* military = GetDecisionDatabase().GetDecision("lex_militaris");
    const CDecision* merchants = GetDecisionDatabase().GetDecision("lex_mercatoria");
    ASSERT_NE(military, nullptr);
    ASSERT_NE(merchants, nullptr);
    struct SCase
    {
        const char* name;
        bool held;
    };
    // The second case builds on the first: the laws are added to the same country and stay in
    // force.
    for (const SCase& entry : {SCase{"laws to take", false}, SCase{"laws in force", true}}) {
        SCOPED_TRACE(entry.name);
        if (entry.held) {
            country.AddLaw(*military);
            country.AddLaw(*merchants);
        }
        ASSERT_EQ(country.HasLaw(*military), entry.held);
        SeedAIRandom(3);
        // Counts by name whatever was taken or revoked. Other decisions may turn up here too, but
        // the checks look only at the two laws.
        std::map<std::string, int32_t> taken;
        std::map<std::string, int32_t> revoked;
        // At two chances in a hundred, 2000 days give about 40 hits, so a law that may be taken is
        // practically certain to come up at least once.
        for (int32_t day = 0; day < 2000; ++day) {
            // Emptied each day, so that the assertion below applies to a single day. The commands
            // are not run, so the laws in force stay the same on all 2000 days.
            m_poster.posted.clear();
            m_ai->TakeDecisions();
            ASSERT_LE(m_poster.posted.size(), 1u);
            for (const auto& command : m_poster.posted) {
                if (const auto* execute = dynamic_cast<const CExecuteDecisionCommand*>(command.get()))
                    ++taken[execute->GetDecisionName()];
                else if (const auto* revoke = dynamic_cast<const CRevokeDecisionCommand*>(command.get()))
                    ++revoked[revoke->GetDecisionName()];
            }
        }
        // Two chances in a hundred a day.
        EXPECT_EQ(taken.count("lex_mercatoria") > 0, !entry.held);
        // A law in force is never taken again; one of revoking weight 0 is
        // never revoked.
        if (entry.held) {
            // The lookup by count adds no entry, unlike the square brackets used for counting
            // above, so a missing name gives 0.
            EXPECT_EQ(taken.count("lex_militaris") + taken.count("lex_mercatoria"), 0u);
            EXPECT_EQ(revoked.count("lex_militaris"), 0u);
        }
    }
}
} // namespace

namespace
{
TEST_F(CountryAITest, EveryWeightIsOneAndUnchangedAtTheStartAndAgainAfterTheMonth)
{
    // An assertion that fails in here leaves only this lambda and not the test, so the test
    // carries on after a failed reset.
    const auto expectReset = [this](const char* when) {
        ASSERT_EQ(m_ai->GetValueCount(), GetModifierKindCount()) << when;
        ASSERT_GT(m_ai->GetValueCount(), 0) << when;
        for (int32_t kind = 0; kind < m_ai->GetValueCount(); ++kind)
            EXPECT_EQ(m_ai->GetValue(kind).GetThousandths(), 1000) << when << ", kind " << kind;
        // Being empty means that all weights are at 1.000, not that there are none: the count
        // above is greater than zero, and a single changed weight ends it.
        EXPECT_TRUE(m_ai->IsEmpty()) << when;
    };
    expectReset("at the start");
    // The first and the last kind are changed, one down and one below zero, so a reset that misses
    // either end of the range shows.
    m_ai->SetValue(0, CFixedPoint::FromThousandths(250));
    m_ai->SetValue(m_ai->GetValueCount() - 1, CFixedPoint::FromThousandths(-4000));
    ASSERT_FALSE(m_ai->IsEmpty());
    m_ai->Update();
    expectReset("after the month");
}
} // namespace

// The colonist goes to the free land of the best value next to the country:
// civilization + 1.000, doubled for each neighbour the country owns, the
// lower index winning a tie; with no free land next to it, none goes.
TEST_F(CountryAITest, TheColonistGoesToTheBestFreeNeighbourTheLowerIndexWinningATie)
{
    const CMap& map = *GetMap();
    const auto province = [](int32_t id) -> CProvince& { return *FindProvince(id); };
    // Counts the neighbours that ALD owns at the time of the call, so the result changes when a
    // province changes hands.
    const auto ownNeighbours = [&](int32_t id) {
        int32_t count = 0;
        for (const CAdjacency& adjacency : map.GetProvinceTemplate(id)->GetAdjacencies())
            count += province(adjacency.neighbour).GetOwner() == Tag("ALD") ? 1 : 0;
        return count;
    };
    // Every province of ALD may send settlers, no other country's may, and
    // the free land of the start is barred by barbarians.
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        // Some ids may have no province, and sea provinces take no settlers, so both are passed
        // over.
        if (FindProvince(id) == nullptr || !map.GetProvinceTemplate(id)->IsLand())
            continue;
        if (province(id).GetOwner() == Tag("ALD")) {
            // 20.000 people and a civilization of 60.000 lie well above what a source of settlers
            // needs, so no province of ALD holds the choice back in the first cases.
            province(id).SetTotalPopulation(CFixedPoint::FromThousandths(20000));
            province(id).SetCivilizationValue(CFixedPoint::FromThousandths(60000));
        } else if (province(id).GetOwner().IsValid()) {
            // A civilization of 10.000 is far below the 50.000 needed to send settlers.
            province(id).SetCivilizationValue(CFixedPoint::FromThousandths(10000));
        } else {
            province(id).SetBarbarianPower(CFixedPoint::FromThousandths(2001));
        }
    }
    // Two provinces of ALD, apart, each with a neighbour of ALD.
    std::vector<int32_t> freed;
    // A copy, because taking the owner off a province below changes the country's own list.
    const std::vector<int32_t> owned(Country("ALD").GetOwnedProvinces().begin(),
                                     Country("ALD").GetOwnedProvinces().end());
    // Searches from the end of the list. The two must not border each other: freeing one would
    // otherwise lower the number of owned neighbours of the other and with it the value computed
    // below.
    for (auto at = owned.rbegin(); at != owned.rend() && freed.size() < 2; ++at)
        if (ownNeighbours(*at) > 0 && (freed.empty() || map.GetProvinceTemplate(*at)->FindNeighbourIndex(freed[0]) < 0))
            freed.push_back(*at);
    ASSERT_EQ(freed.size(), 2u);
    for (const int32_t id : freed) {
        // Both owner and controller are taken away, which makes the land free. It was not barred
        // in the loop above, since ALD still owned it then.
        province(id).SetOwner(CCountryTag(), CDate(), false, false);
        province(id).SetController(CCountryTag(), CDate(), false);
    }
    const int32_t low = std::min(freed[0], freed[1]);
    const int32_t high = std::max(freed[0], freed[1]);
    // Civilization values that make both worth 2.000 x 2^most.
    const int32_t most = std::max(ownNeighbours(low), ownNeighbours(high));
    // Solves (value + 1.000) x 2^neighbours for equal worth. With 2 owned neighbours against 3,
    // the first gets 3.000 and the second 1.000: 4.000 x 4 and 2.000 x 8 are both 16.000.
    const auto equalValue = [&](int32_t id) { return 2000 * (1 << (most - ownNeighbours(id))) - 1000; };
    // The value grows quickly with the gap between the two neighbour counts: a gap of 5 needs
    // 63.000 and one of 6 would need 127.000, beyond the limit set here.
    ASSERT_LE(equalValue(low), 100000);
    ASSERT_LE(equalValue(high), 100000);

    struct SCase
    {
        const char* name;
        int32_t lowLess;  // taken off the low one's civilization value
        int32_t highLess; // and off the high one's
        int32_t chosen;
    };
    // A single thousandth tips the choice. The tie goes to the lower index, and making that one
    // worse sends the colonist to the higher, so the index decides only between equals.
    for (const SCase& entry : {SCase{"a tie", 0, 0, low}, SCase{"the low one worth less", 1, 0, high},
                               SCase{"the high one worth less", 0, 1, low}}) {
        SCOPED_TRACE(entry.name);
        province(low).SetCivilizationValue(CFixedPoint::FromThousandths(equalValue(low) - entry.lowLess));
        province(high).SetCivilizationValue(CFixedPoint::FromThousandths(equalValue(high) - entry.highLess));
        m_poster.posted.clear();
        m_ai->SendColonist();
        ASSERT_EQ(m_poster.posted.size(), 1u);
        const auto* colonist = dynamic_cast<const CSendColonistCommand*>(m_poster.posted.front().get());
        ASSERT_NE(colonist, nullptr);
        EXPECT_EQ(colonist->GetCountry(), Tag("ALD"));
        EXPECT_EQ(colonist->GetLocation(), entry.chosen);
    }

    // Barred free land only: no colonist.
    for (const int32_t id : freed)
        province(id).SetBarbarianPower(CFixedPoint::FromThousandths(2001));
    // Both provinces have the same bar as the rest of the free land now, so no target is left and
    // the pass must end without a command.
    m_poster.posted.clear();
    m_ai->SendColonist();
    EXPECT_TRUE(m_poster.posted.empty());

    // The settlers come only from a neighbour of ALD that it holds, of 10.000
    // people and a civilization of 50.000 at least. The one next to a single
    // source of settlers is made the worse by its value, so that it is
    // chosen only for its settlers.
    for (const int32_t id : freed)
        province(id).SetBarbarianPower(CFixedPoint());
    // The provinces of ALD next to either piece of free land. One that borders both is in the list
    // twice, which does no harm.
    std::vector<int32_t> sources;
    for (const int32_t id : freed)
        for (const CAdjacency& adjacency : map.GetProvinceTemplate(id)->GetAdjacencies())
            if (province(adjacency.neighbour).GetOwner() == Tag("ALD"))
                sources.push_back(adjacency.neighbour);
    const auto nextTo = [&](int32_t source, int32_t id) {
        return map.GetProvinceTemplate(source)->FindNeighbourIndex(id) >= 0;
    };
    // Finds a source that borders exactly one of the two. With it as the only source of settlers,
    // the other piece of land cannot be reached.
    const auto single = std::find_if(sources.begin(), sources.end(),
                                     [&](int32_t id) { return nextTo(id, low) != nextTo(id, high); });
    ASSERT_NE(single, sources.end());
    const int32_t settlers = *single;
    const int32_t target = nextTo(settlers, low) ? low : high;
    const int32_t other = target == low ? high : low;
    // One thousandth less makes the target lose whenever both can be reached. Choosing it
    // therefore proves that the other one was ruled out for lack of settlers.
    province(target).SetCivilizationValue(CFixedPoint::FromThousandths(equalValue(target) - 1));
    province(other).SetCivilizationValue(CFixedPoint::FromThousandths(equalValue(other)));
    struct SSourceCase
    {
        const char* name;
        int32_t population;
        int32_t civilization;
        bool held;
    };
    // Each case spoils one condition and leaves the other two met, the first two by one
    // thousandth.
    for (const SSourceCase& entry : {SSourceCase{"too few people", 9999, 60000, true},
                                     SSourceCase{"too little civilization", 20000, 49999, true},
                                     SSourceCase{"held by another", 20000, 60000, false}}) {
        SCOPED_TRACE(entry.name);
        // Spoils all sources at once, including the one picked above, which the round before had
        // set right. The owner stays ALD, so the worth of the two targets does not change.
        for (const int32_t id : sources) {
            province(id).SetTotalPopulation(CFixedPoint::FromThousandths(entry.population));
            province(id).SetCivilizationValue(CFixedPoint::FromThousandths(entry.civilization));
            province(id).SetController(entry.held ? Tag("ALD") : Tag("EAS"), CDate(), false);
        }
        m_poster.posted.clear();
        m_ai->SendColonist();
        EXPECT_TRUE(m_poster.posted.empty());

        // Only this source is set right, at exactly 10.000 people and a civilization of 50.000, so
        // the lower limits themselves are enough. The others stay spoiled, and the colonist has to
        // go to the worse target.
        province(settlers).SetTotalPopulation(CFixedPoint::FromThousandths(10000));
        province(settlers).SetCivilizationValue(CFixedPoint::FromThousandths(50000));
        province(settlers).SetController(Tag("ALD"), CDate(), false);
        m_poster.posted.clear();
        m_ai->SendColonist();
        ASSERT_EQ(m_poster.posted.size(), 1u);
        const auto* colonist = dynamic_cast<const CSendColonistCommand*>(m_poster.posted.front().get());
        ASSERT_NE(colonist, nullptr);
        EXPECT_EQ(colonist->GetLocation(), target);
    }
}
