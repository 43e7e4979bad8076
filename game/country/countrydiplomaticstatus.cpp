// A country's standing towards the rest of the world as the diplomacy view
// and the province panel show it: one localised line per war, per truce and
// per kind of tie, then its rivals and threats and its mission.
#include "game/country/country.h"

#include "engine/platform/localisation.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytexts.h"
#include "game/definitions/gamesettings.h"
#include "game/economy/mission.h"
#include "game/military/war.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace
{
// Rivals and threats are named up to this many.
constexpr size_t MAX_NAMED_STRATEGY_COUNTRIES = 4;

// Looks up the text of the key, fills in each named variable and formats it with the text format
// of the settings.
std::string Line(const char* key, std::initializer_list<std::pair<const char*, std::string>> variables)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : variables)
        text.AddVariable(name, value);
    return text.GetString(GetSettings().GetTextFormat());
}

// False for a tag without a country, so strategy entries can be tested without a check beforehand.
bool OwnsProvinces(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr && country->Exists();
}

bool HasEntryOf(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return std::find(side.begin(), side.end(), tag) != side.end();
}

// The ties a country keeps with others, each list in database order.
enum ETie : size_t
{
    // Each value is an index into TIE_KEYS and into the lists of GetDiplomaticStatusLines, so the
    // order here must match the keys: TIE_TRIBUTARIES is 4 and takes "LEADVASSAL". A tie added
    // without its key would leave a null pointer at the end of the array.
    TIE_ALLIES,
    TIE_UNION_JUNIORS,
    TIE_UNION_SENIORS,
    TIE_ROYAL_MARRIAGES,
    TIE_TRIBUTARIES,
    TIE_OVERLORDS,
    TIE_CASUS_BELLI,
    TIE_GUARANTORS,
    TIE_GUARANTEED,
    TIE_WARNERS,
    TIE_WARNED,
    TIE_ACCESS_TAKERS,
    TIE_ACCESS_GIVERS,
    TIE_COUNT,
};
// The line of each tie, in the order the lines come.
constexpr std::array<const char*, TIE_COUNT> TIE_KEYS = {
    "ALLIEDWITH", "LEADUNIONS", "INUNION", "ROYALMARRIAGE", "LEADVASSAL",     "AMVASSAL",    "HASCBON",
    "GUARANTEED", "GUARANTING", "WARNED",  "WARNING",       "CD_GIVESACCESS", "CD_HASACCESS"};
} // namespace

// Works in two stages: one pass over the database sorts every existing country into wars, truces
// and ties, then the lines are built from what was gathered. Kinds with nothing to name add no
// line, except that each war found gets one.
std::vector<std::string> CCountry::GetDiplomaticStatusLines() const
{
    std::vector<const CWar*> wars;
    std::vector<std::pair<CCountryTag, CDate>> truces;
    std::array<std::vector<CCountryTag>, TIE_COUNT> ties;
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        const CCountry* other = database.GetCountry(index);
        if (other == nullptr || !other->Exists())
            continue;
        const CCountryTag& tag = other->GetTag();
        const CCountryRelation& relation = GetRelation(index);
        // Several enemies can share one war. It is kept at the first of them and found again at
        // the next, so two enemies in the same war still give one line.
        if (relation.IsAtWar() && std::find(wars.begin(), wars.end(), relation.GetWar()) == wars.end())
            wars.push_back(relation.GetWar());
        if (relation.HasTruce())
            truces.emplace_back(tag, relation.GetTruceEnd());
        // Pairs each tie with whether it holds towards this country; one country can land in
        // several lists. Access is read from both sides, the takers through the other country's
        // own relation.
        for (const auto& [tie, holds] : std::initializer_list<std::pair<ETie, bool>>{
                 {TIE_ALLIES, relation.HasAlliance()},
                 {TIE_UNION_JUNIORS, relation.OtherIsJuniorPartner()},
                 {TIE_UNION_SENIORS, relation.OtherIsSeniorPartner()},
                 {TIE_ROYAL_MARRIAGES, relation.HasRoyalMarriage()},
                 {TIE_TRIBUTARIES, relation.OtherPaysTribute()},
                 {TIE_OVERLORDS, relation.OtherReceivesTribute()},
                 {TIE_CASUS_BELLI, relation.HasCasusBelli()},
                 {TIE_GUARANTORS, relation.OtherGuarantees()},
                 {TIE_GUARANTEED, relation.GuaranteesOther()},
                 {TIE_WARNERS, relation.OtherWarned()},
                 {TIE_WARNED, relation.WarnedOther()},
                 {TIE_ACCESS_TAKERS, other->GetRelation(m_tag).HasMilitaryAccess()},
                 {TIE_ACCESS_GIVERS, relation.HasMilitaryAccess()}})
            if (holds)
                ties[tie].push_back(tag);
    }

    // Each war's enemy side as it stands, its leader first; every enemy
    // leader is marked wherever he appears.
    std::vector<std::vector<CCountryTag>> enemySides;
    // Filled over all wars before any line is formatted, so the leader of one war is also marked
    // in the list of another.
    std::vector<CCountryTag> enemyLeaders;
    for (const CWar* war : wars) {
        // Only the attackers are searched. A country not among them is taken as a defender, and
        // the attackers are then its enemies.
        const bool attacking = HasEntryOf(war->GetAttackers(), m_tag);
        const std::vector<CCountryTag>& enemies = attacking ? war->GetDefenders() : war->GetAttackers();
        if (!enemies.empty())
            enemyLeaders.push_back(enemies.front());
        enemySides.push_back(enemies);
    }

    std::vector<std::string> lines;
    for (const auto& enemies : enemySides)
        lines.push_back(Line("ATWARWITH", {{"LIST", FormatCountryList(enemies, enemyLeaders)}}));
    for (const auto& [tag, end] : truces)
        lines.push_back(Line("TRUCE_WITH", {{"WHO", tag.GetName()}, {"DATE", end.ToString()}}));
    for (size_t tie = 0; tie < TIE_COUNT; ++tie)
        if (!ties[tie].empty())
            lines.push_back(Line(TIE_KEYS[tie], {{"LIST", FormatCountryList(ties[tie], {})}}));
    // Both lists go through the same steps, rivals first.
    for (const auto& [list, key] : {std::pair{CAIStrategy::RIVALS, "RIVALSWITH"},
                                    std::pair{CAIStrategy::THREATS, "THREATENEDBY"}}) {
        std::vector<CCountryTag> named;
        for (const CAIStrategyEntry& entry : m_aiStrategy.GetEntries(list)) {
            // The limit counts the countries named, not the entries looked at. If the first of six
            // entries has no land and the others do, the second to the fifth are named.
            if (named.size() == MAX_NAMED_STRATEGY_COUNTRIES)
                break;
            if (OwnsProvinces(entry.GetCountry()))
                named.push_back(entry.GetCountry());
        }
        if (!named.empty())
            lines.push_back(Line(key, {{"LIST", FormatCountryList(named, {})}}));
    }
    if (m_activeMission->IsActive())
        lines.push_back(Line("ON_MISSION", {}) + "'" + m_activeMission->GetTitle() + "'");
    return lines;
}

// Joins the status lines into one text, each ended by a line break and opened by a colour code
// that alternates, beginning with white. No lines give an empty text.
std::string CCountry::GetDiplomaticStatusText() const
{
    std::string text;
    bool white = true;
    for (const std::string& line : GetDiplomaticStatusLines()) {
        // The letter after the hex escape must not be a hex digit, or it would be read as part of
        // the escape; W and Y both end it.
        text += white ? "\xA7W" : "\xA7Y";
        white = !white;
        text += line + "\n";
    }
    return text;
}
