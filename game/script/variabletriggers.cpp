#include "game/script/variabletriggers.h"

std::unique_ptr<CTrigger> CreateVariableTrigger(int32_t)
{
    return nullptr;
}
