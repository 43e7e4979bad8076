/*
 * Checks how the language record starts out, which words it reads from script text and what it
 * writes back. The tests feed text in through ReadText, then compare the getters or the output of
 * WriteText. Reading also sets the static text language of CD3DXFont, which outlives the record
 * and is shared between tests.
 */
#include "engine/graphics/languagerecord.h"

#include "engine/graphics/d3dxfont.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platformtest::CLogCapture;
using scripttest::ReadText;
using scripttest::WriteText;

TEST(LanguageRecord, EnglishUntilRead)
{
    const CLanguageRecord record;
    EXPECT_EQ(record.GetLanguage(), 1);
    EXPECT_EQ(record.GetTextFormat(), (CTextAttributes{1, 0, 0, 0}));
    EXPECT_EQ(WriteText(record), "language=l_english\n");
}

TEST(LanguageRecord, EachLanguageWordReadsAndWritesBack)
{
    const char* words[] = {"l_english",   "l_french", "l_german", "l_polish",    "l_spanish",
                           "l_italian",   "l_swedish", "l_czech", "l_hungarian", "l_dutch",
                           "l_portugese", "l_russian", "l_finnish"};
    for (int32_t language = 1; language <= 13; ++language) {
        // Languages count from 1 and the array from 0, so language 3 takes words[2], l_german.
        const std::string word = words[language - 1];
        CLanguageRecord record;
        ReadText(record, "language = " + word);
        EXPECT_EQ(record.GetLanguage(), language) << word;
        EXPECT_EQ(WriteText(record), "language=" + word + "\n");
        // The system fonts follow the language read.
        EXPECT_EQ(CD3DXFont::GetTextLanguage(), language) << word;
    }
    // The loop leaves the static font language at 13, so it is set back to English.
    CD3DXFont::SetTextLanguage(1);
}

TEST(LanguageRecord, WordsMatchWithoutRegardToCase)
{
    CLanguageRecord record;
    ReadText(record, "language = L_German");
    EXPECT_EQ(record.GetLanguage(), 3);
}

TEST(LanguageRecord, UnknownWordIsLoggedAndKeepsTheLanguage)
{
    CLogCapture capture;
    CLanguageRecord record;
    // The first statement moves the language off its default of 1. A result of 3 therefore shows
    // that the unknown word neither changed nor reset it.
    ReadText(record, "language = l_german\nlanguage = l_klingon");
    EXPECT_EQ(record.GetLanguage(), 3);
    // Fatal on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(capture.GetLines().size(), 1u);
    EXPECT_NE(capture.GetLines()[0].text.find("l_klingon"), std::string::npos);
}

} // namespace
