/*
 * Checks by address that repeated calls of GetComGuard return one object.
 */
#include "engine/platform/com.h"

#include <gtest/gtest.h>

TEST(ComGuardTest, FirstCallMakesTheGuardAndLaterCallsAnswerIt)
{
    CComGuard& first = GetComGuard();
    EXPECT_EQ(&GetComGuard(), &first);
}
