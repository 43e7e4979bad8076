// A battle's record and its save form.
#include "game/military/battleresult.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <utility>

namespace
{
// The save order of the counts, by category.
constexpr std::array<std::pair<int32_t, int32_t>, SUBUNIT_CATEGORY_COUNT> kCountKeys = {{
    {SUBUNIT_CAVALRY, KEYWORD_CAVALRY},
    {SUBUNIT_MILITIA, KEYWORD_MILITIA},
    {SUBUNIT_HEAVY_INFANTRY, KEYWORD_HEAVY_INFANTRY},
    {SUBUNIT_HORSE_ARCHERS, KEYWORD_HORSE_ARCHERS},
    {SUBUNIT_WARELEPHANTS, KEYWORD_WARELEPHANT},
    {SUBUNIT_ARCHERS, KEYWORD_ARCHERS},
    {SUBUNIT_TRIREME, KEYWORD_TRIREME},
}};

// Logs the statement's key as an error and skips its value, so that one unrecognised statement
// costs the record nothing else and the read goes on.
void ReportUnknown(CScriptReader& reader)
{
    TARN_LOG(LOG_ERROR) << "Unknown statement " << reader.GetKey().GetTextView() << " in battleresult.\n";
    reader.SkipBlock();
}

// A history file is read while no saved game is.
bool IsReadingHistory()
{
    // No game state at all counts as reading history, the same as a state that is not a loaded
    // game.
    const CGameState* game = PeekGameState();
    return game == nullptr || !game->IsLoadedGame();
}
} // namespace

// A category outside the table reads as 0, so callers may pass an unchecked category.
int32_t CBattleResultSide::GetCount(int32_t category) const
{
    return category >= 0 && category < SUBUNIT_CATEGORY_COUNT ? m_counts[static_cast<size_t>(category)] : 0;
}

// A category outside the table is ignored. The count itself is stored as given, negative values
// included.
void CBattleResultSide::SetCount(int32_t category, int32_t count)
{
    if (category >= 0 && category < SUBUNIT_CATEGORY_COUNT)
        m_counts[static_cast<size_t>(category)] = count;
}

// Summed in 64 bits, because seven 32-bit counts can exceed the range of one.
int64_t CBattleResultSide::GetTotal() const
{
    int64_t total = 0;
    for (const int32_t count : m_counts)
        total += count;
    return total;
}

CFixedPoint CBattleResultSide::GetLossRatio() const
{
    // With 500 losses out of 5000 the result is 500 * 1000 / 5000 = 100 thousandths, or 0.100. The
    // early return for a total of 0 or less also guards the division.
    const int64_t total = GetTotal();
    if (total <= 0)
        return CFixedPoint();
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_losses} * 1000 / total, INT32_MIN, INT32_MAX)));
}

// The leader is saved as an id number and looked up again by HandleToken. Counts of 0 are left
// out, which reads back the same because a new side starts with zeros; losses are written even
// when 0.
void CBattleResultSide::Write(CScriptWriter& writer) const
{
    if (m_leader != nullptr && m_leader->IsValid())
        writer.WriteUnsigned(KEYWORD_LEADER, m_leader->GetId().GetNumber());
    for (const auto& [category, keyword] : kCountKeys)
        if (m_counts[static_cast<size_t>(category)] > 0)
            writer.WriteInt(keyword, m_counts[static_cast<size_t>(category)]);
    writer.WriteInt(KEYWORD_LOSSES, m_losses);
}

void CBattleResultSide::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The counts share the table that Write uses, so a category added there is both saved and
    // read.
    for (const auto& [category, keyword] : kCountKeys)
        if (keyword == keyId) {
            reader.ReadInt(m_counts[static_cast<size_t>(category)]);
            return;
        }
    switch (keyId) {
    case KEYWORD_LEADER: {
        uint32_t number = 0;
        if (!reader.ReadUnsigned(number))
            break;
        // An id that matches no character leaves the leader as it was.
        if (CCharacter* leader = FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, number)))
            m_leader = leader;
        break;
    }
    case KEYWORD_LOSSES: {
        int32_t value = 0;
        if (!reader.ReadInt(value))
            break;
        // The share uses the total at this moment, so counts that follow "losses" in the block do
        // not add to it. With a value of 5 and 4000 men read so far, 5 * 10 * 4000000 / 1000 /
        // 1000 gives 200 losses. A saved game holds the plain number instead.
        if (IsReadingHistory()) {
            // A percentage of the forces counted so far.
            const int64_t share = int64_t{value} * 10 * (GetTotal() * 1000) / 1000 / 1000;
            m_losses = static_cast<int32_t>(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX));
        } else {
            m_losses = value;
        }
        break;
    }
    default:
        ReportUnknown(reader);
        break;
    }
}

void CBattleResult::SetLocation(const CProvince* province)
{
    m_location = province != nullptr ? province->GetId() : 0;
}

// The flag must turn together with the sides, or the victory would pass to the other army.
void CBattleResult::SwapSides()
{
    std::swap(m_attacker, m_defender);
    m_attackerWon = !m_attackerWon;
}

void CBattleResult::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_name);
    if (m_location != 0)
        writer.WriteInt(KEYWORD_LOCATION, m_location);
    writer.WriteKeyword(KEYWORD_RESULT, m_attackerWon ? KEYWORD_YES : KEYWORD_NO);
    writer.WriteObject(KEYWORD_ATTACKER, m_attacker);
    writer.WriteObject(KEYWORD_DEFENDER, m_defender);
}

void CBattleResult::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_LOCATION: {
        int32_t id = 0;
        // An id without a province is stored as 0, which Write then leaves out.
        if (reader.ReadInt(id))
            m_location = FindProvince(id) != nullptr ? id : 0;
        break;
    }
    case KEYWORD_RESULT:
        // Any other value leaves the flag alone, and it starts out false in a new record.
        if (reader.GetValue().Is(KEYWORD_YES) || reader.GetValue().Is(KEYWORD_WIN))
            m_attackerWon = true;
        break;
    case KEYWORD_ATTACKER:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            m_attacker.ReadBlock(reader);
        break;
    case KEYWORD_DEFENDER:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            m_defender.ReadBlock(reader);
        break;
    default:
        ReportUnknown(reader);
        break;
    }
}
