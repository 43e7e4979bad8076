/*
 * Decides, for a command that a joined machine sent, whether the host takes it. AuthoriseCommand
 * finds the rule of the type through GetCommandAuthority, where an override wins over the built-in
 * table, then tests the sender against the command's contents and the installed directory or
 * admission. Chat lines and pauses are also rebuilt with the player's name. CChatterAllowance
 * keeps a separate budget for such commands, which AuthoriseCommand does not consult. The
 * overrides and the two installed pointers are shared by the whole process and have no lock.
 */
#include "engine/session/commandauthority.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/command.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/transfercommands.h"
#include "engine/session/writetochatbuffercommand.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

struct SAuthorityRule
{
    int32_t typeId;
    ECommandAuthority authority;
};

// Every command type a joined machine may post. Any other type, the lobby's
// messages included, comes from the host alone: so does a change of
// government ("changefog"), which only the computer players make.
constexpr SAuthorityRule kAuthorityRules[] = {
    // A player's decisions about the country the player plays.
    {KEYWORD_APPOINT_TO_OFFICE, ECommandAuthority::COUNTRY},
    {KEYWORD_APPOINT_TO_COURT, ECommandAuthority::COUNTRY},
    {KEYWORD_GRANT_TITLE_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_SIEZE_ENVOY_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_TOGGLE_PRISON_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_EXECUTE_CHARACTER_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_BANISH_CHARACTER_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_ASSASSINATE_CHARACTER_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_SMEAR_CHARACTER_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_BRIBE_CHARACTER_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_CHANGE_PREFERED_UNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_CONSTRUCTBUILDING, ECommandAuthority::COUNTRY},
    {KEYWORD_BUILDUNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_CREATE_UNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_CREATEVASSAL, ECommandAuthority::COUNTRY},
    {KEYWORD_CANCEL_UNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_SEND_COLONIST, ECommandAuthority::COUNTRY},
    {KEYWORD_CHANGEIDEA, ECommandAuthority::COUNTRY},
    {KEYWORD_EXECUTE_DECISION_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_REVOKE_DECISION_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_DIPLOMATICACTIONCOMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_BOOST, ECommandAuthority::COUNTRY},
    {KEYWORD_CHANGE_MAINTENANCE, ECommandAuthority::COUNTRY},
    {KEYWORD_CALL_OMEN, ECommandAuthority::COUNTRY},
    {KEYWORD_SELECT_EVENT_OPTION, ECommandAuthority::COUNTRY},
    {KEYWORD_ASSIGN_LEADER, ECommandAuthority::COUNTRY},
    {KEYWORD_GOVERNOR, ECommandAuthority::COUNTRY},
    {KEYWORD_CANCEL_MISSION_COMMAND, ECommandAuthority::COUNTRY},
    {KEYWORD_CREATE_TRADEROUTE, ECommandAuthority::COUNTRY},
    {KEYWORD_REMOVE_TRADEROUTE, ECommandAuthority::COUNTRY},
    // Orders to units: the country is the unit's owner.
    {KEYWORD_MOVE_ORDER, ECommandAuthority::COUNTRY},
    {KEYWORD_CANCEL_MOVEMENT, ECommandAuthority::COUNTRY},
    {KEYWORD_EMBARK_ARMY, ECommandAuthority::COUNTRY},
    {KEYWORD_ASSAULT, ECommandAuthority::COUNTRY},
    {KEYWORD_DISBAND_UNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_DISBAND_REGIMENT, ECommandAuthority::COUNTRY},
    {KEYWORD_MERGE_UNITS, ECommandAuthority::COUNTRY},
    {KEYWORD_REINFORCE, ECommandAuthority::COUNTRY},
    {KEYWORD_TRANSFER_SUBUNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_RENAME_UNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_RENAME_SUB_UNIT, ECommandAuthority::COUNTRY},
    {KEYWORD_CONSOLIDATE, ECommandAuthority::COUNTRY},
    {KEYWORD_ATTACH_TO_REGION, ECommandAuthority::COUNTRY},
    {KEYWORD_BASE, ECommandAuthority::COUNTRY},
    // Set-up commands about one machine's player, and a transfer's progress
    // reported by the machine that receives it.
    {KEYWORD_SET_CONTROLLER, ECommandAuthority::NAMED_MACHINE},
    {KEYWORD_ADDPLAYER, ECommandAuthority::NAMED_MACHINE},
    {KEYWORD_PLAYERCONNECTED, ECommandAuthority::NAMED_MACHINE},
    {KEYWORD_CHUNKRECEIVED, ECommandAuthority::NAMED_MACHINE},
    {KEYWORD_WARNING, ECommandAuthority::NAMED_MACHINE},
    {KEYWORD_PAUSEGAME, ECommandAuthority::SPEAKER},
    {KEYWORD_CHATMESSAGE, ECommandAuthority::SPEAKER},
    {KEYWORD_WRITETOCHATBUFFER, ECommandAuthority::SPEAKER},
};

// Neither object is owned here. The two differ when null: without a directory, SPEAKER and COUNTRY
// commands from joined machines are refused, while without an admission the seat check is skipped.
const CPlayerDirectory* g_playerDirectory = nullptr;
const CPlayerAdmission* g_playerAdmission = nullptr;

// The map lives inside the function so that it is built on the first call and can be used even by
// code that runs during static initialisation in another source file.
std::map<int32_t, ECommandAuthority>& AuthorityOverrides()
{
    static std::map<int32_t, ECommandAuthority> overrides;
    return overrides;
}

void LogRefusal(const CCommand& command, int32_t sender, const char* reason)
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Refused command " << command.GetType() << " from machine " << sender << ": "
                                  << reason << std::endl;
}

std::string PlayerNameOf(int32_t machineId)
{
    return g_playerDirectory != nullptr ? g_playerDirectory->GetPlayerName(machineId) : std::string();
}

// The same chat message with the user replaced; null for a notice of the
// program, which no player may send.
std::unique_ptr<CChatMessage> SignChatMessage(const CChatMessage& message, const std::string& user)
{
    if (const auto* country = dynamic_cast<const CCountryChatMessage*>(&message))
        return std::make_unique<CCountryChatMessage>(country->GetMessage(), user, country->IsForAllUsers(),
                                                     country->GetAddressedUsers(), country->GetIdentity(),
                                                     country->GetCountryName());
    if (const auto* personal = dynamic_cast<const CPersonalChatMessage*>(&message))
        return std::make_unique<CPersonalChatMessage>(personal->GetMessage(), user, personal->IsForAllUsers(),
                                                      personal->GetAddressedUsers());
    if (const auto* standard = dynamic_cast<const CStandardChatMessage*>(&message))
        return std::make_unique<CStandardChatMessage>(standard->GetMessage(), user);
    return nullptr;
}

// The command rebuilt around the player's name, or null when it cannot carry one.
std::unique_ptr<CCommand> SignCommand(const CCommand& command, const std::string& player)
{
    std::unique_ptr<CCommand> stamped;
    if (const auto* chat = dynamic_cast<const CChatMessageCommand*>(&command)) {
        if (chat->GetMessage() == nullptr)
            return nullptr;
        std::unique_ptr<CChatMessage> message = SignChatMessage(*chat->GetMessage(), player);
        if (message == nullptr)
            return nullptr;
        stamped = std::make_unique<CChatMessageCommand>(chat->GetChatBufferId(), *message);
    } else if (const auto* line = dynamic_cast<const CWriteToChatBufferCommand*>(&command)) {
        stamped = std::make_unique<CWriteToChatBufferCommand>(line->GetChatBufferId(), line->GetText(), player);
    } else if (const auto* pause = dynamic_cast<const CPauseGameCommand*>(&command)) {
        stamped = std::make_unique<CPauseGameCommand>(player, pause->GetPause(), pause->GetOption());
    } else {
        // A type given SPEAKER through SetCommandAuthority ends here unless it is one of the three
        // classes above, so the rule alone does not open a type to joined machines.
        return nullptr;
    }
    // The base constructor leaves an empty name, tickstamp -1 and identity 0, so these are copied
    // from the original. The target is not, as AuthoriseCommand signs no command meant for a
    // single machine.
    stamped->SetName(command.GetName());
    stamped->SetTickstamp(command.GetTickstamp());
    stamped->SetIdentity(command.GetIdentity());
    return stamped;
}

// Why a chat line is out of bounds, or null when it is not: its text too
// long, or more recipients than the game has players.
const char* CheckChatBounds(const CCommand& command)
{
    const auto* chat = dynamic_cast<const CChatMessageCommand*>(&command);
    if (chat == nullptr || chat->GetMessage() == nullptr)
        return nullptr;
    // The size is counted in bytes, not characters: 512 pass, 513 do not.
    if (chat->GetMessage()->GetMessage().size() > kMaxChatLineBytes)
        return "the chat line is too long";
    const auto* personal = dynamic_cast<const CPersonalChatMessage*>(chat->GetMessage());
    const int32_t players = g_playerDirectory != nullptr ? g_playerDirectory->GetPlayerCount() : -1;
    // A count of -1 means unknown and turns this test off; it must be ruled out before the cast,
    // which would make it a huge unsigned number. With 3 players a personal message to 3 users
    // passes and one to 4 is refused.
    if (personal != nullptr && players >= 0 && personal->GetAddressedUsers().size() > static_cast<size_t>(players))
        return "it names more recipients than the game has players";
    return nullptr;
}

// The machine a command names, when it names one.
std::optional<int32_t> ActingMachineOf(const CCommand& command)
{
    if (const auto* actor = dynamic_cast<const CMachineActor*>(&command))
        return actor->GetActingMachine();
    if (const auto* progress = dynamic_cast<const CChunkReceivedCommand*>(&command))
        return progress->GetUser();
    return std::nullopt;
}

} // namespace

void SetPlayerDirectory(const CPlayerDirectory* directory)
{
    g_playerDirectory = directory;
}

const CPlayerDirectory* GetPlayerDirectory()
{
    return g_playerDirectory;
}

ECommandAuthority GetCommandAuthority(int32_t typeId)
{
    const std::map<int32_t, ECommandAuthority>& overrides = AuthorityOverrides();
    // Overrides are looked up first, so a set rule can narrow a type as well as open it: HOST set
    // for a chat type closes it to joined machines.
    if (const auto found = overrides.find(typeId); found != overrides.end())
        return found->second;
    for (const SAuthorityRule& rule : kAuthorityRules)
        if (rule.typeId == typeId)
            return rule.authority;
    // A new command class that joined machines may post therefore needs a row in the table or an
    // override.
    return ECommandAuthority::HOST;
}

void SetCommandAuthority(int32_t typeId, ECommandAuthority authority)
{
    AuthorityOverrides()[typeId] = authority;
}

void ResetCommandAuthorities()
{
    AuthorityOverrides().clear();
}

bool ChangesNoGameState(int32_t typeId)
{
    // Reads the rule in force, so an override moves a type into or out of the chatter budget too.
    return GetCommandAuthority(typeId) == ECommandAuthority::SPEAKER;
}

// A token bucket: each counted command costs one token, and time puts tokens back. Twenty chat
// lines at one instant empty the full bucket and the twenty-first is refused; half a second later
// 0.5 * 2 = 1 token is back and one more line passes. Each sender needs its own object, since
// senderMachineId is used only for the log.
bool CChatterAllowance::Allow(const CCommand& command, int32_t senderMachineId,
                              std::chrono::steady_clock::time_point now)
{
    if (!ChangesNoGameState(command.GetType()))
        return true;
    if (m_refilled.has_value()) {
        const std::chrono::duration<double> elapsed = now - *m_refilled;
        // The inner std::max keeps an earlier `now` from taking tokens away; std::min caps the
        // savings, so after a minute of silence the bucket holds 20, not 120 or more.
        m_tokens = std::min(kBurst, m_tokens + std::max(elapsed.count(), 0.0) * kPerSecond);
    }
    // Set before the refusal below as well, since the elapsed time has already been turned into
    // tokens. Fractions are kept: from an empty bucket, tries every 0.2 seconds add 0.4 each, so
    // the third one passes.
    m_refilled = now;
    if (m_tokens < 1.0) {
        LogRefusal(command, senderMachineId, "too many commands that change no game state");
        return false;
    }
    m_tokens -= 1.0;
    return true;
}

void SetPlayerAdmission(const CPlayerAdmission* admission)
{
    g_playerAdmission = admission;
}

const CPlayerAdmission* GetPlayerAdmission()
{
    return g_playerAdmission;
}

bool AuthoriseCommand(std::unique_ptr<CCommand>& command, int32_t senderMachineId)
{
    if (command == nullptr)
        return false;
    // Returns before the signing below, so the host's own chat lines keep the name they came with.
    if (senderMachineId == kHostMachineId)
        return true;
    // Stands before the switch so that no rule, not even ANY_MACHINE set by an override, lets such
    // a command through.
    if (command->ActsOnSomeMachinesOnly()) {
        LogRefusal(*command, senderMachineId, "it would run on some machines only");
        return false;
    }

    switch (GetCommandAuthority(command->GetType())) {
    case ECommandAuthority::HOST:
        LogRefusal(*command, senderMachineId, "only the host may post it");
        return false;
    case ECommandAuthority::ANY_MACHINE:
        return true;
    case ECommandAuthority::SPEAKER: {
        // A forced pause comes only from the host's own messages that pause
        // the game; no other machine may freeze the game with one.
        if (const auto* pause = dynamic_cast<const CPauseGameCommand*>(command.get()); pause != nullptr && pause->GetPause()) {
            LogRefusal(*command, senderMachineId, "only the host may force a pause");
            return false;
        }
        if (const char* reason = CheckChatBounds(*command)) {
            LogRefusal(*command, senderMachineId, reason);
            return false;
        }
        const std::string player = PlayerNameOf(senderMachineId);
        if (player.empty()) {
            LogRefusal(*command, senderMachineId, "no player plays at that machine");
            return false;
        }
        // A line for everybody: it must take its place in the common order.
        std::unique_ptr<CCommand> stamped =
            command->IsTargetAsynchronous() ? nullptr : SignCommand(*command, player);
        if (stamped == nullptr) {
            LogRefusal(*command, senderMachineId, "it cannot carry the sender's name");
            return false;
        }
        // Destroys the command that was sent, so a caller must not keep a raw pointer to it across
        // this call. On a refusal the original is left in place.
        command = std::move(stamped);
        return true;
    }
    case ECommandAuthority::NAMED_MACHINE: {
        // A command that names no machine gives an empty optional, which is unequal to any id, so
        // it is refused too.
        if (ActingMachineOf(*command) != senderMachineId) {
            LogRefusal(*command, senderMachineId, "it names another machine");
            return false;
        }
        // Giving up a seat needs no token: the admission is asked only when TakesSeat is true and
        // an admission is installed.
        if (const auto* joining = dynamic_cast<const CJoiningPlayer*>(command.get());
            joining != nullptr && joining->TakesSeat() && g_playerAdmission != nullptr &&
            !g_playerAdmission->Admits(joining->GetJoiningName(), joining->GetAdmissionToken())) {
            LogRefusal(*command, senderMachineId, "the lobby did not let that player in");
            return false;
        }
        return true;
    }
    case ECommandAuthority::COUNTRY: {
        const auto* actor = dynamic_cast<const CCountryActor*>(command.get());
        // The order of the tests matters: actor and directory are known to be non-null before
        // PlaysCountry is called. A type listed as COUNTRY whose class is no CCountryActor is
        // refused here.
        if (actor == nullptr || g_playerDirectory == nullptr ||
            !g_playerDirectory->PlaysCountry(senderMachineId, actor->GetActingCountry())) {
            LogRefusal(*command, senderMachineId, "the sender does not play that country");
            return false;
        }
        return true;
    }
    }
    // Each case above returns, so this is met only by a value outside the enumerators, and it
    // refuses.
    return false;
}
