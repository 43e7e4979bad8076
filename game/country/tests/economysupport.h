// Test helpers of the economy and unit tests: the sample world of the
// territory tests (ALD, EAS and NOR holding the land in turns of five) with
// the sample defines, summed-modifier values set from script text, and
// armies and navies made of the sample unit types.
#pragma once

#include "game/country/tests/territorysupport.h"

#include "engine/platform/audio/sound.h"
#include "game/definitions/defines.h"
#include "game/map/construction.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace economytest
{
// Counts the sounds started; a started sound plays until the test stops it.
class CRecordingSounds final : public CSilentSoundManager
{
public:
    void PlayWithVolume(int32_t id, int32_t, int32_t, int32_t) override
    {
        started.push_back(id);
        playing = true;
    }
    bool IsPlaying(int32_t) override { return playing; }

    std::vector<int32_t> started;
    bool playing = false;
};

// Installs a recorder as the sound manager until SetSoundManager(nullptr).
inline CRecordingSounds& InstallRecordingSounds()
{
    auto sounds = std::make_unique<CRecordingSounds>();
    CRecordingSounds& installed = *sounds;
    SetSoundManager(std::move(sounds));
    return installed;
}

inline CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

class EconomyTest : public territorytest::TerritoryTest
{
protected:
    void SetUp() override
    {
        TerritoryTest::SetUp();
        GetDefines().Load(std::string(TARN_DATA_DIR) + "/common/defines.txt");
        ClearLog();
    }
    void TearDown() override
    {
        DestroyDefines();
        TerritoryTest::TearDown();
    }

    // Adds the values of the modifier text ("land_morale = 0.05") to the
    // country's summed modifier.
    void AddModifier(CCountry& country, const std::string& text)
    {
        country.GetModifier().Add(ReadModifier(text));
    }
    void AddModifier(CProvince& province, const std::string& text)
    {
        province.GetModifiers().Add(ReadModifier(text));
    }

    // The land neighbours of the province, in adjacency order.
    static std::vector<int32_t> LandNeighbours(int32_t id)
    {
        std::vector<int32_t> ids;
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (place.GetNeighbourId(i) < GetMap()->GetSeaStart())
                ids.push_back(place.GetNeighbourId(i));
        return ids;
    }
    // The province's mercenary pool, as a save sets it.
    static void SetPool(CProvince& province, int32_t thousandths)
    {
        countrytest::CTextReader reader("mercenary = " + std::to_string(thousandths / 1000) + "." +
                                        std::to_string(thousandths % 1000 / 100));
        reader.Get().Read(province);
    }

    static const CSubunitType& Type(const char* name)
    {
        const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find(name);
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
    // A unit of the country standing in the province, with one subunit per
    // type named (a "+" before the name makes it a mercenary).
    static CUnit& MakeUnit(const char* country, bool navy, int32_t location, std::initializer_list<const char*> types)
    {
        std::unique_ptr<CUnit> unit;
        if (navy)
            unit = std::make_unique<CNavy>(CId());
        else
            unit = std::make_unique<CArmy>(CId());
        for (const char* name : types) {
            const bool mercenary = name[0] == '+';
            std::unique_ptr<CSubunit> subunit;
            if (navy)
                subunit = std::make_unique<CShip>(CId());
            else
                subunit = std::make_unique<CRegiment>(CId());
            subunit->SetType(&Type(mercenary ? name + 1 : name));
            subunit->SetMercenary(mercenary);
            unit->AddSubunit(std::move(subunit));
        }
        CUnit& held = *unit;
        Country(country).AddUnit(std::move(unit));
        held.SetLocation(location);
        return held;
    }

private:
    const CModifier& ReadModifier(const std::string& text)
    {
        auto modifier = std::make_unique<CModifier>();
        countrytest::CTextReader reader(text);
        reader.Get().Read(*modifier);
        m_modifiers.push_back(std::move(modifier));
        return *m_modifiers.back();
    }

    std::vector<std::unique_ptr<CModifier>> m_modifiers;
};
} // namespace economytest
