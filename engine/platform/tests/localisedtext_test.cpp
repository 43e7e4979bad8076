/*
 * Checks how marked-up game text is parsed, rendered, formatted and inflected. Tests put texts
 * into a database, give them named variables, render them for a language and compare the string.
 * Many also read the captured log, because broken markup is reported there while rendering still
 * returns a string. References take three forms: $NAME$ inserts a variable, $NAME:%d$ formats it,
 * and $KEY#NAME$ picks the variant of a database key that agrees with a variable. Database and log
 * belong to the fixture, so each test starts with fresh ones.
 */
#include "engine/platform/localisedtext.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The fields are language, number, case and gender, in that order; zero in the last three is the
// default form.
constexpr CTextAttributes ENGLISH{LANGUAGE_ENGLISH, 0, 0, 0};
constexpr CTextAttributes FRENCH{LANGUAGE_FRENCH, 0, 0, 0};

class LocalisedTextTest : public ::testing::Test
{
protected:
    // A text over a fresh key whose only variant is `markup`.
    CInternationalizedText Text(std::string_view markup)
    {
        // The counter gives each call its own key. With a shared key, FindOrCreateEntry would
        // return the earlier entry, and the new markup would become a second variant of it.
        CTextEntry& entry = m_database.FindOrCreateEntry("TEST_KEY_" + std::to_string(m_keys++));
        entry.AddVariant(markup, {});
        return CInternationalizedText(entry);
    }

    // A key whose table cell (variants, attribute words) is `cell`.
    void Define(std::string_view key, std::string_view cell, int32_t language = LANGUAGE_ENGLISH)
    {
        // The cell syntax is split here: ~ separates variants and byte 0xBD introduces the
        // attribute words of the variant before it. Tests that render in French must pass the
        // language, since the default is English.
        m_database.FindOrCreateEntry(key).SetText(cell, language);
    }

    // Declared before the database, so it is constructed first and destroyed last.
    platformtest::CLogCapture m_log;
    CTextDatabase m_database;
    int m_keys = 0;
};

// ---- Rendering --------------------------------------------------------------

struct SRenderCase
{
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // characters that GoogleTest accepts there.
    const char* m_name;
    std::string m_markup;
    std::string m_expected;
};

class LocalisedTextRenderTest : public LocalisedTextTest, public ::testing::WithParamInterface<SRenderCase>
{
};

TEST_P(LocalisedTextRenderTest, RendersWithTheStandardVariables)
{
    CInternationalizedText rome = Text("Rome");

    CInternationalizedText text = Text(GetParam().m_markup);
    text.AddVariable("NAME", "Marcus");
    text.AddVariable("ONE", 1);
    text.AddVariable("MINUS", -5);
    // N and n are two variables: names are case-sensitive, so $N:%05d$ gives 00007 while $n:%dx$
    // gives 42x.
    text.AddVariable("N", 7);
    text.AddVariable("n", 42);
    text.AddVariable("DIGITS", "42abc");
    // The lookup takes the first variable of a name, so adding DUP again does not replace its
    // value.
    text.AddVariable("DUP", "first");
    text.AddVariable("DUP", "second");
    text.AddVariable("CITY", rome);

    EXPECT_EQ(text.GetString(ENGLISH), GetParam().m_expected);
}

// Two literals are split before the letter b because a hex escape takes in every hex digit that
// follows. A format without any percent sign yields a fixed message, while a refused one is echoed
// after "Unknown format: ". A missing variable gives the same NO_TEXT_FOR_KEY text with or without
// a format; the square brackets in the plain case come from the markup. Converting a string with
// %d reads its leading digits, so "42abc" gives 42 and "Rome" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Markup, LocalisedTextRenderTest,
    ::testing::Values(
        SRenderCase{"PlainText", "A text without mark-up.", "A text without mark-up."},
        SRenderCase{"StringVariable", "Hail $NAME$!", "Hail Marcus!"},
        SRenderCase{"IntegerOne", "$ONE$", "1"},
        SRenderCase{"NegativeInteger", "$MINUS$", "-5"},
        SRenderCase{"TextVariable", "To $CITY$", "To Rome"},
        SRenderCase{"FirstOfTwoSameNames", "$DUP$", "first"},
        SRenderCase{"EmptyReference", "a$$b", "ab"},
        SRenderCase{"UnclosedReferenceStaysText", "Hi $NAME", "Hi NAME"},
        SRenderCase{"BackslashKeepsDollar", "Cost \\$5", "Cost \\$5"},
        SRenderCase{"BackslashAtTheEnd", "end\\", "end\\"},
        SRenderCase{"AttributedWordShowsOnlyTheWord", "\x80reine|FEMININE\x80", "reine"},
        SRenderCase{"WordWithMixedDelimiters", "\xBDword\x80", "word"},
        SRenderCase{"AttributeListEndingInBarAddsNothing", "a\x80word|PLURAL|\x80" "b", "ab"},
        SRenderCase{"SingleStarIsEmpty", "*", ""},
        SRenderCase{"TwoStarsStay", "**", "**"},
        SRenderCase{"MissingVariable", "[$GONE$]", "[NO_TEXT_FOR_KEY GONE]"},
        SRenderCase{"IntFormatOfDigitsString", "$DIGITS:%d$", "42"},
        SRenderCase{"IntFormatOfText", "$CITY:%d$", "0"},
        SRenderCase{"StringFormatOfInteger", "$MINUS:%s$", "-5"},
        SRenderCase{"ZeroPaddedWidth", "$N:%05d$", "00007"},
        SRenderCase{"ForcedSign", "$N:%+d$", "+7"},
        SRenderCase{"LeftAlignedString", "$NAME:%-8s$|", "Marcus  |"},
        SRenderCase{"StringPrecision", "$NAME:%.3s$", "Mar"},
        SRenderCase{"FormatWithoutPercent", "$N:x$", "UNKNOWN TEXT FORMAT"},
        SRenderCase{"FormattedMissingVariable", "$GONE:%d$", "NO_TEXT_FOR_KEY GONE"},
        SRenderCase{"HostileFormat", "$NAME:%s%s%n$", "Unknown format: %s%s%n"},
        SRenderCase{"WriteConversion", "$N:%n$", "Unknown format: %n"},
        SRenderCase{"WidthWithoutConversion", "$N:%5$", "Unknown format: %5"},
        SRenderCase{"OtherConversion", "$N:%x$", "Unknown format: %x"},
        SRenderCase{"LengthModifier", "$N:%ld$", "Unknown format: %ld"},
        SRenderCase{"StarWidth", "$N:%*d$", "Unknown format: %*d"},
        SRenderCase{"TextAfterConversion", "$N:%d items$", "7 items"},
        SRenderCase{"LetterAfterConversion", "$n:%dx$", "42x"},
        SRenderCase{"PercentAfterConversion", "$N:%d%%$", "7%"},
        SRenderCase{"SecondConversion", "$N:%d%d$", "Unknown format: %d%d"},
        SRenderCase{"LonePercentAfterConversion", "$N:%d%$", "Unknown format: %d%"},
        SRenderCase{"PercentLiteral", "$N:%%$", "Unknown format: %%"}),
    [](const auto& info) { return std::string(info.param.m_name); });

TEST_F(LocalisedTextTest, UnclosedReferenceIsLoggedWithTheRestOfTheText)
{
    // The opening dollar is dropped and the pending name stays as plain text, which is also what
    // the log line carries.
    EXPECT_EQ(Text("Hi $NAME").GetString(ENGLISH), "Hi NAME");
    EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS), std::vector<std::string>{"TEXT ERROR: NAME\n"});

    // Nothing pending at the end: nothing to log, whatever the state.
    m_log.Clear();
    EXPECT_EQ(Text("Hi $").GetString(ENGLISH), "Hi ");
    EXPECT_TRUE(m_log.GetTexts(LOG_TEXT_WARNINGS).empty());
}

TEST_F(LocalisedTextTest, MissingVariableIsLoggedOnKernelDebug)
{
    Text("$GONE$").GetString(ENGLISH);
    EXPECT_EQ(m_log.GetTexts(LOG_KERNEL_DEBUG), std::vector<std::string>{"Failed to find text key GONE\n"});
}

TEST_F(LocalisedTextTest, RefusedFormatIsLoggedOnceWhenParsed)
{
    // Rendering twice but finding one log line shows that the refusal is kept with the parsed text
    // and not repeated per rendering.
    CInternationalizedText text = Text("$X:%s%s%n$");
    text.AddVariable("X", "boom");
    EXPECT_EQ(text.GetString(ENGLISH), "Unknown format: %s%s%n");
    EXPECT_EQ(text.GetString(ENGLISH), "Unknown format: %s%s%n");
    EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS),
              std::vector<std::string>{"Refused text format \"%s%s%n\" of variable \"X\".\n"});
}

TEST(TextFormat, AcceptsOnlyOneSafeConversion)
{
    // Flags may repeat and combine, and width and precision may each reach 9999. Text after the
    // conversion is allowed as long as each percent sign in it is doubled.
    for (const char* format : {"%d", "%5d", "%+d", "% d", "%#d", "%05d", "%8.2d", "%-+ #0d", "%9999d", "%d ", "%dx",
                               "%d items", "%d%%", "%d%% of %%"})
        EXPECT_EQ(GetTextFormatConversion(format), 'd') << format;
    for (const char* format : {"%s", "%-5s", "%.3s", "%.9999s", "%s!"})
        EXPECT_EQ(GetTextFormatConversion(format), 's') << format;
    // Zero means refused. The format must start with the percent sign, so " %d" fails on its
    // leading space. In "%s%%%" the first two signs after the conversion form a literal percent
    // and the third is left alone. Five-digit widths and precisions such as 10000 are refused too.
    for (const char* format : {"", "%", "d", "%%", "%n", "%x", "%f", "%p", "%ld", "%hd", "%*d", "%.*s", "%1$s",
                               "%s%s%n", "%d%d", "%d %s", "%d%", "%d%n", "%s%%%", " %d", "%5", "%.", "%10000d",
                               "%.10000s", "%5.3.2d"})
        EXPECT_EQ(GetTextFormatConversion(format), 0) << format;
}

TEST_F(LocalisedTextTest, FormattedValueIsCutAt4095Bytes)
{
    // Right-aligned in 9999 columns, 7 comes after 9998 spaces, so a cut at 4095 bytes leaves
    // spaces only. The bar between the values survives because the limit applies to each value and
    // not to the whole text.
    CInternationalizedText text = Text("$LONG:%s$|$N:%9999d$");
    text.AddVariable("LONG", std::string(5000, 'x'));
    text.AddVariable("N", 7);
    const std::string result = text.GetString(ENGLISH);
    // Each value is cut on its own: the padded number loses its digit.
    EXPECT_EQ(result, std::string(4095, 'x') + "|" + std::string(4095, ' '));
}

TEST_F(LocalisedTextTest, SegmentsWriteBackTheirMarkup)
{
    // Two word segments stand back to back here, so the byte that closes the first must not be
    // taken as the opening of the second.
    const CTextTemplate parsed(m_database, "a\x80w|PLURAL|NEUTER\x80\x80plain\x80$V$$N:%d$$K#V$$K:junk#V$");
    std::vector<std::string> sources;
    std::vector<std::string> names;
    for (const auto& segment : parsed.GetSegments())
    {
        sources.push_back(segment->GetSource());
        for (const std::string& name : segment->GetVariableNames())
            names.push_back(name);
    }
    // The source is rebuilt from the parsed parts: $K:junk#V$ comes back as $K#V$, without the
    // text between colon and hash.
    EXPECT_EQ(sources, (std::vector<std::string>{"a", "\x80w|PLURAL|NEUTER\x80", "plain", "$V$", "$N:%d$", "$K#V$",
                                                 "$K#V$"}));
    // Agreement references report no variable names, so V is listed once, for $V$ alone.
    EXPECT_EQ(names, (std::vector<std::string>{"V", "N"}));
}

TEST_F(LocalisedTextTest, CopiedTemplateOwnsItsSegments)
{
    // Held by pointer so that it can be destroyed before the copy is used; a copy that shared
    // segments with it would then read freed memory.
    auto original = std::make_unique<CTextTemplate>(m_database, "x\x80w|PLURAL\x80");
    const CTextTemplate copy = *original;
    original.reset();
    EXPECT_EQ(copy.Render({}, ENGLISH), "xw");
    EXPECT_EQ(copy.GetSegments().size(), 2u);
    // The word is PLURAL, but with the x before it the template is no longer a single word and
    // reports default attributes.
    EXPECT_EQ(copy.GetAttributes(), CTextAttributes{});
}

// ---- Attributes -------------------------------------------------------------

TEST(TextAttributes, ParseTakesTheNineWordsAndIgnoresTheRest)
{
    // PLURAL sets the second field and FEMININE the fourth, giving {0, 1, 0, 1}; the language
    // field stays 0 because no word sets it.
    EXPECT_EQ(CTextAttributes::Parse("PLURAL|FEMININE"), (CTextAttributes{0, 1, 0, 1}));
    EXPECT_EQ(CTextAttributes::Parse("INDIRECT_OBJECT|NEUTER"), (CTextAttributes{0, 0, 2, 2}));
    // Later words override earlier ones; unknown and empty words are ignored.
    EXPECT_EQ(CTextAttributes::Parse("PLURAL|bogus||SINGULAR|DIRECT_OBJECT"), (CTextAttributes{0, 0, 1, 0}));
    // Matching is case-sensitive, so neither word is recognised and the defaults remain.
    EXPECT_EQ(CTextAttributes::Parse("plural|Feminine"), CTextAttributes{});
    EXPECT_EQ(CTextAttributes::Parse(""), CTextAttributes{});
}

TEST(TextAttributes, ToTextWritesNumberGenderCase)
{
    // Words are written as number, gender, case, which differs from the field order: {3, 1, 1, 2}
    // puts NEUTER, the last field, before DIRECT_OBJECT. The language is not written.
    EXPECT_EQ((CTextAttributes{3, 1, 1, 2}).ToText(), "PLURAL|NEUTER|DIRECT_OBJECT");
    EXPECT_EQ((CTextAttributes{0, 0, 2, 1}).ToText(), "FEMININE|INDIRECT_OBJECT");
    EXPECT_EQ((CTextAttributes{5, 0, 0, 0}).ToText(), "");
    EXPECT_EQ((CTextAttributes{0, 2, 0, 1}).ToText(), "|FEMININE");
}

// ---- Variables --------------------------------------------------------------

TEST_F(LocalisedTextTest, TextVariableRendersInTheRequestedLanguage)
{
    CTextEntry& greeting = m_database.FindOrCreateEntry("GREETING");
    greeting.AddVariant("Hello", {LANGUAGE_ENGLISH});
    greeting.AddVariant("Bonjour", {LANGUAGE_FRENCH});

    CInternationalizedText text = Text("<$G$>");
    text.AddVariable("G", CInternationalizedText(greeting));
    // The requested language is handed down to the nested text, so one variable serves both
    // renderings.
    EXPECT_EQ(text.GetString(ENGLISH), "<Hello>");
    EXPECT_EQ(text.GetString(FRENCH), "<Bonjour>");
}

TEST_F(LocalisedTextTest, CopiesOwnTheirVariables)
{
    auto original = std::make_unique<CInternationalizedText>(Text("$A$ $B$"));
    original->AddVariable("A", "alpha");
    // Taken after A but before B: both texts know alpha, and each then gets its own B without
    // changing the other.
    CInternationalizedText copy = *original;
    copy.AddVariable("B", "beta");
    original->AddVariable("B", "other");
    EXPECT_EQ(original->GetString(ENGLISH), "alpha other");
    original.reset();
    EXPECT_EQ(copy.GetString(ENGLISH), "alpha beta");
}

TEST_F(LocalisedTextTest, NestedTextPassesOnAttributesOnlyAsASingleWord)
{
    // The word is the whole text here, so its gender passes on; in TWO_WORDS the leading "la "
    // prevents that.
    Define("QUEEN", "\x80reine|FEMININE\x80");
    Define("TWO_WORDS", "la \x80reine|FEMININE\x80");
    Define("PEOPLE", "gens\xBDPLURAL");

    // The empty markup is never rendered; the text only holds variables for FindVariable.
    CInternationalizedText holder = Text("");
    holder.AddVariable("Q", m_database.GetTextForKey("QUEEN"));
    holder.AddVariable("T", m_database.GetTextForKey("TWO_WORDS"));
    holder.AddVariable("P", m_database.GetTextForKey("PEOPLE"));
    holder.AddVariable("C", 2);

    EXPECT_EQ(holder.FindVariable("Q")->GetAttributes(ENGLISH), (CTextAttributes{0, 0, 0, 1}));
    EXPECT_EQ(holder.FindVariable("T")->GetAttributes(ENGLISH), CTextAttributes{});
    // A variant's own attributes are not its text's: a plain word passes on nothing.
    EXPECT_EQ(holder.FindVariable("P")->GetAttributes(ENGLISH), CTextAttributes{});
    // A count also has attributes: 2 yields number 1, the plural.
    EXPECT_EQ(holder.FindVariable("C")->GetAttributes(ENGLISH), (CTextAttributes{0, 1, 0, 0}));
    EXPECT_EQ(holder.FindVariable("Q")->GetInt(), 0);
}

// ---- Agreement --------------------------------------------------------------

TEST_F(LocalisedTextTest, AgreementFollowsTheCount)
{
    // The first variant has no attribute words and serves as the default form; the second is
    // chosen for a plural.
    Define("APPLE", "apple~apples\xBDPLURAL");
    // Only 1 takes the singular; 0 and -1 count as plural.
    for (const auto& [count, expected] : std::vector<std::pair<int32_t, std::string>>{
             {1, "1 apple"}, {3, "3 apples"}, {0, "0 apples"}, {-1, "-1 apples"}})
    {
        CInternationalizedText text = Text("$N$ $APPLE#N$");
        text.AddVariable("N", count);
        EXPECT_EQ(text.GetString(ENGLISH), expected);
    }
}

TEST_F(LocalisedTextTest, AgreementFollowsTheGenderOfANestedWord)
{
    // The literal is split before FEMININE because F is a hex digit and would otherwise be read as
    // part of the escape.
    Define("GOOD", "bon~bonne\xBD" "FEMININE", LANGUAGE_FRENCH);
    Define("QUEEN", "\x80reine|FEMININE\x80", LANGUAGE_FRENCH);
    // A marked word without attribute words has the default gender, which selects bon.
    Define("KING", "\x80roi\x80", LANGUAGE_FRENCH);

    CInternationalizedText queen = Text("une $GOOD#WHO$ $WHO$");
    queen.AddVariable("WHO", m_database.GetTextForKey("QUEEN"));
    EXPECT_EQ(queen.GetString(FRENCH), "une bonne reine");

    CInternationalizedText king = Text("un $GOOD#WHO$ $WHO$");
    king.AddVariable("WHO", m_database.GetTextForKey("KING"));
    EXPECT_EQ(king.GetString(FRENCH), "un bon roi");
}

TEST_F(LocalisedTextTest, AgreedTextSeesTheOuterVariables)
{
    // The chosen variant has a reference of its own, resolved from the variables of the text that
    // asked for it: N picks the plural form and then fills in the 2.
    Define("SUFFIX", "($N$ alone)~($N$ of them)\xBDPLURAL");
    CInternationalizedText text = Text("$SUFFIX#N$");
    text.AddVariable("N", 2);
    EXPECT_EQ(text.GetString(ENGLISH), "(2 of them)");
}

TEST_F(LocalisedTextTest, TextBetweenColonAndHashIsDropped)
{
    Define("APPLE", "apple~apples\xBDPLURAL");
    CInternationalizedText text = Text("$APPLE:%d#N$");
    text.AddVariable("N", 4);
    EXPECT_EQ(text.GetString(ENGLISH), "apples");
}

TEST_F(LocalisedTextTest, AgreementWithAnUnknownKeyEntersItAndRendersNothing)
{
    // Unlike a missing variable, an unknown key leaves no placeholder: the lookup creates an entry
    // without variants, which renders as nothing and logs no text warning.
    CInternationalizedText text = Text("[$NO_SUCH_KEY#N$]");
    text.AddVariable("N", 2);
    EXPECT_EQ(text.GetString(ENGLISH), "[]");
    EXPECT_NE(m_database.FindEntry("NO_SUCH_KEY"), nullptr);
    EXPECT_TRUE(m_log.GetTexts(LOG_TEXT_WARNINGS).empty());
}

TEST_F(LocalisedTextTest, AgreementWithAMissingVariableTakesTheDefaultForm)
{
    Define("APPLE", "apple~apples\xBDPLURAL");
    // With no variable to agree with, the attributes stay at their defaults and the singular is
    // chosen; the missing name is still logged on the debug channel.
    EXPECT_EQ(Text("$APPLE#GONE$").GetString(ENGLISH), "apple");
    EXPECT_EQ(m_log.GetTexts(LOG_KERNEL_DEBUG), std::vector<std::string>{"Failed to find text key GONE\n"});
}

TEST_F(LocalisedTextTest, FanningAgreementIsCutByItsWork)
{
    // Three references to itself would render 3^16 texts; a fourth key
    // doubles the fan-out once more. Each stops within the budget, logged once.
    Define("FAN", "x$FAN#N$$FAN#N$$FAN#N$");
    // The thousand trailing letters make each level costly in bytes as well as in lookups, so the
    // size limit below is put under strain too.
    Define("WIDE", "$FAN#N$$FAN#N$$WIDE#N$$WIDE#N$" + std::string(1000, 'w'));
    for (const char* key : {"FAN", "WIDE"})
    {
        // Cleared per key, so that the count of one warning applies to this rendering alone.
        m_log.Clear();
        CInternationalizedText text = Text(std::string("$") + key + "#N$ end");
        text.AddVariable("N", 1);
        const std::string result = text.GetString(ENGLISH);
        EXPECT_LT(result.size(), size_t{1} << 20) << key;
        EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS).size(), 1u) << key;
    }

    // Each rendering has its own budget: the next text renders whole.
    EXPECT_EQ(Text("after").GetString(ENGLISH), "after");
}

TEST_F(LocalisedTextTest, SelfReferringAgreementIsCut)
{
    // Each level writes one x before referring to itself, so 16 levels give 16 letters, and the
    // reference that is cut adds nothing.
    Define("LOOP", "x$LOOP#N$");
    CInternationalizedText text = Text("$LOOP#N$");
    text.AddVariable("N", 1);
    EXPECT_EQ(text.GetString(ENGLISH), std::string(16, 'x'));
    EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS),
              std::vector<std::string>{"Text key \"LOOP\" agrees with itself; cut after 16 levels.\n"});
}
} // namespace
