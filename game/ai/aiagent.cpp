/*
 * Runs the life cycle of the computer player's agents, which form a tree: ticks go down from
 * parent to child, while success, failure and leftover resources go back up to the King. An agent
 * that ends first stops its children, then reports to its parent; disposing of it returns what it
 * holds to a started King and files it for later deletion. Units, provinces and money change hands
 * through paired release and take calls, so that the holder and the pools agree. The table of
 * subscribers and the unit announcements carry game events to the agents, and lists may change
 * while they are walked.
 */
#include "game/ai/aiagent.h"

#include "engine/script/idtables.h"
#include "game/ai/aiking.h"
#include "game/ai/aiplan.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/province.h"
#include "game/military/unit.h"

#include <array>
#include <type_traits>

namespace
{
// The constructor raises the first, and the destructor lowers it and raises the second: after 5
// constructions and 2 deletions they read 3 and 2.
int32_t g_agentsAlive = 0;
int32_t g_agentsDestroyed = 0;

std::array<CList<CAIAgent*>, AI_EVENT_COUNT>& Subscriptions()
{
    // Built on the first call, so the table is ready whenever the first agent subscribes, whatever
    // the order in which other static objects are set up.
    static std::array<CList<CAIAgent*>, AI_EVENT_COUNT> lists;
    return lists;
}

CList<CAIAgent*>* FindList(int32_t event)
{
    // An event outside the table gives null, which the callers below take as nothing to do.
    if (event < 0 || event >= AI_EVENT_COUNT)
        return nullptr;
    return &Subscriptions()[static_cast<size_t>(event)];
}

// Visits the live entries of the list, head to tail, while the list may
// lose entries meanwhile (they are only marked, and taken off once the
// outermost walk ends). A visit that answers false ends the walk.
template <typename T, typename TVisit>
void ForEachListed(CList<T>& list, TVisit visit)
{
    // Only the walk that found the list at rest purges it. A nested walk that purged would free
    // nodes on which the outer one still stands.
    const bool outer = !list.IsIterating();
    list.SetIterating();
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        // The visitor's return type is tested at compile time: one that returns nothing sees every
        // live entry, and one that returns bool can stop early.
        if constexpr (std::is_same_v<decltype(visit(node->GetValue())), bool>) {
            if (!visit(node->GetValue()))
                break;
        } else {
            visit(node->GetValue());
        }
    }
    if (outer)
        list.PurgeRemoved();
}

// Takes the first node holding the value off the list; while the list is
// walked the node is only marked.
template <typename T>
void RemoveFirst(CList<T>& list, const T& value)
{
    // One call takes off one entry, so a value listed twice needs two calls. Marked nodes are
    // passed over, since they already count as removed.
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue() == value) {
            list.RemoveNode(node);
            return;
        }
}
} // namespace

// --- CAIEventHandler ---

void CAIEventHandler::Tick()
{
    if (!IsActive())
        return;
    --m_countdown;
    // The update runs when the countdown lands exactly on zero: set to 3, it fires on the third
    // tick. A countdown already at 0 is stepped past without firing on that tick.
    if (m_countdown == 0)
        Update();
}

// --- CAIAgent ---

CAIAgent::CAIAgent(const CCountryTag& country) : m_country(country)
{
    ++g_agentsAlive;
}

CAIAgent::~CAIAgent()
{
    --g_agentsAlive;
    ++g_agentsDestroyed;
    while (!m_children.IsEmpty()) {
        CAIAgent* child = m_children.GetHead()->GetValue();
        // The node goes before the child is deleted, so the list holds no dangling pointer while
        // the child's destructor runs.
        m_children.PopFront();
        delete child;
    }
    // Every country's units: a country that took another's tag may list
    // units this agent held under its old tag.
    if (const CCountryDatabase* countries = PeekCountryDatabase())
        for (int32_t index = 0; index < countries->GetCount(); ++index)
            for (CUnit* unit : countries->GetCountry(index)->GetUnits())
                if (unit->GetAgent() == this)
                    unit->SetAgent(nullptr);
    // An agent deleted while still subscribed or watching leaves nothing
    // that points at it: its entries are blanked, as an unsubscription
    // does.
    for (CList<CAIAgent*>& list : Subscriptions())
        for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
            if (node->GetValue() == this)
                node->GetValue() = nullptr;
    // The qualified name calls this class's own version; the derived parts of the object are
    // already destroyed here.
    CAIAgent::UnwatchAll();
}

CCountry* CAIAgent::GetCountry() const
{
    return m_country.GetCountry();
}

void CAIAgent::Tick()
{
    // The agent's own update comes before the walk over its children, so a child it adds there is
    // ticked in the same pass.
    CAIEventHandler::Tick();
    // The next child is read before this one ticks: a child may leave the
    // list while it ticks.
    ForEachListed(m_children, [](CAIAgent* child) { child->Tick(); });
}

void CAIAgent::SetParent(CAIAgent* parent)
{
    m_parent = parent;
    AssignNewId();
}

namespace
{
// During a walk, removed nodes stay linked and are only marked. A list with nothing but marked
// nodes therefore counts as empty here, which the loop in Stop relies on.
template <typename T>
CListNode<T>* FirstLive(const CList<T>& list)
{
    auto* node = list.GetHead();
    while (node != nullptr && node->IsRemoved())
        node = node->GetNext();
    return node;
}
} // namespace

void CAIAgent::Stop()
{
    // Cleared before the children end: when the King itself stops, Dispose finds it no longer
    // started and hands it nothing.
    m_started = false;
    // Both paths take the child off the list; a child that an override of
    // the parent's handling kept listed is released here, so the loop ends.
    while (auto* node = FirstLive(m_children)) {
        CAIAgent* child = node->GetValue();
        // A started child has to fail, so that its own children are stopped first; one that never
        // started has nothing to wind down and is just let go.
        if (child->IsStarted())
            child->Fail();
        else
            ReleaseChild(child);
        // Compares addresses without reading through the child pointer.
        const auto stillFirst = [this, child]() {
            auto* first = FirstLive(m_children);
            return first != nullptr && first->GetValue() == child;
        };
        if (stillFirst())
            ReleaseChild(child);
        // The last resort unlinks the node without asking the child or any override, so each pass
        // shortens the list.
        if (stillFirst())
            m_children.RemoveNode(FirstLive(m_children));
    }
}

void CAIAgent::Succeed()
{
    // The flag is set before Stop, so TakeUnit already refuses units that are offered while the
    // children wind down.
    m_succeeded = true;
    Stop();
    if (m_parent != nullptr)
        m_parent->OnChildSucceeded(this);
}

void CAIAgent::Fail()
{
    m_failed = true;
    Stop();
    if (m_parent != nullptr)
        m_parent->OnChildFailed(this);
    else
        Dispose();
}

void CAIAgent::AddChild(CAIAgent* child)
{
    // A listed child is owned: the destructor deletes whatever is still on the list.
    if (child != nullptr)
        m_children.PushBack(child);
}

void CAIAgent::RemoveChild(CAIAgent* child)
{
    RemoveFirst(m_children, child);
}

void CAIAgent::ReleaseChild(CAIAgent* child)
{
    if (child == nullptr)
        return;
    RemoveChild(child);
    // A child that has since been given another parent only leaves this list; disposing of it is
    // not this agent's business any more.
    if (child->GetParent() == this)
        child->Dispose();
}

CAIKing* CAIAgent::FindKing()
{
    CAIAgent* king = GetKing();
    // The cast is valid only behind the IsKing test, because the top of the tree need not be a
    // King.
    return king != nullptr && king->IsKing() ? static_cast<CAIKing*>(king) : nullptr;
}

void CAIAgent::Dispose()
{
    CAIKing* king = FindKing();
    // Without a started King, or when the King disposes of itself, nothing is handed over; the
    // unwatching and unlisting below still take place.
    if (king != nullptr && king != this && king->IsStarted()) {
        // The agent's own budgets are left as they were.
        if (const float money = GetMoney(); money != 0.0f)
            king->AddMoney(money);
        if (const float manpower = GetManpower(); manpower != 0.0f)
            king->AddManpower(manpower);
        if (const float budget = GetBudget4(); budget != 0.0f)
            king->AddBudget4(budget);
        if (const float budget = GetBudget2(); budget != 0.0f)
            king->AddBudget2(budget);
        if (const float budget = GetBudget3(); budget != 0.0f)
            king->AddBudget3(budget);
        if (CList<CUnit*>* armies = GetArmies())
            GiveUnitsToRoot(*king, *armies);
        if (CList<CUnit*>* navies = GetNavies())
            GiveUnitsToRoot(*king, *navies);
        if (CList<CProvince*>* provinces = GetProvincePool())
            GiveProvincesToRoot(*king, *provinces);
        if (CList<CProvince*>* ports = GetPortPool())
            GivePortsToRoot(*king, *ports);
        // Catches units that still name this agent after its lists were given, such as those
        // behind a unit whose refusal ended the walk.
        if (CCountry* country = GetCountry())
            for (CUnit* unit : country->GetUnits())
                if (unit->GetAgent() == this)
                    unit->SetAgent(king);
    }
    UnwatchAll();
    // Filed once, and owned by the finished list alone from here on: a
    // parent that still lists it lets go of it, so that it is deleted once.
    if (m_parent != nullptr)
        m_parent->RemoveChild(this);
    // Filing the agent instead of deleting it lets Fail and ReleaseChild return while the object
    // still exists.
    if (king != nullptr && king != this)
        king->AddFinishedAgent(this);
}

CAIRequest* CAIAgent::GetRequest(int32_t kind) const
{
    if (kind < 0 || kind >= AI_RESOURCE_KINDS)
        return nullptr;
    return m_requests[static_cast<size_t>(kind)];
}

void CAIAgent::SetRequest(int32_t kind, CAIRequest* request)
{
    if (kind >= 0 && kind < AI_RESOURCE_KINDS)
        m_requests[static_cast<size_t>(kind)] = request;
}

// --- Watching ---

void CAIAgent::Watch(CUnit& unit)
{
    // A watch has two sides, the unit's id here and the agent in the unit's list. Watching twice
    // makes two entries on each side, which UnwatchAll takes off pair by pair.
    AddToWatchList(unit);
    unit.GetWatchers().PushFront(this);
}

void CAIAgent::UnwatchAll()
{
    // Ids are kept instead of pointers, so a unit that no longer exists is simply not found and is
    // skipped.
    for (const CId& id : m_watched)
        if (CUnit* unit = FindObjectById<CUnit>(id))
            RemoveFirst(unit->GetWatchers(), static_cast<CAIAgent*>(this));
    m_watched.Clear();
}

bool CAIAgent::IsWatching(const CUnit& unit) const
{
    return m_watched.Contains(unit.GetId());
}

void CAIAgent::Unwatch(const CUnit& unit)
{
    // Clears the agent's side only, and one entry per call; the unit's list of watchers is left to
    // the caller, as in ForgetAgents.
    RemoveFirst(m_watched, unit.GetId());
}

void CAIAgent::AddToWatchList(const CUnit& unit)
{
    m_watched.PushFront(unit.GetId());
}

// --- Hand-overs ---

void CAIAgent::TakeUnit(CUnit& unit)
{
    CAIAgent* previous = unit.GetAgent();
    // The old holder lets go through its own release method before the unit names a new one, so
    // the unit does not stay on two lists.
    if (previous != nullptr && previous != this) {
        if (unit.IsArmy())
            previous->ReleaseArmy(unit);
        else
            previous->ReleaseNavy(unit);
    }
    if (m_failed || m_succeeded)
        return;
    unit.SetAgent(this);
    CList<CUnit*>* list = unit.IsArmy() ? GetArmies() : GetNavies();
    // The check keeps a unit listed once when it is offered again to the agent that already holds
    // it, as AnnounceNewUnit may do.
    if (list != nullptr && !list->Contains(&unit))
        list->PushBack(&unit);
}

bool CAIAgent::GiveUnitsToRoot(CAIAgent& receiver, CList<CUnit*>& units)
{
    bool result = true;
    ForEachListed(units, [&](CUnit* unit) {
        // The first refusal ends the walk and leaves the remaining units where they are; an empty
        // list answers true. Taking a unit may remove it from the list being walked, which
        // ForEachListed allows.
        result = receiver.IsStarted() && (unit->IsArmy() ? receiver.TakeArmy(*unit) : receiver.TakeNavy(*unit));
        return result;
    });
    return result;
}

void CAIAgent::RecordProvinceHolder(CAIAgent& receiver, const CProvince& province, int32_t kind)
{
    // Nothing is recorded unless the province still names the receiver, in case adding it to the
    // pool passed it on. This is why callers record last.
    if (!receiver.IsPlan() || province.GetAIHolder() != &receiver)
        return;
    if (CAIKing* king = FindKing())
        king->RecordHolder(kind, receiver.AsPlan());
}

void CAIAgent::GiveProvincesToRoot(CAIAgent& receiver, CList<CProvince*>& provinces)
{
    ForEachListed(provinces, [&](CProvince* listed) {
        CProvince& province = *listed;
        // The order matters: the old pool lets go first, then the holder changes, then the
        // receiver adds it, and the record, which tests the holder, comes at the end.
        ReleaseFromProvincePool(province);
        province.SetAIHolder(&receiver);
        receiver.AddToProvincePool(province);
        RecordProvinceHolder(receiver, province, AI_RESOURCE_PROVINCE);
    });
}

void CAIAgent::GivePortsToRoot(CAIAgent& receiver, CList<CProvince*>& provinces)
{
    ForEachListed(provinces, [&](CProvince* listed) {
        CProvince& province = *listed;
        ReleaseFromPortPool(province);
        province.SetAIHolder(&receiver);
        receiver.AddToPortPool(province);
        RecordProvinceHolder(receiver, province, AI_RESOURCE_PORT);
    });
}

void CAIAgent::ReceiveProvince(CProvince& province)
{
    province.SetAIHolder(this);
    AddToProvincePool(province);
    RecordProvinceHolder(*this, province, AI_RESOURCE_PROVINCE);
}

void CAIAgent::ReceivePort(CProvince& province)
{
    province.SetAIHolder(this);
    AddToPortPool(province);
    RecordProvinceHolder(*this, province, AI_RESOURCE_PORT);
}

void CAIAgent::GiveMoney(CAIAgent& receiver, float amount)
{
    if (receiver.IsPlan())
        if (CAIKing* king = FindKing())
            king->RecordHolder(AI_RESOURCE_MONEY, receiver.AsPlan());
    // Checked before anything is deducted: giving 50 to a receiver that is not started changes
    // neither side's money.
    if (!receiver.IsStarted())
        return;
    RemoveMoney(amount);
    receiver.AddMoney(amount);
}

void CAIAgent::GiveManpower(CAIAgent& receiver, float amount)
{
    RemoveManpower(amount);
    receiver.AddManpower(amount);
}

void CAIAgent::GiveBudget2(CAIAgent& receiver, float amount)
{
    RemoveBudget2(amount);
    receiver.AddBudget2(amount);
}

void CAIAgent::GiveBudget3(CAIAgent& receiver, float amount)
{
    RemoveBudget3(amount);
    receiver.AddBudget3(amount);
}

void CAIAgent::GiveBudget4(CAIAgent& receiver, float amount)
{
    RemoveBudget4(amount);
    receiver.AddBudget4(amount);
}

void CAIAgent::GiveProvince(CAIAgent& receiver, CProvince& province)
{
    ReleaseFromProvincePool(province);
    receiver.ReceiveProvince(province);
}

void CAIAgent::GivePort(CAIAgent& receiver, CProvince& province)
{
    ReleaseFromPortPool(province);
    receiver.ReceivePort(province);
}

int32_t CAIAgent::GetAliveCount()
{
    return g_agentsAlive;
}

int32_t CAIAgent::GetDestroyedCount()
{
    return g_agentsDestroyed;
}

// --- CAISubAgent ---

CAISubAgent::CAISubAgent(CAIAgent& king) : CAIAgent(king.GetCountryTag()), m_king(&king) {}

// --- The event table ---

void CAIAgentSubscribe(int32_t event, CAIAgent* agent, bool atFront)
{
    CList<CAIAgent*>* list = FindList(event);
    if (list == nullptr || agent == nullptr)
        return;
    // An agent subscribed twice is called twice. Added during a dispatch of the same event, it is
    // still reached by that walk at the back, but not at the front.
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
            // The entry is blanked and stays linked, so a dispatch under way can step on from it;
            // a dispatch that meets the blank takes it off.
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
    // The next node is read only after the hook returns, so entries the hook appended are seen
    // too.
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

void CAIAgentDispatch(int32_t event, AIUnitHook hook, CUnit& unit)
{
    // An unknown event stops here, before the holder is called, so that holder and subscribers
    // alike hear nothing.
    if (FindList(event) == nullptr)
        return;
    // The holder hears of its unit first and needs no subscription; if it has one as well, the
    // hook runs on it twice.
    if (CAIAgent* holder = unit.GetAgent())
        (holder->*hook)(unit);
    DispatchToSubscribers(event, [&](CAIAgent& agent) { (agent.*hook)(unit); });
}

void CAIAgentDispatch(int32_t event, AICountryPairHook hook, CCountry& first, CCountry& second)
{
    DispatchToSubscribers(event, [&](CAIAgent& agent) { (agent.*hook)(first, second); });
}

void CAIAgentDispatch(int32_t event, AICountryProvinceHook hook, CCountry& owner, CProvince& province)
{
    DispatchToSubscribers(event, [&](CAIAgent& agent) { (agent.*hook)(owner, province); });
}

void CAIAgentDispatch(int32_t event, AIProvincePairHook hook, CProvince& first, CProvince& second)
{
    DispatchToSubscribers(event, [&](CAIAgent& agent) { (agent.*hook)(first, second); });
}

void CAIAgentClearSubscriptions()
{
    for (CList<CAIAgent*>& list : Subscriptions())
        list.Clear();
}

int32_t CAIAgentCountSubscriptions(int32_t event)
{
    const CList<CAIAgent*>* list = FindList(event);
    // Blanked entries still count: with two subscribed and one of them unsubscribed, the answer
    // stays 2 until a dispatch clears the blank.
    return list != nullptr ? list->GetCount() : 0;
}

// --- The units' events ---

namespace
{
// The started King of the unit's country's computer player; null for none.
CAIKing* FindStartedKing(const CUnit& unit)
{
    const CCountry* country = unit.GetOwner().GetCountry();
    if (country == nullptr || !country->HasAI())
        return nullptr;
    CAIKing* king = country->GetAI()->GetKing();
    return king != nullptr && king->IsStarted() ? king : nullptr;
}

void AnnounceNewUnit(CUnit& unit)
{
    const bool army = unit.IsArmy();
    if (CAIAgent* holder = unit.GetAgent()) {
        if (army)
            holder->TakeArmy(unit);
        else
            holder->TakeNavy(unit);
    }
    if (army)
        CAIAgentDispatch(AI_EVENT_ARMY_CREATED, &CAIAgent::OnArmyCreated, unit);
    else
        CAIAgentDispatch(AI_EVENT_NAVY_CREATED, &CAIAgent::OnNavyCreated, unit);
    // Asked again after the event, because a hook may have claimed the unit; the King takes only
    // what nobody holds.
    if (unit.GetAgent() == nullptr)
        if (CAIKing* king = FindStartedKing(unit)) {
            if (army)
                king->TakeArmy(unit);
            else
                king->TakeNavy(unit);
        }
    // Arrival comes last, so its hook goes to whichever agent ended up with the unit.
    AnnounceUnitArrived(unit);
}
} // namespace

void AnnounceNewArmy(CUnit& army)
{
    AnnounceNewUnit(army);
}

void AnnounceNewNavy(CUnit& navy)
{
    AnnounceNewUnit(navy);
}

void AnnounceUnitArrived(CUnit& unit)
{
    if (unit.IsArmy())
        CAIAgentDispatch(AI_EVENT_ARMY_ARRIVED, &CAIAgent::OnArmyArrived, unit);
    else
        CAIAgentDispatch(AI_EVENT_NAVY_ARRIVED, &CAIAgent::OnNavyArrived, unit);
}

void ForgetAgents(CUnit& unit)
{
    if (CAIAgent* holder = unit.GetAgent()) {
        // Cleared before the release, so the holder's release method already sees a unit without
        // an agent.
        unit.SetAgent(nullptr);
        if (unit.IsArmy())
            holder->ReleaseArmy(unit);
        else
            holder->ReleaseNavy(unit);
    }
    // Unwatch touches only the agent's own list, so the unit's list of watchers does not change
    // under this loop and is cleared afterwards.
    for (CAIAgent* watcher : unit.GetWatchers())
        watcher->Unwatch(unit);
    unit.GetWatchers().Clear();
}

void AnnounceDeletedUnit(CUnit& unit)
{
    if (CAIAgent* holder = unit.GetAgent()) {
        // With the holder cleared, the dispatch below reaches subscribers only; the former holder
        // learns of the loss through its release method.
        unit.SetAgent(nullptr);
        if (unit.IsArmy())
            holder->ReleaseArmy(unit);
        else
            holder->ReleaseNavy(unit);
    }
    if (unit.IsArmy())
        CAIAgentDispatch(AI_EVENT_ARMY_DELETED, &CAIAgent::OnArmyDeleted, unit);
    else
        CAIAgentDispatch(AI_EVENT_NAVY_DELETED, &CAIAgent::OnNavyDeleted, unit);
}
