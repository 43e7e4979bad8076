// Two years of a new game on the sample world in which the countries choose:
// each day the game state runs its day (missions judged and picked, the
// working strategies rebuilt at their moments), and a script of policy
// commands and decisions is carried out on its days, each command only when
// it is valid. The trace of what happened must match the golden trace kept
// here; the missions, the strategies and the countries' treasuries,
// stability and flags go into the digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "game/ai/aistrategy.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/economy/decisioncommands.h"
#include "game/economy/mission.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// What the step must see happen, one line each.
constexpr const char* GOLDEN_TRACE = "start: ALD no_mission EAS no_mission NOR no_mission RED no_mission WES no_mission\n"
                                     "day 1: ALD reform_the_army EAS outshine_the_neighbours NOR rule_the_waves RED outshine_the_neighbours WES rule_the_waves\n"
                                     "day 3 NOR maintenance 0.5/1.0: done, treasury 29, stability 1\n"
                                     "day 10 EAS decision hold_the_games: done, treasury 15, stability 1\n"
                                     "day 20 ALD law lex_mercatoria: done, treasury 9, stability 1\n"
                                     "day 35 RED stability: refused, treasury 21, stability 1\n"
                                     "day 50 WES idea: refused, treasury 18, stability 1\n"
                                     "day 60 NOR omen omen_of_plenty: done, treasury 30, stability 1\n"
                                     "day 90 EAS decision hold_the_games: refused, treasury 17, stability 1\n"
                                     "day 120 ALD revoke lex_mercatoria: done, treasury 11, stability 1\n"
                                     "day 150 RED law lex_militaris: refused, treasury 23, stability 1\n"
                                     "day 200 WES government oligarchic_republic: done, treasury 21, stability -2\n"
                                     "day 240 NOR decision found_the_harbour_guild: refused, treasury 34, stability 1\n"
                                     "day 300 EAS maintenance 1.0/0.2: done, treasury 22, stability 1\n"
                                     "day 365 ALD stability: refused, treasury 13, stability 1\n"
                                     "day 400 RED omen omen_of_war: done, treasury 39, stability 1\n"
                                     "day 450 WES government kingdom: done, treasury 20, stability -3\n"
                                     "day 500 NOR law lex_militaris: refused, treasury 40, stability 1\n"
                                     "day 600 EAS idea: done, treasury 30, stability 1\n"
                                     "day 700 ALD decision hold_the_games: refused, treasury 16, stability 1\n"
                                     "ALD strategy of 474.1.21, last mission -, first threat EAS=338\n"
                                     "EAS strategy of 474.1.11, last mission -, first threat RED=332\n"
                                     "NOR strategy of 474.1.2, last mission -, first threat ALD=267\n"
                                     "RED strategy of 474.1.2, last mission -, first threat NOR=213\n"
                                     "WES strategy of 475.3.27, last mission -, first threat RED=400\n"
                                     "draws 48758\n";

CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

using MakeCommand = std::function<std::unique_ptr<CCommand>(const CCountryTag&)>;

// One scripted choice. The command is not built with the script but by calling make on the chosen
// day, so it is formed from the state of that day. The text in what goes only into the trace and
// is not derived from make, so the two have to be changed together.
struct SChoice
{
    int32_t day;
    const char* country;
    const char* what;
    MakeCommand make;
};

// Laws come through here as well as decisions. The scope is built when the command is made, with
// the choosing country as its THIS. The lambda keeps the pointer and not a copy of the name, so
// the name must outlive the script, as the string literals in Script do.
MakeCommand Decision(const char* name)
{
    return [name](const CCountryTag& country) {
        CScope scope(0);
        scope.SetThis(country);
        return std::unique_ptr<CCommand>(std::make_unique<CExecuteDecisionCommand>(name, scope));
    };
}

MakeCommand Revoke(const char* name)
{
    return [name](const CCountryTag& country) {
        CScope scope(0);
        scope.SetThis(country);
        return std::unique_ptr<CCommand>(std::make_unique<CRevokeDecisionCommand>(name, scope));
    };
}

// Both arguments are thousandths, land first: Maintenance(500, 1000) is the choice the trace calls
// 0.5/1.0.
MakeCommand Maintenance(int32_t land, int32_t naval)
{
    return [=](const CCountryTag& country) {
        return std::unique_ptr<CCommand>(std::make_unique<CChangeMaintenanceCommand>(
            country, CFixedPoint::FromThousandths(land), CFixedPoint::FromThousandths(naval)));
    };
}

MakeCommand Stability()
{
    return [](const CCountryTag& country) {
        return std::unique_ptr<CCommand>(std::make_unique<CBoostStabilityCommand>(country));
    };
}

MakeCommand Omen(const char* name)
{
    return [name](const CCountryTag& country) {
        return std::unique_ptr<CCommand>(std::make_unique<CCallOmenCommand>(country, name));
    };
}

// The government is looked up when the command is made, not when the script is built.
MakeCommand Government(const char* name)
{
    return [name](const CCountryTag& country) {
        return std::unique_ptr<CCommand>(
            std::make_unique<CChangeGovernmentCommand>(country, GetGovernmentDatabase().GetGovernment(name)));
    };
}

// The idea of the group at the position, into the slot.
MakeCommand Idea(size_t group, size_t position, int32_t slot)
{
    // A group or position out of range leaves the idea null, and the command is still made with
    // it, so the outcome rests on the command's own IsValid. Idea(1, 0, 0) means the first idea of
    // the second group, into slot 0.
    return [=](const CCountryTag& country) {
        const CIdea* idea = nullptr;
        const auto& groups = GetIdeaDatabase().GetGroups();
        if (group < groups.size()) {
            // The ideas are counted while walking the group. The walk goes on to the end after a
            // match, but the counter has then passed the position, so no later idea can replace
            // the one found.
            size_t index = 0;
            for (const CIdea* candidate : groups[group]->GetIdeas())
                if (index++ == position)
                    idea = candidate;
        }
        return std::unique_ptr<CCommand>(std::make_unique<CChangeIdeaCommand>(country, idea, slot));
    };
}

// The entries must stay in ascending order of day, from 1 to 730, because the runner moves through
// them with one iterator that never goes back. If the entry of day 20 stood after that of day 35,
// the iterator would reach it too late, wait for a day already gone, and carry out nothing more.
std::vector<SChoice> Script()
{
    // Some entries build on earlier ones: EAS tries hold_the_games on day 10 and again on day 90,
    // where the golden trace expects a refusal, and ALD revokes on day 120 the law it passed on
    // day 20. Moving or removing one can therefore change the outcome of others.
    return {
        {3, "NOR", "maintenance 0.5/1.0", Maintenance(500, 1000)},
        {10, "EAS", "decision hold_the_games", Decision("hold_the_games")},
        {20, "ALD", "law lex_mercatoria", Decision("lex_mercatoria")},
        {35, "RED", "stability", Stability()},
        {50, "WES", "idea", Idea(0, 0, 0)},
        {60, "NOR", "omen omen_of_plenty", Omen("omen_of_plenty")},
        {90, "EAS", "decision hold_the_games", Decision("hold_the_games")},
        {120, "ALD", "revoke lex_mercatoria", Revoke("lex_mercatoria")},
        {150, "RED", "law lex_militaris", Decision("lex_militaris")},
        {200, "WES", "government oligarchic_republic", Government("oligarchic_republic")},
        {240, "NOR", "decision found_the_harbour_guild", Decision("found_the_harbour_guild")},
        {300, "EAS", "maintenance 1.0/0.2", Maintenance(1000, 200)},
        {365, "ALD", "stability", Stability()},
        {400, "RED", "omen omen_of_war", Omen("omen_of_war")},
        {450, "WES", "government kingdom", Government("kingdom")},
        {500, "NOR", "law lex_militaris", Decision("lex_militaris")},
        {600, "EAS", "idea", Idea(1, 0, 0)},
        {700, "ALD", "decision hold_the_games", Decision("hold_the_games")},
    };
}

// This order fixes the order of the countries in the mission lines, in the closing strategy lines
// and in the digest. A country that is not listed here appears in none of them.
const char* const kCountries[] = {"ALD", "EAS", "NOR", "RED", "WES"};

void AddCountry(CDigest& digest, const CCountry& country)
{
    digest.AddInt(country.GetTreasury().GetThousandths());
    digest.AddInt(country.GetStability().GetThousandths());
    const std::string mission = country.GetActiveMission().GetTypeName();
    digest.Add(mission.data(), mission.size());
    digest.Add(country.GetLastMission().data(), country.GetLastMission().size());
    const CAIStrategy& strategy = country.GetAIStrategy();
    // The date is that of the last rebuilt strategy, taken in hours, so a rebuild on another day
    // changes the digest even when its entries come out the same.
    digest.AddInt(strategy.GetDate().GetHours());
    for (int32_t list = 0; list < CAIStrategy::LIST_COUNT; ++list)
        for (const CAIStrategyEntry& entry : strategy.GetEntries(static_cast<CAIStrategy::EList>(list))) {
            digest.AddInt(entry.GetCountry().GetIndex());
            digest.AddInt(entry.GetProvince());
            digest.AddInt(entry.GetValue());
        }
}

// "NOR rule_the_waves" for a country's active mission, "-" for none.
std::string Missions()
{
    // Each country brings its own leading space, so callers put the text straight after a colon.
    // The dash appears only when the type name is empty; a country that has not yet picked a
    // mission shows as no_mission in the golden start line.
    std::string text;
    for (const char* letters : kCountries) {
        const std::string mission = Tag(letters).GetCountry()->GetActiveMission().GetTypeName();
        text += std::string(" ") + letters + " " + (mission.empty() ? "-" : mission);
    }
    return text;
}
} // namespace

void SampleCountryChoices(SWorkloadContext& context)
{
    // The system lists the event files the world loads.
    SetSystem(std::make_unique<CWinSystem>());
    const CSampleWorld world(context, "country choices");
    // The trace is declared outside the block so that it outlives the game state and can be
    // compared after the teardown.
    std::string trace;
    {
        StartHeadlessGame(GetDefines().GetStartDate(), 14105);
        CGameState& game = *GetGameState();
        const std::vector<SChoice> script = Script();
        auto next = script.begin();
        std::string missions = Missions();
        trace += "start:" + missions + "\n";
        for (int32_t day = 1; day <= 2 * 365; ++day) {
            // The day runs before its choices, so a command is judged against the state the day
            // left behind.
            game.AdvanceDay();
            // Several choices on one day would be carried out in script order, each seeing the
            // effects of those before it.
            for (; next != script.end() && next->day == day; ++next) {
                std::unique_ptr<CCommand> command = next->make(Tag(next->country));
                // Validity is asked once, before execution, and kept for the trace, since carrying
                // out the command can change the answer.
                const bool valid = command->IsValid();
                if (valid)
                    command->Execute();
                // The country is read after the command, so the treasury and stability in the
                // trace already include its effects.
                const CCountry& country = *Tag(next->country).GetCountry();
                // The division drops the fraction towards zero: a treasury of 29950 thousandths
                // prints as 29, and a stability of -2500 as -2. Smaller shifts stay out of the
                // trace, but AddCountry puts the exact thousandths at the end of the run into the
                // digest.
                trace += "day " + std::to_string(day) + " " + next->country + " " + next->what +
                         (valid ? ": done" : ": refused") + ", treasury " +
                         std::to_string(country.GetTreasury().GetThousandths() / 1000) + ", stability " +
                         std::to_string(country.GetStability().GetThousandths() / 1000) + "\n";
            }
            // A line is written only when some country's mission differs from the last text
            // written, and it then lists all five. The comparison comes after the day's choices,
            // so a mission changed by a command shows under the same day. The golden trace has one
            // such line, for day 1.
            if (const std::string now = Missions(); now != missions) {
                trace += "day " + std::to_string(day) + ":" + now + "\n";
                missions = now;
            }
        }
        for (const char* letters : kCountries) {
            const CCountry& country = *Tag(letters).GetCountry();
            const CAIStrategy& strategy = country.GetAIStrategy();
            // Only the first entry of the threat list goes into the trace, as in EAS=338; the full
            // lists reach the digest through AddCountry.
            const auto& threats = strategy.GetEntries(CAIStrategy::THREATS);
            trace += std::string(letters) + " strategy of " + strategy.GetDate().ToString() + ", last mission " +
                     (country.GetLastMission().empty() ? "-" : country.GetLastMission()) + ", first threat " +
                     (threats.empty() ? "-"
                                      : threats.front().GetCountry().GetLetters() + "=" +
                                            std::to_string(threats.front().GetValue())) +
                     "\n";
            AddCountry(context.digest, country);
        }
        trace += "draws " + std::to_string(GetSystem()->GetRandomCount()) + "\n";
        // The draw count and the whole trace go into the digest too, so it also covers the order
        // and outcome of the choices.
        context.digest.AddInt(GetSystem()->GetRandomCount());
        context.digest.Add(trace.data(), trace.size());
    }
    // The block has ended, so the script and the references into the game are gone before the
    // state is destroyed. The world was made outside the block and lasts until the function
    // returns.
    DestroyGameState();
    CFamilyDatabase::Destroy();
    DeleteSystem();
    // The comparison waits until the shared state is torn down, so a mismatch leaves none of it
    // behind for whatever runs next. The message carries the whole trace, which can be set line by
    // line against the golden one.
    if (trace != GOLDEN_TRACE)
        throw std::runtime_error("country choices: the trace differs from the golden trace:\n" + trace);
}
