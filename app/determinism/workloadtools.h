// What the determinism workload's steps share: block round trips, the
// sample world loaded as the application loads it, the game state on it and
// the screen of a game nobody watches.
#pragma once

#include "app/determinism/workload.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

// The screen as the game state sees it: the session it posts through, and
// event windows that stay open, unanswered, as a player who does not look
// leaves them.
class CUnwatchedScreen final : public IGameIdler
{
public:
    explicit CUnwatchedScreen(CSession& session) : m_session(session) {}
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    bool IsEventOpen(const CEvent& event) const override { return m_open.contains(&event); }
    void ShowEvent(const CEvent& event, const CScope&) override { m_open.insert(&event); }

private:
    CSession& m_session;
    std::set<const CEvent*> m_open;
};

// A copy read from a block takes back the sums of modifiers the block
// held, as a load does once the world is read: a block read makes its own
// from what it finds.
template <typename T>
void TakeBackSavedSums(T&)
{
}
inline void TakeBackSavedSums(CProvince& province) { province.RestoreSavedModifierSum(); }
inline void TakeBackSavedSums(CCountry& country) { country.RestoreSavedModifierSum(); }
inline void TakeBackSavedSums(CCharacter& character) { character.RestoreSavedModifierSums(); }

// Writes the object's block, reads it into a fresh copy and writes the
// copy, in text and in binary form; both writings must be the same bytes,
// which go into the digest.
template <typename MakeCopy>
void WriteReadWrite(SWorkloadContext& context, const CPersistent& object, MakeCopy makeCopy)
{
    for (const bool binary : {false, true}) {
        const auto copy = makeCopy();
        const int32_t kind = binary ? FILE_KIND_BINARY : FILE_KIND_TEXT;
        CByteBuffer first;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&first, true, kind));
            object.Write(writer);
        }
        {
            auto file = std::make_unique<CMemoryFile>(&first, false, kind);
            std::unique_ptr<CTokenSource> source;
            if (binary)
                source = std::make_unique<CBinaryTokenSource>(std::move(file));
            else
                source = std::make_unique<CTextTokenSource>(std::move(file));
            CScriptReader(std::move(source), "workload").Read(*copy);
        }
        TakeBackSavedSums(*copy);
        CByteBuffer second;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&second, true, kind));
            copy->Write(writer);
        }
        if (first.GetBytes() != second.GetBytes())
            throw std::runtime_error(std::string("a save block does not read back to itself in ") +
                                     (binary ? "binary" : "text") + " form");
        context.digest.Add(first.GetBytes().data(), first.GetBytes().size());
    }
}

// The round trip of every country's block (but the null country's) and of
// every province's but province 0's, in table order.
void WriteReadWriteCountriesAndProvinces(SWorkloadContext& context, const CMap& map);

class CEvent;
class CEventManager;
class CScope;
class CUnit;

// A unit of the country (by its letters) in the province, with so many
// subunits of the type, each at the morale given or else its type's.
CUnit& RaiseUnit(const char* letters, bool navy, int32_t province, const char* type, int32_t count,
                 std::optional<CFixedPoint> morale = std::nullopt);

// Runs `run` for every event of the manager in a scope of its own, dated
// `today` and seeded by the event's number and the scope's object: each
// country event for every country but the null one, each province event for
// every province but province 0, each character event for every character
// living when the walk began (as the blocks may change who lives, one gone
// meanwhile is skipped).
void ForEachEventScope(const CEventManager& events, const CMap& map, CDate today,
                       const std::function<void(const CEvent&, CScope&)>& run);

// Reads the statements of the text into the object, as a block is read.
void ReadStatements(CPersistent& object, const std::string& text);

// A reader of a file of the data folder's "common" folder.
std::unique_ptr<CScriptReader> OpenCommon(const std::string& file);

// The sample world's databases and map (LoadWorldDatabases), loaded from a
// copy of the data folder made in the named scratch folder, which becomes
// the working directory until the world is unloaded.
class CSampleWorld
{
public:
    // The world of the context's data folder, or of another data folder.
    CSampleWorld(const SWorkloadContext& context, const char* name);
    CSampleWorld(const std::string& source, const SWorkloadContext& context, const char* name);
    ~CSampleWorld();

    CSampleWorld(const CSampleWorld&) = delete;
    CSampleWorld& operator=(const CSampleWorld&) = delete;

    const CMap& GetMap() const { return *m_map; }

private:
    std::filesystem::path m_previous;
    const CMap* m_map = nullptr;
};

// A fresh copy of a map folder in the scratch folder, loaded on its own (so
// every cache is computed): the working directory and the directory
// settings are the copy's while the object lives; the map goes with it.
class CScratchMap
{
public:
    CScratchMap(const SWorkloadContext& context, const std::string& source, const std::string& name);
    ~CScratchMap();

    CScratchMap(const CScratchMap&) = delete;
    CScratchMap& operator=(const CScratchMap&) = delete;

    const CMap& GetMap() const { return *m_map; }

private:
    std::filesystem::path m_work;
    std::filesystem::path m_previous;
    const CMap* m_map = nullptr;
};

// Gives every land and sea province of the sample world an owner, a
// controller, a core, the owner's culture and religion, goods, people, a
// building, civilization and dated history entries by a fixed rule, as a
// game would; the playable countries stand at indices 4 to 8.
void FurnishSampleProvinces(const CMap& map);

// Calls `visit` for every unit of every country, country by country, each
// country's units walked on a copy of its list (a visit may move or delete).
void ForEachUnit(const std::function<void(CUnit&)>& visit);

// Installs a fresh system whose synchronised generator starts from the
// seed with no draws counted, and seeds the global generator from it.
void SetSeededSystem(int32_t seed);

// The game state as the steps use it: the map's provinces at a date
// (480.1.1 unless given), with no game started; it goes with the step.
class CWorkloadGame final
{
public:
    explicit CWorkloadGame(const CDate& date = CDate("480.1.1"));
    ~CWorkloadGame() { DestroyGameState(); }

    CWorkloadGame(const CWorkloadGame&) = delete;
    CWorkloadGame& operator=(const CWorkloadGame&) = delete;

    CGameState* operator->() const { return GetGameState(); }
};

// The game running, with no war, active or ended, left by an earlier step.
void StartPeacefulGame(CWorkloadGame& game);
// Every country's subject status and values worked out afresh, in table
// order, as a new game does once its countries stand.
void RefreshCountries();
