/*
 * Holds what the interface types share: reading the name, turning orientation keywords into
 * numbers and those into positions, and fetching localised text. ParseOrientation and
 * ApplyOrientation work as a pair through the orientation number.
 */
#include "engine/gui/guitype.h"

#include "engine/gui/guimanager.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <array>
#include <string_view>

void CGuiType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // A key that is not known here still has its value skipped, so that the reader goes on at the
    // next key.
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else
        reader.SkipBlock();
}

int32_t ParseOrientation(const std::string& text)
{
    static constexpr std::array<std::string_view, 7> NAMES = {
        "UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT", "CENTER", "CENTER_UP", "CENTER_DOWN"};
    // The index in the table is the orientation number itself, so the order of the names must
    // match the cases of ApplyOrientation.
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (text == NAMES[i])
            return static_cast<int32_t>(i);
    return 0;
}

CPoint ApplyOrientation(int32_t orientation, const CPoint& offset, int32_t width, int32_t height)
{
    switch (orientation) {
    case 1: return {offset.x + width, offset.y};
    case 2: return {offset.x, offset.y + height};
    case 3: return {offset.x + width, offset.y + height};
    // With an offset of -50 in an area 801 wide, x becomes -50 + 400 = 350.
    case 4: return {offset.x + width / 2, offset.y + height / 2};
    case 5: return {offset.x + width / 2, offset.y};
    case 6: return {offset.x + width / 2, offset.y + height};
    default: return offset;
    }
}

std::string LocaliseGuiText(const CGuiManager* manager, const std::string& key, const char* sourceFile, int32_t line)
{
    // Without a manager the text is rendered with default attributes.
    const CTextAttributes attributes = manager != nullptr ? manager->GetTextAttributes() : CTextAttributes{};
    return GetText({sourceFile, line}, key).GetString(attributes);
}

void ReportParentLoop(const std::string& name, const std::string& fileName)
{
    TARN_LOG(LOG_ERROR) << "The parents of the interface type \"" << name << "\" in " << fileName
                        << " go deeper than " << CGuiType::MAX_PARENT_DEPTH << " steps; the walk stops there.\n";
}
