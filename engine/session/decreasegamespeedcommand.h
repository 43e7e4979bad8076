// "decrease_game_speed": the speed buttons' command; every machine sets the game
// speed one step slower, within 0 to 4.
#pragma once

#include "engine/session/command.h"

class CDecreaseGameSpeedCommand final : public CCommand
{
public:
    CDecreaseGameSpeedCommand();

    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
};
