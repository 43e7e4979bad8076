// "daily_tick": one game day. The game clock of the machine that drives the
// game posts one per day, carrying the random seed and draw count that the
// game state recorded; executing it checks both against this machine's own
// record and runs the day (CSessionGame::DailyTick).
#pragma once

#include "engine/session/command.h"

class CDailyTickCommand final : public CCommand
{
public:
    CDailyTickCommand();
    CDailyTickCommand(int32_t seed, int32_t drawCount);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    int32_t GetSeed() const { return m_seed; }
    int32_t GetDrawCount() const { return m_drawCount; }

private:
    int32_t m_seed = -1;      // "value"
    int32_t m_drawCount = -1; // "range"
};
