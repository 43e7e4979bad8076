// A war from its declaration to its peace on the sample world, from a fixed
// seed: Northreach declares war on Eastfold by a diplomatic-action command,
// its armies besiege and fight for sixty days, and a peace request
// demanding one province is made, filed, accepted and carried out. The
// trace of what happened must match the golden trace kept here; the
// scores, owners, relations and combats go into the digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// What the step must see happen, one line each.
constexpr const char* GOLDEN_TRACE = "declared: 1 war, attackers NOR, defenders EAS\n"
                                     "day 30: combats 2\n"
                                     "day 60: combats 0\n"
                                     "requested: 2 pending, answer valid\n"
                                     "peace: active 0, previous 1, province 6 owned by NOR\n"
                                     "records: NOR-EAS none, EAS-NOR none\n"
                                     "combats between them: 0\n";

// Looks the letters up afresh on each call, so it works only while the country database is loaded;
// the calls below stay within the life of the sample world.
CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

// Takes the command over, so it is gone when this returns. The validity check comes first because
// a refused command has to stop the step here, with its name in the message, rather than show up
// later as a puzzling difference in the trace.
void Run(std::unique_ptr<CDiplomaticActionCommand> command, const char* what)
{
    if (!command->IsValid())
        throw std::runtime_error(std::string("war and peace: the ") + what + " is not valid");
    command->Execute();
}

// Counts opposing pairs of units, one of `a` and one of `b`, not battles: two units of `a` facing
// three of `b` in one combat give 6. Units of both countries on the same side add nothing. Zero
// therefore means that the two no longer face each other in any combat.
int32_t CombatsOf(const char* a, const char* b)
{
    int32_t count = 0;
    for (const auto& combat : CCombatManager::GetInstance().GetCombats())
        for (const CCombatSide* side : {&combat->GetAttacker(), &combat->GetDefender()})
            for (const CUnit* unit : side->GetUnits())
                if (unit->GetOwner() == Tag(a))
                    for (const CCombatSide* other : {&combat->GetAttacker(), &combat->GetDefender()})
                        if (other != side)
                            for (const CUnit* enemy : other->GetUnits())
                                if (enemy->GetOwner() == Tag(b))
                                    ++count;
    return count;
}

// The score is asked for from Northreach towards Eastfold, so swapping the tags would change the
// digest. Only call it while the war is still active: it reads through the reference taken after
// the declaration.
void AddWar(CDigest& digest, const CWar& war)
{
    digest.Add(war.GetName().data(), war.GetName().size());
    digest.AddInt(war.GetWarScore(Tag("NOR"), Tag("EAS")));
    digest.AddInt(static_cast<int32_t>(war.GetBattles().size()));
}
} // namespace

void SampleWarAndPeace(SWorkloadContext& context)
{
    const CSampleWorld world(context, "war and peace");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    // The seed is set after the world has been furnished and before the game object exists.
    // DeleteSystem at the end is the counterpart.
    SetSeededSystem(12122);
    // Declared outside the inner block because it is compared only after the game, the families
    // and the system have been taken down.
    std::string trace;
    {
        CWorkloadGame game;
        StartPeacefulGame(game);
        const char* holders[] = {"NOR", "EAS"};
        for (int32_t id = 1; id <= 10; ++id) {
            CProvince& province = *map.GetProvince(id);
            // Integer division splits the ten provinces in halves: ids 1 to 5 give index 0,
            // Northreach, and 6 to 10 give index 1, Eastfold. Province 6, demanded later, thus
            // starts as Eastfold's.
            const CCountryTag tag = Tag(holders[(id - 1) / 5]);
            province.SetOwner(tag, game->GetDate(), false, false);
            province.SetController(tag, game->GetDate(), false);
        }
        const CCountryDatabase& countries = GetCountryDatabase();
        // Refreshing waits until all ten provinces have changed hands, so the countries see the
        // final ownership.
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            countries.GetCountry(index)->Refresh();
        // Two envoys of Northreach's court.
        CCharacter herald(CId(CCharacter::ID_TYPE, 912201));
        CCharacter legate(CId(CCharacter::ID_TYPE, 912202));
        for (CCharacter* envoy : {&herald, &legate}) {
            envoy->SetCountry(Tag("NOR"), false);
            // Of age, as envoys are.
            envoy->SetBirthDate(CDate::FromHours(game->GetDate().GetHours() - 30 * 8760 - 24));
            // The birth date lies 30 * 8760 + 24 hours back, which is thirty years of 365 days and
            // one day more. The age has to be worked out after that date is set.
            envoy->UpdateAge(game->GetDate());
        }

        CWarAction declaration(CIdRef(herald.GetId(), "herald"), Tag("NOR"), Tag("EAS"), false, game->GetDate());
        Run(declaration.CreateCommand(), "declaration");
        // The newest war is the one just declared. The reference is kept through the sixty days of
        // fighting but not used after the acceptance, when the war is expected to have left the
        // active list.
        const CWar& war = *GetActiveWars().GetWars().back();
        trace += "declared: " + std::to_string(GetActiveWars().GetCount()) + " war, attackers " +
                 war.GetAttackers().front().GetLetters() + ", defenders " + war.GetDefenders().front().GetLetters() +
                 "\n";
        AddWar(context.digest, war);

        const CFixedPoint morale = CFixedPoint::FromThousandths(3000);
        // In province 7 two Eastfold regiments meet five of Northreach, while six more of
        // Northreach stand alone in province 6. All are raised after the declaration, so they face
        // each other as enemies from the start.
        RaiseUnit("EAS", false, 7, "hoplites", 2, morale);
        RaiseUnit("NOR", false, 7, "hoplites", 5, morale);
        RaiseUnit("NOR", false, 6, "hoplites", 6, morale);
        CCombatManager& combats = CCombatManager::GetInstance();
        // These units were placed, not marched, so their arrival is reported by hand to the combat
        // manager. Units without a province are passed over.
        ForEachUnit([&combats](CUnit& unit) {
            if (CProvince* here = unit.GetLocationProvince())
                combats.UnitArrived(unit, *here);
        });
        // The order within a day counts: the date moves first, then units, then combats, and
        // scheduled units are deleted last, before the day's combats are counted. Changing it
        // changes the draws and the trace.
        for (int32_t day = 1; day <= 60; ++day) {
            game->SetDate(CDate::FromHours(game->GetDate().GetHours() + CDate::kHoursPerDay));
            ForEachUnit([](CUnit& unit) { unit.DailyUpdate(); });
            combats.DailyUpdate();
            DeleteScheduledUnits();
            if (day % 30 == 0) {
                trace += "day " + std::to_string(day) + ": combats " + std::to_string(combats.GetCombats().size()) +
                         "\n";
                AddWar(context.digest, war);
            }
        }

        // Northreach demands province 6.
        CPeaceOffer terms;
        terms.SetDemand(true);
        terms.AddProvince(*map.GetProvince(6));
        CPeaceAction request(CIdRef(legate.GetId(), "legate"), Tag("NOR"), Tag("EAS"), game->GetDate(), terms);
        Run(request.CreateCommand(), "peace request");
        // The request was filed with the receiving country, so Eastfold's inbox is the one read.
        // The number pending is taken before anything is answered or cleared.
        CCountry& eastfold = *Tag("EAS").GetCountry();
        const size_t pending = eastfold.GetProposalInbox().size();
        CDiplomaticAction& filed = *eastfold.GetProposalInbox().front();
        // The filed action itself becomes the answer: its type is set to accepted first, and the
        // command is then made from it.
        filed.SetType(ACTION_ACCEPTED);
        std::unique_ptr<CDiplomaticActionCommand> answer = filed.CreateCommand();
        trace += "requested: " + std::to_string(pending) + " pending, answer " +
                 (answer->IsValid() ? "valid" : "invalid") + "\n";
        // The validity went into the trace above because the move leaves `answer` empty.
        Run(std::move(answer), "acceptance");
        // The inboxes are emptied only after the acceptance has run, since `filed` refers to an
        // entry of Eastfold's.
        eastfold.ClearProposalInbox();
        Tag("NOR").GetCountry()->ClearProposalInbox();

        trace += "peace: active " + std::to_string(GetActiveWars().GetCount()) + ", previous " +
                 std::to_string(GetPreviousWars().GetCount()) + ", province 6 owned by " +
                 map.GetProvince(6)->GetOwner().GetLetters() + "\n";
        // The relation is looked up from each country's own side, so a war record left behind in
        // one direction only would still show.
        const auto record = [](const char* a, const char* b) {
            return Tag(a).GetCountry()->GetRelation(Tag(b)).GetWar() == nullptr ? "none" : "a war";
        };
        trace += std::string("records: NOR-EAS ") + record("NOR", "EAS") + ", EAS-NOR " + record("EAS", "NOR") + "\n";
        trace += "combats between them: " + std::to_string(CombatsOf("NOR", "EAS")) + "\n";
        for (int32_t id = 1; id <= 10; ++id) {
            context.digest.AddInt(map.GetProvince(id)->GetOwner().GetIndex());
            context.digest.AddInt(map.GetProvince(id)->GetController().GetIndex());
        }
        // These values are read after the peace, so they hold its consequences as well as those of
        // the fighting.
        context.digest.AddInt(Tag("NOR").GetCountry()->GetRelation(Tag("EAS")).GetValue().GetThousandths());
        context.digest.AddInt(Tag("NOR").GetCountry()->GetStability().GetThousandths());
        context.digest.AddInt(Tag("NOR").GetCountry()->GetWarExhaustion().GetThousandths());
        context.digest.AddInt(GetSystem()->GetRandomCount());
        context.digest.Add(trace.data(), trace.size());
        // Both war lists and the combat manager outlast this function unless emptied, and they are
        // emptied while the game and its countries still stand.
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        CCombatManager::Destroy();
    }
    CFamilyDatabase::Destroy();
    DeleteSystem();
    // The digest already holds the trace, but this comparison tells which line differs, as the
    // message carries the whole trace.
    if (trace != GOLDEN_TRACE)
        throw std::runtime_error("war and peace: the trace differs from the golden trace:\n" + trace);
}
