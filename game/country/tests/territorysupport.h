// Test helpers of the territory tests: the sample countries on the sample
// map in a scratch folder, land provinces 1 to 30 held by ALD, EAS and NOR
// in turns of five, territories built; and a view of the territories by the
// ids of their provinces.
#pragma once

#include "game/country/tests/countrysupport.h"

#include "game/country/territory.h"
#include "game/map/provincetemplate.h"
#include "game/map/tests/mapsupport.h"

#include <filesystem>
#include <map>
#include <set>

namespace territorytest
{
// A territory as the ids of its provinces.
using Members = std::set<int32_t>;
// Per country letters: each territory with the pairs counted towards each
// bordering territory.
using Layout = std::map<std::string, std::map<Members, std::map<Members, int32_t>>>;

inline Members MembersOf(const CTerritory& territory)
{
    Members members;
    for (const CProvince* province : territory.GetProvinces())
        members.insert(province->GetId());
    return members;
}

class TerritoryTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        m_workingDirectory.reset();
        maptest::CopySampleMap(m_root / "map");
        m_workingDirectory.emplace(m_root);
        ASSERT_NE(CreateMap(&m_graphics), nullptr);
        m_game.RenewProvinceTable();
        // Land provinces 1 to 30 go to ALD, EAS and NOR in turns of five.
        const char* holders[] = {"ALD", "EAS", "NOR"};
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            Hold(id, holders[((id - 1) / 5) % 3]);
        BuildTerritories();
        ClearLog();
    }
    void TearDown() override
    {
        ClearTerritoryGroups();
        ClearTerritories();
        DestroyMap();
        m_game.RenewProvinceTable();
        DiplomacyTest::TearDown();
    }

    static CProvince& Province(int32_t id) { return *GetMap()->GetProvince(id); }
    // The sample's static modifiers, which the province and country sums
    // add, read from the data folder.
    static void LoadStaticModifiers()
    {
        CScriptReader reader(
            std::make_unique<CTextTokenSource>(std::string(TARN_DATA_DIR) + "/common/static_modifiers.txt"),
            "UNNAMED_SESSION");
        GetModifierDatabase().LoadStaticModifiers(reader, {});
    }
    // Gives the province to the country as owner and controller.
    static void Hold(int32_t id, const char* letters)
    {
        Province(id).SetOwner(Tag(letters), CDate(), false, false);
    }
    // The country takes control of the province; the territories follow.
    static void TakeControl(int32_t id, const char* letters)
    {
        Province(id).SetController(Tag(letters), CDate(), false);
    }
    static bool Adjacent(int32_t a, int32_t b)
    {
        const CProvinceTemplate& provinceTemplate = *GetMap()->GetProvinceTemplate(a);
        for (int32_t i = 0; i < provinceTemplate.GetAdjacencyCount(); ++i)
            if (provinceTemplate.GetNeighbourId(i) == b)
                return true;
        return false;
    }

    // The territories as the countries list them; each province points to
    // the territory that lists it, and every listed territory is the tag's.
    static Layout Snapshot()
    {
        Layout layout;
        const CCountryDatabase& database = GetCountryDatabase();
        for (int32_t i = 0; i < database.GetCount(); ++i) {
            const CCountry& country = *database.GetCountry(i);
            for (const CTerritory* territory : country.GetTerritories()) {
                EXPECT_EQ(territory->GetTag(), country.GetTag());
                for (const CProvince* province : territory->GetProvinces())
                    EXPECT_EQ(province->GetTerritory(), territory) << province->GetId();
                auto& borders = layout[country.GetTag().GetLetters()][MembersOf(*territory)];
                for (const CTerritory::CBorder& border : territory->GetBorders())
                    borders[MembersOf(*border.territory)] = border.count;
            }
        }
        return layout;
    }
    // The incremental state equals a fresh build.
    static void ExpectAsBuilt()
    {
        const Layout incremental = Snapshot();
        BuildTerritories();
        EXPECT_EQ(incremental, Snapshot());
    }
    static const CTerritory& TerritoryOf(int32_t id) { return *Province(id).GetTerritory(); }

    maptest::CRecordingGraphics m_graphics;
};

} // namespace territorytest
