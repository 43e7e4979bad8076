// How a country makes a diplomatic action from its keyword. The kinds of
// action lie above the countries (game/diplomacy), so the diplomacy library
// installs its factory here (InstallDiplomaticActionFactory) and the
// country's operations call it. While none is installed no action is made.
//
// Thread use: the main thread only.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

#include <cstdint>
#include <memory>

// A new action of the keyword's kind, owned by the caller; never the same
// object twice.
using DiplomaticActionFactory = std::unique_ptr<CDiplomaticAction> (*)(int32_t keywordId);

// Installs the factory, or none.
void SetDiplomaticActionFactory(DiplomaticActionFactory factory);
// The action the installed factory makes; null while none is installed.
std::unique_ptr<CDiplomaticAction> MakeDiplomaticAction(int32_t keywordId);
