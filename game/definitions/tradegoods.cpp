/*
 * Reads trade goods from script, describes them and rates their worth to a province and its owner.
 * Each "allow_unit_type" statement adds a category to a list, which drives the description and the
 * rating, and sets its bit in a mask. The rating sums the worth of each listed category and adds
 * the modifier's own worth, all in thousandths. Loading the goods also finishes the buildings, so
 * the buildings have to be loaded first.
 */
#include "game/definitions/tradegoods.h"

#include "engine/platform/localisation.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/ratedprovince.h"
#include "game/military/subunitcategory.h"

#include <algorithm>

namespace
{
class CNullTradeGoods final : public CTradeGoods
{
public:
    CNullTradeGoods() : CTradeGoods("nogoods", 0) {}
    bool IsValid() const override { return false; }
};

constinit CSingletonOwner<CNullTradeGoods> g_noTradeGoods;
constinit CSingletonOwner<CTradeGoodsDatabase> g_tradeGoodsDatabase;

// The category of a value keyword of "allow_unit_type"; -1 for any other.
int32_t GetCategoryOfKeyword(int32_t keywordId)
{
    switch (keywordId) {
    case KEYWORD_MILITIA:
        return SUBUNIT_MILITIA;
    case KEYWORD_HEAVY_INFANTRY:
        return SUBUNIT_HEAVY_INFANTRY;
    case KEYWORD_CAVALRY:
        return SUBUNIT_CAVALRY;
    case KEYWORD_HORSE_ARCHERS:
        return SUBUNIT_HORSE_ARCHERS;
    case KEYWORD_WARELEPHANT:
        return SUBUNIT_WARELEPHANTS;
    case KEYWORD_ARCHERS:
        return SUBUNIT_ARCHERS;
    case KEYWORD_TRIREME:
        return SUBUNIT_TRIREME;
    default:
        return -1;
    }
}

// a x b / 1000 in 64 bits, truncated toward zero, as the worth rules count.
int64_t Scale(int64_t a, int64_t b)
{
    // The product needs the 64 bits: 3000000 * 1500 is already beyond 32. As an example, 1001
    // scaled by 1500 gives 1501, the half being dropped.
    return a * b / 1000;
}
} // namespace

// The base takes the name by move and is built before the members, so the description key has to
// come from GetKey(): "grain" gives "grainDESC".
CTradeGoods::CTradeGoods(std::string name, int32_t index)
    : CTypeObject(std::move(name), index), m_localisedDescription(Localise(GetKey() + "DESC"))
{
}

CTradeGoods::~CTradeGoods() = default;

void CTradeGoods::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_COLOR) {
        m_color.ReadBlock(reader);
    } else if (keyId == KEYWORD_ALLOW_UNIT_TYPE) {
        // The test for -1 also guards the shift below, which is undefined for a negative count. An
        // unknown word changes nothing.
        if (const int32_t category = GetCategoryOfKeyword(reader.GetValue().GetId()); category >= 0) {
            m_allowedCategories.PushBack(category);
            // A repeated category sets the same bit again, while the list above grows by a second
            // item, which is then described and rated twice.
            m_allowedCategoryMask |= 1u << category;
        }
        reader.SkipBlock();
    } else {
        CModifier::HandleToken(reader, keyId);
    }
}

std::string CTradeGoods::GetName() const
{
    return GetLocalisedName();
}

std::string CTradeGoods::GetDescription() const
{
    std::string text;
    for (const int32_t category : m_allowedCategories) {
        CInternationalizedText line = GetText(TARN_SOURCE_LOCATION, "ALLOW_UNIT_TYPE");
        line.AddVariable("WHICH", GetSubunitCategoryName(category));
        text += line.GetString(GetSettings().GetTextFormat()) + "\n";
    }
    // Remembering the length tells whether the modifier added any lines; without it, goods with no
    // modifier values would end in a stray line break.
    const size_t mark = text.size();
    text += CModifier::GetDescription();
    if (text.size() > mark)
        text += "\n";
    return text;
}

CFixedPoint CTradeGoods::EvaluateForProvince(const CRatedProvince& province, const CUnitCategoryNeeds& owner) const
{
    const bool hasOwner = province.HasOwner();
    const CCountryTag ownerTag = province.GetOwner();
    int64_t total = 0;
    for (const int32_t category : m_allowedCategories) {
        int64_t worth = 0;
        // A negative wish counts as 0, so it cannot pull down the worth of other categories;
        // without an owner the wish is not asked for.
        if (hasOwner)
            worth = std::max<int64_t>(owner.GetSubunitCategoryWish(category).GetThousandths(), 0);
        // Ships follow their own rule: on a core province a wish of 2.000 gives (2000 + 1000) *
        // 1.5 = 4500, the added 1000 making even a zero wish count. Being the capital has no
        // effect here.
        if (category == SUBUNIT_TRIREME) {
            if (province.IsCore(ownerTag))
                worth = Scale(worth + 1000, 1500);
            if (!province.HasOwnedPort())
                worth = 0;
        } else if (province.IsOwnerCapital()) {
            // Capital and core do not stack, and the capital is tested first: a wish of 2.000
            // becomes 4000 in a capital, even one that is a core, and 3000 in another core
            // province.
            worth = Scale(worth, 2000);
        } else if (province.IsCore(ownerTag)) {
            worth = Scale(worth, 1500);
        }
        // A category the owner has no goods for yet gains a flat 10.000 after the scaling, so the
        // factors above do not multiply it: 4000 becomes 14000.
        if (hasOwner && !owner.HasTradeGoodsForCategory(category))
            worth += 10000;
        total += worth;
    }
    // Sums past 32 bits wrap, the same way on every machine.
    return CFixedPoint::FromThousandths(static_cast<int32_t>(
        static_cast<uint32_t>(CModifier::EvaluateForProvince(province).GetThousandths()) +
        static_cast<uint32_t>(total)));
}

CTradeGoodsDatabase::CTradeGoodsDatabase() : CTypeDatabase("TradeGoods #", &GetNoTradeGoods) {}

void CTradeGoodsDatabase::Load(CScriptReader& reader)
{
    CTypeDatabase::Load(reader);
    // Runs after the goods are read, as the restrictions are resolved against them; buildings
    // loaded later would miss this pass.
    for (CBuilding* building : GetBuildingDatabase().GetElements())
        building->ResolveResourceRestriction();
}

CTradeGoodsDatabase& GetTradeGoodsDatabase()
{
    return g_tradeGoodsDatabase.Get();
}

void DestroyTradeGoodsDatabase()
{
    g_tradeGoodsDatabase.Destroy();
}

CTradeGoods& GetNoTradeGoods()
{
    return g_noTradeGoods.Get();
}
