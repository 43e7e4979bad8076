#include "game/map/savedmodifiersum.h"

#include "engine/platform/fixedpoint.h"
#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierkind.h"
#include "game/map/valueblock.h"

void CSavedModifierSum::Write(CScriptWriter& writer, const CModifier& sum, std::optional<int32_t> first)
{
    std::vector<int32_t> values;
    if (first)
        values.push_back(*first);
    for (int32_t kind = 0; kind < sum.GetValueCount(); ++kind)
        if (const int32_t value = sum.GetValue(kind).GetThousandths(); value != 0) {
            values.push_back(kind);
            values.push_back(value);
        }
    // A sum of nothing but zeros is still a sum the load must take.
    if (values.empty() || (first && values.size() == 1))
        values.push_back(-1);
    WriteNamedIntegerList(writer, KEY, values);
}

bool CSavedModifierSum::Read(CScriptReader& reader, int32_t* first)
{
    std::vector<int32_t> numbers;
    bool malformed = false;
    ReadValueBlock(reader, [&](const CToken& token) {
        int value = 0;
        // As many numbers as the kinds' table has pairs, and a few more.
        if (!token.ToIntAnyBase(value) || numbers.size() > 2 * static_cast<size_t>(GetModifierKindCount()) + 2)
            malformed = true;
        else
            numbers.push_back(value);
    });
    size_t at = 0;
    if (first != nullptr) {
        if (numbers.empty())
            malformed = true;
        else
            *first = numbers[at++];
    }
    // The lone -1 of a sum of zeros.
    if (numbers.size() == at + 1 && numbers[at] == -1)
        ++at;
    if (malformed || (numbers.size() - at) % 2 != 0) {
        reader.ReportMalformed();
        return false;
    }
    m_values.clear();
    for (; at < numbers.size(); at += 2) {
        if (numbers[at] < 0 || numbers[at] >= GetModifierKindCount()) {
            TARN_LOG(LOG_ERROR) << "A saved sum names modifier kind " << numbers[at] << ", which the game lacks (file "
                                << reader.GetFileName() << ", line " << reader.GetLine() << "); dropped\n";
            continue;
        }
        m_values.emplace_back(numbers[at], numbers[at + 1]);
    }
    m_read = true;
    return true;
}

void CSavedModifierSum::Restore(CModifier& sum)
{
    if (!m_read)
        return;
    for (int32_t kind = 0; kind < sum.GetValueCount(); ++kind)
        if (sum.GetValue(kind).GetThousandths() != 0)
            sum.SetValue(kind, CFixedPoint());
    for (const auto& [kind, value] : m_values)
        sum.SetValue(kind, CFixedPoint::FromThousandths(value));
    Clear();
}
