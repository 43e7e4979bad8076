// A small coloured map of every province inside a window: the province
// bitmap sampled every 10 pixels into a 256 x 256 render-target texture, one
// cell a sample in its province's colour, drawn as one screen quad through
// the effect "/FX/mapwidget.fx" (technique "MapWidget", parameters "Zoom",
// "tex0" and "WorldViewProjectionMatrix"). The owner (the peace window)
// gives one colour per province id and draws the widget from its draw
// callback.
//
// The texture is rendered once per change of colours and again after a
// device reset (it lives in the default pool and is released when the
// device is lost); a new zoom changes only the effect parameter.
//
// A pixel without a province, outside the bitmap or of a province beyond
// the colour table is opaque black; every province colour draws opaque.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/devicelistener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CGraphics;
class CPrimitivesContainer;
class CShaderEffect;
class CTexture;

class CMapWidget final : public CDeviceListener
{
public:
    static constexpr int32_t CELL = 10;
    static constexpr uint32_t TEXTURE_SIZE = 256;
    static constexpr uint32_t BLACK = 0xFF000000u;

    // x and y: the quad's top-left corner on the screen.
    CMapWidget(CGraphics& graphics, int32_t x, int32_t y, int32_t quadWidth, int32_t quadHeight, int32_t mapWidth,
               int32_t mapHeight, std::vector<uint32_t> colours);
    ~CMapWidget() override;

    CMapWidget(const CMapWidget&) = delete;
    CMapWidget& operator=(const CMapWidget&) = delete;

    void SetZoom(float zoom) { m_zoom = zoom; }
    float GetZoom() const { return m_zoom; }
    void SetColours(const std::vector<uint32_t>& colours);
    void Draw();

    void OnLostDevice() override;
    void OnResetDevice() override;

    int32_t GetGridWidth() const { return m_gridWidth; }
    int32_t GetGridHeight() const { return m_gridHeight; }
    const std::shared_ptr<CTexture>& GetTexture() const { return m_texture; }
    // How many times the texture was rendered.
    int32_t GetRenderCount() const { return m_renders; }

    // The cells' colours, row by row from row 0 (sampled at the bitmap's
    // height less 10 times the row) and column by column: `province` tells
    // the province id at a pixel, 0 for none.
    static std::vector<uint32_t> ComputeCells(int32_t gridWidth, int32_t gridHeight, int32_t mapHeight,
                                              const std::vector<uint32_t>& colours,
                                              const std::function<int32_t(int32_t x, int32_t y)>& province);

private:
    void CreateTexture();
    void RenderTexture();

    CGraphics& m_graphics;
    int32_t m_quadWidth;
    int32_t m_quadHeight;
    int32_t m_x;
    int32_t m_y;
    int32_t m_mapHeight;
    int32_t m_gridWidth;
    int32_t m_gridHeight;
    float m_zoom = 2.0f;
    std::shared_ptr<CTexture> m_texture;
    std::unique_ptr<CPrimitivesContainer> m_quad;
    std::vector<uint32_t> m_colours;
    CShaderEffect* m_effect = nullptr;
    int32_t m_renders = 0;
};
