// The answers of a country to the messages the player acts on: a message
// about a country looks at the capital of its first country, and a battle's
// report goes to the first unit there that the screen accepts. The answer
// travels with every copy of the message, as the message log keeps one.
#include "game/state/tests/worldsupport.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <set>

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

// Records where the answers take the player; refuses the units named.
class CAnswerScreen final : public IGameScreen
{
public:
    CAnswerScreen() { SetGameScreen(this); }
    ~CAnswerScreen() override { SetGameScreen(nullptr); }
    void RequestUpdate(int32_t) override {}
    void RequestProvinceUpdate(int32_t, int32_t) override {}
    void OnUnitLeavesOwner(const CUnit&) override {}
    void CenterOnProvince(int32_t provinceId) override { centred.push_back(provinceId); }
    bool GoToUnit(CUnit& unit) override
    {
        offered.push_back(unit.GetName());
        return refused.count(unit.GetName()) == 0;
    }
    void SelectPlace(int32_t provinceId) override { selected.push_back(provinceId); }
    void OpenObjectView(CIdHolder* object) override { opened.push_back(object); }
    std::vector<int32_t> centred;
    std::vector<int32_t> selected;
    std::vector<CIdHolder*> opened;
    std::vector<std::string> offered;
    std::set<std::string> refused;
};

class MessageAnswerTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
    }

    static CMessage Message(const char* type, const CCountryTag& first, int32_t province = 0)
    {
        return CMessage(type, CTextVariables(), first, CCountryTag(), province, std::string());
    }

    // A unit of the country in the province, with one regiment.
    template <typename T>
    static T& Raise(const char* name, const char* country, int32_t province)
    {
        auto unit = std::make_unique<T>(CId());
        unit->SetName(name);
        unit->AddSubunit(std::make_unique<CRegiment>(CId()));
        unit->SetOwner(Tag(country));
        unit->SetLocation(province);
        T& raised = *unit;
        Country(country).AddUnit(std::move(unit));
        return raised;
    }
};

TEST_F(MessageAnswerTest, AnAnswerLooksAtTheCapitalOfTheMessagesFirstCountry)
{
    CAnswerScreen screen;
    const CCountry& redmarsh = Country("RED");
    const CCountry& aldmoor = Country("ALD");
    ASSERT_NE(redmarsh.GetCapital(), aldmoor.GetCapital());
    struct SCase
    {
        const char* name;
        CCountryTag first;
        std::vector<int32_t> centred;
    };
    const SCase cases[] = {
        {"another country's", aldmoor.GetTag(), {aldmoor.GetCapital()}},
        {"the owner's own", redmarsh.GetTag(), {redmarsh.GetCapital()}},
        {"no tag", CCountryTag(), {}},
        {"the country of index 0", GetCountryDatabase().GetCountry(0)->GetTag(), {}},
    };
    for (const SCase& c : cases) {
        screen.centred.clear();
        CMessage message = Message("PEACEACCEPT", c.first);
        redmarsh.AnswerByShowingCapital(message);
        // The log's copy answers as the message does.
        const CMessage kept = message;
        kept.Answer();
        EXPECT_EQ(screen.centred, c.centred) << c.name;
    }
    // A message without an answer does nothing.
    screen.centred.clear();
    Message("PEACEACCEPT", aldmoor.GetTag()).Answer();
    EXPECT_TRUE(screen.centred.empty());
}

TEST_F(MessageAnswerTest, ABattlesAnswerGoesToTheFirstUnitThereThatTheScreenTakes)
{
    CAnswerScreen screen;
    CCountry& redmarsh = Country("RED");
    // A province of the country that holds none of its units yet.
    int32_t field = 0;
    for (const int32_t id : redmarsh.GetOwnedProvinces())
        if (FindUnitsIn(id).empty())
            field = id;
    ASSERT_NE(field, 0);
    ASSERT_NE(field, redmarsh.GetCapital());
    Raise<CNavy>("Fleet", "RED", field);
    Raise<CArmy>("Refused", "RED", field);
    Raise<CArmy>("Taken", "RED", field);
    Raise<CArmy>("Later", "RED", field);
    Raise<CArmy>("Elsewhere", "RED", redmarsh.GetCapital());

    struct SCase
    {
        const char* type;
        std::vector<std::string> offered;
    };
    const SCase cases[] = {
        // Armies only, from the first; the refused one is passed over, and
        // the first taken ends the search.
        {"LANDBATTLEOVER", {"Refused", "Taken"}},
        // Any unit: the navy comes first.
        {"NAVALBATTLEOVER", {"Fleet"}},
    };
    screen.refused = {"Refused"};
    for (const SCase& c : cases) {
        screen.offered.clear();
        CMessage message = Message(c.type, redmarsh.GetTag(), field);
        redmarsh.AnswerByGoingToUnit(message);
        message.Answer();
        EXPECT_EQ(screen.offered, c.offered) << c.type;
    }
    // A province without the country's units offers nothing.
    screen.offered.clear();
    CMessage empty = Message("LANDBATTLEOVER", redmarsh.GetTag(), Country("ALD").GetCapital());
    redmarsh.AnswerByGoingToUnit(empty);
    empty.Answer();
    EXPECT_TRUE(screen.offered.empty());
}
} // namespace

namespace
{
// The message handler's own answers find what the message names when they
// run: the place, or the unit of the object id.
TEST_F(MessageAnswerTest, TheHandlersAnswersGoToThePlaceOrTheUnitOfTheId)
{
    CAnswerScreen screen;
    CCountry& redmarsh = Country("RED");
    const int32_t capital = redmarsh.GetCapital();
    ASSERT_GT(capital, 0);
    CMessage withProvince = Message("PEACEACCEPT", redmarsh.GetTag(), 5);
    CMessage withCountry = Message("PEACEACCEPT", redmarsh.GetTag());
    CMessage withSecond("PEACEACCEPT", CTextVariables(), CCountryTag("XXX", 0), redmarsh.GetTag(), 0, "");
    for (CMessage* message : {&withProvince, &withCountry, &withSecond}) {
        message->SetAnswer(0, &CMessageHandler::GoToPlace);
        message->Answer();
    }
    EXPECT_EQ(screen.centred, (std::vector<int32_t>{5, capital, capital}));

    CArmy& army = Raise<CArmy>("Wanted", "RED", capital);
    struct SCase
    {
        const char* name;
        CId id;
        std::vector<std::string> offered;
    };
    for (const SCase& c : {SCase{"the unit's id", army.GetId(), {"Wanted"}}, SCase{"no id", CId(), {}},
                           SCase{"the id type of none", CId(CMessageHandler::NO_OBJECT_TYPE, army.GetId().GetNumber()), {}},
                           SCase{"an id of nothing", CId(army.GetId().GetType(), army.GetId().GetNumber() + 1000), {}}}) {
        screen.offered.clear();
        CMessage message = Message("UNITARRIVED", redmarsh.GetTag());
        message.SetObjectId(c.id);
        message.SetAnswer(0, &CMessageHandler::SelectUnit);
        message.Answer();
        EXPECT_EQ(screen.offered, c.offered) << c.name;
    }
}

// Selecting the place follows the place rule; opening the object resolves
// its id at the answer, so that an id of nothing, no id or the id type of
// none opens nothing.
TEST_F(MessageAnswerTest, SelectingThePlaceAndOpeningTheObjectFindWhatTheMessageNamesWhenAnswered)
{
    CAnswerScreen screen;
    CCountry& redmarsh = Country("RED");
    const int32_t capital = redmarsh.GetCapital();
    ASSERT_GT(capital, 0);
    CMessage withProvince = Message("PEACEACCEPT", redmarsh.GetTag(), 5);
    CMessage withCountry = Message("PEACEACCEPT", redmarsh.GetTag());
    CMessage withNothing = Message("PEACEACCEPT", CCountryTag());
    for (CMessage* message : {&withProvince, &withCountry, &withNothing}) {
        message->SetAnswer(0, &CMessageHandler::GoToAndSelectPlace);
        message->Answer();
    }
    EXPECT_EQ(screen.selected, (std::vector<int32_t>{5, capital}));

    CArmy* army = &Raise<CArmy>("Wanted", "RED", capital);
    const CId id = army->GetId();
    struct SCase
    {
        const char* name;
        CId id;
        std::vector<CIdHolder*> opened;
    };
    for (const SCase& c : {SCase{"the unit's id", id, {army}}, SCase{"no id", CId(), {}},
                           SCase{"the id type of none", CId(CMessageHandler::NO_OBJECT_TYPE, id.GetNumber()), {}},
                           SCase{"an id of nothing", CId(id.GetType(), id.GetNumber() + 1000), {}}}) {
        screen.opened.clear();
        CMessage message = Message("UNITARRIVED", redmarsh.GetTag());
        message.SetObjectId(c.id);
        message.SetAnswer(0, &CMessageHandler::OpenObject);
        message.Answer();
        EXPECT_EQ(screen.opened, c.opened) << c.name;
    }
    // A message kept while its unit went names nothing at the answer.
    CMessage kept = Message("UNITARRIVED", redmarsh.GetTag());
    kept.SetObjectId(id);
    kept.SetAnswer(0, &CMessageHandler::OpenObject);
    std::unique_ptr<CUnit> gone = redmarsh.RemoveUnit(*army);
    ASSERT_NE(gone, nullptr);
    gone.reset();
    screen.opened.clear();
    kept.Answer();
    EXPECT_TRUE(screen.opened.empty());
}
} // namespace
