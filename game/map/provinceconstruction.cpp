// The province's construction queue and what it may recruit.
#include "game/map/construction.h"
#include "game/map/province.h"

#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/military/subunitcategory.h"

#include <algorithm>

// Keeps a province's queue of constructions in order and answers which unit categories it may
// recruit. The queue owns its items; adding one puts it at the end and then calls its OnAttach,
// while AppendConstruction alone skips that call. UpdateConstructions walks the queue once per
// call, completing what is due and advancing the rest. The recruitment checks draw on the
// province's own trade goods, those at the far ends of its trade routes, and whether it has a port
// of its own.
CConstruction& CProvince::AddConstruction(std::unique_ptr<CConstruction> item)
{
    CConstruction& added = AppendConstruction(std::move(item));
    added.OnAttach();
    return added;
}

// The returned reference is to the item itself, so it survives growth of the queue but not the
// item's removal.
CConstruction& CProvince::AppendConstruction(std::unique_ptr<CConstruction> item)
{
    item->SetProvince(this);
    m_constructions.push_back(std::move(item));
    return *m_constructions.back();
}

// Erasing destroys the item, so references to it end here. A position outside the queue changes
// nothing and gives false.
bool CProvince::RemoveConstruction(int32_t position)
{
    if (position < 0 || position >= static_cast<int32_t>(m_constructions.size()))
        return false;
    m_constructions.erase(m_constructions.begin() + position);
    return true;
}

bool CProvince::HasNonMilitaryConstruction() const
{
    return std::any_of(m_constructions.begin(), m_constructions.end(),
                       [](const auto& item) { return !item->IsMilitary(); });
}

int32_t CProvince::CountMilitaryConstructions() const
{
    return static_cast<int32_t>(std::count_if(m_constructions.begin(), m_constructions.end(),
                                              [](const auto& item) { return item->IsMilitary(); }));
}

void CProvince::UpdateConstructions(const CDate& today)
{
    // Set once an unfinished military item has been passed. With a regiment, a building and a ship
    // queued, the regiment and the building advance and the ship is delayed.
    bool training = false;
    for (size_t i = 0; i < m_constructions.size();) {
        CConstruction& item = *m_constructions[i];
        // An item dated today is already due.
        if (!(item.GetCompletionDate() > today)) {
            // Completing may add to the queue: take the item out first.
            std::unique_ptr<CConstruction> done = std::move(m_constructions[i]);
            m_constructions.erase(m_constructions.begin() + static_cast<std::ptrdiff_t>(i));
            // An item that cannot complete goes back to its old place, and the index steps past it
            // so that it is not tried again in this pass. After a success the index stays, because
            // the next item has moved into it.
            if (!done->Complete()) {
                m_constructions.insert(m_constructions.begin() + static_cast<std::ptrdiff_t>(i), std::move(done));
                ++i;
            }
            continue;
        }
        // One regiment or ship at a time: the later ones wait a day.
        if (item.IsMilitary() && training) {
            item.DelayOneDay();
        } else {
            if (item.IsMilitary())
                static_cast<CMilitaryConstruction&>(item).CheckRecruitment();
            item.UpdateProgress(today);
        }
        training = training || item.IsMilitary();
        ++i;
    }
}

bool CProvince::CanRecruitUnitType(int32_t category, bool activeRoutesOnly) const
{
    if (category < 0 || category >= SUBUNIT_CATEGORY_COUNT || (category == SUBUNIT_TRIREME && !HasOwnedPort()))
        return false;
    // The range check above must come first, since the shift needs a valid bit number.
    const uint32_t bit = 1u << category;
    if (category == SUBUNIT_MILITIA || (m_tradeGoods->GetAllowedCategoryMask() & bit) != 0)
        return true;
    return std::any_of(m_tradeRoutes.begin(), m_tradeRoutes.end(), [&](const CTradeRoute* route) {
        const CProvince* end = route->GetOtherEnd(*this);
        return end != nullptr && (!activeRoutesOnly || route->IsSetUp()) &&
               (end->GetTradeGoods().GetAllowedCategoryMask() & bit) != 0;
    });
}

uint32_t CProvince::GetRecruitableCategories(bool activeRoutesOnly) const
{
    uint32_t mask = m_tradeGoods->GetAllowedCategoryMask() | 1u << SUBUNIT_MILITIA;
    for (const CTradeRoute* route : m_tradeRoutes)
        if (const CProvince* end = route->GetOtherEnd(*this); end != nullptr && (!activeRoutesOnly || route->IsSetUp()))
            mask |= end->GetTradeGoods().GetAllowedCategoryMask();
    // Done after the routes are merged, because a far end's goods can set the trireme bit too.
    if (!HasOwnedPort())
        mask &= ~(1u << SUBUNIT_TRIREME);
    // Drops bits beyond the known categories, so the mask agrees with CanRecruitUnitType.
    return mask & ((1u << SUBUNIT_CATEGORY_COUNT) - 1);
}
