// The playable world (scripts/make_world.py) run by its computer players in
// replay, as the computer players' year of the sample world runs: every
// country is the computer's, the commands they post are carried out after
// the day when they are still valid. What the years show is counted day by
// day: wars, battles, sieges, provinces changing owner, trade routes,
// missions and countries gone.
#include "app/determinism/playableworld.h"

#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "game/ai/aiagent.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/economy/mission.h"
#include "game/economy/trademanager.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Each day is advanced first, then the commands posted are carried out or refused, then the day is
// counted, so the tally sees a command's effects on the day it ran.
SPlayableWorldFigures RunPlayableWorld(SWorkloadContext& context, const char* name, int32_t days)
{
    // Checked before anything is set up, so this throw leaves nothing to take down.
    if (context.playableFolder.empty())
        throw std::runtime_error("no playable world given");
    // Installed before the world is made and deleted last in the teardown.
    SetSystem(std::make_unique<CWinSystem>());
    SPlayableWorldFigures figures;
    const CSampleWorld world(context.playableFolder, context, name);
    {
        // The host and the tally end with this block, before the game state they work on is
        // destroyed.
        const CMap& map = world.GetMap();
        InstallGameCommandTypes();
        CHeadlessHost host;
        StartHeadlessGame(GetDefines().GetStartDate(), 8401);
        CGameState& game = *GetGameState();
        host.StartComputerPlayers(8410);
        const auto players = static_cast<int32_t>(game.GetCountryAIs().size());
        const CCountryDatabase& countries = GetCountryDatabase();
        CWorldTally tally;
        int32_t done = 0;
        int32_t refused = 0;
        for (int32_t day = 1; day <= days; ++day) {
            game.AdvanceDay();
            for (const CHeadlessHost::SPosted& posted : host.TakePosted()) {
                // Asked at each command's turn, not for all at once, since a command carried out
                // earlier the same day may have made a later one invalid.
                if (posted.command->IsValid()) {
                    posted.command->Execute();
                    ++done;
                } else {
                    ++refused;
                }
            }
            tally.CountDay();
        }
        // Replaces the whole structure, so the player and command counts must be filled in after
        // it.
        figures = tally.Finish();
        figures.computerPlayers = players;
        figures.commandsDone = done;
        figures.commandsRefused = refused;
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            const CCountry& country = *countries.GetCountry(index);
            context.digest.AddInt(country.GetTag().GetIndex());
            context.digest.AddInt(country.GetTreasury().GetThousandths());
            context.digest.AddInt(country.GetStability().GetThousandths());
            context.digest.AddInt(country.GetUnits().GetCount());
        }
        // Takes the owners from the tally, which is indexed by province id; like the countries
        // above, the ids start at 1.
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            context.digest.AddInt(tally.GetOwners()[static_cast<size_t>(id)].GetIndex());
        context.digest.AddInt(GetSystem()->GetRandomCount());
        // Formatted after every figure is set, as the digest takes the text and with it the
        // command counts.
        const std::string text = FormatPlayableWorldFigures(figures);
        context.digest.Add(text.data(), text.size());
    }
    // Runs once the block has ended; the system goes last.
    ClearCommandRegistry();
    DestroyGameState();
    CAIAgentClearSubscriptions();
    CFamilyDatabase::Destroy();
    DeleteSystem();
    return figures;
}

void PlayableWorldYear(SWorkloadContext& context)
{
    const SPlayableWorldFigures figures = RunPlayableWorld(context, "playable world year", 365);
    // Guards against a world that loads but hardly plays: 14 computer players fail the step, 15
    // pass. The run is already in the digest by then.
    if (figures.computerPlayers < 15)
        throw std::runtime_error("playable world year: only " + std::to_string(figures.computerPlayers) +
                                 " computer players");
}
