// Trade goods: what a province produces. A kind of goods gives its province
// a modifier, decides which categories of regiments the province (and,
// through trade, its partners) can recruit, and has a colour on the map. The
// kinds are read once at start-up from "tradegoods.txt" (CTradeGoodsDatabase),
// after the buildings, whose resource restrictions they then complete; the
// null goods "nogoods" stand at index 0.
//
//     grain = {
//         color = { 200 200 0 }
//         allow_unit_type = militia
//         local_tax_modifier = 0.1
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/graphics/color.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "game/definitions/modifier.h"
#include "game/definitions/typedatabase.h"
#include "game/definitions/typeobject.h"

#include <cstdint>
#include <string>

class CRatedProvince;

// What the worth of goods to a province reads of the province's owner; the
// country answers it.
class CUnitCategoryNeeds
{
public:
    virtual ~CUnitCategoryNeeds() = default;
    // The owner's wish for regiments of a category (0 to 6); may be negative.
    virtual CFixedPoint GetSubunitCategoryWish(int32_t category) const = 0;
    // True when one of the owner's provinces has goods that allow the
    // category.
    virtual bool HasTradeGoodsForCategory(int32_t category) const = 0;
};

class CTradeGoods : public CModifier, public CTypeObject
{
public:
    // Every default; the name becomes a keyword, and the texts of the name
    // and of the name followed by "DESC" are fetched.
    CTradeGoods(std::string name, int32_t index);
    ~CTradeGoods() override;

    // "color" and "allow_unit_type"; every other key is a modifier
    // statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The localised name.
    std::string GetName() const override;
    // One line per allowed category ("Allows militia"), then the
    // modifier's lines and a line break when there are any.
    std::string GetDescription() const override;
    // The modifier's worth to the province (without the owner's needs).
    using CModifier::EvaluateForProvince;
    // The modifier's worth to the province plus the worth of the allowed
    // categories to its owner, whose needs `owner` gives.
    CFixedPoint EvaluateForProvince(const CRatedProvince& province, const CUnitCategoryNeeds& owner) const;
    // False for the null goods only.
    virtual bool IsValid() const { return true; }

    const std::string& GetLocalisedDescription() const { return m_localisedDescription; }
    const CColor& GetColor() const { return m_color; }
    // The regiment categories the goods allow, in file order; a category
    // given twice stands twice.
    const CList<int32_t>& GetAllowedCategories() const { return m_allowedCategories; }
    // The same categories, a bit each (category 0 the lowest).
    uint32_t GetAllowedCategoryMask() const { return m_allowedCategoryMask; }

private:
    CList<int32_t> m_allowedCategories;
    uint32_t m_allowedCategoryMask = 0;
    std::string m_localisedDescription;
    CColor m_color;
};

class CTradeGoodsDatabase final : public CTypeDatabase<CTradeGoods>
{
public:
    CTradeGoodsDatabase();

    // The type database's load; then every building's resource restriction
    // is resolved against the goods just read.
    void Load(CScriptReader& reader);

    // The goods of exactly this name ("nogoods" included), or null.
    CTradeGoods* GetTradeGoods(const std::string& name) const { return GetByName(name); }
};

CTradeGoodsDatabase& GetTradeGoodsDatabase();
void DestroyTradeGoodsDatabase();
// The null goods "nogoods", made on first use; they live until exit.
CTradeGoods& GetNoTradeGoods();
