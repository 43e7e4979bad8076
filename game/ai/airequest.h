// A request an agent files with its King for one kind of resource (0 money,
// 1 manpower, 2..4 the further budgets, 5 armies, 6 navies, 7 a province,
// 8 a province with a port). The King keeps the requests of a kind ordered
// by the requester's priority and serves them on every tick, from what it
// holds and then from plans of lower priority (CAIKing::ServeRequests).
//
// The requester keeps a pointer to its open request of the kind; the two are
// always cleared together. A request that lost its requester (orphaned) or
// is empty is deleted by the King's next service of the kind.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiagent.h"

#include <cstdint>
#include <memory>

class CAIKing;
class CProvince;

class CAIRequest
{
public:
    virtual ~CAIRequest() = default;

    CAIRequest(const CAIRequest&) = delete;
    CAIRequest& operator=(const CAIRequest&) = delete;

    // A request of the kind with amount 0 (1.0 for the province kinds); null
    // for an unknown kind.
    static std::unique_ptr<CAIRequest> Create(CAIAgent* requester, int32_t kind);

    // Nothing left to give: amount at most 0.000001 (and, for navies, no
    // ship wanted).
    virtual bool IsEmpty() const;
    // Armies and navies: the King serves them itself (FulfilByKing).
    virtual bool IsUnitRequest() const { return false; }
    virtual void Clear() { SetAmount(0.0f); }
    virtual float GetAmount() const { return m_amount; }
    // Serves what the giver can of the request.
    virtual void FulfilFrom(CAIAgent& /*giver*/) {}
    virtual void FulfilByKing(CAIKing& /*king*/) {}
    // A negative amount is stored as 0.
    virtual void SetAmount(float amount) { m_amount = amount < 0.0f ? 0.0f : amount; }

    int32_t GetKind() const { return m_kind; }
    CAIAgent* GetRequester() const { return m_requester; }
    void SetRequester(CAIAgent* requester) { m_requester = requester; }
    CProvince* GetTarget() const { return m_target; }
    void SetTarget(CProvince* target) { m_target = target; }
    int32_t GetShipCount() const { return m_ships; }
    void SetShipCount(int32_t ships) { m_ships = ships < 0 ? 0 : ships; }

protected:
    CAIRequest(CAIAgent* requester, int32_t kind) : m_kind(kind), m_requester(requester) {}

private:
    int32_t m_kind;
    CAIAgent* m_requester;
    float m_amount = 0.0f;
    CProvince* m_target = nullptr;
    int32_t m_ships = 0;
};

// The most units one army or navy service weighs.
constexpr int32_t AI_MAX_UNIT_CANDIDATES = 100;
