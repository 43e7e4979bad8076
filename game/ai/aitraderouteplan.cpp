#include "game/ai/aitraderouteplan.h"

#include "game/ai/airandom.h"
#include "game/country/country.h"
#include "game/definitions/tradegoods.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace
{
constexpr float kTradeRoutePriority = 25.0f;
const std::vector<size_t> kNone;

bool IsTradeable(const CTradeGoods& goods)
{
    return goods.IsValid();
}

// The pair joins the province to one whose goods are these.
bool PairBrings(const CAITradeRoutePlan::CPairs& made, const CProvince& province, const CTradeGoods& goods)
{
    return std::any_of(made.begin(), made.end(), [&](const auto& pair) {
        const CProvince* other = pair.first == &province ? pair.second : pair.second == &province ? pair.first : nullptr;
        return other != nullptr && &other->GetTradeGoods() == &goods;
    });
}
} // namespace

CAITradeRoutePlan::~CAITradeRoutePlan()
{
    CAIAgentUnsubscribe(AI_EVENT_PROVINCE_PAIR, this);
    m_imports.clear();
}

void CAITradeRoutePlan::Start()
{
    CAIPlan::Start();
    CAIAgentSubscribe(AI_EVENT_PROVINCE_PAIR, this, true);
    TopUpFunds(m_fundsTarget, m_money);
    SetPriority(kTradeRoutePriority);
    SetCountdown(1);
}

void CAITradeRoutePlan::Update()
{
    SetCountdown(AIRand() % 10 + 20);
    if (!IsStarted())
        return;
    TopUpFunds(m_fundsTarget, m_money);
    ChooseRoutes();
}

float CAITradeRoutePlan::ProvinceValue(const CProvince& province)
{
    float value = static_cast<float>(province.GetTotalPopulation().GetThousandths()) / 1000.0f / 1000.0f;
    if (const CCountry* owner = province.GetOwnerCountry()) {
        if (owner->GetCapital() == province.GetId())
            value += 1000.0f;
        if (province.IsCore(owner->GetTag()))
            value += 100.0f;
    }
    return value;
}

bool CAITradeRoutePlan::MayImport(const CProvince& province, const CTradeGoods& goods, const CPairs& made)
{
    if (&province.GetTradeGoods() == &goods || !IsTradeable(goods))
        return false;
    for (const CTradeRoute* route : province.GetTradeRoutes())
        if (const CProvince* other = route->GetOtherEnd(province); other != nullptr && &other->GetTradeGoods() == &goods)
            return false;
    return !PairBrings(made, province, goods);
}

int32_t CAITradeRoutePlan::FreeRoutes(const CProvince& province, const CPairs& made)
{
    const auto inPairs = std::count_if(made.begin(), made.end(), [&](const auto& pair) {
        return pair.first == &province || pair.second == &province;
    });
    return province.GetFreeTradeRoutes() - static_cast<int32_t>(inPairs);
}

CAITradeRoutePlan::CPairs CAITradeRoutePlan::ChooseRoutes()
{
    CPairs made;
    m_imports.clear();
    // The lists stay, emptied, to be filled again without new buffers.
    for (std::vector<size_t>& list : m_importsByGoods)
        list.clear();
    for (const size_t id : m_marked) {
        if (id < m_candidateProvinces.size())
            m_candidateProvinces[id] = 0;
        if (id < m_besideCandidates.size())
            m_besideCandidates[id] = 0;
    }
    m_marked.clear();
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return made;
    std::vector<std::pair<float, CProvince*>> ranked;
    for (const int32_t id : country->GetOwnedProvinces())
        if (CProvince* province = FindProvince(id);
            province != nullptr && !province->HasSiege() && province->GetController() == country->GetTag())
            ranked.emplace_back(ProvinceValue(*province), province);
    // Most valuable first; equal values keep their list order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The goods' worth to a province of the list, each weighed once per
    // look (nothing changes while the plan chooses); the tables are sized
    // below, only when some province may pair.
    const size_t goodsCount = GetTradeGoodsDatabase().GetElements().size();
    std::vector<int32_t> worths;
    std::vector<bool> weighed;
    const auto worth = [&](const CTradeGoods& goods, size_t rank) {
        const size_t at = rank * goodsCount + static_cast<size_t>(goods.GetIndex());
        if (static_cast<size_t>(goods.GetIndex()) >= goodsCount)
            return goods.EvaluateForProvince(*ranked.at(rank).second).GetThousandths();
        if (!weighed[at]) {
            worths[at] = goods.EvaluateForProvince(*ranked.at(rank).second).GetThousandths();
            weighed[at] = true;
        }
        return worths[at];
    };
    // The routes each province of the list has free, less today's pairs
    // (counted down as a pair is made), and whether its goods trade at all.
    std::vector<int32_t> freeLeft;
    std::vector<char> tradeable;
    freeLeft.reserve(ranked.size());
    tradeable.reserve(ranked.size());
    for (const auto& entry : ranked) {
        freeLeft.push_back(entry.second->GetFreeTradeRoutes());
        tradeable.push_back(IsTradeable(entry.second->GetTradeGoods()) ? 1 : 0);
    }
    const auto freeRoutes = [&](size_t rank) { return freeLeft[rank]; };
    // The provinces that could take part in a pair at all, the last first:
    // the free routes only fall, so no other one becomes a partner later.
    std::vector<size_t> open;
    open.reserve(ranked.size());
    for (size_t from = ranked.size(); from-- > 0;)
        if (tradeable[from] != 0 && freeRoutes(from) >= 1)
            open.push_back(from);
    // A province never imports its own goods: with the same goods in all
    // of them (each origin is one of them too), none pairs.
    const auto goodsOf = [&ranked](size_t rank) { return &ranked[rank].second->GetTradeGoods(); };
    const bool oneGoods =
        std::all_of(open.begin(), open.end(), [&](size_t rank) { return goodsOf(rank) == goodsOf(open.front()); });
    const size_t origins = oneGoods ? 0 : (ranked.size() + 1) / 2;
    if (origins > 0) {
        worths.assign(ranked.size() * goodsCount, 0);
        weighed.assign(worths.size(), false);
    }
    CTradeManager& manager = GetTradeManager();
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    // A partner that may trade with the origin: its score from the goods
    // alone, the most its route's income could add to it, and its place in
    // the open list.
    struct SCandidate
    {
        int64_t most;
        int64_t score;
        size_t place;
        CProvince* province;
    };
    std::vector<SCandidate> candidates;
    candidates.reserve(open.size());
    for (size_t at = 0; at < origins; ++at) {
        CProvince& a = *ranked.at(at).second;
        if (tradeable[at] == 0 || freeRoutes(at) < 1)
            continue;
        candidates.clear();
        for (size_t place = 0; place < open.size(); ++place) {
            const size_t from = open[place];
            if (freeRoutes(from) < 1)
                continue;
            CProvince& b = *ranked[from].second;
            // Of the same goods, MayImport turns the partner down at once.
            if (&b == &a || &b.GetTradeGoods() == &a.GetTradeGoods() || !MayImport(b, a.GetTradeGoods(), made))
                continue;
            int64_t score = worth(a.GetTradeGoods(), from);
            if (MayImport(a, b.GetTradeGoods(), made))
                score += worth(b.GetTradeGoods(), at);
            if (score <= 0)
                continue;
            const int64_t most =
                score + std::max<int64_t>(manager.EstimateMostRouteIncome(b, a).GetThousandths(), 0) * 50 / 1000;
            candidates.push_back({most, score, place, &b});
        }
        // The partner is the one of the best score whose route can be made,
        // the earliest of the open list among equals. The ways are searched
        // from the highest bound down, and only while a bound could still
        // reach the best so far: no score rises above its bound.
        std::sort(candidates.begin(), candidates.end(), [](const SCandidate& x, const SCandidate& y) {
            return x.most != y.most ? x.most > y.most : x.place < y.place;
        });
        int64_t best = 0;
        size_t bestPlace = open.size();
        CProvince* partner = nullptr;
        for (const SCandidate& candidate : candidates) {
            if (candidate.most < best)
                break;
            if (candidate.most == best && candidate.place > bestPlace)
                continue;
            const CTradeManager::SRouteEstimate estimate = manager.EstimateRoute(*candidate.province, a);
            const int64_t income = estimate.income.GetThousandths();
            const int64_t score = income > 0 ? candidate.score + income * 50 / 1000 : 0;
            if (!estimate.canCreate || score <= 0)
                continue;
            if (score > best || (score == best && candidate.place < bestPlace)) {
                best = score;
                bestPlace = candidate.place;
                partner = candidate.province;
            }
        }
        if (partner == nullptr)
            continue;
        if (poster != nullptr)
            poster->PostCommand(
                std::make_unique<CCreateTradeRouteCommand>(partner->GetId(), a.GetId(), &partner->GetTradeGoods()));
        made.emplace_back(partner, &a);
        for (size_t rank = 0; rank < ranked.size(); ++rank)
            if (ranked[rank].second == partner || ranked[rank].second == &a)
                --freeLeft[rank];
    }
    // MayImport for every goods: the goods a province has or gets already,
    // gathered once for it.
    const auto& allGoods = GetTradeGoodsDatabase().GetElements();
    std::vector<char> tradeableGoods;
    tradeableGoods.reserve(allGoods.size());
    for (const CTradeGoods* goods : allGoods)
        tradeableGoods.push_back(goods != nullptr && IsTradeable(*goods) ? 1 : 0);
    std::vector<const CTradeGoods*> brought;
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
        const CProvince* province = ranked[rank].second;
        if (freeRoutes(rank) < 1)
            continue;
        brought.assign(1, &province->GetTradeGoods());
        for (const CTradeRoute* route : province->GetTradeRoutes())
            if (const CProvince* other = route->GetOtherEnd(*province))
                brought.push_back(&other->GetTradeGoods());
        for (const auto& pair : made)
            if (const CProvince* other = pair.first == province    ? pair.second
                                         : pair.second == province ? pair.first
                                                                   : nullptr)
                brought.push_back(&other->GetTradeGoods());
        for (size_t at = 0; at < allGoods.size(); ++at)
            if (tradeableGoods[at] != 0 && std::find(brought.begin(), brought.end(), allGoods[at]) == brought.end())
                m_imports.push_back({province, allGoods[at]});
    }
    const CMap* map = GetMap();
    m_besideRevision = CProvinceTemplate::GetRevision();
    for (size_t at = 0; at < m_imports.size(); ++at) {
        const auto id = static_cast<size_t>(m_imports[at].province->GetId());
        if (m_candidateProvinces.size() <= id)
            m_candidateProvinces.resize(id + 1, 0);
        // A province of many entries marks its neighbours once.
        if (m_candidateProvinces[id] == 0 && map != nullptr)
            if (const CProvinceTemplate* place = map->GetProvinceTemplate(static_cast<int32_t>(id)))
                for (const CAdjacency& adjacency : place->GetAdjacencies()) {
                    if (adjacency.neighbour < 0)
                        continue;
                    const auto neighbour = static_cast<size_t>(adjacency.neighbour);
                    if (m_besideCandidates.size() <= neighbour)
                        m_besideCandidates.resize(neighbour + 1, 0);
                    m_besideCandidates[neighbour] = 1;
                    m_marked.push_back(neighbour);
                }
        if (m_candidateProvinces[id] == 0)
            m_marked.push_back(id);
        m_candidateProvinces[id] = 1;
        const auto index = static_cast<size_t>(m_imports[at].goods->GetIndex());
        if (m_importsByGoods.size() <= index)
            m_importsByGoods.resize(index + 1);
        m_importsByGoods[index].push_back(at);
    }
    return made;
}

const std::vector<size_t>& CAITradeRoutePlan::GetImportCandidatesOf(const CTradeGoods& goods) const
{
    const auto index = static_cast<size_t>(goods.GetIndex());
    return index < m_importsByGoods.size() ? m_importsByGoods[index] : kNone;
}

std::vector<const CTradeGoods*> CAITradeRoutePlan::GetWantedGoods() const
{
    std::vector<const CTradeGoods*> wanted;
    for (const SAIImportCandidate& candidate : m_imports)
        if (std::find(wanted.begin(), wanted.end(), candidate.goods) == wanted.end())
            wanted.push_back(candidate.goods);
    return wanted;
}
