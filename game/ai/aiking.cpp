/*
 * Heads a country's computer player: it keeps the books on money, manpower, provinces and units
 * and shares them out among its agents. Start() creates the standing children and books land and
 * treasury; Tick() squares the books with the treasury, ticks the agents and serves their
 * requests, while Update() refreshes units, enemies, war targets and defence. Requests wait by
 * kind, highest priority first, and the plans holding a resource stand lowest first, so
 * ServeRequests() can move it from lesser plans to greater ones. Agents and requests that are done
 * are detached first and deleted later, as they may still be in use.
 */
#include "game/ai/aiking.h"

#include "game/ai/aiadmiral.h"
#include "game/ai/aiarmy.h"
#include "game/ai/aibuildarmyplan.h"
#include "game/ai/aieconomyagent.h"
#include "game/ai/aiomenplan.h"
#include "game/ai/aiplan.h"
#include "game/ai/aitraderouteplan.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The difference between the treasury and the money the tree holds that is
// put right.
constexpr float kMoneyTolerance = 0.01f;
// A neighbour below this relation may be a threat.
constexpr int32_t kThreatBelowRelation = -50000;
// A holder gives only to a requester this much above its own priority.
constexpr float kHolderMargin = 0.1f;

// Start() subscribes and Stop() unsubscribes by this one list, so an event added here is covered
// in both.
constexpr std::array<int32_t, 4> kKingEvents = {AI_EVENT_WAR_JOINED, AI_EVENT_WAR_LEFT, AI_EVENT_OWNER_CHANGED,
                                                AI_EVENT_UNUSED_18};
} // namespace

CAIKing::CAIKing(const CCountryTag& country) : CAIAgent(country) {}

CAIKing::~CAIKing()
{
    // The provinces outlive the King, so those that still name him as holder are cleared; one held
    // by someone else is left alone.
    if (const CCountry* country = GetCountry())
        for (const int32_t id : country->GetOwnedProvinces())
            if (CProvince* province = FindProvince(id); province != nullptr && province->GetAIHolder() == this)
                province->SetAIHolder(nullptr);
    for (CAIArmy* agent : m_armyAgents)
        delete agent;
    m_armyAgents.Clear();
    DeleteFinishedAgents();
    for (CList<CAIRequest*>& list : m_requests) {
        for (CAIRequest* request : list) {
            // The requester keeps a pointer to its open request, which must be cleared before the
            // request is deleted.
            if (CAIAgent* requester = request->GetRequester())
                requester->SetRequest(request->GetKind(), nullptr);
            delete request;
        }
        list.Clear();
    }
}

void CAIKing::StartChild(CAIAgent* child)
{
    // The parent is set and the child listed before it starts, so its Start() can already rely on
    // both.
    child->SetParent(this);
    AddChild(child);
    child->Start();
}

void CAIKing::Start()
{
    m_admiral = new CAIAdmiral(*this);
    StartChild(m_admiral);
    m_conquest = nullptr;
    if (CCountry* country = GetCountry()) {
        for (const int32_t id : country->GetOwnedProvinces())
            if (CProvince* province = FindProvince(id)) {
                m_provinces.PushBack(province);
                province->SetAIHolder(this);
            }
        // The whole treasury is booked as the King's own before the economy agent starts and asks
        // for a share of it.
        AddMoney(static_cast<float>(country->GetTreasury().GetThousandths()) / 1000.0f);
    }
    CAIAgent::Start();
    m_diplomacy = new CAIDiplomacyAgent(*this);
    StartChild(m_diplomacy);
    m_omen = new CAIOmenPlan(*this);
    StartChild(m_omen);
    m_buildArmy = new CAIBuildArmyPlan(*this);
    StartChild(m_buildArmy);
    m_economy = new CAIEconomyAgent(*this);
    StartChild(m_economy);
    m_tradeRoutes = new CAITradeRoutePlan(*this);
    StartChild(m_tradeRoutes);
    for (const int32_t event : kKingEvents)
        CAIAgentSubscribe(event, this, false);
    // Last, when the children exist and the events are subscribed: the defence agents are rebuilt
    // first, then the units are assigned, then the armies distributed. Update() keeps the same
    // order.
    RebuildDefenceAgents();
    AssignUnits();
    DistributeArmies();
    SetCountdown(1);
}

void CAIKing::Stop()
{
    for (const int32_t event : kKingEvents)
        CAIAgentUnsubscribe(event, this);
    // The army agents are stopped one by one because they are kept in a list of their own beside
    // the children.
    for (CAIArmy* agent : m_armyAgents)
        if (agent->IsStarted())
            agent->Stop();
    CAIAgent::Stop();
    // Units live on after the King stops, so none may keep a pointer to an agent of this tree. The
    // first pass covers the units the country has now; the second covers units still in the King's
    // lists that may have left the country, and clears only those that still name the King.
    if (CCountry* country = GetCountry())
        for (CUnit* unit : country->GetUnits())
            unit->SetAgent(nullptr);
    for (CList<CUnit*>* held : {&m_armies, &m_navies})
        for (CUnit* unit : *held)
            if (unit->GetAgent() == this)
                unit->SetAgent(nullptr);
    m_armies.Clear();
    m_navies.Clear();
    m_budgets.fill(0.0f);
    m_warTargets.clear();
    m_reservedDestinations.clear();
    // The pointers are only forgotten here, nothing is deleted; a later Start() creates new
    // children.
    m_conquest = nullptr;
    m_admiral = nullptr;
    m_diplomacy = nullptr;
    m_omen = nullptr;
    m_buildArmy = nullptr;
    m_economy = nullptr;
    m_tradeRoutes = nullptr;
}

void CAIKing::Tick()
{
    if (!IsStarted())
        return;
    // What the King and the plans holding money hold adds up to the
    // treasury.
    if (const CCountry* country = GetCountry()) {
        // With a treasury of 120, 70 held by the King and 40 by a plan, the total is 110 and the
        // King is given the missing 10. If the treasury fell to 100 he would lose 10 instead: the
        // gap is settled on his share alone and the plans keep theirs.
        float total = GetMoney();
        for (CAIPlan* plan : Holders(AI_RESOURCE_MONEY))
            if (plan != nullptr)
                total += plan->GetMoney();
        const float difference = static_cast<float>(country->GetTreasury().GetThousandths()) / 1000.0f - total;
        if (std::fabs(difference) > kMoneyTolerance)
            AddMoney(difference);
    }
    CAIAgent::Tick();
    {
        CListWalk<CAIArmy*> walk(m_armyAgents);
        for (CAIArmy* agent : m_armyAgents)
            agent->Tick();
    }
    // Served after all agents have ticked, so a request filed in this tick can be met in the same
    // tick, whichever agent filed it.
    for (int32_t kind = 0; kind < AI_RESOURCE_KINDS; ++kind)
        ServeRequests(kind);
}

void CAIKing::Update()
{
    // Reservations last from one update to the next, so each update hands out destinations from a
    // clean slate.
    m_reservedDestinations.clear();
    if (IsStarted()) {
        AppointOfficials();
        // Pending units come in first, so that the assignment and distribution below already count
        // them.
        TakePendingUnits();
        RebuildHostileCountries();
        // War targets the country fights already, or that are gone, drop.
        if (const CCountry* country = GetCountry())
            std::erase_if(m_warTargets, [country](const SAIWarTarget& target) {
                const CCountry* other = target.country.GetCountry();
                return other == nullptr || !other->Exists() || country->IsAtWarWith(target.country);
            });
        // The defence agents are rebuilt only on the 16th of a month, and before the units are
        // assigned, so that these go to the new agents.
        if (GetToday().GetDay() == 16)
            RebuildDefenceAgents();
        AssignUnits();
        OrderRetreats();
        DistributeArmies();
        AssignDefenceTargets();
        ConsiderConquest();
    }
    SetCountdown(1);
    // Comes last, so agents that finish during the steps above stay valid until those steps are
    // over. It also runs when the King is not started.
    DeleteFinishedAgents();
}

namespace
{
// The capitals of the two countries lie in a region in common.
bool CapitalsShareARegion(const CCountry& first, const CCountry& second)
{
    const CProvince* one = FindProvince(first.GetCapital());
    const CProvince* other = FindProvince(second.GetCapital());
    // Without a known capital on both sides the answer is no, and the country cannot count as a
    // threat.
    if (one == nullptr || other == nullptr)
        return false;
    // A province can lie in several regions; one shared region is enough.
    for (const CRegion* region : one->GetRegions())
        if (std::find(other->GetRegions().begin(), other->GetRegions().end(), region) != other->GetRegions().end())
            return true;
    return false;
}
} // namespace

namespace
{
// Fills a list of tags again over its own nodes: a rebuild that finds as
// many countries as the last allocates nothing.
class CTagListRefill
{
public:
    // Starts at the first old node and overwrites from there. Until the object is destroyed the
    // list may still end in tags of the last rebuild, so it should not be read before then.
    explicit CTagListRefill(CList<CCountryTag>& list) : m_list(list), m_next(list.GetHead()) {}
    // Not copied, because each copy would cut the same leftover nodes in its destructor.
    CTagListRefill(const CTagListRefill&) = delete;
    CTagListRefill& operator=(const CTagListRefill&) = delete;
    // The nodes left over go.
    ~CTagListRefill()
    {
        // If the list held five tags and three were added, the last two nodes go here. The next
        // node is read before the removal, which may free the current one.
        while (m_next != nullptr) {
            CListNode<CCountryTag>* next = m_next->GetNext();
            m_list.RemoveNode(m_next);
            m_next = next;
        }
    }

    void Add(const CCountryTag& tag)
    {
        // Nodes marked as removed but not yet unlinked are stepped over; a tag written into one
        // would be lost.
        while (m_next != nullptr && m_next->IsRemoved())
            m_next = m_next->GetNext();
        if (m_next != nullptr) {
            m_next->GetValue() = tag;
            m_next = m_next->GetNext();
        } else {
            m_list.PushBack(tag);
        }
        // The last tag is remembered here because the list's own tail may still be an old one.
        m_last = tag;
        m_empty = false;
    }
    bool EndsWith(const CCountryTag& tag) const { return !m_empty && m_last == tag; }

private:
    CList<CCountryTag>& m_list;
    CListNode<CCountryTag>* m_next;
    CCountryTag m_last;
    bool m_empty = true;
};
} // namespace

void CAIKing::RebuildHostileCountries()
{
    // Both refills exist before the country is looked up, so without a country the early return
    // leaves both lists empty.
    CTagListRefill hostile(m_hostile);
    CTagListRefill threats(m_threats);
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryDatabase& countries = GetCountryDatabase();
    // Without a human player no country is asked who plays it.
    const bool humans = !IsEveryCountryAIControlled();
    // The index is used without a check, so callers must pass 1 to count - 1. Each country may be
    // passed only once per rebuild, or it would be listed twice.
    const auto consider = [&](int32_t index) {
        const CCountry& other = *countries.GetCountry(index);
        const CCountryTag& tag = other.GetTag();
        // At war, a war target, or a human player beyond his badboy limit.
        // (IsOverBadboyLimit asks who plays the country itself.)
        if (country->IsAtWarWith(tag) || IsWarTarget(index) || (humans && other.IsOverBadboyLimit()))
            hostile.Add(tag);
        // A stronger neighbour of the same region on bad terms that is not
        // the overlord.
        const bool threat = country->IsNeighbour(tag) && CapitalsShareARegion(*country, other) &&
                            other.GetMilitaryStrength().GetThousandths() >
                                country->GetMilitaryStrength().GetThousandths() &&
                            country->GetRelationValue(tag).GetThousandths() < kThreatBelowRelation &&
                            !(country->GetOverlord() == tag);
        if (!threat)
            return;
        threats.Add(tag);
        // A threat may have been added as hostile a few lines above. As no other country comes in
        // between, comparing with the last tag is enough to avoid a duplicate.
        if (!hostile.EndsWith(tag))
            hostile.Add(tag);
    };
    const CCountryTag& own = country->GetTag();
    const int32_t count = countries.GetCount();
    // Every country is a candidate where a human may be over his limit, where
    // ours is at war with all, or where a record is missing.
    if (humans || own.IsRebel() || own.IsBarbarian() || own.IsPirate() || country->GetRelationCount() < count) {
        // The full walk starts at 1, just as the short path drops index 0 below.
        for (int32_t index = 1; index < count; ++index)
            consider(index);
        return;
    }
    // Otherwise only a country at war with ours (by its record, or as a
    // rebel, barbarian, pirate or the civil war's opponent), a war target
    // or a neighbour can be hostile: those are asked, in the database's
    // order, each once. The records at war are the country's own list,
    // kept by the changes of its records' wars.
    std::vector<int32_t>& candidates = m_hostileCandidates;
    // A reference to a member, so the vector's storage is used again at each rebuild.
    const std::vector<int32_t>& atWar = country->GetRecordsAtWar();
    const std::vector<int32_t>& outlaws = GetOutlawIndices();
    candidates.assign(atWar.begin(), atWar.end());
    candidates.insert(candidates.end(), outlaws.begin(), outlaws.end());
    // Added without asking whether there is such an opponent; an index outside the valid range is
    // dropped in the last loop.
    candidates.push_back(country->GetCivilWarOpponent().GetIndex());
    for (const SAIWarTarget& target : m_warTargets)
        candidates.push_back(target.country.GetIndex());
    for (const CCountryTag& tag : country->GetNeighbours())
        candidates.push_back(tag.GetIndex());
    // The sources overlap, as a neighbour may also be at war with us. Sorting and removing repeats
    // turns 7, 3, 7, 12 into 3, 7, 12, which gives the order of the full walk and keeps the rule
    // of one call per country.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int32_t index : candidates)
        if (index >= 1 && index < count)
            consider(index);
}

const std::vector<int32_t>& CAIKing::GetOutlawIndices()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const int32_t count = countries.GetCount();
    // Asks the tag now stored at the place, not the one that was there when the index was kept.
    const auto holdsOutlaw = [&countries](int32_t index) {
        const CCountryTag tag = countries.GetTagAt(index);
        return tag.IsRebel() || tag.IsBarbarian() || tag.IsPirate();
    };
    // Places traded and tags exchanged keep the number of outlaws: while the
    // countries are as many and each kept index still holds one, the
    // indices stay.
    if (m_outlawCountries == count && std::all_of(m_outlawIndices.begin(), m_outlawIndices.end(), holdsOutlaw))
        return m_outlawIndices;
    m_outlawIndices.clear();
    // The count is kept with the indices. When no outlaw was found the empty list passes the check
    // above, so the search is not repeated until the number of countries changes.
    m_outlawCountries = count;
    // Each of the three letters names one country at most, found at its
    // tag's index unless it traded places with another.
    for (const char* letters : {"REB", "PIR", "BAR"}) {
        const CCountryTag tag = countries.FindTag(letters);
        if (!tag.IsRebel() && !tag.IsPirate() && !tag.IsBarbarian())
            continue;
        // The quick way holds only while the tag found and the place it names agree. If they do
        // not, the partial result is dropped and all places are searched once, which also finds
        // the remaining letters.
        if (!holdsOutlaw(tag.GetIndex()) || countries.GetTagAt(tag.GetIndex()).GetIndex() != tag.GetIndex()) {
            m_outlawIndices.clear();
            for (int32_t index = 1; index < count; ++index)
                if (holdsOutlaw(index))
                    m_outlawIndices.push_back(index);
            return m_outlawIndices;
        }
        m_outlawIndices.push_back(tag.GetIndex());
    }
    return m_outlawIndices;
}

void CAIKing::DeleteFinishedAgents()
{
    // An agent deleted here may dispose of more; they wait for the next
    // update.
    CList<CAIAgent*> finished(std::move(m_finished));
    // Leaves the member list surely empty after the move, ready for agents filed while the others
    // are being deleted.
    m_finished.Clear();
    for (CAIAgent* agent : finished)
        delete agent;
}

void CAIKing::OnProvinceOwnerChanged(CCountry& country, CProvince& province)
{
    if (!IsStarted())
        return;
    // The province already has its new owner when this is called. The branch below handles our
    // country being the one named in the event without owning the province any more.
    if (province.GetOwner().GetIndex() == GetCountryTag().GetIndex()) {
        // Start() may have listed the province already, and a second entry would survive the
        // single removal on its loss.
        if (!m_provinces.Contains(&province))
            m_provinces.PushBack(&province);
        province.SetAIHolder(this);
        AddToProvincePool(province);
    } else if (country.GetTag().GetIndex() == GetCountryTag().GetIndex()) {
        m_provinces.RemoveItem(&province);
    }
}

void CAIKing::AddManpower(float amount)
{
    float& manpower = m_budgets[AI_RESOURCE_MANPOWER];
    manpower += amount;
    if (const CCountry* country = GetCountry()) {
        // The budget cannot rise above what the country really has: 3.0 plus 2.0 with 4.5 in the
        // country gives 4.5. The small margin leaves rounding noise alone. Without a country there
        // is no cap.
        const float limit = static_cast<float>(country->GetManpower().GetThousandths()) / 1000.0f;
        if (manpower > limit + 0.0001f)
            manpower = limit;
    }
}

bool CAIKing::TakeArmy(CUnit& army)
{
    TakeUnit(army);
    // The King never turns an army down, so the answer is always true.
    return true;
}

bool CAIKing::TakeNavy(CUnit& navy)
{
    TakeUnit(navy);
    return true;
}

bool CAIKing::ReleaseFromProvincePool(CProvince& province)
{
    // Nothing is moved here: the answer only tells whether the King himself is the holder and may
    // give the province away.
    return province.GetAIHolder() == this;
}

bool CAIKing::ReleaseFromPortPool(CProvince& province)
{
    return province.GetAIHolder() == this;
}

void CAIKing::AddFinishedAgent(CAIAgent* agent)
{
    // An agent listed twice would be deleted twice, and the King must not delete himself. The
    // agent stays valid until DeleteFinishedAgents() runs.
    if (agent != nullptr && agent != this && !m_finished.Contains(agent))
        m_finished.PushBack(agent);
}

// --- War targets ---

void CAIKing::SetWarTarget(const CCountryTag& country, float weight)
{
    // A tag with no letters or with the blank letters names no country and is ignored.
    if (country.GetLetters() == "---" || country.GetLetters().empty())
        return;
    for (SAIWarTarget& target : m_warTargets)
        if (target.country.GetIndex() == country.GetIndex()) {
            // The weight is replaced, not added up, and the target keeps its place in the list.
            target.weight = weight;
            return;
        }
    m_warTargets.push_back({country, weight});
}

void CAIKing::RemoveWarTarget(int32_t countryIndex)
{
    // SetWarTarget() keeps one entry per country, so removing the first match is enough. An
    // unknown index changes nothing.
    const auto found = std::find_if(m_warTargets.begin(), m_warTargets.end(), [countryIndex](const SAIWarTarget& t) {
        return t.country.GetIndex() == countryIndex;
    });
    if (found != m_warTargets.end())
        m_warTargets.erase(found);
}

// --- Requests ---

CAIRequest& CAIKing::OpenRequest(CAIAgent& requester, int32_t kind)
{
    // An agent has at most one open request of a kind; asking again returns that one in its old
    // place, even if the agent's priority has changed since.
    if (CAIRequest* open = requester.GetRequest(kind))
        return *open;
    // The smart pointer gives up the request: from here the King's list owns it, until the cleanup
    // in ServeRequests() or the destructor deletes it. The requester only points to it.
    CAIRequest* request = CAIRequest::Create(&requester, kind).release();
    requester.SetRequest(kind, request);
    // Before the first request of a strictly lower priority; orphaned
    // requests are passed over; equal priorities keep the filing order.
    const float priority = GetAIPriority(requester);
    CList<CAIRequest*>& list = Requests(kind);
    // With 55555, 100 and 0 waiting, a new request of priority 100 goes in just before the 0.
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        const CAIAgent* other = node->GetValue()->GetRequester();
        if (other != nullptr && GetAIPriority(*other) < priority) {
            list.InsertBefore(request, node);
            return *request;
        }
    }
    list.PushBack(request);
    return *request;
}

void CAIKing::RequestBudget(CAIAgent& requester, int32_t kind, float amount)
{
    if (kind < AI_RESOURCE_MONEY || kind > AI_RESOURCE_BUDGET4)
        return;
    CAIRequest& request = OpenRequest(requester, kind);
    // Amounts add up: asking for 30 and then for 20 while the first is open leaves one request for
    // 50.
    request.SetAmount(request.GetAmount() + amount);
}

void CAIKing::RequestArmies(CAIAgent& requester, float strength, CProvince* target)
{
    // Must be read before OpenRequest(), which creates the request. Only the first call sets the
    // target; later ones add strength and leave the target as it is.
    const bool fresh = requester.GetRequest(AI_RESOURCE_ARMIES) == nullptr;
    CAIRequest& request = OpenRequest(requester, AI_RESOURCE_ARMIES);
    request.SetAmount(request.GetAmount() + strength);
    if (fresh)
        request.SetTarget(target);
}

void CAIKing::RequestNavies(CAIAgent& requester, float strength, int32_t ships, CProvince* target)
{
    const bool fresh = requester.GetRequest(AI_RESOURCE_NAVIES) == nullptr;
    CAIRequest& request = OpenRequest(requester, AI_RESOURCE_NAVIES);
    request.SetAmount(request.GetAmount() + strength);
    // Strength and ship count add up separately; the target again stays that of the first call.
    request.SetShipCount(request.GetShipCount() + ships);
    if (fresh)
        request.SetTarget(target);
}

void CAIKing::RequestProvince(CAIAgent& requester, CProvince* target)
{
    const bool fresh = requester.GetRequest(AI_RESOURCE_PROVINCE) == nullptr;
    CAIRequest& request = OpenRequest(requester, AI_RESOURCE_PROVINCE);
    // A new request starts at 1.0.
    if (!fresh)
        request.SetAmount(request.GetAmount() + 1.0f);
    // Unlike with armies and navies the newest target wins, while the amount counts the calls:
    // after three of them it is 3.0.
    request.SetTarget(target);
}

void CAIKing::RequestPortProvince(CAIAgent& requester, CProvince* target)
{
    const bool fresh = requester.GetRequest(AI_RESOURCE_PORT) == nullptr;
    CAIRequest& request = OpenRequest(requester, AI_RESOURCE_PORT);
    // The same rule as for provinces: the first call leaves the starting amount and each further
    // one adds 1.0.
    if (!fresh)
        request.SetAmount(request.GetAmount() + 1.0f);
    request.SetTarget(target);
}

void CAIKing::RecordHolder(int32_t kind, CAIPlan* plan)
{
    if (plan == nullptr || kind < 0 || kind >= AI_RESOURCE_KINDS)
        return;
    CList<CAIPlan*>& list = Holders(kind);
    if (list.Contains(plan))
        return;
    // The list rises by priority, which lets ServeRequests() stop at the first plan that ranks too
    // high. The place follows the priority at this moment; a later change does not move the plan,
    // and equals keep the order in which they came.
    const float priority = plan->GetPriority();
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue() != nullptr && node->GetValue()->GetPriority() > priority) {
            list.InsertBefore(plan, node);
            return;
        }
    list.PushBack(plan);
}

void CAIKing::ForgetAgent(CAIAgent* agent)
{
    if (agent == nullptr)
        return;
    for (int32_t kind = 0; kind < AI_RESOURCE_KINDS; ++kind) {
        CList<CAIPlan*>& holders = Holders(kind);
        // An agent that is no plan matches nothing here, because null values are passed over
        // before the comparison.
        for (auto* node = holders.GetHead(); node != nullptr; node = node->GetNext())
            if (!node->IsRemoved() && node->GetValue() != nullptr && node->GetValue() == agent->AsPlan()) {
                // While ServeRequests() walks the holders the node must stay in place, so just its
                // value is cleared and the walk's end sweeps it out. Otherwise the node can go at
                // once.
                if (m_walkingHolders)
                    node->GetValue() = nullptr;
                else
                    holders.RemoveNode(node);
                break;
            }
        // The request is emptied and cut loose but not deleted, since it may be the very one being
        // served. The cleanup in ServeRequests() finds it without a requester and deletes it.
        if (CAIRequest* request = agent->GetRequest(kind)) {
            request->Clear();
            agent->SetRequest(kind, nullptr);
            request->SetRequester(nullptr);
        }
    }
}

void CAIKing::ServeRequests(int32_t kind)
{
    if (kind < 0 || kind >= AI_RESOURCE_KINDS)
        return;
    CList<CAIRequest*>& requests = Requests(kind);
    // Serving a request can lead back into this method. Only the outermost call purges and
    // deletes, so the nodes and requests an outer walk stands on stay valid.
    const bool outer = !requests.IsIterating();
    requests.SetIterating();
    for (auto* node = requests.GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        CAIRequest& request = *node->GetValue();
        if (request.IsEmpty() || request.GetRequester() == nullptr)
            continue;
        // Requests for units are the King's alone to meet. The others draw on his own stock first
        // and then, below, on the plans.
        if (request.IsUnitRequest())
            request.FulfilByKing(*this);
        else
            request.FulfilFrom(*this);
        // Asked again because the delivery may have met the request or ended its requester, which
        // ForgetAgent() shows by a null requester.
        if (request.IsUnitRequest() || request.IsEmpty() || request.GetRequester() == nullptr)
            continue;
        // Then the plans of lower priority, the lowest first.
        CList<CAIPlan*>& holders = Holders(kind);
        // The old flag is put back afterwards, so a nested walk neither sweeps the list nor ends
        // the protection while an outer one is still on it.
        const bool walking = m_walkingHolders;
        m_walkingHolders = true;
        for (auto* holder = holders.GetHead(); holder != nullptr; holder = holder->GetNext()) {
            if (request.IsEmpty() || request.GetRequester() == nullptr)
                break;
            CAIPlan* plan = holder->IsRemoved() ? nullptr : holder->GetValue();
            if (plan == nullptr)
                continue;
            // A holder at 100 gives nothing to a requester at 100, as 100.1 is not below 100, but
            // it gives to one at 55555. Every later holder was filed at the same priority or
            // higher, so the walk ends here instead of going on.
            if (!(plan->GetPriority() + kHolderMargin < GetAIPriority(*request.GetRequester())))
                break;
            request.FulfilFrom(*plan);
        }
        m_walkingHolders = walking;
        if (!walking)
            for (auto* holder = holders.GetHead(); holder != nullptr;) {
                // Read before the node may be removed.
                auto* next = holder->GetNext();
                if (!holder->IsRemoved() && holder->GetValue() == nullptr)
                    holders.RemoveNode(holder);
                holder = next;
            }
    }
    if (!outer)
        return;
    requests.PurgeRemoved();

    // The cleanup: what is served or orphaned goes.
    for (auto* node = requests.GetHead(); node != nullptr;) {
        auto* next = node->GetNext();
        if (!node->IsRemoved()) {
            CAIRequest* request = node->GetValue();
            // A request met only in part is kept with what is left and is served again in a later
            // call.
            if (request->GetRequester() == nullptr || request->IsEmpty()) {
                if (CAIAgent* requester = request->GetRequester())
                    requester->SetRequest(kind, nullptr);
                requests.RemoveNode(node);
                delete request;
            }
        }
        node = next;
    }

    // The Admiral takes the navies off the King's list: walk a copy.
    if (kind == AI_RESOURCE_NAVIES && m_admiral != nullptr) {
        const std::vector<CUnit*> navies(m_navies.begin(), m_navies.end());
        for (CUnit* navy : navies)
            if (navy->CanMove())
                m_admiral->TakeNavy(*navy);
    }
}

bool CAIKing::IsReadyToAttack(const CCountryTag& tag) const
{
    const CCountry* country = GetCountry();
    const CCountry* target = tag.GetCountry();
    if (country == nullptr || target == nullptr)
        return false;
    const CCountryTag& own = GetCountryTag();
    // Our regiments in a territory of ours and in the territories around it
    // that we may enter.
    const auto ownRegiments = [&](const CTerritory& territory) {
        // Counts regiments and not armies: one army of five subunits adds five.
        int32_t regiments = 0;
        const auto count = [&](const CTerritory& place) {
            for (const CProvince* province : place.GetProvinces())
                for (const CUnit* unit : province->GetUnits())
                    if (unit->IsArmy() && unit->GetOwner().GetIndex() == own.GetIndex())
                        regiments += static_cast<int32_t>(unit->GetSubunits().size());
        };
        count(territory);
        for (const CTerritory::CBorder& border : territory.GetBorders())
            if (border.territory != nullptr && !border.territory->GetProvinces().empty() &&
                country->CanEnterProvince(*border.territory->GetProvinces().front()))
                count(*border.territory);
        return regiments;
    };
    bool borders = false;
    for (const CTerritory* territory : target->GetTerritories()) {
        if (territory == nullptr)
            continue;
        for (const CTerritory::CBorder& border : territory->GetBorders()) {
            const CTerritory* next = border.territory;
            if (next == nullptr || next->GetTag().GetIndex() != own.GetIndex())
                continue;
            borders = true;
            // One regiment near any stretch of the common border is enough, so the search ends
            // with the first hit.
            if (ownRegiments(*next) >= 1)
                return true;
        }
    }
    // Without a common border there is no front to man first, and the country counts as ready.
    // With a border but no regiment near it the answer is no.
    return !borders;
}

float CAIKing::GetEnemyStrengthRatio() const
{
    const CCountry* country = GetCountry();
    // At peace, or without a country, the ratio is 0, the same as for enemies without armies.
    if (country == nullptr || !country->IsAtWar())
        return 0.0f;
    const CCountryDatabase& countries = GetCountryDatabase();
    float enemies = 0.0f;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& other = *countries.GetCountry(index);
        if (country->IsAtWarWith(other.GetTag()))
            enemies += static_cast<float>(SumArmyStrength(other.GetUnits()).GetThousandths()) / 1000.0f;
    }
    const float own = static_cast<float>(SumArmyStrength(country->GetUnits()).GetThousandths()) / 1000.0f;
    // Enemies of 30 and 15 against 20 of our own give 2.25. With no army of ours a fixed 1000
    // stands in for the division by zero.
    return own > 0.0f ? enemies / own : 1000.0f;
}
