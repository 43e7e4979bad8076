// Test helpers of the country tests: the sample data folder as the working
// directory with its texts, the definitions the countries name (cultures,
// religions, omens, event modifiers, governments, technology), the country
// database loaded from countries.txt and country_colors.txt, and every
// database undone at the end. Scripts in memory are read and written in text and binary form.
#pragma once

#include "engine/script/scriptreader.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/definitions/tests/technologysupport.h"
#include "game/definitions/graphicalculturetype.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace countrytest
{
using modifiertest::CTextReader;

// A game date, the player's country and provinces the tests set, else the
// loaded map's; no game screen.
class CTestGameLink final : public CGameLink
{
public:
    CTestGameLink() { SetGameLink(this); }
    ~CTestGameLink() override
    {
        SetProvinceTable({});
        SetGameLink(nullptr);
    }

    CDate GetDate() const override { return date; }
    // A province of the test's own, which stands for its id before the
    // map's (the first added of an id before later ones).
    CProvince& AddProvince(std::unique_ptr<CProvince> province)
    {
        provinces.push_back(std::move(province));
        RenewProvinceTable();
        return *provinces.back();
    }
    // The province table FindProvince reads: the test's own provinces, else
    // the loaded map's; renewed when the map comes or goes.
    void RenewProvinceTable()
    {
        m_table.clear();
        if (const CMap* map = GetMap())
            for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
                m_table.push_back(map->GetProvince(id));
        for (auto own = provinces.rbegin(); own != provinces.rend(); ++own) {
            const int32_t id = (*own)->GetId();
            if (id < 0)
                continue;
            if (static_cast<size_t>(id) >= m_table.size())
                m_table.resize(static_cast<size_t>(id) + 1, nullptr);
            m_table[static_cast<size_t>(id)] = own->get();
        }
        SetProvinceTable(m_table);
    }
    bool IsInGame() const override { return inGame; }
    int32_t GetPlayerTagIndex() const override { return playerTagIndex; }

    CDate date;
    // The test's own provinces (AddProvince).
    std::vector<std::unique_ptr<CProvince>> provinces;
    int32_t playerTagIndex = -1;
    bool inGame = false;

private:
    std::vector<CProvince*> m_table;
};

// The date of the text "year.month.day".
inline CDate Date(const std::string& text)
{
    return CDate(text);
}

class CountryTest : public techtest::CDefinitionsTest
{
protected:
    void SetUp() override
    {
        CDefinitionsTest::SetUp();
        m_workingDirectory.reset();
        m_workingDirectory.emplace(TARN_DATA_DIR);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        GetGraphicalCultureTypeDatabase().Load(*Open("\\graphicalculturetype.txt"));
        GetCultureDatabase().Load(*Open("\\cultures.txt"));
        GetReligionDatabase().Load(*Open("\\religion.txt"));
        GetOmenDatabase().Load(*Open("\\omens.txt"));
        GetModifierDatabase().LoadStaticModifiers(*Open("\\event_modifiers.txt"), {});
        GetBuildingDatabase().Load(*Open("\\buildings.txt"));
        GetTradeGoodsDatabase().Load(*Open("\\tradegoods.txt"));
        CTechnologyDatabase& technology = GetTechnologyDatabase();
        technology.Load(*Open("\\technology.txt"));
        GetIdeaDatabase().Load(*Open("\\ideas.txt"));
        GetGovernmentDatabase().Load(*Open("\\governments.txt"));
        technology.LoadTechnologyFiles();
        technology.LoadInventions();
        ClearLog();
    }
    void TearDown() override
    {
        // Provinces that changed hands made territories.
        ClearTerritoryGroups();
        ClearTerritories();
        GetDiplomacy().DeleteRelations();
        g_diplomacy.Destroy();
        DestroyCountryDatabase();
        DestroyTradeGoodsDatabase();
        DestroyOmenDatabase();
        DestroyModifierDatabase();
        DestroyReligionDatabase();
        DestroyCultureDatabase();
        FreeGraphicalCultureTypeDatabase();
        CDefinitionsTest::TearDown();
    }

    static std::unique_ptr<CScriptReader> Open(const char* file)
    {
        return std::make_unique<CScriptReader>(
            std::make_unique<CTextTokenSource>(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, file)),
            "UNNAMED_SESSION");
    }

    // The sample countries as the application loads them.
    static void LoadSampleCountries()
    {
        GetCountryDatabase().Load(*Open("\\countries.txt"));
        GetCountryDatabase().LoadColors(*Open("\\country_colors.txt"));
    }
    static void LoadCountries(const std::string& text)
    {
        CTextReader reader(text);
        GetCountryDatabase().Load(reader.Get());
    }
    static CCountry& Country(const char* letters)
    {
        return *GetCountryDatabase().FindTag(letters).GetCountry();
    }
    // Each country that owns a province (a province id of its own), so that
    // the others write their records about it.
    static void GiveProvinces(const std::vector<const char*>& letters)
    {
        int32_t id = 1;
        for (const char* tag : letters)
            Country(tag).GetOwnedProvinces().PushBack(id++);
    }

    CTestGameLink m_game;
};

// The sample countries on 480.1.1, with relations made as the game makes
// them.
class DiplomacyTest : public CountryTest
{
protected:
    void SetUp() override
    {
        CountryTest::SetUp();
        LoadSampleCountries();
        ClearLog();
        m_game.date = Date("480.1.1");
    }

    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
    // A relation between the two, applied and listed in the diplomacy.
    template <typename T>
    static T& Make(const char* first, const char* second, const CDate& start)
    {
        auto relation = std::make_unique<T>();
        relation->SetParties(Tag(first), Tag(second), start);
        relation->Apply();
        T& held = *relation;
        GetDiplomacy().AddRelation(std::move(relation));
        return held;
    }
    static CCountryRelation& Record(const char* country, const char* other)
    {
        return Country(country).GetRelation(Tag(other));
    }
};

// The object's statements in text or binary form, as bytes.
inline std::string Written(const CPersistent& object, bool binary)
{
    const CByteBuffer buffer = scripttest::WriteStatements(object, binary);
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// Writes the object, reads that into `target` and writes `target`: both
// writings, in the same form. A country read takes back the sum of
// modifiers its block held, as a load does once the world is read.
inline std::pair<std::string, std::string> WriteReadWrite(const CPersistent& object, CPersistent& target,
                                                          bool binary)
{
    const std::string first = Written(object, binary);
    scripttest::RoundTrip(object, target, binary);
    // A country read from a block takes back the summed modifier it held,
    // as a loaded game does once its own sums are made.
    if (auto* country = dynamic_cast<CCountry*>(&target))
        country->RestoreSavedModifierSum();
    return {first, Written(target, binary)};
}
} // namespace countrytest
