// Border tracing, strips and junction caps on small hand-drawn grids and
// chains; the strips and caps take their heights from the sample world's
// map cache.
#include "game/map/tests/mapsupport.h"
#include "game/render/mapcache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A padded province grid drawn as text, one line a row: '1' to '9' are
// pixels of that province, '.' is nothing. Cells of `own` are marked 1, the
// others 33.
struct SGrid
{
    int32_t width = 0;
    int32_t height = 0;
    // marks and ids run in step, row by row, so cell (x, y) is at y * width + x in both.
    std::vector<int32_t> marks;
    std::vector<int32_t> ids;
    // The other provinces' ids, each once, in the order the row scan first meets them.
    std::vector<int32_t> neighbours;
};

// Takes the width from the first row, so there must be at least one row and all must be equally
// long; a shorter row would shift every cell after it.
SGrid Draw(const std::vector<std::string>& rows, int32_t own)
{
    SGrid grid;
    grid.height = static_cast<int32_t>(rows.size());
    grid.width = static_cast<int32_t>(rows.front().size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            const int32_t id = c == '.' ? 0 : c - '0';
            grid.ids.push_back(id);
            grid.marks.push_back(id == 0 ? 0 : (id == own ? 1 : 33));
            if (id != 0 && id != own && std::find(grid.neighbours.begin(), grid.neighbours.end(), id) ==
                                            grid.neighbours.end())
                grid.neighbours.push_back(id);
        }
    }
    return grid;
}

struct STrace
{
    // In the cases below this is two for each cell between a chain's ends: 3 cells give 2, 7 give
    // 10 and 8 give 12. BuildBorderStrips may return fewer vertices than that.
    int32_t result = 0;
    std::vector<CBorderChain> chains;
    // Indexed by province id; ten lists cover every digit a grid can hold.
    JunctionLists junctions = JunctionLists(10);
};

// Runs the trace for one province. `own` must be the id the grid was drawn for, since the marks
// already tell that province from the others.
STrace Trace(const SGrid& grid, int32_t own)
{
    STrace trace;
    trace.result = CMapCache::TraceProvinceBorders(grid.neighbours, grid.ids, grid.marks, grid.width, grid.height,
                                                   grid.width - 1, grid.height - 1, own, trace.junctions,
                                                   trace.chains);
    return trace;
}

std::vector<std::pair<int32_t, int32_t>> Cells(const CBorderChain& chain)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const CBorderCell& cell : chain.cells)
        cells.emplace_back(cell.x, cell.y);
    return cells;
}

using Cell = std::pair<int32_t, int32_t>;
} // namespace

// Were both provinces to trace the border, it would be drawn twice. The same grid is traced from
// each side: province 1 gets the chain and both junctions, province 2 gets one chain without cells
// and no junction.
TEST(BorderTracingTest, OnlyTheLowerIdTracesASharedBorder)
{
    const std::vector<std::string> rows = {
        ".......",
        ".11122.",
        ".11122.",
        ".11122.",
        ".......",
    };
    const STrace fromLower = Trace(Draw(rows, 1), 1);
    ASSERT_EQ(fromLower.chains.size(), 1u);
    EXPECT_EQ(Cells(fromLower.chains[0]), (std::vector<Cell>{{3, 1}, {3, 2}, {3, 3}}));
    for (const CBorderCell& cell : fromLower.chains[0].cells)
        EXPECT_EQ(cell.side, 5) << "the neighbour lies to the right only";
    EXPECT_EQ(fromLower.result, 2);
    // Both ends got a junction holding the ids around them.
    ASSERT_EQ(fromLower.junctions[1].size(), 2u);
    EXPECT_EQ(fromLower.junctions[1][0].ids, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(fromLower.junctions[1][0].neighbour, 2);
    // The trace only creates the junction; its points and direction are set when BuildBorderStrips
    // builds the strip.
    EXPECT_FALSE(fromLower.junctions[1][0].filled);

    const STrace fromHigher = Trace(Draw(rows, 2), 2);
    ASSERT_EQ(fromHigher.chains.size(), 1u);
    EXPECT_TRUE(fromHigher.chains[0].cells.empty());
    EXPECT_EQ(fromHigher.result, 0);
    EXPECT_TRUE(fromHigher.junctions[2].empty());
}

TEST(BorderTracingTest, ChainsRunFromEndToEndWhateverCellComesFirst)
{
    // Province 2 reaches up into province 1: the first qualifying cell in
    // scan order, (4, 1), is the tip in the middle of the border. The walk
    // reaches one end, then walks from there along the whole border.
    const std::vector<std::string> rows = {
        ".........",
        ".1111111.",
        ".1112111.",
        ".1122211.",
        ".2222222.",
        ".........",
    };
    const STrace trace = Trace(Draw(rows, 1), 1);
    // The chain starts at the right end, not at the tip where the scan came in. Diagonal steps
    // such as (6, 3) to (5, 2) join cells into one chain.
    EXPECT_EQ(Cells(trace.chains[0]), (std::vector<Cell>{{7, 3}, {6, 3}, {5, 2}, {4, 1}, {3, 2}, {2, 3}, {1, 3}}));
    EXPECT_EQ(trace.result, 10);
    ASSERT_EQ(trace.junctions[1].size(), 2u);
    EXPECT_EQ(trace.junctions[1][0].ids, (std::vector<int32_t>{1, 2}));
}

TEST(BorderTracingTest, OnlyTheStretchOfTheFirstCellIsTraced)
{
    // Province 2 touches province 1 in two places, rows 1-2 and row 5.
    const std::vector<std::string> rows = {
        "......",
        ".1112.",
        ".1112.",
        ".111..",
        ".111..",
        ".1112.",
        "......",
    };
    const STrace trace = Trace(Draw(rows, 1), 1);
    // Two cells, walked from the lower end up; (3, 5) also borders province 2 but is missing,
    // because rows 3 and 4 have no neighbour to carry the walk there.
    EXPECT_EQ(Cells(trace.chains[0]), (std::vector<Cell>{{3, 2}, {3, 1}}));
    EXPECT_EQ(trace.result, 0) << "a chain of two cells builds no strip";
}

TEST(BorderTracingTest, AnEnclaveRingClosesWithoutASecondPass)
{
    // Province 1 is an enclave inside province 2: its eight outer cells form
    // a ring.
    const std::vector<std::string> rows = {
        ".......",
        ".22222.",
        ".21112.",
        ".21112.",
        ".21112.",
        ".22222.",
        ".......",
    };
    const STrace trace = Trace(Draw(rows, 1), 1);
    const std::vector<Cell> cells = Cells(trace.chains[0]);
    ASSERT_EQ(cells.size(), 8u) << "every ring cell once";
    // On an open border the walk turns round at an end, so the chain seldom begins with the scan's
    // first cell. A ring has no end, so it must still begin with (2, 2), the first cell in row
    // order.
    EXPECT_EQ(cells.front(), Cell(2, 2)) << "no second pass started elsewhere";
    EXPECT_EQ(cells.back(), Cell(2, 4));
    EXPECT_EQ(trace.result, 12);
    // The ring closes, yet its chain still has a first and a last cell, and each gets a junction.
    EXPECT_EQ(trace.junctions[1].size(), 2u);
}

// Cells (2, 2) and (3, 3) meet only at a corner. A neighbour counts when it lies left, right,
// above or below, so no cell qualifies, although province 2 is in the neighbour list.
TEST(BorderTracingTest, ADiagonalContactTracesNothing)
{
    const std::vector<std::string> rows = {
        "......",
        ".11...",
        ".11...",
        "...22.",
        "...22.",
        "......",
    };
    const STrace trace = Trace(Draw(rows, 1), 1);
    ASSERT_EQ(trace.chains.size(), 1u);
    EXPECT_TRUE(trace.chains[0].cells.empty());
    EXPECT_EQ(trace.result, 0);
    EXPECT_TRUE(trace.junctions[1].empty());
}

TEST(BorderTracingTest, SideCodesNameWhereTheNeighbourLies)
{
    // Own cell at (2, 2) with the neighbour at the named sides.
    struct SCase
    {
        std::vector<std::string> rows;
        int32_t side;
    };
    // The codes go round from the left by way of below, right and above. Odd codes mean one side
    // (1 left, 3 below, 5 right, 7 above); each even code is the corner between its two odd ones,
    // so 2 is left and below.
    const SCase cases[] = {
        {{".....", ".111.", ".211.", ".111.", "....."}, 1},
        {{".....", ".111.", ".211.", ".121.", "....."}, 2},
        {{".....", ".111.", ".111.", ".121.", "....."}, 3},
        {{".....", ".111.", ".112.", ".121.", "....."}, 4},
        {{".....", ".111.", ".112.", ".111.", "....."}, 5},
        {{".....", ".121.", ".112.", ".111.", "....."}, 6},
        {{".....", ".121.", ".111.", ".111.", "....."}, 7},
        {{".....", ".121.", ".211.", ".111.", "....."}, 8},
    };
    for (const SCase& test : cases) {
        const STrace trace = Trace(Draw(test.rows, 1), 1);
        bool found = false;
        // Other cells of province 1 can touch province 2 as well, so the cell is looked up by
        // position instead of by its place in the chain.
        for (const CBorderCell& cell : trace.chains[0].cells) {
            if (cell.x == 2 && cell.y == 2) {
                EXPECT_EQ(cell.side, test.side);
                found = true;
            }
        }
        // Without this a chain that lacks (2, 2) would pass with no side compared.
        EXPECT_TRUE(found) << "side " << test.side;
    }
}

// ---- Strips and caps, with the sample world's heights ----

class BorderMeshTest : public maptest::MapTest
{
protected:
    void SetUp() override
    {
        maptest::MapTest::SetUp();
        CMap& map = Load();
        // The division drops a remainder, so one is added: a width of 250 gives 3, and 3 times 120
        // reaches past the last column.
        m_cache = std::make_unique<CMapCache>(120, 120, map.GetWidth() / 120 + 1, map.GetHeight() / 120 + 1);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the cache is gone before the base fixture tears
        // down.
        m_cache.reset();
        maptest::MapTest::TearDown();
    }

    // A chain of cells along row y from x0 on, the neighbour below.
    static CBorderChain Straight(int32_t x0, int32_t y, int32_t length, int32_t neighbour)
    {
        CBorderChain chain;
        // Side 3 is the code for a neighbour below, as SideCodesNameWhereTheNeighbourLies has it.
        // A chain of `length` cells has length - 2 interior points.
        for (int32_t i = 0; i < length; ++i)
            chain.cells.push_back({x0 + i, y, neighbour, false, 3});
        return chain;
    }

    std::unique_ptr<CMapCache> m_cache;
};

TEST_F(BorderMeshTest, AStraightBorderAlternatesItsAlongCode)
{
    JunctionLists junctions(43);
    // Two unfilled junctions towards neighbour 2 in province 1's list, as the trace would leave
    // them: the first for the strip's start, the second for its end.
    junctions[1].push_back({});
    junctions[1].back().province = 1;
    junctions[1].back().neighbour = 2;
    junctions[1].push_back(junctions[1].back());
    std::vector<CBorderVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;
    const std::vector<CBorderChain> chains = {Straight(10, 20, 8, 2)};
    const int32_t vertexCount = m_cache->BuildBorderStrips(chains, vertices, 5, 6, 1, indices, junctions, indexCount);
    // Six interior points, all emitted, the last pair dropped: five pairs.
    ASSERT_EQ(vertexCount, 10);
    // Five pairs make four quads of six indices.
    ASSERT_EQ(indexCount, 24);
    for (int32_t i = 0; i < vertexCount; ++i) {
        const CBorderVertex& vertex = vertices[static_cast<size_t>(i)];
        // The along code changes from pair to pair and the across code within a pair, so i / 2
        // selects the first and i % 2 the second.
        EXPECT_EQ(vertex.along, (i / 2) % 2 == 0 ? 0 : 8191) << i;
        EXPECT_EQ(vertex.across, i % 2 == 0 ? 0 : 8191) << i;
        // 64 is the code scale for 43 provinces and 32 its half, as ProvinceCodeTest shows.
        EXPECT_EQ(vertex.province, 1 * 64 + 32);
        EXPECT_EQ(vertex.neighbour, 2 * 64 + 32);
        // 1.25 either side of the row at y + 0.5 (towards the neighbour).
        EXPECT_FLOAT_EQ(vertex.z, 6.0f + 20.0f + 0.5f + (i % 2 == 0 ? 1.25f : -1.25f));
        EXPECT_FLOAT_EQ(vertex.y, m_cache->GetHighestCornerHeight(vertex.x, vertex.z) + 0.6f);
    }
    // Each quad begins with the pair that ended the one before. CoarseBorderIndices recognises
    // runs by exactly this order; with another one it would copy the triangles whole, and the
    // strip would get no coarse form.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{0, 1, 2, 2, 3, 1, 2, 3, 4, 4, 5, 3}));
    // The start junction points out of the strip's start, the end one out of its end.
    EXPECT_TRUE(junctions[1][0].filled);
    EXPECT_FLOAT_EQ(junctions[1][0].direction.x, -1.0f);
    EXPECT_FLOAT_EQ(junctions[1][0].a.x, vertices[0].x);
    EXPECT_TRUE(junctions[1][1].filled);
    EXPECT_FLOAT_EQ(junctions[1][1].direction.x, 1.0f);
    EXPECT_FLOAT_EQ(junctions[1][1].b.x, vertices[9].x);
}

TEST_F(BorderMeshTest, ShortChainsYieldNothing)
{
    // Three cells have one interior point and four have two; with the last pair dropped, none or
    // one pair is left, and a quad needs two. Five cells are the shortest straight chain that
    // gives a strip.
    for (const int32_t length : {3, 4}) {
        JunctionLists junctions(43);
        junctions[1].push_back({});
        junctions[1].back().neighbour = 2;
        std::vector<CBorderVertex> vertices;
        std::vector<uint16_t> indices;
        // Starts at -1 so that the 0 expected below must have been written by the call.
        int32_t indexCount = -1;
        const int32_t count = m_cache->BuildBorderStrips({Straight(10, 20, length, 2)}, vertices, 0, 0, 1, indices,
                                                         junctions, indexCount);
        EXPECT_EQ(count, 0) << length;
        EXPECT_EQ(indexCount, 0) << length;
        EXPECT_FALSE(junctions[1][0].filled) << "a discarded strip leaves its junction unset";
    }
}

TEST_F(BorderMeshTest, TwoChainsIndexTheirOwnPairs)
{
    JunctionLists junctions(43);
    std::vector<CBorderVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;
    const std::vector<CBorderChain> chains = {Straight(10, 20, 5, 2), Straight(10, 30, 5, 3)};
    ASSERT_EQ(m_cache->BuildBorderStrips(chains, vertices, 0, 0, 1, indices, junctions, indexCount), 8);
    // Five cells give two pairs and one quad per chain. The second chain starts at vertex 4, and
    // no triangle joins 3 to 4, which would draw a band between the two borders.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 1, 4, 5, 6, 6, 7, 5}));
    // The empty junction lists do not stop the strips from being built; each chain's vertices
    // carry that chain's own neighbour.
    EXPECT_EQ(vertices[4].neighbour, 3 * 64 + 32);
    EXPECT_EQ(vertices[4].along, 0) << "the along code restarts at each chain";
}

TEST_F(BorderMeshTest, AZigZagDropsThePointsWhereItTurnsSharply)
{
    JunctionLists junctions(43);
    CBorderChain chain;
    // Times 3 below, so the chain jumps between rows 20 and 23 while x goes on by one, which makes
    // every turn in the middle sharp.
    const int32_t ys[] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int32_t i = 0; i < 9; ++i)
        chain.cells.push_back({10 + i, 20 + ys[i] * 3, 2, false, 3});
    std::vector<CBorderVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;
    const int32_t count = m_cache->BuildBorderStrips({chain}, vertices, 0, 0, 1, indices, junctions, indexCount);
    EXPECT_LT(count, 12) << "seven interior points would give six pairs";
}

TEST_F(BorderMeshTest, AStripEndsWhereItsScratchIsFull)
{
    // 6000 cells would emit 5998 pairs; the scratch holds 5000.
    JunctionLists junctions(43);
    std::vector<CBorderVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;
    const int32_t count =
        m_cache->BuildBorderStrips({Straight(0, 20, 6000, 2)}, vertices, 0, 0, 1, indices, junctions, indexCount);
    EXPECT_LE(count, CMapCache::MaxScratchVertices);
    // The strip must end near the limit and not be thrown away: it may stop at most three vertices
    // short.
    EXPECT_GT(count, CMapCache::MaxScratchVertices - 4);
    // A strip cut off early is still whole: n pairs make n - 1 quads, and the loop below checks
    // that none of them reaches a vertex that was not emitted.
    EXPECT_EQ(indexCount, (count / 2 - 1) * 6);
    for (const uint16_t index : indices)
        ASSERT_LT(index, count);
}

// The scale shrinks as the province count grows, to keep the largest code below 32768. With 512
// provinces the top code is 511 * 64 + 32 = 32736; a 513th at that scale would get 512 * 64 + 32 =
// 32800, so the scale falls to 32 and the code to 16400.
TEST(ProvinceCodeTest, CodesStayPositiveOnLargeMaps)
{
    struct SCase
    {
        int32_t provinces;
        int32_t id;
        int32_t code;
    };
    const SCase cases[] = {
        {43, 0, 32},      {43, 42, 42 * 64 + 32},       {512, 511, 511 * 64 + 32},
        {513, 512, 512 * 32 + 16}, {3008, 3007, 3007 * 8 + 4}, {65536, 65535, 65535},
    };
    for (const SCase& test : cases) {
        const int32_t scale = CMapCache::ProvinceCodeScale(test.provinces);
        // Compared as unsigned, because with 65536 provinces the top id uses all 16 bits; the
        // check for a positive code therefore stops at 32768 provinces.
        EXPECT_EQ(static_cast<uint16_t>(CMapCache::ProvinceCode(test.id, scale)), test.code) << test.provinces;
        if (test.provinces <= 32768) {
            EXPECT_GT(CMapCache::ProvinceCode(test.id, scale), 0) << test.provinces;
        }
    }
}

namespace
{
// A strip end as BuildBorderStrips would leave it: a and b are the two corners of the strip's end,
// the direction points out of the strip, and `filled` is set because ends without it get no cap.
CBorderJunction End(int32_t province, int32_t neighbour, std::vector<int32_t> ids, CVector3 a, CVector3 b,
                    CVector3 direction)
{
    CBorderJunction junction;
    junction.province = province;
    junction.neighbour = neighbour;
    junction.ids = std::move(ids);
    junction.a = a;
    junction.b = b;
    junction.direction = direction;
    junction.filled = true;
    return junction;
}

// Three strips ending around (20, 20): from the west, the east and the south.
JunctionLists ThreeWay()
{
    // Each border is in the list of its lower id, so province 1 holds two ends and province 2 the
    // one towards 3; province 3 has none. The ids are equal in all three, as they name the
    // provinces around the same spot.
    JunctionLists junctions(43);
    const std::vector<int32_t> ids = {1, 2, 3};
    junctions[1].push_back(End(1, 2, ids, {17, 1, 19}, {17, 1, 21}, {1, 0, 0}));
    junctions[1].push_back(End(1, 3, ids, {23, 1, 19}, {23, 1, 21}, {-1, 0, 0}));
    junctions[2].push_back(End(2, 3, ids, {19, 1, 23}, {21, 1, 23}, {0, 0, -1}));
    return junctions;
}
} // namespace

TEST_F(BorderMeshTest, AThreeWayJunctionGetsOneCap)
{
    JunctionLists junctions = ThreeWay();
    std::vector<std::vector<CBorderVertex>> vertices;
    std::vector<std::vector<uint16_t>> indices;
    std::vector<int32_t> vertexCounts(3, 0);
    std::vector<int32_t> indexCounts(3, 0);
    // The counts have one slot per entry of the province list, in its order, so slot 0 is province
    // 1. The outer vectors go in empty and are sized by the call.
    m_cache->BuildJunctionCaps(junctions, vertices, indices, 0, vertexCounts, indexCounts, {1, 2, 3});
    EXPECT_EQ(vertexCounts, (std::vector<int32_t>{16, 0, 0}));
    // Thirty indices are ten triangles, the repeated gap quad included. The whole cap goes to
    // province 1, the lowest of the three ids.
    EXPECT_EQ(indexCounts, (std::vector<int32_t>{30, 0, 0}));
    // The mark must also reach the end in province 2's list, although province 1 builds the cap.
    for (const CBorderJunction& end : {junctions[1][0], junctions[1][1], junctions[2][0]})
        EXPECT_TRUE(end.done);
    ASSERT_EQ(indices[0].size(), 30u);
    for (const uint16_t index : indices[0])
        EXPECT_LT(index, 16);
    // The gap quad is drawn twice: triangles 3-4 repeat as 5-6.
    EXPECT_EQ(std::vector<uint16_t>(indices[0].begin() + 6, indices[0].begin() + 12),
              std::vector<uint16_t>(indices[0].begin() + 12, indices[0].begin() + 18));
    // The west and east ends face each other and make the bridge: the south
    // end's two vertices carry its pair (province 2, neighbour 3).
    int32_t southPair = 0;
    for (const CBorderVertex& vertex : vertices[0])
        if (vertex.z == 23.0f && vertex.province == 2 * 64 + 32 && vertex.neighbour == 3 * 64 + 32)
            ++southPair;
    EXPECT_EQ(southPair, 2);
}

TEST_F(BorderMeshTest, JunctionsOtherThanThreeWayGetNoCap)
{
    struct SCase
    {
        const char* name;
        JunctionLists junctions;
    };
    std::vector<SCase> cases;
    {
        JunctionLists four(43);
        const std::vector<int32_t> ids = {1, 2, 3, 4};
        four[1].push_back(End(1, 2, ids, {17, 1, 19}, {17, 1, 21}, {1, 0, 0}));
        four[1].push_back(End(1, 3, ids, {23, 1, 19}, {23, 1, 21}, {-1, 0, 0}));
        four[2].push_back(End(2, 4, ids, {19, 1, 23}, {21, 1, 23}, {0, 0, -1}));
        four[3].push_back(End(3, 4, ids, {19, 1, 17}, {21, 1, 17}, {0, 0, 1}));
        cases.push_back({"four-way", four});
    }
    {
        JunctionLists unset = ThreeWay();
        // The state ShortChainsYieldNothing checks: the junction exists, but no strip has given it
        // points or a direction.
        unset[2][0].filled = false;
        cases.push_back({"a discarded strip", unset});
    }
    {
        JunctionLists two = ThreeWay();
        two[2].clear();
        cases.push_back({"two ends only", two});
    }
    {
        // More ends than one junction has room for.
        JunctionLists crowded = ThreeWay();
        // With the three ends of ThreeWay this makes 403 at one junction; they must be turned down
        // without writing past the room for them.
        for (int32_t i = 0; i < 400; ++i)
            crowded[2].push_back(crowded[2].front());
        cases.push_back({"hundreds of ends", crowded});
    }
    // Not const, since the call takes the junction lists for writing and marks the ends it has
    // used.
    for (SCase& test : cases) {
        std::vector<std::vector<CBorderVertex>> vertices;
        std::vector<std::vector<uint16_t>> indices;
        std::vector<int32_t> vertexCounts(4, 0);
        std::vector<int32_t> indexCounts(4, 0);
        m_cache->BuildJunctionCaps(test.junctions, vertices, indices, 0, vertexCounts, indexCounts, {1, 2, 3, 4});
        EXPECT_EQ(vertexCounts, (std::vector<int32_t>{0, 0, 0, 0})) << test.name;
        EXPECT_EQ(indexCounts, (std::vector<int32_t>{0, 0, 0, 0})) << test.name;
    }
}

TEST_F(BorderMeshTest, OnlyTheLowestIdAtAJunctionBuildsItsCap)
{
    // Province 2 reaches the junction first but 1 is among the ids.
    JunctionLists junctions = ThreeWay();
    std::vector<std::vector<CBorderVertex>> vertices;
    std::vector<std::vector<uint16_t>> indices;
    std::vector<int32_t> vertexCounts(2, 0);
    std::vector<int32_t> indexCounts(2, 0);
    // Province 1 is not in the list, so neither slot may receive the cap: province 2 has an end
    // here but is not the lowest id.
    m_cache->BuildJunctionCaps(junctions, vertices, indices, 0, vertexCounts, indexCounts, {2, 3});
    EXPECT_EQ(vertexCounts, (std::vector<int32_t>{0, 0}));
    // With no cap built, the end must not be marked as used.
    EXPECT_FALSE(junctions[2][0].done);
}
