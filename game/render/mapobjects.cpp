#include "game/render/mapobjects.h"

#include "engine/graphics/objectgroup.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "game/map/map.h"
#include "game/render/gamegraphics.h"
#include "game/render/provincemanager.h"

CMapObjects::CMapObjects(CGameGraphics& graphics) : m_graphics(graphics)
{
    for (std::unique_ptr<CObjectGroup>& group : m_groups)
        group = std::make_unique<CObjectGroup>();
    CMap* map = GetMap();
    if (map == nullptr || map->GetProvinceCount() < 2)
        return;
    try {
        m_provinces = std::make_unique<CProvinceManager>(
            m_graphics, *map,
            CProvinceManager::ObjectGroups{m_groups[0].get(), m_groups[1].get(), m_groups[2].get(), m_groups[3].get(),
                                           m_groups[4].get()});
        m_provinces->AddLightReceiver(m_groups[0].get());
        m_provinces->CreateWorld();
    } catch (const CException& error) {
        TARN_LOG(LOG_ERROR) << "The world map could not be built: " << error.GetText() << "\n";
        m_provinces.reset();
    }
}

CMapObjects::~CMapObjects()
{
    m_provinces.reset();
    for (std::unique_ptr<CObjectGroup>& group : m_groups)
        group.reset();
}
