/*
 * Checks that a key without a text comes back as itself and is reported with the script file last
 * opened and the place of the call. The fixture supplies both the one known text and the opened
 * file.
 */
#include "game/definitions/localise.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"
#include "game/definitions/tests/settingsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class LocaliseTest : public CSystemTest
{
protected:
    void SetUp() override
    {
        CSystemTest::SetUp();
        const std::string tables = "GREETING;Hello;\n";
        CByteBuffer buffer;
        buffer.AppendData(tables.data(), static_cast<int>(tables.size()));
        CreateTextDatabase(buffer, LANGUAGE_ENGLISH);
        // A missing key is reported while a script file is being read.
        WriteBytes("events.txt", "");
        // Opened just for its name: the object is gone when this function ends, yet the warning
        // still gives the file as the last one.
        CDiscFile file(At("events.txt"), false);
    }
    void TearDown() override
    {
        SetTextDatabase(nullptr);
        CSystemTest::TearDown();
    }
};

TEST_F(LocaliseTest, MissingKeyIsReportedWithTheCallersFileAndLine)
{
    platformtest::CLogCapture log;
    EXPECT_EQ(Localise("GREETING"), "Hello");
    // Must stay directly above the call, as the expected message holds that line's number.
    const int32_t line = __LINE__ + 1;
    EXPECT_EQ(Localise("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(log.GetTexts(LOG_TEXT_WARNINGS),
              std::vector<std::string>{"Missing text-key \"NO_SUCH_KEY\" added to database [last file: " +
                                       At("events.txt") + ", sourcefile: localise_test.cpp(" + std::to_string(line) +
                                       ")].\n"});
}
} // namespace
