/*
 * Answers lookups on a country's modifiers, inventions and capital, and keeps its two stores of
 * diplomatic actions. Pending actions go into an inbox, newest first. Open requests get a number
 * from OpenRequest, are looked up by it through FindOpenRequest, and stay until CloseRequest or
 * eviction removes them.
 */
#include "game/country/country.h"

#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>

// Matches by address, so an equal copy of the modifier does not count.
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
    // Inserting at the front shifts the existing entries back by one.
    m_pendingActions.insert(m_pendingActions.begin(), std::move(action));
}

uint32_t CCountry::OpenRequest(std::unique_ptr<CDiplomaticAction> terms)
{
    // Requests nobody answers are forgotten, the oldest first.
    constexpr size_t MAX_OPEN_REQUESTS = 256;
    // Evicting before the append caps the list: with 256 held, one goes, leaving 255 plus the new
    // one.
    if (m_openRequests.size() >= MAX_OPEN_REQUESTS)
        m_openRequests.erase(m_openRequests.begin());
    const uint32_t number = ++m_lastRequestNumber;
    terms->SetRequestNumber(number);
    const int32_t actor = terms->GetActor().GetIndex();
    const int32_t keyword = terms->GetSaveKeyword();
    m_openRequests.push_back(SOpenRequest{number, actor, keyword, std::move(terms)});
    return number;
}

// Number, actor and keyword must all match, and number 0 finds nothing. The list keeps ownership,
// so the result dangles once its request is closed or evicted.
const CDiplomaticAction* CCountry::FindOpenRequest(uint32_t number, int32_t actorIndex, int32_t keywordId) const
{
    const auto found = std::find_if(m_openRequests.begin(), m_openRequests.end(), [&](const SOpenRequest& request) {
        return number != 0 && request.number == number && request.actor == actorIndex && request.keyword == keywordId;
    });
    return found != m_openRequests.end() ? found->terms.get() : nullptr;
}

bool CCountry::HasOpenRequestFrom(int32_t actorIndex, int32_t keywordId) const
{
    return std::any_of(m_openRequests.begin(), m_openRequests.end(), [&](const SOpenRequest& request) {
        return request.actor == actorIndex && request.keyword == keywordId;
    });
}

// Destroys the stored terms too; an unknown number changes nothing.
void CCountry::CloseRequest(uint32_t number)
{
    std::erase_if(m_openRequests, [&](const SOpenRequest& request) { return request.number == number; });
}
