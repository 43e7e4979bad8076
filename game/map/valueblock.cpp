/*
 * Moves lists of bare values, nested objects, dates and named definitions between script tokens
 * and the game's own types. Integer lists are read through one brace-counting walker that hands
 * tokens to a callback. Lists are written either under a keyword id by a shared template, or under
 * a free name by small persistent adapters that print the block's body. Fixed-point values depend
 * on the form: the binary form carries raw thousandths, so writer and reader both ask which form
 * is in use before converting.
 */
#include "game/map/valueblock.h"

#include "engine/script/persistent.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"

#include <algorithm>
#include <string>

void ReadValueBlock(CScriptReader& reader, const std::function<void(const CToken&)>& visit)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    CTokenSource& source = reader.GetSource();
    // The opening brace is already the reader's value, so the depth starts at 1. Testing the depth
    // before ReadToken keeps the token after the closing brace unread. "{ 4 { 7 } 9 }" visits 4
    // and 9; input that ends early simply ends the loop.
    for (int32_t depth = 1; depth > 0 && source.ReadToken();) {
        const CToken& token = source.GetToken();
        if (token.Is(TOKEN_OPEN_BRACE))
            ++depth;
        else if (token.Is(TOKEN_CLOSE_BRACE))
            --depth;
        else if (depth == 1)
            visit(token);
    }
}

namespace
{
template <typename T, typename MakeToken>
void WriteList(CScriptWriter& writer, int32_t keyId, const std::vector<T>& values, MakeToken makeToken)
{
    // Returning before the key is written keeps an empty list from leaving a bare key behind.
    if (values.empty())
        return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    writer.WriteIndent();
    for (const T& value : values) {
        writer.WriteValue(makeToken(value));
        writer.WriteToken(TOKEN_SPACE);
    }
    writer.EndBlock();
}
} // namespace

void WriteFixedPointList(CScriptWriter& writer, int32_t keyId, const std::vector<CFixedPoint>& values)
{
    const bool binary = writer.IsBinary();
    WriteList(writer, keyId, values, [binary](CFixedPoint value) {
        // 1.500 goes out as the integer 1500 in binary; ToFixedPoint reverses this when reading.
        return binary ? CToken(static_cast<int>(value.GetThousandths())) : CToken(value);
    });
}

void WriteIntegerList(CScriptWriter& writer, int32_t keyId, const std::vector<int32_t>& values)
{
    WriteList(writer, keyId, values, [](int32_t value) { return CToken(static_cast<int>(value)); });
}

namespace
{
// The values of a list block, each followed by a blank.
class CIntegerValues final : public CPersistent
{
public:
    explicit CIntegerValues(const std::vector<int32_t>& values) : m_values(values) {}
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteIndent();
        for (const int32_t value : m_values) {
            writer.WriteValue(CToken(static_cast<int>(value)));
            writer.WriteToken(TOKEN_SPACE);
        }
    }

private:
    // A reference to the caller's vector, not a copy: the adapter must not outlive it, which holds
    // while it is a temporary within one WriteNamedObject call.
    const std::vector<int32_t>& m_values;
};
} // namespace

void WriteNamedIntegerList(CScriptWriter& writer, const std::string& name, const std::vector<int32_t>& values)
{
    if (!values.empty())
        writer.WriteNamedObject(name, CIntegerValues(values));
}

namespace
{
// The words of a list block, each followed by a blank.
class CWordValues final : public CPersistent
{
public:
    explicit CWordValues(const std::vector<std::string>& words) : m_words(words) {}
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteIndent();
        for (const std::string& word : m_words) {
            writer.WriteValue(CToken(TOKEN_WORD, word));
            writer.WriteToken(TOKEN_SPACE);
        }
    }

private:
    const std::vector<std::string>& m_words;
};
} // namespace

void WriteNamedWordList(CScriptWriter& writer, const std::string& name, const std::vector<std::string>& words)
{
    writer.WriteNamedObject(name, CWordValues(words));
}

void ReadIntegerBlock(CScriptReader& reader, std::span<int32_t> values)
{
    // Clearing first means that a short block, or a value that is no block at all, leaves zeros
    // and not old numbers.
    std::fill(values.begin(), values.end(), 0);
    size_t position = 0;
    ReadValueBlock(reader, [&](const CToken& token) {
        int value = 0;
        if (position < values.size() && token.ToIntAnyBase(value))
            values[position] = value;
        // Advances for words that are no number too, so later values keep their places: "{ 4 x 9
        // }" gives 4, 0, 9.
        ++position;
    });
}

bool ToFixedPoint(CScriptReader& reader, const CToken& token, CFixedPoint& target)
{
    if (!reader.GetSource().IsBinary())
        return token.ToFixedPoint(target);
    int thousandths = 0;
    if (!token.ToIntAnyBase(thousandths))
        return false;
    target = CFixedPoint::FromThousandths(thousandths);
    return true;
}

bool ReadObjectBlock(CScriptReader& reader, CPersistent& object)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return false;
    }
    object.ReadBlock(reader);
    return true;
}

void ReadDate(CScriptReader& reader, CDate& date)
{
    std::string text;
    if (reader.ReadString(text))
        date = CDate(text);
}

void ReadDateHeld(CScriptReader& reader, std::string_view field, CDate& date)
{
    std::string text;
    // The text is parsed directly only when ReadDateInRange returns false; without a readable
    // string the date stays as it was.
    if (reader.ReadString(text) && !ReadDateInRange(reader, field, date))
        date = CDate(text);
}

CDate AddHours(const CDate& date, int32_t hours)
{
    // Added as unsigned because signed overflow is undefined in C++. Negative hours still work:
    // -24 goes back 24 hours.
    return CDate::FromHours(static_cast<int32_t>(static_cast<uint32_t>(date.GetHours()) + static_cast<uint32_t>(hours)));
}

const CCulture* ReadCulture(CScriptReader& reader)
{
    std::string name;
    if (!reader.ReadString(name))
        return nullptr;
    const CCulture& culture = GetCultureDatabase().GetCulture(name);
    // The culture lookup returns a reference, so a missing culture shows as an invalid object and
    // is turned into null here.
    return culture.IsValid() ? &culture : nullptr;
}

const CReligion* ReadReligion(CScriptReader& reader)
{
    std::string name;
    return reader.ReadString(name) ? GetReligionDatabase().GetReligion(name) : nullptr;
}
