// A year of diplomacy on the sample world from a fixed seed: a script of
// proposals, each sent on its day by a diplomatic-action command when it
// may be sent, and answered by the recipient when the script says so. Each
// row of the script names its day, the kind of action (a maker of the
// action from the envoy, the two countries and the day), and the answer.
// The trace of what happened must match the golden trace kept here; the
// relations, the ties between the countries and the owners of the
// provinces go into the digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/offeractions.h"
#include "game/map/province.h"
#include "game/military/war.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// What the step must see happen, one line each.
constexpr const char* GOLDEN_TRACE = "start: marriage NOR-ALD alliance RED-ALD\n"
                                     "day 1 ALLIANCE NOR-WES: sent, chance 53, accepted, relation 15\n"
                                     "day 5 SENDGIFT NOR-ALD: sent, chance 0, relation 0\n"
                                     "day 10 GUARANT EAS-RED: sent, chance 0, relation 0\n"
                                     "day 15 INSULT RED-EAS: sent, chance 0, relation -50\n"
                                     "day 20 VASSAL NOR-EAS: sent, chance 0, declined, relation -10\n"
                                     "day 25 MILACC NOR-RED: sent, chance 50, accepted, relation 10\n"
                                     "day 40 ALLIANCE WES-EAS: sent, chance -31, declined, relation -5\n"
                                     "day 50 OFFERMILACC EAS-ALD: sent, chance 50, declined, relation -10\n"
                                     "day 60 VASSAL NOR-EAS: sent, chance 0, accepted, relation -10\n"
                                     "day 90 WARN RED-WES: sent, chance 0, relation 0\n"
                                     "day 100 CANCELMILACC NOR-RED: sent, chance 60, relation -10\n"
                                     "day 120 CANCELALIANCE WES-NOR: sent, chance 18, relation -65\n"
                                     "day 130 CLAIM NOR-ALD: sent, chance 0, relation -25\n"
                                     "day 150 OFFERTRIBUTE EAS-WES: sent, chance 0, accepted, relation -5\n"
                                     "day 180 OFFERTRIBUTE EAS-WES: not sent, relation -5\n"
                                     "day 200 CANCELVASSAL NOR-EAS: sent, chance 0, relation -60\n"
                                     "day 210 WAR RED-WES: sent, chance 0, relation -100\n"
                                     "day 211 CALL RED-ALD: sent, chance 100, accepted, relation 0\n"
                                     "day 240 BREAKVASSAL EAS-WES: sent, chance 0, relation -55\n"
                                     "day 260 SELLPROV NOR-EAS: sent, chance 49, accepted, relation -60\n"
                                     "day 280 ANNEX NOR-RED: not sent, relation -10\n"
                                     "day 300 GUARANT EAS-RED: not sent, relation -150\n"
                                     "day 330 ALLIANCE NOR-WES: sent, chance 0, declined, relation -70\n"
                                     "end: marriage NOR-ALD alliance RED-ALD guarantee EAS-RED warning RED-WES war RED,ALD-WES\n"
                                     "NOR owns 8 provinces\n";

// Looks the tag up afresh on each call, so it needs the country database to be filled already.
CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

using MakeAction = std::function<std::unique_ptr<CDiplomaticAction>(const CIdRef&, const CCountryTag&,
                                                                     const CCountryTag&, const CDate&)>;

// The recipient's answer to a row's proposal: none (for what needs none),
// or the type the answer carries.
constexpr int32_t NO_ANSWER = -1;

// One row of the script. It holds a maker rather than a finished action, because the envoy and the
// date exist only once the row's day has come.
struct SProposal
{
    int32_t day;
    const char* actor;
    const char* recipient;
    MakeAction make;
    int32_t answer;
};

// Makes an action of any type built from just the envoy, the two countries and the date. The value
// tells a proposal from its cancelling: CMilitaryAccessAction with true is traced as MILACC, with
// false as CANCELMILACC.
template <typename T>
MakeAction Plain(bool value)
{
    return [value](const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date) {
        auto action = std::make_unique<T>(envoy, actor, recipient, date);
        action->SetValue(value);
        return std::unique_ptr<CDiplomaticAction>(std::move(action));
    };
}

// As Plain, for actions that also take an amount at construction. It is in thousandths, so 1500
// means 1.5; the rows that cancel pass false and 0.
template <typename T>
MakeAction Tribute(bool value, int32_t thousandths)
{
    return [=](const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date) {
        auto action = std::make_unique<T>(envoy, actor, recipient, date, CFixedPoint::FromThousandths(thousandths));
        action->SetValue(value);
        return std::unique_ptr<CDiplomaticAction>(std::move(action));
    };
}

// A sale for 40 of the last province the actor owns and holds that is not
// its capital.
MakeAction Sale(const CMap& map)
{
    // The map is captured by reference and must outlive the script. The province is sought when
    // the maker runs, not when the script is built, so the sale sees the owners as the earlier
    // rows left them.
    return [&map](const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date) {
        const CCountry& seller = *actor.GetCountry();
        // Each match overwrites the one before, so the highest id wins: with 3, 7 and 9 held and
        // the capital in 9, province 7 is sold. Without a match the action is made with -1.
        int32_t province = -1;
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            if (map.GetProvince(id)->GetOwner() == actor && map.GetProvince(id)->GetController() == actor &&
                id != seller.GetCapital())
                province = id;
        return std::unique_ptr<CDiplomaticAction>(
            std::make_unique<CSellProvinceAction>(envoy, actor, recipient, date, 40, province));
    };
}

// A call to arms against every enemy of the actor the recipient is not at
// war with.
MakeAction Call()
{
    return [](const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date) {
        // The call is built with an empty list of countries, and SetRecipient follows before the
        // action is handed on.
        auto call = std::make_unique<CCallAction>(envoy, actor, recipient, std::vector<CCountryTag>(), date);
        call->SetRecipient(recipient);
        return std::unique_ptr<CDiplomaticAction>(std::move(call));
    };
}

// CWarAction takes a flag between the recipient and the date, so Plain, which passes four
// arguments, cannot build it.
MakeAction Declaration()
{
    return [](const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date) {
        return std::unique_ptr<CDiplomaticAction>(std::make_unique<CWarAction>(envoy, actor, recipient, false, date));
    };
}

// The year's script, in the order of the days. A pair waits a month for
// its diplomat between two proposals.
std::vector<SProposal> Script(const CMap& map)
{
    // Rows lean on earlier ones: the vassalage cancelled on day 200 is the one accepted on day 60,
    // and the call of day 211 needs the war of day 210. Day 180 repeats the tribute of day 150 to
    // show a proposal that is not sent. A changed, moved or added row also changes the golden
    // trace.
    return {
        {1, "NOR", "WES", Plain<CAllianceAction>(true), ACTION_ACCEPTED},
        {5, "NOR", "ALD", Plain<CSendGiftAction>(true), NO_ANSWER},
        {10, "EAS", "RED", Plain<CGuaranteeAction>(true), NO_ANSWER},
        {15, "RED", "EAS", Plain<CInsultAction>(true), NO_ANSWER},
        {20, "NOR", "EAS", Tribute<CVassalAction>(true, 1500), ACTION_DECLINED},
        {25, "NOR", "RED", Plain<CMilitaryAccessAction>(true), ACTION_ACCEPTED},
        {40, "WES", "EAS", Plain<CAllianceAction>(true), ACTION_DECLINED},
        {50, "EAS", "ALD", Plain<COfferMilitaryAccessAction>(true), ACTION_DECLINED},
        {60, "NOR", "EAS", Tribute<CVassalAction>(true, 1500), ACTION_ACCEPTED},
        {90, "RED", "WES", Plain<CWarnAction>(true), NO_ANSWER},
        {100, "NOR", "RED", Plain<CMilitaryAccessAction>(false), NO_ANSWER},
        {120, "WES", "NOR", Plain<CAllianceAction>(false), NO_ANSWER},
        {130, "NOR", "ALD", Plain<CClaimAction>(true), NO_ANSWER},
        {150, "EAS", "WES", Tribute<COfferTributeAction>(true, 2000), ACTION_ACCEPTED},
        {180, "EAS", "WES", Tribute<COfferTributeAction>(true, 2000), ACTION_ACCEPTED},
        {200, "NOR", "EAS", Tribute<CVassalAction>(false, 0), NO_ANSWER},
        {210, "RED", "WES", Declaration(), NO_ANSWER},
        {211, "RED", "ALD", Call(), ACTION_ACCEPTED},
        {240, "EAS", "WES", Tribute<COfferTributeAction>(false, 0), NO_ANSWER},
        {260, "NOR", "EAS", Sale(map), ACTION_ACCEPTED},
        {280, "NOR", "RED", Plain<CAnnexAction>(true), ACTION_ACCEPTED},
        {300, "EAS", "RED", Plain<CGuaranteeAction>(true), NO_ANSWER},
        {330, "NOR", "WES", Plain<CAllianceAction>(true), ACTION_DECLINED},
    };
}

// The wars in force, as " war RED,ALD-WES" (attackers, then defenders).
std::string Wars()
{
    std::string text;
    for (const auto& war : GetActiveWars().GetWars()) {
        text += " war";
        // The separator stands before each tag and changes after the first of a side. For RED and
        // ALD against WES the text grows as " war", " RED", ",ALD", "-WES".
        const char* separator = " ";
        for (const CCountryTag& tag : war->GetAttackers()) {
            text += separator + tag.GetLetters();
            separator = ",";
        }
        separator = "-";
        for (const CCountryTag& tag : war->GetDefenders()) {
            text += separator + tag.GetLetters();
            separator = ",";
        }
    }
    return text;
}

// Each pair of countries of which the first gives the second military
// access, as " access NOR>RED".
std::string Access()
{
    // Both orders of a pair are looked at, since access runs one way; two countries that grant it
    // to each other give two entries. With no access the text is empty and the end line simply
    // lacks it.
    std::string text;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t a = 0; a < countries.GetCount(); ++a)
        for (int32_t b = 0; b < countries.GetCount(); ++b)
            if (a != b && countries.GetCountry(a)->GetRelation(countries.GetCountry(b)->GetTag()).HasMilitaryAccess())
                text += " access " + countries.GetCountry(a)->GetTag().GetLetters() + ">" +
                        countries.GetCountry(b)->GetTag().GetLetters();
    return text;
}

// The ties between the playable countries, as "alliance NOR-WES" lines.
std::string Ties()
{
    std::string text;
    for (const auto& relation : GetDiplomacy().GetRelations()) {
        // The ties come out in the order of the relation list, so the order in which relations are
        // added is part of the trace. Each starts with a space and none ends the line; the caller
        // adds the label and the line break.
        const int32_t kind = relation->GetType();
        // Kinds not named here give a null name and are passed over, so a new kind of relation
        // stays out of the trace until it gets a name.
        const char* name = kind == KEYWORD_ALLIANCE     ? "alliance"
                           : kind == KEYWORD_GUARANTEE  ? "guarantee"
                           : kind == KEYWORD_WARNING    ? "warning"
                           : kind == KEYWORD_TRIBUTE    ? "tribute"
                           : kind == KEYWORD_UNION      ? "union"
                           : kind == KEYWORD_ROYAL_MARRIAGE ? "marriage"
                                                        : nullptr;
        if (name != nullptr)
            text += std::string(" ") + name + " " + relation->GetFirst().GetLetters() + "-" +
                    relation->GetSecond().GetLetters();
    }
    return text;
}
} // namespace

void SampleDiplomaticYear(SWorkloadContext& context)
{
    const CSampleWorld world(context, "diplomatic year");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    // Seeded before the game is set up, since the draws of the setup count toward the digest as
    // well.
    SetSeededSystem(13109);
    // Declared outside the inner block because it is compared only after the game has been taken
    // down.
    std::string trace;
    {
        CWorkloadGame game;
        StartPeacefulGame(game);
        RefreshCountries();
        // The gift and the sale need money, the claim a royal marriage, the
        // call to arms an ally.
        Tag("NOR").GetCountry()->SetTreasury(CFixedPoint::FromThousandths(100000));
        // The amounts are in thousandths, so NOR and EAS start with 100 each: NOR sends the gift
        // of day 5 and EAS is the buyer on day 260.
        Tag("EAS").GetCountry()->SetTreasury(CFixedPoint::FromThousandths(100000));
        auto marriage = std::make_unique<CRoyalMarriageRelation>();
        marriage->SetParties(Tag("NOR"), Tag("ALD"), game->GetDate());
        // Apply must come before AddRelation, which takes ownership and leaves the pointer empty.
        // The alliance below follows the same order.
        marriage->Apply();
        GetDiplomacy().AddRelation(std::move(marriage));
        auto alliance = std::make_unique<CAllianceRelation>();
        alliance->SetParties(Tag("RED"), Tag("ALD"), game->GetDate());
        alliance->Apply();
        GetDiplomacy().AddRelation(std::move(alliance));
        // The three countries that the new ties touch are refreshed once both ties are in place.
        for (const char* letters : {"NOR", "ALD", "RED"})
            Tag(letters).GetCountry()->Refresh();
        trace += "start:" + Ties() + "\n";
        // One envoy for each proposal, of the actor's court.
        std::vector<std::unique_ptr<CCharacter>> envoys;
        // Each row's date is counted from this fixed start, not from the row before. Day 1 is the
        // start itself and day 5 is four days later.
        const CDate start = game->GetDate();
        for (const SProposal& row : Script(map)) {
            game->SetDate(CDate::FromHours(start.GetHours() + (row.day - 1) * CDate::kHoursPerDay));
            // The size is read before the envoy is added, so the first gets number 913100, the
            // second 913101 and so on, with no id used twice. The envoys are kept until the block
            // ends because the actions refer to them by id alone.
            envoys.push_back(
                std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 913100 + static_cast<uint32_t>(envoys.size()))));
            envoys.back()->SetCountry(Tag(row.actor), false);
            // Of age, as envoys are.
            envoys.back()->SetBirthDate(CDate::FromHours(game->GetDate().GetHours() - 30 * 8760 - 24));
            // The birth date lies 30 years of 8760 hours and one day before the row's date. The
            // age is worked out from it here, so this call must come after both the birth date and
            // the game's date are set.
            envoys.back()->UpdateAge(game->GetDate());
            std::unique_ptr<CDiplomaticAction> action =
                row.make(CIdRef(envoys.back()->GetId(), "envoy"), Tag(row.actor), Tag(row.recipient), game->GetDate());
            // The text is begun before anything is sent, so a proposal that fails its checks still
            // leaves a line.
            std::string line = "day " + std::to_string(row.day) + " " + action->GetTextKey() + " " + row.actor + "-" +
                               row.recipient + ":";
            CCountry& recipient = *Tag(row.recipient).GetCountry();
            CCountry& actor = *Tag(row.actor).GetCountry();
            // Asked before the command exists. The action's own rule and the command's check must
            // both pass; if either fails, nothing is executed and the line says "not sent".
            const bool sendable = action->CanSend();
            std::unique_ptr<CDiplomaticActionCommand> command = action->CreateCommand();
            if (!sendable || !command->IsValid()) {
                line += " not sent";
            } else {
                // The chance is read before the command runs, while the relations are still those
                // the proposal was made under. It is written for kinds that need no answer too,
                // such as the gift with chance 0.
                line += " sent, chance " + std::to_string(action->GetAcceptChance());
                command->Execute();
                // Without a scripted answer, or with an empty inbox, the line goes straight on to
                // the relation.
                if (row.answer != NO_ANSWER && !recipient.GetProposalInbox().empty()) {
                    // The front is this row's own proposal, because both inboxes are emptied at
                    // the end of each row.
                    CDiplomaticAction& filed = *recipient.GetProposalInbox().front();
                    // The filed proposal itself is turned into the answer. Its type must be set
                    // before CreateCommand, so that the command is made from the answer and not
                    // from the proposal.
                    filed.SetType(row.answer);
                    std::unique_ptr<CDiplomaticActionCommand> answer = filed.CreateCommand();
                    // Checked once and kept: the text is written from it before the answer runs,
                    // and an answer that is not valid is traced but never executed.
                    const bool valid = answer->IsValid();
                    line += valid ? (row.answer == ACTION_ACCEPTED ? ", accepted" : ", declined") : ", answer invalid";
                    if (valid)
                        answer->Execute();
                }
            }
            // Both sides are emptied whatever happened above; a proposal left behind would be
            // taken for the next row's and answered in its place.
            recipient.ClearProposalInbox();
            actor.ClearProposalInbox();
            // The relation as the actor holds it toward the recipient, after any answer. The
            // division drops the fraction toward zero, so -10500 thousandths show as -10.
            line += ", relation " +
                    std::to_string(actor.GetRelation(Tag(row.recipient)).GetValue().GetThousandths() / 1000) + "\n";
            trace += line;
            // The digest takes the full thousandths, so a shift too small for the trace still
            // shows. These three values are added for rows that were not sent as well.
            context.digest.AddInt(actor.GetRelation(Tag(row.recipient)).GetValue().GetThousandths());
            context.digest.AddInt(actor.GetBadboy().GetThousandths());
            context.digest.AddInt(actor.GetTreasury().GetThousandths());
        }
        // The three texts carry their own leading spaces and are empty when there is nothing to
        // tell, so they join without separators.
        trace += "end:" + Ties() + Access() + Wars() + "\n";
        int32_t owned = 0;
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            if (map.GetProvince(id)->GetOwner() == Tag("NOR"))
                ++owned;
        trace += "NOR owns " + std::to_string(owned) + " provinces\n";
        // Every ordered pair, 25 values in all, a country with itself included: A's relation to B
        // is read apart from B's to A.
        for (const char* a : {"ALD", "EAS", "NOR", "RED", "WES"})
            for (const char* b : {"ALD", "EAS", "NOR", "RED", "WES"})
                context.digest.AddInt(Tag(a).GetCountry()->GetRelation(Tag(b)).GetValue().GetThousandths());
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            context.digest.AddInt(map.GetProvince(id)->GetOwner().GetIndex());
        // Taken after the last row, so it covers the draws of the setup and of the whole year.
        context.digest.AddInt(GetSystem()->GetRandomCount());
        // The trace goes in before it is compared, so the digest covers its text as well as the
        // numbers.
        context.digest.Add(trace.data(), trace.size());
        // The war of day 210 is still in force at the end, so the lists are emptied here, while
        // the countries and the game still stand.
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
    }
    // The envoys and the game went with the inner block, so the family database goes after them
    // and the system last.
    CFamilyDatabase::Destroy();
    DeleteSystem();
    // Compared only after the teardown, so a mismatch leaves no game or system behind. The message
    // carries the whole new trace, to be laid beside the golden one.
    if (trace != GOLDEN_TRACE)
        throw std::runtime_error("diplomatic year: the trace differs from the golden trace:\n" + trace);
}
