/*
 * Holds what a province node does beyond plain access, and the pass that colours the borders of
 * all nodes. UpdateBorderColours writes each node's two colour maps, and the two getters read them
 * back without adding entries. The models are owned by the node, which forwards the per-frame
 * update to them if it has any.
 */
#include "game/render/provincemapnode.h"

#include "game/map/provincetemplate.h"
#include "game/render/mapmodelset.h"

CProvinceMapNode::CProvinceMapNode(CProvinceTemplate& provinceTemplate, CGraphicalObject* object)
    : m_template(provinceTemplate), m_object(object)
{
}

// Defined here because destroying the unique_ptr needs the full CMapModelSet, which the header
// only declares.
CProvinceMapNode::~CProvinceMapNode() = default;

void CProvinceMapNode::SetModelSet(std::unique_ptr<CMapModelSet> modelSet)
{
    m_modelSet = std::move(modelSet);
}

void CProvinceMapNode::Update(CMapObjects& mapObjects, bool unitsShown)
{
    if (m_modelSet != nullptr)
        m_modelSet->Update(mapObjects, unitsShown);
}

uint32_t CProvinceMapNode::GetNeighbourColour(int32_t neighbour) const
{
    const auto found = m_neighbourColours.find(neighbour);
    return found == m_neighbourColours.end() ? 0 : found->second;
}

uint32_t CProvinceMapNode::GetPairColour(int32_t neighbour, int32_t next) const
{
    const auto found = m_pairColours.find({neighbour, next});
    return found == m_pairColours.end() ? 0 : found->second;
}

void UpdateBorderColours(const std::vector<CProvinceMapNode*>& nodes, const std::function<int32_t(int32_t)>& ownerOf,
                         const std::function<const CProvinceTemplate*(int32_t)>& templateOf)
{
    for (size_t i = 1; i < nodes.size(); ++i) {
        CProvinceMapNode* node = nodes[i];
        if (node == nullptr)
            continue;
        const CProvinceTemplate& province = node->GetTemplate();
        const int32_t own = ownerOf(province.GetId());
        for (int32_t n = 0; n < province.GetAdjacencyCount(); ++n) {
            const int32_t b = province.GetNeighbourId(n);
            const int32_t p = ownerOf(b);
            // Set before the template lookup, so a neighbour without a template still gets its own
            // border colour.
            node->SetNeighbourColour(b, p == own ? BORDER_SAME_OWNER : BORDER_OTHER_OWNER);
            const CProvinceTemplate* neighbour = templateOf(b);
            if (neighbour == nullptr)
                continue;
            for (int32_t m = 0; m < neighbour->GetAdjacencyCount(); ++m) {
                const int32_t t = neighbour->GetNeighbourId(m);
                const int32_t q = ownerOf(t);
                // With own 5, neighbour 7 and next 5 the pair gets BORDER_PAIR_OTHER_THEN_OWN;
                // with 5, 5 and 7 it stays at BORDER_PAIR_ELSE.
                uint32_t colour = BORDER_PAIR_ELSE;
                if (p == own && q == own)
                    colour = BORDER_PAIR_ALL_OWN;
                else if (q == own && p != own)
                    colour = BORDER_PAIR_OTHER_THEN_OWN;
                node->SetPairColour(b, t, colour);
            }
        }
    }
}
