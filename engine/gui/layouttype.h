// Types that carry coordinates, not elements. A position type
// ("positionType") is a named point that screens look up by name to place
// what they draw themselves (the ledger's pie charts at "pie_UL" and
// "pie_LR"). A layout ("layout") is a named set of such points, found only
// through the layout's own table: names compare without case, and a later
// point under a name already held replaces the earlier in the table. The
// layout owns every point it read, replaced ones too.
#pragma once

#include "engine/gui/guitype.h"

#include <memory>
#include <vector>

class CPositionType : public CGuiType
{
public:
    // "position" ({ x = int y = int }); the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable&) override {}
    std::string GetParentName() const override { return {}; }

    CPoint GetPosition() const { return m_position; }

private:
    CPoint m_position;
};

class CLayoutType : public CGuiType
{
public:
    CLayoutType();
    ~CLayoutType() override;

    // "positionType" blocks, each read and put in the table under its name
    // (even one whose block had errors); the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable&) override {}
    std::string GetParentName() const override { return {}; }

    // The point of the name; null when the layout has none.
    const CPositionType* FindPosition(const std::string& name) const;
    CNameTable<CPositionType*>& GetPositions() { return m_positions; }

private:
    CNameTable<CPositionType*> m_positions;
    std::vector<std::unique_ptr<CPositionType>> m_owned;
};
