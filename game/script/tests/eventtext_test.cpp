// The names a script text takes from its scope, on the sample world: which
// country, character and province each one names, the pronouns, "FROM", and
// what a scope lacking them leaves to the text renderer.
#include "game/script/eventtext.h"

#include "engine/platform/localisation.h"
#include "engine/platform/localisedtext.h"
#include "engine/script/idtables.h"
#include "game/character/characterref.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/script/tests/triggerworld.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The same order serves twice: SetUp writes one placeholder for each entry, and Names cuts the
// rendered text back into values by position. A name added here is also checked by the empty-scope
// test, which expects it unset unless it is a pronoun or "FROM".
const std::vector<std::string> kNames = {
    // The country's.
    "YEAR", "COUNTRY", "COUNTRYNAME", "MONARCH", "RULERNAME", "CAPITAL", "COUNTRY_RELIGION", "GENERALTITLE",
    "ADMIRALTITLE", "GOVERNORTITLE", "LANDTECHTITLE", "NAVALTECHTITLE", "CONSTRUCTIONTECHTITLE", "CIVICTECHTITLE",
    "RELIGIOUSTECHTITLE", "RULERTITLE",
    // The character's.
    "CHARACTERNAME", "PRAENOMEN", "COGNOMEN", "FATHERNAME", "MOTHERNAME", "FAMILYNAME", "START_PRONOUN", "PRONOUN",
    "OBJECT", "SUBJECT",
    // The province's, and the cause.
    "PROVINCE", "PROVINCENAME", "PROVINCECULTURE", "REGIONNAME", "OWNERNAME", "OWNERADJ", "FROM",
};
// What the renderer shows for a name nobody gave.
const std::string kUnset = "(unset)";

class EventTextTest : public triggertest::TriggerWorldTest
{
protected:
    void SetUp() override
    {
        TriggerWorldTest::SetUp();
        // A text naming everything, one name between each pair of bars.
        std::string text;
        // The first name gets no bar before it, so the text runs "$YEAR$|$COUNTRY$|...|$FROM$",
        // with one bar fewer than there are names.
        for (const std::string& name : kNames)
            text += (text.empty() ? "$" : "|$") + name + "$";
        GetTextDatabase().FindOrCreateEntry(kKey).AddVariant(text, CTextAttributes{});
    }

    // Each name's text in the scope; kUnset for those the scope does not
    // give.
    static std::map<std::string, std::string> Names(const CScope& scope, const CCountryTag& owner = CCountryTag())
    {
        // The split below relies on no value holding a bar of its own. One that did would shift
        // each later value onto the wrong name.
        const std::string text = FormatEventText(scope, kKey, owner);
        std::map<std::string, std::string> names;
        size_t start = 0;
        for (const std::string& name : kNames) {
            // The last name has no bar after it: the search gives npos and the value is the rest
            // of the text.
            const size_t end = text.find('|', start);
            std::string value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // A name nobody gave renders as, for example, "NO_TEXT_FOR_KEY YEAR" and becomes
            // kUnset. A name given as an empty string stays "", so the tests can tell the two
            // apart.
            names[name] = value == "NO_TEXT_FOR_KEY " + name ? kUnset : value;
            // After the last name npos + 1 wraps round to 0, but the loop ends there and start is
            // not read again.
            start = end + 1;
        }
        return names;
    }

    static constexpr const char* kKey = "EVENTTEXT_TEST_ALL_NAMES";
};

TEST_F(EventTextTest, ACountryEventNamesTheCountryItsRulerAndItsOffices)
{
    CCountry& aldmoor = Country("ALD");
    CCharacter& ruler = MakeCharacter("ALD");
    ruler.SetName("Quintus Arrius");
    // The ruler is set before the text is formatted, because both MONARCH and RULERNAME are
    // expected to come from him.
    aldmoor.SetMonarch(ruler);
    // The map holds finished strings, so a later change to the world does not reach it. A test
    // that changes something has to call Names again.
    const std::map<std::string, std::string> names = Names(ScopeOf("ALD"));
    EXPECT_EQ(names.at("COUNTRY"), aldmoor.GetName());
    EXPECT_EQ(names.at("COUNTRYNAME"), aldmoor.GetName());
    EXPECT_EQ(names.at("MONARCH"), "Quintus Arrius");
    EXPECT_EQ(names.at("RULERNAME"), "Quintus Arrius");
    EXPECT_EQ(names.at("CAPITAL"), "Aldmoor");
    EXPECT_EQ(names.at("COUNTRY_RELIGION"), "Roman pantheon");
    EXPECT_EQ(names.at("GENERALTITLE"), "General");
    EXPECT_EQ(names.at("ADMIRALTITLE"), "Admiral");
    // A Roman country's own word for its governors.
    EXPECT_EQ(names.at("GOVERNORTITLE"), "Propraetor");
    EXPECT_EQ(names.at("LANDTECHTITLE"), "Master of Arms");
    EXPECT_EQ(names.at("NAVALTECHTITLE"), "Master of Ships");
    // The sample world has only the land and naval technologies.
    EXPECT_EQ(names.at("CONSTRUCTIONTECHTITLE"), kUnset);
    EXPECT_EQ(names.at("CIVICTECHTITLE"), kUnset);
    EXPECT_EQ(names.at("RELIGIOUSTECHTITLE"), kUnset);
    EXPECT_EQ(names.at("RULERTITLE"), aldmoor.GetRulerTitle());
    // Without this check the comparison above would also pass if the title and the text were both
    // empty.
    EXPECT_FALSE(aldmoor.GetRulerTitle().empty());
    // No character: the pronouns are the male ones and no name is given.
    EXPECT_EQ(names.at("START_PRONOUN"), "He");
    EXPECT_EQ(names.at("PRONOUN"), "he");
    EXPECT_EQ(names.at("OBJECT"), "him");
    EXPECT_EQ(names.at("SUBJECT"), "his");
    for (const char* name : {"CHARACTERNAME", "PRAENOMEN", "COGNOMEN", "FATHERNAME", "MOTHERNAME", "FAMILYNAME",
                             "PROVINCE", "PROVINCENAME", "PROVINCECULTURE", "REGIONNAME", "OWNERNAME", "OWNERADJ"})
        EXPECT_EQ(names.at(name), kUnset) << name;
    // "FROM" is given even when the scope has no cause, as an empty string, so the text shows
    // nothing there and not the renderer's mark for an unknown name.
    EXPECT_EQ(names.at("FROM"), "");
}

TEST_F(EventTextTest, AnOccupiedProvinceSpeaksOfItsControllerButNamesItsOwner)
{
    CProvince& aldmoor = Province(1);
    // Owner and controller have to differ here, or the test could not tell which of the two a name
    // was taken from: ALD stays the owner while EAS takes control.
    aldmoor.SetController(Tag("EAS"), GetGameState()->GetDate(), false);
    // The scope has a province and no country, so COUNTRY can only come by way of the province.
    const std::map<std::string, std::string> names = Names(ScopeOf(nullptr, 1));
    EXPECT_EQ(names.at("COUNTRY"), Country("EAS").GetName());
    EXPECT_EQ(names.at("OWNERNAME"), Tag("ALD").GetName());
    EXPECT_EQ(names.at("OWNERADJ"), Tag("ALD").GetAdjective());
    // Guards the checks above: if both countries had the same name, mixing up owner and controller
    // would go unnoticed.
    EXPECT_NE(names.at("COUNTRY"), names.at("OWNERNAME"));
    EXPECT_EQ(names.at("PROVINCE"), "Aldmoor");
    EXPECT_EQ(names.at("PROVINCENAME"), "Aldmoor");
    EXPECT_EQ(names.at("PROVINCECULTURE"), "Roman");
    EXPECT_EQ(names.at("REGIONNAME"), "Aldmoor region");

    // An owner the caller names takes the province's owner's place.
    const std::map<std::string, std::string> named = Names(ScopeOf(nullptr, 1), Tag("NOR"));
    EXPECT_EQ(named.at("OWNERNAME"), Tag("NOR").GetName());
    EXPECT_EQ(named.at("OWNERADJ"), Tag("NOR").GetAdjective());
    // The owner passed in changes the two owner names alone; COUNTRY still follows the controller.
    EXPECT_EQ(named.at("COUNTRY"), Country("EAS").GetName());

    // The scope's own country comes before the province's.
    EXPECT_EQ(Names(ScopeOf("WES", 1)).at("COUNTRY"), Country("WES").GetName());
}

TEST_F(EventTextTest, AProvinceOfNoRegionHasAnEmptyRegionName)
{
    // The test means something only while province 13 of the sample world lies in no region, so it
    // stops here if that changes.
    ASSERT_TRUE(Province(13).GetRegions().empty());
    const std::map<std::string, std::string> names = Names(ScopeOf(nullptr, 13));
    // Empty, not kUnset: the province is there and gives the name, it just has no region to fill
    // it with.
    EXPECT_EQ(names.at("REGIONNAME"), "");
    EXPECT_EQ(names.at("PROVINCE"), Localise(Province(13).GetName()));
    // Nobody holds it: no country names.
    EXPECT_EQ(names.at("COUNTRY"), kUnset);
}

TEST_F(EventTextTest, ACharacterEventNamesHimHisFamilyAndHisCountry)
{
    CCharacter& father = MakeCharacter("EAS");
    CCharacter& mother = MakeCharacter("EAS");
    CCharacter& daughter = MakeCharacter("EAS");
    daughter.SetFemale(true);
    daughter.SetPersonalName("Aula");
    daughter.SetNickname("Rufa");
    daughter.SetFamilyName("fabii");
    // The parents are held as references, not as pointers, and are looked up when the text is
    // made. That is why unregistering the father further down takes effect without touching the
    // daughter.
    daughter.SetFatherRef(MakeCharacterRef(father));
    daughter.SetMotherRef(MakeCharacterRef(mother));
    {
        // Neither a country nor a province is in this scope (0 stands for no province), so COUNTRY
        // has to come from the character's own country.
        const std::map<std::string, std::string> names = Names(ScopeOf(nullptr, 0, &daughter));
        EXPECT_EQ(names.at("COUNTRY"), Country("EAS").GetName());
        EXPECT_EQ(names.at("CHARACTERNAME"), daughter.GetName());
        EXPECT_EQ(names.at("PRAENOMEN"), "Aula");
        EXPECT_EQ(names.at("COGNOMEN"), "Rufa");
        // The family name was set as "fabii"; the text shows it with a capital.
        EXPECT_EQ(names.at("FAMILYNAME"), "Fabii");
        EXPECT_EQ(names.at("FATHERNAME"), father.GetName());
        EXPECT_EQ(names.at("MOTHERNAME"), mother.GetName());
        EXPECT_EQ(names.at("START_PRONOUN"), "She");
        EXPECT_EQ(names.at("PRONOUN"), "she");
        EXPECT_EQ(names.at("OBJECT"), "her");
        EXPECT_EQ(names.at("SUBJECT"), "her");
        EXPECT_EQ(names.at("PROVINCE"), kUnset);
    }
    // A parent no longer registered gives no name.
    father.Unregister();
    {
        const std::map<std::string, std::string> names = Names(ScopeOf(nullptr, 0, &daughter));
        EXPECT_EQ(names.at("FATHERNAME"), kUnset);
        EXPECT_EQ(names.at("MOTHERNAME"), mother.GetName());
    }
    // A son, of a country the scope names itself.
    CCharacter& son = MakeCharacter("EAS");
    const std::map<std::string, std::string> names = Names(ScopeOf("NOR", 0, &son));
    // The son belongs to EAS, but a country in the scope comes before the character's own.
    EXPECT_EQ(names.at("COUNTRY"), Country("NOR").GetName());
    EXPECT_EQ(names.at("START_PRONOUN"), "He");
    EXPECT_EQ(names.at("SUBJECT"), "his");
    // He was given no parents, which reads the same as a father who is no longer registered.
    EXPECT_EQ(names.at("FATHERNAME"), kUnset);
}

TEST_F(EventTextTest, FromNamesTheFirstCauseTheScopeHolds)
{
    CCharacter& envoy = MakeCharacter("NOR");
    struct SCase
    {
        CCharacter* character;
        const char* country;
        int32_t province;
        std::string from;
    };
    // Each case takes away the strongest cause left: character, then country, then province, then
    // none. The null character counts as no character, so the second case falls through to WES
    // although a character was set.
    const std::vector<SCase> cases = {
        {&envoy, "WES", 1, envoy.GetName()},
        {&CCharacter::GetNullCharacter(), "WES", 1, Country("WES").GetName()},
        {nullptr, "WES", 0, Country("WES").GetName()},
        {nullptr, nullptr, 1, "Aldmoor"},
        {nullptr, nullptr, 0, ""},
    };
    for (const SCase& c : cases) {
        // The scope's own country is ALD in all the cases, yet the last one expects "": "FROM"
        // never falls back on the country the event is about.
        CScope scope = ScopeOf("ALD");
        if (c.character != nullptr)
            scope.SetFromCharacter(c.character);
        if (c.country != nullptr)
            scope.SetFrom(Tag(c.country));
        if (c.province != 0)
            scope.SetFromProvince(&Province(c.province));
        EXPECT_EQ(Names(scope).at("FROM"), c.from) << c.from;
    }
}

TEST_F(EventTextTest, TheYearCountsWholeYearsFromYearZero)
{
    struct SCase
    {
        int32_t hours;
        const char* year;
    };
    constexpr int32_t kYearZero = CDate::kYearZeroHours;
    // A year is 365 * 24 = 8760 hours. Hours 0 to 8759 after year zero give "0" and hour 8760
    // gives "1". The last case is 280 * 8760 + 2400 hours, and the 100 days over are dropped,
    // leaving "280".
    const std::vector<SCase> cases = {
        {kYearZero, "0"},
        {kYearZero + 23, "0"},
        {kYearZero + 365 * 24 - 1, "0"},
        {kYearZero + 365 * 24, "1"},
        {kYearZero + 280 * 365 * 24 + 100 * 24, "280"},
    };
    for (const SCase& c : cases) {
        // The year is taken from the game state's date; the scope passed below is the same each
        // time.
        GetGameState()->SetDate(CDate::FromHours(c.hours));
        EXPECT_EQ(Names(ScopeOf("ALD")).at("YEAR"), c.year) << c.hours;
    }
}

TEST_F(EventTextTest, AnEmptyScopeGetsOnlyThePronounsAndFrom)
{
    const std::map<std::string, std::string> names = Names(CScope(0));
    // Going through the whole map, and not a chosen few, makes sure that no name slips in from a
    // scope that has nothing to give.
    for (const auto& [name, value] : names) {
        if (name == "START_PRONOUN" || name == "PRONOUN" || name == "OBJECT" || name == "SUBJECT")
            EXPECT_NE(value, kUnset) << name;
        else if (name == "FROM")
            EXPECT_EQ(value, "");
        else
            EXPECT_EQ(value, kUnset) << name;
    }
}

TEST_F(EventTextTest, ARulerlessCountryNamesTheNullCharacter)
{
    CCountry& rebels = Country("REB");
    // Makes sure that the ruler's id really leads to nobody, the case under test.
    ASSERT_EQ(FindObjectById<CCharacter>(rebels.GetRulerId()), nullptr);
    const std::map<std::string, std::string> names = Names(ScopeOf("REB"));
    // Unlike a missing father, a missing ruler does not leave his name unset: the null character
    // stands in for him, and his name is localised before it is shown.
    EXPECT_EQ(names.at("MONARCH"), Localise(CCharacter::GetNullCharacter().GetName()));
    EXPECT_EQ(names.at("RULERNAME"), names.at("MONARCH"));
}

TEST_F(EventTextTest, AMissingKeyShowsAsItselfWithItsNames)
{
    // The scope has a country and so has names to give, but they leave no trace in the result: the
    // key comes back exactly as passed.
    EXPECT_EQ(FormatEventText(ScopeOf("ALD"), "EVENTTEXT_TEST_NO_SUCH_KEY", CCountryTag()),
              "EVENTTEXT_TEST_NO_SUCH_KEY");
}

TEST_F(EventTextTest, TheBuildersAddNothingForNothing)
{
    // The builders are called directly here, since FormatEventText gives the pronouns even for an
    // empty scope and would hide what a builder leaves out.
    CInternationalizedText text = GetText(CSourceLocation{"test", 0}, kKey);
    AddCharacterTextVariables(text, nullptr);
    AddCountryTextVariables(text, CCountryTag());
    EXPECT_EQ(text.GetVariables().Find("PRONOUN"), nullptr);
    EXPECT_EQ(text.GetVariables().Find("YEAR"), nullptr);
    // The null character is treated differently from nullptr: he brings the male pronouns but no
    // name.
    AddCharacterTextVariables(text, &CCharacter::GetNullCharacter());
    // Has to be an ASSERT, because the next line dereferences what was found.
    ASSERT_NE(text.GetVariables().Find("PRONOUN"), nullptr);
    EXPECT_EQ(text.GetVariables().Find("PRONOUN")->GetString(GetSettings().GetTextFormat()), "he");
    EXPECT_EQ(text.GetVariables().Find("CHARACTERNAME"), nullptr);
}
} // namespace
