// A block of technology effects: what one level of a technology, or one
// invention, gives a country: land and naval morale, unit types, the
// buildings and governments it allows, naval abilities, and the inventions it
// takes away. A country's technology state (CCountryTechnology) derives from
// it and accumulates every block it reached.
//
//     technology = {
//         id = 1
//         average_year = 480
//         land_morale = 1.5
//         enable = hastati          # loads "units\hastati.txt"
//         temple = yes              # a building
//         kingdom = yes             # a government
//         blockade = yes
//     }
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"
#include "game/definitions/stringlist.h"

#include <cstdint>
#include <string>
#include <vector>

class CInvention;
class CSubunitType;
class CTechnologyOwner;

class CTechnologyLevel : public CPersistent
{
public:
    // The defaults; the building and government bits are as many as the two
    // databases hold now.
    explicit CTechnologyLevel(int32_t id);
    ~CTechnologyLevel() override = default;

    CTechnologyLevel(const CTechnologyLevel&) = delete;
    CTechnologyLevel& operator=(const CTechnologyLevel&) = delete;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Turns the lost-invention names into inventions; a name of no invention
    // is logged and passed over.
    void ResolveLostInventions();
    void AddTriggerableInvention(const CInvention& invention) { m_triggerableInventions.push_back(&invention); }

    // The number of the level within its technology; 0 for an invention's
    // block.
    int32_t GetId() const { return m_id; }
    // The year in which countries typically reach the level.
    int32_t GetAverageYear() const { return m_averageYear; }
    CFixedPoint GetLandMorale() const { return m_landMorale; }
    CFixedPoint GetNavalMorale() const { return m_navalMorale; }
    int32_t GetSpriteLevel() const { return m_spriteLevel; }
    bool HasBlockade() const { return m_blockade; }
    bool HasReducedNavalAttrition() const { return m_reducedNavalAttrition; }
    const CStringList& GetLostInventionNames() const { return m_lostInventionNames; }
    const std::vector<const CInvention*>& GetLostInventions() const { return m_lostInventions; }
    // The inventions whose trigger or limit tests this level.
    const std::vector<const CInvention*>& GetTriggerableInventions() const { return m_triggerableInventions; }
    const std::vector<const CSubunitType*>& GetEnabledUnitTypes() const { return m_enabledUnitTypes; }
    // The bits of the building and government indexes; false past the end.
    bool AllowsBuildingIndex(int32_t index) const { return TestBit(m_allowedBuildings, index); }
    bool AllowsGovernmentIndex(int32_t index) const { return TestBit(m_allowedGovernments, index); }

    // What the block would give the country, one text per effect.
    std::string GetEffectText(const CTechnologyOwner& country) const;

protected:
    static bool TestBit(const std::vector<bool>& bits, int32_t index)
    {
        return index >= 0 && static_cast<size_t>(index) < bits.size() && bits[static_cast<size_t>(index)];
    }

    int32_t m_id;
    int32_t m_averageYear = 1;
    CFixedPoint m_landMorale;
    CFixedPoint m_navalMorale;
    int32_t m_spriteLevel = 1;
    bool m_blockade = false;
    bool m_reducedNavalAttrition = false;
    CStringList m_lostInventionNames;
    std::vector<const CInvention*> m_lostInventions;
    std::vector<const CInvention*> m_triggerableInventions;
    std::vector<const CSubunitType*> m_enabledUnitTypes;
    std::vector<bool> m_allowedBuildings;
    std::vector<bool> m_allowedGovernments;

private:
    // Reads the unit file the value names and appends the new type.
    void EnableUnitType(CScriptReader& reader);
};
