// Three years of a new game on the sample world run by its computer players
// in replay, as the host runs them: every command they post is carried out
// after the day when it is still valid. Their diplomacy must make alliances,
// declare a war and make a peace, and nothing may go wrong on the way.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/session/command.h"
#include "game/ai/aiagent.h"
#include "game/ai/aitradefacts.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The pairs of countries allied today, as "ALD-EAS" with the smaller index
// first.
std::set<std::string> Alliances()
{
    std::set<std::string> pairs;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        for (const CCountryTag& ally : country.GetAllies())
            if (ally.GetIndex() > index)
                pairs.insert(country.GetTag().GetLetters() + "-" + ally.GetLetters());
    }
    return pairs;
}

// What differs between each country's refreshed ties (its allies, marriages,
// tributaries and the core claims of its records) and a walk of every one of
// its records; empty when nothing does. A claim on a record is held when the
// record's country owns one of our cores.
std::string TiesUnlikeTheRecords()
{
    std::string differences;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        std::set<int32_t> coreOwners;
        for (const int32_t id : country.GetCoreProvinces())
            if (const CProvince* province = FindProvince(id))
                coreOwners.insert(province->GetOwner().GetIndex());
        std::vector<std::string> allies;
        std::vector<std::string> tributaries;
        int32_t marriages = 0;
        const int32_t records = std::min(countries.GetCount(), country.GetRelationCount());
        for (int32_t i = 0; i < records; ++i) {
            if (i == country.GetTag().GetIndex())
                continue;
            const CCountryTag other = countries.GetTagAt(i);
            const CCountryRelation& relation = country.GetRelation(i);
            if (relation.HasAlliance())
                allies.push_back(other.GetLetters());
            marriages += relation.HasRoyalMarriage() ? 1 : 0;
            if (relation.HasUnionOrTribute() && relation.OtherPaysTribute())
                tributaries.push_back(other.GetLetters());
            if (relation.HasCoreClaim() != (coreOwners.count(other.GetIndex()) != 0))
                differences += " " + country.GetTag().GetLetters() + " claim on " + other.GetLetters();
        }
        const auto letters = [](const CList<CCountryTag>& tags) {
            std::vector<std::string> all;
            for (const CCountryTag& tag : tags)
                all.push_back(tag.GetLetters());
            return all;
        };
        if (letters(country.GetAllies()) != allies || country.GetNumOfAlliances() != static_cast<int32_t>(allies.size()))
            differences += " " + country.GetTag().GetLetters() + " allies";
        if (letters(country.GetTributaries()) != tributaries ||
            country.GetNumOfVassals() != static_cast<int32_t>(tributaries.size()))
            differences += " " + country.GetTag().GetLetters() + " tributaries";
        if (country.GetNumOfRoyalMarriages() != marriages)
            differences += " " + country.GetTag().GetLetters() + " marriages";
    }
    return differences;
}

// What differs between the route search's kept summary of each country's
// provinces and the provinces as they answer today: by goods, those that
// may open a route (held by their owner, unbesieged land with a free route),
// those of them that reach out, and how many of them bar each goods their
// routes bring in already. Empty when nothing does; also the number of
// countries summarised.
std::string TradeSummariesUnlikeTheProvinces(int32_t& summarised)
{
    std::string differences;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const SAITradeSummary* summary = CAITradeFacts::SummaryOf(country, CAITradeFacts::OwnerSlots(country));
        bool stray = false;
        struct SExpected
        {
            uint32_t count = 0;
            uint32_t reaching = 0;
            std::map<int32_t, uint32_t> barred;
        };
        std::map<int32_t, SExpected> expected;
        for (const int32_t id : country.GetOwnedProvinces()) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr)
                continue;
            stray = stray || !(province->GetOwner() == country.GetTag());
            if (!province->IsLand() || province->HasSiege() || !(province->GetController() == province->GetOwner()) ||
                province->GetFreeTradeRoutes() < 1)
                continue;
            SExpected& goods = expected[province->GetTradeGoods().GetIndex()];
            ++goods.count;
            goods.reaching += CAITradeFacts::ReachesOut(*province) ? 1 : 0;
            std::set<int32_t> brought;
            for (const CTradeRoute* route : province->GetTradeRoutes())
                if (const CProvince* end = route->GetOtherEnd(*province))
                    brought.insert(end->GetTradeGoods().GetIndex());
            for (const int32_t barred : brought)
                ++goods.barred[barred];
        }
        const std::string name = " " + country.GetTag().GetLetters();
        if ((summary == nullptr) != stray) {
            differences += name + (stray ? " summarised with another owner's province" : " not summarised");
            continue;
        }
        if (summary == nullptr)
            continue;
        ++summarised;
        std::map<int32_t, SExpected> kept;
        for (const SAITradeGoodsGroup& group : summary->groups) {
            SExpected& goods = kept[group.goods->GetIndex()];
            goods.count = group.count;
            goods.reaching = group.reaching;
            for (uint32_t at = group.barredBegin; at < group.barredEnd; ++at)
                goods.barred[summary->barred[at].first] = summary->barred[at].second;
        }
        const auto same = [](const SExpected& a, const SExpected& b) {
            return a.count == b.count && a.reaching == b.reaching && a.barred == b.barred;
        };
        if (kept.size() != expected.size() ||
            !std::equal(kept.begin(), kept.end(), expected.begin(),
                        [&](const auto& a, const auto& b) { return a.first == b.first && same(a.second, b.second); }))
            differences += name + " summary";
    }
    return differences;
}

using DiplomacySoakTest = statetest::WorldCommandsTest;

TEST_F(DiplomacySoakTest, ThreeYearsOfComputerPlayersMakeAlliancesAWarAndAPeaceWithoutARefusedCommand)
{
    LoadWorld();
    CHeadlessHost host;
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    CGameState& game = *GetGameState();
    // The sample world makes an alliance in some three-year runs only (the
    // pact its decisions script, before a war on the overlord of one side
    // sours the two): the computer players' seed is one that does.
    host.StartComputerPlayers(15122);
    // What the data and the start logged is not the computer players' doing.
    m_log->lines.clear();

    std::set<std::string> alliancesMade;
    std::set<const CWar*> wars;
    int32_t declarations = 0;
    int32_t peaces = 0;
    int32_t changedState = 0;
    int32_t unmergedOnTheMarch = 0;
    int32_t unaskedGuarantees = 0;
    std::vector<std::string> refused;
    // Diplomatic actions carried out, by keyword and type.
    std::map<std::pair<int32_t, int32_t>, int32_t> actions;
    const std::set<std::string> before = Alliances();
    // The days whose refreshed ties differ from their records, with the
    // first difference.
    int32_t untrueTieDays = 0;
    std::string firstUntrueTies;
    int32_t untrueSummaryDays = 0;
    std::string firstUntrueSummaries;
    int32_t summarised = 0;
    for (int32_t day = 1; day <= 3 * 365; ++day) {
        game.AdvanceDay();
        // The day ends with every country refreshed: its ties are those of
        // its records, though most days no refresh walks them all.
        if (const std::string differences = TiesUnlikeTheRecords(); !differences.empty()) {
            if (untrueTieDays++ == 0)
                firstUntrueTies = GetToday().ToString() + ":" + differences;
        }
        for (const CHeadlessHost::SPosted& posted : host.TakePosted()) {
            const std::unique_ptr<CCommand>& command = posted.command;
            const auto* diplomatic = dynamic_cast<const CDiplomaticActionCommand*>(command.get());
            if (!command->IsValid()) {
                if (posted.validWhenPosted) {
                    ++changedState;
                    continue;
                }
                // An army's arrival merges the plan's armies there without
                // the country's test, which the command itself then makes:
                // one still on the march is not merged.
                if (command->GetType() == KEYWORD_MERGE_UNITS) {
                    ++unmergedOnTheMarch;
                    continue;
                }
                // A guarantee for a protégé is offered without asking whether
                // it may go (at war with the protégé, say): its own checks
                // refuse it then.
                if (diplomatic != nullptr && diplomatic->GetAction().GetSaveKeyword() == KEYWORD_GUARANTEEACTION) {
                    ++unaskedGuarantees;
                    continue;
                }
                std::string what = "type " + std::to_string(command->GetType());
                if (diplomatic != nullptr)
                    what += " action " + std::to_string(diplomatic->GetAction().GetSaveKeyword()) + " kind " +
                            std::to_string(diplomatic->GetAction().GetType()) + " " +
                            diplomatic->GetAction().GetActor().GetLetters() + "->" +
                            diplomatic->GetAction().GetRecipient().GetLetters();
                refused.push_back(GetToday().ToString() + " " + what);
                continue;
            }
            if (diplomatic != nullptr)
                ++actions[{diplomatic->GetAction().GetSaveKeyword(), diplomatic->GetAction().GetType()}];
            command->Execute();
        }
        // The route search's summaries kept from one day to the next are those
        // of the provinces after the day's commands.
        if (const std::string differences = TradeSummariesUnlikeTheProvinces(summarised); !differences.empty()) {
            if (untrueSummaryDays++ == 0)
                firstUntrueSummaries = GetToday().ToString() + ":" + differences;
        }
        for (const std::string& pair : Alliances())
            if (before.count(pair) == 0)
                alliancesMade.insert(pair);
        std::set<const CWar*> now;
        for (const auto& war : GetActiveWars().GetWars())
            now.insert(war.get());
        for (const CWar* war : now)
            declarations += wars.count(war) == 0 ? 1 : 0;
        for (const CWar* war : wars)
            peaces += now.count(war) == 0 ? 1 : 0;
        wars = std::move(now);
    }

    std::string summary;
    for (const auto& [key, count] : actions)
        summary += " " + std::to_string(key.first) + "/" + std::to_string(key.second) + "x" + std::to_string(count);
    EXPECT_EQ(untrueTieDays, 0) << firstUntrueTies;
    EXPECT_EQ(untrueSummaryDays, 0) << firstUntrueSummaries;
    EXPECT_GT(summarised, 3 * 365);
    EXPECT_FALSE(alliancesMade.empty()) << summary;
    EXPECT_GE(declarations, 1) << summary;
    EXPECT_GE(peaces, 1) << summary;
    // A command is refused only when what it was made for changed before
    // its turn came; the computer players' own checks keep every other one.
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused, first " << refused.front();
    RecordProperty("refused for changed state", changedState);
    RecordProperty("merges refused on the march", unmergedOnTheMarch);
    RecordProperty("guarantees refused", unaskedGuarantees);
    // Nothing the computer players send through the session is dropped.
    for (const auto& [channel, line] : m_log->lines) {
        EXPECT_NE(channel, LOG_ERROR) << line;
        EXPECT_EQ(line.find("Dropped command packet"), std::string::npos) << line;
    }
    CAIAgentClearSubscriptions();
}
} // namespace
