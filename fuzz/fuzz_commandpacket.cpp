// Reads any bytes as a packet from another machine, the way the host takes
// it: as a control message (its header, the version block or the game state
// after it) and as a command packet, which is decoded, checked against the
// rule of its type for a joined machine, renumbered and written again for
// the other machines, who must read back the same command. The country
// commands name the countries, provinces, types and buildings of the sample
// world, loaded once with a game started on it.
#include "fuzz/fuzzreader.h"
#include "fuzz/sampleworld.h"

#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/binarytoken.h"
#include "engine/script/idtables.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandfactory.h"
#include "engine/session/commandlist.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/versionblock.h"
#include "game/country/countrycommands.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/economy/economycommands.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/character/family.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

namespace {

// Machine 2 is Hannibal, who plays Northreach; machine 3 has no player.
class CFuzzPlayers final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override
    {
        return machineId == 2 ? "Hannibal" : std::string();
    }
    bool PlaysCountry(int32_t machineId, const std::string& countryTag) const override
    {
        return machineId == 2 && countryTag == "NOR";
    }
};

void SetUpOnce()
{
    static const CFuzzPlayers players;
    static const bool done = [] {
        SetSystem(std::make_unique<CWinSystem>());
        LoadSampleWorldCopy("commandpacket");
        StartHeadlessGame(GetDefines().GetStartDate(), 1);
        // The game goes before the world it stands on, as a game's end has
        // it; left to the end of the process, the characters would outlive
        // the technologies they lead.
        std::atexit([] {
            DestroyGameState();
            CFamilyDatabase::Destroy();
            UnloadWorldDatabases();
        });
        InitIdTables(0, 1);
        // The event-option command: its event names no event of the world.
        InstallEventCommandTypes();
        // The diplomatic-action command.
        InstallDiplomacyCommandTypes();
        // The trade-route, mission and decision commands.
        InstallEconomyCommandTypes();
        // The country commands: upkeep, regiments, armies, buildings,
        // colonists, stability, omens, tributaries, ideas, governments.
        InstallCountryCommandTypes();
        RegisterAllCommands();
        SetPlayerDirectory(&players);
        return true;
    }();
    (void)done;
}

void ReadControlMessage(const uint8_t* data, size_t size)
{
    const std::optional<SControlMessage> message = DecodeControlMessage(data, size);
    fuzz::Require(message.has_value() == (size >= kControlMessageHeaderSize));
    if (!message.has_value())
        return;
    CByteBuffer block = GetControlMessageBlock(data, size);
    fuzz::Require(static_cast<size_t>(block.GetSize()) == size - kControlMessageHeaderSize);

    if (const std::optional<CGameVersion> version = ReadVersionBlock(block)) {
        const std::optional<CGameVersion> again = ReadVersionBlock(WriteVersionBlock(*version));
        fuzz::Require(again.has_value() && again->IsEqual(*version));
    }
    // The game state a joining machine replays.
    CScriptReader reader(
        std::make_unique<CBinaryTokenSource>(std::make_unique<CMemoryFile>(&block, false, FILE_KIND_BINARY)),
        "Client");
    CCommandList commands;
    CCommandFactory factory;
    fuzz::Require(ReadCommandList(reader, commands, factory) == commands.size());
}

void ReadCommandPacket(const uint8_t* data, size_t size)
{
    std::unique_ptr<CCommand> command = DecodeCommand(data, size, "Host");
    if (command == nullptr)
        return;
    const int32_t type = command->GetType();
    const int32_t sender = 2 + static_cast<int32_t>(size % 2);
    if (!AuthoriseCommand(command, sender))
        return;
    fuzz::Require(command != nullptr && command->GetType() == type);
    command->IsValid();

    // Renumbered and relayed: every machine reads the same command back.
    command->SetIdentity(7);
    const CByteBuffer relayed = EncodeCommand(*command);
    const std::unique_ptr<CCommand> received =
        DecodeCommand(relayed.GetData(), static_cast<size_t>(relayed.GetSize()), "Client");
    fuzz::Require(received != nullptr);
    fuzz::Require(received->GetType() == type && received->GetIdentity() == 7);
    fuzz::Require(received->GetTickstamp() == command->GetTickstamp());
    fuzz::Require(EncodeCommand(*received).GetBytes() == relayed.GetBytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    ReadControlMessage(data, size);
    ReadCommandPacket(data, size);
    return 0;
}
