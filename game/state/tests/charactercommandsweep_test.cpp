// Every character command, sent as the host's own, on every member of the
// five courts of the sample world two days into a new game, for every
// acting country. Each kind of command for each acting country runs in a
// copy of that game of its own (a forked process), on the members one after
// the other, so that a fault stops only its copy and the case is named.
#include "game/state/tests/worldsupport.h"

#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/state/headlessgame.h"

#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using statetest::WorldTest;

const char* const ACTING_COUNTRIES[] = {"ALD", "EAS", "NOR", "RED", "WES"};

struct SCommandKind
{
    const char* name;
    std::function<std::unique_ptr<CCommand>(const CCountryTag& country, const CCharacter& target)> make;
};

const std::vector<SCommandKind>& CommandKinds()
{
    static const std::vector<SCommandKind> kinds = {
        {"appoint_to_office",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CAppointToOfficeCommand>(country, &target, "land_tech");
         }},
        {"appoint_to_court courtier",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CAppointToCourtCommand>(country, &target, "title_high_priest", 0);
         }},
        {"appoint_to_court senator",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CAppointToCourtCommand>(country, &target, "title_senator", 0);
         }},
        {"grant_title_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CGrantTitleCommand>(country, &target, "title_friend_of_the_people");
         }},
        {"sieze_envoy_command imprison",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CSiezeEnvoyCommand>(&target, true, country);
         }},
        {"sieze_envoy_command execute",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CSiezeEnvoyCommand>(&target, false, country);
         }},
        {"toggle_prison_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CTogglePrisonCommand>(&target, country);
         }},
        {"execute_character_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CExecuteCharacterCommand>(&target, country);
         }},
        {"banish_character_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CBanishCharacterCommand>(&target, country);
         }},
        {"assassinate_character_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CAssassinateCharacterCommand>(&target, country);
         }},
        {"smear_character_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CSmearCharacterCommand>(&target, country);
         }},
        {"bribe_character_command",
         [](const CCountryTag& country, const CCharacter& target) {
             return std::make_unique<CBribeCharacterCommand>(&target, country);
         }},
    };
    return kinds;
}

// Posts the command of the kind for each target in turn through a local
// session, which executes it when it is valid; the number found valid.
int32_t RunKind(const SCommandKind& kind, const CCountryTag& country, const std::vector<CId>& targets)
{
    CSession session("CommandSweep", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
    int32_t valid = 0;
    for (const CId& id : targets) {
        const CCharacter* target = FindCharacter(CCharacterRef(id, std::string()));
        if (target == nullptr)
            continue;
        std::unique_ptr<CCommand> command = kind.make(country, *target);
        valid += command->IsValid() ? 1 : 0;
        session.PostCommand(std::move(command));
        for (int32_t pass = 0; pass < 2; ++pass)
            session.ExecuteCommands();
    }
    return valid;
}

// Runs the kind in a forked copy of this process; the copy's exit status
// (0 when it ran to the end; a sanitizer's report ends it otherwise) and the
// number of valid commands it wrote.
std::pair<int, int32_t> RunKindInCopy(const SCommandKind& kind, const CCountryTag& country,
                                      const std::vector<CId>& targets)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {-1, 0};
    const pid_t child = fork();
    if (child < 0)
        return {-1, 0};
    if (child == 0) {
        close(pipeEnds[0]);
        const int32_t valid = RunKind(kind, country, targets);
        const ssize_t written = write(pipeEnds[1], &valid, sizeof(valid));
        // _exit: the copy's leftovers are the parent's to release.
        _exit(written == static_cast<ssize_t>(sizeof(valid)) ? 0 : 2);
    }
    close(pipeEnds[1]);
    int32_t valid = 0;
    const ssize_t got = read(pipeEnds[0], &valid, sizeof(valid));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return {-1, 0};
    const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exit, got == static_cast<ssize_t>(sizeof(valid)) ? valid : 0};
}

TEST_F(WorldTest, EveryCharacterCommandOnEveryCourtMemberRunsToTheEnd)
{
    LoadWorld();
    InstallCharacterCommandTypes();
    RegisterAllCommands();
    RunHeadlessGame(GetDefines().GetStartDate(), 7, 2);

    std::vector<CId> members;
    for (const char* letters : ACTING_COUNTRIES)
        for (const CIdRef& reference : GetCountryDatabase().FindTag(letters).GetCountry()->GetCharacters())
            members.push_back(reference.GetId());
    ASSERT_GE(members.size(), 40u);

    // No country seizes another's ruler at home as an envoy.
    for (const char* actor : ACTING_COUNTRIES)
        for (const char* home : ACTING_COUNTRIES) {
            const CCharacter* ruler = GetCountryDatabase().FindTag(home).GetCountry()->GetMonarch().Get<CCharacter>();
            if (ruler == nullptr || std::string(actor) == home)
                continue;
            for (const bool imprisonOnly : {true, false})
                EXPECT_FALSE(CSiezeEnvoyCommand(ruler, imprisonOnly, GetCountryDatabase().FindTag(actor)).IsValid())
                    << actor << " seizes the ruler of " << home;
        }

    std::map<std::string, int32_t> validPerKind;
    // The honour is granted only from a treasury that pays for it.
    for (const char* letters : ACTING_COUNTRIES)
        GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag(letters))->SetTreasury(
            CFixedPoint::FromThousandths(100000));
    for (const char* letters : ACTING_COUNTRIES) {
        const CCountryTag country = GetCountryDatabase().FindTag(letters);
        for (const SCommandKind& kind : CommandKinds()) {
            SCOPED_TRACE(std::string(letters) + " " + kind.name);
            const auto [exit, valid] = RunKindInCopy(kind, country, members);
            EXPECT_EQ(exit, 0);
            validPerKind[kind.name] += valid;
        }
    }
    // The sweep reaches the code it is meant to: every kind but the
    // seizures finds targets in every court.
    for (const SCommandKind& kind : CommandKinds()) {
        SCOPED_TRACE(kind.name);
        if (std::string(kind.name).starts_with("sieze"))
            continue;
        EXPECT_GE(validPerKind[kind.name], static_cast<int32_t>(std::size(ACTING_COUNTRIES)));
    }
    ClearCommandRegistry();
}
} // namespace
