// A character's three attributes: whole numbers, not fixed point, with no
// bound in the record (the game keeps them small). Read from a save or a
// file, each is held to -ATTRIBUTE_LIMIT to ATTRIBUTE_LIMIT, so that no sum
// or product of them (a hundred times finesse, martial and finesse
// together) leaves 32 bits.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"

#include <array>
#include <cstdint>

enum ECharacterAttribute : int32_t
{
    ATTRIBUTE_MARTIAL = 0,
    ATTRIBUTE_CHARISMA = 1,
    ATTRIBUTE_FINESSE = 2,
};
constexpr int32_t ATTRIBUTE_COUNT = 3;
constexpr int32_t ATTRIBUTE_LIMIT = 1000;
// "martial", "charisma", "finesse" by index.
const char* GetAttributeName(int32_t index);

class CCharacterAttributes final : public CPersistent
{
public:
    // 0 outside the three indexes.
    int32_t Get(int32_t index) const;
    // Does nothing outside the three indexes.
    void Set(int32_t index, int32_t value);

    // "martial", "finesse", "charisma", in that order.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::array<int32_t, ATTRIBUTE_COUNT> m_values{};
};
