// Reads any bytes as a lobby message from a client, the way the lobby server
// takes it: decoded as a command packet, dropped unless it is a request and
// undamaged, stamped with a sender's address and port and executed by the
// server's request handling over a database in memory with two accounts
// (one of them an administrator), whose logins are then finished. The
// server's answers go nowhere: no session listens.
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaservercommand.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/lobby/server/database.h"
#include "game/lobby/server/metaserverapplication.h"
#include "game/lobby/server/metaserversettings.h"
#include "game/lobby/server/passwordhash.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace
{
struct SServer
{
    CDatabase database{":memory:"};
    CMetaserverSettings settings;
    std::unique_ptr<CMetaserverApplication> application;
};

SServer& Server()
{
    static SServer* server = [] {
        SetLogger(std::make_unique<CLogManager>());
        SetDefaultLog(std::make_unique<CNullLogger>());
        InitIdTables(0, 1);
        InstallMetaserverCommandTypes();
        RegisterAllCommands();
        SetPasswordHashCheap(true);
        auto* made = new SServer;
        std::ifstream schema(std::string(TARN_DATA_DIR) + "/lobby/schema.sql");
        std::stringstream text;
        text << schema.rdbuf();
        made->database.Execute(text.str());
        made->settings.Load(std::string(TARN_DATA_DIR) + "/lobby/settings.txt");
        made->application = std::make_unique<CMetaserverApplication>(made->database, made->settings, "Welcome");
        made->application->Start();
        made->application->GetLoginQueue().SetRate(0.0);
        for (const auto& [name, type] : {std::pair{"anna", "player"}, std::pair{"root", "administrator"}}) {
            made->database.Query("INSERT INTO users (username, type) VALUES (?, ?);", {name, type});
            made->database.Query("INSERT INTO lobby_credentials (username, hash) VALUES (?, ?);",
                                 {name, MakePasswordHash(MD5HexDigest("rose"))});
        }
        return made;
    }();
    return *server;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SServer& server = Server();
    CMetaserverApplication& application = *server.application;
    std::unique_ptr<CCommand> command = DecodeCommand(data, size, "METASESSION");
    auto* request = dynamic_cast<CMetaserverCommand*>(command.get());
    if (request == nullptr || request->IsDamaged())
        return 0;
    // 127.0.0.1 and 127.0.0.2, as ENet holds them, at one port each.
    const bool second = size % 2 == 1;
    request->SetTargetAddress(second ? 0x0200007Fu : 0x0100007Fu);
    request->SetTargetPort(second ? 4001 : 4000);
    try {
        request->Execute();
    } catch (const CDatabaseException&) {
        // A statement a handler leaves unguarded: the host logs it and goes on.
    }
    // The logins the message began end here, answered or refused.
    for (int i = 0; i < 1000 && (application.GetLoginQueue().GetWaitingCount() > 0 ||
                                 application.GetLoginQueue().GetUnderWayCount() > 0);
         ++i) {
        application.ServiceLogins();
        if (application.GetLoginQueue().GetUnderWayCount() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    application.ProcessLadderCalculators();
    // Nothing a client sends holds more than one login of a name.
    if (application.GetUserCount() > 2)
        std::abort();
    return 0;
}
