// "pausegame": pauses or resumes the game on every machine, in the name of
// the player who asked. A pause asked with the option flag gives way to a
// hard pause of the current screen.
//
// Kept, so that a machine joining later replays the pauses, but only what
// it needs of them: a pause that changed nothing on the screen is not kept,
// and one that undoes the pause kept just before it (the same player's, or
// a forced one's, back to where the screen stood) takes that one away.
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
    // Answered for the last execution: a pause that changed the screen.
    bool KeepsCopy() const override { return m_changed; }
    // The last kept command is a pause of the same kind and player that
    // this execution took back to where the screen stood before it.
    bool Undoes(const CCommand& lastKept) const override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    const std::string& GetPlayerName() const { return m_playerName; }
    bool GetPause() const { return m_pause; }
    bool GetOption() const { return m_option; }

private:
    std::string m_playerName; // "name"
    bool m_pause = false;     // "value"
    bool m_option = false;    // "option"
    // What the last execution did, and whether the game stood paused
    // before and after it; not written.
    bool m_changed = false;
    bool m_pausedBefore = false;
    bool m_pausedAfter = false;
};
