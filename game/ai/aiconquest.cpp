// The King's conquests of wild land in peace: the target next to the home
// territory, and the army that goes there.
#include "game/ai/aiarmy.h"
#include "game/ai/aiconquerplan.h"
#include "game/ai/aiking.h"

#include "game/country/country.h"
#include "game/country/territory.h"
#include "game/map/claimrevision.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The fewest regiments with which a country sets out to conquer.
constexpr int32_t kLeastRegiments = 12;
// The most regiments the smallest conquering army is asked to hold.
constexpr int32_t kMostMinimum = 8;
constexpr int32_t kLeastBarbarianPower = 2000;
const CProvinceTemplate* TemplateOf(const CProvince& province)
{
    return GetMap() != nullptr ? GetMap()->GetProvinceTemplate(province.GetId()) : nullptr;
}

int32_t CountRegiments(const CCountry& country)
{
    return country.GetUnits().CountEarmarkedOfArmies();
}
} // namespace

const CAIKing::SWildLand& CAIKing::WildLandAround(const CTerritory& home) const
{
    SWildLand& land = m_wildLand;
    const uint64_t revision = GetClaimRevision();
    if (land.claimRevision == revision && land.home == home.GetProvinces())
        return land;
    land.home = home.GetProvinces();
    land.claimRevision = revision;
    land.neighbours.clear();
    for (uint32_t index = 0; index < land.home.size(); ++index) {
        const CProvinceTemplate* shape = TemplateOf(*land.home[index]);
        for (int32_t i = 0; shape != nullptr && i < shape->GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = shape->GetAdjacency(i);
            CProvince* neighbour = FindProvince(adjacency.neighbour);
            if (adjacency.kind != ADJACENCY_IMPASSABLE && neighbour != nullptr && neighbour->IsLand() &&
                !neighbour->HasOwner())
                land.neighbours.push_back({index, neighbour});
        }
    }
    return land;
}

bool CAIKing::ChooseConquest(SConquest& choice) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return false;
    CTerritory* home = country->GetCapitalTerritory();
    if (home == nullptr || country->IsAtWar() || country->IsInCivilWar() ||
        CountRegiments(*country) < kLeastRegiments)
        return false;
    const CMap* map = GetMap();
    float bestScore = -10000.0f;
    CProvince* best = nullptr;
    const SWildLand& land = WildLandAround(*home);
    // A home province whose best civilised neighbour is another country's
    // offers no target; asked only once a candidate is found, since most
    // provinces have none.
    uint32_t asked = UINT32_MAX;
    bool barred = false;
    for (const SWildNeighbour& wild : land.neighbours) {
        CProvince* candidate = wild.province;
        if ((wild.home == asked && barred) || candidate->GetBarbarianPower().GetThousandths() <= kLeastBarbarianPower)
            continue;
        if (wild.home != asked) {
            asked = wild.home;
            const CProvince* civilised = land.home[wild.home]->GetBestCivilisedNeighbour();
            barred = civilised != nullptr && !civilised->IsOwnedBy(GetCountryTag());
            if (barred)
                continue;
        }
        // Next to a civilised province of ours.
        const CProvinceTemplate* around = TemplateOf(*candidate);
        bool settled = false;
        for (int32_t j = 0; around != nullptr && j < around->GetAdjacencyCount() && !settled; ++j) {
            const CProvince* next = FindProvince(around->GetAdjacency(j).neighbour);
            settled = next != nullptr && next->IsOwnedBy(GetCountryTag()) && next->IsCivilised();
        }
        if (!settled)
            continue;
        const float distance =
            static_cast<float>(map->GetDistance(candidate->GetId(), country->GetCapital()).GetThousandths()) / 1000.0f;
        const float score = -distance / 10.0f;
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    // Nothing is conquered from a home territory at the front; the test is
    // asked only once there is a target.
    if (best == nullptr || home->IsFrontline(CCountryTag()))
        return false;
    choice.target = best;
    choice.size = best->GetSupplyLimit(GetCountryTag()).GetThousandths() / 1000;
    choice.minimum = std::min(choice.size, kMostMinimum);
    return true;
}

void CAIKing::ConsiderConquest()
{
    if (m_conquest != nullptr) {
        // A conquest that ended by itself is only forgotten.
        if (!GetChildren().Contains(m_conquest)) {
            m_conquest = nullptr;
        } else {
            if (m_conquest->KeepGoing())
                return;
            CAIConquerPlan* ended = m_conquest;
            m_conquest = nullptr;
            ended->Fail();
            if (GetChildren().Contains(ended))
                ReleaseChild(ended);
        }
    }
    SConquest choice;
    if (!ChooseConquest(choice))
        return;
    const CMap* map = GetMap();
    const CTerritory* home = choice.target != nullptr ? GetCountry()->GetCapitalTerritory() : nullptr;
    // The nearest main army of a defence plan free of transport, standing
    // in the home territory with regiments enough.
    CAIArmy* agent = nullptr;
    CUnit* chosen = nullptr;
    int64_t nearest = 1000000;
    for (CAIArmy* army : m_armyAgents) {
        CUnit* main = army->GetMainArmy();
        const CProvince* here = main != nullptr ? main->GetLocationProvince() : nullptr;
        if (army->GetTransportTarget() > 0 || here == nullptr || here->GetTerritory() != home ||
            static_cast<int32_t>(main->GetEarmarked().size()) < choice.minimum)
            continue;
        const int64_t distance =
            map->GetDistance(main->GetLocation(), choice.target->GetId()).GetThousandths() / 1000;
        if (distance < nearest) {
            nearest = distance;
            agent = army;
            chosen = main;
        }
    }
    if (chosen == nullptr)
        return;
    auto* plan = new CAIConquerPlan(*this);
    plan->SetTarget(this, choice.target->GetId());
    plan->Start();
    // Wild land gives no supply: a size of 0 would split off every
    // regiment, so the army then goes whole.
    if (choice.size >= 1 && static_cast<int32_t>(chosen->GetEarmarked().size()) > choice.size)
        agent->SplitArmy(*chosen, choice.size);
    plan->TakeArmy(*chosen);
    m_conquest = plan;
    AddChild(plan);
}
