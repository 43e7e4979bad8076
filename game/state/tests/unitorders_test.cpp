// The units' automatic orders in a running game on the sample world: the
// master session of the current screen disbands the computer's empty navy
// at sea and its broken mercenary regiment by commands that every machine
// executes; without a session nothing is ordered.
#include "game/state/tests/worldsupport.h"

#include "engine/session/commandregistry.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/map.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"
#include "game/state/unitorders.h"

namespace
{
using statetest::WorldTest;

CCountry& Country(const char* letters)
{
    return *GetCountryDatabase().FindTag(letters).GetCountry();
}

// A screen that hands out its session, if any.
class CSessionIdler final : public IGameIdler
{
public:
    CSession* GetSession() override { return session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    CSession* session = nullptr;
};

class UnitOrdersTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        InstallUnitCommandTypes();
        RegisterAllCommands();
        m_session = std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0,
                                               CGameVersion());
        m_session->SetStarted(true);
        GetGameState()->SetIdler(&m_idler);
    }
    void TearDown() override
    {
        if (CGameState* game = PeekGameState())
            game->SetIdler(nullptr);
        m_session.reset();
        ClearCommandRegistry();
        WorldTest::TearDown();
    }

    // A unit of the country in the province, with regiments or ships of the
    // given strengths, the mercenary ones marked.
    template <typename T>
    static T& Raise(const char* country, int32_t province, const std::vector<std::pair<int32_t, bool>>& subunits)
    {
        auto unit = std::make_unique<T>(CId());
        unit->SetName(std::string("Unit of ") + country);
        for (const auto& [strength, mercenary] : subunits) {
            std::unique_ptr<CSubunit> subunit;
            if (unit->IsNavy())
                subunit = std::make_unique<CShip>(CId());
            else
                subunit = std::make_unique<CRegiment>(CId());
            subunit->SetStrength(CFixedPoint::FromThousandths(strength));
            subunit->SetMercenary(mercenary);
            unit->AddSubunit(std::move(subunit));
        }
        unit->SetOwner(Country(country).GetTag());
        T& raised = *unit;
        Country(country).AddUnit(std::move(unit));
        raised.SetLocation(province);
        return raised;
    }

    std::unique_ptr<CSession> m_session;
    CSessionIdler m_idler;
};

TEST_F(UnitOrdersTest, TheMasterSessionDisbandsAnEmptyNavyAndABrokenMercenaryRegiment)
{
    ASSERT_NE(GetUnitOrders(), nullptr);
    for (const bool withSession : {true, false}) {
        m_idler.session = withSession ? m_session.get() : nullptr;
        EXPECT_EQ(GetUnitOrders()->IsMaster(), withSession);
        const int32_t sea = GetMap()->GetSeaStart();
        CNavy& navy = Raise<CNavy>("ALD", sea, {});
        const CId navyId = navy.GetId();
        // 0.040 is below the mercenaries' breaking strength, 0.060 is not.
        CArmy& army = Raise<CArmy>("ALD", Country("ALD").GetCapital(), {{1000, false}, {40, true}, {60, true}});
        const CId armyId = army.GetId();

        navy.DailyUpdate();
        army.DailyUpdate();
        m_session->ExecuteCommands();

        EXPECT_EQ(FindObjectById<CUnit>(navyId) == nullptr, withSession) << withSession;
        ASSERT_NE(FindObjectById<CUnit>(armyId), nullptr);
        EXPECT_EQ(army.GetSubunitCount(), withSession ? 2 : 3) << withSession;
        if (!withSession)
            CGameState::DeleteUnit(&navy);
        CGameState::DeleteUnit(&army);
    }
}

TEST_F(UnitOrdersTest, TheGameStateInstallsItsOrdersForItsLifetime)
{
    EXPECT_NE(dynamic_cast<CSessionUnitOrders*>(GetUnitOrders()), nullptr);
    GetGameState()->SetIdler(nullptr);
    DestroyGameState();
    EXPECT_EQ(GetUnitOrders(), nullptr);
}
} // namespace
