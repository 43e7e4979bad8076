// The component-library guard. The sound manager and the music player ask for
// it at the start of their construction, on the main thread, so that the
// libraries they build on are initialised once, before the first of them, and
// stay so until the program ends. On this platform the audio libraries
// initialise themselves when their device opens: the guard keeps only the
// state "initialised", and its initialisation cannot fail, so
// CComInitException ("Com initialization failed!") is never thrown here.
//
// Thread use: main thread only; nothing is locked.
#pragma once

class CComGuard
{
public:
    CComGuard() = default;

    CComGuard(const CComGuard&) = delete;
    CComGuard& operator=(const CComGuard&) = delete;
};

// The process-wide guard, made by the first call and answered again by every
// later one; it is destroyed at program exit.
CComGuard& GetComGuard();
