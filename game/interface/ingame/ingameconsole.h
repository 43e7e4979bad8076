// What the in-game screen sees of the developer console: the tools' library
// makes it (the screen cannot: the tools stand above it) through the maker
// the program installs (CInGameIdler::SetConsoleMaker). The screen builds it
// hidden as it enters, routes the toggle key and the history keys to it and
// deletes it as it leaves.
//
// Thread use: the main thread only.
#pragma once

#include <functional>
#include <memory>

class CInGameIdler;

class IInGameConsole
{
public:
    virtual ~IInGameConsole() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // Up and Down: the older and the newer line of the history.
    virtual void RecallOlder() = 0;
    virtual void RecallNewer() = 0;
};

// Makes the console of the screen; null for none.
using InGameConsoleMaker = std::function<std::unique_ptr<IInGameConsole>(CInGameIdler&)>;
