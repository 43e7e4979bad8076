/*
 * Checks the colours that UpdateBorderColours gives a province's borders: one for each neighbour,
 * and one for each pair of a neighbour and that neighbour's own neighbour. A small world is built
 * from lists of neighbours and owners, its colours are updated, and the nodes are then asked for
 * the result. Province ids start at 1 and serve directly as indices into the node list, while
 * owners and templates are found at id - 1.
 */
#include "game/map/provincetemplate.h"
#include "game/render/provincemapnode.h"

#include <gtest/gtest.h>

namespace
{

// Provinces 1 to n with the given neighbours and owners.
class CBorderWorld
{
public:
    CBorderWorld(const std::vector<std::vector<int32_t>>& neighbours, std::vector<int32_t> owners)
        : m_owners(std::move(owners))
    {
        // Fills slot 0, which no province uses, so that each node's index equals its id.
        m_nodes.push_back(nullptr);
        for (size_t i = 0; i < neighbours.size(); ++i) {
            m_templates.push_back(std::make_unique<CProvinceTemplate>(static_cast<int32_t>(i + 1), 0));
            for (const int32_t n : neighbours[i]) {
                CAdjacency adjacency;
                adjacency.neighbour = n;
                m_templates.back()->AddAdjacency(adjacency);
            }
            // The node is built from a reference to the template. Each template is allocated on
            // its own, so it stays in place when the vector grows.
            m_ownedNodes.push_back(std::make_unique<CProvinceMapNode>(*m_templates.back(), nullptr));
            m_nodes.push_back(m_ownedNodes.back().get());
        }
    }

    void Update()
    {
        UpdateBorderColours(
            m_nodes, [this](int32_t id) { return m_owners.at(static_cast<size_t>(id - 1)); },
            [this](int32_t id) -> const CProvinceTemplate* {
                // Ids outside 1 to n give null here, whereas the owner lookup above throws for
                // them.
                return id >= 1 && id <= static_cast<int32_t>(m_templates.size())
                           ? m_templates[static_cast<size_t>(id - 1)].get()
                           : nullptr;
            });
    }
    // The slot must hold a node: one that a test has emptied would be dereferenced as null.
    const CProvinceMapNode& Node(int32_t id) const { return *m_nodes.at(static_cast<size_t>(id)); }
    std::vector<CProvinceMapNode*>& Nodes() { return m_nodes; }

private:
    std::vector<int32_t> m_owners;
    std::vector<std::unique_ptr<CProvinceTemplate>> m_templates;
    std::vector<std::unique_ptr<CProvinceMapNode>> m_ownedNodes;
    std::vector<CProvinceMapNode*> m_nodes;
};

} // namespace

TEST(BorderColours, ThreeNeighboursOfOneOwner)
{
    CBorderWorld world({{2, 3}, {1, 3}, {1, 2}}, {7, 7, 7});
    world.Update();
    for (int32_t i = 1; i <= 3; ++i) {
        for (const auto& [neighbour, colour] : world.Node(i).GetNeighbourColours())
            EXPECT_EQ(colour, BORDER_SAME_OWNER) << i << "-" << neighbour;
        // Each of the two neighbours has two neighbours, the province itself included: for
        // province 1 the pairs are 2-1, 2-3, 3-1 and 3-2.
        EXPECT_EQ(world.Node(i).GetPairColours().size(), 4u);
        for (const auto& [pair, colour] : world.Node(i).GetPairColours())
            EXPECT_EQ(colour, BORDER_PAIR_ALL_OWN) << i;
    }
}

TEST(BorderColours, PairsByWhoOwnsTheNeighbourAndItsNeighbour)
{
    struct SCase
    {
        const char* name;
        std::vector<int32_t> owners; // of provinces 1 (home), 2 (b) and 3 (t)
        uint32_t neighbour;
        uint32_t pair;
    };
    const SCase cases[] = {
        {"b foreign, t ours", {1, 2, 1}, BORDER_OTHER_OWNER, BORDER_PAIR_OTHER_THEN_OWN},
        {"b foreign, t b's", {1, 2, 2}, BORDER_OTHER_OWNER, BORDER_PAIR_ELSE},
        {"b ours, t foreign", {1, 1, 3}, BORDER_SAME_OWNER, BORDER_PAIR_ELSE},
        {"all ours", {1, 1, 1}, BORDER_SAME_OWNER, BORDER_PAIR_ALL_OWN},
    };
    for (const SCase& c : cases) {
        // A chain: 1 - 2 - 3.
        CBorderWorld world({{2}, {1, 3}, {2}}, c.owners);
        world.Update();
        EXPECT_EQ(world.Node(1).GetNeighbourColour(2), c.neighbour) << c.name;
        // Province 3 does not touch province 1; it counts only as the neighbour of 2.
        EXPECT_EQ(world.Node(1).GetPairColour(2, 3), c.pair) << c.name;
        // The pair back to the province itself is a pair of its own owner.
        EXPECT_EQ(world.Node(1).GetPairColour(2, 1),
                  c.owners[1] == 1 ? BORDER_PAIR_ALL_OWN : BORDER_PAIR_OTHER_THEN_OWN)
            << c.name;
    }
}

TEST(BorderColours, EmptyNodeSlotsKeepTheIdsInPlace)
{
    // Province 2 has no pixels and so no node; 3 still finds its own slot.
    CBorderWorld world({{3}, {}, {1}}, {1, 1, 2});
    // The slot is emptied, not erased: erasing it would move province 3 to index 2. The node
    // itself stays owned by the world.
    world.Nodes()[2] = nullptr;
    world.Update();
    EXPECT_EQ(world.Node(3).GetNeighbourColour(1), BORDER_OTHER_OWNER);
    EXPECT_EQ(world.Node(1).GetNeighbourColour(3), BORDER_OTHER_OWNER);
}
