// The report of a game that parted: "warning", posted once a game by the
// machine whose daily tick found its game out of step with the host's (the
// random state or the checksum of the game state), and carried out on every
// machine in command order, where each logs the line, warns its player and
// writes its state beside its logs (CGameState::ReportOutOfSynch). As every
// machine writes at the same place of the command order, the files can be
// compared.
//
// The host takes one from a machine only for that machine itself; a line
// longer than kMaxReportBytes is refused on every machine.
//
// Thread use: the main thread only.
#pragma once

#include "engine/session/command.h"
#include "engine/session/commandauthority.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CStateReportCommand final : public CCommand, public CMachineActor
{
public:
    static constexpr size_t kMaxReportBytes = 256;

    CStateReportCommand();
    CStateReportCommand(int32_t machine, std::string line);

    int32_t GetActingMachine() const override { return m_machine; }
    const std::string& GetLine() const { return m_line; }
    // The base keys, "machineid", "text".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A line that is not empty and not longer than kMaxReportBytes.
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_machine = 0;
    std::string m_line;
};

// Installs its maker in the command registry's table; called before
// RegisterAllCommands.
void InstallStateReportCommandType();
