/*
 * Checks the exception classes: how their text is put together, what a copy keeps, which handlers
 * catch them and what the throw macro records.
 */
#include "engine/platform/exception.h"

#include <gtest/gtest.h>

TEST(Exception, TextJoinsFileLineAndDescription)
{
    EXPECT_EQ(CFileException(190, "discfile", "Error while writing string: abc").GetText(),
              "Exception in: discfile, line: 190. Description: Error while writing string: abc");
    // A negative line and an empty description are written as they are; the label and its trailing
    // blank stay.
    EXPECT_EQ(CException(-7, "x", "").GetText(), "Exception in: x, line: -7. Description: ");
}

TEST(Exception, TcpCopyKeepsErrorCode)
{
    const CTcpException original(1, "tcp", "refused", 10061);
    const CTcpException copy = original;
    EXPECT_EQ(copy.GetErrorCode(), 10061);
    EXPECT_EQ(copy.GetText(), original.GetText());
}

TEST(Exception, HandlersCatchByFamily)
{
    EXPECT_THROW(TARN_THROW(CClockException, "Clock rate is zero!"), CException);
    bool caughtAsFile = false;
    try {
        try {
            // The TCP exception is no file exception, so the inner handler lets it pass to the
            // outer one.
            throw CTcpException(1, "tcp", "x", 5);
        } catch (const CFileException&) {
            caughtAsFile = true;
        }
    } catch (const CTcpException& e) {
        EXPECT_EQ(e.GetErrorCode(), 5);
    }
    EXPECT_FALSE(caughtAsFile);
}

TEST(Exception, ThrowMacroRecordsBaseNameAndLine)
{
    try {
        TARN_THROW(CFileException, "boom");
    } catch (const CException& e) {
        // Only the base name is kept, whatever path the compiler was given.
        EXPECT_EQ(e.GetSourceFile(), "exception_test.cpp");
        EXPECT_GT(e.GetLine(), 0);
    }
}
