// Shared by the fuzz targets: checks that a token source keeps its promises
// on any input, and reads the input again through the script reader the way
// the engine's objects do (statements, nested blocks, typed values, skipping).
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/point.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fuzz
{
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// A file of the given kind over the input bytes; the buffer must outlive it.
inline std::unique_ptr<CMemoryFile> OpenInput(CByteBuffer& buffer, int kind)
{
    return std::make_unique<CMemoryFile>(&buffer, false, kind);
}

inline CByteBuffer MakeBuffer(const uint8_t* data, size_t size)
{
    return CByteBuffer(std::vector<uint8_t>(data, data + size));
}

// Every token keeps its text inside the token; look-ahead delivers the same
// token again; the end of input stays the end.
inline void DrainTokens(CTokenSource& source)
{
    int32_t line = source.GetLine();
    for (int i = 0;; ++i)
    {
        bool read = false;
        if (i % 3 == 0)
        {
            const CToken peeked = source.Peek();
            read = source.ReadToken();
            Require(read == !peeked.Is(TOKEN_END_OF_INPUT));
            Require(!read || (peeked.GetId() == source.GetToken().GetId() &&
                              peeked.GetTextView() == source.GetToken().GetTextView()));
        }
        else
            read = source.ReadToken();
        if (!read)
            break;
        const CToken& token = source.GetToken();
        Require(token.GetLength() >= 0 && token.GetLength() <= CToken::MaxTextLength);
        Require(token.GetText()[token.GetLength()] == '\0');
        Require(token.GetId() != 0 && token.GetId() != TOKEN_END_OF_INPUT);
        Require(source.GetLine() >= line);
        line = source.GetLine();
    }
    Require(!source.ReadToken());
    Require(source.Peek().Is(TOKEN_END_OF_INPUT));
}

// Reads every statement; block values become child objects down to a fixed
// depth (deeper blocks are skipped), other values are read as the type the key
// selects, as the engine's objects choose by keyword.
class CFuzzObject final : public CPersistent
{
public:
    explicit CFuzzObject(int depth) : m_depth(depth) {}

    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        const bool block = reader.GetValue().Is(TOKEN_OPEN_BRACE);
        if (block)
        {
            switch (keyId % 6)
            {
            case 0:
                reader.ReportUnexpected();
                return;
            case 1:
            {
                CPoint point;
                reader.ReadPoint(point);
                return;
            }
            case 2:
                reader.ReadId();
                return;
            case 3:
            {
                CByteBuffer bytes;
                reader.ReadLongString(bytes);
                return;
            }
            default:
                if (m_depth >= MaxDepth)
                {
                    reader.SkipBlock();
                    return;
                }
                CFuzzObject child(m_depth + 1);
                child.ReadBlock(reader);
                return;
            }
        }
        switch (keyId % 8)
        {
        case 0:
        {
            std::string text;
            reader.ReadString(text, keyId % 16 == 0);
            return;
        }
        case 1:
        {
            int32_t value = 0;
            reader.ReadInt(value);
            return;
        }
        case 2:
        {
            CFixedPoint value;
            reader.ReadFixedPoint(value);
            return;
        }
        case 3:
        {
            float value = 0;
            reader.ReadFloat(value);
            return;
        }
        case 4:
        {
            bool value = false;
            reader.ReadBool(value);
            return;
        }
        case 5:
        {
            uint16_t value = 0;
            reader.ReadUnsignedShort(value);
            return;
        }
        case 6:
        {
            uint32_t value = 0;
            reader.ReadHex(value);
            return;
        }
        default:
            reader.ReportUnexpected();
            return;
        }
    }

private:
    static constexpr int MaxDepth = 32;
    int m_depth;
};

inline void ReadStatements(std::unique_ptr<CTokenSource> source)
{
    CScriptReader reader(std::move(source), "fuzz input");
    CFuzzObject root(0);
    reader.Read(root);
    // The rest after a stray "}" at the top, as a loader reading objects one
    // by one would meet it.
    CScriptObjectFactory factory;
    for (int i = 0; i < 1000 && !reader.GetSource().Peek().Is(TOKEN_END_OF_INPUT); ++i)
        reader.ReadObject(factory);
}
} // namespace fuzz
