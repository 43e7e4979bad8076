// Test helpers of the condition tests: a condition block read from script
// text, and its only condition.
#pragma once

#include "game/ai/aistrategy.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/script/trigger.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace triggertest
{
// The statements of the text as one condition block.
inline std::unique_ptr<CTriggerAnd> ReadConditions(const std::string& text)
{
    auto block = std::make_unique<CTriggerAnd>();
    modifiertest::CTextReader reader(text);
    block->ReadBlock(reader.Get());
    return block;
}

// The block's only condition, which must be of the kind T.
template <typename T = CTrigger>
const T& OnlyCondition(const CTrigger& block)
{
    if (block.GetChildren().size() != 1)
        throw std::logic_error("the block holds " + std::to_string(block.GetChildren().size()) + " conditions");
    const T* node = dynamic_cast<const T*>(block.GetChildren()[0].get());
    if (node == nullptr)
        throw std::logic_error("the block's condition is not of the expected kind");
    return *node;
}
// The provinces a strategy's list of goals names, in order.
inline std::vector<int32_t> ProvinceGoals(const CAIStrategy& strategy, CAIStrategy::EList list)
{
    std::vector<int32_t> provinces;
    for (const CAIStrategyEntry& entry : strategy.GetEntries(list))
        provinces.push_back(entry.GetProvince());
    return provinces;
}
} // namespace triggertest
