/*
 * Reads one government's block into its rules and builds the texts that show them. HandleToken
 * takes the government's own keys first, then idea group names, and hands the rest to CModifier.
 * Conversions take two steps: the block is kept as names and costs, and ResolveConversions later
 * turns these into costs indexed by government, which GetConversionCost and CanConvertTo read. The
 * ruler's title and the tooltip are composed from localised texts on each call. Idea groups must
 * be loaded before a government is constructed, because its slots are sized from them.
 */
#include "game/definitions/government.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/namesblock.h"
#include "game/definitions/religion.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
class CNullGovernment final : public CGovernment
{
public:
    // Made on first use, so it has one slot for each group that exists at that moment.
    CNullGovernment() : CGovernment("nogovernment", 0) {}
    bool IsValid() const override { return false; }
};

constinit CSingletonOwner<CNullGovernment> g_noGovernment;

// The statements name = cost of an allowed_conversion block, in order.
class CConversionBlock final : public CPersistent
{
public:
    explicit CConversionBlock(std::vector<std::pair<std::string, CFixedPoint>>& conversions)
        : m_conversions(conversions)
    {
    }

    void HandleToken(CScriptReader& reader, int32_t) override
    {
        CFixedPoint cost;
        if (!reader.ReadFixedPoint(cost)) {
            // Keeps the contents of a block given in place of a number from being read as further
            // conversions.
            reader.SkipBlock();
            return;
        }
        // The name is not looked up here, since the government it names may stand further down the
        // file. Repeated names are all kept.
        m_conversions.emplace_back(std::string(reader.GetKey().GetTextView()), cost);
    }

private:
    std::vector<std::pair<std::string, CFixedPoint>>& m_conversions;
};

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

std::string TextOf(const std::string& key)
{
    return Render(GetText(TARN_SOURCE_LOCATION, key));
}

// A fixed-point number rounded to the nearest whole number, halves away
// from zero.
int32_t RoundToInt(int64_t thousandths)
{
    // Integer division drops the fraction, so half a unit is first added to the magnitude: 1499
    // gives 1, 1500 gives 2 and -1500 gives -2.
    return static_cast<int32_t>(thousandths >= 0 ? (thousandths + 500) / 1000 : -((-thousandths + 500) / 1000));
}

// The text of the first key that has a text of its own, if any.
std::optional<std::string> FirstTitle(const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        if (HasText(key)) {
            std::string title = TextOf(key);
            // A text equal to its key counts as no title, and the search goes on.
            if (title != key)
                return title;
        }
    return std::nullopt;
}
} // namespace

CGovernment::CGovernment(std::string name, int32_t index)
    : CTypeObject(std::move(name), index), m_ideaSlots(GetIdeaDatabase().GetGroups().size(), 0)
{
}

void CGovernment::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Only a yes changes the kind: "monarchy = no" leaves it as it was, and of several yes
    // statements the last one wins.
    const auto setKindWhenYes = [&reader, this](EGovernmentKind kind) {
        if (ReadYes(reader))
            m_kind = kind;
    };
    switch (keyId) {
    case KEYWORD_ALLOWED_CONVERSION: ReadAllowedConversions(reader); return;
    case KEYWORD_RELIGION: m_religious = ReadYes(reader); return;
    case KEYWORD_TRIBAL: setKindWhenYes(GOVERNMENT_TRIBAL); return;
    case KEYWORD_MONARCHY: setKindWhenYes(GOVERNMENT_MONARCHY); return;
    case KEYWORD_REPUBLIC: setKindWhenYes(GOVERNMENT_REPUBLIC); return;
    // Text that is no number gives 0, as the C library's atoi reads it.
    case KEYWORD_ELECTION_DELAY: m_electionDelay = reader.GetValue().ToInt(); return;
    default: break;
    }
    // Group names must be tried before CModifier, which would otherwise receive the slots as a
    // modifier statement.
    if (const CIdeaGroup* group = GetIdeaDatabase().GetIdeaGroup(std::string(reader.GetKey().GetTextView()))) {
        int32_t slots = 0;
        if (!reader.ReadInt(slots)) {
            reader.SkipBlock();
            return;
        }
        // The slots keep their size from construction, so a group added since has no element and
        // its number is dropped.
        if (const auto index = static_cast<size_t>(group->GetIndex()); index < m_ideaSlots.size())
            m_ideaSlots[index] = slots;
        return;
    }
    CModifier::HandleToken(reader, keyId);
}

void CGovernment::ReadAllowedConversions(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // The block appends straight to the member, so a second allowed_conversion block adds to the
    // first.
    CConversionBlock block(m_allowedConversions);
    block.ReadBlock(reader);
}

std::string CGovernment::GetName() const
{
    return GetLocalisedName();
}

std::string CGovernment::GetDescription() const
{
    return GetTooltip();
}

std::string CGovernment::GetDescriptionText() const
{
    return TextOf(GetKey() + "_desc");
}

std::string CGovernment::GetRulerTitle(bool female, const CReligion* religion, const CCulture* culture,
                                       bool vassal) const
{
    std::string key = GetKey() + "_ruler";
    if (female)
        key += "_female";

    // Keys go in from the most specific to the least, because FirstTitle stops at the first match.
    // For a female vassal ruler of "kingdom" with a culture and no religion, the culture's and its
    // group's "kingdom_ruler_female_vassal_..." keys come first, then
    // "kingdom_ruler_female_vassal", then the two culture keys without "_vassal".
    std::vector<std::string> keys;
    if (vassal) {
        if (culture != nullptr) {
            keys.push_back(key + "_vassal_" + culture->GetName());
            keys.push_back(key + "_vassal_" + culture->GetCultureGroup().GetName());
        }
        if (religion != nullptr) {
            keys.push_back(key + "_vassal_" + religion->GetName());
            keys.push_back(key + "_vassal_" + religion->GetGroup().GetName());
        }
        keys.push_back(key + "_vassal");
    }
    if (culture != nullptr) {
        keys.push_back(key + "_" + culture->GetName());
        keys.push_back(key + "_" + culture->GetCultureGroup().GetName());
    }
    if (religion != nullptr) {
        keys.push_back(key + "_" + religion->GetName());
        keys.push_back(key + "_" + religion->GetGroup().GetName());
    }
    if (std::optional<std::string> title = FirstTitle(keys))
        return *title;
    // The bare key is the last resort and is rendered without a check; for a female ruler it still
    // ends in "_female".
    return TextOf(key);
}

std::string CGovernment::GetModifierText() const
{
    return CModifier::GetDescription();
}

bool CGovernment::IsValid() const
{
    return true;
}

std::string CGovernment::GetTooltip() const
{
    const char* kindKey = m_kind == GOVERNMENT_MONARCHY ? "MONARCHY"
                          : m_kind == GOVERNMENT_TRIBAL ? "TRIBALISM"
                                                        : "REPUBLIC";
    std::string tooltip = TextOf("LEDGER_TYPE") + ": \xA7Y" + TextOf(kindKey) + "\xA7W";

    // Days, negative for life. A term of 0 is still a term: it shows 0 years and the election
    // line.
    const int32_t term = GetOfficeTerm("title_ruler");
    std::string duration;
    if (term < 0) {
        duration = TextOf("TERM_FOR_LIFE");
    } else {
        CInternationalizedText years = GetText(TARN_SOURCE_LOCATION, "TERM_FOR_X_YEARS");
        // Days become thousandths of a year, in 64 bits because a long term times 1000 overflows
        // 32. 1460 days give 4000 and show as 4 years; 600 give 1643 and show as 2.
        years.AddVariable("YEARS", RoundToInt(int64_t{term} * 1000 / 365));
        duration = Render(years);
    }
    CInternationalizedText rulerTerm = GetText(TARN_SOURCE_LOCATION, "RULER_TERM");
    rulerTerm.AddVariable("DURATION", duration);
    tooltip += "\n" + Render(rulerTerm);

    // Only an office held for a term calls elections.
    if (term >= 0) {
        std::string delay;
        if (m_electionDelay < 1) {
            delay = TextOf("AT_ONCE");
        } else {
            CInternationalizedText years = GetText(TARN_SOURCE_LOCATION, "AFTER_X_YEARS");
            years.AddVariable("YEARS", m_electionDelay);
            delay = Render(years);
        }
        CInternationalizedText election = GetText(TARN_SOURCE_LOCATION, "ELECTION_DELAY");
        election.AddVariable("DURATION", delay);
        tooltip += "\n" + Render(election);
    }

    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups()) {
        const int32_t slots = GetIdeaSlots(group->GetIndex());
        if (group->IsValid() && slots > 0)
            tooltip += "\n" + group->GetLocalisedName() + ": \xA7Y" + std::to_string(slots) + "\xA7W";
    }
    // The class name is needed: the override of GetDescription returns this tooltip, so a plain
    // call would recurse without end.
    tooltip += "\n" + CModifier::GetDescription();
    return tooltip;
}

int32_t CGovernment::GetIdeaSlots(int32_t ideaGroupIndex) const
{
    if (ideaGroupIndex < 0 || static_cast<size_t>(ideaGroupIndex) >= m_ideaSlots.size())
        return 0;
    return m_ideaSlots[static_cast<size_t>(ideaGroupIndex)];
}

int32_t CGovernment::GetIdeaSlotTotal() const
{
    // Slots come from the data: the sum wraps around instead of overflowing.
    uint32_t total = 0;
    // Unsigned addition also handles negative slots: 3 and -1 add up to 4294967298, which wraps to
    // 2.
    for (const int32_t slots : m_ideaSlots)
        total += static_cast<uint32_t>(slots);
    return static_cast<int32_t>(total);
}

CFixedPoint CGovernment::GetConversionCost(const CGovernment& target) const
{
    const auto index = static_cast<size_t>(target.GetIndex());
    // The costs are empty until ResolveConversions has run, so the bounds check gives 0 for any
    // target before that.
    return index < m_conversionCosts.size() ? m_conversionCosts[index] : CFixedPoint();
}

bool CGovernment::CanConvertTo(const CGovernment& target) const
{
    return GetConversionCost(target).GetThousandths() > 0;
}

void CGovernment::ResolveConversions()
{
    const CGovernmentDatabase& database = GetGovernmentDatabase();
    // Starts from zeros, so resolving again leaves no cost from an earlier run.
    m_conversionCosts.assign(database.GetElements().size(), CFixedPoint());
    for (const auto& [name, cost] : m_allowedConversions) {
        const CGovernment* target = database.GetGovernment(name);
        if (target == nullptr) {
            TARN_LOG(LOG_ERROR) << "Unknown government ==>'" << name << "'<==  as allowed conversion for."
                                << GetLocalisedName() << "\n";
            continue;
        }
        // The database keeps each listed government at the position of its index, which keeps this
        // write in range. When a name is repeated, its last cost stays.
        m_conversionCosts[static_cast<size_t>(target->GetIndex())] = cost;
    }
}

CGovernment& GetNoGovernment()
{
    return g_noGovernment.Get();
}

void DestroyNoGovernment()
{
    g_noGovernment.Destroy();
}
