#include "game/render/mapobjects.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "game/map/map.h"
#include "game/render/gamegraphics.h"
#include "game/render/provincemanager.h"

#include <algorithm>

// A camera held above the map's middle, looking down at a slant.
class CFixedMapView final : public IMapViewCamera
{
public:
    CFixedMapView(CViewport& viewport, const CMap& map) : m_viewport(viewport)
    {
        m_x = map.GetWidth() / 2.0f;
        m_z = map.GetHeight() / 2.0f;
        m_height = std::max(map.GetWidth(), map.GetHeight()) * 1.2f;
        CCamera& camera = m_viewport.GetCamera();
        camera.SetFarPlane(m_height * 4.0f);
        camera.SetEye(CVector3{m_x, m_height, m_z - m_height * 0.5f});
        camera.SetTarget(CVector3{m_x, 0.0f, m_z});
        m_viewport.Update();
    }

    CCamera& GetFrustumCamera() override { return m_viewport.GetCamera(); }
    float GetMapX() const override { return m_x; }
    float GetMapZ() const override { return m_z; }
    float GetHeight() const override { return m_height; }
    int32_t GetMaxHeight() const override { return static_cast<int32_t>(m_height) + 100; }

private:
    CViewport& m_viewport;
    float m_x = 0.0f;
    float m_z = 0.0f;
    float m_height = 0.0f;
};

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
    m_view.reset();
    m_viewport.reset();
    m_provinces.reset();
    for (std::unique_ptr<CObjectGroup>& group : m_groups)
        group.reset();
}

void CMapObjects::DrawMap()
{
    if (m_provinces == nullptr || GetMap() == nullptr)
        return;
    const auto [width, height] = m_graphics.GetResolution();
    if (width <= 0 || height <= 0)
        return;
    if (m_viewport == nullptr || m_viewport->GetViewport().width != static_cast<uint32_t>(width) ||
        m_viewport->GetViewport().height != static_cast<uint32_t>(height)) {
        m_view.reset();
        m_viewport = std::make_unique<CViewport>(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        m_viewport->GetCamera().SetAspect(static_cast<float>(width) / static_cast<float>(height));
        m_view = std::make_unique<CFixedMapView>(*m_viewport, *GetMap());
    }
    m_provinces->Update(*m_view, *m_viewport, false);
    m_provinces->Draw(*m_view, *m_viewport);
}
