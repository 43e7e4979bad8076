// Builds the text database from any bytes as the joined localisation tables
// (the first byte picks the language) and renders the keys of the first rows
// with string, integer and nested-text variables.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/localisedtext.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t MAX_RENDERED_ROWS = 16;
    if (size == 0)
        return 0;
    const int32_t language = data[0] % (LANGUAGE_COUNT + 1);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    CreateTextDatabase(CByteBuffer(bytes), language);

    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
    const std::vector<STextRow> rows = SplitTableRows(text, language);
    CTextDatabase& database = GetTextDatabase();
    const CInternationalizedText nested = GetText(TARN_SOURCE_LOCATION, rows.empty() ? "" : rows.front().m_key);
    for (size_t i = 0; i < rows.size() && i < MAX_RENDERED_ROWS; ++i)
    {
        CInternationalizedText shown = database.GetTextForKey(rows[i].m_key);
        shown.AddVariable("N", static_cast<int32_t>(i));
        shown.AddVariable("NAME", "Livia");
        shown.AddVariable("X", rows[i].m_text);
        shown.AddVariable("V", nested);
        for (int32_t number = 0; number < 2; ++number)
            shown.GetString({language, number, 0, 0});
    }
    SetTextDatabase(nullptr);
    return 0;
}
