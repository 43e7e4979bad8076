// Conditions that open another scope. The "any_" kinds, rival_countries and
// threat_countries ask whether some neighbouring or owned province, some
// neighbouring or rival country, or some character around the scope's
// satisfies every condition of their block:
//
//     any_neighbor_province = { owned_by = this }
//     any_child = { is_female = yes age = 16 }
//
// A map region's name as the key asks the same of the region's provinces,
// and a scope target as the key (a scope keyword such as owner or ruler, a
// country tag, a province id, a character objective's tag) evaluates its
// block in the scope the target names:
//
//     latium = { owned_by = ROM }
//     capital_scope = { population = 5 }
//
// Each tries its candidates in a copy of the scope in which the province,
// the country's tag or the character is the candidate's; the scope given
// never changes. An empty block holds when there is at least one candidate.
// The tooltip is a header line (with the name of the scope's province,
// country or character for most kinds) and the block's lines one level
// deeper, described in the scope given.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/scopeselector.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CRegion;

// A node that holds when every child holds for some candidate.
class CScopeOpeningTrigger : public CTrigger
{
public:
    bool Evaluate(const CScope& scope) const final;
    std::string GetTooltip(const CScope&, bool, int32_t) const final { return std::string(); }
    std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const final;

    // What the header shows in parentheses after its text: nothing, or the
    // name of the scope's province, country or character.
    enum EHeaderName
    {
        NO_NAME,
        PROVINCE_NAME,
        COUNTRY_NAME,
        CHARACTER_NAME,
    };

protected:
    // Is given a copy of the scope for each candidate, in order, with the
    // candidate in it; answers true to stop the walk.
    using TVisit = std::function<bool(const CScope& candidate)>;

    CScopeOpeningTrigger(const char* headerKey, EHeaderName headerName)
        : m_headerKey(headerKey), m_headerName(headerName)
    {
    }

    // Calls `visit` with `copy` set to each candidate in turn until it
    // answers true; answers whether it did. `copy` starts as a copy of
    // `scope`.
    virtual bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const = 0;

    // The computer player's walk over every candidate, with the weight
    // whole for each.
    void CollectGoalsOfEveryCandidate(CAIStrategy& strategy, const CScope& scope, bool negated,
                                      int32_t weight) const;

private:
    // The header line's text key.
    const char* m_headerKey;
    EHeaderName m_headerName;
};

// "any_neighbor_province": a province next to the scope's that has an owner.
class CAnyNeighborProvinceTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyNeighborProvinceTrigger() : CScopeOpeningTrigger("NEIGHBOR_PROVINCE_STARTS", NO_NAME) {}
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        CollectGoalsOfEveryCandidate(strategy, scope, negated, weight);
    }

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_empty_neighbor_province": a land province next to the scope's that
// no country owns.
class CAnyEmptyNeighborProvinceTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyEmptyNeighborProvinceTrigger() : CScopeOpeningTrigger("EMPTY_NEIGHBOR_PROVINCE_STARTS", PROVINCE_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_trade_route": the other end of a trade route of the scope's
// province, in the order of the province's routes.
class CAnyTradeRouteTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyTradeRouteTrigger() : CScopeOpeningTrigger("ANY_TRADE_ROUTE_STARTS", PROVINCE_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_province": a province the scope's country owns.
class CAnyProvinceTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyProvinceTrigger() : CScopeOpeningTrigger("ANY_PROVINCE_STARTS", COUNTRY_NAME) {}
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        CollectGoalsOfEveryCandidate(strategy, scope, negated, weight);
    }

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_sea_province": a sea zone; for a scope of a real country, one where
// a unit of that country stands.
class CAnySeaProvinceTrigger final : public CScopeOpeningTrigger
{
public:
    CAnySeaProvinceTrigger() : CScopeOpeningTrigger("ANY_SEA_PROVINCE_STARTS", NO_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_garrisoned_province": a land province where an army of the scope's
// country stands outside a battle and a siege; once per such army.
class CAnyGarrisonedProvinceTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyGarrisonedProvinceTrigger() : CScopeOpeningTrigger("ANY_GARRISONED_PROVINCE_STARTS", COUNTRY_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_character": a character of the scope's country other than the root
// scope's.
class CAnyCharacterTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyCharacterTrigger() : CScopeOpeningTrigger("ANY_CHARACTER_STARTS", COUNTRY_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_family_member": a character of the country the scope's character
// works for who bears the family name of the root scope's character, other
// than that character.
class CAnyFamilyMemberTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyFamilyMemberTrigger() : CScopeOpeningTrigger("ANY_FAMILY_MEMBER_STARTS", COUNTRY_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_neighbor_country": a neighbour of the scope's country.
class CAnyNeighborCountryTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyNeighborCountryTrigger() : CScopeOpeningTrigger("NEIGHBOR_COUNTRY_STARTS", NO_NAME) {}
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        CollectGoalsOfEveryCandidate(strategy, scope, negated, weight);
    }

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "rival_countries": a country the computer player of the scope's country
// counts among its rivals.
class CRivalCountriesTrigger final : public CScopeOpeningTrigger
{
public:
    CRivalCountriesTrigger() : CScopeOpeningTrigger("RIVAL_COUNTRY_STARTS", NO_NAME) {}
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        CollectGoalsOfEveryCandidate(strategy, scope, negated, weight);
    }

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "threat_countries": a country the computer player of the scope's country
// counts among its threats.
class CThreatCountriesTrigger final : public CScopeOpeningTrigger
{
public:
    CThreatCountriesTrigger() : CScopeOpeningTrigger("THREAT_COUNTRY_STARTS", NO_NAME) {}
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        CollectGoalsOfEveryCandidate(strategy, scope, negated, weight);
    }

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_rival", "any_friend": a rival, a friend of the scope's character.
class CAnyRivalTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyRivalTrigger() : CScopeOpeningTrigger("ANY_RIVAL_STARTS", CHARACTER_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

class CAnyFriendTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyFriendTrigger() : CScopeOpeningTrigger("ANY_FRIEND_STARTS", CHARACTER_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// "any_child", "any_sibling": a child, a brother or sister of the scope's
// character who has not died.
class CAnyChildTrigger final : public CScopeOpeningTrigger
{
public:
    CAnyChildTrigger() : CScopeOpeningTrigger("ANY_CHILD_STARTS", CHARACTER_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

class CAnySiblingTrigger final : public CScopeOpeningTrigger
{
public:
    CAnySiblingTrigger() : CScopeOpeningTrigger("ANY_SIBLING_STARTS", CHARACTER_NAME) {}

protected:
    bool VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const override;
};

// A region's name as the key: some province of the region satisfies the
// block.
class CRegionNameTrigger final : public CTrigger
{
public:
    explicit CRegionNameTrigger(const CRegion& region) : m_region(&region) {}

    const CRegion& GetRegion() const { return *m_region; }

    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope&, bool, int32_t) const override { return std::string(); }
    // The region's name, then the block's lines in the scope given without
    // its province.
    std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // The block is walked in each province of the region.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

private:
    // Not owned: the map's.
    const CRegion* m_region;
};

// A scope target as the key: the block holds in the scope the target
// names. A target not found makes the node fail and the goal walks pass
// over the block.
class CScopeChangeTrigger final : public CTrigger
{
public:
    explicit CScopeChangeTrigger(CToken key) : m_selector(std::move(key)) {}

    const CScopeSelector& GetSelector() const { return m_selector; }

    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope&, bool, int32_t) const override { return std::string(); }
    // A header naming the target (the province, the localised keyword, or
    // whom a character's objective of that tag concerns), then the block's
    // lines in the target's scope.
    std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;

private:
    // The target's scope; the scope given is copied, so that a draw the
    // resolution makes leaves it as it was.
    CScope Resolve(const CScope& scope) const;
    std::string GetHeader(const CScope& scope) const;

    CScopeSelector m_selector;
};

// The node of one of the scope-opening keywords; null for any other key.
std::unique_ptr<CTrigger> CreateScopeOpeningTrigger(int32_t keyId);
// The node of a key that is no keyword: a region's name, or a scope target
// (a country tag, a province id, a scope keyword, a character objective's
// tag). Null for a key that names neither.
std::unique_ptr<CTrigger> CreateRegionOrScopeTrigger(const CToken& key);
