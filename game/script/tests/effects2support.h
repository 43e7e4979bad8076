// A probe for the tests of the iteration effects: a child effect that
// records the scope it runs in and describes itself by it.
#pragma once

#include "game/character/character.h"
#include "game/map/province.h"
#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace effecttest
{
struct SProbeRecord
{
    std::vector<int32_t> provinces;
    std::vector<std::string> countries;
    std::vector<const CCharacter*> characters;
    std::vector<int32_t> draws;
};

// Executes: records the scope's province id, own country's letters and
// character (and, with `draw`, one number of the scope's generator).
// Describes: "[<province id> <letters> <character's name>]".
class CProbeEffect final : public CEffect
{
public:
    CProbeEffect(SProbeRecord& record, bool draw = false) : m_record(record), m_draw(draw) {}

    void Execute(CScope& scope) const override
    {
        m_record.provinces.push_back(scope.GetProvinceId());
        m_record.countries.push_back(scope.GetThis().GetLetters());
        m_record.characters.push_back(scope.GetCharacter());
        if (m_draw)
            m_record.draws.push_back(scope.GetRandom().Next());
    }
    std::string GetOwnDescription(CScope& scope) const override
    {
        const CCharacter* character = scope.GetCharacter();
        return "[" + std::to_string(scope.GetProvinceId()) + " " + scope.GetThis().GetLetters() + " " +
               (character != nullptr ? character->GetName() : std::string()) + "]";
    }

private:
    SProbeRecord& m_record;
    bool m_draw;
};

// The block's only effect with a probe appended to its children.
inline void AddProbe(CEffect& block, SProbeRecord& record, bool draw = false)
{
    block.GetChildren().front()->AddChild(std::make_unique<CProbeEffect>(record, draw));
}
} // namespace effecttest
