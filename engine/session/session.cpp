/*
 * Runs a session's commands in step with its transport. Posted commands go to the transport;
 * ExecuteCommands services it, then runs the received commands in identity order and the immediate
 * ones without an order test. Commands worth replaying are kept, and a machine that joins runs
 * such a history in Synchronise before it enters the running state. The state decides which lists
 * may run, and m_inExecution stops a running command from starting another pass. The rest keeps
 * the machine, departure and ban lists, tells listeners of changes and passes calls to the
 * transport.
 */
#include "engine/session/session.h"

#include <limits>

#include "engine/platform/file.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/random.h"
#include "engine/script/binarytoken.h"
#include "engine/script/scriptreader.h"
#include "engine/session/command.h"
#include "engine/session/commandhub.h"
#include "engine/session/clienttransport.h"
#include "engine/session/commandfactory.h"
#include "engine/session/hosttransport.h"
#include "engine/session/lobbyservertransport.h"
#include "engine/session/localtransport.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/transport.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The name, game name, status and peer count the session gives its own
// records.
constexpr const char* kDefaultGameName = "Default Game";
constexpr int32_t kGameInfoPeerCount = 10000;
constexpr int32_t kLobbyServerPeerCount = 10000;
// The replay of a game state services the network after every so many
// commands.
constexpr size_t kReplayBatch = 5;

// Init stores this number in m_serverType, whereas GetServerType asks the transport. A local
// session gets 5 here, while its transport answers 3.
int32_t ServerTypeOfMode(int32_t mode)
{
    switch (mode) {
    case SESSION_MODE_CLIENT:
        return 2;
    case SESSION_MODE_HOST:
        return 3;
    case SESSION_MODE_LOBBY_SERVER:
        return 4;
    default:
        return 5;
    }
}

// Sets the flag for the lifetime of the guard.
class CExecutionGuard
{
public:
    explicit CExecutionGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag however Execute is left, an exception included. It sets false rather than
    // the former value, so guards on one flag must not be nested.
    ~CExecutionGuard() { m_flag = false; }
    CExecutionGuard(const CExecutionGuard&) = delete;
    CExecutionGuard& operator=(const CExecutionGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

// The game info is built from m_hostAddress, as the parameter has already been moved from. This
// needs m_hostAddress to be declared before m_gameInfo, because members are initialised in the
// order of their declaration.
CSession::CSession(std::string name, std::string hostAddress, int32_t mode, int32_t port, int32_t peerCount,
                   int32_t incomingBandwidth, int32_t outgoingBandwidth, const CGameVersion& ownVersion, bool)
    : m_hostAddress(std::move(hostAddress)),
      m_port(port),
      m_peerCount(peerCount),
      m_incomingBandwidth(incomingBandwidth),
      m_outgoingBandwidth(outgoingBandwidth),
      m_gameInfo(std::string(), m_hostAddress, port, kDefaultGameName, 0, 0, mode, GAME_STATUS_RUNNING, ownVersion),
      m_ownVersion(ownVersion)
{
    // The transport is made before Init sets the name and state, so a transport's constructor must
    // not rely on either.
    CreateTransport(mode, 0);
    Init(name, mode, ServerTypeOfMode(mode));
}

CSession::CSession(const CGameInfo& info)
    : m_hostAddress(info.GetHostText()),
      m_port(info.GetPort()),
      m_peerCount(kGameInfoPeerCount),
      m_gameInfo(info),
      m_ownVersion(info.GetVersion())
{
    CreateTransport(info.GetMode(), info.GetAddress());
    Init(info.GetSessionName(), info.GetMode(), info.GetServerType());
}

// Builds the one transport that matches the mode; any mode other than local, host or client gets
// the lobby server's. The numeric address counts only for a host or client whose host text is
// empty. The lobby server takes its own fixed peer count instead of m_peerCount.
void CSession::CreateTransport(int32_t mode, uint32_t address)
{
    // A host or a client without a host text is made from the numeric address.
    const bool byText = !m_hostAddress.empty();
    switch (mode) {
    case SESSION_MODE_LOCAL:
        m_transport = std::make_unique<CLocalTransport>(*this, m_port);
        break;
    case SESSION_MODE_HOST:
        if (byText)
            m_transport = std::make_unique<CHostTransport>(*this, m_hostAddress, m_port, m_peerCount,
                                                           m_incomingBandwidth, m_outgoingBandwidth);
        else
            m_transport = std::make_unique<CHostTransport>(*this, address, m_port, m_peerCount, m_incomingBandwidth,
                                                           m_outgoingBandwidth);
        break;
    case SESSION_MODE_CLIENT:
        if (byText)
            m_transport = std::make_unique<CClientTransport>(*this, m_hostAddress, m_port, m_incomingBandwidth,
                                                             m_outgoingBandwidth);
        else
            m_transport =
                std::make_unique<CClientTransport>(*this, address, m_port, m_incomingBandwidth, m_outgoingBandwidth);
        break;
    default:
        m_transport = std::make_unique<CMetaserverTransport>(*this, m_hostAddress, m_port, kLobbyServerPeerCount);
        break;
    }
}

void CSession::Init(const std::string& name, int32_t mode, int32_t serverType)
{
    m_name = name;
    m_serverType = serverType;
    m_isHost = mode == SESSION_MODE_HOST || mode == SESSION_MODE_LOCAL;
    // A game on one machine plays from its set-up; a network game once its
    // host starts it.
    m_started = mode == SESSION_MODE_LOCAL;
    if (mode == SESSION_MODE_LOCAL || mode == SESSION_MODE_HOST)
        m_state = SESSION_STATE_RUNNING;
    // A host is a machine of its own session and stands first in the list, where RemoveMachine
    // looks for its answer.
    if (mode == SESSION_MODE_HOST)
        m_machines.push_back(m_localMachineId);
    // Registered only with a name, as only a name can be unregistered again.
    if (!m_name.empty())
        RegisterNamedObject(*this);
}

CSession::~CSession()
{
    // The transport goes first: it holds commands and a reference to the session.
    m_transport.reset();
    if (!m_name.empty())
        UnregisterNamedObject(m_name);
    m_executionList.clear();
    m_keptCommands.clear();
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Terminated session " << m_name << " after " << m_lastIdentity
                                  << " executed commands" << std::endl;
}

// --- Commands ----------------------------------------------------------------

void CSession::PostCommand(std::unique_ptr<CCommand> command)
{
    m_transport->SendCommand(std::move(command));
}

// One pass of the session: report a lost server, service the transport, then run what the state
// allows. The answer is false only for a refused session, whose transport is no longer updated
// here. A skipped nested pass still answers true.
bool CSession::ExecuteCommands()
{
    if (m_serverLost)
        HandleServerLost();
    if (m_state == SESSION_STATE_REFUSED) {
        NotifyListeners(SESSION_NOTIFY_REFUSED);
        return false;
    }
    m_transport->Update();
    // A command that is running may call back into this function. The network has been serviced by
    // then, but running more would replace m_executionList while it is being walked and destroy
    // the command in progress.
    if (m_inExecution) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping." << std::endl;
        return true;
    }
    if (m_state == SESSION_STATE_RUNNING) {
        ExecuteReceivedCommands();
        ExecuteImmediateCommands();
    } else if (m_state == SESSION_STATE_GAME_STATE_RECEIVED) {
        // The update may have lost the server; the received commands wait
        // for the replay of the game state.
        if (m_serverLost)
            HandleServerLost();
        ExecuteImmediateCommands();
    }
    return true;
}

void CSession::ExecuteReceivedCommands()
{
    CCommandList& received = m_transport->GetReceivedCommands();
    // The list is taken whole, and the clear then gives the moved-from list a definite empty state
    // for new arrivals.
    m_executionList = std::move(received);
    received.clear();
    // The hub sees the whole batch before any of it runs, including commands that the tests below
    // may refuse.
    if (m_commandHub != nullptr && !m_executionList.empty())
        m_commandHub->BroadcastList(m_executionList);

    for (const std::unique_ptr<CCommand>& command : m_executionList) {
        const bool asynchronous = command->IsTargetAsynchronous();
        const uint32_t identity = command->GetIdentity();
        const uint32_t expected = m_lastIdentity + 1;
        // While no number has been processed, any first number is accepted, so a session may begin
        // at 57. After that 58 is expected: another 57 is dropped as a duplicate, and 60 reports
        // 58 to 59 as missing.
        if (!asynchronous && identity != expected && m_lastIdentity != 0) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Out of order message with id " << identity
                                          << " Last id processed was " << m_lastIdentity << std::endl;
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Order token was " << command->GetType() << std::endl;
            // Identities behind the last are duplicates. One beyond the next
            // means a command was lost: nothing sends it again, so every
            // later command is refused as well. Say so once.
            if (identity > expected && !m_gapReported) {
                m_gapReported = true;
                TARN_LOG(LOG_MESSAGING_DEBUG) << "Commands " << expected << " to " << identity - 1
                                              << " missing; the session is out of step" << std::endl;
                NotifyListeners(SESSION_NOTIFY_DESYNCHRONISED);
            }
            continue;
        }
        // The number is used up before the validity test. Otherwise one invalid command would make
        // its successor look like a gap, and every later command would be refused.
        if (!asynchronous && identity != 0) {
            m_lastIdentity = identity;
            m_gapReported = false;
        }
        if (!command->IsValid()) {
            TARN_LOG(LOG_RANDOM) << "Atempted to execute invalid order with token " << command->GetType()
                                 << std::endl;
            continue;
        }
        if (IsSyncTraceEnabled())
            TARN_LOG(LOG_RANDOM) << "Executing command " << command->GetType() << std::endl;
        RunCommand(*command);
        // Remembered so that ExecuteImmediateCommands can skip the same command if it also arrives
        // through the immediate list.
        RememberIdentity(identity);
        // Asked only after the run, since a command such as a pause learns its effect by
        // executing. Only the newest kept command is compared. When a pause is undone, the kept
        // one goes and the undoing one is not added, so neither is replayed.
        if (!m_keptCommands.empty() && command->Undoes(*m_keptCommands.back()))
            m_keptCommands.pop_back();
        else if (command->KeepsCopy())
            KeepCommand(command->Clone(m_name));
    }
    // Commands that reached the received list while these ran stay there for
    // the next pass: destroying them would lose their identities for good.
    m_executionList.clear();
}

void CSession::KeepCommand(std::unique_ptr<CCommand> command)
{
    if (m_keptCommands.size() >= kMaxKeptCommands) {
        // A joining machine could not replay more; from now on the history
        // is incomplete and no machine can join (CHostTransport refuses).
        if (m_keptHistoryComplete)
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Kept commands full at " << kMaxKeptCommands << "; command "
                                          << command->GetType() << " and those after it are not kept" << std::endl;
        // A later undo may make room in the list, but it does not raise this flag again, as the
        // commands dropped meanwhile are still missing from the history.
        m_keptHistoryComplete = false;
        return;
    }
    m_keptCommands.push_back(std::move(command));
}

void CSession::ExecuteImmediateCommands()
{
    // Taken out whole, so that commands added while these run wait for the
    // next pass instead of being destroyed unseen.
    CCommandList commands = std::move(m_transport->GetCommandList());
    m_transport->GetCommandList().clear();
    for (const std::unique_ptr<CCommand>& command : commands) {
        const uint32_t identity = command->GetIdentity();
        // Identity 0 is exempt: RememberIdentity records zeros as well, so the second command
        // without a number would otherwise pass for a double of the first.
        if (identity != 0 && std::find(m_processedIdentities.begin(), m_processedIdentities.end(), identity) !=
                                 m_processedIdentities.end()) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Command double! Skipping." << std::endl;
            continue;
        }
        if (!command->IsValid()) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp "
                                          << command->GetTickstamp() << std::endl;
            continue;
        }
        RunCommand(*command);
        RememberIdentity(identity);
    }
}

// Every execution goes through here, so that m_inExecution is set for as long as the command runs.
void CSession::RunCommand(CCommand& command)
{
    const CExecutionGuard guard(m_inExecution);
    command.Execute();
}

void CSession::RememberIdentity(uint32_t identity)
{
    m_processedIdentities.push_back(identity);
    // Only the newest kProcessedWindow identities are held, which bounds both the memory and the
    // search for doubles.
    if (m_processedIdentities.size() > kProcessedWindow)
        m_processedIdentities.pop_front();
}

void CSession::HandleServerLost()
{
    // Cleared before the listeners are told, so that one calling back into ExecuteCommands does
    // not set off the same report again.
    m_serverLost = false;
    NotifyListeners(SESSION_NOTIFY_SERVER_LOST);
    if (!m_rehostingPermitted)
        NotifyListeners(SESSION_NOTIFY_NO_NEW_HOST);
}

// Brings a joining machine up to date and sets it running. The order matters: first the commands
// of the received game state, then the transport's early commands, and last the received ones,
// which wait until the state is running. It does nothing inside a command or before the game state
// has arrived.
void CSession::Synchronise()
{
    if (m_inExecution)
        return;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCH" << std::endl;
    if (m_state != SESSION_STATE_GAME_STATE_RECEIVED)
        return;

    // Without a game state there is nothing to replay. The state changes first, because
    // ExecuteCommands runs received commands only in the running state.
    if (m_receivedGameState == nullptr) {
        SetState(SESSION_STATE_RUNNING);
        ExecuteCommands();
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Connected with previously empty gamestate" << std::endl;
        return;
    }

    // Commands kept before this point are not replayed. With 2 kept and 12 read, indexes 2 to 13
    // run, and the network is serviced after indexes 6 and 11.
    const size_t firstReplayed = m_keptCommands.size();
    // Taken out of the member so that the same state is not replayed twice, and held to the end of
    // the function because the memory file below works from the raw pointer.
    const std::unique_ptr<CByteBuffer> gameState = std::move(m_receivedGameState);
    if (static_cast<size_t>(gameState->GetSize()) > kMaxGameStateSize) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Game state of " << gameState->GetSize()
                                      << " bytes above the limit; not read" << std::endl;
    } else {
        CScriptReader reader(std::make_unique<CBinaryTokenSource>(
                                 std::make_unique<CMemoryFile>(gameState.get(), false, FILE_KIND_BINARY)),
                             m_name);
        CCommandFactory factory;
        ReadCommandList(reader, m_keptCommands, factory);
    }
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Executing " << m_keptCommands.size() << " commands." << std::endl;
    // In this state the call services the network and runs immediate commands only, so received
    // ones cannot overtake the replay.
    ExecuteCommands();

    // The replay runs without the order test. References are still checked:
    // a command whose objects do not exist here is skipped, never run.
    const size_t replayEnd = m_keptCommands.size();
    for (size_t i = firstReplayed; i < replayEnd; ++i) {
        CCommand& command = *m_keptCommands[i];
        if (command.IsValid())
            RunCommand(command);
        else
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Skipped unresolved order in game state with token "
                                          << command.GetType() << std::endl;
        if ((i - firstReplayed + 1) % kReplayBatch == 0)
            ExecuteCommands();
    }

    CCommandList& early = m_transport->GetEarlyCommands();
    const size_t firstEarly = m_keptCommands.size();
    // The early commands join the kept list and so become part of the history along with the
    // replayed ones.
    std::move(early.begin(), early.end(), std::back_inserter(m_keptCommands));
    // The moves left null pointers behind, which must not stay in the transport's list.
    early.clear();
    for (size_t i = firstEarly; i < m_keptCommands.size(); ++i) {
        CCommand& command = *m_keptCommands[i];
        if (command.IsValid())
            RunCommand(command);
        else
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp "
                                          << command.GetTickstamp() << std::endl;
    }

    SetState(SESSION_STATE_RUNNING);
    ExecuteCommands();
    TARN_LOG(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCHED" << std::endl;
}

// --- Machines ----------------------------------------------------------------

bool CSession::AssignMachineId(int32_t machineId)
{
    // The largest id is refused on every session: no next id follows it.
    if (m_machineIdAssigned || machineId < 2 || machineId == std::numeric_limits<int32_t>::max() ||
        (m_makesThisMachinesIds && machineId > kHighestMachineId)) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Machine id " << machineId << " refused" << std::endl;
        return false;
    }
    // The first accepted id is final, as this flag makes every later call fail.
    m_machineIdAssigned = true;
    m_localMachineId = machineId;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Machine id " << machineId << " assigned" << std::endl;
    // For such a session the test above has already held the id to kHighestMachineId, before it is
    // narrowed to 16 bits here.
    if (m_makesThisMachinesIds)
        SetOwnMachineId(static_cast<uint16_t>(machineId));
    return true;
}

// Works before or after AssignMachineId. An id assigned earlier is passed on here, and the flag
// makes a later assignment pass its id on itself.
void CSession::MakeThisMachinesIds()
{
    m_makesThisMachinesIds = true;
    if (m_localMachineId > kHighestMachineId) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Machine id " << m_localMachineId << " makes no ids" << std::endl;
        return;
    }
    SetOwnMachineId(static_cast<uint16_t>(m_localMachineId));
}

// Answers the first machine that remains, or 0 when none does: removing 1 from 1, 2, 3 gives 2. An
// id that is not listed changes nothing and records no departure.
int32_t CSession::RemoveMachine(int32_t machineId)
{
    // Counted before the erase, as the departed list receives one entry for each one removed.
    const auto removed = std::count(m_machines.begin(), m_machines.end(), machineId);
    m_departedMachines.insert(m_departedMachines.end(), static_cast<size_t>(removed), machineId);
    std::erase(m_machines, machineId);
    return m_machines.empty() ? 0 : m_machines.front();
}

std::vector<int32_t> CSession::TakeDepartedMachines()
{
    // Hands the list over and leaves an empty one, so a departure is reported to one caller only.
    return std::exchange(m_departedMachines, {});
}

void CSession::AddDepartedAddress(int32_t machineId, uint32_t address, uint16_t port)
{
    // At the limit the oldest entry makes way for the new one.
    if (m_departedAddresses.size() >= kMaxDepartedAddresses)
        m_departedAddresses.erase(m_departedAddresses.begin());
    m_departedAddresses.push_back({machineId, address, port});
}

void CSession::BanMachine(int32_t machineId)
{
    // The ban list holds addresses, not machine ids, so the ban must be made while the transport
    // can still name the machine's address; -1 means it has none.
    const int32_t address = m_transport->GetMachineAddress(machineId);
    if (address != -1)
        m_banList.push_back(static_cast<uint32_t>(address));
}

bool CSession::IsBanned(uint32_t address) const
{
    return std::find(m_banList.begin(), m_banList.end(), address) != m_banList.end();
}

// --- State and listeners -----------------------------------------------------

void CSession::SetState(int32_t state)
{
    const int32_t previous = m_state;
    // Stored before the listeners are told, so that they already see the new state. Running and
    // game state received are announced only on entry, kicked on every call, and other states not
    // at all.
    m_state = state;
    if (state == SESSION_STATE_RUNNING && previous != SESSION_STATE_RUNNING)
        NotifyListeners(SESSION_NOTIFY_RUNNING);
    else if (state == SESSION_STATE_GAME_STATE_RECEIVED && previous != SESSION_STATE_GAME_STATE_RECEIVED)
        NotifyListeners(SESSION_NOTIFY_GAME_STATE_RECEIVED);
    else if (state == SESSION_STATE_KICKED)
        NotifyListeners(SESSION_NOTIFY_KICKED);
}

void CSession::NotifyListeners(int32_t code)
{
    NotifyObservers([code](CSessionListener& listener) { listener.OnSessionNotification(code); });
}

void CSession::AddApplicationMessage(CByteBuffer message)
{
    // A full queue loses its oldest message, and the new one is queued before the listeners hear
    // of it, so that they find it there.
    if (m_applicationMessages.size() >= kMaxApplicationMessages)
        m_applicationMessages.pop_front();
    m_applicationMessages.push_back(std::move(message));
    NotifyObservers([](CSessionListener& listener) { listener.OnApplicationMessage(); });
}

void CSession::AdvanceSessionTick()
{
    // Counted as unsigned because signed overflow is undefined; after 2147483647 the tick goes on
    // at -2147483648.
    m_sessionTick = static_cast<int32_t>(static_cast<uint32_t>(m_sessionTick) + 1u);
}

// --- Transport pass-throughs -------------------------------------------------

int32_t CSession::GetLocalAddress() const
{
    return m_transport->GetLocalAddress();
}

uint16_t CSession::GetPort() const
{
    return m_transport->GetPort();
}

int32_t CSession::GetMachineAddress(int32_t machineId) const
{
    return m_transport->GetMachineAddress(machineId);
}

uint16_t CSession::GetMachinePort(int32_t machineId) const
{
    return m_transport->GetMachinePort(machineId);
}

int32_t CSession::GetServerType()
{
    return m_transport->GetServerType();
}

void CSession::StartServerTypeProbe()
{
    m_transport->StartServerTypeProbe();
}

std::optional<int32_t> CSession::PollServerTypeProbe()
{
    return m_transport->PollServerTypeProbe();
}

bool CSession::Connect(int32_t unused)
{
    return m_transport->Connect(unused);
}

void CSession::Disconnect(int32_t timeoutMs)
{
    m_transport->Disconnect(timeoutMs);
}

void CSession::KickMachine(int32_t machineId)
{
    // Only the transport is asked here; m_machines changes through the session's own
    // RemoveMachine.
    m_transport->RemoveMachine(machineId);
}

bool CSession::IsScanning() const
{
    return m_transport->IsScanning();
}

void CSession::StopScan()
{
    m_transport->StopScan();
}

void CSession::StartScan(int32_t serverType)
{
    m_transport->StartScan();
    // The wanted type does not narrow the scan itself; GetFoundGames applies it to the results.
    m_wantedServerType = serverType;
}

// Each call also moves the scan on through UpdateScan, so it is meant to be called repeatedly
// while a scan runs. Games of other server types are left out of the answer.
CGameInfoList CSession::GetFoundGames()
{
    CGameInfoList found;
    for (const CGameInfo& game : m_transport->UpdateScan())
        if (game.GetServerType() == m_wantedServerType)
            found.Add(game);
    return found;
}
