/*
 * Keeps a group's research modifier and supplies the shared null group, which differs from a group
 * read from the data by answering false to IsValid.
 */
#include "game/definitions/technologygroup.h"

#include "engine/script/globals.h"

#include <utility>

namespace
{
class CNullTechnologyGroup final : public CTechnologyGroup
{
public:
    // 1000 thousandths are 1.0, so a cost divided by it stays unchanged.
    CNullTechnologyGroup() : CTechnologyGroup("notechgroup", 0, CFixedPoint::FromThousandths(1000)) {}
    bool IsValid() const override { return false; }
};

constinit CSingletonOwner<CNullTechnologyGroup> g_noTechnologyGroup;
} // namespace

CTechnologyGroup::CTechnologyGroup(std::string name, int32_t index, CFixedPoint modifier)
    : CTypeObject(std::move(name), index), m_modifier(modifier)
{
}

bool CTechnologyGroup::IsValid() const
{
    return true;
}

CTechnologyGroup& GetNoTechnologyGroup()
{
    return g_noTechnologyGroup.Get();
}

void DestroyNoTechnologyGroup()
{
    g_noTechnologyGroup.Destroy();
}
