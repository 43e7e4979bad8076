// The plan with which a computer player opens trade routes between its own
// provinces. Every 20 to 29 days it pairs its most valuable provinces with
// partners whose goods each side wants, scored by the goods' worth and the
// route's estimated income, and posts one "create_traderoute" per pair. The
// King makes it at its start and keeps it for the game.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiplan.h"
#include "game/map/provincetemplate.h"

#include <cstdint>
#include <utility>
#include <vector>

class CProvince;
class CTradeGoods;

// A province and goods it could take in. (Their worth there is weighed by
// whoever reads the entry: most entries are never read.)
struct SAIImportCandidate
{
    const CProvince* province = nullptr;
    const CTradeGoods* goods = nullptr;
};

class CAITradeRoutePlan final : public CAIPlan
{
public:
    using CPairs = std::vector<std::pair<const CProvince*, const CProvince*>>;

    explicit CAITradeRoutePlan(CAIAgent& king) : CAIPlan(king) {}
    ~CAITradeRoutePlan() override;

    // The plan start, the province-pair watch, the funds' top-up, priority
    // 25, due the next tick.
    void Start() override;
    // Due again in 20 to 29 ticks; while started, the top-up and the routes.
    void Update() override;
    int32_t GetPlanType() const override { return AI_PLAN_GENOCIDE; }

    float GetMoney() const override { return m_money; }
    void AddMoney(float amount) override { m_money += amount; }
    void RemoveMoney(float amount) override { m_money -= amount; }

    // Posts a route for each of the more valuable half of the country's
    // provinces held by it and free of sieges, from the partner that scores
    // best; the pairs made are returned.
    CPairs ChooseRoutes();
    // Population in thousands, 1000 more for its owner's capital, 100 more
    // for a core of its owner.
    static float ProvinceValue(const CProvince& province);
    // The province does not make the goods, they are tradeable, and no
    // route of it, nor a pair made today, brings them already.
    static bool MayImport(const CProvince& province, const CTradeGoods& goods, const CPairs& made);
    static int32_t FreeRoutes(const CProvince& province, const CPairs& made);
    // What each eligible province could take in, rebuilt by every update.
    const std::vector<SAIImportCandidate>& GetImportCandidates() const { return m_imports; }
    // Those of the goods, in the same order.
    const std::vector<size_t>& GetImportCandidatesOf(const CTradeGoods& goods) const;
    // Some entry of GetImportCandidates is of the province.
    bool IsImportCandidate(int32_t provinceId) const
    {
        const auto at = static_cast<size_t>(provinceId);
        return at < m_candidateProvinces.size() && m_candidateProvinces[at] != 0;
    }
    // Whether the province may be a neighbour of a province of some entry:
    // exactly when that province's template lists it among its
    // adjacencies, while no template changed since the entries were made
    // (CProvinceTemplate::GetRevision); after such a change, every province
    // may be one until the entries are made again.
    bool MayBorderImportCandidate(int32_t provinceId) const
    {
        if (CProvinceTemplate::GetRevision() != m_besideRevision)
            return true;
        const auto at = static_cast<size_t>(provinceId);
        return at < m_besideCandidates.size() && m_besideCandidates[at] != 0;
    }
    // Whether the neighbours marked are those the templates list now (else
    // MayBorderImportCandidate holds for every province).
    bool KnowsNeighbours() const { return CProvinceTemplate::GetRevision() == m_besideRevision; }
    // The provinces of the entries and their neighbours, each once: every
    // province for which MayBorderImportCandidate holds while the
    // neighbours are known.
    const std::vector<size_t>& GetMarkedProvinces() const { return m_marked; }
    // The goods the provinces could take in, each once, in the order first
    // met; what the diplomacy looks for in other countries' provinces.
    std::vector<const CTradeGoods*> GetWantedGoods() const;

private:
    float m_money = 0.0f;
    float m_fundsTarget = 0.0f;
    std::vector<SAIImportCandidate> m_imports;
    // By the goods' index: the positions of their candidates in m_imports.
    std::vector<std::vector<size_t>> m_importsByGoods;
    // By province id: 1 for a province of some entry of m_imports.
    std::vector<uint8_t> m_candidateProvinces;
    // By province id: 1 for a neighbour of such a province, as the
    // templates of this revision list them.
    std::vector<uint8_t> m_besideCandidates;
    uint64_t m_besideRevision = 0;
    // The ids marked in the two tables above, so that the next update
    // clears those alone.
    std::vector<size_t> m_marked;
};
