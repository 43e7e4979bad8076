/*
 * Stores terrain heights and normals row by row in two arrays of equal layout, where reads and
 * writes share one clamping index.
 */
#include "game/render/mapheights.h"

#include <algorithm>

// A negative size counts as 0, so at least one corner exists and Index has ordered bounds.
CHeightGrid::CHeightGrid(int32_t mapWidth, int32_t mapHeight, float height)
    : m_width(std::max(mapWidth, 0) + 1), m_height(std::max(mapHeight, 0) + 1),
      m_heights(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), height),
      m_normals(m_heights.size(), CVector3{0.0f, 1.0f, 0.0f})
{
}

// On a grid 5 wide and 4 high, (7, 1) clamps to column 4 and gives 9.
size_t CHeightGrid::Index(int32_t column, int32_t row) const
{
    column = std::clamp(column, 0, m_width - 1);
    row = std::clamp(row, 0, m_height - 1);
    return static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(column);
}

void CHeightGrid::SetHeight(int32_t column, int32_t row, float height)
{
    m_heights[Index(column, row)] = height;
}

void CHeightGrid::SetNormal(int32_t column, int32_t row, const CVector3& normal)
{
    m_normals[Index(column, row)] = normal;
}

float CHeightGrid::GetGridHeight(int32_t column, int32_t row) const
{
    return m_heights[Index(column, row)];
}

CVector3 CHeightGrid::GetNormalAt(int32_t column, int32_t row) const
{
    return m_normals[Index(column, row)];
}
