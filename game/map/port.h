// A province's port: where the fleets lying in the province stand on the
// map, in the sea zone named by the map's positions file. Clicking it
// selects one of its fleets; repeated clicks cycle through them, the
// player's own first.
//
// Ownership: the province owns its port; the port only points to the fleets
// (the units code adds and removes them).
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/map/mapitem.h"

#include <cstdint>
#include <string>
#include <vector>

// What a port reads of a fleet lying in it: the map item the player selects
// (drawn and picked by the map display), whose it is and how many ships it
// holds.
class CPortFleet : public CMapItem
{
public:
    virtual const CCountryTag& GetCountryTag() const = 0;
    virtual int32_t GetSubunitCount() const = 0;
};

class CPort final : public CMapItem
{
public:
    explicit CPort(int32_t seaZone) : m_seaZone(seaZone) {}

    // The id of the sea province the port lies in.
    int32_t GetSeaZone() const { return m_seaZone; }

    // The fleets in the order a click cycles through them; a fleet is listed
    // once.
    const std::vector<CPortFleet*>& GetFleets() const { return m_fleets; }
    void AddFleet(CPortFleet& fleet);
    void RemoveFleet(const CPortFleet& fleet);
    // The ships of every fleet in the port.
    int32_t CountShips() const;

    int32_t GetItemKind() const override { return MAP_ITEM_PORT; }
    // The first fleet's answer; false without a fleet.
    bool Test() const override;
    // The first fleet's tooltip; the "PORT" text without a fleet.
    std::string GetTooltipText() const override;
    // The port leaves the selection and gives its place to a fleet: the
    // only one, or, with several, the next in turn with the player's own
    // fleets leading.
    void Select(CMapSelection& selection) override;
    std::string GetItemName() const override { return "port"; }

private:
    std::vector<CPortFleet*> m_fleets;
    int32_t m_seaZone;
};
