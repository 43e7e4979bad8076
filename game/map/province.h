// A province of the map: so far the part of its state that the rating of
// modifiers reads (its id and name, its owner, its cores and its port). The
// rest of the province (population, buildings, its modifier, constructions,
// its save-game block) is built on top of this.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/definitions/ratedprovince.h"

#include <cstdint>
#include <string>
#include <vector>

class CContinent;
class CProvinceOwner;
class CRegion;
class IMapScreen;

class CProvince : public CRatedProvince
{
public:
    // A province without owner, cores or port.
    CProvince(int32_t id, std::string name);

    int32_t GetId() const { return m_id; }
    // The display name (its template's name).
    const std::string& GetName() const override { return m_name; }

    // The owning country; null while the province has none.
    const CProvinceOwner* GetOwnerCountry() const { return m_owner; }
    void SetOwner(const CProvinceOwner* owner) { m_owner = owner; }
    CCountryTag GetOwner() const override;
    bool HasOwner() const override;
    bool IsOwnerCapital() const override;

    // Cores are compared by country index.
    void AddCore(const CCountryTag& tag);
    bool IsCore(const CCountryTag& tag) const override;

    void SetPort(bool port) { m_port = port; }
    bool HasOwnedPort() const override { return HasOwner() && m_port; }

    // What the map hands over at load: the continent (null for none), the
    // regions in region-file order, the port and the in-game screen.
    const CContinent* GetContinent() const { return m_continent; }
    void SetContinent(const CContinent* continent) { m_continent = continent; }
    const std::vector<const CRegion*>& GetRegions() const { return m_regions; }
    void AddRegion(const CRegion* region) { m_regions.push_back(region); }
    // Creates the port in front of the province, in the sea zone.
    void CreatePort(int32_t seaZone);
    int32_t GetPortSeaZone() const { return m_portSeaZone; }
    IMapScreen* GetScreen() const { return m_screen; }
    void SetScreen(IMapScreen* screen) { m_screen = screen; }

    // Thousandths of crossing into the neighbour of an adjacency entry: the
    // cost of the pixel path to it.
    int32_t GetMovementCost(int32_t neighbourIndex) const;

private:
    int32_t m_id;
    std::string m_name;
    const CProvinceOwner* m_owner = nullptr;
    std::vector<CCountryTag> m_cores;
    bool m_port = false;
    const CContinent* m_continent = nullptr;
    std::vector<const CRegion*> m_regions;
    int32_t m_portSeaZone = 0;
    IMapScreen* m_screen = nullptr;
};
