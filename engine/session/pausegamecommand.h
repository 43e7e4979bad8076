// "pausegame": pauses or resumes the game on every machine, in the name of
// the player who asked. A pause asked with the option flag gives way to a
// hard pause of the current screen. Kept, so that a machine joining later
// replays the pauses.
#pragma once

#include "engine/session/command.h"

class CPauseGameCommand final : public CCommand
{
public:
    CPauseGameCommand();
    CPauseGameCommand(std::string playerName, bool pause, bool option);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    const std::string& GetPlayerName() const { return m_playerName; }
    bool GetPause() const { return m_pause; }
    bool GetOption() const { return m_option; }

private:
    std::string m_playerName; // "name"
    bool m_pause = false;     // "value"
    bool m_option = false;    // "option"
};
