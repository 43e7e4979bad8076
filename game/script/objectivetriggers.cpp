#include "game/script/objectivetriggers.h"

std::unique_ptr<CTrigger> CreateObjectiveTrigger(int32_t)
{
    return nullptr;
}
