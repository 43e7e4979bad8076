// A game run without a screen, as the tests, the determinism check and the
// benchmark run one: the world's databases must be loaded
// (worlddatabases.h) with the data folders under the working directory.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"

#include <cstdint>

// The synchronised generator takes the seed with a draw count of 0, and the
// game state starts a new game at the date, not yet entered: what a
// launched game holds when the in-game screen is built on it.
void PrepareHeadlessGame(const CDate& start, int32_t seed);
// The game prepared and entered (its first month is processed).
void StartHeadlessGame(const CDate& start, int32_t seed);
// The game prepared and entered for play as the in-game screen enters it
// (CGameState::EnterGame): its winter and the countries' strategies first.
void StartHeadlessPlay(const CDate& start, int32_t seed);
// Starts the game and runs the days one after the other.
void RunHeadlessGame(const CDate& start, int32_t seed, int32_t days);
