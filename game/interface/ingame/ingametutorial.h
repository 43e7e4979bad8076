// What the in-game screen sees of the tutorial's runner: the front end's
// library makes it (the screen cannot: the tutorial stands above it) through
// the maker the program installs (CInGameIdler::SetTutorialMaker). While the
// game state says a lesson is played, the screen builds the runner on the
// lesson, updates it once a frame and deletes it when the lesson is over.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CInGameIdler;

class IInGameTutorial
{
public:
    virtual ~IInGameTutorial() = default;

    // One frame of the running lesson; answers whether the lesson is over.
    virtual bool Update() = 0;
    // Whether the player may switch the pause now: no page holds the game.
    virtual bool IsInteractive() const = 0;
};

// Makes the runner of the screen, started on the lesson of the index
// (0-based); null for none.
using InGameTutorialMaker = std::function<std::unique_ptr<IInGameTutorial>(CInGameIdler&, int32_t lessonIndex)>;
