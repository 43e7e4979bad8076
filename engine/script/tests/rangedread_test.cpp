// Dates read into the range of the dates the game makes: a table of texts,
// what each is read as, and whether the reading says so.
#include "engine/script/rangedread.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
TEST(RangedReadTest, ADateBeyondTheGamesDatesIsReadAsTheNearerEndAndLogged)
{
    struct SCase
    {
        const char* written;
        const char* read; // null: no date, the target unchanged
        bool logged;
    };
    const SCase cases[] = {
        {"474.3.12", "474.3.12", false},
        {"1.1.1", "1.1.1", false},
        {"-1.1.1", "-1.1.1", false},
        {"9999.1.1", "9999.1.1", false},
        // A day past the month's end runs on, as the calendar reads it.
        {"474.1.40", "474.2.9", false},
        {"9999.1.2", "9999.1.1", true},
        {"10000.1.1", "9999.1.1", true},
        {"2147483647.1.1", "9999.1.1", true},
        // Far enough that the hour count would wrap back to about 474.
        {"490767.1.1", "9999.1.1", true},
        {"474.1.179001250", "9999.1.1", true},
        {"-2.1.1", "-1.1.1", true},
        {"-490768.1.1", "-1.1.1", true},
        {"474.1.-99999999", "-1.1.1", true},
        {"474.13.1", nullptr, false},
        {"not a date", nullptr, false},
    };
    for (const SCase& c : cases) {
        const std::string text = std::string("date=\"") + c.written + "\"\n";
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        CScriptReader reader(std::make_unique<CTextTokenSource>(
                                 std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                             "dates.txt");
        ASSERT_TRUE(reader.NextStatement());
        platformtest::CLogCapture log;
        CDate target("470.6.1");
        EXPECT_EQ(ReadDateInRange(reader, "the date", target), c.read != nullptr) << c.written;
        EXPECT_EQ(target.ToString(), c.read != nullptr ? c.read : "470.6.1") << c.written;
        const std::string line = std::string("the date ") + c.written + " is out of range; read as " +
                                 (c.read != nullptr ? c.read : "");
        EXPECT_EQ(log.Contains(LOG_ERROR, line), c.logged) << c.written;
    }
}
} // namespace
