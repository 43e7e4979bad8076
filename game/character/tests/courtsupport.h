// Test helpers of the court tests: the sample countries, governments, titles
// and defines, a game link with a date, a player and a running game, the
// court made, and characters of a country's court made on demand.
#pragma once

#include "engine/platform/tests/randomtrace.h"
#include "game/definitions/tests/settingsfixture.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/character/tests/charactersupport.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"

#include <optional>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace courttest
{
class CCourtGameLink final : public CGameLink
{
public:
    CCourtGameLink() { SetGameLink(this); }
    ~CCourtGameLink() override { SetGameLink(nullptr); }

    CDate GetDate() const override { return date; }
    bool IsInGame() const override { return inGame; }
    int32_t GetPlayerTagIndex() const override { return playerIndex; }
    // The computer plays every country but this machine's player's and
    // those the game gives to players of other machines.
    bool IsAIControlled(const CCountryTag& tag) const override
    {
        return tag.GetIndex() != playerIndex &&
               std::find(otherPlayers.begin(), otherPlayers.end(), tag.GetIndex()) == otherPlayers.end();
    }
    // Keeps the on-actions run, each with a copy of its scope.
    void TriggerOnAction(const std::string& name, CScope& scope) override { onActions.emplace_back(name, scope); }

    CDate date{"480.1.1"};
    bool inGame = true;
    int32_t playerIndex = -1;
    std::vector<int32_t> otherPlayers;
    std::vector<std::pair<std::string, CScope>> onActions;
};

class CourtTest : public charactertest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        CTraitDatabase::GetInstance().Load(*typestest::OpenDataFile("common/traits.txt"));
        LoadSampleTitles();
        GetGovernmentDatabase().Load(*typestest::OpenDataFile("common/governments.txt"));
        GetDefines().Load(typestest::DATA_DIR + "/common/defines.txt");
        {
            const CWorkingDirectory data(typestest::DATA_DIR);
            GetCountryDatabase().Load(*typestest::OpenDataFile("common/countries.txt"));
            CFamilyDatabase::GetInstance().Load();
        }
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(letters).GetOwnedProvinces().PushBack(static_cast<int32_t>(Tag(letters).GetIndex()));
        CMessageHandler::GetInstance().TakePosted();
        m_court.emplace();
        m_log->Clear();
    }
    void TearDown() override
    {
        m_court.reset();
        CMessageHandler::GetInstance().TakePosted();
        m_characters.clear();
        CFamilyDatabase::Destroy();
        DestroyDefines();
        DestroyGovernmentDatabase();
        DestroyDirectorySettings();
        CharacterTest::TearDown();
    }

    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
    static CCountry& Country(const char* letters) { return *Tag(letters).GetCountry(); }

    // A member of the country's court of the age and sex, his number his
    // id; 500.000 prominence, so that he may seek a spouse.
    CCharacter& Member(uint32_t number, const char* letters, bool female, int32_t age,
                       const std::string& family = "fabii")
    {
        CCharacter& character = Make(number, "Member " + std::to_string(number));
        character.SetFemale(female);
        character.SetBirthDate(CDate::FromHours(m_game.date.GetHours() - age * 8760 - 24));
        character.UpdateAge(m_game.date);
        character.SetFamilyName(family);
        character.SetProminence(CFixedPoint::FromThousandths(50000));
        character.SetCountry(Tag(letters), false);
        return character;
    }

    CCourtGameLink m_game;
    std::optional<CCourt> m_court;
};

// The draw a line of the random trace records.
using platformtest::TracedDraw;
} // namespace courttest
