#include "game/script/statetriggers.h"

std::unique_ptr<CTrigger> CreateStateTrigger(int32_t)
{
    return nullptr;
}
