// A trade route: two provinces of different trade goods, the source ("from")
// and the destination ("to"). Once set up and while not blockaded it pays
// the countries that own its ends a monthly income, and each end receives the
// modifier of the other end's goods. The trade manager makes, keeps and
// removes the routes; a route knows its ends, the owners they had when it was
// made, the path found between them and the day it is set up.
//
//     route = { from = 12 to = 15 date = "480.2.1" }
//
// The path is searched again whenever a route is made or read: a save keeps
// only the ends and the set-up date.
//
// Ownership: the trade manager owns its routes; a route owns its path.
// Provinces and countries point to the routes they take part in.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>

class CProvince;

// The provinces a route passes after its source, ending with the
// destination, and what the way costs, in thousandths: over land or by sea,
// never both.
class CTradeRoutePath
{
public:
    CList<int32_t>& GetProvinces() { return m_provinces; }
    const CList<int32_t>& GetProvinces() const { return m_provinces; }
    int32_t GetTotalCost() const { return m_totalCost; }
    int32_t GetLandCost() const { return m_landCost; }
    int32_t GetSeaCost() const { return m_seaCost; }
    void SetLandCost(int32_t cost);
    void SetSeaCost(int32_t cost);

private:
    CList<int32_t> m_provinces;
    int32_t m_totalCost = 0;
    int32_t m_landCost = 0;
    int32_t m_seaCost = 0;
};

// A way's cost (thousandths) as a route's income counts it: up to 1.000 as
// it is, more as 1.000 plus the cost divided by 2.5 (1.001 counts 1.400),
// and no more than 10.000 (5.000).
int64_t TradeCostTerm(int64_t cost);

class CTradeRoute final : public CPersistent
{
public:
    // A route to read from a save: no ends, no owners, no path.
    CTradeRoute();
    // A route between the two provinces, with their owners of today. With
    // the flag the way is searched at once, over land first, then by sea;
    // the route is set up after trade value 4 days.
    CTradeRoute(CProvince& source, CProvince& destination, bool search);
    ~CTradeRoute() override;

    CTradeRoute(const CTradeRoute&) = delete;
    CTradeRoute& operator=(const CTradeRoute&) = delete;

    CProvince* GetSource() const { return m_source; }
    CProvince* GetDestination() const { return m_destination; }
    // The end that is not the province (the destination for the source).
    CProvince* GetOtherEnd(const CProvince& province) const;
    // The owners of the ends when the route was made or read.
    const CCountryTag& GetSourceOwner() const { return m_sourceOwner; }
    const CCountryTag& GetDestinationOwner() const { return m_destinationOwner; }
    const CTradeRoutePath* GetPath() const { return m_path.get(); }
    const CDate& GetSetUpDate() const { return m_setUpDate; }

    // Searches the way anew, over land for the destination's owner or by
    // sea; the route keeps the new record, empty when nothing was found.
    bool FindPath(bool land);
    // A way was found and the two ends' goods differ.
    bool IsValid() const;
    // Today is the set-up date or later.
    bool IsSetUp() const;
    // The destination's controller is at war with the source's; else, for
    // ends that are not neighbours, hostile ships lie before either end.
    bool IsBlockaded() const;
    // Every land province of the way belongs to an end's owner or lets the
    // destination owner's trade pass.
    bool IsPathOpen() const;
    // The month's income for the country of the tag, at least 0.010.
    CFixedPoint CalculateIncome(const CCountryTag& tag) const;
    // The most CalculateIncome could answer for the tag, whatever way the
    // route takes (and whether it found one); the largest income when the
    // trade values or the country's modifiers allow no such bound.
    CFixedPoint CalculateMostIncome(const CCountryTag& tag) const;
    // Trade value 6 for each whole year since the set-up, at most 100 years.
    CFixedPoint GetAgeBonus() const;
    // Blockaded, not yet set up (with its date), or set up.
    std::string GetTooltip() const;

    // "from", "to" and "date".
    void Write(CScriptWriter& writer) const override;
    // A "from" or "to" that names no province of the game leaves that end
    // unset; any other key is passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The owners of today and the way; the saved set-up date stays.
    void OnReadEnd() override;

private:
    // CalculateIncome for the income of the way, in thousandths.
    CFixedPoint IncomeWith(const CCountryTag& tag, int64_t wayIncome) const;

    CProvince* m_source = nullptr;
    CProvince* m_destination = nullptr;
    CCountryTag m_sourceOwner;
    CCountryTag m_destinationOwner;
    std::unique_ptr<CTradeRoutePath> m_path;
    CDate m_setUpDate;
};
