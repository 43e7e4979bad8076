// A new game on the sample world run by its computer players in replay, as
// the host runs them: every command they post is carried out after the day
// when it is still valid. Once their diplomacy has made a war, an army of
// one side must march on a province of the other and take it by siege or
// assault, within a few years, and nothing may go wrong on the way.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/session/command.h"
#include "game/ai/aiagent.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace
{
// The host, which checks every assault as it is posted.
class CAssaultCheckingHost final : public CHeadlessHost
{
public:
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        if (const auto* assault = dynamic_cast<const CAssaultCommand*>(command.get()))
            CheckAssault(*assault);
        CHeadlessHost::PostCommand(std::move(command));
    }

    int32_t assaultsPosted = 0;
    // The assaults ordered against the rule: a siege led by another
    // country, one already stormed, one not far enough on (progress below
    // 1.1) or besiegers below half their country's land morale.
    std::vector<std::string> wrongAssaults;

private:
    void CheckAssault(const CAssaultCommand& command)
    {
        ++assaultsPosted;
        const CUnit* unit = command.GetUnit().Get<CUnit>();
        const CSiegeCombat* siege = unit != nullptr ? unit->GetSiege() : nullptr;
        if (siege == nullptr) {
            wrongAssaults.push_back("no siege");
            return;
        }
        const std::string where = "siege of " + std::to_string(siege->GetProvince()) + ": ";
        int64_t morale = 0;
        int64_t subunits = 0;
        for (const CId& id : siege->GetBesiegingUnits())
            if (const CUnit* besieger = FindObjectById<CUnit>(id)) {
                morale += int64_t{besieger->GetAverageMorale().GetThousandths()} * besieger->GetSubunitCount();
                subunits += besieger->GetSubunitCount();
            }
        const int64_t landMorale = unit->GetOwner().GetCountry()->GetLandMorale().GetThousandths();
        if (!(siege->GetBesieger() == unit->GetOwner()))
            wrongAssaults.push_back(where + "led by " + siege->GetBesieger().GetLetters());
        else if (siege->IsAssault())
            wrongAssaults.push_back(where + "stormed already");
        else if (siege->GetAssaultRatio().GetThousandths() < 1100)
            wrongAssaults.push_back(where + "progress " + std::to_string(siege->GetAssaultRatio().GetThousandths()));
        else if (subunits == 0 || morale * 2 < landMorale * subunits)
            wrongAssaults.push_back(where + "morale " + std::to_string(morale / std::max<int64_t>(subunits, 1)));
    }
};

// A unit's id as a key of ordered sets and maps.
using UnitKey = std::pair<uint32_t, uint32_t>;
UnitKey Key(const CId& id)
{
    return {id.GetType(), id.GetNumber()};
}

// A siege as it stood at the end of a day.
struct SiegeSeen
{
    std::string besieger;
    std::string controller;
    bool assault = false;
    int32_t firstDay = 0;
    // Every army that besieged it on the way.
    std::set<UnitKey> armies;
};

// A province that changed hands at the end of a siege.
struct ProvinceTaken
{
    int32_t province = 0;
    std::string by;
    std::string from;
    int32_t day = 0;
    int32_t siegeDays = 0;
    bool assault = false;
    std::set<UnitKey> armies;
};

using SiegeSoakTest = statetest::WorldCommandsTest;

TEST_F(SiegeSoakTest, AtWarAComputerArmyMarchesOnAnEnemyProvinceAndTakesItBySiegeOrAssault)
{
    LoadWorld();
    CAssaultCheckingHost commands;
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    CGameState& game = *GetGameState();
    commands.StartComputerPlayers(15120);
    m_log->lines.clear();

    // The provinces each army was ordered into, and the provinces where
    // each country ordered an assault.
    std::map<UnitKey, std::set<int32_t>> marchedOn;
    std::map<std::string, std::set<int32_t>> assaulted;
    std::map<int32_t, SiegeSeen> sieges;
    std::vector<ProvinceTaken> taken;
    std::vector<std::string> refused;
    int32_t firstWarDay = 0;
    int32_t unmergedOnTheMarch = 0;
    constexpr int32_t LAST_DAY = 3 * 365;
    int32_t day = 1;
    for (; day <= LAST_DAY && taken.empty(); ++day) {
        game.AdvanceDay();
        // The sieges of yesterday that ended with their besiegers in
        // control.
        for (auto it = sieges.begin(); it != sieges.end();) {
            const CProvince& province = *game.GetProvince(it->first);
            const CSiegeCombat* siege = province.GetSiege().get();
            if (siege != nullptr && siege->GetBesieger().GetLetters() == it->second.besieger) {
                ++it;
                continue;
            }
            if (siege == nullptr && province.GetController().GetLetters() == it->second.besieger)
                taken.push_back({it->first, it->second.besieger, it->second.controller, day, day - it->second.firstDay,
                                 it->second.assault, it->second.armies});
            it = sieges.erase(it);
        }
        for (int32_t id = 1; id < game.GetProvinceCount(); ++id) {
            const CProvince* province = game.GetProvince(id);
            const CSiegeCombat* siege = province != nullptr ? province->GetSiege().get() : nullptr;
            if (siege == nullptr || !siege->GetBesieger().IsNormalCountry())
                continue;
            SiegeSeen& seen = sieges[id];
            if (seen.besieger.empty())
                seen = {siege->GetBesieger().GetLetters(), province->GetController().GetLetters(), false, day, {}};
            seen.assault = seen.assault || siege->IsAssault();
            for (const CId& army : siege->GetBesiegingUnits())
                seen.armies.insert(Key(army));
        }
        if (firstWarDay == 0 && !GetActiveWars().GetWars().empty())
            firstWarDay = day;

        for (const CHeadlessHost::SPosted& posted : commands.TakePosted()) {
            CCommand& command = *posted.command;
            if (!command.IsValid()) {
                if (posted.validWhenPosted)
                    continue;
                // An army's arrival merges the plan's armies without the
                // country's test, which the command then makes.
                if (command.GetType() == KEYWORD_MERGE_UNITS) {
                    ++unmergedOnTheMarch;
                    continue;
                }
                refused.push_back(GetToday().ToString() + " type " + std::to_string(command.GetType()));
                continue;
            }
            if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(&command))
                marchedOn[Key(move->GetUnit().GetId())].insert(move->GetProvince());
            const auto* assault = dynamic_cast<const CAssaultCommand*>(&command);
            if (assault == nullptr) {
                command.Execute();
                continue;
            }
            // The siege the command turns into an assault, which may take
            // the province on the next day already.
            const CUnit* unit = assault->GetUnit().Get<CUnit>();
            const CSiegeCombat* siege = unit != nullptr ? unit->GetSiege() : nullptr;
            const int32_t besieged = siege != nullptr ? siege->GetProvince() : 0;
            command.Execute();
            if (siege != nullptr && siege->IsAssault() && sieges.count(besieged) == 1) {
                assaulted[assault->GetActingCountry()].insert(besieged);
                sieges[besieged].assault = true;
            }
        }
    }

    ASSERT_GT(firstWarDay, 0) << "no war in " << LAST_DAY << " days";
    ASSERT_FALSE(taken.empty()) << "no province taken by " << day << ", the first war on day " << firstWarDay;
    const ProvinceTaken& first = taken.front();
    const CProvince& province = *game.GetProvince(first.province);
    RecordProperty("taken", std::to_string(first.province) + " by " + first.by + " from " + first.from + " on day " +
                                std::to_string(first.day) + " after " + std::to_string(first.siegeDays) + " days" +
                                (first.assault ? " with an assault" : ""));
    // An army that was ordered there besieged the province, which its
    // country now holds, and whose enemy held it before.
    bool ordered = false;
    for (const UnitKey& army : first.armies)
        ordered = ordered || marchedOn[army].count(first.province) == 1;
    EXPECT_TRUE(ordered) << "no besieger of " << first.province << " was ordered there";
    EXPECT_EQ(province.GetController().GetLetters(), first.by);
    EXPECT_EQ(province.GetSiege(), nullptr);
    EXPECT_TRUE(statetest::Country(first.by.c_str()).IsAtWarWith(statetest::Tag(first.from.c_str())));
    // An assault is one the country ordered, and every assault ordered kept
    // the rule.
    if (first.assault) {
        EXPECT_EQ(assaulted[first.by].count(first.province), 1u);
    }
    RecordProperty("assaults ordered", commands.assaultsPosted);
    EXPECT_TRUE(commands.wrongAssaults.empty()) << commands.wrongAssaults.front();
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused, first " << refused.front();
    RecordProperty("merges refused on the march", unmergedOnTheMarch);
    // Nothing the computer players send through the session is dropped.
    for (const auto& [channel, line] : m_log->lines) {
        EXPECT_NE(channel, LOG_ERROR) << line;
        EXPECT_EQ(line.find("Dropped command packet"), std::string::npos) << line;
    }
    CAIAgentClearSubscriptions();
}
} // namespace
