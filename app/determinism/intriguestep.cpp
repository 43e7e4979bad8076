// A year of intrigues on the sample world from a fixed seed: a script of
// plots of every kind, each sent on its day by a diplomatic-action command
// when it may be sent. Each row names its day, the kind, the two countries
// and the agent's finesse; the target is a courtier of the recipient, or a
// province of it whose governor is appointed for the plot. The trace gives
// each plot's chance, the draws it took from the synchronised generator
// (tag 55) and its outcome, and must match the golden trace kept here; the
// relations, badboy, treasuries, owners and the draw count go into the
// digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/definitions/modifierdatabase.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/war.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// What the step must see happen, one line each.
constexpr const char* GOLDEN_TRACE = "day 3 REDUCEPOPULARITY NOR-EAS: sent, chance 875, draws 656 320, succeeded, hidden, popularity 20000, relation 0, badboy 0\n"
                                     "day 10 REDUCELOYALTY WES-RED: sent, chance 625, draws 221 164, succeeded, hidden, loyalty 20000, relation 0, badboy 0\n"
                                     "day 20 DESECRATE RED-NOR: sent, chance 1000, draws 186 941, succeeded, found out, modifier, relation -50, badboy 2000\n"
                                     "day 35 SEDUCE RED-WES: sent, chance 115, draws 917 443, failed, found out, owner WES, relation -50, badboy 2000\n"
                                     "day 50 ASSASSINATE NOR-EAS: sent, chance 719, draws 746 148, failed, hidden, relation 0, badboy 0\n"
                                     "day 70 DESECRATE ALD-NOR: not sent, relation 0, badboy 0\n"
                                     "day 90 SUPPORTREB EAS-ALD: sent, chance 700, draws 426 992, succeeded, found out, modifier, relation -50, badboy 1000\n"
                                     "day 110 REDUCELOYALTY NOR-WES: sent, chance 175, draws 24 757, succeeded, found out, loyalty 20000, relation 0, badboy 0\n"
                                     "day 130 SEDUCE NOR-ALD: sent, chance 165, draws 669 256, failed, hidden, owner ALD, relation -50, badboy 0\n"
                                     "day 150 DESECRATE WES-RED: sent, chance 700, draws 342 129, succeeded, hidden, modifier, relation -100, badboy 0\n"
                                     "day 170 SEDUCE EAS-RED: sent, chance 165, draws 777 339, failed, hidden, owner RED, relation -50, badboy 1000\n"
                                     "day 190 ASSASSINATE WES-RED: sent, chance 858, draws 403 414, succeeded, hidden, target dead, relation -100, badboy 0\n"
                                     "day 210 SEDUCE WES-NOR: not sent, relation 0, badboy 0\n"
                                     "day 230 SUPPORTREB NOR-WES: sent, chance 800, draws 40 258, succeeded, hidden, modifier, relation -50, badboy 0\n"
                                     "day 250 REDUCEPOPULARITY RED-EAS: not sent, relation -50, badboy 2000\n"
                                     "day 270 SEDUCE NOR-EAS: sent, chance 165, draws 94, succeeded, hidden, owner NOR, relation -100, badboy 0\n"
                                     "day 290 REDUCELOYALTY EAS-NOR: not sent, relation -100, badboy 1000\n"
                                     "day 310 ASSASSINATE RED-NOR: not sent, relation -50, badboy 2000\n"
                                     "day 330 SEDUCE WES-EAS: sent, chance 140, draws 753 154, failed, hidden, owner EAS, relation -50, badboy 0\n"
                                     "day 350 DESECRATE NOR-NOR: sent, chance 900, draws 228 130, succeeded, hidden, modifier, relation -50, badboy 0\n"
                                     "draws 29\n";

CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

// The order matters: SampleIntrigueYear treats every kind up to PLOT_LOYALTY as a plot against a
// character and the later ones as plots against a province, so a new kind belongs on the matching
// side of that line.
enum EPlot
{
    PLOT_ASSASSINATE,
    PLOT_POPULARITY,
    PLOT_LOYALTY,
    PLOT_REBELS,
    PLOT_DESECRATE,
    PLOT_SEDUCE,
};

struct SPlot
{
    // Counted from 1, the game's start date.
    int32_t day;
    EPlot kind;
    const char* actor;
    const char* recipient;
    // The agent's finesse, and the target's charisma (the governor's
    // loyalty for a seduction, in whole points).
    int32_t finesse;
    // For the plots against a character, half of it also becomes the target's martial. The
    // PLOT_REBELS and PLOT_DESECRATE rows leave it unread.
    int32_t guard;
};

// The year's script, in the order of the days. A pair waits a month for
// its diplomat between two plots; a discovered plot that succeeded holds
// its actor back for two years.
const std::vector<SPlot>& Script()
{
    // Built at the first call and handed out by reference. The position of a row counts as well as
    // its day: it picks the province in ProvinceOf, and every earlier row shifts the character ids
    // and the random draws of the later ones, so a row added in the middle changes the golden
    // trace after it.
    static const std::vector<SPlot> script = {
        {3, PLOT_POPULARITY, "NOR", "EAS", 4, 2},    {10, PLOT_LOYALTY, "WES", "RED", 3, 5},
        {20, PLOT_DESECRATE, "RED", "NOR", 5, 0},    {35, PLOT_SEDUCE, "RED", "WES", 3, 10},
        {50, PLOT_ASSASSINATE, "NOR", "EAS", 6, 1},  {70, PLOT_DESECRATE, "ALD", "NOR", 5, 0},
        {90, PLOT_REBELS, "EAS", "ALD", 2, 0},       {110, PLOT_LOYALTY, "NOR", "WES", 0, 9},
        {130, PLOT_SEDUCE, "NOR", "ALD", 5, 0},      {150, PLOT_DESECRATE, "WES", "RED", 2, 0},
        {170, PLOT_SEDUCE, "EAS", "RED", 4, 0},      {190, PLOT_ASSASSINATE, "WES", "RED", 8, 0},
        {210, PLOT_SEDUCE, "WES", "NOR", 8, 40},     {230, PLOT_REBELS, "NOR", "WES", 3, 0},
        {250, PLOT_POPULARITY, "RED", "EAS", 6, 0},  {270, PLOT_SEDUCE, "NOR", "EAS", 2, 0},
        {290, PLOT_LOYALTY, "EAS", "NOR", 0, 0},     {310, PLOT_ASSASSINATE, "RED", "NOR", 9, 0},
        {330, PLOT_SEDUCE, "WES", "EAS", 6, 5},      {350, PLOT_DESECRATE, "NOR", "NOR", 4, 0},
    };
    return script;
}

// The recipient's province the row plots against: the n-th of its owned
// provinces that lies in a region, counting round.
CProvince* ProvinceOf(const CMap& map, const CCountryTag& owner, size_t n)
{
    std::vector<CProvince*> held;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        CProvince* province = map.GetProvince(id);
        // A province held by another country's troops is passed over, since owner and controller
        // must agree. The region is required because a seduction appoints the governor to the
        // first region of the province.
        if (province->GetOwner() == owner && province->GetController() == owner && !province->GetRegions().empty())
            held.push_back(province);
    }
    // With 3 provinces held, row 3 starts again at the first and row 4 takes the second. A country
    // that holds none gives null.
    return held.empty() ? nullptr : held[n % held.size()];
}

// Indexed by 2 for success plus 1 for discovery, so a plot that succeeded and was found out reads
// entry 3.
const char* const OUTCOMES[] = {"failed, hidden", "failed, found out", "succeeded, hidden", "succeeded, found out"};

// What the plot changed that the trace names.
std::string Effect(EPlot kind, const CCharacter* target, const CProvince* province)
{
    // The first three kinds read only the target and the others only the province; the caller
    // leaves the one that does not apply null. It has to be called after the command has run, as
    // it reads the state the plot left behind.
    switch (kind) {
    case PLOT_ASSASSINATE:
        // Only a death on the plot's own day counts, so a failed attempt such as that of day 50
        // adds nothing to its line.
        return target != nullptr && target->GetDeathDate() == GetToday() ? ", target dead" : "";
    case PLOT_POPULARITY:
        return ", popularity " + std::to_string(target->GetPopularity().GetThousandths());
    case PLOT_LOYALTY:
        return ", loyalty " + std::to_string(target->GetLoyalty().GetThousandths());
    case PLOT_REBELS:
    case PLOT_DESECRATE: {
        const CStaticModifier* modifier =
            GetModifierDatabase().GetModifier(kind == PLOT_REBELS ? "foreign_rebels" : "desecrated");
        return modifier != nullptr && province->HasTimedModifier(*modifier) ? ", modifier" : "";
    }
    case PLOT_SEDUCE:
        // The owner after the plot: on day 270 a seduction of EAS succeeds and prints NOR, while a
        // failed one still prints the recipient.
        return ", owner " + province->GetOwner().GetLetters();
    }
    return std::string();
}
} // namespace

// Plays the script row by row: sets the date, makes the agent and the target, builds the action,
// sends its command if allowed and writes one line of trace. The game's days are not run in
// between, so what one plot does to relations and badboy is still there for the later rows: RED's
// badboy of 2000 from day 20 stands unchanged on day 310.
void SampleIntrigueYear(SWorkloadContext& context)
{
    const CSampleWorld world(context, "intrigue year");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    SetSeededSystem(13116);
    std::string trace;
    {
        // The game lives in this inner block so that it is gone before the family database and the
        // system are taken down below.
        CWorkloadGame game;
        StartPeacefulGame(game);
        RefreshCountries();
        // The seductions need money.
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
            Tag(letters).GetCountry()->SetTreasury(CFixedPoint::FromThousandths(1000000));
        // Owns every character made for the plots until the end of the block. It holds pointers,
        // so a reference to the agent stays valid when the target is added and the vector grows.
        // Declared after the game, it is also destroyed before it.
        std::vector<std::unique_ptr<CCharacter>> people;
        const auto person = [&people](const char* letters) -> CCharacter& {
            // Ids follow the order of creation: the first row's agent gets 911600 and its target
            // 911601. A desecration or rebel row uses up one id only, having no target character.
            people.push_back(
                std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 911600 + static_cast<uint32_t>(people.size()))));
            CCharacter& character = *people.back();
            character.SetCountry(Tag(letters), false);
            // Loyalty and popularity both start at 50 points, so the 20000 that the trace shows
            // after a successful plot means a loss of 30.
            character.SetLoyalty(CFixedPoint::FromThousandths(50000));
            character.SetPopularity(CFixedPoint::FromThousandths(50000));
            return character;
        };
        const CDate start = game->GetDate();
        size_t row = 0;
        for (const SPlot& plot : Script()) {
            // The day is set outright from the start date: day 3 lies two days after it.
            game->SetDate(CDate::FromHours(start.GetHours() + (plot.day - 1) * CDate::kHoursPerDay));
            CCharacter& agent = person(plot.actor);
            agent.SetFinesse(plot.finesse);
            // Of age, as agents are.
            agent.SetBirthDate(CDate::FromHours(game->GetDate().GetHours() - 30 * 8760 - 24));
            // 30 years of 8760 hours and one more day put the thirtieth birthday just behind the
            // current date. The age is updated once the birth date is in place.
            agent.UpdateAge(game->GetDate());
            const CIdRef agentRef(agent.GetId(), "agent");
            const CCountryTag actorTag = Tag(plot.actor);
            const CCountryTag recipientTag = Tag(plot.recipient);
            CCountry* const actor = actorTag.GetCountry();
            CCountry* const recipient = recipientTag.GetCountry();
            CCharacter* target = nullptr;
            CProvince* province = nullptr;
            std::unique_ptr<CDiplomaticAction> action;
            // Relies on the order of EPlot: assassination, popularity and loyalty take a courtier,
            // the rest a province.
            if (plot.kind <= PLOT_LOYALTY) {
                target = &person(plot.recipient);
                target->SetCharisma(plot.guard);
                // Integer division: a guard of 5 gives martial 2, and a guard of 1 gives 0.
                target->SetMartial(plot.guard / 2);
                const CIdRef targetRef(target->GetId(), "target");
                if (plot.kind == PLOT_ASSASSINATE)
                    action = std::make_unique<CAssassinateAction>(agentRef, actorTag, recipientTag, game->GetDate(), targetRef);
                else if (plot.kind == PLOT_POPULARITY)
                    action =
                        std::make_unique<CReducePopularityAction>(agentRef, actorTag, recipientTag, game->GetDate(), targetRef);
                else
                    action =
                        std::make_unique<CReduceLoyaltyAction>(agentRef, actorTag, recipientTag, game->GetDate(), targetRef);
            } else {
                // Using the row's index spreads the plots over the recipient's provinces instead
                // of always striking the first one.
                province = ProvinceOf(map, recipientTag, row);
                if (plot.kind == PLOT_SEDUCE && province != nullptr) {
                    CCharacter& governor = person(plot.recipient);
                    // Replaces the 50 points that person() gave: a guard of 10 becomes 10000
                    // thousandths, that is 10 points. This has to be done before the action is
                    // asked for its chance.
                    governor.SetLoyalty(CFixedPoint::FromThousandths(plot.guard * 1000));
                    recipient->SetGovernor(governor.GetId(), province->GetRegions().front()->GetName(), false);
                }
                if (plot.kind == PLOT_REBELS)
                    action = std::make_unique<CSupportRebelsAction>(agentRef, actorTag, recipientTag, game->GetDate(), province);
                else if (plot.kind == PLOT_DESECRATE)
                    action = std::make_unique<CDesecrateAction>(agentRef, actorTag, recipientTag, game->GetDate(), province);
                else
                    action = std::make_unique<CSeduceAction>(agentRef, actorTag, recipientTag, game->GetDate(), province);
            }
            // Counts unsent rows too, so whether a plot may be sent does not change the provinces
            // of the rows after it.
            ++row;
            std::string line = "day " + std::to_string(plot.day) + " " + action->GetTextKey() + " " + plot.actor + "-" +
                               plot.recipient + ":";
            // Both the action and its command must agree before anything is sent. An unsent row
            // takes no draws and still adds its relation, badboy and treasury to the digest.
            const bool sendable = action->CanSend();
            std::unique_ptr<CDiplomaticActionCommand> command = action->CreateCommand();
            if (!sendable || !command->IsValid()) {
                line += " not sent";
            } else {
                // Read before the command runs, while the state is still the one the plot is
                // judged on. It is in thousandths, so 875 is 87.5 per cent; in the golden trace a
                // plot succeeds exactly when its first draw lies below it.
                const int32_t chance = action->GetCost().GetThousandths();
                // The draws the plot will take, read from a copy of the
                // generator.
                CRandom upcoming = GetGlobalRandom();
                // The difference in the generator's count tells how many numbers the plot took.
                // That is not fixed: most rows take two, day 270 only one.
                const int64_t before = GetSystem()->GetRandomCount();
                command->Execute();
                const int64_t draws = GetSystem()->GetRandomCount() - before;
                line += " sent, chance " + std::to_string(chance) + ", draws";
                // Replays just that many numbers from the copy made before the command ran,
                // leaving the real generator where the plot left it. Each is reduced to 0 to 999,
                // the scale of the chance.
                for (int64_t i = 0; i < draws; ++i) {
                    const int32_t drawn = upcoming.Next() % 1000;
                    line += " " + std::to_string(drawn);
                    context.digest.AddInt(drawn);
                }
                // The outcome is read from the action that the command filed with the recipient,
                // not from the local one. The front entry is this row's because the inboxes are
                // emptied after every row; an entry of another type would make the cast throw.
                const auto& filed = dynamic_cast<const CIntrigueAction&>(*recipient->GetProposalInbox().front());
                line += std::string(", ") + OUTCOMES[(filed.HasSucceeded() ? 2 : 0) + (filed.IsExposed() ? 1 : 0)];
                line += Effect(plot.kind, target, province);
                context.digest.AddInt(chance);
                context.digest.AddInt(draws);
            }
            // Done for unsent rows as well, so that the next row finds only its own plot in front.
            recipient->ClearProposalInbox();
            actor->ClearProposalInbox();
            // The trace shows the relation in whole points but badboy in thousandths, so 2000 is 2
            // points. The digest below takes both in thousandths and so notices changes that the
            // rounded relation hides.
            line += ", relation " + std::to_string(actor->GetRelation(recipientTag).GetValue().GetThousandths() / 1000) +
                    ", badboy " + std::to_string(actor->GetBadboy().GetThousandths()) + "\n";
            trace += line;
            context.digest.AddInt(actor->GetRelation(recipientTag).GetValue().GetThousandths());
            context.digest.AddInt(actor->GetBadboy().GetThousandths());
            context.digest.AddInt(actor->GetTreasury().GetThousandths());
        }
        // The golden 29 is the sum of the rows' own draws, fourteen plots with two and one with a
        // single draw. A larger total with unchanged rows would mean that something outside the
        // plots drew from the generator.
        trace += "draws " + std::to_string(GetSystem()->GetRandomCount()) + "\n";
        // Covers every ordered pair, a country with itself included, so a change on only one side
        // of a relation shows as well.
        for (const char* a : {"ALD", "EAS", "NOR", "RED", "WES"}) {
            context.digest.AddInt(Tag(a).GetCountry()->GetAssassinationDate().GetHours());
            for (const char* b : {"ALD", "EAS", "NOR", "RED", "WES"})
                context.digest.AddInt(Tag(a).GetCountry()->GetRelation(Tag(b)).GetValue().GetThousandths());
        }
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            context.digest.AddInt(map.GetProvince(id)->GetOwner().GetIndex());
        context.digest.AddInt(GetSystem()->GetRandomCount());
        context.digest.Add(trace.data(), trace.size());
        // The wars are cleared while the game still exists; the end of the block then destroys the
        // characters and after them the game.
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
    }
    CFamilyDatabase::Destroy();
    DeleteSystem();
    // Compared only after the teardown, so that a mismatch leaves neither the family database nor
    // the system behind. The exception carries the whole new trace, ready to be set beside the
    // golden one.
    if (trace != GOLDEN_TRACE)
        throw std::runtime_error("intrigue year: the trace differs from the golden trace:\n" + trace);
}
