// tarn_lobbyserver: the lobby server players run so that players on other
// machines can meet, chat and find games.
//
//     tarn_lobbyserver [--data FOLDER] [--database FILE]
//     tarn_lobbyserver [--data FOLDER] [--database FILE] --add-user NAME < password
//
// It reads FOLDER/lobby/settings.txt (FOLDER is "data" unless given), opens
// the SQLite file (lobby.db in the current folder unless given), which
// FOLDER/lobby/schema.sql completes, and serves until it is interrupted.
// With --add-user it makes the account NAME, or gives it a new password,
// with the password read from the first line of standard input, and ends.
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/session/commandregistry.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/lobby/protocol/offlineaccount.h"
#include "game/lobby/server/database.h"
#include "game/lobby/server/metaserverhost.h"
#include "game/lobby/server/metaserversettings.h"
#include "game/lobby/server/passwordhash.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
std::atomic<bool> s_stop = false;

void OnStopSignal(int)
{
    s_stop = true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A user name the lobby can show and compare: 1 to 32 bytes, no control
// characters.
bool IsAcceptableName(const std::string& name)
{
    if (name.empty() || name.size() > CMetaserverApplication::kMaxNameLength)
        return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127)
            return false;
    return true;
}

int AddUser(CDatabase& database, const CMetaserverSettings& settings, const std::string& name)
{
    if (!IsAcceptableName(name) || name == kOfflineAccountWord) {
        std::cerr << "A user name has 1 to 32 characters and no control characters, and is not \""
                  << kOfflineAccountWord << "\"." << std::endl;
        return 2;
    }
    std::string password;
    if (!std::getline(std::cin, password)) {
        std::cerr << "No password on standard input." << std::endl;
        return 2;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    const std::string accounts = settings.IsDefaultConfiguration() ? "users" : settings.GetGameName() + "_users";
    CDatabaseTransaction transaction(database);
    if (database.Query("SELECT id FROM " + accounts + " WHERE username = ?;", {name}).IsEmpty()) {
        database.Query("INSERT INTO " + accounts + " (username, password) VALUES (?, '');", {name});
        if (settings.IsDefaultConfiguration())
            database.Query("INSERT OR IGNORE INTO quorvane_users (id) VALUES (?);",
                           {std::to_string(database.GetLastInsertId())});
    } else {
        database.Query("UPDATE " + accounts + " SET password = '' WHERE username = ?;", {name});
    }
    database.Query("INSERT OR REPLACE INTO lobby_credentials (username, hash) VALUES (?, ?);",
                   {name, MakePasswordHash(MD5HexDigest(password))});
    transaction.Commit();
    std::cout << "User " << name << " added." << std::endl;
    return 0;
}

// The lobby's log and errors go to standard error; the engine's messaging
// chatter to nothing.
class CStandardErrorLog final : public CLogger
{
public:
    void Write(uint32_t, const std::string& sourceFile, int32_t line, const std::string& text) override
    {
        std::cerr << "[" << sourceFile << ":" << line << "] " << text << std::flush;
    }
};
} // namespace

int main(int argc, char** argv)
{
    std::string data = "data";
    std::string databasePath = "lobby.db";
    std::string newUser;
    bool addUser = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (argument == "--database" && i + 1 < argc) {
            databasePath = argv[++i];
        } else if (argument == "--add-user" && i + 1 < argc) {
            addUser = true;
            newUser = argv[++i];
        } else {
            std::cerr << "Usage: tarn_lobbyserver [--data FOLDER] [--database FILE] [--add-user NAME < password]"
                      << std::endl;
            return 2;
        }
    }

    CStandardErrorLog errorLog;
    SetLogger(std::make_unique<CLogManager>());
    SetDefaultLog(std::make_unique<CNullLogger>());
    BindLogCategory(LOG_METASERVER, &errorLog);
    BindLogCategory(LOG_ERROR, &errorLog);

    try {
        CMetaserverSettings settings;
        settings.Load(data + "/lobby/settings.txt");
        CDatabase database(databasePath);
        database.Execute(ReadFile(data + "/lobby/schema.sql"));
        if (addUser)
            return AddUser(database, settings, newUser);

        InitIdTables(0, 1);
        InstallMetaserverCommandTypes();
        RegisterAllCommands();
        std::string motd = "Welcome to " + settings.GetName() + ".";
        CMetaserverHost host(settings, database, motd);
        std::cout << "Lobby server " << settings.GetName() << " on " << settings.GetAddress() << " port "
                  << host.GetPort() << std::endl;
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        const auto start = std::chrono::steady_clock::now();
        while (!s_stop) {
            const std::chrono::duration<double> now = std::chrono::steady_clock::now() - start;
            host.RunOnce(now.count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::cout << "Lobby server stopped." << std::endl;
    } catch (const CException& exception) {
        std::cerr << exception.GetText() << std::endl;
        ClearCommandRegistry();
        return 1;
    } catch (const std::exception& exception) {
        std::cerr << exception.what() << std::endl;
        ClearCommandRegistry();
        return 1;
    }
    ClearCommandRegistry();
    FreeIdTables();
    SetLogger(nullptr);
    return 0;
}
