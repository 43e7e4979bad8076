// Test helpers of the effect tests: an effect block read from script text,
// and the sample world with description texts of the tests' own.
#pragma once

#include "game/definitions/tests/modifiersupport.h"
#include "game/script/effect.h"
#include "game/script/tests/triggerworld.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace effecttest
{
// The statements of the text as one effect block.
inline std::unique_ptr<CEffect> ReadEffects(const std::string& text)
{
    auto block = std::make_unique<CEffect>();
    modifiertest::CTextReader reader(text);
    block->ReadBlock(reader.Get());
    return block;
}

// The block's only effect, which must be of the kind T.
template <typename T = CEffect>
const T& OnlyEffect(const CEffect& block)
{
    if (block.GetChildren().size() != 1)
        throw std::logic_error("the block holds " + std::to_string(block.GetChildren().size()) + " effects");
    const T* node = dynamic_cast<const T*>(block.GetChildren()[0].get());
    if (node == nullptr)
        throw std::logic_error("the block's effect is not of the expected kind");
    return *node;
}

template <typename T>
bool IsA(const CEffect& node)
{
    return dynamic_cast<const T*>(&node) != nullptr;
}

// The sample world with a new game, and texts that show every variable of
// the description keys the tests read.
class EffectWorldTest : public triggertest::TriggerWorldTest
{
protected:
    void SetUp() override
    {
        TriggerWorldTest::SetUp();
        modifiertest::InstallTexts("GAIN;gain;\n"
                                   "LOSE;lose;\n"
                                   "TECH_INVEST;$DIRECTION$ $VALUE$ in $TECH$;\n"
                                   "RANDOM_EFFECT;$CHANCE$%: ;\n"
                                   "RANDOM_LIST_EFFECT;one of $SIZE$:;\n"
                                   "NO_EFFECT;nothing;\n"
                                   "PROBE_PERCENT;$VALUE$ $PERC$ $DIRECTION$;\n"
                                   "PROBE_CHANGE;$VALUE$ $DIRECTION$;\n"
                                   "PROBE_WHO;$WHO$ at $WHERE$;\n");
    }
};
} // namespace effecttest
