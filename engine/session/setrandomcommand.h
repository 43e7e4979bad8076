// "setrandom": puts the synchronised random generator of every machine into
// the same state, the one reached by `count` draws after seeding with `seed`,
// and has the game state record it for the next daily tick. The game setup
// posts it when it launches a game; it is kept, so that a machine joining
// later starts from the same state.
#pragma once

#include "engine/session/command.h"

class CSetRandomCommand final : public CCommand
{
public:
    CSetRandomCommand();
    CSetRandomCommand(int32_t seed, int32_t drawCount);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    int32_t GetSeed() const { return m_seed; }
    int32_t GetDrawCount() const { return m_drawCount; }

private:
    int32_t m_seed = 0;      // "seed"
    int32_t m_drawCount = 0; // "count"
};
