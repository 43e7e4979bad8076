// Test helpers of the character tests: a fixture with the sample cultures,
// religions and texts loaded, an id table, a few country tags and registered
// characters made on demand.
#pragma once

#include "engine/script/idtables.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/tests/typessupport.h"
#include "game/map/gamelink.h"

#include <memory>
#include <string>
#include <vector>

namespace charactertest
{
using typestest::CTextReader;

// A game link that gives the date while it lives; no game runs.
class CDateLink final : public CGameLink
{
public:
    explicit CDateLink(const char* today) : date(today) { SetGameLink(this); }
    ~CDateLink() override { SetGameLink(nullptr); }

    CDate GetDate() const override { return date; }
    bool IsInGame() const override { return false; }

    CDate date;
};

// One entry of his history as its key and value.
class CHistoryChange
{
public:
    using Value = CCharacter::HistoryValue;

    CHistoryChange(int32_t keyId, Value value) : m_keyId(keyId), m_value(std::move(value)) {}

    int32_t GetKeyId() const { return m_keyId; }
    const Value& GetValue() const { return m_value; }

    friend bool operator==(const CHistoryChange&, const CHistoryChange&) = default;

private:
    int32_t m_keyId;
    Value m_value;
};

// The entries of his history as keys and values, in date order: a country by
// its letters under "who", a title by its key, a spouse by his id number,
// birth and death as "yes".
inline std::vector<CHistoryChange> HistoryChanges(const CCharacter& character)
{
    std::vector<CHistoryChange> changes;
    for (const auto& block : character.GetHistory().GetChildren())
        for (const auto& entry : block->GetChildren()) {
            const CHistoryEntry* e = entry.get();
            if (const auto* country = dynamic_cast<const CCharacterHistoryEmployerCountry*>(e))
                changes.emplace_back(KEYWORD_WHO, country->GetNew().GetLetters());
            else if (const auto* title = dynamic_cast<const CCharacterHistoryTitle*>(e))
                changes.emplace_back(e->GetToken(), title->GetTitleObject().GetKey());
            else if (const auto* other = dynamic_cast<const CCharacterRefHistoryEntry*>(e))
                changes.emplace_back(e->GetToken(), static_cast<int32_t>(other->GetCharacterRef().GetId().GetNumber()));
            else
                changes.emplace_back(e->GetToken(), std::string("yes"));
        }
    return changes;
}

class CharacterTest : public typestest::TypeDatabaseTest
{
protected:
    void SetUp() override
    {
        TypeDatabaseTest::SetUp();
        InitIdTables(0, 0);
        LoadSampleFolder();
        LoadCountries("ROM = { }\nCAR = { }\nSPA = { }\n");
        // The sample cultures leave a known data error; each test starts clean.
        m_log->Clear();
    }
    void TearDown() override
    {
        m_characters.clear();
        CTraitDatabase::Destroy();
        CTitleDatabase::Destroy();
        DestroyCountryDatabase();
        FreeIdTables();
        TypeDatabaseTest::TearDown();
    }

    // The countries of the text, as countries.txt lists them.
    static void LoadCountries(const std::string& text)
    {
        CTextReader reader(text);
        GetCountryDatabase().Load(reader.Get());
    }

    // A character registered under {44, number}.
    CCharacter& Make(uint32_t number, const std::string& name = std::string(), const char* birth = "450.1.1")
    {
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& character = *m_characters.back();
        character.SetName(name);
        character.SetBirthDate(CDate(birth));
        return character;
    }
    // Makes `child` a child of the parents, on both sides.
    static void Parent(CCharacter& child, CCharacter* father, CCharacter* mother)
    {
        if (father != nullptr) {
            child.SetFatherRef(MakeCharacterRef(*father));
            father->AddChild(MakeCharacterRef(child));
        }
        if (mother != nullptr) {
            child.SetMotherRef(MakeCharacterRef(*mother));
            mother->AddChild(MakeCharacterRef(child));
        }
    }

    static void LoadTraits(const std::string& text)
    {
        CTextReader reader(text);
        CTraitDatabase::GetInstance().Load(reader.Get());
    }

    // The sample's titles; the test countries' treasuries pay for the honour
    // whose grant asks its cost.
    static void LoadSampleTitles()
    {
        CTitleDatabase::GetInstance().Load(*typestest::OpenDataFile("common/titles.txt"));
        for (int32_t index = 1; index < GetCountryDatabase().GetCount(); ++index)
            if (CCountry* country = GetCountryDatabase().GetCountry(index); country != nullptr)
                country->SetTreasury(CFixedPoint::FromThousandths(100000));
    }

    std::vector<std::unique_ptr<CCharacter>> m_characters;
};
} // namespace charactertest
