// The value forms of the lobby's message fields that the script writer and
// reader do not give directly: digits, string lists and block lists.
#pragma once

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lobbyforms
{
// The most elements a list read from another machine keeps; the rest of a
// longer list is read and dropped.
inline constexpr size_t kMaxListElements = 4096;

// A digit field: written "%d", read as its first character minus '0' in
// signed arithmetic, so that only 0 to 9 come back as written ("12" reads 1,
// "-1" reads -3).
inline void ReadDigit(CScriptReader& reader, int32_t& target)
{
    uint8_t digit = 0;
    if (reader.ReadDigit(digit))
        target = static_cast<int32_t>(static_cast<signed char>(reader.GetValue().GetText()[0])) - '0';
}

// The key and { "a" "b" ... }; nothing at all for an empty list.
inline void WriteStringList(CScriptWriter& writer, int32_t keyId, const std::vector<std::string>& values)
{
    if (values.empty())
        return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (const std::string& value : values)
        writer.WriteQuoted(value);
    writer.EndBlock();
}

inline void ReadStringList(CScriptReader& reader, std::vector<std::string>& target)
{
    target.clear();
    reader.ReadStringVector(target);
    if (target.size() > kMaxListElements)
        target.resize(kMaxListElements);
}

// The key, "{", element key and block for every element, "}"; nothing at
// all for an empty list.
template <typename T>
void WriteBlockList(CScriptWriter& writer, int32_t keyId, int32_t elementKeyId,
                    const std::vector<std::unique_ptr<T>>& elements)
{
    if (elements.empty())
        return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (const std::unique_ptr<T>& element : elements)
        writer.WriteObject(elementKeyId, *element);
    writer.EndBlock();
}

// Every element key of the block makes a new T that reads its block; other
// keys are skipped.
template <typename T>
void ReadBlockList(CScriptReader& reader, int32_t elementKeyId, std::vector<std::unique_ptr<T>>& target)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    while (reader.NextBlockStatement()) {
        if (reader.GetKey().GetId() != elementKeyId || !reader.GetValue().Is(TOKEN_OPEN_BRACE) ||
            target.size() >= kMaxListElements) {
            reader.SkipBlock();
            continue;
        }
        auto element = std::make_unique<T>();
        element->ReadBlock(reader);
        target.push_back(std::move(element));
    }
}

// A nested block read into an object held by value.
inline void ReadObject(CScriptReader& reader, CPersistent& target)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    target.ReadBlock(reader);
}
} // namespace lobbyforms
