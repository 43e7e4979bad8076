/*
 * Checks how traits are loaded and linked to each other, and which traits a character may then
 * take or lose. Each test fills the shared trait database first, since traits are found there by
 * name and a character's checks depend on the links made while loading. Links and opinions may
 * name traits that come later in the text, so they can only be settled once the whole text is
 * read. The last test loads the real data file and requires that it raises no error.
 */
#include "game/character/tests/charactersupport.h"

#include <gtest/gtest.h>

namespace
{
using charactertest::CharacterTest;

class TraitsTest : public CharacterTest
{
protected:
    // An unknown name gives the invalid null trait, as the check on "nobody" shows.
    CTrait& Trait(const std::string& name) { return CTraitDatabase::GetInstance().GetTrait(name); }
};

TEST_F(TraitsTest, LoadingLinksOppositesBothWaysAndLogsEachTrait)
{
    // Brave names coward before coward is defined, and coward names brave back. Proud lists itself
    // and an unknown trait, to show that the first is accepted and the second only logged.
    LoadTraits("brave = { martial = 1 combat = rally opposites = { coward } opinions = { coward = -10 } }\n"
               "coward = { opposites = { brave } }\n"
               "proud = { opposites = { proud humble nobody } opinions = { nobody = 5 brave = 3 } }\n"
               "humble = { congenital = yes }\n");
    EXPECT_EQ(SetupLines("Trait #"),
              (std::vector<std::string>{"Trait #0 tag =  name = \n", "Trait #1 tag = brave name = Brave\n",
                                        "Trait #2 tag = coward name = Coward\n", "Trait #3 tag = proud name = Proud\n",
                                        "Trait #4 tag = humble name = Humble\n"}));
    // The pair of brave and coward is logged once although both list each other: the second
    // mention finds the link already made.
    EXPECT_EQ(SetupLines("Made "),
              (std::vector<std::string>{"Made coward into opposite of brave\n", "Made proud into opposite of proud\n",
                                        "Made humble into opposite of proud\n"}));
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"Try to make unknown trait nobody into opposite of proud\n",
                                                      "Illegal opinion of nobody for trait proud\n"}));

    EXPECT_TRUE(Trait("brave").IsOpposite(Trait("coward")));
    EXPECT_TRUE(Trait("coward").IsOpposite(Trait("brave")));
    EXPECT_EQ(Trait("coward").GetOpposites().GetCount(), 1);
    // The two are proud itself and humble; the unknown name adds nothing.
    EXPECT_EQ(Trait("proud").GetOpposites().GetCount(), 2);
    EXPECT_TRUE(Trait("humble").IsOpposite(Trait("proud")));
    EXPECT_TRUE(Trait("humble").IsCongenital());
    EXPECT_EQ(Trait("brave").GetCombatEvent(), COMBAT_RALLY);
    // The opinion about the unknown trait is dropped, so the one about brave moves to the first
    // place.
    ASSERT_EQ(Trait("proud").GetOpinions().size(), 1u);
    EXPECT_EQ(Trait("proud").GetOpinions()[0].index, Trait("brave").GetIndex());
    EXPECT_FALSE(CTraitDatabase::GetInstance().GetTraitByIndex(-1).IsValid());
    // With the null trait at 0 and four traits from the text, 4 is the last index, so 5 is just
    // past the end.
    EXPECT_FALSE(CTraitDatabase::GetInstance().GetTraitByIndex(5).IsValid());
    EXPECT_FALSE(Trait("nobody").IsValid());
}

TEST_F(TraitsTest, OppositesAndCombatEventsLimitWhatACharacterCanHave)
{
    LoadTraits("brave = { combat = rally opposites = { coward } }\n"
               "coward = { }\n"
               "tactician = { combat = wedge }\n"
               "blunt = { opposites = { clever } }\n"
               "clever = { }\n");
    CCharacter character;
    ASSERT_TRUE(character.AddTrait(Trait("brave")));
    EXPECT_FALSE(character.CanHaveTrait(Trait("brave")));
    EXPECT_FALSE(character.CanHaveTrait(Trait("coward")));
    // Brave already brings the combat event rally, so a trait with another combat event is refused
    // even though the two are not opposites.
    EXPECT_FALSE(character.CanHaveTrait(Trait("tactician")));
    EXPECT_TRUE(character.CanHaveTrait(Trait("clever")));

    // Loading links opposites both ways: "blunt" lists "clever", and a
    // holder of "clever" cannot take "blunt".
    ASSERT_TRUE(character.AddTrait(Trait("clever")));
    EXPECT_FALSE(character.CanHaveTrait(Trait("blunt")));

    EXPECT_TRUE(character.RemoveTrait(Trait("brave")));
    EXPECT_FALSE(character.HasTrait(Trait("brave")));
    // The refusal came only from the trait held at that time: once brave is gone, so is its combat
    // event, and tactician becomes possible.
    EXPECT_TRUE(character.CanHaveTrait(Trait("tactician")));
    EXPECT_FALSE(character.AddTrait(GetNullTrait()));
}

TEST_F(TraitsTest, RemovingTheFirstAMiddleOrTheLastTraitKeepsTheOthersInOrder)
{
    LoadTraits("brave = { }\nclever = { }\nproud = { }\n");
    const std::vector<std::string> held{"brave", "clever", "proud"};
    for (size_t removed = 0; removed < held.size(); ++removed) {
        SCOPED_TRACE(held[removed]);
        // A new character for each round keeps one removal from affecting the next.
        CCharacter character;
        for (const std::string& name : held)
            ASSERT_TRUE(character.AddTrait(Trait(name)));
        EXPECT_TRUE(character.RemoveTrait(Trait(held[removed])));
        std::vector<std::string> left;
        for (const CTrait* trait : character.GetTraits())
            left.push_back(trait->GetKey());
        std::vector<std::string> expected = held;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(removed));
        EXPECT_EQ(left, expected);
        EXPECT_FALSE(character.HasTrait(Trait(held[removed])));
        // RemoveTrait reports whether it found the trait, so a second removal returns false and
        // leaves the other two in place.
        EXPECT_FALSE(character.RemoveTrait(Trait(held[removed])));
        EXPECT_EQ(character.GetTraits().GetCount(), 2);
    }
}

TEST_F(TraitsTest, TheSampleTraitsLoad)
{
    LoadTraits(std::string());
    CTraitDatabase::GetInstance().Load(*typestest::OpenDataFile("common/traits.txt"));
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    EXPECT_GT(CTraitDatabase::GetInstance().GetCount(), 10);
    EXPECT_TRUE(Trait("inbred").IsValid());
    EXPECT_TRUE(Trait("inbred").IsCongenital());
}
} // namespace
