// Who may post which command. In a network game the host numbers every
// command and relays it to every machine, so a command it accepts runs
// everywhere. Before it numbers a command that a joined machine sent, the
// host checks the sender against the rule of the command's type:
//
//   HOST            control commands (the daily tick, reseeding, the game
//                   speed, loading, quitting, clearing controllers,
//                   transfers, conquests): only the host itself
//   ANY_MACHINE     any admitted machine; no type has it unless the game's
//                   set-up gives it (SetCommandAuthority), as a set-up that
//                   lets every machine change the speed would
//   SPEAKER         any admitted machine; the host writes the sender's player
//                   name, as it knows it, into the command (chat lines and
//                   pauses), and refuses it when it knows no name
//   NAMED_MACHINE   set-up commands that name a machine, and a transfer's
//                   progress: only that machine (the command is a
//                   CMachineActor, or a "chunkreceived" naming its receiver)
//   COUNTRY         commands that act for a country: only the machine whose
//                   player plays it (the command is a CCountryActor)
//
// While a machine hosts a game set up through a lobby, a player takes a seat
// (a CJoiningPlayer) only with the token the lobby gave him for his name,
// as the installed admission judges (SetPlayerAdmission); a game without
// one seats whoever joins.
//
// A chat line from a joined machine is refused when its text is longer than
// kMaxChatLineBytes or it names more recipients than the game has players.
//
// A command that would run on some machines only (ActsOnSomeMachinesOnly)
// is taken from the host alone, whatever its type's rule.
//
// A type without a rule is treated as HOST. The host's own commands are not
// checked: the host orders the game, and its computer players act for the
// countries nobody plays. What a command may do once accepted is still its
// own IsValid's question, asked on every machine.
//
// Nothing changes on the wire: a refused command is dropped on the host and
// never reaches another machine.
//
// Thread use: the main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CCommand;

enum class ECommandAuthority : uint8_t
{
    HOST,
    ANY_MACHINE,
    SPEAKER,
    NAMED_MACHINE,
    COUNTRY,
};

// The hosting machine's id.
constexpr int32_t kHostMachineId = 1;
// The longest chat text the host takes from a joined machine.
constexpr size_t kMaxChatLineBytes = 512;

// A command that acts in the name of one machine's player.
class CMachineActor
{
public:
    virtual ~CMachineActor() = default;
    virtual int32_t GetActingMachine() const = 0;

protected:
    CMachineActor() = default;
    CMachineActor(const CMachineActor&) = default;
    CMachineActor& operator=(const CMachineActor&) = default;
};

// A command that acts for one country; the country's three-letter tag.
class CCountryActor
{
public:
    virtual ~CCountryActor() = default;
    virtual std::string GetActingCountry() const = 0;

protected:
    CCountryActor() = default;
    CCountryActor(const CCountryActor&) = default;
    CCountryActor& operator=(const CCountryActor&) = default;
};

// What the host knows of the players: the running game installs it.
class CPlayerDirectory
{
public:
    virtual ~CPlayerDirectory() = default;
    // The name of the player at the machine; empty when none plays there.
    virtual std::string GetPlayerName(int32_t machineId) const = 0;
    // Whether the player at the machine plays the country.
    virtual bool PlaysCountry(int32_t machineId, const std::string& countryTag) const = 0;
    // The number of players of the game; -1 when the directory does not
    // count them.
    virtual int32_t GetPlayerCount() const { return -1; }

protected:
    CPlayerDirectory() = default;
    CPlayerDirectory(const CPlayerDirectory&) = default;
    CPlayerDirectory& operator=(const CPlayerDirectory&) = default;
};

// Installs the directory (or none); the caller keeps it alive while
// installed. Without one the host knows no player: joined machines may then
// post neither chat nor country commands.
void SetPlayerDirectory(const CPlayerDirectory* directory);
// The installed directory; null while none is.
const CPlayerDirectory* GetPlayerDirectory();

// A command by which a player takes or gives up a seat: his name, and the
// token a lobby gave him for it (empty outside a lobby game).
class CJoiningPlayer
{
public:
    virtual ~CJoiningPlayer() = default;
    virtual bool TakesSeat() const = 0;
    virtual const std::string& GetJoiningName() const = 0;
    virtual const std::string& GetAdmissionToken() const = 0;

protected:
    CJoiningPlayer() = default;
    CJoiningPlayer(const CJoiningPlayer&) = default;
    CJoiningPlayer& operator=(const CJoiningPlayer&) = default;
};

// Who may take a seat in a game that a lobby lets players into.
class CPlayerAdmission
{
public:
    virtual ~CPlayerAdmission() = default;
    virtual bool Admits(const std::string& name, const std::string& token) const = 0;

protected:
    CPlayerAdmission() = default;
    CPlayerAdmission(const CPlayerAdmission&) = default;
    CPlayerAdmission& operator=(const CPlayerAdmission&) = default;
};

// Installs the admission (or none); the caller keeps it alive while
// installed.
void SetPlayerAdmission(const CPlayerAdmission* admission);
const CPlayerAdmission* GetPlayerAdmission();

// The rule of a command type: the built-in table, or what SetCommandAuthority set.
ECommandAuthority GetCommandAuthority(int32_t typeId);
// Gives a command type its rule, in place of the table's.
void SetCommandAuthority(int32_t typeId, ECommandAuthority authority);
// Drops every rule SetCommandAuthority set.
void ResetCommandAuthorities();

// Whether commands of the type change no game state: chat lines and pauses
// (the SPEAKER rule). A joined machine may send only so many of them.
bool ChangesNoGameState(int32_t typeId);

// How many commands that change no game state one joined machine may send:
// a burst of kBurst, then kPerSecond a second. Players chat and pause far
// below it; a machine that floods the host beyond it is refused, so that
// nothing it sends this way grows the host's memory or the game's history.
class CChatterAllowance
{
public:
    static constexpr double kBurst = 20.0;
    static constexpr double kPerSecond = 2.0;

    // True when the machine may send the command at `now`, and always for a
    // command that changes the game; false, after a log line naming the
    // machine, when it has used up its allowance.
    bool Allow(const CCommand& command, int32_t senderMachineId, std::chrono::steady_clock::time_point now);

private:
    double m_tokens = kBurst;
    std::optional<std::chrono::steady_clock::time_point> m_refilled;
};

// Checks a command that the machine sent to the host. True when it may be
// numbered; a SPEAKER command is then replaced by one that carries the
// sender's player name. False, after a log line, when it is refused.
bool AuthoriseCommand(std::unique_ptr<CCommand>& command, int32_t senderMachineId);
