// The animation set-up that the application owns for its whole run: it starts
// the animation kit with the program's actor update callback and stops the kit
// when it goes. Every animated actor object must be destroyed before it.
#pragma once

class CEmfxSystem
{
public:
    CEmfxSystem();
    ~CEmfxSystem();

    CEmfxSystem(const CEmfxSystem&) = delete;
    CEmfxSystem& operator=(const CEmfxSystem&) = delete;
};
