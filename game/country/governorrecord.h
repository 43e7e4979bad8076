// A key text and a character: the governor of a region (the key is the
// region's name) or the holder of a court post (the key is the post's
// title). The null id stands for no holder.
//
//     governor={
//         key="Latium"
//         id={ id=12 type=44 }
//     }
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/id.h"
#include "engine/script/persistent.h"

#include <string>
#include <utility>

class CGovernorRecord final : public CPersistent
{
public:
    CGovernorRecord() = default;
    CGovernorRecord(std::string key, const CId& character) : m_key(std::move(key)), m_character(character) {}

    const std::string& GetKey() const { return m_key; }
    const CId& GetCharacter() const { return m_character; }
    void SetCharacter(const CId& character) { m_character = character; }

    void Write(CScriptWriter& writer) const override;
    // "key" and "id"; other keys are skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::string m_key;
    CId m_character;
};
