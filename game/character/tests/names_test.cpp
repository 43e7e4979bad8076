/*
 * Checks how a character's name is split, rebuilt and shown, and which party his leanings give
 * him. Several tests go through one helper that sets sex, culture and name and then splits the
 * name, after which the getters are read. The split depends on sex and culture, so these go in
 * first, and a family name must be there before the split if a one-word name is to take it on. The
 * party test builds bare characters instead and feeds them affinities.
 */
#include "game/character/tests/charactersupport.h"

#include "game/definitions/culture.h"
#include "game/definitions/party.h"

#include <gtest/gtest.h>

namespace
{
using charactertest::CharacterTest;

class CharacterNamesTest : public CharacterTest
{
protected:
    // The number is one above the present count of m_characters, so callers need not choose one.
    CCharacter& Named(const std::string& name, bool female = false, const char* culture = "roman")
    {
        CCharacter& character = Make(static_cast<uint32_t>(m_characters.size() + 1));
        character.SetFemale(female);
        character.SetCulture(&GetCultureDatabase().GetCulture(culture));
        character.SetName(name);
        character.SplitName();
        return character;
    }
};

TEST_F(CharacterNamesTest, SplittingSetsThePartsByCultureAndSex)
{
    const CCharacter& man = Named("Gaius Iulius Caesar");
    EXPECT_EQ(man.GetPersonalName(), "Gaius");
    EXPECT_EQ(man.GetNickname(), "Caesar");

    // For a Roman woman the last word is the personal name and a middle word the nickname, so the
    // two-word "Iulia Prima" yields "Prima".
    const CCharacter& woman = Named("Iulia Minor Secunda", true);
    EXPECT_EQ(woman.GetNickname(), "Minor");
    EXPECT_EQ(woman.GetPersonalName(), "Secunda");
    EXPECT_EQ(Named("Iulia Prima", true).GetPersonalName(), "Prima");

    const CCharacter& greek = Named("Berenike Lagidai", true, "greek");
    EXPECT_EQ(greek.GetPersonalName(), "Berenike");
    EXPECT_EQ(greek.GetNickname(), "");

    // A one-word name with no family display name stays as it is.
    EXPECT_EQ(Named("Spartacus").GetName(), "Spartacus");
}

TEST_F(CharacterNamesTest, AOneWordNameIsRebuiltWithTheFamily)
{
    CCharacter& character = Make(1);
    character.SetCulture(&GetCultureDatabase().GetCulture("roman"));
    // The family goes in before SplitName, which then extends "Publius" with the display form of
    // "cornelii".
    character.SetFamilyName("CORNELII");
    EXPECT_EQ(character.GetFamilyName(), "cornelii");
    character.SetName("Publius");
    character.SplitName();
    EXPECT_EQ(character.GetName(), "Publius Cornelius");
    // The first six modifier sums carry his name, the others do not.
    EXPECT_EQ(character.GetModifierPart(CCharacter::MODIFIER_MARTIAL).GetName(), "Publius Cornelius");
    EXPECT_NE(character.GetModifierPart(CCharacter::MODIFIER_CHARISMA_BONUS).GetName(), "Publius Cornelius");
}

TEST_F(CharacterNamesTest, FamilyDisplayNamesFollowSexAndCultureGroup)
{
    struct SCase
    {
        const char* family;
        bool female;
        const char* display;
    };
    const SCase cases[] = {
        {"iulii", false, "Iulius"},     {"iulii", true, "Iulia"},   {"cornelii", false, "Cornelius"},
        {"cornelii", true, "Cornelia"}, {"claudius", true, "Claudia"}, {"lagidai", false, "Lagidai"},
    };
    for (const SCase& c : cases) {
        // Each row needs a new character, because a man who already has a display name keeps it
        // when another family is set.
        CCharacter character;
        character.SetFemale(c.female);
        character.SetCulture(&GetCultureDatabase().GetCulture("roman"));
        character.SetFamilyName(c.family);
        EXPECT_EQ(character.GetFamilyDisplayName(), c.display) << c.family << (c.female ? " female" : " male");
    }

    // A man keeps the display he has; a woman gets the new family's.
    CCharacter man;
    man.SetFamilyName("iulii");
    man.SetFamilyName("cornelii");
    EXPECT_EQ(man.GetFamilyDisplayName(), "Iulius");
    CCharacter woman;
    woman.SetFemale(true);
    woman.SetFamilyName("iulii");
    woman.SetFamilyName("cornelii");
    EXPECT_EQ(woman.GetFamilyDisplayName(), "Cornelia");
}

TEST_F(CharacterNamesTest, FullNamesComeFromTheGroupsTemplates)
{
    CCharacter& man = Named("Gaius Iulius Caesar");
    man.SetFamilyName("iulii");
    EXPECT_EQ(man.BuildFullName(), "Gaius Iulius Caesar");

    // A Latin dynasty name ending in "id" takes the Latin forms.
    CCharacter& seleucid = Named("Antiochus", true);
    seleucid.SetFamilyName("seleucid");
    // The ending "id" gives way to "a", and the Roman woman's full name leaves out the "Antiochus"
    // she was given.
    EXPECT_EQ(seleucid.BuildFullName(), "Seleuca");
    CCharacter& greek = Named("Antiochos", false, "greek");
    greek.SetFamilyName("seleucid");
    EXPECT_EQ(greek.BuildFullName(), "Antiochos Seleucid");
}

TEST_F(CharacterNamesTest, SortAndShortNames)
{
    const std::pair<const char*, const char*> sortNames[] = {
        {"Gaius Iulius Caesar", "Iulius, Gaius 'Caesar'"},
        {"Marcus Antonius", "Antonius, Marcus"},
        {"Spartacus", "Spartacus"},
        {"Lucius Cornelius Scipio Asiaticus", "Cornelius, "},
    };
    for (const auto& [name, sorted] : sortNames)
        EXPECT_EQ(Named(name).GetSortName(), sorted) << name;

    // The full name has 19 characters: it fits a limit of 20, while a limit of 15 cuts the leading
    // words to initials.
    const CCharacter& abcde = Named("Abcde Fghijk Lmnopq");
    EXPECT_EQ(abcde.GetShortName(15), "A. F. Lmnopq");
    EXPECT_EQ(abcde.GetShortName(20), "Abcde Fghijk Lmnopq");
    // A word of one letter gets no dot, and the last word stays whole even though the 12
    // characters left are over the limit of 5.
    EXPECT_EQ(Named("Q Fabius Maximus").GetShortName(5), "Q F. Maximus");
}

TEST_F(CharacterNamesTest, PartyFromLeaningsAndConvictions)
{
    struct SCase
    {
        const char* name;
        std::array<int32_t, 5> affinities;
        int32_t party;
    };
    // Whole values are compared first: 9000 beats 3000 as 9 against 3. With no leaning at all the
    // answer is PARTY_RELIGIOUS, not the earliest of the tied parties.
    const SCase cases[] = {
        {"nothing leans", {0, 0, 0, 0, 0}, PARTY_RELIGIOUS},
        {"fraction wins a tie of whole values", {10500, 10200, 0, 0, 0}, PARTY_MERCANTILE},
        {"an exact tie keeps the earlier", {10000, 10000, 0, 0, 0}, PARTY_MILITARY},
        {"higher whole value", {3000, 0, 0, 9000, 0}, PARTY_CIVIC},
    };
    for (const SCase& c : cases) {
        // Affinities are added, not set, so a character used for two rows would carry the first
        // row's leanings into the second.
        CCharacter character;
        for (int32_t party = 0; party < 5; ++party)
            character.AddPartyAffinity(party, c.affinities[static_cast<size_t>(party)]);
        EXPECT_EQ(character.GetParty(), c.party) << c.name;
    }
}
} // namespace
