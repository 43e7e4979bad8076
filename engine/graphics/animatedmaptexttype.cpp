/*
 * Reads the settings of an animated map text from a script, one keyword at a time, and creates the
 * plain 3D object of a map text type. Keywords not handled here go on to the base type.
 */
#include "engine/graphics/animatedmaptexttype.h"

#include "engine/graphics/3dobject.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <array>

void CAnimatedMapTextType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_POSITION: {
        // Starts from the current position, so a component the reader leaves alone keeps its
        // value.
        std::array<float, 3> position{m_position.x, m_position.y, m_position.z};
        reader.ReadVector3(position);
        m_position = {position[0], position[1], position[2]};
        break;
    }
    case KEYWORD_SCALE:
        reader.ReadFloat(m_scale);
        break;
    case KEYWORD_SPEED:
        reader.ReadFloat(m_speed);
        break;
    case KEYWORD_TEXTBLOCK:
        if (!m_textBlock.ReadFrom(reader))
            TARN_LOG(LOG_KERNEL_DEBUG) << "Error reading textblock in file " << reader.GetFileName() << "\n";
        break;
    default:
        C3DObjectType::HandleToken(reader, keyId);
        break;
    }
}

std::unique_ptr<CGraphicalObject> CMapTextType::CreateObject()
{
    auto object = std::make_unique<C3DObject>();
    // The object needs its type set, as drawing without one does nothing.
    object->SetType(this);
    return object;
}
