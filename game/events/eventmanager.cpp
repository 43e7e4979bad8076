/*
 * Loads the events, tests them against countries, characters and provinces, and takes what fires
 * through to a choice of option. Load fills the three event lists that own the events;
 * UpdateCandidates puts plain pointers to them in the candidate lists, and CheckEvents walks those
 * lists for the day's kind under the m_checking flag, which blocks changes to them. What comes up
 * goes to FireEvent, which runs the immediate block, files a record in m_awaitedChoices and then
 * shows the event or draws an option. While m_chain is open the resulting commands are held, and
 * CloseChain posts them with shares of the remaining allowance. Draws from the synchronised
 * generator must fall in the same number and order on every machine, while DrawChoice uses a
 * generator of its own.
 */
#include "game/events/eventmanager.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/tokensource.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cctype>

namespace
{
// The number an event is reported with: its id's, 0 without one.
uint32_t NumberOf(const CEvent& event)
{
    return event.IsRegistered() ? event.GetId().GetNumber() : 0;
}

// Both constants state how many events a whole chain may fire. Changing one without the other
// stops the build here.
static_assert(CEventManager::kMaxChainEvents == CSelectEventOptionCommand::kFreshChainAllowance);

// The synchronised generator's trace tag of the events' draws.
constexpr int32_t kEventRandomTag = 32;
// Mixed into the game's seed for the computer's choices (DrawChoice).
constexpr uint32_t kChoiceSeedMix = 0x6A09E667u;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The lower-cased "*.txt" names of the folder, in ascending byte order.
std::vector<std::string> ListEventFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : GetSystem()->GetFiles(folder, ".txt", false))
        names.push_back(Lower(name));
    // Load searches the mod's names by bisection, which needs them sorted. The order also fixes
    // the load order of the events, and through it the order in which candidates draw.
    std::sort(names.begin(), names.end());
    return names;
}

// A country without provinces gets no candidates in UpdateCandidates and is passed over in
// CheckEvents, even though its database entry remains.
bool Exists(const CCountry& country)
{
    return country.GetOwnedProvinces().GetCount() > 0;
}

// Empties the first `count` lists and drops the rest. The lists keep their
// room: next month's lists are mostly as long as this month's.
void ClearKeepingRoom(std::vector<std::vector<const CEvent*>>& lists, size_t count)
{
    lists.resize(count);
    for (auto& list : lists)
        list.clear();
}

// The lists of provinces are kept by province id, as GetCandidates reads
// them: a table entry counts only as the province of its own id (a stand-in
// for a missing id would be walked twice).
bool IsListedProvince(const CProvince* province, int32_t index)
{
    return province != nullptr && province->GetId() == index;
}

// The day number of the date: whole days since year 0.
int32_t DayNumber(const CDate& date)
{
    // Whole division gives every hour of a day the same number: 49 hours after the start of year 0
    // is 49 / 24 = day 2, on which CheckEvents takes the characters.
    return (date.GetHours() - CDate::kYearZeroHours) / 24;
}

// The posts and windows of the running game: its screen and its session.
class CGamePoster final : public CEventPoster
{
public:
    // Without a game state, a screen or a session the answer is no, and FireEvent then leaves a
    // computer country's choice unmade on this machine.
    bool ChoosesForComputers() const override
    {
        const CSession* session = GetSession();
        return session != nullptr && session->IsHost();
    }
    // The command is owned by the parameter, so without a session it is destroyed here unposted.
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        if (CSession* session = GetSession())
            session->PostCommand(std::move(command));
    }
    bool IsEventShown(const CEvent& event) const override
    {
        const IGameIdler* idler = GetIdler();
        return idler != nullptr && idler->IsEventOpen(event);
    }
    void ShowEvent(const CEvent& event, const CScope& scope) override
    {
        if (IGameIdler* idler = GetIdler())
            idler->ShowEvent(event, scope);
    }

private:
    // Looked up at each call and not kept, so the poster can outlive a game state or a change of
    // screen without holding a stale pointer.
    static IGameIdler* GetIdler()
    {
        const CGameState* game = PeekGameState();
        return game != nullptr ? game->GetIdler() : nullptr;
    }
    static CSession* GetSession()
    {
        IGameIdler* idler = GetIdler();
        return idler != nullptr ? idler->GetSession() : nullptr;
    }
};
} // namespace

void CEventManager::Load()
{
    const CDirectorySettings& directories = GetDirectorySettings();
    const int32_t mode = directories.GetMode(DIRECTORY_EVENTS);
    const std::string modFolder = directories.GetModDirectory(DIRECTORY_EVENTS);
    const std::string baseFolder = directories.GetBaseDirectory(DIRECTORY_EVENTS);
    std::vector<std::string> modNames;
    if (mode != MOD_MODE_NONE)
        modNames = ListEventFiles(modFolder);
    std::vector<std::string> baseNames;
    // The mod's names must be complete and sorted before this loop. With a.txt and b.txt in the
    // base and B.txt in an extending mod, the base's b.txt is left out, so a.txt is read from the
    // base and b.txt from the mod. Filtering keeps the base's names in order.
    if (mode != MOD_MODE_REPLACE)
        for (std::string& name : ListEventFiles(baseFolder))
            if (!std::binary_search(modNames.begin(), modNames.end(), name))
                baseNames.push_back(std::move(name));
    const auto readAll = [this](const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const std::string path = folder + "\\" + name;
            CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
            LoadFile(reader, path);
        }
    };
    // The base goes first, so its events stand before the mod's in the lists. A set that the mode
    // rules out is empty, and its call reads nothing.
    readAll(baseFolder, baseNames);
    readAll(modFolder, modNames);
}

void CEventManager::ClearCandidates()
{
    if (IsListChangeRefused())
        return;
    m_countryCandidates.clear();
    m_provinceCandidates.clear();
    m_characterCandidates.clear();
}

// Lets GetCandidates return a reference even where no list is kept, without adding an entry. The
// shared empty list is static, so the reference stays good.
const CEventManager::TCandidates& CEventManager::NoneOr(const TCandidates* found)
{
    static const TCandidates none;
    return found != nullptr ? *found : none;
}

const std::vector<const CEvent*>& CEventManager::GetCandidates(const CCountry& country) const
{
    // A negative index turns into a huge size_t, fails the range test below and gets the empty
    // list.
    const size_t index = static_cast<size_t>(country.GetTag().GetIndex());
    return NoneOr(index < m_countryCandidates.size() ? &m_countryCandidates[index] : nullptr);
}

const std::vector<const CEvent*>& CEventManager::GetCandidates(const CProvince& province) const
{
    const size_t index = static_cast<size_t>(province.GetId());
    return NoneOr(index < m_provinceCandidates.size() ? &m_provinceCandidates[index] : nullptr);
}

const std::vector<const CEvent*>& CEventManager::GetCandidates(const CCharacter& character) const
{
    const auto found = m_characterCandidates.find(character.GetId().GetNumber());
    return NoneOr(found != m_characterCandidates.end() ? &found->second : nullptr);
}

void CEventManager::SetCandidates(const CCountry& country, std::vector<const CEvent*> events)
{
    if (IsListChangeRefused())
        return;
    const size_t index = static_cast<size_t>(country.GetTag().GetIndex());
    // Setting index 7 in an empty table makes eight lists, the first seven empty. Growing may move
    // the lists, so references taken earlier from GetCandidates do not survive it.
    if (m_countryCandidates.size() <= index)
        m_countryCandidates.resize(index + 1);
    m_countryCandidates[index] = std::move(events);
}

void CEventManager::SetCandidates(const CProvince& province, std::vector<const CEvent*> events)
{
    if (IsListChangeRefused())
        return;
    const size_t index = static_cast<size_t>(province.GetId());
    if (m_provinceCandidates.size() <= index)
        m_provinceCandidates.resize(index + 1);
    m_provinceCandidates[index] = std::move(events);
}

void CEventManager::SetCandidates(const CCharacter& character, std::vector<const CEvent*> events)
{
    if (IsListChangeRefused())
        return;
    m_characterCandidates[character.GetId().GetNumber()] = std::move(events);
}

void CEventManager::UpdateCandidates()
{
    if (IsListChangeRefused())
        return;
    // One scope serves all three kinds, with a single synchronised draw as its seed. The draw is
    // taken even if no event turns out possible, so every machine must run the update at the same
    // point.
    CScope scope(Random(kEventRandomTag));
    scope.SetDate(GetToday());
    // Triggered-only events are kept out of the daily pass altogether, and an event without
    // options would leave nothing to choose.
    const auto isCandidate = [](const CEvent& event) {
        return !event.GetOptions().empty() && !event.IsTriggeredOnly();
    };

    CCountryDatabase& countries = GetCountryDatabase();
    const int32_t countryCount = countries.GetCount();
    ClearKeepingRoom(m_countryCandidates, static_cast<size_t>(countryCount));
    // Events are the outer loop, so each country's list comes out in load order: if A was loaded
    // before B and both are possible, the list is A, B. CheckCandidates draws in that order.
    for (const auto& event : m_countryEvents) {
        if (!isCandidate(*event))
            continue;
        for (int32_t i = 0; i < countryCount; ++i) {
            CCountry* country = countries.GetCountry(i);
            if (country == nullptr || !Exists(*country))
                continue;
            scope.SetThis(country->GetTag());
            if (event->IsPossible(scope))
                m_countryCandidates[static_cast<size_t>(i)].push_back(event.get());
        }
    }

    // The last country tested is still in the scope. Left there, it would be visible to the
    // triggers of the character events.
    scope.SetThis(CCountryTag());
    scope.SetCharacter(nullptr);
    const CList<CCharacter*>& living = CFamilyDatabase::GetInstance().GetLiving();
    // The lists are emptied but their entries stay for now, so a character who qualifies again
    // reuses his. Entries still empty after the loop are erased.
    for (auto& [id, candidates] : m_characterCandidates)
        candidates.clear();
    for (const auto& event : m_characterEvents) {
        if (!isCandidate(*event))
            continue;
        for (CCharacter* character : living) {
            if (!character->GetCountryTag().IsNormalCountry())
                continue;
            scope.SetCharacter(character);
            if (event->IsPossible(scope))
                m_characterCandidates[character->GetId().GetNumber()].push_back(event.get());
        }
    }
    // The dead, and those with nothing possible, keep no list.
    std::erase_if(m_characterCandidates, [](const auto& entry) { return entry.second.empty(); });

    // Takes the last character out of the scope before the province events are tested.
    scope.SetThis(CCountryTag());
    scope.SetCharacter(nullptr);
    // Without a game state the count is 0: the province lists are dropped and the loop below never
    // reaches the null pointer.
    const CGameState* game = PeekGameState();
    const int32_t provinceCount = game != nullptr ? game->GetProvinceCount() : 0;
    ClearKeepingRoom(m_provinceCandidates, static_cast<size_t>(provinceCount));
    for (const auto& event : m_provinceEvents) {
        if (!isCandidate(*event))
            continue;
        for (int32_t i = 0; i < provinceCount; ++i) {
            CProvince* province = game->GetProvince(i);
            if (!IsListedProvince(province, i) || !province->GetOwner().IsValid())
                continue;
            scope.SetProvince(province);
            if (event->IsPossible(scope))
                m_provinceCandidates[static_cast<size_t>(province->GetId())].push_back(event.get());
        }
    }
}

// The lists may be weeks old, so each trigger is tested again at its turn, after the effects of
// the events fired before it. A trigger that fails takes no draw, which means the number of
// synchronised draws follows the game's state. The character is passed for character events alone;
// countries and provinces pass null.
void CEventManager::CheckCandidates(const std::vector<const CEvent*>& candidates, CScope& scope,
                                    const CCharacter* character)
{
    // No copy: the lists stay as they are while the pass runs (see
    // IsListChangeRefused).
    for (const CEvent* candidate : candidates) {
        const CEvent& event = *candidate;
        if (event.IsPossible(scope)) {
            const float chance = event.GetMeanTimeToHappenChance(scope, 2);
            if (RandomFloat(kEventRandomTag) < chance)
                FireEvent(event, scope);
        }
        // A character who died of an event has no further events.
        if (character != nullptr && !character->IsLiving(GetToday()))
            return;
    }
}

// Guards every function that changes the lists. CheckCandidates iterates over a list by reference,
// and clearing or replacing it from inside a fired event would leave that loop on freed memory.
bool CEventManager::IsListChangeRefused() const
{
    if (!m_checking)
        return false;
    TARN_LOG(LOG_ERROR) << "Event candidates cannot change during the daily pass\n";
    return true;
}

void CEventManager::CheckEvents()
{
    // The pass walks the lists themselves; nothing it fires may change them.
    m_checking = true;
    // Clears the flag on every way out, the early returns below included. A flag left set would
    // make each later update of the candidates be refused.
    struct SPassEnd
    {
        bool& checking;
        ~SPassEnd() { checking = false; }
    } passEnd{m_checking};
    // Drawn before the day's kind is known, so a day with nothing to check also takes one draw.
    CScope scope(Random(kEventRandomTag));
    const CDate today = GetToday();
    scope.SetDate(today);
    // Day 730 gives 1 and takes the countries, day 731 the characters, day 732 the provinces; each
    // kind comes round every third day.
    const int32_t kind = DayNumber(today) % 3;
    if (kind == 1) {
        CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t i = 0; i < countries.GetCount(); ++i) {
            CCountry* country = countries.GetCountry(i);
            // Asked at the country's own turn: one that lost its last province to an event fired
            // earlier in this pass is skipped, though it still has a list.
            if (country == nullptr || !Exists(*country))
                continue;
            // Without candidates there is nothing to check, nor to draw.
            if (const TCandidates& candidates = GetCandidates(*country); !candidates.empty()) {
                scope.SetThis(country->GetTag());
                CheckCandidates(candidates, scope, nullptr);
            }
        }
        return;
    }
    scope.SetThis(CCountryTag());
    if (kind == 2) {
        // Only characters with a list have candidates.
        if (m_characterCandidates.empty())
            return;
        // A copy of the living: an event may kill a character or bring one
        // into the world, which changes the database's list. Characters are
        // never deleted during the day (the dead keep their objects).
        const CList<CCharacter*>& living = CFamilyDatabase::GetInstance().GetLiving();
        const std::vector<CCharacter*> characters(living.begin(), living.end());
        for (CCharacter* character : characters) {
            // The copy can hold characters killed earlier in the same pass, so life is tested
            // again here. Anyone born during the pass is not in the copy.
            if (!character->GetCountryTag().IsNormalCountry() || !character->IsLiving(today))
                continue;
            if (const TCandidates& candidates = GetCandidates(*character); !candidates.empty()) {
                scope.SetCharacter(character);
                CheckCandidates(candidates, scope, character);
            }
        }
        return;
    }
    // A pass where no province has a candidate has nothing to do.
    if (std::ranges::all_of(m_provinceCandidates, [](const TCandidates& candidates) { return candidates.empty(); }))
        return;
    const CGameState* game = PeekGameState();
    const int32_t provinceCount = game != nullptr ? game->GetProvinceCount() : 0;
    for (int32_t i = 0; i < provinceCount; ++i) {
        CProvince* province = game->GetProvince(i);
        // The owner is tested again because the province may have lost it since the lists were
        // built.
        if (!IsListedProvince(province, i) || !province->GetOwner().IsValid())
            continue;
        if (const TCandidates& candidates = GetCandidates(*province); !candidates.empty()) {
            scope.SetProvince(province);
            CheckCandidates(candidates, scope, nullptr);
        }
    }
}

// The first valid answer wins: a province without an owner does not end the search but passes it
// on to the character. If nothing fits the tag is invalid, and FireEvent stops after the immediate
// block.
CCountryTag CEventManager::FindConcernedCountry(const CScope& scope)
{
    if (scope.GetThis().IsValid())
        return scope.GetThis();
    if (const CProvince* province = scope.GetProvince())
        if (province->GetOwner().IsValid())
            return province->GetOwner();
    const CCharacter* character = scope.GetCharacter();
    return character != nullptr ? character->GetCountryTag() : CCountryTag();
}

// Decides for a human's country whether its player chooses. An event whose scope holds a character
// but no country or province is shown only if it is marked as major or touches the ruler's closest
// family; for an unrelated courtier the answer is no, and FireEvent draws an option instead.
bool CEventManager::IsShownToPlayer(const CEvent& event, const CScope& scope, const CCountryTag& country) const
{
    const bool placed = scope.GetProvinceId() != 0 || scope.GetThis().IsValid();
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return placed;
    if (event.IsMajorCharacter())
        return true;
    const CCountry* owner = GetCountryDatabase().GetCountry(country);
    const CCharacter* ruler = owner != nullptr ? owner->GetMonarch().Get<CCharacter>() : nullptr;
    // The ruler must be tested for null first: in a country without one, a character with no known
    // father would otherwise match, null being equal to null.
    if (ruler != nullptr && (character == ruler || character->GetFatherRef().Get<CCharacter>() == ruler ||
                             character->GetMotherRef().Get<CCharacter>() == ruler))
        return true;
    return placed;
}

// An installed poster takes precedence and is not owned here. The default is made at first need
// and then kept, so uninstalling the other goes back to the same object.
CEventPoster& CEventManager::GetPoster()
{
    if (m_poster != nullptr)
        return *m_poster;
    if (m_defaultPoster == nullptr)
        m_defaultPoster = std::make_unique<CGamePoster>();
    return *m_defaultPoster;
}

int32_t CEventManager::DrawChoice()
{
    // Draws from an installed source are not counted, so GetChoiceState does not move while one is
    // in use.
    if (m_choiceSource)
        return m_choiceSource();
    // Not synchronised: only the choosing machine draws, and its choice
    // reaches the others in the command. Seeded once a game, from the game's
    // seed rather than the clock: the same game then makes the same choices
    // whenever and after whatever it runs, and a generator seeded afresh for
    // every draw would give every choice of a game the same draw. The seed
    // is mixed so that the choices do not follow the synchronised draws.
    if (!m_choiceRandomSeeded) {
        const CSystem* system = GetSystem();
        const auto seed = static_cast<uint32_t>(system != nullptr ? system->GetRandomSeed() : 0);
        ResumeChoices(static_cast<int32_t>(seed ^ kChoiceSeedMix), 0);
    }
    // Counted once for each call of Next, since ResumeChoices skips that many to get back to this
    // place. The count stops at its maximum and does not overflow.
    if (m_choiceDraws < INT32_MAX)
        ++m_choiceDraws;
    return m_choiceRandom.Next() % 100;
}

// Seeding has to come before skipping. With a count of 3, the next draw is the fourth of the
// seed's series. Setting the flag keeps DrawChoice from seeding again from the game's seed.
void CEventManager::ResumeChoices(int32_t seed, int32_t draws)
{
    m_choiceSeed = seed;
    m_choiceDraws = std::max(draws, 0);
    m_choiceRandom.Seed(seed);
    m_choiceRandom.Skip(m_choiceDraws);
    m_choiceRandomSeeded = true;
}

int32_t CEventManager::ChooseOption(const CEvent& event, const CScope& scope, int32_t draw)
{
    const auto& options = event.GetOptions();
    float sum = 0.0f;
    for (const auto& option : options)
        sum += option->GetAiChance(scope);
    // Written as a negation so that a sum that is not a number is caught along with 0 and negative
    // sums. Past this point the division below has a positive divisor.
    if (!(sum > 0.0f))
        return 0;
    // Weights of 150 and 50 give a sum of 200 and a hundredth of 2, so the shares are 75 and 25
    // and the running totals 75 and 100. A draw of 75 takes the first option, 76 the second.
    const float hundredth = sum / 100.0f;
    int32_t total = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        total += static_cast<int32_t>(options[i]->GetAiChance(scope) / hundredth);
        if (draw <= total)
            return static_cast<int32_t>(i);
    }
    // Reached because each share is cut to a whole number. Seven equal weights get 14 each, 98 in
    // all, so a draw of 99 passes every total and falls back to option 0.
    return 0;
}

void CEventManager::FireEvent(const CEvent& event, CScope& scope)
{
    // Settled before the immediate block runs, so a change of owner or allegiance made by its
    // effects does not hand the choice to another country.
    const CCountryTag tag = FindConcernedCountry(scope);
    event.ExecuteImmediate(scope);
    CEventPoster& poster = GetPoster();
    // An event that concerns no country has done its work with the immediate block: it is not
    // filed as waiting, and nobody chooses.
    const CCountry* country = tag.IsValid() ? GetCountryDatabase().GetCountry(tag) : nullptr;
    if (country == nullptr)
        return;
    // On every machine, whichever chooses.
    AwaitChoice(event, scope);
    if (IsAIControlled(tag)) {
        // Every machine runs the computer players; the host alone chooses,
        // so that the option runs once.
        if (!poster.ChoosesForComputers())
            return;
    } else {
        // A human's country: his own machine decides.
        if (tag.GetIndex() != GetPlayerTagIndex())
            return;
        // When the event is not one to show, control falls through to the draw below, and the
        // player's own machine picks the option by weight as for a computer country.
        if (IsShownToPlayer(event, scope, tag)) {
            if (!poster.IsEventShown(event))
                poster.ShowEvent(event, scope);
            return;
        }
    }
    const int32_t choice = ChooseOption(event, scope, DrawChoice());
    // Takes the same scope that AwaitChoice filed above. Changing the scope between the two would
    // make the command's scope differ from the waiting record.
    auto command = std::make_unique<CSelectEventOptionCommand>(event, scope, choice);
    // Held back because a command's allowance depends on how much the chain has fired in all and
    // how many choices share the rest, which is known only in CloseChain.
    if (m_chain.open)
        m_chain.choices.push_back(std::move(command));
    else
        poster.PostCommand(std::move(command));
}

// Reduces the scope to plain ids and indices, so a record can be compared field by field and holds
// no pointer to a character or province that might go away. The event's pointer can be kept, since
// the manager owns the event.
CEventManager::SAwaitedChoice CEventManager::AwaitedChoiceOf(const CEvent& event, const CScope& scope)
{
    // A character object that is not valid counts as none and yields the null id, the same as a
    // null pointer.
    const auto real = [](const CCharacter* character) {
        return character != nullptr && character->IsValid() ? character->GetId() : CId();
    };
    SAwaitedChoice choice;
    choice.event = &event;
    choice.self = scope.GetThis().IsValid() ? scope.GetThis().GetIndex() : 0;
    choice.province = scope.GetProvinceId();
    choice.character = real(scope.GetCharacter());
    choice.from = scope.GetFrom().IsValid() ? scope.GetFrom().GetIndex() : 0;
    choice.fromProvince = scope.GetFromProvince() != nullptr ? scope.GetFromProvince()->GetId() : 0;
    choice.fromCharacter = real(scope.GetFromCharacter());
    // The seed tells apart two firings of one event in otherwise equal scopes when those scopes
    // were seeded differently.
    choice.seed = scope.GetSeed();
    return choice;
}

void CEventManager::AwaitChoice(const CEvent& event, const CScope& scope)
{
    // New records go to the back, so the front is the oldest and is the one given up when the list
    // is full, at 4 * 1000 = 4000 records.
    if (m_awaitedChoices.size() >= kMaxAwaitedChoices)
        m_awaitedChoices.erase(m_awaitedChoices.begin());
    m_awaitedChoices.push_back(AwaitedChoiceOf(event, scope));
}

bool CEventManager::IsChoiceAwaited(const CEvent& event, const CScope& scope) const
{
    return std::find(m_awaitedChoices.begin(), m_awaitedChoices.end(), AwaitedChoiceOf(event, scope)) !=
           m_awaitedChoices.end();
}

void CEventManager::TakeAwaitedChoice(const CEvent& event, const CScope& scope)
{
    // Removes the first equal record and no more. If the same event was fired twice in equal
    // scopes, two records stand, and after one choice the other is still awaited.
    const auto found = std::find(m_awaitedChoices.begin(), m_awaitedChoices.end(), AwaitedChoiceOf(event, scope));
    if (found != m_awaitedChoices.end())
        m_awaitedChoices.erase(found);
}

namespace
{
// The key of each waiting event in a save's block of them.
constexpr std::string_view kAwaitedChoiceKey = "choice";

// One waiting event of a save: its event's id and its scope.
class CSavedChoice final : public CPersistent
{
public:
    CId event;
    // Made with a fixed seed so that creating the holder takes no synchronised draw.
    // WriteAwaitedChoices puts the record's own seed in before writing.
    CScope scope{0};
    // Tells an entry that had no scope block from one whose scope is merely empty.
    // ReadAwaitedChoices drops the first and accepts the second.
    bool hasScope = false;

    void Write(CScriptWriter& writer) const override
    {
        writer.WriteKeyedId(KEYWORD_EVENT, event);
        scope.WriteBlock(writer, KEYWORD_SCOPE);
    }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        // The value must open a block as well as have the right key: an event given as a bare
        // number is reported as unexpected and leaves the id unset.
        if (keyId == KEYWORD_EVENT && reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            event = reader.ReadId();
        } else if (keyId == KEYWORD_SCOPE && reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            scope.ReadBlock(reader);
            hasScope = true;
        } else {
            reader.ReportUnexpected();
        }
    }
};

// The block of them: written from the held records, read into a list
// no longer than the bound.
class CSavedChoices final : public CPersistent
{
public:
    std::vector<CSavedChoice> choices;

    void Write(CScriptWriter& writer) const override
    {
        for (const CSavedChoice& choice : choices)
            writer.WriteNamedObject(std::string(kAwaitedChoiceKey), choice);
    }
    void HandleToken(CScriptReader& reader, int32_t /*keyId*/) override
    {
        // Compared as text with the constant that Write uses, so both sides change together. The
        // keyword id is not consulted.
        if (reader.GetKey().GetTextView() != kAwaitedChoiceKey) {
            reader.ReportUnexpected();
            return;
        }
        // An entry past the bound still has its block skipped, which keeps the reader in step with
        // what follows. The flag limits the log to one line however many entries are left over.
        if (choices.size() >= CEventManager::kMaxAwaitedChoices) {
            if (!m_overBound)
                TARN_LOG(LOG_ERROR) << "The game read holds more than " << CEventManager::kMaxAwaitedChoices
                                    << " events waiting for a choice; the rest from line " << reader.GetLine()
                                    << " of " << reader.GetFileName() << " are skipped\n";
            m_overBound = true;
            reader.SkipBlock();
            return;
        }
        // Read into a local first, so an entry whose block cannot be read never reaches the list.
        CSavedChoice choice;
        if (ReadObjectBlock(reader, choice))
            choices.push_back(std::move(choice));
    }

private:
    bool m_overBound = false;
};
} // namespace

void CEventManager::WriteAwaitedChoices(CScriptWriter& writer, const std::string& key) const
{
    // A save with nothing waiting has no such block, so nothing in it would replace records held
    // from before; RestartChoices is what empties them.
    if (m_awaitedChoices.empty())
        return;
    const CCountryDatabase& countries = GetCountryDatabase();
    // These three lambdas undo AwaitedChoiceOf, turning indices and ids back into what a scope
    // holds. Index 0 stands for no country and is not looked up; a country that is not found is
    // written as none.
    const auto tagOf = [&countries](int32_t index) {
        const CCountry* country = index > 0 ? countries.GetCountry(index) : nullptr;
        return country != nullptr ? country->GetTag() : CCountryTag();
    };
    const auto provinceOf = [](int32_t id) { return id != 0 ? FindProvince(id) : nullptr; };
    const auto characterOf = [](const CId& id) { return id.IsNull() ? nullptr : FindObjectById<CCharacter>(id); };
    CSavedChoices saved;
    saved.choices.reserve(m_awaitedChoices.size());
    for (const SAwaitedChoice& awaited : m_awaitedChoices) {
        CSavedChoice& choice = saved.choices.emplace_back();
        choice.event = awaited.event->GetId();
        choice.scope.SetSeed(awaited.seed);
        choice.scope.SetThis(tagOf(awaited.self));
        choice.scope.SetProvince(provinceOf(awaited.province));
        choice.scope.SetCharacter(characterOf(awaited.character));
        choice.scope.SetFrom(tagOf(awaited.from));
        choice.scope.SetFromProvince(provinceOf(awaited.fromProvince));
        choice.scope.SetFromCharacter(characterOf(awaited.fromCharacter));
    }
    writer.WriteNamedObject(key, saved);
}

// The events must be loaded before this runs, because each entry is matched to a live event by its
// id. Going through CSavedChoice and AwaitedChoiceOf gives a record of the same form as one filed
// by FireEvent.
void CEventManager::ReadAwaitedChoices(CScriptReader& reader)
{
    CSavedChoices saved;
    if (!ReadObjectBlock(reader, saved))
        return;
    // Cleared only once the block has been read, so a failed read leaves the held records as they
    // were.
    m_awaitedChoices.clear();
    for (const CSavedChoice& choice : saved.choices) {
        // Read as the choice's command reads its scope, the record is the
        // one the command is compared with.
        const CEvent* event =
            choice.event.GetType() == CEvent::ID_TYPE ? FindObjectById<CEvent>(choice.event) : nullptr;
        if (event == nullptr || !choice.hasScope) {
            TARN_LOG(LOG_ERROR) << "A saved choice of event " << choice.event.GetNumber()
                                << ", which the game does not hold or without its scope, is dropped\n";
            continue;
        }
        // Added without AwaitChoice's bound check, as CSavedChoices took in no more than
        // kMaxAwaitedChoices entries.
        m_awaitedChoices.push_back(AwaitedChoiceOf(*event, choice.scope));
    }
}

// The continued flag settles who ends the chain: LeaveChain when the depth is back to 0, or, when
// set, the CChainContinuation that opened it. A limit of 0 is valid and refuses the first event.
void CEventManager::OpenChain(int32_t limit, bool continued)
{
    m_chain = SChain();
    m_chain.open = true;
    m_chain.continued = continued;
    m_chain.limit = std::clamp(limit, 0, kMaxChainEvents);
}

void CEventManager::CloseChain()
{
    // The choices are taken out and the chain is reset before anything is posted, so posting finds
    // no chain open and cannot add to the list being walked.
    std::vector<std::unique_ptr<CCommand>> choices = std::move(m_chain.choices);
    const int32_t left = std::max(0, m_chain.limit - m_chain.fired);
    m_chain = SChain();
    if (choices.empty())
        return;
    // What the chain may still fire, shared alike, the first shares taking
    // what does not divide.
    const auto count = static_cast<int32_t>(choices.size());
    // With 7 events left and 3 choices the shares are 3, 2 and 2; with 2 left they are 1, 1 and 0.
    // They add up to exactly what was left, so the options together cannot exceed the first
    // chain's limit.
    for (int32_t i = 0; i < count; ++i)
        static_cast<CSelectEventOptionCommand&>(*choices[static_cast<size_t>(i)])
            .SetChainAllowance(left / count + (i < left % count ? 1 : 0));
    CEventPoster& poster = GetPoster();
    for (std::unique_ptr<CCommand>& choice : choices)
        poster.PostCommand(std::move(choice));
}

bool CEventManager::EnterChain(int32_t eventNumber)
{
    // No chain runs, so this event starts one with the full limit. It is not a continued one, and
    // ends when the outermost event leaves.
    if (!m_chain.open)
        OpenChain(kMaxChainEvents, false);
    // The two limits stop different things: depth catches events nested in one another, the 65th
    // being refused, while the total catches long runs side by side or through options.
    if (m_chain.depth >= kMaxChainDepth || m_chain.fired >= m_chain.limit) {
        // A share of nothing is what is left of a chain that was cut, or
        // that used up all it might fire: no further line for it.
        if (!m_chain.reported && m_chain.limit > 0)
            TARN_LOG(LOG_ERROR) << "Event #" << eventNumber << " would go past " << kMaxChainDepth
                                << " events deep or " << kMaxChainEvents
                                << " events in all fired from effects; the chain stops here\n";
        m_chain.reported = true;
        // A chain that this refusal opened ends with it.
        if (m_chain.depth == 0 && !m_chain.continued)
            CloseChain();
        return false;
    }
    ++m_chain.depth;
    // Unlike the depth, this count never goes down while the chain is open; CloseChain subtracts
    // it from the limit to find what the options may still fire.
    ++m_chain.fired;
    return true;
}

void CEventManager::LeaveChain()
{
    if (m_chain.depth > 0)
        --m_chain.depth;
    // A continued chain stays open at depth 0, because one option may fire several events in turn
    // and they all draw on the same allowance.
    if (m_chain.depth == 0 && !m_chain.continued)
        CloseChain();
}

// Whether a chain is open is noted before the body can open one. Inside a running chain the
// allowance given is ignored and that chain's own limit goes on counting.
CEventManager::CChainContinuation::CChainContinuation(CEventManager& manager, int32_t allowance)
    : m_manager(manager), m_nested(manager.m_chain.open)
{
    if (!m_nested)
        m_manager.OpenChain(allowance, true);
}

CEventManager::CChainContinuation::~CChainContinuation()
{
    // Only the object that opened the chain closes it. The choices made while the option ran are
    // posted at this point.
    if (!m_nested)
        m_manager.CloseChain();
}


void CEventManager::LoadFile(CScriptReader& reader, const std::string& path)
{
    int32_t count = 0;
    // Peeking leaves the token in place, so NextStatement still starts at the beginning of the
    // statement.
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        TEventList* list = nullptr;
        switch (reader.GetKey().GetId()) {
        case KEYWORD_COUNTRY_EVENT: list = &m_countryEvents; break;
        case KEYWORD_PROVINCE_EVENT: list = &m_provinceEvents; break;
        case KEYWORD_CHARACTER_EVENT: list = &m_characterEvents; break;
        default: break;
        }
        if (list == nullptr) {
            TARN_LOG(LOG_ERROR) << "Corrupt Event Table Entry - " << reader.GetKey().GetTextView() << " in " << path
                                << "\n";
            // Without this the contents of the unknown block would be read as further top-level
            // statements, each reported as corrupt.
            reader.SkipBlock();
            continue;
        }
        // The event joins its list before it is read. The list holds pointers, so this reference
        // and those in the candidate lists stay good as the list grows.
        CEvent& event = *list->emplace_back(std::make_unique<CEvent>());
        ReadObjectBlock(reader, event);
        ++count;
        if (event.GetTitle().empty())
            TARN_LOG(LOG_ERROR) << "Event #" << NumberOf(event) << " is missing a title in " << path << "\n";
        if (event.GetDesc().empty())
            TARN_LOG(LOG_ERROR) << "Event #" << NumberOf(event) << " is missing a desc in " << path << "\n";
        if (event.GetOptions().empty())
            TARN_LOG(LOG_ERROR) << "Event #" << NumberOf(event) << " has no options in " << path << "\n";
    }
    TARN_LOG(LOG_SETUP) << "Events loaded " << path << "' #" << count << "\n";
}

// Compares addresses, not ids: an equal copy of an event is not held. The search runs through the
// whole list when there is no match.
bool CEventManager::Holds(const TEventList& list, const CEvent& event)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held.get() == &event; });
}
