// "increase_game_speed": the speed buttons' command; every machine sets the game
// speed one step faster, within 0 to 4.
#pragma once

#include "engine/session/command.h"

class CIncreaseGameSpeedCommand final : public CCommand
{
public:
    CIncreaseGameSpeedCommand();

    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
};
