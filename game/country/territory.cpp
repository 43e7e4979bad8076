#include "game/country/territory.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/binaryheap.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace
{
// Every territory and group there is; destroying one is taking it from here.
// Nothing reads the groups in an order, so they are held by address and one
// goes in constant time.
std::vector<std::unique_ptr<CTerritory>> g_territories;
std::unordered_map<const CTerritoryGroup*, std::unique_ptr<CTerritoryGroup>> g_groups;
// Numbers territories for the whole run.
int32_t g_nextTerritoryId = 0;

CTerritory& CreateTerritory()
{
    g_territories.push_back(std::make_unique<CTerritory>());
    return *g_territories.back();
}

void DestroyTerritory(CTerritory& territory)
{
    const auto held = std::find_if(g_territories.begin(), g_territories.end(),
                                   [&](const auto& owned) { return owned.get() == &territory; });
    if (held != g_territories.end())
        g_territories.erase(held);
}

CTerritoryGroup& CreateGroup()
{
    auto group = std::make_unique<CTerritoryGroup>();
    CTerritoryGroup& created = *group;
    g_groups.emplace(&created, std::move(group));
    return created;
}

void DestroyGroup(CTerritoryGroup& group)
{
    // Taken out first, destroyed when the node goes.
    auto held = g_groups.extract(&group);
}

// A holder that names a country: a non-zero index, not "XXX".
bool IsRealHolder(const CCountryTag& tag)
{
    return tag.GetIndex() != 0 && !tag.IsNull();
}

bool SameHolder(const CProvince& province, const CCountryTag& holder)
{
    return province.GetControllerOrBesieger().GetIndex() == holder.GetIndex();
}

// The game's provinces next to the province, in adjacency order.
std::vector<CProvince*> Neighbours(const CProvince& province)
{
    std::vector<CProvince*> neighbours;
    const CMap* map = GetMap();
    if (map == nullptr)
        return neighbours;
    const CProvinceTemplate* provinceTemplate = map->GetProvinceTemplate(province.GetId());
    for (int32_t i = 0; i < provinceTemplate->GetAdjacencyCount(); ++i)
        if (CProvince* neighbour = FindProvince(provinceTemplate->GetNeighbourId(i)))
            neighbours.push_back(neighbour);
    return neighbours;
}

// Changes the counts between the two territories by the delta, both ways.
void AddBorders(CTerritory& a, CTerritory& b, int32_t delta)
{
    a.AddBorder(&b, delta);
    b.AddBorder(&a, delta);
}

// Takes every record about the territory out of the lists of the
// territories it borders.
void DropBordersWith(CTerritory& territory, const std::vector<CTerritory::CBorder>& borders)
{
    for (const CTerritory::CBorder& border : borders)
        border.territory->AddBorder(&territory, -border.territory->GetBorderCount(&territory));
}

CCountry* HolderCountry(const CCountryTag& tag)
{
    return GetCountryDatabase().GetCountry(tag);
}

// Where the province leaves its territory for the old holder.
void LeaveTerritory(CProvince& province, const CCountryTag& oldHolder)
{
    CTerritory* territory = province.GetTerritory();
    if (territory == nullptr || !IsRealHolder(oldHolder))
        return;
    for (CProvince* neighbour : Neighbours(province))
        if (neighbour->GetTerritory() != nullptr && neighbour->GetTerritory() != territory)
            AddBorders(*territory, *neighbour->GetTerritory(), -1);
    territory->RemoveProvince(province);
    province.SetTerritory(nullptr);
    if (territory->GetProvinces().empty()) {
        DropBordersWith(*territory, territory->GetBorders());
        if (CCountry* country = HolderCountry(oldHolder))
            country->RemoveTerritory(territory);
        DestroyTerritory(*territory);
    } else if (territory->GetProvinces().size() > 1) {
        territory->Split(oldHolder);
        territory->CountBorders();
    }
}

// The new holder's territory next to the province, the others it links
// merged into it; null when none borders it.
CTerritory* JoinNeighbours(const CProvince& province, const CCountryTag& newHolder)
{
    CTerritory* candidate = nullptr;
    for (const CProvince* neighbour : Neighbours(province)) {
        CTerritory* territory = neighbour->GetTerritory();
        if (territory == nullptr || !SameHolder(*neighbour, newHolder) || territory == candidate)
            continue;
        if (candidate == nullptr) {
            candidate = territory;
            continue;
        }
        CTerritory* absorber =
            territory->GetProvinces().size() > candidate->GetProvinces().size() ? territory : candidate;
        CTerritory* absorbed = absorber == territory ? candidate : territory;
        const std::vector<CTerritory::CBorder> bordered = absorbed->GetBorders();
        absorber->Merge(*absorbed);
        DropBordersWith(*absorbed, bordered);
        absorber->AddBorder(absorbed, -absorber->GetBorderCount(absorbed));
        if (CCountry* country = HolderCountry(newHolder))
            country->RemoveTerritory(absorbed);
        DestroyTerritory(*absorbed);
        candidate = absorber;
    }
    return candidate;
}
} // namespace

CTerritory::CTerritory() : m_id(g_nextTerritoryId++) {}

CTerritory::~CTerritory()
{
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < database.GetCount(); ++i)
        database.GetCountry(i)->RemoveTerritory(this);
    if (m_group != nullptr)
        m_group->RemoveTerritory(*this);
}

void CTerritory::AddProvince(CProvince& province)
{
    if (std::find(m_provinces.begin(), m_provinces.end(), &province) == m_provinces.end())
        m_provinces.push_back(&province);
    UpdateMainProvince();
}

void CTerritory::RemoveProvince(CProvince& province)
{
    std::erase(m_provinces, &province);
    UpdateMainProvince();
}

int32_t CTerritory::GetBorderCount(const CTerritory* territory) const
{
    for (const CBorder& border : m_borders)
        if (border.territory == territory)
            return border.count;
    return 0;
}

void CTerritory::UpdateMainProvince()
{
    m_landlocked = true;
    if (m_provinces.empty()) {
        m_mainProvince = 0;
        return;
    }
    m_mainProvince = m_provinces.front()->GetId();
    int32_t best = 0;
    for (const CProvince* province : m_provinces) {
        int32_t value = 1;
        if (province->HasOwnedPort()) {
            value = province->GetTotalPopulation().GetThousandths() / 1000;
            m_landlocked = false;
        }
        if (value > best) {
            best = value;
            m_mainProvince = province->GetId();
        }
    }
}

bool CTerritory::TakeMainProvince(int32_t provinceId)
{
    const bool member = std::any_of(m_provinces.begin(), m_provinces.end(),
                                    [&](const CProvince* province) { return province->GetId() == provinceId; });
    if (member)
        m_mainProvince = provinceId;
    return member;
}

bool CTerritory::TakeProvinceOrder(std::span<const int32_t> order)
{
    if (order.size() != m_provinces.size())
        return false;
    std::vector<CProvince*> ordered;
    ordered.reserve(order.size());
    for (const int32_t id : order) {
        const auto member = std::find_if(m_provinces.begin(), m_provinces.end(),
                                         [id](const CProvince* province) { return province->GetId() == id; });
        if (member == m_provinces.end() || std::find(ordered.begin(), ordered.end(), *member) != ordered.end())
            return false;
        ordered.push_back(*member);
    }
    m_provinces = std::move(ordered);
    return true;
}

CTerritory::CBorder* CTerritory::FindBorder(const CTerritory* territory)
{
    for (CBorder& border : m_borders)
        if (border.territory == territory)
            return &border;
    return nullptr;
}

void CTerritory::AddBorder(CTerritory* territory, int32_t delta)
{
    if (territory == this)
        return;
    if (CBorder* border = FindBorder(territory)) {
        border->count += delta;
        if (border->count < 1)
            std::erase_if(m_borders, [&](const CBorder& held) { return held.territory == territory; });
    } else if (delta >= 1) {
        m_borders.push_back({territory, delta});
    }
}

void CTerritory::CountBorders()
{
    m_borders.clear();
    for (const CProvince* province : m_provinces)
        for (const CProvince* neighbour : Neighbours(*province))
            if (neighbour->GetTerritory() != nullptr && neighbour->GetTerritory() != this)
                AddBorder(neighbour->GetTerritory(), 1);
}

void CTerritory::Flood(CProvince& province)
{
    AddProvince(province);
    province.SetTerritory(this);
    const CCountryTag holder = province.GetControllerOrBesieger();
    for (CProvince* neighbour : Neighbours(province))
        if (neighbour->GetTerritory() == nullptr && SameHolder(*neighbour, holder))
            Flood(*neighbour);
    UpdateMainProvince();
}

void CTerritory::Merge(CTerritory& other)
{
    for (CProvince* province : other.m_provinces) {
        AddProvince(*province);
        province->SetTerritory(this);
    }
    other.m_provinces.clear();
    for (const CBorder& border : other.m_borders) {
        if (border.territory == this)
            continue;
        AddBorder(border.territory, border.count);
        const int32_t theirs = border.territory->GetBorderCount(&other);
        border.territory->AddBorder(this, theirs);
        border.territory->AddBorder(&other, -theirs);
    }
    other.m_borders.clear();
    other.UpdateMainProvince();
    UpdateMainProvince();
}

void CTerritory::MoveProvinceTo(CProvince& province, CTerritory& target)
{
    RemoveProvince(province);
    target.AddProvince(province);
    province.SetTerritory(&target);
}

void CTerritory::Split(const CCountryTag& oldHolder)
{
    for (CProvince* province : m_provinces)
        province->SetTerritory(nullptr);
    if (m_provinces.empty())
        return;
    // Only members are walked: a province of the holder that is in no
    // territory (one whose holder came while the territories are still to
    // be built, as a save is read) is not taken in, or it would point to a
    // territory that does not list it and outlive it.
    std::vector<int32_t> memberIds;
    memberIds.reserve(m_provinces.size());
    for (const CProvince* province : m_provinces)
        memberIds.push_back(province->GetId());
    std::sort(memberIds.begin(), memberIds.end());
    const auto unplacedMember = [&](const CProvince& province) {
        return province.GetTerritory() == nullptr && SameHolder(province, oldHolder) &&
               std::binary_search(memberIds.begin(), memberIds.end(), province.GetId());
    };
    std::deque<CProvince*> queue{m_provinces.front()};
    m_provinces.front()->SetTerritory(this);
    while (!queue.empty()) {
        const CProvince* province = queue.front();
        queue.pop_front();
        for (CProvince* neighbour : Neighbours(*province)) {
            if (unplacedMember(*neighbour)) {
                neighbour->SetTerritory(this);
                queue.push_back(neighbour);
            }
        }
    }
    const std::vector<CProvince*> members = m_provinces;
    for (CProvince* member : members) {
        if (member->GetTerritory() != nullptr)
            continue;
        CTerritory& part = CreateTerritory();
        MoveProvinceTo(*member, part);
        queue.push_back(member);
        while (!queue.empty()) {
            const CProvince* province = queue.front();
            queue.pop_front();
            for (CProvince* neighbour : Neighbours(*province)) {
                CTerritory* other = neighbour->GetTerritory();
                if (unplacedMember(*neighbour)) {
                    MoveProvinceTo(*neighbour, part);
                    queue.push_back(neighbour);
                } else if (other != nullptr && other != this && other != &part) {
                    AddBorders(part, *other, 1);
                    AddBorders(*other, *this, -1);
                }
            }
        }
        part.CountBorders();
        if (CCountry* country = HolderCountry(oldHolder))
            country->AddTerritory(&part);
    }
}

CCountryTag CTerritory::GetTag() const
{
    return m_provinces.empty() ? CCountryTag() : m_provinces.front()->GetControllerOrBesieger();
}

bool CTerritory::BordersCountry(const CCountryTag& tag) const
{
    return std::any_of(m_borders.begin(), m_borders.end(),
                       [&](const CBorder& border) { return border.territory->GetTag().GetIndex() == tag.GetIndex(); });
}

bool CTerritory::IsFrontline(const CCountryTag& tag) const
{
    const CCountryTag side = tag.GetIndex() == 0 || tag.IsNull() ? GetTag() : tag;
    const CCountry* country = HolderCountry(side);
    if (country == nullptr)
        return false;
    // The provinces of a territory mostly share their owner, so the answer
    // for the owner asked about last is kept.
    CCountryTag lastOwner;
    bool lastAtWar = false;
    const auto atWarWithOwner = [&](const CProvince& province) {
        if (!province.IsOwnedBy(lastOwner)) {
            lastOwner = province.GetOwner();
            lastAtWar = country->IsAtWarWith(lastOwner);
        }
        return lastAtWar;
    };
    auto contested = [&](const CProvince& province) {
        if (province.HasOwner() && atWarWithOwner(province) &&
            country->IsAtWarWith(province.GetControllerOrBesieger()))
            return true;
        if (!province.IsOwnedBy(side))
            return false;
        return std::any_of(province.GetUnits().begin(), province.GetUnits().end(), [&](const CUnit* unit) {
            return !unit->IsNavy() && unit->GetSubunitCount() > 0 && country->IsAtWarWith(unit->GetCountryTag());
        });
    };
    for (const CBorder& border : m_borders)
        for (const CProvince* province : border.territory->GetProvinces())
            if (contested(*province))
                return true;
    return std::any_of(m_provinces.begin(), m_provinces.end(),
                       [&](const CProvince* province) { return contested(*province); });
}

namespace
{
struct CSearchNode
{
    CTerritory* territory;
    float cost;
    const CSearchNode* parent;
};

struct CSearchNodeCost
{
    float operator()(const CSearchNode& node) const { return node.cost; }
};

// What one territory search works in, kept from one search to the next so
// that a search allocates nothing once the space has grown. Each node is
// allocated on its own, so its address, which the heap and the parents
// hold, stays put as the list grows; the first `used` nodes belong to the
// current search, the rest are left from earlier ones and get overwritten.
// Nothing in it outlives a search's meaning: every search starts by
// emptying it.
struct CSearchSpace
{
    std::vector<std::unique_ptr<CSearchNode>> nodes;
    size_t used = 0;
    CBinaryHeap<CSearchNode, CSearchNodeCost> heap;
    // The number of the current search: a territory whose mark holds it
    // was pushed in this search.
    uint64_t search = 0;

    CSearchNode* NewNode(const CSearchNode& node)
    {
        if (used == nodes.size())
            nodes.push_back(std::make_unique<CSearchNode>(node));
        else
            *nodes[used] = node;
        return nodes[used++].get();
    }
};

CSearchSpace& GetTerritorySearchSpace()
{
    thread_local CSearchSpace space;
    space.used = 0;
    space.heap.Clear();
    ++space.search;
    return space;
}
} // namespace

bool CTerritory::FindPath(CTerritory& from, CTerritory& to, const CTerritoryCost& cost,
                          std::vector<CTerritory*>& path)
{
    if (&from == &to)
        return true;
    CSearchSpace& space = GetTerritorySearchSpace();
    CBinaryHeap<CSearchNode, CSearchNodeCost>& heap = space.heap;
    const uint64_t search = space.search;
    const auto isVisited = [search](const CTerritory* territory) { return territory->m_searchMark == search; };
    const auto visit = [search](const CTerritory* territory) { territory->m_searchMark = search; };
    visit(&from);
    for (const CBorder& border : from.m_borders) {
        const float entry = cost.GetCost(*border.territory);
        if (entry >= 0.0f) {
            heap.Push(space.NewNode(CSearchNode{border.territory, entry, nullptr}));
            visit(border.territory);
        }
    }
    while (!heap.IsEmpty()) {
        const CSearchNode* node = heap.Pop();
        if (node->territory == &to) {
            path.push_back(&to);
            for (const CSearchNode* step = node->parent; step != nullptr; step = step->parent)
                path.insert(path.begin(), step->territory);
            return true;
        }
        for (const CBorder& border : node->territory->m_borders) {
            if (isVisited(border.territory))
                continue;
            const float entry = border.territory == &to ? 0.0f : cost.GetCost(*border.territory);
            if (entry < 0.0f)
                continue;
            heap.Push(space.NewNode(CSearchNode{border.territory, node->cost + entry, node}));
            visit(border.territory);
        }
    }
    return false;
}

void CTerritory::FindPaths(CTerritory& from, std::span<CTerritory* const> goals, const CTerritoryCost& cost,
                           std::vector<std::vector<CTerritory*>>& paths, std::vector<uint8_t>& found)
{
    paths.assign(goals.size(), {});
    found.assign(goals.size(), 0);
    size_t open = goals.size();
    for (size_t i = 0; i < goals.size(); ++i)
        if (goals[i] == &from) {
            found[i] = 1;
            --open;
        }
    if (open == 0)
        return;
    CSearchSpace& space = GetTerritorySearchSpace();
    CBinaryHeap<CSearchNode, CSearchNodeCost>& heap = space.heap;
    const uint64_t search = space.search;
    const auto isVisited = [search](const CTerritory* territory) { return territory->m_searchMark == search; };
    const auto visit = [search](const CTerritory* territory) { territory->m_searchMark = search; };
    // The goal's chain: the steps to the node met from, then the goal.
    const auto meet = [&](CTerritory* territory, const CSearchNode* parent) {
        for (size_t i = 0; i < goals.size(); ++i) {
            if (goals[i] != territory || found[i] != 0)
                continue;
            found[i] = 1;
            --open;
            std::vector<CTerritory*>& path = paths[i];
            for (const CSearchNode* step = parent; step != nullptr; step = step->parent)
                path.push_back(step->territory);
            std::reverse(path.begin(), path.end());
            path.push_back(territory);
        }
    };
    visit(&from);
    // Next to the start, a goal is taken only where the rule accepts it.
    for (const CBorder& border : from.m_borders) {
        const float entry = cost.GetCost(*border.territory);
        if (entry >= 0.0f) {
            heap.Push(space.NewNode(CSearchNode{border.territory, entry, nullptr}));
            visit(border.territory);
            meet(border.territory, nullptr);
        }
    }
    while (open > 0 && !heap.IsEmpty()) {
        const CSearchNode* node = heap.Pop();
        for (const CBorder& border : node->territory->m_borders) {
            if (isVisited(border.territory))
                continue;
            // Farther on, the goal's own search enters it at no cost.
            meet(border.territory, node);
            const float entry = cost.GetCost(*border.territory);
            if (entry < 0.0f)
                continue;
            heap.Push(space.NewNode(CSearchNode{border.territory, node->cost + entry, node}));
            visit(border.territory);
        }
    }
}

float CTerritoryCost::GetCost(const CTerritory& territory) const
{
    if (territory.GetProvinces().empty())
        return -1.0f;
    const CProvince& first = *territory.GetProvinces().front();
    if (!IsRealHolder(first.GetOwner()))
        return -1.0f;
    const CCountry* country = m_tag.GetCountry();
    if (country != nullptr && country->CanEnterProvince(first))
        return 1.0f;
    if (first.GetOwner() == m_tag)
        return 0.0f;
    return 2.0f;
}

CTerritoryGroup::~CTerritoryGroup()
{
    Clear();
}

void CTerritoryGroup::AddTerritory(CTerritory& territory)
{
    territory.SetGroup(this);
    if (CCountry* country = HolderCountry(territory.GetTag()))
        country->AddTerritoryGroup(this);
    m_territories.push_back(&territory);
}

void CTerritoryGroup::RemoveTerritory(CTerritory& territory)
{
    std::erase(m_territories, &territory);
    if (!m_territories.empty())
        return;
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < database.GetCount(); ++i)
        database.GetCountry(i)->RemoveTerritoryGroup(this);
    DestroyGroup(*this);
}

void CTerritoryGroup::Clear()
{
    for (CTerritory* territory : m_territories) {
        if (CCountry* country = HolderCountry(territory->GetTag()))
            country->RemoveTerritoryGroup(this);
        territory->SetGroup(nullptr);
    }
    m_territories.clear();
}

void BuildTerritories()
{
    ClearTerritories();
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CCountry& country = *database.GetCountry(i);
        for (const int32_t id : country.GetControlledProvinces()) {
            CProvince* province = FindProvince(id);
            if (province == nullptr || province->GetTerritory() != nullptr)
                continue;
            // A besieged province's territory is the besieger's.
            CCountry* holder = HolderCountry(province->GetControllerOrBesieger());
            if (holder == nullptr || !IsRealHolder(holder->GetTag()))
                continue;
            CTerritory& territory = CreateTerritory();
            territory.Flood(*province);
            holder->AddTerritory(&territory);
        }
    }
    for (int32_t i = 0; i < database.GetCount(); ++i)
        for (CTerritory* territory : database.GetCountry(i)->GetTerritories())
            territory->CountBorders();
}

void ClearTerritories()
{
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < database.GetCount(); ++i)
        database.GetCountry(i)->ClearTerritories();
    for (const auto& territory : g_territories)
        for (CProvince* province : territory->GetProvinces())
            province->SetTerritory(nullptr);
    // Also a province no territory lists: one whose holder was reset while
    // it pointed to a territory must not keep the pointer.
    if (const CMap* map = GetMap())
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
            if (CProvince* province = map->GetProvince(id))
                province->SetTerritory(nullptr);
    // Destroyed one by one: each leaves its group, which may go with it.
    while (!g_territories.empty())
        g_territories.pop_back();
}

void OnProvinceHolderChanged(CProvince& province, const CCountryTag& newHolder, const CCountryTag& oldHolder)
{
    if (newHolder.GetIndex() == oldHolder.GetIndex() && province.GetTerritory() != nullptr)
        return;
    LeaveTerritory(province, oldHolder);
    if (!IsRealHolder(newHolder))
        return;
    CTerritory* territory = JoinNeighbours(province, newHolder);
    if (territory == nullptr)
        territory = &CreateTerritory();
    territory->AddProvince(province);
    province.SetTerritory(territory);
    for (CProvince* neighbour : Neighbours(province))
        if (neighbour->GetTerritory() != nullptr)
            AddBorders(*territory, *neighbour->GetTerritory(), 1);
    if (territory->GetProvinces().size() == 1)
        if (CCountry* country = HolderCountry(newHolder))
            country->AddTerritory(territory);
    territory->UpdateMainProvince();
}

namespace
{
// Every territory a country lists is held by that country, and its group,
// when it has one, holds that territory alone: what the rebuild keeps.
bool GroupsKeptWhole(const CCountryDatabase& database)
{
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CCountry* country = database.GetCountry(i);
        for (const CTerritory* territory : country->GetTerritories()) {
            if (HolderCountry(territory->GetTag()) != country)
                return false;
            const CTerritoryGroup* group = territory->GetGroup();
            if (group != nullptr &&
                (group->GetTerritories().size() != 1 || group->GetTerritories().front() != territory))
                return false;
        }
    }
    return true;
}

// The country lists the groups of its territories, in their order, and no
// other.
bool ListsTerritoryGroups(const CCountry& country)
{
    const CList<CTerritoryGroup*>& groups = country.GetTerritoryGroups();
    if (groups.GetCount() != country.GetTerritories().GetCount())
        return false;
    auto group = groups.begin();
    for (const CTerritory* territory : country.GetTerritories()) {
        if (*group != territory->GetGroup())
            return false;
        ++group;
    }
    return true;
}
} // namespace

CCountryDatabase& RebuildTerritories()
{
    // Clearing every group and making one afresh for each territory leaves
    // every territory alone in a group of its own and every country listing
    // its territories' groups in their order. Where the groups are whole,
    // the same is reached by keeping each group, making one for each
    // territory without, and writing a country's list again only where it
    // differs: the groups held change, their number and their lists do not.
    CCountryDatabase& database = GetCountryDatabase();
    if (!GroupsKeptWhole(database)) {
        ClearTerritoryGroups();
        RebuildTerritoryGroups();
        return database;
    }
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        CCountry& country = *database.GetCountry(i);
        for (CTerritory* territory : country.GetTerritories())
            if (territory->GetGroup() == nullptr)
                CreateGroup().AddTerritory(*territory);
        if (ListsTerritoryGroups(country))
            continue;
        country.ClearTerritoryGroups();
        for (const CTerritory* territory : country.GetTerritories())
            country.AddTerritoryGroup(territory->GetGroup());
    }
    return database;
}

void ClearTerritoryGroups()
{
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        CCountry& country = *database.GetCountry(i);
        for (CTerritory* territory : country.GetTerritories()) {
            if (CTerritoryGroup* group = territory->GetGroup()) {
                group->Clear();
                DestroyGroup(*group);
            }
        }
        country.ClearTerritoryGroups();
    }
}

void RebuildTerritoryGroups()
{
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        for (CTerritory* territory : database.GetCountry(i)->GetTerritories()) {
            if (territory->GetGroup() != nullptr)
                continue;
            CreateGroup().AddTerritory(*territory);
        }
    }
}
