// The screen of an application before its first real screen is set: the
// main loop updates it and the window procedure hands it every input event,
// and it does nothing with either; events are dropped.
#pragma once

#include "engine/platform/application/applicationidler.h"

#include <memory>

class CEmptyIdler final : public CApplicationIdler
{
public:
    void Update() override {}
    void SetContext(CInputHandler*, CDirectInput*) override {}
    void Enter() override {}
    void Leave() override {}
};

// A new empty screen; the caller owns it.
std::unique_ptr<CApplicationIdler> CreateEmptyIdler();
