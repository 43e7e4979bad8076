/*
 * Checks how a port stands in for the fleets lying in it: what it shows, how it counts ships and
 * which fleet a click selects. The fixture registers itself as the game link before a test and
 * removes itself afterwards, giving the player's country index that decides which fleets come
 * first. Fake fleets record the calls they get, and Click runs a port through a fresh selection,
 * so repeated clicks show the order the port keeps between them.
 */
#include "game/map/port.h"

#include "game/map/gamelink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A fleet of a country with a number of ships.
class CFakeFleet final : public CPortFleet
{
public:
    CFakeFleet(const CCountryTag& tag, std::string name, int32_t ships = 1)
        : m_tag(tag), m_name(std::move(name)), m_ships(ships)
    {
    }

    const CCountryTag& GetCountryTag() const override { return m_tag; }
    int32_t GetSubunitCount() const override { return m_ships; }
    int32_t GetItemKind() const override { return 5; }
    bool Test() const override { return m_selectable; }
    std::string GetTooltipText() const override { return m_name + " at sea"; }
    void Select(CMapSelection&) override { ++m_selections; }
    std::string GetItemName() const override { return m_name; }

    bool m_selectable = true;
    // Raised by Select, so a test can tell that a click on the port was passed on to this fleet.
    int m_selections = 0;

private:
    CCountryTag m_tag;
    std::string m_name;
    int32_t m_ships;
};

// The player plays the country of index 1.
class PortTest : public ::testing::Test, public CGameLink
{
protected:
    void SetUp() override { SetGameLink(this); }
    void TearDown() override { SetGameLink(nullptr); }

    CDate GetDate() const override { return CDate(); }
    bool IsInGame() const override { return true; }
    int32_t GetPlayerTagIndex() const override { return 1; }

    // Clicks the port and answers the name of what it selected.
    static std::string Click(CPort& port)
    {
        // A new selection for each click: whatever changes from one click to the next must come
        // from the port's own list of fleets.
        CMapSelection selection;
        selection.Add(port);
        EXPECT_FALSE(port.IsSelected());
        if (selection.GetItems().empty())
            return {};
        EXPECT_EQ(selection.GetItems().size(), 1u);
        return selection.GetItems().front()->GetItemName();
    }

    const CCountryTag m_player{"ALD", 1};
    const CCountryTag m_other{"EAS", 2};
};

TEST_F(PortTest, AnEmptyPortSelectsNothingAndShowsItsOwnText)
{
    CPort port(12);
    EXPECT_EQ(port.GetSeaZone(), 12);
    EXPECT_EQ(port.GetItemKind(), MAP_ITEM_PORT);
    EXPECT_EQ(port.GetItemName(), "port");
    EXPECT_FALSE(port.Test());
    EXPECT_EQ(port.GetTooltipText(), "PORT");
    EXPECT_EQ(Click(port), "");
    EXPECT_EQ(port.CountShips(), 0);
}

TEST_F(PortTest, TheFirstFleetAnswersForThePort)
{
    CPort port(12);
    CFakeFleet first(m_other, "B1", 3);
    CFakeFleet second(m_player, "A1", 2);
    port.AddFleet(first);
    port.AddFleet(second);
    // Adding the first fleet again must change nothing: the ships stay 3 + 2 = 5 and do not become
    // 8.
    port.AddFleet(first);
    EXPECT_EQ(port.GetFleets().size(), 2u) << "a fleet is listed once";
    EXPECT_EQ(port.CountShips(), 5);
    EXPECT_EQ(port.GetTooltipText(), "B1 at sea");
    EXPECT_TRUE(port.Test());
    // The second fleet is still selectable here, so the false answer shows that the port asks the
    // fleet at the front and not whether some fleet would do.
    first.m_selectable = false;
    EXPECT_FALSE(port.Test());

    port.RemoveFleet(first);
    EXPECT_EQ(port.GetTooltipText(), "A1 at sea");
    EXPECT_EQ(port.CountShips(), 2);
}

TEST_F(PortTest, ASingleFleetIsSelectedWhoseverItIs)
{
    CPort port(12);
    CFakeFleet fleet(m_other, "B1");
    port.AddFleet(fleet);
    EXPECT_EQ(Click(port), "B1");
    EXPECT_EQ(fleet.m_selections, 1);
    EXPECT_TRUE(fleet.IsSelected());
    EXPECT_EQ(Click(port), "B1");
}

TEST_F(PortTest, ClicksCycleThroughTheFleetsThePlayersFirst)
{
    struct SCase
    {
        std::vector<std::string> names; // "A" fleets are the player's
        std::vector<std::string> clicks;
    };
    // With B1, A1, B2 the first click moves B1 to the back and finds A1. The next moves A1 back,
    // then B2 and B1 behind it, and finds A1 again. Without a fleet of the player's, a click moves
    // on by one.
    const SCase cases[] = {
        // A1 goes to the back, then B1 behind it.
        {{"A1", "A2", "B1"}, {"A2", "A1", "A2"}},
        {{"B1", "B2", "B3"}, {"B2", "B3", "B1"}},
        {{"B1", "A1", "B2"}, {"A1", "A1", "A1"}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.names.front() + test.names.back());
        CPort port(12);
        // The port is handed references, so the fleets live on the heap, where they keep their
        // addresses as the vector grows.
        std::vector<std::unique_ptr<CFakeFleet>> fleets;
        for (const std::string& name : test.names) {
            fleets.push_back(std::make_unique<CFakeFleet>(name[0] == 'A' ? m_player : m_other, name));
            port.AddFleet(*fleets.back());
        }
        std::vector<std::string> clicks;
        for (size_t i = 0; i < test.clicks.size(); ++i)
            clicks.push_back(Click(port));
        EXPECT_EQ(clicks, test.clicks);
    }
}
} // namespace
