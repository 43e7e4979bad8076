// The check file of every condition (fixtures/every_condition.txt): one
// named block per statement, each read into its own condition block. The
// condition tests and the determinism check both read it.
#pragma once

#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/script/trigger.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace triggertest
{
using TNamedConditions = std::vector<std::pair<std::string, std::unique_ptr<CTriggerAnd>>>;

// Every "name = { conditions }" of the file, in order.
inline TNamedConditions ReadConditionCheckFile(const std::string& path)
{
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    TNamedConditions blocks;
    while (reader.NextStatement()) {
        std::string name(reader.GetKey().GetTextView());
        auto block = std::make_unique<CTriggerAnd>();
        block->ReadBlock(reader);
        blocks.emplace_back(std::move(name), std::move(block));
    }
    return blocks;
}
} // namespace triggertest
