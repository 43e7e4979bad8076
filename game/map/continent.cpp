/*
 * Keeps a continent's province ids as read and looks up its display name once, at construction.
 */
#include "game/map/continent.h"

#include "game/definitions/localise.h"
#include "game/map/region.h"

#include <utility>

CContinent::CContinent(std::string name) : m_name(std::move(name))
{
    m_displayName = Localise(m_name);
}

void CContinent::ReadBlock(CScriptReader& reader)
{
    ReadIdBlock(reader, m_provinces);
}
