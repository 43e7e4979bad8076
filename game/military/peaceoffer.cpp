// The terms of a peace: their block, their worth, the sides they concern
// and their description.
#include "game/military/peaceoffer.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytexts.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/war.h"

#include <algorithm>

namespace
{
// 1.5 as a fixed-point factor.
constexpr int64_t ONE_AND_A_HALF = 1500;


// Tags count as equal when their country indices are equal.
bool Holds(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
    return std::any_of(tags.begin(), tags.end(), [&](const CCountryTag& held) { return held.GetIndex() == tag.GetIndex(); });
}

// Null both for an unreadable number and for an unknown id. The callers then add nothing, so one
// bad entry does not stop the rest of the terms from being read and the lists never hold null.
CProvince* ReadProvince(CScriptReader& reader)
{
    int32_t id = 0;
    if (!reader.ReadInt(id))
        return nullptr;
    CProvince* province = FindProvince(id);
    if (province == nullptr)
        TARN_LOG(LOG_ERROR) << "Peace terms name province " << id << ", which the game does not hold\n";
    return province;
}

std::string Text(const char* key, const std::vector<std::pair<const char*, std::string>>& variables)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : variables)
        text.AddVariable(name, value);
    return text.GetString(GetSettings().GetTextFormat());
}

std::string ProvinceNames(const std::vector<CProvince*>& provinces)
{
    // A vector of CProvince* does not convert to a vector of const CProvince*, hence the copy.
    return FormatProvinceList(std::vector<const CProvince*>(provinces.begin(), provinces.end()));
}
} // namespace

// Copies the terms but not m_giving and m_receiving. Those keep what they held before, so
// SetupSides has to run on the copy before GetNewOwner is asked.
CPeaceOffer& CPeaceOffer::operator=(const CPeaceOffer& other)
{
    if (this == &other)
        return *this;
    m_demand = other.m_demand;
    m_annex = other.m_annex;
    m_better = other.m_better;
    m_becomeVassal = other.m_becomeVassal;
    m_treasury = other.m_treasury;
    m_tribute = other.m_tribute;
    m_provinces = other.m_provinces;
    m_cores = other.m_cores;
    m_releasedVassals = other.m_releasedVassals;
    return *this;
}

void CPeaceOffer::SetTribute(CFixedPoint amount)
{
    // A negative tribute becomes 0: -0.500 is stored as 0.000. Reading a block goes through here
    // as well, so the rule also holds for terms that were read.
    m_tribute = amount.GetThousandths() < 0 ? CFixedPoint() : amount;
}

void CPeaceOffer::Write(CScriptWriter& writer) const
{
    writer.WriteBool(KEYWORD_DEMAND, m_demand);
    writer.WriteBool(KEYWORD_ANNEX, m_annex);
    writer.WriteBool(KEYWORD_BETTER, m_better);
    writer.WriteInt(KEYWORD_TREASURY, m_treasury);
    writer.WriteFixedPoint(KEYWORD_TRIBUTE, m_tribute);
    // Each province, core and vassal gets an entry of its own under a repeated key. HandleToken
    // appends one element per entry, so the order of the lists is kept, and reading into an offer
    // that already has entries adds to them.
    for (const CProvince* province : m_provinces)
        writer.WriteInt(KEYWORD_PROVINCE, province->GetId());
    for (const CProvince* province : m_cores)
        writer.WriteInt(KEYWORD_CORE, province->GetId());
    for (const CCountryTag& tag : m_releasedVassals)
        writer.WriteString(KEYWORD_RELEASEVASSAL, tag.GetLetters());
}

void CPeaceOffer::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_DEMAND:
        reader.ReadBool(m_demand);
        break;
    case KEYWORD_ANNEX:
        reader.ReadBool(m_annex);
        break;
    case KEYWORD_BETTER:
        reader.ReadBool(m_better);
        break;
    case KEYWORD_TREASURY: {
        // Terms arrive from other machines: no negative payment.
        int32_t amount = 0;
        if (reader.ReadInt(amount))
            SetTreasury(amount);
        break;
    }
    case KEYWORD_TRIBUTE: {
        // Read into a local first, so that an unreadable number leaves the present tribute alone.
        CFixedPoint amount;
        if (reader.ReadFixedPoint(amount))
            SetTribute(amount);
        break;
    }
    case KEYWORD_PROVINCE:
        if (CProvince* province = ReadProvince(reader))
            m_provinces.push_back(province);
        break;
    case KEYWORD_CORE:
        if (CProvince* province = ReadProvince(reader))
            m_cores.push_back(province);
        break;
    case KEYWORD_RELEASEVASSAL: {
        std::string letters;
        reader.ReadString(letters);
        m_releasedVassals.push_back(GetCountryDatabase().FindTag(letters));
        break;
    }
    default:
        // Other keys are skipped quietly.
        reader.SkipBlock();
        break;
    }
}

// Finds the province by address, so it must be the game's own object and not a copy. Only the
// first entry goes; a province listed twice is still held afterwards.
void CPeaceOffer::RemoveProvince(const CProvince& province)
{
    const auto held = std::find(m_provinces.begin(), m_provinces.end(), &province);
    if (held != m_provinces.end())
        m_provinces.erase(held);
}

bool CPeaceOffer::HasProvince(const CProvince& province) const
{
    return std::find(m_provinces.begin(), m_provinces.end(), &province) != m_provinces.end();
}

void CPeaceOffer::RemoveCoreProvince(const CProvince& province)
{
    const auto held = std::find(m_cores.begin(), m_cores.end(), &province);
    if (held != m_cores.end())
        m_cores.erase(held);
}

bool CPeaceOffer::HasCoreProvince(const CProvince& province) const
{
    return std::find(m_cores.begin(), m_cores.end(), &province) != m_cores.end();
}

// The result tells whether the tag was listed; as with the provinces, one call removes one entry.
bool CPeaceOffer::RemoveReleasedVassal(const CCountryTag& tag)
{
    const auto held = std::find_if(m_releasedVassals.begin(), m_releasedVassals.end(),
                                   [&](const CCountryTag& vassal) { return vassal.GetIndex() == tag.GetIndex(); });
    if (held == m_releasedVassals.end())
        return false;
    m_releasedVassals.erase(held);
    return true;
}

bool CPeaceOffer::HasReleasedVassal(const CCountryTag& tag) const
{
    return Holds(m_releasedVassals, tag);
}

// The direction of the offer (m_demand) and m_better play no part. Annexation or vassalage alone
// makes the peace more than white, even with no province or payment listed.
bool CPeaceOffer::IsWhitePeace() const
{
    return m_treasury <= 0 && !m_becomeVassal && m_provinces.empty() && m_cores.empty() &&
           m_releasedVassals.empty() && !m_annex && m_tribute.GetThousandths() <= 0;
}

// The province's share of its owner's total value, times 200, held in thousandths until the last
// line. Core, primary culture and religion of the owner each raise it by half. The result lies
// between 1 and the province's own value. Value 10 in a total of 1000, with core and culture
// matching: 2000000 becomes 4500000, divided by 1000 is 4500, which gives 4. In a total of 400 it
// would be 11250, capped to 10000, which gives 10.
int32_t CPeaceOffer::GetPeaceValue(const CProvince& province)
{
    const CCountry* owner = CountryOf(province.GetOwner());
    const int64_t warValue = province.GetValue();
    int64_t c = warValue * 1000 * 200;
    if (owner != nullptr) {
        if (province.IsCore(province.GetOwner()))
            c = c * ONE_AND_A_HALF / 1000;
        if (&province.GetCulture() == &owner->GetPrimaryCulture())
            c = c * ONE_AND_A_HALF / 1000;
        if (&province.GetReligion() == &owner->GetReligion())
            c = c * ONE_AND_A_HALF / 1000;
        const int64_t total = owner->GetTotalProvinceValue();
        // Dividing last keeps the fractions of the factors. Without an owner or with a total of 0
        // the division is skipped, and the cap below then brings the result down to the province's
        // own value.
        if (total != 0)
            c /= total;
    }
    c = std::min(c, warValue * 1000);
    // The lower bound comes after the cap, so a province of value 0 still counts as 1.
    c = std::max<int64_t>(c, 1000);
    return static_cast<int32_t>(c / 1000);
}

int32_t CPeaceOffer::GetProvinceValue(const CProvince& province)
{
    const bool held = province.GetOwner().GetIndex() == province.GetController().GetIndex();
    // Land its owner still controls costs twice as much as land someone else holds: a peace value
    // of 4 gives 16 or 8.
    return GetPeaceValue(province) * (held ? 4 : 2);
}

int32_t CPeaceOffer::GetValue() const
{
    // The tribute in whole points, rounded down: 1.000 gives 40000, then 133333, then 133; 0.100
    // gives 13.
    int64_t t = int64_t{m_tribute.GetThousandths()} * 40000 / 1000;
    t = t * 1000 / 300 / 1000;
    int64_t total = t;
    for (const CProvince* province : m_provinces)
        total += GetProvinceValue(*province);
    for (const CProvince* province : m_cores)
        total += GetPeaceValue(*province) / 2;
    total += 20 * static_cast<int64_t>(m_releasedVassals.size());
    if (m_treasury > 0) {
        total += m_treasury / 10;
        // Any payment makes the terms worth at least 1. A treasury of 5 alone gives 5 / 10 = 0,
        // which is raised to 1.
        if (total <= 0)
            total = 1;
    }
    // The sum is kept in 64 bits and limited only here, so long lists cannot wrap the result.
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// Sets m_better when a demand asks for less than the war score would bear. The result has three
// meanings: 0 when there is nothing to judge, the war score itself up to 40, and above that the
// value of the terms. With a score of 60, terms worth 45 set the flag and return 45; terms worth
// 60 return 60 without it.
int32_t CPeaceOffer::UpdateBetter(const CCountryTag& proposer, const CCountryTag& recipient)
{
    // Cleared before the first return, so a flag from earlier terms or an earlier score cannot
    // survive.
    m_better = false;
    const CCountry* country = CountryOf(proposer);
    if (!m_demand || IsWhitePeace() || country == nullptr || !recipient.IsValid())
        return 0;
    CWar* war = country->GetRelation(recipient).GetWar();
    if (war == nullptr)
        return 0;
    const int32_t score = war->GetWarScore(proposer, recipient);
    if (score <= 40)
        return score;
    const int32_t value = GetValue();
    if (value < score)
        m_better = true;
    return value;
}

// Fills m_receiving and m_giving from the war between the two; both stay empty when there is none.
// A country at the front of its side's list acts for the whole side, any other for itself. With
// attackers A, B and defenders C, D, E, where D is overlord of E, a demand of A on D gives
// receiving A, B and giving D, E.
void CPeaceOffer::SetupSides(const CCountryTag& proposer, const CCountryTag& recipient)
{
    // The two lists are emptied before the tags are used, so neither argument may be a reference
    // into them.
    m_giving.clear();
    m_receiving.clear();
    // In a demand the proposer receives; in an offer the proposer gives.
    const CCountryTag& receiver = m_demand ? proposer : recipient;
    const CCountryTag& giver = m_demand ? recipient : proposer;
    const CCountry* country = CountryOf(receiver);
    if (country == nullptr || !giver.IsValid())
        return;
    const CWar* war = country->GetRelation(giver).GetWar();
    if (war == nullptr)
        return;
    const bool attacks = war->IsAttacker(receiver);
    const std::vector<CCountryTag>& own = attacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag>& enemies = attacks ? war->GetDefenders() : war->GetAttackers();
    if (!own.empty() && own.front().GetIndex() == receiver.GetIndex())
        m_receiving = own;
    else
        m_receiving.push_back(receiver);
    if (!enemies.empty() && enemies.front().GetIndex() == giver.GetIndex()) {
        m_giving = enemies;
        return;
    }
    m_giving.push_back(giver);
    // A giver that does not lead its side still brings along the members whose overlord it is. It
    // was added above, so the test on its own index keeps it from appearing twice.
    for (const CCountryTag& tag : enemies)
        if (const CCountry* member = CountryOf(tag); member != nullptr && member->GetOverlord().GetIndex() == giver.GetIndex() &&
                                                     tag.GetIndex() != giver.GetIndex())
            m_giving.push_back(tag);
}

// Uses the sides as SetupSides last left them, so that must have run for the same two countries. A
// receiver that controls the province gets it; otherwise it falls to the first receiver. Without
// receivers the answer is a default tag.
CCountryTag CPeaceOffer::GetNewOwner(const CProvince& province) const
{
    if (m_receiving.empty())
        return CCountryTag();
    for (const CCountryTag& tag : m_receiving)
        if (tag.GetIndex() == province.GetController().GetIndex())
            return tag;
    return m_receiving.front();
}

void CPeaceOffer::GetDemandableProvinces(const CCountryTag& proposer, const CCountryTag& recipient,
                                         std::vector<CProvince*>& out)
{
    // Rebuilds the stored sides, so GetNewOwner afterwards answers for this pair. Results are
    // appended to the caller's list, which is not emptied; the two queries below do the same.
    SetupSides(proposer, recipient);
    for (const CCountryTag& tag : m_giving) {
        const CCountry* country = CountryOf(tag);
        if (country == nullptr)
            continue;
        for (const int32_t id : country->GetOwnedProvinces()) {
            CProvince* province = FindProvince(id);
            // A capital is never offered.
            if (province == nullptr || country->GetCapital() == id)
                continue;
            const CCountryTag& controller = province->GetController();
            bool take = Holds(m_receiving, controller);
            // Land no receiver controls qualifies only when rebels or its owner hold it and some
            // receiver has a core there. If an ally of the owner or an outsider controls it, a
            // core is not enough.
            if (!take && (controller.IsRebel() || controller.GetIndex() == tag.GetIndex()))
                take = std::any_of(m_receiving.begin(), m_receiving.end(),
                                   [&](const CCountryTag& receiver) { return province->IsCore(receiver); });
            if (take)
                out.push_back(province);
        }
    }
}

void CPeaceOffer::GetDemandableCores(const CCountryTag& proposer, const CCountryTag& recipient,
                                     std::vector<CProvince*>& out)
{
    SetupSides(proposer, recipient);
    // Only the first giver's cores are considered, not those of the countries that give along with
    // it.
    const CCountry* first = m_giving.empty() ? nullptr : CountryOf(m_giving.front());
    if (first == nullptr)
        return;
    for (const int32_t id : first->GetCoreProvinces())
        if (CProvince* province = FindProvince(id);
            province != nullptr && province->GetOwner().GetIndex() != m_giving.front().GetIndex())
            out.push_back(province);
}

void CPeaceOffer::GetReleasableVassals(const CCountryTag& proposer, const CCountryTag& recipient,
                                       std::vector<CCountryTag>& out)
{
    SetupSides(proposer, recipient);
    const CCountry* first = m_giving.empty() ? nullptr : CountryOf(m_giving.front());
    if (first == nullptr)
        return;
    const CCountryDatabase& countries = GetCountryDatabase();
    // Relations are indexed by country, so the index also names the vassal. Both bounds are
    // needed, as the relation table may be shorter than the country database.
    for (int32_t index = 0; index < countries.GetCount() && index < first->GetRelationCount(); ++index)
        if (first->GetRelation(index).OtherPaysTribute())
            out.push_back(countries.GetTagAt(index));
}

// Builds one sentence per term, with the second country as the one who gives. The direction of the
// offer is not consulted, so the caller has to pass the countries in the right order.
std::string CPeaceOffer::GetDescription(const CCountryTag& first, const CCountryTag& second) const
{
    if (m_annex) {
        const int32_t player = GetPlayerTagIndex();
        // Annexation hides all other terms. The wording depends on whether the player is the first
        // country, the second or neither.
        return Text(player == first.GetIndex() ? "WEANNEX" : player == second.GetIndex() ? "ANNEX" : "OTHERANNEX",
                    {});
    }
    // Must come before the list of terms, as a white peace has none and would yield an empty text.
    if (IsWhitePeace())
        return Text("WHITE_PEACE", {});
    const std::string who = second.GetName();
    std::string text;
    if (m_becomeVassal)
        text += Text("BECOME_VASSAL", {{"WHO", who}}) + " ";
    if (!m_provinces.empty())
        text += Text("SECEDE_PROVINCES", {{"WHO", who}, {"WHAT", Localise(ProvinceNames(m_provinces))}}) + " ";
    if (!m_cores.empty())
        text += Text("CORE_GIVEUP", {{"WHO", who}, {"WHAT", Localise(ProvinceNames(m_cores))}}) + " ";
    if (!m_releasedVassals.empty())
        text += Text("VASSAL_GIVEUP", {{"WHO", who}, {"WHAT", Localise(FormatCountryList(m_releasedVassals, {}))}}) +
                " ";
    if (m_treasury > 0)
        text += Text("PAY_CASH", {{"WHO", who}, {"WHAT", Localise(std::to_string(m_treasury))}});
    if (m_tribute.GetThousandths() > 0)
        text += Text("PAY_TRIBUTE", {{"WHO", who}, {"WHAT", Localise(FixedPointToString(m_tribute.GetThousandths()))}});
    return text;
}
