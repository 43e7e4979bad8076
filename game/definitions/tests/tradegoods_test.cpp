/*
 * Checks the goods a province can produce: loading them, the unit categories they allow, their
 * description and their worth to a province. Load puts script text into the global trade goods
 * database, and Get fetches an entry from it by name. Worth is worked out from a fake province and
 * from CFakeNeeds, which stands for what the owner wishes for. Worths and wishes are written in
 * thousandths, so 2000 is 2.
 */
#include "game/definitions/tradegoods.h"

#include "ratedfakes.h"
#include "typessupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::Fixed;
using typestest::TypeDatabaseTest;

class CFakeNeeds final : public CUnitCategoryNeeds
{
public:
    CFixedPoint GetSubunitCategoryWish(int32_t category) const override
    {
        return wishes[static_cast<size_t>(category)];
    }
    bool HasTradeGoodsForCategory(int32_t category) const override { return hasGoods[static_cast<size_t>(category)]; }

    // One slot for each category from 0 to 6. The index is not checked, so a category outside that
    // range must not be asked for.
    std::array<CFixedPoint, 7> wishes{};
    std::array<bool, 7> hasGoods{};
};

class TradeGoodsTest : public TypeDatabaseTest
{
protected:
    static void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetTradeGoodsDatabase().Load(reader.Get());
    }
    static const CTradeGoods& Get(const std::string& name)
    {
        const CTradeGoods* goods = GetTradeGoodsDatabase().GetTradeGoods(name);
        // A fatal assertion needs a function that returns void, so this one records the failure
        // and goes on. The empty goods returned instead of a null pointer let the calling case run
        // to its end.
        EXPECT_NE(goods, nullptr) << name;
        return goods != nullptr ? *goods : GetNoTradeGoods();
    }
    static std::vector<int32_t> Categories(const CTradeGoods& goods)
    {
        std::vector<int32_t> categories;
        for (const int32_t category : goods.GetAllowedCategories())
            categories.push_back(category);
        return categories;
    }
    // The bits of the categories listed.
    static uint32_t MaskOf(const std::vector<int32_t>& categories)
    {
        uint32_t mask = 0;
        for (const int32_t category : categories)
            mask |= 1u << category;
        // A category listed twice sets the same bit again, so the mask can have fewer bits than
        // the list has items.
        return mask;
    }
};

TEST_F(TradeGoodsTest, TheSampleFolderLoadsEveryKindOfGoods)
{
    LoadSampleFolder();
    EXPECT_EQ(SetupLines("TradeGoods #"), (std::vector<std::string>{
                                              "TradeGoods #0 tag = nogoods name = No goods\n",
                                              "TradeGoods #1 tag = grain name = Grain\n",
                                              "TradeGoods #2 tag = wine name = Wine\n",
                                              "TradeGoods #3 tag = iron name = Iron\n",
                                              "TradeGoods #4 tag = horses name = Horses\n",
                                              "TradeGoods #5 tag = elephants name = Elephants\n",
                                              "TradeGoods #6 tag = timber name = Timber\n",
                                              "TradeGoods #7 tag = papyrus name = Papyrus\n",
                                          }));
    // The seven goods of the sample and the entry for no goods, which takes number 0.
    EXPECT_EQ(GetTradeGoodsDatabase().GetElements().size(), 8u);
    EXPECT_EQ(Categories(Get("iron")), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(Categories(Get("elephants")), std::vector<int32_t>{4});
    EXPECT_EQ(Categories(Get("timber")), std::vector<int32_t>{6});
    for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetElements())
        EXPECT_EQ(goods->GetAllowedCategoryMask(), MaskOf(Categories(*goods))) << goods->GetKey();
    // The value is alpha, red, green, blue: full alpha, then 220, 200 and 60.
    EXPECT_EQ(Get("grain").GetColor().ToArgb(), 0xFFDCC83Cu);
    EXPECT_EQ(Get("grain").GetLocalisedDescription(), "Grain feeds the cities and the levies.");
    EXPECT_EQ(ErrorLines().size(), 1u); // the null culture group's barbarian names
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

TEST_F(TradeGoodsTest, UnitCategoriesFollowTheirKeywords)
{
    // The expected lists give the numbers: militia 0, heavy_infantry 1, cavalry 2, horse_archers
    // 3, warelephant 4, archers 5 and trireme 6. galley is a unit type without a category of its
    // own.
    Load("a = { allow_unit_type = archers allow_unit_type = warelephant allow_unit_type = archers }\n"
         "b = { allow_unit_type = militia allow_unit_type = heavy_infantry allow_unit_type = cavalry\n"
         "      allow_unit_type = horse_archers allow_unit_type = trireme allow_unit_type = galley }\n");
    // Not the order of the keywords; a category given twice stands twice.
    EXPECT_EQ(Categories(Get("a")), (std::vector<int32_t>{5, 4, 5}));
    // A value that names no category adds nothing and is no error.
    EXPECT_EQ(Categories(Get("b")), (std::vector<int32_t>{0, 1, 2, 3, 6}));
    // The mask holds each listed category once, and none other.
    EXPECT_EQ(Get("a").GetAllowedCategoryMask(), 0b110000u);
    // Bits 0 to 3 and bit 6 are set; in the mask above, bits 4 and 5.
    EXPECT_EQ(Get("b").GetAllowedCategoryMask(), 0b1001111u);
    EXPECT_EQ(GetNoTradeGoods().GetAllowedCategoryMask(), 0u);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(TradeGoodsTest, TheDescriptionListsTheCategoriesThenTheModifier)
{
    Load("a = { allow_unit_type = militia allow_unit_type = militia local_tax_modifier = 0.1 }\n"
         "b = { local_tax_modifier = 0.1 }\n"
         "c = { }\n");
    // There is one line for each item of the list and not for each bit of the mask, so militia
    // appears twice. Goods with neither categories nor a modifier give an empty text.
    EXPECT_EQ(Get("a").GetDescription(), "Allows Militia\nAllows Militia\nLocal tax modifier: \xA7G+10.0%\xA7W\n");
    EXPECT_EQ(Get("b").GetDescription(), "Local tax modifier: \xA7G+10.0%\xA7W\n");
    EXPECT_EQ(Get("c").GetDescription(), "");
}

struct SWorthCase
{
    const char* name;
    int32_t category;
    bool owned;
    bool core;
    bool capital;
    bool port;
    int32_t wish;
    bool ownerHasGoods;
    int32_t worth;
};

// Worth starts from the owner's wish for the category, and a wish below 0 counts as 0. A province
// that is a core raises a wish of 2 to 3, and one that is also the capital raises it to 4. If the
// owner has no goods for the category yet, 10 is added: 2 becomes 12. Trireme goods are worth 0
// without a port, however large the wish, and no goods are worth anything without an owner.
TEST_F(TradeGoodsTest, WorthToAProvinceWeighsTheOwnersWishes)
{
    Load("militia_goods = { allow_unit_type = militia }\ntrireme_goods = { allow_unit_type = trireme }\n");
    const SWorthCase cases[] = {
        {"no owner", 0, false, false, false, false, 5000, false, 0},
        {"plain province", 0, true, false, false, false, 2000, true, 2000},
        {"negative wish", 0, true, false, false, false, -3000, true, 0},
        {"core", 0, true, true, false, false, 2000, true, 3000},
        {"capital over core", 0, true, true, true, false, 2000, true, 4000},
        {"owner lacks the goods", 0, true, false, false, false, 2000, false, 12000},
        {"trireme core with port", 6, true, true, false, true, 0, false, 11500},
        {"trireme core without port", 6, true, true, false, false, 4000, true, 0},
        {"trireme capital with port", 6, true, false, true, true, 4000, true, 4000},
        {"trireme no owner", 6, false, true, false, true, 4000, false, 0},
    };
    const CCountryTag owner("ROM", 1);
    for (const SWorthCase& c : cases) {
        ratedtest::CFakeProvince province;
        if (c.owned)
            province.owner = owner;
        province.capital = c.capital;
        if (c.core)
            province.cores.push_back(owner);
        province.port = c.port;
        CFakeNeeds needs;
        needs.wishes[static_cast<size_t>(c.category)] = Fixed(c.wish);
        needs.hasGoods[static_cast<size_t>(c.category)] = c.ownerHasGoods;
        // Each of the two goods allows a single category and has no modifier, so the worth comes
        // from the one wish set above.
        const CTradeGoods& goods = Get(c.category == 6 ? "trireme_goods" : "militia_goods");
        EXPECT_EQ(goods.EvaluateForProvince(province, needs).GetThousandths(), c.worth) << c.name;
    }
}

TEST_F(TradeGoodsTest, WorthToAProvinceAddsTheModifiersWorth)
{
    Load("a = { allow_unit_type = militia local_tax_modifier = 0.5 }\n");
    ratedtest::CFakeProvince province;
    province.owner = CCountryTag("ROM", 1);
    CFakeNeeds needs;
    needs.wishes[0] = Fixed(1000);
    needs.hasGoods[0] = true;
    const CTradeGoods& goods = Get("a");
    // The call without needs gives the worth of the modifier alone. The wish of 1, in a province
    // that is neither core nor capital and whose owner has the goods, adds exactly 1 to it.
    EXPECT_EQ(goods.EvaluateForProvince(province, needs).GetThousandths(),
              goods.EvaluateForProvince(province).GetThousandths() + 1000);
}

TEST_F(TradeGoodsTest, AMalformedEntryIsRefusedWithoutLosingTheRest)
{
    Load("a = { color = 3 allow_unit_type = { militia } local_tax_modifier = 0.1 }\nstray = 1\nb = { }\n");
    // a and b are kept along with the entry for no goods, while stray has no block and makes no
    // entry.
    EXPECT_EQ(GetTradeGoodsDatabase().GetElements().size(), 3u);
    EXPECT_TRUE(Categories(Get("a")).empty());
    // The 0.1 stands after the two refused values and is still read, as 100 thousandths.
    EXPECT_EQ(Get("a").GetValue(6).GetThousandths(), 100);
    EXPECT_TRUE(Get("b").IsValid());
    EXPECT_FALSE(GetNoTradeGoods().IsValid());
    EXPECT_TRUE(ErrorsMention("Malformed"));
    EXPECT_TRUE(ErrorsMention("Entry 'stray' without a block"));
}
} // namespace
