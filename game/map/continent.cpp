#include "game/map/continent.h"

#include "engine/platform/localisation.h"
#include "game/definitions/gamesettings.h"
#include "game/map/region.h"

#include <utility>

CContinent::CContinent(std::string name) : m_name(std::move(name))
{
    m_displayName = GetText(TARN_SOURCE_LOCATION, m_name).GetString(GetSettings().GetTextFormat());
}

void CContinent::ReadBlock(CScriptReader& reader)
{
    ReadIdBlock(reader, m_provinces);
}
