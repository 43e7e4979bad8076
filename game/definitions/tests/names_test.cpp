/*
 * Checks how a culture group makes first names, nicknames and family names for characters, and how
 * a masculine name is turned into a feminine one. The fixture loads three small culture groups
 * from text and builds characters linked to their parents, because many results depend on the
 * father and his relatives. The expected names are worked out from a copy of the synchronised
 * generator, so a test can predict a draw without using it up. The number of draws is checked as
 * closely as the names: an extra or missing draw would shift every later value taken from the same
 * generator.
 */
#include "game/definitions/culture.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/definitions/tests/fakecharacter.h"
#include "game/definitions/femininename.h"
#include "game/definitions/stringlist.h"
#include "typessupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::TypeDatabaseTest;

class NamesTest : public TypeDatabaseTest
{
protected:
    // The id tables must be set up before the first character is made, and the cultures loaded
    // before Make looks one up by name.
    void SetUp() override
    {
        TypeDatabaseTest::SetUp();
        InitIdTables(0, 1);
        // The groups differ on purpose. The first has every list, the second has no male names,
        // nicknames or ordinal names, and the third has no names at all. In "Julius.Julia" the
        // part before the dot is the family name and the part after it is the form for women.
        CTextReader reader("latin = {\n"
                           "    culture = { roman }\n"
                           "    male_names = { \"Aulus\" \"Gaius\" \"Lucius\" \"Marcus\" \"Titus\" }\n"
                           "    female_names = { \"Julia\" }\n"
                           "    female_order = { \"A\" \"B\" \"C\" \"D\" }\n"
                           "    nickname = { \"Brutus\" \"Rufus\" }\n"
                           "    family = { \"F1\" \"F2\" \"F3\" \"Julius.Julia\" }\n"
                           "}\n"
                           "hellenic = {\n"
                           "    culture = { greek }\n"
                           "    female_names = { \"Arsinoe\" \"Berenike\" }\n"
                           "    family = { \"Lagidai\" }\n"
                           "}\n"
                           "empty = { culture = { nobody } }\n");
        GetCultureDatabase().Load(reader.Get());
        // These point into the database and do not own the groups, so they are good only while the
        // loaded cultures stay in place.
        m_latin = &GetCultureDatabase().GetCultureGroup("latin");
        m_hellenic = &GetCultureDatabase().GetCultureGroup("hellenic");
    }
    void TearDown() override
    {
        // Tracing is switched off here because some tests turn it on and leave it on. The
        // characters are destroyed before the id tables, since they are registered there.
        SetSyncTraceEnabled(false);
        m_characters.clear();
        FreeIdTables();
        DeleteSystem();
        TypeDatabaseTest::TearDown();
    }

    // A registered character of a culture, child of the given parents.
    CFakeCharacter& Make(const std::string& name, bool female, const std::string& culture,
                     CFakeCharacter* father = nullptr, CFakeCharacter* mother = nullptr)
    {
        auto character = std::make_unique<CFakeCharacter>(CId());
        character->SetFirstName(name);
        character->SetFemale(female);
        character->SetCulture(&GetCultureDatabase().GetCulture(culture));
        // The reference holds the id together with the name, so it is built after the first name
        // has been set.
        const CIdRef self(character->GetId(), name);
        if (father != nullptr) {
            character->SetFather(CIdRef(father->GetId(), father->GetFirstName()));
            // The link is made in both directions. The child needs its father to find forebears,
            // and the father needs his children so that his daughters can be counted.
            father->AddChild(self);
        }
        if (mother != nullptr) {
            character->SetMother(CIdRef(mother->GetId(), mother->GetFirstName()));
            mother->AddChild(self);
        }
        // The vector owns the character through a pointer, so the references handed out by Make
        // stay good when the vector grows. After the move the local pointer is empty, which is why
        // the result is read from the back of the vector.
        m_characters.push_back(std::move(character));
        return *m_characters.back();
    }

    // Seeds the synchronised generator so that its next draw passes the
    // test, and answers that draw.
    static int32_t SeedForNextDraw(const std::function<bool(int32_t)>& wanted)
    {
        // Tries the seeds 1, 2, 3 and so on until the first draw fits. There is no other way out
        // of the loop, so the condition must be one that some draw can meet.
        for (int32_t seed = 1;; ++seed) {
            GetSystem()->SetRandomSeed(seed);
            SeedGlobalRandom();
            // The probe is a copy. Drawing from it leaves the global generator in front of the
            // same value, which the code under test then receives.
            CRandom probe = GetGlobalRandom();
            if (const int32_t draw = probe.Next(); wanted(draw))
                return draw;
        }
    }
    // The draws after the next one, without making them.
    static std::vector<int32_t> NextDraws(int count)
    {
        // Draws from a copy, so neither the generator nor the count of draws moves. Tests rely on
        // this when they call it between reading the count and checking it.
        CRandom probe = GetGlobalRandom();
        std::vector<int32_t> draws;
        for (int i = 0; i < count; ++i)
            draws.push_back(probe.Next());
        return draws;
    }
    static int32_t DrawCount() { return GetSystem()->GetRandomCount(); }

    const CCultureGroup* m_latin = nullptr;
    const CCultureGroup* m_hellenic = nullptr;
    std::vector<std::unique_ptr<CFakeCharacter>> m_characters;
};

// With a father known, the number of daughters he already has picks the entry of female_order:
// none gives "A", one gives "B". Four daughters use up the list, and the father's mother is tried
// next. None of this may draw.
TEST_F(NamesTest, DaughtersTakeTheOrdinalNamesInTurn)
{
    CFakeCharacter& grandmother = Make("Cornelia", true, "roman");
    CFakeCharacter& father = Make("Gaius", false, "roman", nullptr, &grandmother);
    Make("Lucius", false, "roman", &father); // sons do not count
    const int32_t before = DrawCount();
    EXPECT_EQ(m_latin->GenerateCharacterName(true, &father, nullptr), "A");
    Make("A", true, "roman", &father);
    EXPECT_EQ(m_latin->GenerateCharacterName(true, &father, nullptr), "B");
    Make("B", true, "roman", &father);
    Make("C", true, "roman", &father);
    Make("D", true, "roman", &father);
    // The fifth daughter is named after her grandmother.
    EXPECT_EQ(m_latin->GenerateCharacterName(true, &father, nullptr), "Cornelia");
    EXPECT_EQ(DrawCount(), before);

    // Without a usable grandmother, one draw among the first three ordinal
    // names, never the fourth.
    CStringList avoid;
    avoid.Add("Cornelia");
    for (int32_t wanted = 0; wanted < 3; ++wanted) {
        // The remainder by three is the index into the ordinal names, so remainders 0, 1 and 2
        // must give "A", "B" and "C".
        SeedForNextDraw([&](int32_t draw) { return draw % 3 == wanted; });
        // The count is read after seeding, so that only the draws made by the name itself are
        // measured.
        const int32_t start = DrawCount();
        const std::string expected(1, static_cast<char>('A' + wanted));
        EXPECT_EQ(m_latin->GenerateCharacterName(true, &father, &avoid), expected);
        EXPECT_EQ(DrawCount(), start + 1);
    }
}

// The father's father comes first, then the father's grandfather when the first name is to be
// avoided. A draw is made only when neither can be used.
TEST_F(NamesTest, SonsAreNamedAfterTheirForebears)
{
    CFakeCharacter& greatGrandfather = Make("Appius", false, "roman");
    CFakeCharacter& grandfather = Make("Servius", false, "roman", &greatGrandfather);
    CFakeCharacter& father = Make("Gaius", false, "roman", &grandfather);
    const int32_t before = DrawCount();
    EXPECT_EQ(m_latin->GenerateCharacterName(false, &father, nullptr), "Servius");
    CStringList avoid;
    avoid.Add("Servius");
    EXPECT_EQ(m_latin->GenerateCharacterName(false, &father, &avoid), "Appius");
    EXPECT_EQ(DrawCount(), before);

    // A grandfather of another culture group is not usable either.
    CFakeCharacter& greekGrandfather = Make("Kleon", false, "greek");
    CFakeCharacter& son = Make("Marcus", false, "roman", &greekGrandfather);
    SetSyncTraceEnabled(true);
    // A draw divisible by four gives the son his father's own name. The seed is chosen to land
    // there, so "Marcus" is certain and not a lucky pick from the male names.
    const int32_t draw = SeedForNextDraw([](int32_t n) { return n % 4 == 0; });
    const int32_t start = DrawCount();
    EXPECT_EQ(m_latin->GenerateCharacterName(false, &son, nullptr), "Marcus");
    EXPECT_EQ(DrawCount(), start + 1) << draw;
    // The trace must hold a single line for the single draw. The whole text is compared, so a
    // change in what is logged for a draw shows up here too.
    EXPECT_EQ(LinesOn(LOG_RANDOM), std::vector<std::string>{":52\n"});
}

TEST_F(NamesTest, ASonNotNamedAfterHisFatherDrawsTwice)
{
    CFakeCharacter& father = Make("Marcus", false, "roman");
    SetSyncTraceEnabled(true);
    SeedForNextDraw([](int32_t draw) { return draw % 4 != 0; });
    // The first draw decides against the father's name, so the second one, at index 1, is the one
    // that picks from the list.
    const int32_t second = NextDraws(2)[1];
    const int32_t start = DrawCount();
    const std::vector<std::string> male = m_latin->GetMaleNames();
    // The remainder by the list size is the index. With five male names a second draw of 7 would
    // give index 2, "Lucius".
    EXPECT_EQ(m_latin->GenerateCharacterName(false, &father, nullptr), male[static_cast<size_t>(second) % male.size()]);
    EXPECT_EQ(DrawCount(), start + 2);
    EXPECT_EQ(LinesOn(LOG_RANDOM), (std::vector<std::string>{":52\n", ":38\n"}));

    // A father of another group, or one whose name is to be avoided, is not
    // drawn for.
    CFakeCharacter& greekFather = Make("Kleon", false, "greek");
    CStringList avoid;
    avoid.Add("Marcus");
    for (const auto& [who, list] : {std::pair{&greekFather, static_cast<CStringList*>(nullptr)},
                                    std::pair{&father, &avoid}}) {
        // In both cases the draw for the father's name is skipped, leaving just the one that picks
        // from the list.
        const int32_t from = DrawCount();
        m_latin->GenerateCharacterName(false, who, list);
        EXPECT_EQ(DrawCount(), from + 1);
    }
}

TEST_F(NamesTest, WithoutAFatherOneDrawPicksTheName)
{
    // Any draw will do, so the search stops at seed 1. The call is there to start the test from a
    // known state.
    SeedForNextDraw([](int32_t) { return true; });
    const int32_t draw = NextDraws(1)[0];
    const int32_t start = DrawCount();
    EXPECT_EQ(m_latin->GenerateCharacterName(false, nullptr, nullptr),
              m_latin->GetMaleNames()[static_cast<size_t>(draw) % 5]);
    // The next draw is read before the name is made (the two sides of a
    // comparison are evaluated in no fixed order).
    const int32_t femaleDraw = NextDraws(1)[0];
    EXPECT_EQ(m_hellenic->GenerateCharacterName(true, nullptr, nullptr),
              m_hellenic->GetFemaleNames()[static_cast<size_t>(femaleDraw) % 2]);
    // The null character is no father.
    EXPECT_EQ(m_latin->GenerateCharacterName(true, &CFakeCharacter::GetNullCharacter(), nullptr).size(), 1u);
    EXPECT_EQ(DrawCount(), start + 3);
}

TEST_F(NamesTest, AnEmptyListGivesNoNameAndNoDraw)
{
    // A remainder by the size of an empty list would divide by zero, so an empty list has to be
    // noticed before anything is drawn.
    const CCultureGroup& empty = GetCultureDatabase().GetCultureGroup("empty");
    const int32_t start = DrawCount();
    EXPECT_EQ(empty.GenerateCharacterName(false, nullptr, nullptr), "");
    EXPECT_EQ(empty.GenerateCharacterName(true, nullptr, nullptr), "");
    // This group has female names but no male ones. The empty result shows that one list does not
    // stand in for the other.
    EXPECT_EQ(m_hellenic->GenerateCharacterName(false, nullptr, nullptr), "");
    EXPECT_EQ(empty.PickRandomFamily(""), "");
    EXPECT_EQ(empty.GenerateNickname(Make("Nemo", false, "nobody")), "");
    EXPECT_EQ(DrawCount(), start);
}

// A son takes his father's nickname as it is and a daughter takes its feminine form, "Magnus"
// becoming "Magni". A woman whose father has no nickname, or who has no father, gets none. None of
// these cases draws.
TEST_F(NamesTest, NicknamesFollowTheFather)
{
    CFakeCharacter& magnus = Make("Gnaeus", false, "roman");
    magnus.SetNickname("Magnus");
    CFakeCharacter& plain = Make("Titus", false, "roman");
    const int32_t start = DrawCount();
    EXPECT_EQ(m_latin->GenerateNickname(Make("Pompeia", true, "roman", &magnus)), "Magni");
    EXPECT_EQ(m_latin->GenerateNickname(Make("Tita", true, "roman", &plain)), "");
    EXPECT_EQ(m_hellenic->GenerateNickname(Make("Arsinoe", true, "greek", &magnus)), "");
    EXPECT_EQ(m_latin->GenerateNickname(Make("Gnaeus", false, "roman", &magnus)), "Magnus");
    EXPECT_EQ(m_latin->GenerateNickname(Make("Julia", true, "roman")), "");
    EXPECT_EQ(DrawCount(), start);

    // A son of a father without a nickname draws one.
    const int32_t draw = NextDraws(1)[0];
    // The expected draw is read beforehand because the call uses it up. An even draw gives
    // "Brutus" and an odd one "Rufus".
    EXPECT_EQ(m_latin->GenerateNickname(Make("Titus", false, "roman", &plain)),
              m_latin->GetNicknames()[static_cast<size_t>(draw) % 2]);
    EXPECT_EQ(DrawCount(), start + 1);
}

// One draw picks an index among the four families, and a hit on the family to avoid moves to a
// neighbour without drawing again. Landing on index 2 with "F3" to avoid gives index 3, "Julius".
// Landing on index 3, the last, with "Julius" to avoid steps back to "F3" and does not wrap round
// to "F1".
TEST_F(NamesTest, ARandomFamilyAvoidsTheOneGiven)
{
    struct SCase
    {
        int32_t landing;
        const char* avoid;
        const char* family;
    };
    const SCase cases[] = {
        {2, "F3", "Julius"}, {0, "F1", "F2"}, {3, "Julius", "F3"}, {1, "F1", "F2"}, {1, "", "F2"},
    };
    for (const SCase& c : cases) {
        SeedForNextDraw([&](int32_t draw) { return draw % 4 == c.landing; });
        const int32_t start = DrawCount();
        EXPECT_EQ(m_latin->PickRandomFamily(c.avoid), c.family) << c.landing << " " << c.avoid;
        EXPECT_EQ(DrawCount(), start + 1);
    }
    // A group with one family keeps it.
    EXPECT_EQ(m_hellenic->PickRandomFamily("Lagidai"), "Lagidai");
}

TEST_F(NamesTest, FemaleFamilyNamesMatchInAnyCase)
{
    // The lookup ignores case but answers with the spelling from the file.
    EXPECT_EQ(m_latin->GetFemaleFamilyName("julius"), "Julia");
    EXPECT_EQ(m_latin->GetFemaleFamilyName("JULIUS"), "Julia");
    // A family listed without a dot has no separate form for women, so its own name comes back.
    EXPECT_EQ(m_latin->GetFemaleFamilyName("F2"), "F2");
    // Only the masculine part is searched. The feminine form is not a key, and a name that is not
    // found gives an empty string.
    EXPECT_EQ(m_latin->GetFemaleFamilyName("Julia"), "");
}

TEST(FeminineNameTest, TheEndingChoosesTheForm)
{
    // Only the first word is changed, as in "Marcus Tullus". A bare "us" leaves no stem and gives
    // an empty string, just as empty input does.
    const std::pair<const char*, const char*> cases[] = {
        {"Claudius", "Claudia"},   {"Drusus", "Drusilla"},      {"Marcellus", "Marcellia"},
        {"Alexander", "Alexandra"}, {"Agrippa", "Agrippina"},    {"Nero", "Nerina"},
        {"Magnus", "Magni"},       {"Mus", "Musina"},           {"Seleucus", "Seleuca"},
        {"Marcus Tullus", "Marcia Tullus"}, {"us", ""},         {"", ""},
        {"Titus Labienus Q", "Titi  Labienus Q"}, {"Tiberius", "Tiberia"}, {"Brutus", "Bruta"},
    };
    for (const auto& [masculine, feminine] : cases)
        EXPECT_EQ(MakeFeminineName(masculine, false), feminine) << masculine;
    // The second argument asks for a blank after the name.
    EXPECT_EQ(MakeFeminineName("Claudius", true), "Claudia ");
}
} // namespace
