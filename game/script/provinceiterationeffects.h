// Blocks that run their effects for each country or province of a set, or
// for one member of the set drawn at random:
//
//     any_owned = { limit = { is_core = THIS } citizens = 0.5 }
//     random_neighbor_province = { limit = { is_capital = no } add_core = THIS }
//
// Each member that passes the set's filters and the "limit" becomes the
// country (any_country, any_neighbor_country, random_country) or the
// province (the others) of a copy of the scope, in which the children run.
// The countries never include the scope's own one, nor the null country.
// The set is taken before the first member runs, so a child that changes it
// (a province given away during any_owned) does not break the walk.
//
// The random keywords gather the members that pass, seed the scope's own
// generator again from its seed (ResetRandom) and draw one: describing and
// executing the same scope name the same member.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateProvinceIterationEffect(int32_t keyId);

// The members of an iteration: country indices or province ids.
class CIterationEffect : public CScopedEffect
{
public:
    // The members of the set in the scope, in order, after the filters of
    // the set (not the limit).
    virtual std::vector<int32_t> GetMembers(const CScope& scope) const = 0;
    // The members are countries (else provinces).
    virtual bool IsCountrySet() const { return false; }

    // The members for which the limit holds, each tested in a copy of the
    // scope with the member in place.
    std::vector<int32_t> CollectCandidates(const CScope& scope) const;

protected:
    // Puts the member in the copy: its country tag or its province.
    void Place(CScope& copy, int32_t member) const;
    // A fresh copy of the scope for each member (else one copy for the
    // walk).
    virtual bool IsFreshCopyPerMember() const { return false; }
};

// The any_ keywords: the children for each member.
class CAnyIterationEffect : public CIterationEffect
{
public:
    void Execute(CScope& scope) const override;
    // The children's lines for each member, in the member's scope.
    std::string GetDescription(CScope& scope) const override;

protected:
    // Put before a member's lines.
    virtual std::string GetMemberHeader(int32_t) const { return std::string(); }
};

// The random_ keywords: the children for one member drawn among those that
// pass.
class CRandomIterationEffect : public CIterationEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;
    // The member the scope draws; -1 when none passes. Seeds the scope's
    // generator again and draws once.
    int32_t Pick(CScope& scope) const;
};

// "any_country", "random_country": every country of the database.
class CAnyCountryEffect final : public CAnyIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
    bool IsCountrySet() const override { return true; }
};
class CRandomCountryEffect final : public CRandomIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
    bool IsCountrySet() const override { return true; }

protected:
    bool IsFreshCopyPerMember() const override { return true; }
};

// "any_neighbor_country": the neighbours of the scope's country; each
// member's lines start with "(<name>): ".
class CAnyNeighborCountryEffect final : public CAnyIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
    bool IsCountrySet() const override { return true; }

protected:
    std::string GetMemberHeader(int32_t member) const override;
};

// "any_owned", "random_owned": the provinces the scope's country owns.
class CAnyOwnedEffect final : public CAnyIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;

protected:
    bool IsFreshCopyPerMember() const override { return true; }
};
class CRandomOwnedEffect final : public CRandomIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;

protected:
    bool IsFreshCopyPerMember() const override { return true; }
};

// "any_neighbor_province", "random_neighbor_province": the neighbours of
// the scope's province that have an owner.
class CAnyNeighborProvinceEffect final : public CAnyIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
};
class CRandomNeighborProvinceEffect final : public CRandomIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
};

// "random_empty_neighbor_province": the land neighbours without an owner.
class CRandomEmptyNeighborProvinceEffect final : public CRandomIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
};

// "any_trade_route": the other end of each trade route of the scope's
// province, in the order of the province's routes.
class CAnyTradeRouteEffect final : public CAnyIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
};

// "random_garrisoned_province": the land provinces where an army of the
// scope's country stands, free of battle and siege; once per army, so a
// province with three armies is three times as likely.
class CRandomGarrisonedProvinceEffect final : public CRandomIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
};

// "random_sea_province": the sea provinces; for a scope of a country, only
// those where a unit of the country stands.
class CRandomSeaProvinceEffect final : public CRandomIterationEffect
{
public:
    std::vector<int32_t> GetMembers(const CScope& scope) const override;
};
