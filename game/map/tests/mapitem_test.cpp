// The map selection: one kind of item at a time, no item twice, every item
// answering its joining and leaving, and an order walk whose items may take
// themselves or everything out of the selection meanwhile.

#include "game/map/mapitem.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class CItem final : public CMapItem
{
public:
    CItem(std::string name, int32_t kind, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_kind(kind), m_journal(journal)
    {
    }

    int32_t GetItemKind() const override { return m_kind; }
    bool Test() const override { return m_selectable; }
    std::string GetTooltipText() const override { return m_name; }
    void Select(CMapSelection&) override { m_journal.push_back("select " + m_name); }
    void Deselect() override { m_journal.push_back("deselect " + m_name); }
    void Order(CProvince&, bool queue) override
    {
        m_journal.push_back("order " + m_name + (queue ? " queued" : ""));
        if (m_onOrder)
            m_onOrder();
    }
    std::string GetItemName() const override { return m_name; }

    bool m_selectable = true;
    std::function<void()> m_onOrder;

private:
    std::string m_name;
    int32_t m_kind;
    std::vector<std::string>& m_journal;
};

class MapSelectionTest : public testing::Test
{
protected:
    std::vector<std::string> m_journal;
    CItem m_army1{"army1", MAP_ITEM_ARMY, m_journal};
    CItem m_army2{"army2", MAP_ITEM_ARMY, m_journal};
    CItem m_army3{"army3", MAP_ITEM_ARMY, m_journal};
    CItem m_fleet{"fleet", MAP_ITEM_NAVY, m_journal};
    CItem m_province{"province", MAP_ITEM_PROVINCE, m_journal};
    CMapSelection m_selection;
    CProvince m_target{1, "Aldmoor"};
};

TEST_F(MapSelectionTest, HoldsOneKindAndNoItemTwice)
{
    EXPECT_TRUE(m_selection.CanAdd(m_province));
    m_selection.Add(m_army1);
    EXPECT_TRUE(m_army1.IsSelected());
    // Another kind is refused, the same item too, a second army not.
    EXPECT_FALSE(m_selection.CanAdd(m_province));
    EXPECT_FALSE(m_selection.CanAdd(m_fleet));
    EXPECT_FALSE(m_selection.CanAdd(m_army1));
    EXPECT_TRUE(m_selection.CanAdd(m_army2));
    // An item that cannot be selected now is refused even by an empty list.
    m_army2.m_selectable = false;
    EXPECT_FALSE(m_selection.CanAdd(m_army2));
    m_selection.Clear();
    EXPECT_FALSE(m_selection.CanAdd(m_army2));
    EXPECT_TRUE(m_selection.CanAdd(m_province));
}

TEST_F(MapSelectionTest, ClearTakesEveryItemOutFromTheFirst)
{
    for (CItem* item : {&m_army1, &m_army2, &m_army3})
        m_selection.Add(*item);
    m_journal.clear();
    m_selection.Clear();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"deselect army1", "deselect army2", "deselect army3"}));
    EXPECT_TRUE(m_selection.IsEmpty());
    for (const CItem* item : {&m_army1, &m_army2, &m_army3})
        EXPECT_FALSE(item->IsSelected());
}

TEST_F(MapSelectionTest, RemoveClearsTheMarkEvenOfAnItemNotListed)
{
    m_selection.Add(m_army1);
    m_selection.Add(m_army2);
    m_selection.Remove(m_army1);
    EXPECT_EQ(m_selection.GetItems(), (std::vector<CMapItem*>{&m_army2}));
    EXPECT_FALSE(m_army1.IsSelected());
    m_army3.SetSelected(true);
    m_selection.Remove(m_army3);
    EXPECT_FALSE(m_army3.IsSelected());
    EXPECT_EQ(m_journal.back(), "deselect army3");
}

TEST_F(MapSelectionTest, OrdersReachEveryItemFirstToLast)
{
    for (CItem* item : {&m_army1, &m_army2, &m_army3})
        m_selection.Add(*item);
    m_journal.clear();
    m_selection.GiveOrder(m_target, true);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"order army1 queued", "order army2 queued", "order army3 queued"}));
}

TEST_F(MapSelectionTest, ChangesDuringTheOrderWalkWaitForItsEnd)
{
    for (CItem* item : {&m_army1, &m_army2, &m_army3})
        m_selection.Add(*item);
    // The first takes the second out: the second gets no order; the third
    // clears everything: the clear comes once every order is given.
    m_army1.m_onOrder = [this] { m_selection.Remove(m_army2); };
    m_army3.m_onOrder = [this] {
        m_selection.Clear();
        EXPECT_EQ(m_selection.GetCount(), 2u);
    };
    m_journal.clear();
    m_selection.GiveOrder(m_target, false);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"order army1", "deselect army2", "order army3", "deselect army1",
                                                   "deselect army3"}));
    EXPECT_TRUE(m_selection.IsEmpty());
    EXPECT_EQ(m_selection.GetFirst(), nullptr);
    // The selection works on as before.
    m_selection.Add(m_fleet);
    EXPECT_EQ(m_selection.GetItems(), (std::vector<CMapItem*>{&m_fleet}));
}
} // namespace
