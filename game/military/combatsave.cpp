// The save form of combats and their sides.
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/definitions/terrain.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/combat.h"
#include "game/military/combatmanager.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace
{
// The men counts' keys in save order, by category.
constexpr std::array<std::pair<int32_t, int32_t>, SUBUNIT_CATEGORY_COUNT> kMenKeys = {{
    {SUBUNIT_CAVALRY, KEYWORD_CAVALRY},
    {SUBUNIT_MILITIA, KEYWORD_MILITIA},
    {SUBUNIT_HEAVY_INFANTRY, KEYWORD_HEAVY_INFANTRY},
    {SUBUNIT_HORSE_ARCHERS, KEYWORD_HORSE_ARCHERS},
    {SUBUNIT_WARELEPHANTS, KEYWORD_WARELEPHANT},
    {SUBUNIT_ARCHERS, KEYWORD_ARCHERS},
    {SUBUNIT_TRIREME, KEYWORD_TRIREME},
}};

// One row of a land side: "S = { id = N type = T }" per occupied slot.
class CRowBlock final : public CPersistent
{
public:
    using CRow = std::array<CSubunit*, CLandCombatSide::SLOT_COUNT>;
    // The cast lets the const Write of a side pass its row. Only HandleToken changes the row, and
    // ReadRow hands in one that may be changed.
    CRowBlock(const CRow& row, const CCombatSide& side) : m_row(const_cast<CRow&>(row)), m_side(side) {}

    void Write(CScriptWriter& writer) const override
    {
        // The slot number is the key and empty slots are left out, so gaps survive: a row with
        // only slots 0 and 2 filled writes two entries, keyed 0 and 2.
        for (size_t slot = 0; slot < m_row.size(); ++slot) {
            if (m_row[slot] == nullptr)
                continue;
            writer.WriteIndent();
            writer.WriteValue(CToken(static_cast<int>(slot)));
            writer.WriteToken(TOKEN_EQUALS);
            writer.WriteId(m_row[slot]->GetId());
        }
    }

    // The key's text is parsed and its keyword id ignored, because the keys of a row are numbers.
    void HandleToken(CScriptReader& reader, int32_t /*keyId*/) override
    {
        const std::string_view text = reader.GetKey().GetTextView();
        int32_t slot = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
        // The whole text must be a number within the row. "7a" fails because parsing stops before
        // its end, "-1" because it is negative, and a word because from_chars reports an error.
        if (error != std::errc() || end != text.data() + text.size() || slot < 0 ||
            slot >= CLandCombatSide::SLOT_COUNT) {
            TARN_LOG(LOG_ERROR) << "A battle row names slot " << text << ", outside 0.." << CLandCombatSide::SLOT_COUNT - 1
                                << "; the entry is skipped (" << reader.GetFileName() << ", line " << reader.GetLine()
                                << ")\n";
            // Steps over the entry's value, so that reading goes on at the next key.
            reader.SkipBlock();
            return;
        }
        // An id that does not belong to the side empties the slot; if a slot is named twice, the
        // later entry counts.
        m_row[static_cast<size_t>(slot)] = FindSideSubunit(reader.ReadId(), m_side);
    }

    // The subunit of the id when it serves in a unit of the side; null
    // otherwise.
    static CSubunit* FindSideSubunit(const CId& id, const CCombatSide& side)
    {
        // HasUnit knows only the units read so far, so a side's unit entries must come before its
        // rows and reserves.
        CSubunit* subunit = id.IsNull() ? nullptr : FindObjectById<CSubunit>(id);
        if (subunit == nullptr || subunit->GetUnit() == nullptr || !side.HasUnit(*subunit->GetUnit()))
            return nullptr;
        return subunit;
    }

private:
    // Refers to the side's own row, so entries read land there directly; the block must not
    // outlive the side.
    CRow& m_row;
    const CCombatSide& m_side;
};
} // namespace

void CCombatSide::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_DICE, m_dice);
    for (const CUnit* unit : m_units)
        writer.WriteKeyedId(KEYWORD_UNIT, unit->GetId());
    if (m_combat.GetKind() == COMBAT_NAVAL)
        writer.WriteFixedPoint(KEYWORD_NAVY, m_navalDamage);
    writer.WriteFixedPoint(KEYWORD_LOSSES, m_losses);
    // Only counts above zero are written. A missing key leaves the count as it stood when the side
    // was made.
    for (const auto& [category, keyword] : kMenKeys)
        if (m_men[static_cast<size_t>(category)].GetThousandths() > 0)
            writer.WriteFixedPoint(keyword, m_men[static_cast<size_t>(category)]);
}

void CCombatSide::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Uses the same table as Write, so a category added there is both saved and loaded.
    for (const auto& [category, keyword] : kMenKeys)
        if (keyword == keyId) {
            reader.ReadFixedPoint(m_men[static_cast<size_t>(category)]);
            return;
        }
    switch (keyId) {
    case KEYWORD_DICE: {
        int32_t dice = 0;
        // Held to 0..7: a saved 9 becomes 7 and -2 becomes 0. If no number can be read, the old
        // value stays.
        if (reader.ReadInt(dice))
            m_dice = std::clamp(dice, 0, 7);
        break;
    }
    case KEYWORD_LOSSES:
        reader.ReadFixedPoint(m_losses);
        break;
    case KEYWORD_NAVY:
        reader.ReadFixedPoint(m_navalDamage);
        break;
    case KEYWORD_UNIT: {
        const CId id = reader.ReadId();
        // A navy belongs only in a naval battle, and other units only in the other kinds. Both
        // sides are searched, so a unit cannot be listed twice or against itself. An id that finds
        // no unit is skipped without a log entry.
        CUnit* unit = id.IsNull() ? nullptr : FindObjectById<CUnit>(id);
        // A unit fights on one side of one combat; an id that finds none,
        // or one already taken, is skipped.
        if (unit == nullptr || unit->IsNavy() != (m_combat.GetKind() == COMBAT_NAVAL) ||
            m_combat.GetAttacker().HasUnit(*unit) || m_combat.GetDefender().HasUnit(*unit)) {
            if (unit != nullptr)
                TARN_LOG(LOG_ERROR) << "A saved combat names unit " << id.GetNumber()
                                    << ", which cannot fight on its side; it is skipped\n";
            break;
        }
        // The men counts come from the save, not from the unit.
        const auto men = m_men;
        // The flag is up only while AddUnit runs, and whatever AddUnit does to the counts is then
        // undone. If 1000 cavalry were read before this entry, 1000 remain, so the order of the
        // keys does not matter for them.
        m_reading = true;
        AddUnit(*unit);
        m_reading = false;
        m_men = men;
        break;
    }
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

void CLandCombatSide::Write(CScriptWriter& writer) const
{
    // Must come first: it writes the unit entries, which FindSideSubunit needs when the rows and
    // reserves are read back.
    CCombatSide::Write(writer);
    writer.WriteObject(KEYWORD_FRONT, CRowBlock(m_front, *this));
    writer.WriteObject(KEYWORD_BACK, CRowBlock(m_back, *this));
    for (const CSubunit* subunit : m_reserves)
        writer.WriteKeyedId(KEYWORD_RESERVES, subunit->GetId());
}

void CLandCombatSide::ReadRow(CScriptReader& reader, std::array<CSubunit*, SLOT_COUNT>& row)
{
    // A value that is not a block is reported and the row keeps what it held.
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    CRowBlock block(row, *this);
    block.ReadBlock(reader);
}

void CLandCombatSide::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // A side read from a save keeps its rows as saved.
    m_deployed = true;
    // The flag above is set for any key, even one the base class handles, so a side whose block
    // holds no rows still counts as deployed.
    switch (keyId) {
    case KEYWORD_FRONT:
        ReadRow(reader, m_front);
        break;
    case KEYWORD_BACK:
        ReadRow(reader, m_back);
        break;
    case KEYWORD_RESERVES:
        // Reserves keep their saved order; an id from outside the side, or one already in reserve,
        // is skipped.
        if (CSubunit* subunit = CRowBlock::FindSideSubunit(reader.ReadId(), *this);
            subunit != nullptr && !IsInReserves(*subunit))
            m_reserves.push_back(subunit);
        break;
    default:
        CCombatSide::HandleToken(reader, keyId);
        break;
    }
}

void CNavalCombatSide::Write(CScriptWriter& writer) const
{
    CCombatSide::Write(writer);
    writer.WriteFixedPoint(KEYWORD_POSITIONING, m_positioning);
}

void CNavalCombatSide::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_POSITIONING)
        reader.ReadFixedPoint(m_positioning);
    else
        CCombatSide::HandleToken(reader, keyId);
}

void CCombat::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    writer.WriteInt(KEYWORD_DAY, m_day);
    writer.WriteInt(KEYWORD_DURATION, m_duration);
    writer.WriteObject(KEYWORD_ATTACKER, *m_attacker);
    writer.WriteObject(KEYWORD_DEFENDER, *m_defender);
    // Saved by name and found again through the map, so the save does not depend on the terrain's
    // place in a list.
    if (m_terrain != nullptr)
        writer.WriteString(KEYWORD_TERRAIN, m_terrain->GetName());
}

void CCombat::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_LOCATION: {
        int32_t id = 0;
        if (reader.ReadInt(id))
            m_location = FindProvince(id) != nullptr ? id : 0;
        break;
    }
    case KEYWORD_DAY:
        reader.ReadInt(m_day);
        break;
    case KEYWORD_DURATION:
        reader.ReadInt(m_duration);
        break;
    case KEYWORD_TERRAIN: {
        std::string name;
        const CMap* map = GetMap();
        // Without a map, or without a readable name, the terrain is left as it was.
        if (reader.ReadString(name) && map != nullptr)
            m_terrain = map->FindTerrain(name);
        break;
    }
    case KEYWORD_ATTACKER:
    case KEYWORD_DEFENDER:
        // Reads into the side objects the combat already holds; both must exist by then, because a
        // unit entry on either side looks at both.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            (keyId == KEYWORD_ATTACKER ? *m_attacker : *m_defender).ReadBlock(reader);
        else
            reader.ReportMalformed();
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

// Runs after the whole block, when both sides have their units and the location is known, whatever
// order the keys came in.
void CCombat::OnReadEnd()
{
    for (CCombatSide* side : {m_attacker.get(), m_defender.get()})
        for (CUnit* unit : side->GetUnits()) {
            Attach(*unit);
            // The attacking mark belongs to battles; the units of a siege are attached without it.
            if (IsBattle())
                unit->SetAttacking(side->IsAttacker());
        }
    CProvince* province = GetLocationProvince();
    // Gives null unless a shared pointer already owns the combat, so the caller must hold one, as
    // CCombatManager::HandleToken does through its list.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    // Without a province the units are attached all the same, and only the province's pointer is
    // left unset.
    if (province == nullptr || self == nullptr)
        return;
    // The province keeps its siege and its battle apart, so the kind decides which of the two is
    // set.
    if (GetKind() == COMBAT_SIEGE)
        province->SetSiege(std::static_pointer_cast<CSiegeCombat>(self));
    else
        province->SetBattle(self);
}
