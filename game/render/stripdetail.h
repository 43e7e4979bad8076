// The coarse form of the map's strips (the border strips and the rivers)
// for what is seen from afar. A strip is a row of pairs of vertices, one on
// each side of its line, a pixel or so apart along it; far away the quads
// between them are shorter than a screen pixel along the line, so the
// coarse form joins pairs farther apart where the line between them runs
// straight: of each run of pairs it keeps the first and the last, and from
// each kept pair it goes on to the farthest pair (at most COARSE_STRIP_SPAN
// on) whose chord passes within COARSE_STRIP_TOLERANCE map units of the
// middle of every pair it skips. The kept pairs are those of the fine
// strip, so its width and texture coordinates stay.
//
// A border strip's coarse triangles follow the fine ones in its index
// buffer (LimitPrimitives keeps Draw to the fine ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CDevice;
class CPrimitivesContainer;
struct CBorderVertex;
struct CMeshData;
struct STriangleRuns;

// Below this many screen pixels to a map pixel a strip draws its coarse
// form: its fine quads, a map pixel or so long, are then under a pixel and
// a half long on the screen.
constexpr float COARSE_STRIP_PIXELS = 1.5f;
// Whether a strip at the distance (from the eye, map units) draws its
// coarse form, with the screen pixels to a unit at distance 1; never
// without a perspective view (0).
bool DrawsCoarseStrip(float distance, float pixelsPerUnit);

// The most pairs a coarse quad spans, and how far (map units) the middle
// of a pair it skips may lie from it.
constexpr int32_t COARSE_STRIP_SPAN = 8;
constexpr float COARSE_STRIP_TOLERANCE = 0.5f;

// Of a run of pairs given by their middles on the map's plane (x, z), the
// ones the coarse form keeps, ascending: the first and the last among them.
std::vector<size_t> KeptPairs(const std::vector<std::pair<float, float>>& middles);

// The coarse quads of a border strip's fine index list: where six indices
// make the quad (a, a+1, a+2, a+2, a+3, a+1) of pairs a and a+2 and the next
// quad goes on from pair a+2, they are one run; anything else is kept as it
// is.
std::vector<uint16_t> CoarseBorderIndices(const std::vector<uint16_t>& fine,
                                          const std::vector<CBorderVertex>& vertices);

// Fills the container with the strip's vertices and its fine and coarse
// indices; Draw draws the fine ones. Nothing for an empty mesh. With
// `runs`, the runs of all its triangles, measured from the bytes.
void FillBorderStripBuffers(const CMeshData& mesh, CDevice& device, CPrimitivesContainer& target,
                            STriangleRuns* runs = nullptr);

// The triangles of a filled strip's coarse form; 0 when it has none.
int32_t CoarseBorderTriangles(const CPrimitivesContainer& strip);
