// The base of the game's screens (front end, running game, editor): an idler
// of the application's main loop. The operations the game's screens share
// beyond the main loop's come with the in-game screen.
#pragma once

#include "engine/platform/application/applicationidler.h"

class CIdler : public CApplicationIdler
{
};
