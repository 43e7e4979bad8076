// The session: the one object through which a running game changes. Game
// code, the screens and the computer players post commands to it; its
// transport numbers them and carries them to every machine of the game (or,
// on one machine, straight back). Once per frame ExecuteCommands takes what
// the transport received and executes it strictly in the order of the
// commands' identities, testing each command's validity right before it
// runs. Every machine executes the same commands in the same order and so
// computes the same game.
//
// Ordered execution. A command is accepted when it is asynchronous, when its
// identity follows the last one executed, or when none has been executed
// yet. A command whose identity lies behind the last is a duplicate and is
// dropped. One whose identity lies beyond the next leaves a gap that nothing
// fills again: it is dropped and the listeners are told that the session is
// desynchronised (SESSION_NOTIFY_DESYNCHRONISED), once per gap. An accepted
// command moves the last identity on even when it turns out invalid.
//
// Kept commands. Classes that set up a game keep a clone in the session once
// they have run; a machine that joins later receives the host's kept
// commands as the game state and replays them (Synchronise). A command that
// undoes the last kept one takes it away, and neither is kept. The list never holds more than a joining machine
// reads (kMaxKeptCommands); a command beyond that is not kept, the history
// is then incomplete and the host admits no machine any more, as it could
// not replay the game.
//
// Re-entry. A command's Execute must not run the session's update again: a
// nested ExecuteCommands only updates the transport.
//
// Ownership. PostCommand hands the command to the transport; the session
// owns what it moves out of the transport's lists and destroys each command
// once it has run (or been refused), keeping only clones.
//
// Thread use: the main thread only, from the application's per-frame update.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/observable.h"
#include "engine/script/idtables.h"
#include "engine/session/commandlist.h"
#include "engine/session/gameinfo.h"
#include "engine/session/gameversion.h"
#include "engine/session/metaservergame.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCommand;
class CCommandHub;
class CTransport;

// Connection states.
enum ESessionState : int32_t
{
    SESSION_STATE_NOT_CONNECTED = 0,
    SESSION_STATE_RUNNING = 4,
    SESSION_STATE_MACHINE_ID_ASSIGNED = 5,
    SESSION_STATE_GAME_STATE_RECEIVED = 6,
    SESSION_STATE_REFUSED = 7,
    SESSION_STATE_KICKED = 8,
    SESSION_STATE_BANNED = 9,
    SESSION_STATE_VERSION_MISMATCH = 10,
};

// The codes the listeners are told.
enum ESessionNotification : int32_t
{
    SESSION_NOTIFY_RUNNING = 0,
    SESSION_NOTIFY_REFUSED = 2,
    SESSION_NOTIFY_SERVER_LOST = 3,
    SESSION_NOTIFY_MACHINE_LEFT = 5,
    SESSION_NOTIFY_MACHINE_SYNCHRONISED = 6,
    SESSION_NOTIFY_GAME_STATE_RECEIVED = 8,
    SESSION_NOTIFY_KICKED = 9,
    SESSION_NOTIFY_NO_NEW_HOST = 11,
    // A gap in the command identities: a command was lost and this machine
    // can no longer follow the game.
    SESSION_NOTIFY_DESYNCHRONISED = 12,
};

// The multiplayer screens follow a session through this.
class CSessionListener
{
public:
    virtual ~CSessionListener() = default;

    virtual void OnSessionNotification(int32_t code) = 0;
    // An application message arrived (CSession::GetApplicationMessages).
    virtual void OnApplicationMessage() {}

protected:
    CSessionListener() = default;
    CSessionListener(const CSessionListener&) = default;
    CSessionListener& operator=(const CSessionListener&) = default;
};

// A machine that left: its id and where it was.
struct SDepartedAddress
{
    int32_t machineId;
    uint32_t address;
    uint16_t port;
};

class CSession final : public CNamedObject, private CObservable<CSessionListener>
{
public:
    // How many identities of executed commands are remembered for the
    // duplicate test of the immediate list.
    static constexpr size_t kProcessedWindow = 100;
    // Application messages kept at most; the oldest go first.
    static constexpr size_t kMaxApplicationMessages = 64;
    // Departed machines' addresses kept at most; the oldest go first, so
    // that peers joining and leaving in a loop cannot grow the list.
    static constexpr size_t kMaxDepartedAddresses = 64;
    // Kept commands at most: what a joining machine reads of a game state.
    static constexpr size_t kMaxKeptCommands = kMaxCommandListCount;

    // A session from explicit arguments; the last argument is not used.
    CSession(std::string name, std::string hostAddress, int32_t mode, int32_t port, int32_t peerCount,
             int32_t incomingBandwidth, int32_t outgoingBandwidth, const CGameVersion& ownVersion, bool = false);
    // A session for the game the record describes, named after its session name.
    explicit CSession(const CGameInfo& info);
    // Destroys the transport, the commands and the name registration, and
    // logs the last identity executed.
    ~CSession() override;

    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Commands.

    // Hands the command to the transport. Posting is the only way to change
    // the game.
    void PostCommand(std::unique_ptr<CCommand> command);
    // The per-frame step. False while the session is refused (state 7).
    bool ExecuteCommands();
    // A joining machine's replay of the game state it received, which brings
    // the session to running.
    void Synchronise();
    // The hub of the local command source (not owned; null for none): every
    // list of received commands goes to it before any of them executes.
    void SetCommandHub(CCommandHub* hub) { m_commandHub = hub; }
    CCommandHub* GetCommandHub() const { return m_commandHub; }

    // Machines.

    int32_t GetLocalPlayer() const { return m_localMachineId; }
    // The machine id the host gave this machine, once. False (nothing
    // changed, a line logged) for a second one and for an id no joined
    // machine can have: it is never the host's 1, and the session the game
    // plays through takes none above kHighestMachineId, the highest a save
    // keeps a counter for.
    bool AssignMachineId(int32_t machineId);
    // The session the game plays through: this machine makes its run-time
    // ids under the session's machine id from now on, and under the one its
    // host assigns later (the lobby's session, which plays no game, leaves
    // the ids alone).
    void MakeThisMachinesIds();
    // The next free machine id, which then moves on.
    int32_t NextMachineId() { return m_nextMachineId++; }
    void SetNextMachineId(int32_t machineId) { m_nextMachineId = machineId; }
    void AddMachine(int32_t machineId) { m_machines.push_back(machineId); }
    // Removes every entry of the id and remembers each as departed; answers
    // the first machine left in the list, 0 when none is.
    int32_t RemoveMachine(int32_t machineId);
    const std::vector<int32_t>& GetMachines() const { return m_machines; }
    // The departed machines; the session's list is emptied.
    std::vector<int32_t> TakeDepartedMachines();
    // Remembers where a departed machine was, forgetting the oldest entry
    // beyond kMaxDepartedAddresses.
    void AddDepartedAddress(int32_t machineId, uint32_t address, uint16_t port);
    const std::vector<SDepartedAddress>& GetDepartedAddresses() const { return m_departedAddresses; }
    // Bans the machine's address, when the transport knows it.
    void BanMachine(int32_t machineId);
    bool IsBanned(uint32_t address) const;

    // State and listeners.

    int32_t GetState() const { return m_state; }
    // Entering running tells the listeners 0, entering "game state received"
    // 8; setting "kicked" tells them 9.
    void SetState(int32_t state);
    void AddListener(CSessionListener* listener) { AddObserver(listener); }
    void RemoveListener(CSessionListener* listener) { RemoveObserver(listener); }
    void NotifyListeners(int32_t code);
    // Keeps the message and tells the listeners.
    void AddApplicationMessage(CByteBuffer message);
    const std::deque<CByteBuffer>& GetApplicationMessages() const { return m_applicationMessages; }
    // Set by a client transport that lost its server; handled by the next update.
    void SetServerLost() { m_serverLost = true; }

    // Records.

    const std::string& GetName() const override { return m_name; }
    const CGameInfo& GetGameInfo() const { return m_gameInfo; }
    const CGameVersion& GetOwnVersion() const { return m_ownVersion; }
    const CGameVersion& GetHostVersion() const { return m_hostVersion; }
    void SetOwnVersion(const CGameVersion& version) { m_ownVersion = version; }
    void SetHostVersion(const CGameVersion& version) { m_hostVersion = version; }
    void SetLobbyGame(std::unique_ptr<CMetaserverGame> game) { m_lobbyGame = std::move(game); }
    const CMetaserverGame* GetLobbyGame() const { return m_lobbyGame.get(); }
    void DisableRehosting() { m_rehostingPermitted = false; }
    // True for the host and for a game on one machine: this machine drives
    // the game clock (it alone posts daily ticks).
    bool IsHost() const { return m_isHost; }
    // The started flag: set while the session's game runs, from the set-up
    // for a game on one machine, and for a network game once the hosted
    // game starts (SetStarted). The game clock posts days only while it is
    // set.
    bool IsStarted() const { return m_started; }
    void SetStarted(bool started) { m_started = started; }
    // The server type answered to machines that ask.
    int32_t GetAnnouncedServerType() const { return m_serverType; }
    const std::string& GetHostAddress() const { return m_hostAddress; }

    // The session tick, advanced by the transport.
    int32_t GetSessionTick() const { return m_sessionTick; }
    void SetSessionTick(int32_t tick) { m_sessionTick = tick; }
    // One more, wrapping around in 32 bits.
    void AdvanceSessionTick();

    // The last identity executed in order.
    uint32_t GetLastIdentity() const { return m_lastIdentity; }
    const std::deque<uint32_t>& GetProcessedIdentities() const { return m_processedIdentities; }
    const CCommandList& GetKeptCommands() const { return m_keptCommands; }
    // False once a command that should have been kept was not, the list
    // being full: the kept commands no longer replay this game.
    bool IsKeptHistoryComplete() const { return m_keptHistoryComplete; }

    // Written by the client transport.
    void SetBackupHost(bool isBackupHost) { m_isBackupHost = isBackupHost; }
    bool IsBackupHost() const { return m_isBackupHost; }
    void SetBackupHostAddress(uint32_t address) { m_backupHostAddress = address; }
    uint32_t GetBackupHostAddress() const { return m_backupHostAddress; }
    // The game-state bytes a joining machine received.
    void SetReceivedGameState(std::unique_ptr<CByteBuffer> gameState) { m_receivedGameState = std::move(gameState); }
    // The peer the host last sent the game state to.
    void SetGameStateReceiver(int32_t peer) { m_gameStateReceiver = peer; }
    int32_t GetGameStateReceiver() const { return m_gameStateReceiver; }

    CTransport& GetTransport() { return *m_transport; }

    // Transport pass-throughs.

    int32_t GetLocalAddress() const;
    uint16_t GetPort() const;
    int32_t GetMachineAddress(int32_t machineId) const;
    uint16_t GetMachinePort(int32_t machineId) const;
    int32_t GetServerType();
    // The host-type question of GetServerType in steps that never wait, for
    // a caller that polls once a frame (transport.h).
    void StartServerTypeProbe();
    std::optional<int32_t> PollServerTypeProbe();
    bool Connect(int32_t unused);
    void Disconnect(int32_t timeoutMs);
    void KickMachine(int32_t machineId);
    bool IsScanning() const;
    void StopScan();
    // Starts a scan and remembers the server type that GetFoundGames lists.
    void StartScan(int32_t serverType);
    // The games the scan found whose server type is the one asked for.
    CGameInfoList GetFoundGames();

private:
    void Init(const std::string& name, int32_t mode, int32_t serverType);
    void CreateTransport(int32_t mode, uint32_t address);
    // The ordered path: every command the transport received, in order.
    void ExecuteReceivedCommands();
    // The immediate list: every command, without the order test.
    void ExecuteImmediateCommands();
    // Runs the command with the re-entry guard set.
    void RunCommand(CCommand& command);
    void RememberIdentity(uint32_t identity);
    // Appends to the kept commands while they have room.
    void KeepCommand(std::unique_ptr<CCommand> command);
    void HandleServerLost();

    std::string m_name;
    int32_t m_wantedServerType = 0;
    int32_t m_state = SESSION_STATE_NOT_CONNECTED;
    int32_t m_serverType = 0;
    bool m_isHost = false;
    bool m_started = false;
    std::unique_ptr<CTransport> m_transport;
    bool m_isBackupHost = false;
    uint32_t m_backupHostAddress = 0;
    CCommandList m_executionList;
    CCommandHub* m_commandHub = nullptr;
    int32_t m_sessionTick = 0;
    std::vector<int32_t> m_machines;
    int32_t m_nextMachineId = 2;
    int32_t m_localMachineId = 1;
    bool m_makesThisMachinesIds = false;
    bool m_machineIdAssigned = false;
    std::vector<int32_t> m_departedMachines;
    std::vector<SDepartedAddress> m_departedAddresses;
    std::string m_hostAddress;
    int32_t m_port = 0;
    int32_t m_peerCount = 0;
    int32_t m_incomingBandwidth = 0;
    int32_t m_outgoingBandwidth = 0;
    CCommandList m_keptCommands;
    bool m_keptHistoryComplete = true;
    std::vector<uint32_t> m_banList;
    std::deque<CByteBuffer> m_applicationMessages;
    int32_t m_gameStateReceiver = -1;
    std::unique_ptr<CByteBuffer> m_receivedGameState;
    CGameInfo m_gameInfo;
    std::unique_ptr<CMetaserverGame> m_lobbyGame;
    bool m_rehostingPermitted = false;
    CGameVersion m_ownVersion;
    CGameVersion m_hostVersion;
    std::deque<uint32_t> m_processedIdentities;
    bool m_inExecution = false;
    uint32_t m_lastIdentity = 0;
    // Set once a gap has been reported, until a command is accepted again.
    bool m_gapReported = false;
    bool m_serverLost = false;
};
