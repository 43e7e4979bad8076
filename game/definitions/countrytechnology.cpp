/*
 * Keeps levels and progress in two vectors indexed by technology, and folds the effects of the
 * reached levels into the fields inherited from CTechnologyLevel, so the state is itself one
 * summed block. Invest prices the next step with GetResearchCost, adds the points and applies a
 * gained level at once. SetLevel, Reset and the reading of a saved statement change the numbers
 * only, so RebuildAllowed has to follow before CanBuild or AllowsGovernment answer for the new
 * levels. ApplyEffects never takes an allowed effect back; that needs ResetAllowed and a fresh
 * sum.
 */
#include "game/definitions/countrytechnology.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "engine/script/tokensource.h"
#include "game/definitions/building.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/technologyowner.h"
#include "game/history/technologyhistoryentry.h"

#include <algorithm>
#include <memory>

namespace
{
// The value of a kind in the owner's summed modifier; 0 for a kind the
// table does not hold.
int32_t OwnerValue(const CTechnologyOwner& owner, int32_t kindIndex)
{
    return owner.GetModifier().GetValue(kindIndex).GetThousandths();
}

// The kind is looked up at each call. Without such a kind the -1 makes OwnerValue yield 0, and the
// cost goes without this modifier.
int32_t GetTechnologyCostKind()
{
    const CModifierKind* kind = FindModifierKind(KEYWORD_TECHNOLOGY_COST);
    return kind != nullptr ? kind->GetIndex() : -1;
}

// Sums of fixed-point values wrap around in 32 bits on every machine.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    // The sum is formed unsigned because signed overflow is undefined in C++: 2147483647 + 1 gives
    // -2147483648 here.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
} // namespace

// m_progress can take its size from m_levels because m_levels is declared first. The effects of
// level 0 are not applied here; RebuildAllowed adds them.
CCountryTechnology::CCountryTechnology(CTechnologyOwner& owner)
    : CTechnologyLevel(0), m_levels(static_cast<size_t>(GetTechnologyDatabase().GetTechnologyCount()), 0),
      m_progress(m_levels.size()), m_owner(&owner)
{
    ResetAllowed();
}

// Guards the vector accesses: a technology with a negative index, or one beyond the count at
// construction, reads as level 0 without progress, and writes to it are dropped.
bool CCountryTechnology::Holds(const CTechnology& technology) const
{
    return technology.GetIndex() >= 0 && static_cast<size_t>(technology.GetIndex()) < m_levels.size();
}

int32_t CCountryTechnology::GetLevel(const CTechnology& technology) const
{
    return Holds(technology) ? m_levels[static_cast<size_t>(technology.GetIndex())] : 0;
}

int32_t CCountryTechnology::ClampLevel(const CTechnology& technology, int32_t level)
{
    // A last level below 0 is raised to 0, since std::clamp is undefined when the upper bound lies
    // under the lower. With a last level of 10, 12 becomes 10 and -1 becomes 0.
    const int32_t last = std::max(technology.GetLastLevel(), 0);
    const int32_t clamped = std::clamp(level, 0, last);
    if (clamped != level)
        TARN_LOG(LOG_ERROR) << "Level " << level << " of technology '" << technology.GetName()
                            << "' lies outside 0 to " << last << ": " << clamped << " is used\n";
    return clamped;
}

void CCountryTechnology::SetLevel(const CTechnology& technology, int32_t level, bool addHistory)
{
    if (!Holds(technology))
        return;
    // Clamping comes before both the store and the history entry, so the history records the level
    // really held. The progress is left as it was.
    level = ClampLevel(technology, level);
    m_levels[static_cast<size_t>(technology.GetIndex())] = level;
    if (addHistory) {
        auto entry = std::make_unique<CTechnologyHistoryEntry>(m_owner->GetTag(), technology);
        entry->SetLevel(level);
        m_owner->AddHistoryEntry(std::move(entry), m_owner->GetGameDate());
    }
}

CFixedPoint CCountryTechnology::GetProgress(const CTechnology& technology) const
{
    return Holds(technology) ? m_progress[static_cast<size_t>(technology.GetIndex())] : CFixedPoint();
}

void CCountryTechnology::SetProgress(const CTechnology& technology, CFixedPoint progress)
{
    if (Holds(technology))
        m_progress[static_cast<size_t>(technology.GetIndex())] = progress;
}

bool CCountryTechnology::IsMaxedOut(const CTechnology& technology) const
{
    return GetLevel(technology) >= technology.GetLastLevel();
}

CFixedPoint CCountryTechnology::GetResearchCost(const CTechnology& technology, int32_t level) const
{
    if (level < 0)
        level = GetLevel(technology);
    // This return also keeps level + 1 below within the technology's entries.
    if (level >= technology.GetLastLevel())
        return CFixedPoint();
    const CTechnologyLevel& from = *technology.GetLevelEntry(level);
    const CTechnologyLevel& to = *technology.GetLevelEntry(level + 1);

    // The years between the two levels, per point of the group's modifier,
    // per head of population.
    const int64_t years = int64_t{to.GetAverageYear()} - from.GetAverageYear();
    // Ten years, a group modifier of 1.000 and a population of 220.000 give 10.000, then 2200.000,
    // then 1000.000 after the division by 2.2.
    CFixedPoint cost = DivideFixed(FixedFromThousandths(years * 1000), m_owner->GetTechnologyGroup().GetModifier());
    cost = MultiplyFixed(cost, m_owner->GetTotalPopulation());
    cost = DivideFixed(cost, FixedFromThousandths(2200));
    // The two modifiers are added before they are applied: -0.100 and 0.050 make a factor of
    // 0.950, not 0.945, so 1000.000 becomes 950.000.
    const int32_t modifiers = WrappingAdd(OwnerValue(*m_owner, technology.GetCostModifierKind()),
                                          OwnerValue(*m_owner, GetTechnologyCostKind()));
    cost = MultiplyFixed(cost, FixedFromThousandths(WrappingAdd(1000, modifiers)));

    // A level ahead of its time costs 1 + 0.05 x years ahead squared as much.
    const int32_t ahead = from.GetAverageYear() - m_owner->GetGameDate().GetYear();
    if (ahead > 0) {
        // Four years ahead give 1000 + 16 x 50 = 1800, so 950.000 becomes 1710.000. The year
        // compared is that of the level being left, not of the one being reached. The 64-bit type
        // leaves room for the square and the product.
        const int64_t factor = 1000 + int64_t{ahead} * ahead * 1000 * 50 / 1000;
        cost = FixedFromThousandths(int64_t{cost.GetThousandths()} * factor / 1000);
    }
    return cost;
}

bool CCountryTechnology::Invest(const CTechnology& technology, CFixedPoint points)
{
    if (points.GetThousandths() == 0 || !Holds(technology))
        return false;
    const size_t slot = static_cast<size_t>(technology.GetIndex());
    // The cost is 0 at the last level, so the test below needs IsMaxedOut as well; without it the
    // level would run past the last entry.
    const CFixedPoint cost = GetResearchCost(technology, m_levels[slot]);
    m_progress[slot] = FixedFromThousandths(WrappingAdd(m_progress[slot].GetThousandths(), points.GetThousandths()));
    // One call gains one level at most: with a cost of 100.000 and a progress of 95.000, investing
    // 130.000 moves up once and restarts at 0. At the last level the points still add to the
    // progress.
    if (m_progress[slot].GetThousandths() < cost.GetThousandths() || IsMaxedOut(technology))
        return false;
    // Whatever the progress exceeds the cost by is lost.
    m_progress[slot] = CFixedPoint();
    ++m_levels[slot];
    // The sum is expected to hold the lower levels already, so adding the new one alone brings it
    // up to date.
    ApplyEffects(*technology.GetLevelEntry(m_levels[slot]));
    return true;
}

void CCountryTechnology::ApplyEffects(const CTechnologyLevel& block)
{
    for (size_t i = 0; i < m_allowedBuildings.size(); ++i)
        if (block.AllowsBuildingIndex(static_cast<int32_t>(i)))
            m_allowedBuildings[i] = true;
    for (size_t i = 0; i < m_allowedGovernments.size(); ++i)
        if (block.AllowsGovernmentIndex(static_cast<int32_t>(i)))
            m_allowedGovernments[i] = true;
    // Losses act on the owner and not on this sum, so ResetAllowed cannot bring the inventions
    // back. The flag is raised for any listed invention, without asking whether the owner had it.
    for (const CInvention* invention : block.GetLostInventions()) {
        m_owner->RemoveInvention(*invention);
        m_inventionsChanged = true;
    }
    m_blockade = m_blockade || block.HasBlockade();
    m_reducedNavalAttrition = m_reducedNavalAttrition || block.HasReducedNavalAttrition();
    if (block.GetLandMorale().GetThousandths() > m_landMorale.GetThousandths())
        m_landMorale = block.GetLandMorale();
    if (block.GetNavalMorale().GetThousandths() > m_navalMorale.GetThousandths())
        m_navalMorale = block.GetNavalMorale();
    m_spriteLevel = std::max(m_spriteLevel, block.GetSpriteLevel());
    // The search keeps each type once, in the order in which the blocks first enable it.
    for (const CSubunitType* type : block.GetEnabledUnitTypes())
        if (std::find(m_enabledUnitTypes.begin(), m_enabledUnitTypes.end(), type) == m_enabledUnitTypes.end())
            m_enabledUnitTypes.push_back(type);
}

void CCountryTechnology::ResetAllowed()
{
    // The flag goes down with the rest, so after RebuildAllowed it tells only of inventions taken
    // by the levels just applied.
    m_inventionsChanged = false;
    m_landMorale = CFixedPoint();
    m_navalMorale = CFixedPoint();
    m_blockade = true;
    m_reducedNavalAttrition = false;
    m_spriteLevel = 1;
    m_enabledUnitTypes.clear();
    std::fill(m_allowedBuildings.begin(), m_allowedBuildings.end(), false);
    std::fill(m_allowedGovernments.begin(), m_allowedGovernments.end(), false);
}

void CCountryTechnology::RebuildAllowed()
{
    ResetAllowed();
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    for (int32_t i = 0; i < database.GetTechnologyCount(); ++i) {
        const CTechnology& technology = *database.GetTechnologyByIndex(i);
        // Level 0 counts as reached, so level 2 applies the entries 0, 1 and 2. With a last level
        // below 0 the loop does not run, although the stored level is 0.
        const int32_t reached = std::min(GetLevel(technology), technology.GetLastLevel());
        for (int32_t level = 0; level <= reached; ++level)
            ApplyEffects(*technology.GetLevelEntry(level));
    }
}

void CCountryTechnology::Reset()
{
    std::fill(m_levels.begin(), m_levels.end(), 0);
    std::fill(m_progress.begin(), m_progress.end(), CFixedPoint());
}

bool CCountryTechnology::CanBuild(const CBuilding& building) const
{
    return TestBit(m_allowedBuildings, building.GetIndex());
}

bool CCountryTechnology::AllowsGovernment(const CGovernment& government) const
{
    return TestBit(m_allowedGovernments, government.GetIndex());
}

void CCountryTechnology::Write(CScriptWriter& writer) const
{
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    for (int32_t i = 0; i < database.GetTechnologyCount(); ++i) {
        const CTechnology& technology = *database.GetTechnologyByIndex(i);
        const CFixedPoint progress = GetProgress(technology);
        writer.WriteKey(technology.GetKeywordId());
        writer.WriteToken(TOKEN_OPEN_BRACE);
        writer.WriteValue(CToken(static_cast<int>(GetLevel(technology))));
        writer.WriteToken(TOKEN_SPACE);
        // The binary form carries the raw thousandths, exactly.
        writer.WriteValue(writer.IsBinary() ? CToken(static_cast<int>(progress.GetThousandths())) : CToken(progress));
        writer.WriteToken(TOKEN_CLOSE_BRACE);
        writer.WriteToken(TOKEN_LINE_BREAK);
    }
}

void CCountryTechnology::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    // Technologies are matched before the inherited effect keys, so a technology would win over an
    // effect with the same keyword.
    for (int32_t i = 0; i < database.GetTechnologyCount(); ++i) {
        const CTechnology& technology = *database.GetTechnologyByIndex(i);
        if (technology.GetKeywordId() == keyId) {
            ReadTechnologyStatement(reader, technology);
            return;
        }
    }
    CTechnologyLevel::HandleToken(reader, keyId);
}

void CCountryTechnology::ReadTechnologyStatement(CScriptReader& reader, const CTechnology& technology)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // { level progress }: the level as atoi reads it, the progress as a
    // fixed-point number (raw thousandths in the binary form).
    CTokenSource& source = reader.GetSource();
    int32_t level = 0;
    CFixedPoint progress;
    int32_t values = 0;
    bool malformed = false;
    // The opening brace is already consumed as the statement's value, so the depth starts at 1. It
    // is tested before ReadToken so that nothing behind the closing brace is taken from the
    // source. The end of the input ends the loop too.
    for (int32_t depth = 1; depth > 0 && source.ReadToken();) {
        const CToken& token = source.GetToken();
        // Numbers count at depth 1 only: in { 3 { 7 } 12.500 } the 7 is passed over and the
        // statement reported, yet 3 and 12.500 are still taken.
        if (token.Is(TOKEN_OPEN_BRACE)) {
            ++depth;
            malformed = true;
        } else if (token.Is(TOKEN_CLOSE_BRACE)) {
            --depth;
        } else if (depth == 1 && values == 0) {
            level = token.ToInt();
            ++values;
        } else if (depth == 1 && values == 1) {
            if (source.IsBinary())
                progress = CFixedPoint::FromThousandths(token.ToInt());
            else if (!token.ToFixedPoint(progress))
                malformed = true;
            ++values;
        } else {
            malformed = true;
        }
    }
    if (malformed)
        reader.ReportMalformed();
    // What was read is stored even after a report. { 3 } alone is not reported and means level 3
    // with progress 0.
    SetLevel(technology, level, false);
    SetProgress(technology, progress);
}
