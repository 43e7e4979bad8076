#include "game/definitions/technologylevel.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "engine/script/tokensource.h"
#include "game/definitions/building.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/invention.h"
#include "game/definitions/namesblock.h"
#include "game/definitions/technologydatabase.h"
#include "game/military/subunittypedatabase.h"

#include <memory>
#include <string>

namespace
{
// Errors of the unit files are logged under this name.
constexpr const char* kReaderName = "UNNAMED_SESSION";

// Sets the bit when the value is "yes"; any other value changes nothing.
void SetBitWhenYes(CScriptReader& reader, std::vector<bool>& bits, int32_t index)
{
    if (ReadYes(reader) && index >= 0 && static_cast<size_t>(index) < bits.size())
        bits[static_cast<size_t>(index)] = true;
}

// A unit type's name becomes part of a path: it must name a file of the
// units folder and nothing outside it.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}
} // namespace

CTechnologyLevel::CTechnologyLevel(int32_t id)
    : m_id(id), m_allowedBuildings(GetBuildingDatabase().GetElements().size(), false),
      m_allowedGovernments(GetGovernmentDatabase().GetElements().size(), false)
{
}

void CTechnologyLevel::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ID:
        // The level keeps its place in the file whatever the data says.
        if (reader.GetValue().ToInt() != m_id)
            TARN_LOG(LOG_ERROR) << "Mismatch in technology id's \n";
        return;
    case KEYWORD_AVERAGE_YEAR: m_averageYear = reader.GetValue().ToInt(); return;
    case KEYWORD_ENABLE: EnableUnitType(reader); return;
    case KEYWORD_LAND_MORALE: reader.ReadFixedPoint(m_landMorale); return;
    case KEYWORD_NAVAL_MORALE: reader.ReadFixedPoint(m_navalMorale); return;
    case KEYWORD_SPRITE_LEVEL: reader.ReadInt(m_spriteLevel); return;
    case KEYWORD_BLOCKADE: m_blockade = ReadYes(reader); return;
    case KEYWORD_REDUCED_NAVAL_ATTRITION: m_reducedNavalAttrition = ReadYes(reader); return;
    case KEYWORD_LOSE_INVENTION: {
        std::string name;
        reader.ReadString(name);
        m_lostInventionNames.Add(name);
        return;
    }
    default: break;
    }

    // A name that is a building and a government counts as a building.
    const std::string key(reader.GetKey().GetTextView());
    if (const CBuilding* building = GetBuildingDatabase().GetBuilding(key)) {
        SetBitWhenYes(reader, m_allowedBuildings, building->GetIndex());
        return;
    }
    if (const CGovernment* government = GetGovernmentDatabase().GetGovernment(key)) {
        SetBitWhenYes(reader, m_allowedGovernments, government->GetIndex());
        return;
    }
    TARN_LOG(LOG_ERROR) << "unknown technology command '" << key << "' in file " << reader.GetFileName() << "\n";
    reader.SkipBlock();
}

void CTechnologyLevel::EnableUnitType(CScriptReader& reader)
{
    const std::string name(reader.GetValue().GetTextView());
    if (!IsPlainFileName(name)) {
        TARN_LOG(LOG_ERROR) << "Unit type '" << name << "' in file " << reader.GetFileName()
                            << " refused: it must name a file of the units folder\n";
        reader.SkipBlock();
        return;
    }
    // Every "enable" makes a type of its own, also for a name enabled before.
    auto type = std::make_unique<CSubunitType>(name, GetTechnologyDatabase().TakeUnitTypeNumber());
    const std::string path = GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\units\\" + name + ".txt");
    {
        CScriptReader unitReader(std::make_unique<CTextTokenSource>(path), kReaderName);
        type->ReadBlock(unitReader);
    }
    m_enabledUnitTypes.push_back(&CSubunitTypeDatabase::GetInstance().Add(std::move(type)));
}

void CTechnologyLevel::ResolveLostInventions()
{
    m_lostInventions.clear();
    for (const CListNode<std::string>* node = m_lostInventionNames.GetHead(); node != nullptr;
         node = node->GetNext()) {
        if (const CInvention* invention = GetTechnologyDatabase().GetInvention(node->GetValue()))
            m_lostInventions.push_back(invention);
        else
            TARN_LOG(LOG_ERROR) << "Unknown invention '" << node->GetValue() << "' to remove.\n";
    }
}
