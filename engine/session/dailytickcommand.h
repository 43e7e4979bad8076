// "daily_tick": one game day. The game clock of the machine that drives the
// game posts one per day, carrying the random seed and draw count that the
// game state recorded, and after a check date the checksum of the game state
// computed there ("date", "data"); executing it checks them against this
// machine's own record and runs the day (CSessionGame::DailyTick).
#pragma once

#include "engine/session/command.h"
#include "engine/session/sessiongame.h"

class CDailyTickCommand final : public CCommand
{
public:
    CDailyTickCommand();
    CDailyTickCommand(int32_t seed, int32_t drawCount);
    CDailyTickCommand(int32_t seed, int32_t drawCount, const SStateChecksum& checksum);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    int32_t GetSeed() const { return m_seed; }
    int32_t GetDrawCount() const { return m_drawCount; }
    // Null when the tick carries no checksum.
    const SStateChecksum* GetChecksum() const { return m_hasChecksum ? &m_checksum : nullptr; }

private:
    int32_t m_seed = -1;      // "value"
    int32_t m_drawCount = -1; // "range"
    // Both keys are written together; a tick read with only one of them
    // carries none.
    SStateChecksum m_checksum; // "date", "data"
    bool m_hasChecksum = false;
    bool m_readDate = false;
    bool m_readData = false;
};
