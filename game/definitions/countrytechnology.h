// A country's technology state: its level and research progress in every
// technology, and the sum of the effects of every level it reached and every
// invention it made (allowed buildings and governments, morale, unit types,
// naval abilities). The country saves it under its key "technology", asks it
// what it may build, and invests its research points in it every month.
//
//     land_tech={3 12.500}
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/definitions/technologylevel.h"

#include <cstdint>
#include <vector>

class CBuilding;
class CGovernment;
class CTechnology;
class CTechnologyOwner;
class CTooltipText;

class CCountryTechnology final : public CTechnologyLevel
{
public:
    // Level 0 and no progress in every technology of the database, and the
    // effects of a reset. The owner outlives the state.
    explicit CCountryTechnology(CTechnologyOwner& owner);

    // The level reached, 0 for the first.
    int32_t GetLevel(const CTechnology& technology) const;
    // Clamps the level to the technology's levels (with an error line) and
    // applies no effects: callers rebuild. With `addHistory` the owner's
    // history records the new level at today's date.
    void SetLevel(const CTechnology& technology, int32_t level, bool addHistory);
    CFixedPoint GetProgress(const CTechnology& technology) const;
    void SetProgress(const CTechnology& technology, CFixedPoint progress);
    // At the technology's last level.
    bool IsMaxedOut(const CTechnology& technology) const;

    // The points needed to go from a level (the current one when negative)
    // to the next; 0 from the last level.
    CFixedPoint GetResearchCost(const CTechnology& technology, int32_t level = -1) const;
    // Adds the points to the progress; once the progress reaches the cost,
    // gains one level, loses the progress and applies the new level. True
    // when a level was gained.
    bool Invest(const CTechnology& technology, CFixedPoint points);

    // Adds the effects of a level or an invention.
    void ApplyEffects(const CTechnologyLevel& block);
    // The effects of no level at all; levels and progress stay.
    void ResetAllowed();
    // ResetAllowed, then the effects of every level reached, technology by
    // technology. The country then applies its inventions.
    void RebuildAllowed();
    // Every level and progress back to 0; the effects stay.
    void Reset();

    bool CanBuild(const CBuilding& building) const;
    bool AllowsGovernment(const CGovernment& government) const;
    bool CanBlockade() const { return m_blockade; }
    // Set when an applied block took inventions away from the owner.
    bool InventionsChanged() const { return m_inventionsChanged; }
    void ClearInventionsChanged() { m_inventionsChanged = false; }

    // How far the owner is in the technology, when it reaches the next
    // level, what it invests, and what the next level gives.
    CTooltipText GetTooltip(const CTechnology& technology) const;

    // One statement per technology: its name = { level progress }.
    void Write(CScriptWriter& writer) const override;
    // A technology's statement, or a technology effect.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // Whether the vectors hold the technology's index (they are sized to the
    // database when the state is made).
    bool Holds(const CTechnology& technology) const;
    // The level clamped to the technology's levels, with an error line.
    static int32_t ClampLevel(const CTechnology& technology, int32_t level);
    void ReadTechnologyStatement(CScriptReader& reader, const CTechnology& technology);

    std::vector<int32_t> m_levels;
    std::vector<CFixedPoint> m_progress;
    CTechnologyOwner* m_owner;
    bool m_inventionsChanged = false;
};
