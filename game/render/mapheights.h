// What the world's geometry reads of the terrain heights: the height grid,
// one float per pixel corner ((map width + 1) per row, (map height + 1) rows),
// and the normal grid of the same layout. The map cache provides them; tests
// fill a grid of their own.
#pragma once

#include "engine/graphics/device/vector3.h"

#include <cstdint>
#include <vector>

class IMapHeights
{
public:
    virtual ~IMapHeights() = default;

    // Columns 0 to map width, rows 0 to map height.
    virtual int32_t GetGridWidth() const = 0;
    virtual int32_t GetGridHeight() const = 0;
    // The height at a pixel corner; a corner outside the grid is clamped to it.
    virtual float GetGridHeight(int32_t column, int32_t row) const = 0;
    // The normal at a pixel corner, clamped the same way.
    virtual CVector3 GetNormalAt(int32_t column, int32_t row) const = 0;
};

// Heights and normals held in two vectors.
class CHeightGrid final : public IMapHeights
{
public:
    // A flat grid of the given height with upward normals, for a map of
    // `mapWidth` x `mapHeight` pixels.
    CHeightGrid(int32_t mapWidth, int32_t mapHeight, float height);

    void SetHeight(int32_t column, int32_t row, float height);
    void SetNormal(int32_t column, int32_t row, const CVector3& normal);

    int32_t GetGridWidth() const override { return m_width; }
    int32_t GetGridHeight() const override { return m_height; }
    float GetGridHeight(int32_t column, int32_t row) const override;
    CVector3 GetNormalAt(int32_t column, int32_t row) const override;

private:
    size_t Index(int32_t column, int32_t row) const;

    int32_t m_width;
    int32_t m_height;
    std::vector<float> m_heights;
    std::vector<CVector3> m_normals;
};
