#include "game/country/country.h"

#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>

bool CCountry::HasTimedModifier(const CStaticModifier& modifier) const
{
    return std::any_of(m_timedModifiers.begin(), m_timedModifiers.end(),
                       [&](const CTimedModifier& held) { return held.GetModifier() == &modifier; });
}

bool CCountry::HasActiveInvention(const CInvention& invention) const
{
    const auto& active = m_inventions[0];
    return std::find(active.begin(), active.end(), &invention) != active.end();
}

CProvince* CCountry::GetCapitalProvince() const
{
    // Province 0 is the null province, no capital.
    return m_capital != 0 ? FindProvince(m_capital) : nullptr;
}

CTerritory* CCountry::GetCapitalTerritory() const
{
    const CProvince* capital = GetCapitalProvince();
    return capital != nullptr ? capital->GetTerritory() : nullptr;
}

void CCountry::AddToProposalInbox(std::unique_ptr<CDiplomaticAction> action)
{
    action->SetLastCommandDate(GetToday());
    m_pendingActions.insert(m_pendingActions.begin(), std::move(action));
}

uint32_t CCountry::OpenRequest(int32_t actorIndex, int32_t keywordId)
{
    // Requests nobody answers are forgotten, the oldest first.
    constexpr size_t MAX_OPEN_REQUESTS = 256;
    if (m_openRequests.size() >= MAX_OPEN_REQUESTS)
        m_openRequests.erase(m_openRequests.begin());
    m_openRequests.push_back(SOpenRequest{++m_lastRequestNumber, actorIndex, keywordId});
    return m_lastRequestNumber;
}

bool CCountry::HasOpenRequest(uint32_t number, int32_t actorIndex, int32_t keywordId) const
{
    return std::any_of(m_openRequests.begin(), m_openRequests.end(), [&](const SOpenRequest& request) {
        return number != 0 && request.number == number && request.actor == actorIndex && request.keyword == keywordId;
    });
}

bool CCountry::HasOpenRequestFrom(int32_t actorIndex, int32_t keywordId) const
{
    return std::any_of(m_openRequests.begin(), m_openRequests.end(), [&](const SOpenRequest& request) {
        return request.actor == actorIndex && request.keyword == keywordId;
    });
}

void CCountry::CloseRequest(uint32_t number)
{
    std::erase_if(m_openRequests, [&](const SOpenRequest& request) { return request.number == number; });
}
