/*
 * Fills terrain types and tree definitions from script blocks, one statement at a time.
 * HandleToken gets the keyword id of a statement and reads its value straight into the matching
 * field, so a repeated single value replaces the earlier one, while repeated colour and object
 * blocks add to the lists. A block standing where a single value belongs is skipped before the
 * switch, and the field keeps what it had. Each path has to use up its value, or the next
 * statement would be read from the middle of this one.
 */
#include "game/definitions/terrain.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"

namespace
{
// Movement costs at or below this are raised to it: the path search divides
// by the cost.
constexpr int32_t MIN_MOVEMENT_COST = 10;

// Statements "name = number" up to the block's "}", which is consumed.
void ReadObjects(CScriptReader& reader, std::vector<std::pair<std::string, float>>& objects)
{
    // "objects = 5" ends here: it is reported and the list stays as it was.
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // The end of input is tested too, so a block that lacks its "}" ends the loop instead of
    // keeping it running.
    while (!reader.PeekToken().Is(TOKEN_CLOSE_BRACE) && !reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!reader.NextStatement()) {
            // A name without "=": its neighbour was taken as its value.
            reader.ReportMalformed();
            continue;
        }
        float weight = 0.0f;
        // A nested block is skipped whole; otherwise its "}" would be taken for the end of the
        // object list.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            reader.SkipBlock();
            continue;
        }
        // An object whose weight cannot be read as a number is left out rather than added with
        // weight 0.
        if (reader.ReadFloat(weight))
            objects.emplace_back(std::string(reader.GetKey().GetTextView()), weight);
    }
    // The loop has just peeked at the brace. Left unread, it would look to the caller like the end
    // of the terrain's own block.
    if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
        reader.GetSource().ReadToken();
}
} // namespace

CTerrain::CTerrain(std::string name) : m_name(std::move(name)) {}

void CTerrain::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // These keys take one value; objects and color are missing here because they expect a block.
    const bool singleValue = keyId == KEYWORD_MOVEMENT_COST || keyId == KEYWORD_ALTITUDE ||
                             keyId == KEYWORD_IS_WATER || keyId == KEYWORD_HAS_TEXTURE || keyId == KEYWORD_TREE ||
                             keyId == KEYWORD_DEFENDER || keyId == KEYWORD_INLAND_SEA;
    if (singleValue && SkipMisplacedBlock(reader))
        return;
    switch (keyId) {
    case KEYWORD_OBJECTS:
        ReadObjects(reader, m_objects);
        break;
    case KEYWORD_COLOR: {
        // Colours arrive as words and are turned into numbers one by one, so "{ 1 2 }" appends 1
        // and 2 behind those of an earlier color block.
        std::vector<std::string> colors;
        ReadNamesBlock(reader, colors);
        for (const std::string& color : colors)
            m_colors.push_back(CToken(TOKEN_STRING, color).ToInt());
        break;
    }
    case KEYWORD_MOVEMENT_COST:
        reader.ReadFixedPoint(m_movementCost);
        // The test follows the read, so zero and negative costs are caught as well: 0.005 and -1
        // both end as 0.010.
        if (m_movementCost.GetThousandths() <= MIN_MOVEMENT_COST) {
            m_movementCost = CFixedPoint::FromThousandths(MIN_MOVEMENT_COST);
            TARN_LOG(LOG_ERROR) << "WARNING: Terrain with movement_cost < 0.01 \n";
        }
        break;
    case KEYWORD_ALTITUDE:
        reader.ReadFloat(m_altitude);
        break;
    case KEYWORD_IS_WATER:
        reader.ReadBool(m_isWater);
        break;
    case KEYWORD_HAS_TEXTURE:
        reader.ReadBool(m_hasTexture);
        break;
    case KEYWORD_TREE:
        reader.ReadString(m_tree);
        break;
    case KEYWORD_DEFENDER:
        reader.ReadInt(m_defender);
        break;
    case KEYWORD_INLAND_SEA:
        reader.ReadBool(m_inlandSea);
        break;
    default:
        reader.SkipBlock();
        break;
    }
}

std::string CTerrain::GetLocalisedName() const
{
    return Localise(m_name);
}

CTreeDefinition::CTreeDefinition(std::string name) : m_name(std::move(name)) {}

void CTreeDefinition::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The same guard as for terrain; a key added to the switch with a single value belongs in this
    // list too.
    const bool singleValue = keyId == KEYWORD_XFILE || keyId == KEYWORD_TREE_DENSITY || keyId == KEYWORD_TEXTURE;
    if (singleValue && SkipMisplacedBlock(reader))
        return;
    switch (keyId) {
    case KEYWORD_XFILE:
        reader.ReadString(m_modelFile);
        break;
    case KEYWORD_TREE_DENSITY:
        reader.ReadFloat(m_treeDensity);
        break;
    case KEYWORD_TEXTURE:
        reader.ReadString(m_texture);
        break;
    default:
        reader.SkipBlock();
        break;
    }
}
