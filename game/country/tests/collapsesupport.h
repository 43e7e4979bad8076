// Test helpers of the collapse, annexation and starting-army tests: the
// economy tests' world (ALD, EAS and NOR holding the land in turns of five)
// with wars in the game's active-war list, and a game link that records
// what a country's collapse and annexation ask of the game.
#pragma once

#include "game/country/tests/economysupport.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <memory>
#include <string>
#include <vector>

namespace collapsetest
{
using countrytest::Date;
using economytest::Fixed;

// The game of the tests, recording the requests made of it in order.
class CRecordingGame final : public CGameLink
{
public:
    // Stands in for the game while it exists, then installs it again.
    explicit CRecordingGame(CGameLink& game) : m_game(&game) { SetGameLink(this); }
    ~CRecordingGame() override { SetGameLink(m_game); }

    CDate GetDate() const override { return m_game->GetDate(); }
    bool IsInGame() const override { return false; }
    void TriggerOnAction(const std::string& name, CScope&) override { requests.push_back("on-action " + name); }
    void CheckRebelProvinces(const CCountryTag& tag) override { requests.push_back("rebels " + tag.GetLetters()); }
    void RecheckCountryCombats(const CCountryTag& tag) override
    {
        requests.push_back("combats " + tag.GetLetters());
    }
    int32_t GetPlayerTagIndex() const override { return m_game->GetPlayerTagIndex(); }
    void ChangeTag(const CCountryTag& a, const CCountryTag& b) override
    {
        requests.push_back("tags " + a.GetLetters() + " and " + b.GetLetters());
    }

    std::vector<std::string> requests;

private:
    CGameLink* m_game;
};

class CollapseTest : public economytest::EconomyTest
{
protected:
    void TearDown() override
    {
        g_activeWars.Destroy();
        EconomyTest::TearDown();
    }

    // A war of the active-war list between the sides, given by letters.
    static CWar& War(std::vector<const char*> attackers, std::vector<const char*> defenders)
    {
        CWar& war = GetActiveWars().Add(std::make_unique<CWar>());
        for (const char* letters : attackers)
            war.AddAttacker(Tag(letters));
        for (const char* letters : defenders)
            war.AddDefender(Tag(letters));
        return war;
    }
    static std::vector<std::string> Letters(const std::vector<CCountryTag>& tags)
    {
        std::vector<std::string> letters;
        for (const CCountryTag& tag : tags)
            letters.push_back(tag.GetLetters());
        return letters;
    }
    // The province's owner and controller as "ALD/EAS".
    static std::string Holders(int32_t id)
    {
        const CProvince& province = Province(id);
        return province.GetOwner().GetLetters() + "/" + province.GetController().GetLetters();
    }
    // No diplomatic relation names the country of the letters, no war
    // lists it, and no record about it or of it holds a relation, a war or a
    // casus belli.
    static void ExpectNoRelationsWith(const char* letters)
    {
        const CCountryTag tag = Tag(letters);
        for (const auto& relation : GetDiplomacy().GetRelations()) {
            EXPECT_FALSE(relation->GetFirst() == tag) << letters;
            EXPECT_FALSE(relation->GetSecond() == tag) << letters;
        }
        for (const auto& war : GetActiveWars().GetWars())
            EXPECT_FALSE(war->HasTakenPart(tag)) << letters;
        const CCountryDatabase& database = GetCountryDatabase();
        for (int32_t i = 0; i < database.GetCount(); ++i) {
            const CCountry& country = *database.GetCountry(i);
            for (const CCountryRelation* record : {&country.GetRelation(tag), &Country(letters).GetRelation(i)}) {
                EXPECT_FALSE(record->IsAtWar()) << country.GetTag().GetLetters();
                EXPECT_FALSE(record->HasAlliance() || record->HasUnionOrTribute() || record->HasRoyalMarriage() ||
                             record->GetGuarantee() != nullptr || record->GetWarning() != nullptr)
                    << country.GetTag().GetLetters();
                EXPECT_TRUE(record->GetCasusBelli().IsEmpty()) << country.GetTag().GetLetters();
            }
        }
    }
    // Nothing of the game points at the country of the letters: no
    // relation, war, territory or unit.
    static void ExpectNothingPointsAt(const char* letters)
    {
        ExpectNoRelationsWith(letters);
        const CCountryTag tag = Tag(letters);
        const CCountryDatabase& database = GetCountryDatabase();
        for (int32_t i = 0; i < database.GetCount(); ++i) {
            const CCountry& country = *database.GetCountry(i);
            for (const CTerritory* territory : country.GetTerritories())
                EXPECT_FALSE(territory->GetTag() == tag) << country.GetTag().GetLetters();
            for (const CUnit* unit : country.GetUnits())
                EXPECT_FALSE(unit->GetOwner() == tag);
        }
        EXPECT_TRUE(Country(letters).GetUnits().IsEmpty());
        EXPECT_TRUE(Country(letters).GetTerritories().IsEmpty());
        EXPECT_TRUE(Country(letters).GetControlledProvinces().IsEmpty());
    }
};
} // namespace collapsetest
