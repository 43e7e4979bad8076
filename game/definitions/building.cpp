/*
 * Reads building blocks from script and links them to each other and to trade goods. Reading only
 * stores the names, because a block may name a building that stands later in the file. PostLoad
 * then turns the building names into pointers, while the goods names wait for a separate call to
 * ResolveResourceRestriction. Until that call the list of allowed goods is empty, and
 * AllowsTradeGoods accepts all goods.
 */
#include "game/definitions/building.h"

#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"
#include "game/definitions/tradegoods.h"

namespace
{
class CNullBuilding final : public CBuilding
{
public:
    CNullBuilding() : CBuilding("nobuilding", 0) {}
    bool IsValid() const override { return false; }
};

// constinit has both owners initialised before any dynamic initialisation runs, so a Get from
// another file's static constructor finds them ready.
constinit CSingletonOwner<CNullBuilding> g_noBuilding;
constinit CSingletonOwner<CBuildingDatabase> g_buildingDatabase;

// A flag set only by the keyword "yes"; any other value leaves it.
void ReadYesFlag(CScriptReader& reader, bool& flag)
{
    // A later `port = no` in the same block therefore does not undo an earlier `port = yes`.
    if (ReadYes(reader))
        flag = true;
}

// Keeps the order of the names and does not filter repeats, so a name given twice is listed twice.
// A null `self` turns off the check against the holder.
template <typename T, typename Find>
void Resolve(std::vector<std::string>& names, CList<const T*>& resolved, const T* self, Find find)
{
    for (const std::string& name : names)
        if (const T* found = find(name); found != nullptr && found != self)
            resolved.PushBack(found);
    // With the names gone, a second call adds nothing to the list.
    names.clear();
    names.shrink_to_fit();
}
} // namespace

CBuilding::CBuilding(std::string name, int32_t index) : CTypeObject(std::move(name), index) {}

CBuilding::~CBuilding() = default;

void CBuilding::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COST:
        // When a misplaced block has been skipped, the cost keeps the value it had.
        if (!SkipMisplacedBlock(reader))
            reader.ReadFixedPoint(m_cost);
        break;
    case KEYWORD_TIME:
        // Text that is no number gives 0, without an error.
        if (!SkipMisplacedBlock(reader))
            m_time = reader.GetValue().ToInt();
        break;
    case KEYWORD_CAPITAL:
        ReadYesFlag(reader, m_capitalOnly);
        break;
    case KEYWORD_PORT:
        ReadYesFlag(reader, m_port);
        break;
    case KEYWORD_ONMAP:
        ReadYesFlag(reader, m_onMap);
        break;
    case KEYWORD_NAVAL_TRADE:
        ReadYesFlag(reader, m_navalTrade);
        break;
    case KEYWORD_CONFIRM:
        if (!SkipMisplacedBlock(reader))
            reader.ReadBool(m_confirm);
        break;
    case KEYWORD_PREREQUISITES:
        ReadNamesBlock(reader, m_prerequisiteNames);
        break;
    case KEYWORD_NOT_IF_X_EXISTS:
        ReadNamesBlock(reader, m_notIfXExistsNames);
        break;
    case KEYWORD_RESOURCE_RESTRICTION:
        ReadNamesBlock(reader, m_resourceRestrictionNames);
        break;
    default:
        CModifier::HandleToken(reader, keyId);
        break;
    }
}

std::string CBuilding::GetName() const
{
    return GetLocalisedName();
}

std::string CBuilding::GetDescription() const
{
    std::string text;
    if (m_navalTrade)
        text += Localise("NAVAL_TRADE_ALLOWED_HERE");
    return text + CModifier::GetDescription();
}

std::string CBuilding::GetShortName() const
{
    return Localise(GetKey() + "_short");
}

// Compares addresses, not names, so `goods` must be the object the database holds; a copy would
// not match. A restriction whose names were all unknown resolves to an empty list and so limits
// nothing.
bool CBuilding::AllowsTradeGoods(const CTradeGoods& goods) const
{
    return m_allowedTradeGoods.IsEmpty() || m_allowedTradeGoods.Contains(&goods);
}

void CBuilding::ResolveBuildingLists()
{
    const CBuildingDatabase& database = GetBuildingDatabase();
    const auto find = [&](const std::string& name) { return database.GetBuilding(name); };
    Resolve<CBuilding>(m_prerequisiteNames, m_prerequisites, this, find);
    Resolve<CBuilding>(m_notIfXExistsNames, m_notIfXExists, this, find);
}

// The trade goods must be loaded before this call: names not found are dropped for good, and
// calling again later does not bring them back.
void CBuilding::ResolveResourceRestriction()
{
    const CTradeGoodsDatabase& database = GetTradeGoodsDatabase();
    Resolve<CTradeGoods>(m_resourceRestrictionNames, m_allowedTradeGoods, nullptr,
                         [&](const std::string& name) { return database.GetTradeGoods(name); });
}

void CBuilding::UpdatePlayerCapitalWorth(const CRatedProvince& capital)
{
    // A worth of 2000 thousandths is stored as 2.0. The value is a snapshot and stays until the
    // next call.
    m_playerCapitalWorth = static_cast<float>(EvaluateForProvince(capital).GetThousandths()) / 1000.0f;
}

CBuildingDatabase::CBuildingDatabase() : CTypeDatabase("Building #", &GetNoBuilding) {}

void CBuildingDatabase::PostLoad()
{
    for (CBuilding* building : GetElements())
        building->ResolveBuildingLists();
}

CBuildingDatabase& GetBuildingDatabase()
{
    return g_buildingDatabase.Get();
}

void DestroyBuildingDatabase()
{
    // Pointers to the buildings end with the database, including those in the resolved lists. The
    // null building has its own owner and remains.
    g_buildingDatabase.Destroy();
}

CBuilding& GetNoBuilding()
{
    return g_noBuilding.Get();
}
