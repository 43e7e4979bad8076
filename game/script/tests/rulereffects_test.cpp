// The ruler, succession, party and law effects: the party strengths a
// republic moves (and a monarchy does not), the party a character or the
// ruler stands for, convictions that take their excess from the other
// parties, the succession words and their keys, a new ruler and a civil war
// only from a real character, and the laws.
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/party.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/economy/decision.h"
#include "game/script/rulereffects.h"
#include "game/script/tests/worldeffectsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

using TStrengths = std::array<int32_t, 5>;

// Runs each ruler, party, succession and law effect against a sample world: script text is parsed
// into a block, the block describes itself for a scope, is executed there, and the countries and
// characters are then read back. The fixture supplies short texts, so whole descriptions can be
// compared, and helpers that set, copy and total a country's five party strengths. Most tests ask
// for the description before executing, because execution may change what there is left to tell.
// Expected silence is tested as closely as expected change: a scope that an effect does not apply
// to must give an empty description and leave the world as it was.
class RulerEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        // The base class builds the world before the texts go in. The descriptions expected in the
        // tests are made from these texts, so changing one breaks the comparisons: PARTY_SUPPORT
        // with military, gains and 10 gives "military gains 10".
        EffectWorldTest::SetUp();
        // Spaces at the edges count. SUCCESSION_BY ends without one, yet "succession by agnatic"
        // is expected, so the effect puts that space in itself, while " rises" brings its own and
        // follows the name directly.
        modifiertest::InstallTexts("GAIN;gains;\nLOSE;loses;\n"
                                   "military_party;military;\nmercantile_party;mercantile;\n"
                                   "religious_party;religious;\ncivic_party;civic;\npopulist_party;populist;\n"
                                   "PARTY_SUPPORT;$PARTY$ $DIRECTION$ $VALUE$;\n"
                                   "CHARACTER_CONVICTION;$PARTY$ $DIRECTION$ $VALUE$;\n"
                                   "SUCCESSION_BY;succession by;\n"
                                   "SUCC_AGNATIC;agnatic;\nSUCC_COGNATIC;cognatic;\n"
                                   "SUCC_AGNATIC_SENIORITY;seniority;\nSUCC_EGYPTIAN;egyptian;\n"
                                   "SUCC_OLD_EGYPTIAN;old egyptian;\n"
                                   "BECOMES_RULER;$WHO$ rules$TITLE$;\n"
                                   "STARTS_A_CIVIL_WAR; rises;\n"
                                   "IMPLEMENT_LAW;enact ;\nREVOKE_LAW;revoke ;\n");
    }
    // Writes the five values as given, with no balancing here. The callers pass 20 five times, a
    // total of 100, and the later checks that the total is still 100 depend on that start.
    static void SetStrengths(CCountry& country, const TStrengths& strengths)
    {
        // The index is the party: 0 military, 1 mercantile, 2 religious, 3 civic, 4 populist. The
        // numbers in the case tables follow the same order.
        for (int32_t party = 0; party < 5; ++party)
            country.GetParty(party).SetStrength(strengths[static_cast<size_t>(party)]);
    }
    // Returns a copy, so the result keeps the strengths of that moment even if another effect runs
    // afterwards.
    static TStrengths Strengths(const CCountry& country)
    {
        TStrengths strengths{};
        for (int32_t party = 0; party < 5; ++party)
            strengths[static_cast<size_t>(party)] = country.GetParty(party).GetStrength();
        return strengths;
    }
    // Adds up the five strengths; a republic's gain must be paid for by its other parties, so the
    // tests expect 100 after a change as well as without one.
    static int32_t Sum(const TStrengths& strengths)
    {
        int32_t sum = 0;
        for (const int32_t strength : strengths)
            sum += strength;
        return sum;
    }
};

// Each row starts from equal strengths, compares the description, executes, and then looks at one
// party and at the total of the country that may have changed. The rows without a change expect
// the starting 20.
TEST_F(RulerEffectsTest, PartyStrengthsMoveInARepublicOnly)
{
    struct SPartyCase
    {
        const char* text;
        const char* scopeTag;
        // The character's country and party; null for no character.
        const char* characterTag;
        // Read only when characterTag is set; the rows without a character leave it at 0.
        int32_t characterParty;
        // The country that may change, the party that must, and by how much.
        const char* changed;
        // Index of the party in the changed country whose strength is compared.
        int32_t party;
        // The strength afterwards, not the difference: 30 stands for 20 + 10.
        int32_t expected;
        // An empty text means that nothing may be told. This can go with a real change: in the row
        // with Norland's scope tag "NOR" and a character of "ALD", the strength moves in "ALD" but
        // the description is empty.
        const char* description;
    };
    // The large values show the limits. 20 + 90 would be 110, but the party stops at 96, which
    // leaves 4 points of the 100 for the four others; 20 - 50 would be -30, but the party stops at
    // 1. The 2.5 loses its fraction before it is added, hence 22.
    const SPartyCase cases[] = {
        {"military_party = 10", "ALD", nullptr, 0, "ALD", 0, 30, "military gains 10"},
        {"military_party = 90", "ALD", nullptr, 0, "ALD", 0, 96, "military gains 90"},
        {"civic_party = -50", "ALD", nullptr, 0, "ALD", 3, 1, "civic loses -50"},
        // Whole points only.
        {"mercantile_party = 2.5", "ALD", nullptr, 0, "ALD", 1, 22, "mercantile gains 2"},
        // Regardless of the character and his party.
        {"religious_party = 3", "ALD", "ALD", 4, "ALD", 2, 23, "religious gains 3"},
        {"populist_party = -4", "ALD", nullptr, 0, "ALD", 4, 16, "populist loses -4"},
        // "party": the character's party in his own country.
        {"party = 5", "NOR", "ALD", 4, "ALD", 4, 25, ""},
        {"party = 5", "ALD", "ALD", 1, "ALD", 1, 25, "mercantile gains 5"},
        // A monarchy and a tribe change nothing and describe nothing.
        {"military_party = 10", "NOR", nullptr, 0, "NOR", 0, 20, ""},
        {"military_party = 10", "EAS", nullptr, 0, "EAS", 0, 20, ""},
        {"party = 5", "ALD", "NOR", 0, "NOR", 0, 20, ""},
        // Without a character "party" has no party.
        {"party = 5", "ALD", nullptr, 0, "ALD", 0, 20, ""},
    };
    for (const SPartyCase& entry : cases) {
        // The rows share one world, so what an earlier row moved has to be undone in all three
        // countries before the next one runs.
        for (const char* letters : {"ALD", "NOR", "EAS"})
            SetStrengths(Country(letters), {20, 20, 20, 20, 20});
        CCharacter* character = nullptr;
        if (entry.characterTag != nullptr) {
            character = &MakeCharacter(entry.characterTag);
            character->SetParty(entry.characterParty);
        }
        // The scope's country and the character's country are set separately, which lets a row
        // tell whether an effect goes by the one or by the other.
        CScope scope = ScopeOf(entry.scopeTag, 0, character);
        const auto block = ReadEffects(entry.text);
        // The text gives the value as written in the script, not the movement after the limits:
        // "gains 90" although the strength rises by only 76, and "loses -50" with its minus sign.
        EXPECT_EQ(block->GetDescription(scope), entry.description) << entry.text << " in " << entry.scopeTag;
        block->Execute(scope);
        // Read from the country the row names, since "party" acts on the character's own country,
        // which need not be the scope's.
        const TStrengths after = Strengths(Country(entry.changed));
        EXPECT_EQ(after[static_cast<size_t>(entry.party)], entry.expected) << entry.text << " in " << entry.scopeTag;
        EXPECT_EQ(Sum(after), 100) << entry.text;
    }
}

// The country's ruling party is found through its monarch, so changing the monarch's party changes
// which strength "ruling_party" moves. With a ruler of party 3 the civic strength goes from 20 to
// 24.
TEST_F(RulerEffectsTest, TheRulingPartyIsTheRulersParty)
{
    CCountry& aldmoor = Country("ALD");
    SetStrengths(aldmoor, {20, 20, 20, 20, 20});
    CCharacter& consul = MakeCharacter("ALD");
    consul.SetParty(3);
    // The monarch is handed over as a reference of id and name. Until he is installed, his party
    // says nothing about the country's.
    aldmoor.InstallMonarch(CIdRef(consul.GetId(), consul.GetName()), false);
    CScope scope = ScopeOf("ALD");
    const auto block = ReadEffects("ruling_party = 4");
    EXPECT_EQ(block->GetDescription(scope), "civic gains 4");
    block->Execute(scope);
    EXPECT_EQ(Strengths(aldmoor)[3], 24);
    EXPECT_EQ(Sum(Strengths(aldmoor)), 100);

    // A ruler's conviction: the civic party's.
    CCharacter& senator = MakeCharacter("ALD");
    senator.SetPartyFixed(false);
    // The starting affinity is read, not assumed, so the check below is on the difference alone.
    const int32_t civic = senator.GetPartyAffinity(3);
    // Two people play a part here: the scope's character is the one whose conviction changes,
    // while the country's ruler decides which party it is about.
    CScope about = ScopeOf("ALD", 0, &senator);
    ReadEffects("ruler_conviction = 2")->Execute(about);
    // Affinities are kept in thousandths, so a script value of 2 adds 2000.
    EXPECT_EQ(senator.GetPartyAffinity(3), civic + 2000);

    // A monarchy's ruling party stays.
    CScope north = ScopeOf("NOR");
    SetStrengths(Country("NOR"), {20, 20, 20, 20, 20});
    ReadEffects("ruling_party = 4")->Execute(north);
    // The whole array is compared, so a shift between two parties that kept the total at 100 would
    // show as well.
    EXPECT_EQ(Strengths(Country("NOR")), (TStrengths{20, 20, 20, 20, 20}));
    EXPECT_EQ(ReadEffects("ruling_party = 4")->GetDescription(north), "");
}

// Convictions run from 0 to 100000 thousandths. Going over the top costs the other parties the
// excess in equal parts, while stopping at the bottom gives them nothing.
TEST_F(RulerEffectsTest, AConvictionAboveTheTopTakesTheExcessFromTheOtherParties)
{
    struct SConvictionCase
    {
        const char* text;
        // Both arrays hold thousandths in party order, so 98000 is a conviction of 98.
        std::array<int32_t, 5> before;
        std::array<int32_t, 5> after;
    };
    // In the row with the excess, 98000 + 5000 is 103000; the 3000 too many are split by four, and
    // 10000 - 750 leaves 9250. A loss of 20 from 5 ends at 0. The 1.9 counts as 1, so 1000 is
    // added, and 0 + 100 reaches the top with no excess. The word "this" is no number and changes
    // nothing.
    const SConvictionCase cases[] = {
        {"military_conviction = 5", {10000, 10000, 10000, 10000, 10000}, {15000, 10000, 10000, 10000, 10000}},
        // 98 + 5 = 103: the 3 above 100 come off the four others, 0.75 each.
        {"military_conviction = 5", {98000, 10000, 10000, 10000, 10000}, {100000, 9250, 9250, 9250, 9250}},
        {"populist_conviction = -20", {0, 0, 0, 0, 5000}, {0, 0, 0, 0, 0}},
        {"civic_conviction = 1.9", {0, 0, 0, 0, 0}, {0, 0, 0, 1000, 0}},
        {"mercantile_conviction = 100", {0, 0, 0, 0, 0}, {0, 100000, 0, 0, 0}},
        {"religious_conviction = this", {0, 0, 5000, 0, 0}, {0, 0, 5000, 0, 0}},
    };
    for (const SConvictionCase& entry : cases) {
        // A new character for each row: the starting values are added to what he has, so they come
        // out right only on affinities of zero.
        CCharacter& character = MakeCharacter("NOR");
        for (int32_t party = 0; party < 5; ++party)
            character.AddPartyAffinity(party, entry.before[static_cast<size_t>(party)]);
        CScope scope = ScopeOf("NOR", 0, &character);
        ReadEffects(entry.text)->Execute(scope);
        std::array<int32_t, 5> after{};
        for (int32_t party = 0; party < 5; ++party)
            after[static_cast<size_t>(party)] = character.GetPartyAffinity(party);
        EXPECT_EQ(after, entry.after) << entry.text;
    }
    // Only a republic's character is told of it.
    CCharacter& roman = MakeCharacter("ALD");
    CScope republic = ScopeOf("ALD", 0, &roman);
    EXPECT_EQ(ReadEffects("military_conviction = 5")->GetDescription(republic), "military gains 5");
    CCharacter& northerner = MakeCharacter("NOR");
    CScope kingdom = ScopeOf("NOR", 0, &northerner);
    EXPECT_EQ(ReadEffects("military_conviction = 5")->GetDescription(kingdom), "");
    // The null character is never changed.
    CScope nobody = ScopeOf("ALD");
    ReadEffects("military_conviction = 5")->Execute(nobody);
    // The null character is one shared object, so a conviction written to it would show up
    // wherever a scope has no character.
    EXPECT_EQ(CCharacter::GetNullCharacter().GetPartyAffinity(0), 0);
}

// The word is turned into its law while the block is read, so the law can be checked on the effect
// before anything is executed.
TEST_F(RulerEffectsTest, TheSuccessionWordsNameTheirLaws)
{
    struct SSuccessionCase
    {
        const char* word;
        // 5 is what a word that names none of the five laws is read as.
        int32_t law;
        const char* description;
    };
    const SSuccessionCase cases[] = {
        {"agnatic", 0, "succession by agnatic\n"},
        {"cognatic", 1, "succession by cognatic\n"},
        {"agnatic_seniority", 2, "succession by seniority\n"},
        {"egyptian_succession", 3, "succession by egyptian\n"},
        {"old_egyptian_succession", 4, "succession by old egyptian\n"},
        {"elective", 5, ""},
        {"this", 5, ""},
    };
    for (const SSuccessionCase& entry : cases) {
        CCountry& north = Country("NOR");
        // Back to 0 in each round, so a row whose word is unknown can expect 0 and not the law
        // left by the row before.
        north.SetSuccessionLaw(0);
        const auto block = ReadEffects(std::string("succession = ") + entry.word);
        EXPECT_EQ(OnlyEffect<CSuccessionEffect>(*block).GetLaw(), entry.law) << entry.word;
        CScope scope = ScopeOf("NOR");
        EXPECT_EQ(block->GetDescription(scope), entry.description) << entry.word;
        block->Execute(scope);
        // Law 5 must not be stored: the country keeps the 0 it was given at the top of the round.
        EXPECT_EQ(north.GetSuccessionLaw(), entry.law == 5 ? 0 : entry.law) << entry.word;
    }
}

// The same parsed blocks are run first in one scope and then in another, so the outcome must come
// from the scope's character and not from anything the block remembers.
TEST_F(RulerEffectsTest, RulerAndCivilWarComeOnlyFromARealCharacter)
{
    CCountry& north = Country("NOR");
    CCharacter& pretender = MakeCharacter("NOR");
    north.AddCharacter(pretender);
    CScope scope = ScopeOf("NOR", 0, &pretender);
    const auto ruler = ReadEffects("set_ruler = yes");
    // The text is "$WHO$ rules$TITLE$"; the expected line ends after "rules", so the title is
    // filled with nothing here.
    EXPECT_EQ(ruler->GetDescription(scope), pretender.GetDisplayName() + " rules");
    ruler->Execute(scope);
    EXPECT_EQ(north.GetMonarch().GetId(), pretender.GetId());

    // The null character rules nowhere and rises nowhere.
    const CId before = Country("ALD").GetMonarch().GetId();
    CScope nobody = ScopeOf("ALD");
    EXPECT_EQ(ruler->GetDescription(nobody), "");
    ruler->Execute(nobody);
    EXPECT_EQ(Country("ALD").GetMonarch().GetId(), before);
    const auto war = ReadEffects("start_civil_war = no");
    EXPECT_EQ(war->GetDescription(nobody), "");
    war->Execute(nobody);

    // "no" starts it all the same: Westmere, emptied, is the pretender's side.
    for (const int32_t id : {23, 24, 25, 26})
        Province(id).ChangeOwner(Tag("RED"), GetToday(), false, true);
    // Names the tag that takes the other side. It must be set before the war starts, and the last
    // check looks for a country under this same tag.
    north.SetCivilWarOpponent(Tag("WES"));
    CCharacter& rebel = MakeCharacter("NOR");
    north.AddCharacter(rebel);
    CScope rising = ScopeOf("NOR", 0, &rebel);
    EXPECT_EQ(war->GetDescription(rising), rebel.GetDisplayName() + " rises");
    war->Execute(rising);
    EXPECT_TRUE(Country("WES").Exists());
}

// Follows one law through enacting, enacting again, revoking, and a name that is unknown. The
// description goes by what the country holds: enacting is told only while the law is missing,
// revoking only while it is held.
TEST_F(RulerEffectsTest, ALawIsEnactedOnceAndRevokedWhenHeld)
{
    // The database takes ownership; the returned reference is kept because the country's list is
    // compared by address. The law is added before any script naming it is read.
    const CDecision& law = GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("lex_sample", true));
    CCountry& aldmoor = Country("ALD");
    CScope scope = ScopeOf("ALD");
    const auto enact = ReadEffects("add_law = lex_sample");
    // A hex escape in C++ runs on for as long as hex digits follow. Y and W are none, so each \xA7
    // is one byte followed by a plain letter.
    EXPECT_EQ(enact->GetDescription(scope), "enact '\xA7Ylex_sample\xA7W'\n");
    enact->Execute(scope);
    enact->Execute(scope);
    // Two executions leave one entry, so the second found the law already in force.
    EXPECT_EQ(aldmoor.GetLaws(), std::vector<const CDecision*>{&law});
    EXPECT_EQ(enact->GetDescription(scope), "");
    const auto revoke = ReadEffects("revoke_law = lex_sample");
    EXPECT_EQ(revoke->GetDescription(scope), "revoke '\xA7Ylex_sample\xA7W'\n");
    revoke->Execute(scope);
    EXPECT_TRUE(aldmoor.GetLaws().empty());
    EXPECT_EQ(revoke->GetDescription(scope), "");
    // A name that is no law does nothing.
    const auto unknown = ReadEffects("add_law = lex_none");
    EXPECT_EQ(unknown->GetDescription(scope), "");
    unknown->Execute(scope);
    EXPECT_TRUE(aldmoor.GetLaws().empty());
}
} // namespace
