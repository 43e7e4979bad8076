// A year of a new game on the sample world run by its computer players in
// replay: the game state runs every country AI's day inside the day and its
// month inside the month, and the commands they post are carried out after
// the day, each only when it is valid, as every machine would. The trace of
// what happened must match the golden trace kept here; the countries'
// treasuries, stability and ideas go into the digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiarmy.h"
#include "game/ai/aiking.h"
#include "game/ai/countryai.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// What the step must see happen, one line each.
constexpr const char* GOLDEN_TRACE = "computer players 9\n"
                                     "defence plans 5, armies 5\n"
                                     "type 615: done 144, refused 0\n"
                                     "type 627: done 11, refused 0\n"
                                     "type 696: done 9, refused 0\n"
                                     "type 705: done 13, refused 0\n"
                                     "type 714: done 18, refused 0\n"
                                     "type 717: done 2, refused 0\n"
                                     "type 725: done 32, refused 0\n"
                                     "type 844: done 11, refused 0\n"
                                     "type 874: done 9, refused 0\n"
                                     "type 997: done 7, refused 0\n"
                                     "type 1002: done 1, refused 0\n"
                                     "type 1112: done 3, refused 0\n"
                                     "type 1136: done 13, refused 0\n"
                                     "type 1138: done 2, refused 0\n"
                                     "type 1277: done 11, refused 0\n"
                                     "type 1289: done 7, refused 0\n"
                                     "type 1312: done 25, refused 0\n"
                                     "draws 30961\n";

void AddCountry(CDigest& digest, const CCountry& country)
{
    digest.AddInt(country.GetTag().GetIndex());
    digest.AddInt(country.GetTreasury().GetThousandths());
    digest.AddInt(country.GetStability().GetThousandths());
    digest.AddInt(static_cast<int64_t>(country.GetIdeas().size()));
    digest.AddInt(country.GetUnits().GetCount());
}
} // namespace

void SampleComputerPlayersYear(SWorkloadContext& context)
{
    SetSystem(std::make_unique<CWinSystem>());
    const CSampleWorld world(context, "computer players year");
    std::string trace;
    {
        // The program's commands, so that what goes through the session, such
        // as the computer players' event choices, is carried out.
        InstallGameCommandTypes();
        CHeadlessHost host;
        StartHeadlessGame(GetDefines().GetStartDate(), 15101);
        CGameState& game = *GetGameState();
        host.StartComputerPlayers(15110);
        trace += "computer players " + std::to_string(game.GetCountryAIs().size()) + "\n";
        // By command type: done and refused.
        std::map<int32_t, std::pair<int32_t, int32_t>> outcomes;
        for (int32_t day = 1; day <= 365; ++day) {
            game.AdvanceDay();
            for (const CHeadlessHost::SPosted& posted : host.TakePosted()) {
                const std::unique_ptr<CCommand>& command = posted.command;
                auto& [done, refused] = outcomes[command->GetType()];
                if (command->IsValid()) {
                    command->Execute();
                    ++done;
                } else {
                    ++refused;
                }
            }
        }
        // The defence plans at the year's end and the armies they hold.
        int32_t plans = 0;
        int32_t held = 0;
        for (const auto& ai : game.GetCountryAIs())
            if (const CAIKing* king = ai->GetKing())
                for (CAIArmy* plan : king->GetArmyAgents()) {
                    ++plans;
                    held += plan->GetArmies()->GetCount();
                }
        trace += "defence plans " + std::to_string(plans) + ", armies " + std::to_string(held) + "\n";
        for (const auto& [type, counts] : outcomes)
            trace += "type " + std::to_string(type) + ": done " + std::to_string(counts.first) + ", refused " +
                     std::to_string(counts.second) + "\n";
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            AddCountry(context.digest, *countries.GetCountry(index));
        trace += "draws " + std::to_string(GetSystem()->GetRandomCount()) + "\n";
        context.digest.AddInt(GetSystem()->GetRandomCount());
        context.digest.Add(trace.data(), trace.size());
    }
    ClearCommandRegistry();
    DestroyGameState();
    CAIAgentClearSubscriptions();
    CFamilyDatabase::Destroy();
    DeleteSystem();
    if (trace != GOLDEN_TRACE)
        throw std::runtime_error("computer players year: the trace differs from the golden trace:\n" + trace);
}
