// Setting the game state up on the loaded world, reading a game's block into
// it, and the save files the save screen writes and the set-up screen reads.
#include "game/state/gamestate.h"

#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/graphics/color.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/binarytoken.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/religion.h"
#include "game/events/eventmanager.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/constructionrules.h"
#include "game/military/hordes.h"
#include "game/military/war.h"
#include "game/state/heldconvictions.h"

#include <cctype>
#include <optional>

namespace
{
// "B" and two digits: a tag hordes may rise under.
bool IsHordeTag(const std::string& letters)
{
    return letters.size() == 3 && letters[0] == 'B' && std::isdigit(static_cast<unsigned char>(letters[1])) != 0 &&
           std::isdigit(static_cast<unsigned char>(letters[2])) != 0;
}

// Two countries share one relation value, but a save writes no record about
// a country without provinces: a country with provinces takes its value
// towards such a country back from the record that one wrote about it.
void TakeBackUnwrittenRelationValues(const CCountryDatabase& countries)
{
    for (int32_t a = 0; a < countries.GetCount(); ++a) {
        CCountry* first = countries.GetCountry(a);
        if (first == nullptr || !first->Exists())
            continue;
        for (int32_t b = 0; b < countries.GetCount() && b < first->GetRelationCount(); ++b) {
            const CCountry* second = countries.GetCountry(b);
            if (second == nullptr || second->Exists() || a >= second->GetRelationCount())
                continue;
            first->GetRelation(b).SetValue(second->GetRelation(a).GetValue());
        }
    }
}
} // namespace

void CGameState::Setup()
{
    m_loadedGame = false;
    m_inGame = false;
    m_inPreparation = true;
    m_tutorialNumber = 0;
    Reset();
    SetProvinces();
    const CCountryDatabase& countries = GetCountryDatabase();
    m_controllers.assign(static_cast<size_t>(countries.GetCount()), CONTROLLER_COMPUTER);
    CountHumanControllers();
    LoadRegionColors();
    if (CMap* map = GetMap())
        map->AssignRegionColors(m_regionColors);
    m_hordeTags.clear();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountryTag& tag = countries.GetCountry(index)->GetTag();
        if (IsHordeTag(tag.GetLetters()))
            m_hordeTags.push_back(tag);
    }
}

void CGameState::LoadRegionColors()
{
    const std::string path = GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\region_colors.txt");
    std::unique_ptr<CScriptReader> reader;
    try {
        reader = std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    } catch (const CFileException& exception) {
        // The regions keep the colours the map gave them.
        TARN_LOG(LOG_ERROR) << "No region colours: " << exception.GetDescription() << std::endl;
        return;
    }
    while (reader->NextStatement()) {
        if (reader->GetKey().GetTextView() != "color") {
            reader->SkipBlock();
            continue;
        }
        CColor color;
        color.ReadBlock(*reader);
        m_regionColors.push_back(color);
    }
}

int32_t CGameState::RefreshAllCountries()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        countries.GetCountry(index)->Refresh();
    return countries.GetCount();
}

int32_t CGameState::RefreshDueCountries()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t refreshed = 0;
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        refreshed += countries.GetCountry(index)->RefreshIfDue() ? 1 : 0;
    return refreshed;
}

void CGameState::PrepareLoad()
{
    // The players and the countries they hold outlive the game that ends.
    Reset();
    GetEventManager().RestartChoices();
    m_controllers.resize(static_cast<size_t>(GetCountryDatabase().GetCount()), CONTROLLER_COMPUTER);
    CountHumanControllers();

    SetProvinces();
    ResetProvincesAndCountries();

    GetDiplomacy().DeleteRelations();
    GetDiplomacy().ResetHistory();
    GetPreviousWars().Clear();
    m_unattachedBattlesWar = std::make_unique<CWar>();
    // The religions that come later in history wait until the save enables
    // them again.
    for (CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion->IsValid() && religion->GetDate().GetYear() > 0)
            religion->SetEnabled(false);

    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    families.DeleteAllCharacters();
    families.Load();

    m_court = std::make_unique<CCourt>();
    m_constructionRules = std::make_unique<CConstructionRules>();
    m_hordes = std::make_unique<CHordes>();
    m_readHordes = 0;
    m_readWars = 0;
    m_readObjectives = 0;
    m_readIds = 0;
    m_readUnits = 0;
    m_loadedGame = true;
}

void CGameState::ResetProvincesAndCountries()
{
    // A reset province forgets its holder without leaving its territory:
    // the territories of the game that ends go first, so that the holders
    // a new game or a save sets build them afresh.
    ClearTerritoryGroups();
    ClearTerritories();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (CProvince* province : m_provinces)
        province->Reset();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        countries.GetCountry(index)->Reset();
    // Resetting the countries left the provinces' lists of them.
    for (CProvince* province : m_provinces)
        province->Reset();
}

void CGameState::ResetWorldObjects()
{
    ResetProvincesAndCountries();
    // The countries' files, then their colours, as the world's loading
    // reads them.
    CCountryDatabase& countries = GetCountryDatabase();
    const CDirectorySettings& directories = GetDirectorySettings();
    try {
        CScriptReader list(std::make_unique<CTextTokenSource>(
                               directories.GetDataFilePath(DIRECTORY_COMMON, "\\countries.txt")),
                           "UNNAMED_SESSION");
        countries.ReadAgain(list);
        CScriptReader colors(std::make_unique<CTextTokenSource>(
                                 directories.GetDataFilePath(DIRECTORY_COMMON, "\\country_colors.txt")),
                             "UNNAMED_SESSION");
        countries.LoadColors(colors);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "The countries cannot be read again: " << exception.GetDescription() << std::endl;
    }
}

bool CGameState::LoadGame(CScriptReader& reader)
{
    PrepareLoad();
    // The computer players' generator and the rebels' and pirates' as the
    // save left them; an older save that does not carry them starts them
    // from the game's seed.
    SeedAIRandom(static_cast<uint32_t>(GetSystem()->GetRandomSeed()));
    SeedWorldOrders(GetSystem()->GetRandomSeed());
    // A save brings each object's own history; the files' stays unread.
    GetHistoryDatabase().Reset();
    m_savedTerritoryMains.clear();
    m_savedProvinceOrders.clear();
    m_savedTerritoryMembers.clear();
    m_savedMaxManpowers.clear();
    try {
        reader.Read(*this);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "Failed to load save file "
                            << "File exception: " << exception.GetDescription() << std::endl;
        return false;
    }

    // What is not saved follows from what is, in the order the days build
    // it: the characters' ages and who rules, the courts' post holders and
    // heirs, then the modifiers. A ruler's part of his country's modifier
    // comes from his own (traits, titles, objectives) and every character's
    // sum takes in his country's: the characters' parts first, then the
    // countries, then the characters' sums again.
    RestoreProvinceOrders();
    BuildTerritories();
    RestoreTerritoryMembers();
    RestoreTerritoryMains();
    // The religions' omen chances follow the shares the save gave.
    UpdateOmenChances();
    const CCountryDatabase& countries = GetCountryDatabase();
    TakeBackUnwrittenRelationValues(countries);
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    const std::vector<CCharacter*> living(families.GetLiving().begin(), families.GetLiving().end());
    // The rebuilds below recalculate modifiers, which would add to the
    // convictions again: the saved ones are put back at the end.
    std::optional<CHeldConvictions> convictions(std::in_place);
    // Every post binds again to what it refers to: a commander's post
    // learns from its unit whether it commands a navy.
    for (CCharacter* character : living)
        if (character->HasJob())
            character->GetJob().Bind(*character);
    for (CCharacter* character : living) {
        character->UpdateAge(m_date);
        const CCountry* employer = countries.GetCountry(character->GetEmployerTag());
        character->SetRuler(employer != nullptr && employer->GetMonarch().GetId() == character->GetId());
        character->UpdatePartyFixed();
    }
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        if (!country.Exists() || !country.GetTag().IsNormalCountry())
            continue;
        CCourt::RebuildPostHolders(country);
        CCourt::RecalculateHeirs(country);
    }
    for (CCharacter* character : living)
        character->RebuildModifierSums();
    // A province summed its modifiers when its block ended, before its
    // territory, its owner and its governor were read: it sums them again,
    // before the countries' manpower is taken from them.
    // Province 0 is no province of the map: a running game sums nothing
    // for it.
    for (CProvince* province : m_provinces)
        if (province->GetId() != 0)
            province->RecalculateModifiers();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        country.GetTechnology().RebuildAllowed();
        country.Refresh();
        country.RecalculateModifier();
        country.RecalculateMaxManpower();
    }
    for (CCharacter* character : living)
        character->RebuildModifierSums();
    convictions.reset();
    // The sums as the game that was saved held them, made from what stood
    // when each was last made; then what follows from them.
    RestoreSavedModifierSums();
    // The limits the game held where they had not followed the provinces.
    for (const auto& [tag, value] : m_savedMaxManpowers)
        if (CCountry* country = tag.GetCountry())
            country->SetMaxManpower(value);
    m_savedMaxManpowers.clear();
    m_inGame = true;
    StoreRandomState();
    InstallPlayerDirectory();
    return true;
}

void CGameState::RestoreSavedModifierSums()
{
    for (CProvince* province : m_provinces)
        if (province->GetId() != 0)
            province->RestoreSavedModifierSum();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        countries.GetCountry(index)->RestoreSavedModifierSum();
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        character->RestoreSavedModifierSums();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        countries.GetCountry(index)->RecalculateMaxManpower();
}

bool CGameState::LoadGameFile(const std::string& path, bool binary)
{
    std::unique_ptr<CScriptReader> reader;
    try {
        auto file = std::make_unique<CDiscFile>(path, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT, false);
        std::unique_ptr<CTokenSource> source;
        if (binary)
            source = std::make_unique<CBinaryTokenSource>(std::move(file));
        else
            source = std::make_unique<CTextTokenSource>(std::move(file));
        reader = std::make_unique<CScriptReader>(std::move(source), "UNNAMED_SESSION");
    } catch (const CFileException& exception) {
        // The game stays as it was: nothing was read.
        TARN_LOG(LOG_ERROR) << "Failed to load save file "
                            << "File exception: " << exception.GetDescription() << std::endl;
        return false;
    }
    return LoadGame(*reader);
}

void CGameState::SaveGameFile(const std::string& path, bool binary) const
{
    CScriptWriter writer(path, binary);
    writer.WriteTopLevel(*this);
    writer.Commit();
}
