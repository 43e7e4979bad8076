// The border strips' coarse form for borders seen from afar. A strip is a
// triangle list of quads between pairs of vertices (one on each side of the
// line, a pixel or so apart along it); far away those quads are shorter
// than a screen pixel along the line, so the coarse form joins pairs
// farther apart where the line between them runs straight: of each run of
// pairs it keeps the first and the last, and from each kept pair it goes on
// to the farthest pair (at most COARSE_BORDER_SPAN on) whose chord passes
// within COARSE_BORDER_TOLERANCE map units of the middle of every pair it
// skips, out of the same vertices. The coarse triangles follow the fine
// ones in the strip's index buffer (LimitPrimitives keeps Draw to the fine
// ones).
#pragma once

#include <cstdint>
#include <vector>

class CDevice;
class CPrimitivesContainer;
struct CBorderVertex;
struct CMeshData;

// The most pairs a coarse quad spans, and how far (map units) the middle
// of a pair it skips may lie from it.
constexpr int32_t COARSE_BORDER_SPAN = 8;
constexpr float COARSE_BORDER_TOLERANCE = 0.5f;

// The coarse quads of a strip's fine index list: where six indices make the
// quad (a, a+1, a+2, a+2, a+3, a+1) of pairs a and a+2 and the next quad
// goes on from pair a+2, they are one run; anything else is kept as it is.
std::vector<uint16_t> CoarseBorderIndices(const std::vector<uint16_t>& fine,
                                          const std::vector<CBorderVertex>& vertices);

// Fills the container with the strip's vertices and its fine and coarse
// indices; Draw draws the fine ones, DrawCoarseBorder the coarse. Nothing
// for an empty mesh.
void FillBorderStripBuffers(const CMeshData& mesh, CDevice& device, CPrimitivesContainer& target);

// The triangles of a filled strip's coarse form; 0 when it has none.
int32_t CoarseBorderTriangles(const CPrimitivesContainer& strip);
