#include "game/ai/aiagent.h"

#include "engine/platform/list.h"

#include <array>

namespace
{
std::array<CList<CAIAgent*>, AI_EVENT_COUNT>& Subscriptions()
{
    static std::array<CList<CAIAgent*>, AI_EVENT_COUNT> lists;
    return lists;
}

CList<CAIAgent*>* FindList(int32_t event)
{
    if (event < 0 || event >= AI_EVENT_COUNT)
        return nullptr;
    return &Subscriptions()[static_cast<size_t>(event)];
}
} // namespace

void CAIAgentSubscribe(int32_t event, CAIAgent* agent, bool atFront)
{
    CList<CAIAgent*>* list = FindList(event);
    if (list == nullptr || agent == nullptr)
        return;
    if (atFront)
        list->PushFront(agent);
    else
        list->PushBack(agent);
}

void CAIAgentUnsubscribe(int32_t event, CAIAgent* agent)
{
    CList<CAIAgent*>* list = FindList(event);
    if (list == nullptr || agent == nullptr)
        return;
    for (auto* node = list->GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue() == agent) {
            node->GetValue() = nullptr;
            return;
        }
}

namespace
{
template <typename TCall>
void DispatchToSubscribers(int32_t event, TCall call)
{
    CList<CAIAgent*>* list = FindList(event);
    if (list == nullptr)
        return;
    // A dispatch from inside a hook of the same event leaves the purge to
    // the outer one.
    const bool outer = !list->IsIterating();
    list->SetIterating();
    for (auto* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        if (CAIAgent* agent = node->GetValue())
            call(*agent);
        else
            list->RemoveNode(node);
    }
    if (outer)
        list->PurgeRemoved();
}
} // namespace

void CAIAgentDispatch(int32_t event, AICountryPairHook hook, CCountry& first, CCountry& second)
{
    DispatchToSubscribers(event, [&](CAIAgent& agent) { (agent.*hook)(first, second); });
}

void CAIAgentDispatch(int32_t event, AIUnitHook hook, CUnit& unit)
{
    DispatchToSubscribers(event, [&](CAIAgent& agent) { (agent.*hook)(unit); });
}

void AnnounceNewArmy(CUnit& army)
{
    CAIAgentDispatch(AI_EVENT_ARMY_CREATED, &CAIAgent::OnArmyCreated, army);
}

void AnnounceNewNavy(CUnit& navy)
{
    CAIAgentDispatch(AI_EVENT_NAVY_CREATED, &CAIAgent::OnNavyCreated, navy);
}

void CAIAgentClearSubscriptions()
{
    for (CList<CAIAgent*>& list : Subscriptions())
        list.Clear();
}

int32_t CAIAgentCountSubscriptions(int32_t event)
{
    const CList<CAIAgent*>* list = FindList(event);
    return list != nullptr ? list->GetCount() : 0;
}
