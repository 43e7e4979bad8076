// The event manager: a singleton made on first use and deleted at exit. It
// owns the events, in three lists by kind in load order: the blocks of
// "country_event", "province_event" and "character_event" of every file of
// the "events" folder (the mod's and the base's).
//
// Once a month UpdateCandidates works out, for every country, character and
// province, the events possible there; each day CheckEvents takes the
// candidates of one kind (the day number modulo 3: 1 countries, 2
// characters, 0 provinces), draws against each event's mean time to happen
// and fires those that come up. Firing runs the immediate block on every
// machine; then the local player sees the event (the screen's event window)
// or the computer chooses an option by the options' weights. Either way the
// choice travels as a "select_event_option" command and runs on every
// machine when it executes. Only the host chooses for the computer, so a
// computer country's option runs once.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/random.h"
#include "engine/script/id.h"
#include "engine/script/globals.h"
#include "game/country/countrytag.h"
#include "game/events/event.h"
#include "engine/session/command.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CCommand;
class CCountry;
class CProvince;
class CScope;
class CScriptReader;
class CScriptWriter;

// Where a fired event goes once its immediate block ran. The game state's
// screen and session stand behind the default; a test or a headless run
// installs its own (CEventManager::SetEventPoster).
class CEventPoster
{
public:
    CEventPoster() = default;
    virtual ~CEventPoster() = default;
    CEventPoster(const CEventPoster&) = delete;
    CEventPoster& operator=(const CEventPoster&) = delete;

    // Whether this machine makes the computer's choices: the host, or a game
    // without a network.
    virtual bool ChoosesForComputers() const = 0;
    // Sends the command to every machine.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // Whether the screen shows a window of the event now; showing it opens
    // one, for the player to choose in.
    virtual bool IsEventShown(const CEvent& event) const = 0;
    virtual void ShowEvent(const CEvent& event, const CScope& scope) = 0;
};

class CEventManager
{
public:
    using TEventList = std::vector<std::unique_ptr<CEvent>>;

    // Reads every "*.txt" of the events folder: in the mod's replace mode
    // the mod's files only, in its extend mode the base's files that the mod
    // has no file of the same lower-cased name for, then the mod's; each
    // set in ascending order of the lower-cased names.
    void Load();
    // Reads the top-level statements of one event file: each event block
    // joins the list of its kind, and an event without title, desc or
    // options is reported (it stays loaded). Any other key is reported as a
    // corrupt entry and passed over, its block whole. Then the number of
    // events the file held goes to the setup log.
    void LoadFile(CScriptReader& reader, const std::string& path);

    const TEventList& GetCountryEvents() const { return m_countryEvents; }
    const TEventList& GetProvinceEvents() const { return m_provinceEvents; }
    const TEventList& GetCharacterEvents() const { return m_characterEvents; }
    bool IsProvinceEvent(const CEvent& event) const { return Holds(m_provinceEvents, event); }
    bool IsCharacterEvent(const CEvent& event) const { return Holds(m_characterEvents, event); }

    // Rebuilds the candidates of every country, character and province:
    // the events of the kind that have an option, are not triggered only
    // and are possible there now (one synchronised draw for the scope's
    // seed). A country needs a province; a character a normal country or
    // one of the rebels, pirates or barbarians is passed over; a province
    // needs an owner.
    void UpdateCandidates();
    // Every candidate list empty, as after loading a saved game.
    void ClearCandidates();
    // The candidates found at the last update, in load order.
    const std::vector<const CEvent*>& GetCandidates(const CCountry& country) const;
    const std::vector<const CEvent*>& GetCandidates(const CProvince& province) const;
    const std::vector<const CEvent*>& GetCandidates(const CCharacter& character) const;
    // Replaces the list (tests).
    void SetCandidates(const CCountry& country, std::vector<const CEvent*> events);
    void SetCandidates(const CProvince& province, std::vector<const CEvent*> events);
    void SetCandidates(const CCharacter& character, std::vector<const CEvent*> events);
    // The daily pass over the candidates of the day's kind: each candidate
    // whose trigger still holds draws once against its chance for 2 days
    // and fires when the draw comes up.
    // The lists stay as they are during the pass: a rebuild, clear or
    // replacement asked for by what the pass fires is refused and logged.
    void CheckEvents();
    // Runs the immediate block in the scope, then lets the player choose or
    // the computer (ChooseOption). While a chain runs (below) the computer's
    // choice waits for the chain's end.
    void FireEvent(const CEvent& event, CScope& scope);

    // --- Chains of events fired from effects ---
    // Events fired from effects form a chain from the first effect that
    // fires one, and the chain goes on through the options chosen for its
    // events: an event that fires itself, at once or round a ring of
    // events, would recurse until the stack ran out, and one that fires
    // itself from its option would fire again at every choice for ever. So a
    // chain goes at most kMaxChainDepth events inside one another and fires
    // at most kMaxChainEvents events in all, the events its options fire
    // included, and stops there with an error.
    //
    // The choices the computer makes during a chain are posted at its end,
    // in the order made, each with an equal share of what the chain may
    // still fire (the command's chain allowance); running the option carries
    // the chain on within that share (SChainContinuation). Between two
    // commands no chain is open, so a save never lands inside one.
    static constexpr int32_t kMaxChainDepth = 64;
    static constexpr int32_t kMaxChainEvents = 1000;
    // One more event on the chain, which begins when none runs; false, with
    // an error the first time, when the chain may go no further (the event
    // is then not fired). Every true answer is followed by LeaveChain.
    bool EnterChain(int32_t eventNumber);
    void LeaveChain();
    // The chain an option command carries on while it lives: at most
    // `allowance` more events may be fired from effects.
    class CChainContinuation
    {
    public:
        CChainContinuation(CEventManager& manager, int32_t allowance);
        ~CChainContinuation();
        CChainContinuation(const CChainContinuation&) = delete;
        CChainContinuation& operator=(const CChainContinuation&) = delete;

    private:
        CEventManager& m_manager;
        // Inside a chain already: that chain goes on.
        bool m_nested = false;
    };
    // Whether a chain runs now (tests).
    bool IsChainOpen() const { return m_chain.open; }

    // The computer's choice for a draw of 0 to 99: the options' weights
    // scaled to 100 and summed in order; the first option whose running sum
    // reaches the draw. Option 0 when the weights sum to 0 or less, or when
    // no option reaches the draw.
    static int32_t ChooseOption(const CEvent& event, const CScope& scope, int32_t draw);
    // The country an event in the scope concerns: the scope's country,
    // else its province's owner, else its character's country.
    static CCountryTag FindConcernedCountry(const CScope& scope);

    // Installs the poster (null: the game state's screen and session); the
    // caller keeps it alive while installed.
    void SetEventPoster(CEventPoster* poster) { m_poster = poster; }
    // The source of the computer's draws, 0 to 99 (null: a generator of its
    // own, seeded from the game's random seed at the game's first draw). It
    // need not be the same on every machine.
    void SetChoiceSource(std::function<int32_t()> source) { m_choiceSource = std::move(source); }
    // A new or loaded game: the own generator is seeded again at its next
    // draw, so that a game repeats its choices whatever ran before it, and
    // no fired event waits for a choice (a loaded game's come back as its
    // save is read, ReadAwaitedChoices).
    void RestartChoices()
    {
        m_choiceRandomSeeded = false;
        m_awaitedChoices.clear();
    }

    // --- The fired events that wait for a choice ---
    // Every machine fires the same events in the same scopes, and keeps
    // each fired event with a country to choose for until its choice runs:
    // a choice is taken only for an event fired in that scope and not
    // chosen for yet (a select_event_option command names the event and
    // carries the scope, and a hostile machine could name any). The newest
    // kMaxAwaitedChoices are kept: room for every choice a chain holds back
    // till its end, and for the players' open event windows.
    static constexpr size_t kMaxAwaitedChoices = 4 * static_cast<size_t>(kMaxChainEvents);
    // Files a fired event as waiting for a choice (FireEvent, on every
    // machine).
    void AwaitChoice(const CEvent& event, const CScope& scope);
    bool IsChoiceAwaited(const CEvent& event, const CScope& scope) const;
    // Forgets one fired event of the kind: its choice is being carried out.
    void TakeAwaitedChoice(const CEvent& event, const CScope& scope);
    // The fired events that wait, for a save, oldest first: each as
    // "choice={ event={ id=1001 type=40 } scope={ ... } }", the scope as
    // the choice's command carries it. Nothing when none waits.
    void WriteAwaitedChoices(CScriptWriter& writer, const std::string& key) const;
    // A save's waiting events, in place of those held: an entry whose event
    // is no event of the game is logged and dropped, and entries past
    // kMaxAwaitedChoices are skipped.
    void ReadAwaitedChoices(CScriptReader& reader);
    size_t GetAwaitedChoiceCount() const { return m_awaitedChoices.size(); }
    // Where the own generator stands, for a save to carry (so that a loaded
    // game makes the choices the game saved would have): whether it was
    // seeded, its seed and the draws taken since.
    struct SChoiceState
    {
        bool seeded = false;
        int32_t seed = 0;
        int32_t draws = 0;
    };
    SChoiceState GetChoiceState() const { return {m_choiceRandomSeeded, m_choiceSeed, m_choiceDraws}; }
    // The generator goes on from the state (a negative count is none).
    void ResumeChoices(int32_t seed, int32_t draws);

private:
    static bool Holds(const TEventList& list, const CEvent& event);
    // True, with an error logged, while the daily pass runs.
    bool IsListChangeRefused() const;
    void CheckCandidates(const std::vector<const CEvent*>& candidates, CScope& scope, const CCharacter* character);
    bool IsShownToPlayer(const CEvent& event, const CScope& scope, const CCountryTag& country) const;
    CEventPoster& GetPoster();
    int32_t DrawChoice();

    using TCandidates = std::vector<const CEvent*>;
    static const TCandidates& NoneOr(const TCandidates* found);

    // The candidates: of the countries by database index, of the provinces
    // by id, of the characters by id number (the dead's go at the next
    // update).
    std::vector<TCandidates> m_countryCandidates;
    std::vector<TCandidates> m_provinceCandidates;
    std::map<uint32_t, TCandidates> m_characterCandidates;
    CEventPoster* m_poster = nullptr;
    std::function<int32_t()> m_choiceSource;
    CRandom m_choiceRandom;
    bool m_choiceRandomSeeded = false;
    int32_t m_choiceSeed = 0;
    int32_t m_choiceDraws = 0;
    bool m_checking = false;
    std::unique_ptr<CEventPoster> m_defaultPoster;

    // The chain that runs now: its depth, the events it fired against its
    // limit, whether its cut was reported, and the choices waiting for its
    // end.
    struct SChain
    {
        bool open = false;
        bool continued = false;
        bool reported = false;
        int32_t depth = 0;
        int32_t fired = 0;
        int32_t limit = kMaxChainEvents;
        // Every one a CSelectEventOptionCommand.
        std::vector<std::unique_ptr<CCommand>> choices;
    };
    void OpenChain(int32_t limit, bool continued);
    // Posts the waiting choices with their shares and closes the chain.
    void CloseChain();
    SChain m_chain;

    // A fired event and its scope as the choice's block carries it: the
    // countries by index, the provinces by id (0 for none), the characters
    // by id (the null id for none) and the seed.
    struct SAwaitedChoice
    {
        const CEvent* event = nullptr;
        int32_t self = 0;
        int32_t province = 0;
        CId character;
        int32_t from = 0;
        int32_t fromProvince = 0;
        CId fromCharacter;
        int32_t seed = 0;

        bool operator==(const SAwaitedChoice&) const = default;
    };
    static SAwaitedChoice AwaitedChoiceOf(const CEvent& event, const CScope& scope);
    std::vector<SAwaitedChoice> m_awaitedChoices;

    TEventList m_countryEvents;
    TEventList m_provinceEvents;
    TEventList m_characterEvents;
};

inline constinit CSingletonOwner<CEventManager> g_eventManager;

inline CEventManager& GetEventManager()
{
    return g_eventManager.Get();
}

inline void DestroyEventManager()
{
    g_eventManager.Destroy();
}
