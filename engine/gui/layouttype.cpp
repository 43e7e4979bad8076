/*
 * Reads named points from script blocks and finds them by name, the layout keeping each point in
 * an owning vector and a plain pointer to it in the lookup table.
 */
#include "engine/gui/layouttype.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CPositionType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_POSITION)
        reader.ReadPoint(m_position);
    else
        CGuiType::HandleToken(reader, keyId);
}

CLayoutType::CLayoutType() = default;

CLayoutType::~CLayoutType()
{
    m_positions.Clear();
}

void CLayoutType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_POSITIONTYPE) {
        CGuiType::HandleToken(reader, keyId);
        return;
    }
    auto position = std::make_unique<CPositionType>();
    position->SetFileName(reader.GetFileName());
    reader.Read(*position);
    // The table is filled before the move below empties position, and after the read, which
    // supplies the name.
    m_positions.Insert(position->GetName(), position.get());
    m_owned.push_back(std::move(position));
}

const CPositionType* CLayoutType::FindPosition(const std::string& name) const
{
    CPositionType* const* found = m_positions.Find(name);
    return found != nullptr ? *found : nullptr;
}
